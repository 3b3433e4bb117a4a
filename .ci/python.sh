#!/usr/bin/env bash
# The Python module dftmul (doc/python.md), both ways of installing it:
# - CMake with -DDFTMUL_PYTHON=ON builds it into build-ci/python, where its
#   pytest suite runs against the program (ctest -L python); cmake --install
#   puts it into a throwaway root, where the package's autopkgtest
#   (debian/tests/python-module) runs the suite on it from outside the sources;
# - pip install --no-build-isolation --no-index . into a virtual environment
#   with Debian's site packages builds it from the sources with setuptools
#   and pybind11 alone, leaves the sources as they were, and the same suite
#   passes on it, imported from outside the sources;
# - the notebook examples/dftmul.ipynb runs top to bottom under nbconvert,
#   written into build-ci/python/notebook.
# Installs what it needs: pybind11, pytest, matplotlib, nbconvert, ipykernel,
# venv, setuptools, wheel and Python's headers.
set -euo pipefail
cd "$(dirname "$0")/.."

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
for package in pybind11-dev python3-pybind11 python3-pytest python3-matplotlib \
    jupyter-nbconvert python3-ipykernel python3-venv python3-setuptools python3-wheel \
    python3-all-dev python3-numpy; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep 'install ok installed' >/dev/null ||
        missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# Debian's python3, whatever else PATH offers first: it has the packages.
python=/usr/bin/python3
sources=$PWD
build=build-ci/python
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree_state() { git status --porcelain --ignored | grep -v '^!! build-ci/$' || true; }
tree_before=$(tree_state)

rm -rf "$build"
# The prefix of a Debian package, under which the module goes where
# Debian's python3 reads the distribution's modules.
cmake -S . -B "$build" -DDFTMUL_PYTHON=ON -DBUILD_TESTING=ON -DPython3_EXECUTABLE=$python \
    -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build" --parallel 2 --target dftmul dftmul_python
ctest --test-dir "$build" -L python --output-on-failure

# The installed module and program, as the package's autopkgtest tests them.
DESTDIR="$scratch/root" cmake --install "$build" >/dev/null
PATH="$scratch/root/usr/bin:/usr/bin:$PATH" PYTHONPATH="$scratch/root/usr/lib/python3/dist-packages" \
    AUTOPKGTEST_TMP="$scratch" debian/tests/python-module

$python -m venv --system-site-packages "$scratch/venv"
"$scratch/venv/bin/pip" install --no-build-isolation --no-index --quiet .
if [ "$(tree_state)" != "$tree_before" ]; then
    echo "python.sh: pip install changed the work tree:" >&2
    diff <(echo "$tree_before") <(tree_state) >&2 || true
    exit 1
fi
(cd "$scratch" && "$scratch/venv/bin/python" -c '
import sys, dftmul
assert dftmul.__file__.startswith(sys.argv[1]), dftmul.__file__
print("pip install: import dftmul from", dftmul.__file__)' "$scratch/venv")
(cd "$scratch" && DFTMUL_PROGRAM="$sources/$build/dftmul" PYTHONDONTWRITEBYTECODE=1 \
    "$scratch/venv/bin/python" -m pytest -q -p no:cacheprovider "$sources/tests/python")

# The kernel inherits PYTHONPATH: the module of the CMake build.
PYTHONPATH="$sources/$build/python" PYDEVD_DISABLE_FILE_VALIDATION=1 \
    jupyter nbconvert --execute --to notebook --output-dir "$build/notebook" examples/dftmul.ipynb
