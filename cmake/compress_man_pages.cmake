# Run by CPack after it has installed the project into its staging folder and
# before it builds the package from that folder. A Debian package holds its
# manual pages gzip-compressed; -n leaves out the file name and time stamp, so
# the compressed bytes depend on the page alone.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
list(FILTER pages INCLUDE REGEX "/share/man/man[1-9]/[^/]+\\.[1-9]$")
if(NOT pages)
    message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(page IN LISTS pages)
    execute_process(COMMAND gzip -n -9 -f "${page}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${page}: ${status}")
    endif()
endforeach()
