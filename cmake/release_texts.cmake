# Writes the texts of the release package into OUTPUT_DIR: README.md, LICENSE and CHANGELOG.md
# of SOURCE_DIR with CR LF line ends, which every Windows editor shows as lines. The README
# leaves out what only those who build Quillfold need: every part that starts with a line
# "<!-- release: omit -->" up to the next line "<!-- release: end omit -->", or to the end.
# usage: cmake -D SOURCE_DIR=<repository> -D OUTPUT_DIR=<folder> -P release_texts.cmake

cmake_minimum_required(VERSION 3.25)

set(omit_start "<!-- release: omit -->\n")
set(omit_end "<!-- release: end omit -->\n")

function(write_crlf path content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${path}" "${content}")
endfunction()

function(without_omitted_parts text result)
  set(kept "")
  while(TRUE)
    string(FIND "${text}" "${omit_start}" start)
    if(start EQUAL -1)
      string(APPEND kept "${text}")
      break()
    endif()
    string(SUBSTRING "${text}" 0 ${start} before)
    string(APPEND kept "${before}")
    string(LENGTH "${omit_start}" marker_length)
    math(EXPR rest_start "${start} + ${marker_length}")
    string(SUBSTRING "${text}" ${rest_start} -1 text)
    string(FIND "${text}" "${omit_end}" end)
    if(end EQUAL -1)
      break()
    endif()
    string(LENGTH "${omit_end}" marker_length)
    math(EXPR rest_start "${end} + ${marker_length}")
    string(SUBSTRING "${text}" ${rest_start} -1 text)
  endwhile()
  # An omitted part at the end leaves the blank line before it.
  string(REGEX REPLACE "\n+$" "\n" kept "${kept}")
  set(${result} "${kept}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
file(READ "${SOURCE_DIR}/README.md" readme)
string(FIND "${readme}" "${omit_start}" first_omit)
if(first_omit EQUAL -1)
  message(FATAL_ERROR "README.md marks no part to leave out of the release (${omit_start})")
endif()
without_omitted_parts("${readme}" readme)
write_crlf("${OUTPUT_DIR}/README.md" "${readme}")

foreach(text LICENSE CHANGELOG.md)
  file(READ "${SOURCE_DIR}/${text}" content)
  write_crlf("${OUTPUT_DIR}/${text}" "${content}")
endforeach()
