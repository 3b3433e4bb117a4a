#!/usr/bin/env bash
# The web page: builds it with emscripten as doc/page.md says, installs it,
# and tests the installed page in Chromium against a native build's program
# (ctest label web), and prints the redraw times it measured. The screenshot
# of a 12 x 34 page stays in build-ci/web-artifacts/.
# Installs what it needs: emscripten, Chromium, poppler-utils (pdftotext
# reads the printed page), node with npm, and the npm packages of tests/web
# (versions locked in package-lock.json), the latter into build-ci/web-node/,
# so that nothing lands in the sources.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for package in emscripten chromium poppler-utils; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep 'install ok installed' >/dev/null ||
        missing+=("$package")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

node_prefix=build-ci/web-node
rm -rf "$node_prefix"
mkdir -p "$node_prefix"
cp tests/web/package.json tests/web/package-lock.json "$node_prefix/"
(cd "$node_prefix" && npm ci --no-audit --no-fund)

rm -rf build-ci/web
emcmake cmake -S . -B build-ci/web -DBUILD_TESTING=OFF
cmake --build build-ci/web --parallel 2

# The installed page is the page: exactly these files, nothing else.
install_root=$(mktemp -d)
trap 'rm -rf "$install_root"' EXIT
cmake --install build-ci/web --prefix "$install_root"
page_dir=$install_root/share/dftmul/web
expected="core_names.js dftmul_core.js index.html page.css page.js page_core.js page_drawing.js page_exercise.js page_print.js page_step.js pictures.js texts.js"
installed=$(cd "$install_root" && find . -type f | LC_ALL=C sort | sed 's|^\./share/dftmul/web/||' | xargs)
if [ "$installed" != "$expected" ]; then
    echo "web.sh: installed files: $installed; expected: $expected" >&2
    exit 1
fi

rm -rf build-ci/web-test build-ci/web-artifacts
cmake -S . -B build-ci/web-test -DDFTMUL_WEB_PAGE="$page_dir" \
    -DDFTMUL_WEB_ARTIFACTS="$PWD/build-ci/web-artifacts" -DDFTMUL_WEB_NODE_PREFIX="$PWD/$node_prefix"
cmake --build build-ci/web-test --parallel 2 --target dftmul
ctest --test-dir build-ci/web-test -L web --output-on-failure
# The redraw times the browser test measured (ctest shows a passing test's
# output only in its log).
sed -n 's/^redraw /web.sh: redraw /p' build-ci/web-test/Testing/Temporary/LastTest.log
echo "web.sh: screenshot in build-ci/web-artifacts/page_12_34.png"
