#!/usr/bin/env bash
# Counts the instructions of the stages at one transform size without the
# dialogue (bench/kernel_count.cpp: two operands of N/2 nines, every real
# formatted into memory) under valgrind's callgrind, per stage: the unit
# roots, the two forward transforms, the product, the inverse transform and
# the formatting of the 11 N reals.
#
#   bench/kernel_instructions.sh [BUILD_DIR] [N]
#
# BUILD_DIR is a configured build folder (build by default), in which the
# target dftmul_kernel_count is built first; N defaults to 128.
set -euo pipefail

build="${1:-build}"
n="${2:-128}"
case "$n" in
4 | 8 | 16 | 32 | 64 | 128) ;;
*)
    echo "usage: $0 [BUILD_DIR] [N], N a power of two from 4 to 128" >&2
    exit 2
    ;;
esac
if [ ! -f "$build/CMakeCache.txt" ]; then
    echo "$0: no configured build folder at $build (cmake -B $build)" >&2
    exit 2
fi
for tool in valgrind callgrind_annotate; do
    command -v "$tool" > /dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done

cmake --build "$build" --target dftmul_kernel_count > /dev/null
harness="$build/bench/dftmul_kernel_count"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

env -i "$(command -v valgrind)" --tool=callgrind --callgrind-out-file="$work/out" \
    "$harness" "$n" > /dev/null 2> "$work/stderr" || {
    cat "$work/stderr" >&2
    exit 1
}

# Inclusive counts of the kernel's functions and the formatter, by the
# start of their (demangled) names.
callgrind_annotate --inclusive=yes --threshold=100 "$work/out" > "$work/report"
inclusive() {
    awk -v name="$1" '
        { line = $0; sub(/^ */, "", line) }
        index(line, ":" name "(") { gsub(",", "", $1); total += $1 }
        END { print total + 0 }' "$work/report"
}
roots=$(inclusive make_unit_roots)
forward=$(inclusive forward_transform)
multiply=$(inclusive multiply_spectra)
inverse=$(inclusive inverse_transform)
format=$(inclusive format_real)
reals=$((11 * n))

printf 'N = %d, operands of %d nines\n' "$n" $((n / 2))
printf 'unit roots          %9d\n' "$roots"
printf 'forward transforms  %9d (both)\n' "$forward"
printf 'product             %9d\n' "$multiply"
printf 'inverse transform   %9d\n' "$inverse"
printf 'formatter           %9d (%d reals, %d per real)\n' "$format" "$reals" $((format / reals))
printf 'kernel + formatter  %9d\n' $((roots + forward + multiply + inverse + format))
