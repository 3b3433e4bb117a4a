# CPack's project configuration file, read by cpack before it builds a
# package. Every file in the package and the archive headers carry the time
# in SOURCE_DATE_EPOCH when it is set, and the time of packaging otherwise;
# so that two packages of one commit are the same bytes, this sets it, when
# the caller has not, to the time of the last commit of the sources, or,
# outside a git checkout of them, to the date of the changelog's latest entry.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    return()
endif()

# Runs a command and sets epoch to what it prints, or to nothing if it fails.
function(epoch_from)
    execute_process(COMMAND ${ARGN}
        OUTPUT_VARIABLE output OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        set(output "")
    endif()
    set(epoch "${output}" PARENT_SCOPE)
endfunction()

set(source_dir "${CPACK_DFTMUL_SOURCE_DIR}")
set(epoch "")
find_program(git_program git)
if(git_program)
    # Only a checkout whose top is the source folder itself: sources unpacked
    # inside some other repository must not take that repository's time.
    execute_process(COMMAND "${git_program}" -C "${source_dir}" rev-parse --show-toplevel
        OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE status ERROR_QUIET)
    if(status EQUAL 0)
        get_filename_component(top "${top}" REALPATH)
        get_filename_component(source_real "${source_dir}" REALPATH)
        if(top STREQUAL source_real)
            epoch_from("${git_program}" -C "${source_dir}" log -1 --format=%ct)
        endif()
    endif()
endif()

if(NOT epoch MATCHES "^[0-9]+$")
    epoch_from(dpkg-parsechangelog -l "${source_dir}/debian/changelog" -S Timestamp)
endif()

if(epoch MATCHES "^[0-9]+$")
    set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
    message(STATUS "CPack: SOURCE_DATE_EPOCH=${epoch}")
else()
    message(WARNING "CPack: no commit time or changelog date found; "
        "the package records the time of packaging")
endif()
