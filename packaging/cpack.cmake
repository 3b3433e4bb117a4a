# The Debian package that `cpack -G DEB` builds in the build folder:
# dftmul_<version>_<architecture>.deb with /usr/bin/dftmul, the manual pages,
# the copyright file and the changelog, like the binary package of the source
# package in debian/. Its section, priority and description are read from
# debian/control, so that both packages describe the program alike.
#
# Included from the top-level CMakeLists.txt after the install rules.

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/debian/control)
file(READ ${PROJECT_SOURCE_DIR}/debian/control control)

# Sets variable to the value of the first field called name in control;
# continuation lines are joined with line ends, their leading blank dropped
# and a line " ." taken as an empty line.
function(control_field name variable)
    if(NOT control MATCHES "(^|\n)${name}:[ \t]*([^\n]*(\n[ \t][^\n]*)*)")
        message(FATAL_ERROR "debian/control: no ${name} field")
    endif()
    set(value "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "\n[ \t]\\.?" "\n" value "${value}")
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

control_field(Section section)
control_field(Priority priority)
control_field(Description description)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dftmul)
set(CPACK_PACKAGE_VENDOR "the dftmul authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The first line is the synopsis, the others the long description.
string(FIND "${description}" "\n" line_end)
if(line_end LESS 0)
    message(FATAL_ERROR "debian/control: the Description has no long description")
endif()
string(SUBSTRING "${description}" 0 ${line_end} CPACK_PACKAGE_DESCRIPTION_SUMMARY)
math(EXPR line_end "${line_end} + 1")
string(SUBSTRING "${description}" ${line_end} -1 CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "dftmul developers <${DFTMUL_MAINTAINER_ADDRESS}>")
set(CPACK_DEBIAN_PACKAGE_SECTION "${section}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "${priority}")
# The architecture comes from dpkg --print-architecture, the dependencies
# from dpkg-shlibdeps: only libc6, since the program calls nothing in the
# maths library and has the C++ runtime linked in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Debian installs manual pages and changelogs gzip-compressed; this
# compresses them in the package only, so `cmake --install` still gives
# share/man/man1/dftmul.1 and share/doc/dftmul/changelog.
# It also removes the .comment section from the program, as Debian does.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/cpack_pre_build.cmake)
set(CPACK_DFTMUL_STRIP "${CMAKE_STRIP}")
# Two packages of one commit are the same bytes: the time recorded in them is
# the last commit's (see cpack_source_date_epoch.cmake), not the time of
# packaging.
set(CPACK_DFTMUL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/cpack_source_date_epoch.cmake)
include(CPack)
