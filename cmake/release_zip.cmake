# Runs after CPack has made the release zip (CPACK_POST_BUILD_SCRIPTS) and writes it again from
# the staged package folder, so that one commit gives one zip. CPack's zip (libarchive) stores
# each file's own times, the DOS times in the build machine's local time, the modes left by the
# umask and the owner's user and group ids; cmake/write_release_zip.py stores none of that.
#
# Every entry carries one time: SOURCE_DATE_EPOCH when it is set; else, when the sources are a
# git checkout, the time of its commit; else 1980-01-01 00:00 UTC, the earliest a zip can hold.

function(entry_time result origin)
  if(NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
      message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a count of seconds")
    endif()
    set(${result} "$ENV{SOURCE_DATE_EPOCH}" PARENT_SCOPE)
    set(${origin} "SOURCE_DATE_EPOCH" PARENT_SCOPE)
    return()
  endif()
  set(${result} 315532800 PARENT_SCOPE)  # 1980-01-01 00:00:00 UTC
  set(${origin} "no git checkout, the fixed date" PARENT_SCOPE)
  if(NOT CPACK_QUILLFOLD_GIT)
    return()
  endif()
  # Only a checkout of these very sources counts, not a repository around an unpacked copy.
  execute_process(COMMAND "${CPACK_QUILLFOLD_GIT}" rev-parse --show-toplevel
    WORKING_DIRECTORY "${CPACK_QUILLFOLD_SOURCE_DIR}"
    OUTPUT_VARIABLE top RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(failed)
    return()
  endif()
  file(REAL_PATH "${top}" top)
  file(REAL_PATH "${CPACK_QUILLFOLD_SOURCE_DIR}" sources)
  if(NOT top STREQUAL sources)
    return()
  endif()
  execute_process(COMMAND "${CPACK_QUILLFOLD_GIT}" log -1 --format=%ct
    WORKING_DIRECTORY "${CPACK_QUILLFOLD_SOURCE_DIR}"
    OUTPUT_VARIABLE commit_time RESULT_VARIABLE failed OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND commit_time MATCHES "^[0-9]+$")
    set(${result} "${commit_time}" PARENT_SCOPE)
    set(${origin} "the commit's time" PARENT_SCOPE)
  endif()
endfunction()

list(LENGTH CPACK_PACKAGE_FILES package_count)
if(NOT package_count EQUAL 1)
  message(FATAL_ERROR "release zip: expected one package file, CPack made '${CPACK_PACKAGE_FILES}'")
endif()
if(NOT CPACK_QUILLFOLD_PYTHON)
  message(FATAL_ERROR "release zip: Python 3 writes it, and the configure step found no python3")
endif()
entry_time(epoch origin)
message(STATUS "Release zip entry times: ${origin} (${epoch})")
execute_process(
  COMMAND "${CPACK_QUILLFOLD_PYTHON}" "${CPACK_QUILLFOLD_SOURCE_DIR}/cmake/write_release_zip.py"
          "${CPACK_TEMPORARY_DIRECTORY}" "${CPACK_PACKAGE_FILE_NAME}" "${CPACK_PACKAGE_FILES}" "${epoch}"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "release zip: write_release_zip.py failed")
endif()
