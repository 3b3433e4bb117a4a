"""pip install --no-build-isolation . builds the Python module dftmul from the sources.

It needs nothing from a package index: setuptools and pybind11 (Debian's
python3-setuptools and python3-pybind11), a C++20 compiler and CMake, which
turns the catalogs of the texts into C++ tables as the CMake build does. The
build folders are temporary, outside the sources, and removed at the end,
so the clone is left as it was. The CMake option -DDFTMUL_PYTHON=ON builds
the same module.
"""

import atexit
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

from pybind11.setup_helpers import Pybind11Extension, build_ext
from setuptools import setup

ROOT = Path(__file__).resolve().parent
SOURCE = ROOT / "src"
SCRATCH = Path(tempfile.mkdtemp(prefix="dftmul-build-"))
atexit.register(shutil.rmtree, SCRATCH, ignore_errors=True)

# Version and copyright holder as CMake takes them (project() and LICENSE).
VERSION = re.search(r"project\(dftmul\s+VERSION\s+([0-9.]+)",
                    (ROOT / "CMakeLists.txt").read_text()).group(1)
COPYRIGHT = re.search(r"^Copyright \(c\) (.+)$", (ROOT / "LICENSE").read_text(),
                      re.MULTILINE).group(1)

# Every library of the program but the page's entry, the console's main and
# the system calls' double of the tests; relative paths, as setuptools wants.
FOLDERS = ["digits", "transform", "bignum", "run", "catalog", "report", "system", "reading",
           "console", "python"]
sources = [str(p.relative_to(ROOT)) for folder in FOLDERS
           for p in sorted((SOURCE / folder).glob("*.cpp")) if p.name != "main.cpp"]
sources.append("python/module.cpp")

module = Pybind11Extension(
    "dftmul._dftmul",
    sources,
    include_dirs=[str(SOURCE), str(SCRATCH / "catalog")],
    define_macros=[("DFTMUL_VERSION", f'"{VERSION}"'), ("DFTMUL_COPYRIGHT", f'"{COPYRIGHT}"'),
                   ("DFTMUL_THREADS", None)],
    # After Python's own flags, so that these count: every product and sum
    # rounded to double on its own, as in the program.
    extra_compile_args=["-std=c++20", "-ffp-contract=off", "-fno-fast-math", "-Wall", "-Wextra",
                        "-Wpedantic", "-Wshadow", "-Wconversion", "-pthread"],
    extra_link_args=["-pthread"],
    cxx_std=20,
)



class BuildWithCatalogs(build_ext):
    """build_ext that first turns the catalogs into C++ tables, as the CMake build does."""

    def build_extensions(self):
        # German, the default, first, then the other languages.
        catalogs = sorted((SOURCE / "catalog" / "po").glob("*.po"),
                          key=lambda path: (path.stem != "de", path.name))
        subprocess.run(["cmake", "-DCATALOGS=" + ",".join(map(str, catalogs)),
                        "-DOUTPUT_DIR=" + str(SCRATCH / "catalog"),
                        "-P", str(SOURCE / "catalog" / "po" / "catalog.cmake")], check=True)
        for extension in self.extensions:
            extension.sources.append(str(SCRATCH / "catalog" / "catalog_tables.cpp"))
        super().build_extensions()


setup(
    cmdclass={"build_ext": BuildWithCatalogs},
    version=VERSION,
    packages=["dftmul"],
    package_dir={"": "python"},
    package_data={"dftmul": ["py.typed", "*.pyi"]},
    ext_modules=[module],
    options={"build": {"build_base": str(SCRATCH / "build")},
             "egg_info": {"egg_base": str(SCRATCH)},
             "build_ext": {"parallel": 2}},
    zip_safe=False,
)
