# Writes ${PROJECT_BINARY_DIR}/copyright, the machine-readable copyright file
# that the package and the installation carry in the documentation folder,
# from packaging/copyright.in and the licence in LICENSE: the holder from
# LICENSE's copyright line, and the licence text after it as the field's
# continuation lines (each indented by one blank, an empty line as " .").
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)

if(NOT licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n\n(.+[^\n])\n*$")
    message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(DFTMUL_COPYRIGHT "${CMAKE_MATCH_1}")
set(text "${CMAKE_MATCH_2}")
string(REPLACE "\n\n" "\n.\n" text "${text}")
string(REPLACE "\n" "\n " text "${text}")
set(DFTMUL_LICENSE_TEXT " ${text}")

configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
