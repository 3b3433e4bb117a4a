# Run by CPack after it has installed the project into its staging folder and
# before it builds the package from that folder, to shape the files as Debian
# does. A Debian package holds its manual pages and its changelog
# gzip-compressed; -n leaves out the file name and time stamp, so the
# compressed bytes depend on the text alone. Its programs carry no .comment
# section (the compilers' version strings, of no use at run time).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()

file(GLOB_RECURSE files LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(pages ${files})
list(FILTER pages INCLUDE REGEX "/share/man/([^/]+/)?man[1-9]/[^/]+\\.[1-9]$")
set(changelogs ${files})
list(FILTER changelogs INCLUDE REGEX "/share/doc/[^/]+/changelog$")
if(NOT pages)
    message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
if(NOT changelogs)
    message(FATAL_ERROR "no changelog in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
foreach(file IN LISTS pages changelogs)
    execute_process(COMMAND gzip -n -9 -f "${file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "gzip ${file}: ${status}")
    endif()
endforeach()

file(GLOB programs LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(CPACK_DFTMUL_STRIP)
    foreach(program IN LISTS programs)
        execute_process(COMMAND "${CPACK_DFTMUL_STRIP}" --remove-section=.comment "${program}"
            RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "strip --remove-section=.comment ${program}: ${status}")
        endif()
    endforeach()
endif()
