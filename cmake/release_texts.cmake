# Writes the texts of the release package into OUTPUT_DIR, with CR LF line ends, which every
# Windows editor shows as lines: the manuals for game authors and translators
# (docs/manual/README.md, README.ja.md, REFERENCE.md and REFERENCE.ja.md of SOURCE_DIR, which
# the package holds under the same names, their links written for the package's layout),
# LICENSE and CHANGELOG.md.
# usage: cmake -D SOURCE_DIR=<repository> -D OUTPUT_DIR=<folder> -P release_texts.cmake

cmake_minimum_required(VERSION 3.25)

function(write_crlf path content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  file(WRITE "${path}" "${content}")
endfunction()

file(MAKE_DIRECTORY "${OUTPUT_DIR}")
foreach(text "docs/manual/README.md" "docs/manual/README.ja.md" "docs/manual/REFERENCE.md" "docs/manual/REFERENCE.ja.md"
             LICENSE CHANGELOG.md)
  file(READ "${SOURCE_DIR}/${text}" content)
  get_filename_component(name "${text}" NAME)
  write_crlf("${OUTPUT_DIR}/${name}" "${content}")
endforeach()
