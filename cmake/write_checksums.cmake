# Runs at install time, after every other install rule: writes SHA256SUMS beside the installed
# files, one line "<sha256>  <name>" per file installed so far (the format of sha256sum -c),
# sorted by name.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(sums_file "${root}/SHA256SUMS")

set(names "")
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  file(RELATIVE_PATH name "${root}" "${installed}")
  if(NOT name STREQUAL "SHA256SUMS")
    list(APPEND names "${name}")
  endif()
endforeach()
if(NOT names)
  message(FATAL_ERROR "SHA256SUMS: no installed files to sum")
endif()
list(REMOVE_DUPLICATES names)
list(SORT names)

set(sums "")
foreach(name IN LISTS names)
  file(SHA256 "${root}/${name}" sum)
  string(APPEND sums "${sum}  ${name}\n")
endforeach()
message(STATUS "Writing: ${sums_file}")
file(WRITE "${sums_file}" "${sums}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${sums_file}")
