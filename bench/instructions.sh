#!/usr/bin/env bash
# Counts the instructions of one whole run of dftmul (999999999 x 999999999,
# N = 32, unless other operands are given) and of the floor program
# (bench/floor.c, which only reads the same input) under valgrind's
# callgrind, and prints both and their ratio.
#
#   bench/instructions.sh [--max-ratio R] [--operands "M1 M2"] [PROGRAM]
#
# PROGRAM is a built dftmul, build/dftmul by default. With --max-ratio the
# script fails when dftmul costs more than R times the floor. --operands
# pipes M1 and M2 (decimal digits) instead, e.g. two of 64 nines for N = 128;
# the script fails if dftmul does not accept them.
set -euo pipefail

usage() {
    echo "usage: $0 [--max-ratio R] [--operands \"M1 M2\"] [PROGRAM]" >&2
    exit 2
}

max_ratio=""
operands="999999999 999999999"
program="build/dftmul"
while [ $# -gt 0 ]; do
    case "$1" in
    --max-ratio)
        [ $# -ge 2 ] || usage
        max_ratio="$2"
        shift 2
        ;;
    --operands)
        [ $# -ge 2 ] || usage
        operands="$2"
        shift 2
        ;;
    -h | --help) usage ;;
    -*) usage ;;
    *)
        program="$1"
        shift
        ;;
    esac
done

# Two operands of decimal digits only: they become the piped input.
read -r m1 m2 rest <<< "$operands"
if [[ ! "$m1" =~ ^[0-9]+$ || ! "${m2:-}" =~ ^[0-9]+$ || -n "${rest:-}" ]]; then
    echo "$0: --operands needs two numbers of decimal digits, e.g. \"12 34\"" >&2
    exit 2
fi

if [ ! -x "$program" ]; then
    echo "$0: no program at $program; build it first (cmake -B build && cmake --build build)" >&2
    exit 2
fi
for tool in valgrind gcc; do
    command -v "$tool" > /dev/null || { echo "$0: $tool is not installed" >&2; exit 2; }
done
valgrind=$(command -v valgrind)

here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf '%s\n%s\nx\n' "$m1" "$m2" > "$work/input"
gcc -O2 -o "$work/floor" "$here/floor.c"

# Prints the instruction count of one run of $1 on the input. The run gets an
# empty environment: the C library's start-up looks at every environment
# variable (about 500 instructions each), which would otherwise move both
# counts with the caller's shell.
count() {
    local out="$work/callgrind.out"
    # valgrind's own report goes to a file, so standard error holds only the
    # program's messages.
    if ! env -i "$valgrind" --tool=callgrind --callgrind-out-file="$out" \
        --log-file="$work/valgrind.log" "$1" \
        < "$work/input" > "$work/stdout" 2> "$work/stderr"; then
        echo "$0: $1 failed under valgrind:" >&2
        cat "$work/stderr" "$work/valgrind.log" >&2
        exit 1
    fi
    sed -n 's/^summary: *//p' "$out"
}

floor=$(count "$work/floor")
dftmul=$(count "$program")
# A refused operand makes the program ask again and then end with status 1
# (which count reports) or leave a message; either way the count is not a run.
if [ -s "$work/stderr" ]; then
    echo "$0: $program did not accept the operands:" >&2
    cat "$work/stderr" >&2
    exit 1
fi
ratio=$(awk -v a="$dftmul" -v b="$floor" 'BEGIN { printf "%.2f", a / b }')

printf 'floor   %9d instructions (bench/floor.c, gcc -O2)\n' "$floor"
printf 'dftmul  %9d instructions (%s, %d x %d digits)\n' "$dftmul" "$program" "${#m1}" "${#m2}"
printf 'ratio   %9s\n' "$ratio"

if [ -n "$max_ratio" ]; then
    if awk -v a="$dftmul" -v b="$floor" -v m="$max_ratio" 'BEGIN { exit !(a > m * b) }'; then
        echo "$0: dftmul costs more than $max_ratio times the floor" >&2
        exit 1
    fi
    echo "within $max_ratio times the floor"
fi
