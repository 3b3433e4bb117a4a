#!/usr/bin/env bash
# Checks a binary package of dftmul, built by CPack or from debian/, the same
# way for both: its files and control fields, that it carries the sources'
# manual pages, copyright and changelog, lintian's verdict, the hardening of
# the program; then installs it with dpkg into a throwaway root folder (the
# system and its packages stay as they are), runs the autopkgtest script
# (debian/tests/goldens) on the installed program, finds both manual pages
# with man, and removes the package again.
#
#   .ci/check_deb.sh DEB [BUILD]
# BUILD, the CMake build folder of the program, adds the checks of how its
# objects were compiled. Needs dpkg-dev, lintian, binutils and man-db.
set -euo pipefail
deb=$(realpath "$1")
build=${2:+$(realpath "$2")}
cd "$(dirname "$0")/.."

step() { printf '\n=== %s\n' "$*"; }
fail() { printf 'check_deb.sh: %s\n' "$*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

step "$(basename "$deb"): contents and control fields"
dpkg-deb -I "$deb"
contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort)
expected='./usr/bin/dftmul
./usr/share/doc/dftmul/changelog.gz
./usr/share/doc/dftmul/copyright
./usr/share/man/de/man1/dftmul.1.gz
./usr/share/man/man1/dftmul.1.gz'
[ "$contents" = "$expected" ] || fail "the package holds:"$'\n'"$contents"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
[ "$(dpkg-deb -f "$deb" Package)" = dftmul ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "package version $(dpkg-deb -f "$deb" Version), debian/changelog's $version"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
    fail "package architecture"
[[ "$(dpkg-deb -f "$deb" Depends)" =~ ^libc6\ \(\>=\ [0-9.]+\)$ ]] ||
    fail "the package depends on $(dpkg-deb -f "$deb" Depends), not on libc6 alone"

extracted="$scratch/extracted"
dpkg-deb -x "$deb" "$extracted"
doc="$extracted/usr/share/doc/dftmul"
cmp "$doc/copyright" debian/copyright || fail "the copyright file is not debian/copyright"
gzip -dc "$doc/changelog.gz" | cmp - debian/changelog || fail "the changelog is not debian/changelog"
gzip -dc "$extracted/usr/share/man/man1/dftmul.1.gz" | cmp - man/en/dftmul.1 ||
    fail "man1/dftmul.1.gz is not man/en/dftmul.1"
gzip -dc "$extracted/usr/share/man/de/man1/dftmul.1.gz" | cmp - man/de/dftmul.1 ||
    fail "de/man1/dftmul.1.gz is not man/de/dftmul.1"

step "lintian --pedantic: no error, no warning"
# Informational (I:) and pedantic (P:) tags are shown but do not fail.
lintian --pedantic --display-info --fail-on error,warning "$deb" 2>&1 | tee "$scratch/lintian"
if grep -E '^[EW]: ' "$scratch/lintian"; then
    fail "lintian reports errors or warnings"
fi

step "the program is hardened"
program="$extracted/usr/bin/dftmul"
readelf -hdlW --dyn-syms "$program" >"$scratch/readelf"
grep -Eq '^ *Type: +DYN ' "$scratch/readelf" || fail "not a position-independent executable"
grep -Eq '\(FLAGS_1\) +Flags:.* PIE' "$scratch/readelf" || fail "FLAGS_1 lacks PIE"
grep -Eq '\(FLAGS_1\) +Flags:.* NOW' "$scratch/readelf" || fail "FLAGS_1 lacks NOW (-z now)"
grep -Eq '\(FLAGS\) +.*BIND_NOW' "$scratch/readelf" || fail "FLAGS lacks BIND_NOW (-z now)"
grep -Eq '^ +GNU_RELRO ' "$scratch/readelf" || fail "no GNU_RELRO segment (-z relro)"
grep -Eq ' __stack_chk_fail(@|$)' "$scratch/readelf" ||
    fail "no __stack_chk_fail: not built with the stack protector"
echo "PIE, BIND_NOW, GNU_RELRO and stack protector present"
if [ -n "$build" ]; then
    # The program's reads and writes go through read(2) and write(2) into
    # buffers whose size the compiler cannot see where it calls them, so
    # _FORTIFY_SOURCE finds no call to replace with a checked one (lintian's
    # informational hardening-no-fortify-functions says as much); what is
    # checked is that every object of the program is compiled with it.
    mapfile -t flag_files < <(find "$build/src" -name flags.make | LC_ALL=C sort)
    [ ${#flag_files[@]} -gt 0 ] || fail "no flags.make in $build/src"
    for flags in "${flag_files[@]}"; do
        grep -q -- '-D_FORTIFY_SOURCE=[23]' "$flags" || fail "$flags lacks -D_FORTIFY_SOURCE"
    done
    echo "every object compiled with _FORTIFY_SOURCE"
    case "$(dpkg --print-architecture)" in
    amd64 | i386)
        # The C library's objects do not all carry the marks, so the linked
        # program does not; the project's own objects must.
        mapfile -t objects < <(find "$build/src" -name '*.o' | LC_ALL=C sort)
        [ ${#objects[@]} -gt 0 ] || fail "no object files in $build/src"
        for object in "${objects[@]}"; do
            readelf -n "$object" | grep 'x86 feature: IBT, SHSTK' >/dev/null ||
                fail "$object is not built with -fcf-protection"
        done
        echo "${#objects[@]} objects built with -fcf-protection (IBT, SHSTK)"
        ;;
    esac
fi

step "dpkg -i into a throwaway root"
root="$scratch/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
# The root holds no C library, hence --force-depends; the log stays there
# too. Without root privileges dpkg installs as the user.
force=depends
[ "$(id -u)" -eq 0 ] || force=depends,not-root
in_root() { dpkg --root="$root" --log="$root/dpkg.log" --force-$force "$@"; }
in_root -i "$deb"
[ "$(dpkg-query --root="$root" -W -f='${Status}' dftmul)" = "install ok installed" ] ||
    fail "dpkg does not list dftmul as installed in $root"

step "the autopkgtest on the installed program (debian/tests/goldens)"
PATH="$root/usr/bin:$PATH" AUTOPKGTEST_TMP="$scratch" debian/tests/goldens

step "man finds both installed pages"
man_path="$root/usr/share/man"
for language in en de; do
    expected_page="$man_path/man1/dftmul.1.gz"
    [ "$language" = de ] && expected_page="$man_path/de/man1/dftmul.1.gz"
    # MANPATH rather than -M: man -M looks in no language's subfolder.
    found=$(LC_ALL=C LANGUAGE='' MANPATH="$man_path" man -L "$language" -w dftmul) ||
        fail "man -L $language -w dftmul finds no page"
    [ "$found" = "$expected_page" ] ||
        fail "man -L $language -w dftmul gives $found, expected $expected_page"
    echo "man -L $language: $found"
done

step "dpkg -r"
in_root -r dftmul
leftover=$(find "$root/usr" -type f 2>/dev/null || true)
[ -z "$leftover" ] || fail "still there after dpkg -r: $leftover"

step "$(basename "$deb"): checks passed"
