# The build machine's iconv tables, written by web/code_page_dump.cpp and compiled into the
# checker's core (embedded_code_pages.hpp): the WebAssembly build's code pages, and the Windows
# build's charsets that Windows lacks.
#
# The iconv names are those of every upper-case string literal followed by `number_pattern` in
# the checker's sources, in any of its folders ({"CP1250", 1250}, SystemCodePage("EUC-JP", 20932),
# fromSystem("cp850", "CP850", 850); "BIG5-HKSCS", 0 for a charset of no Windows code page); UTF-8
# the checker reads itself. A name missed here stops the program at once (embedded_code_pages.cpp).
function(quillfold_embed_code_pages number_pattern)
  set(checker_dir ${PROJECT_SOURCE_DIR}/tools/quillfold-check)
  set(encoding_dir ${checker_dir}/core/encoding)
  file(GLOB_RECURSE checker_sources CONFIGURE_DEPENDS ${checker_dir}/*.cpp)
  set(literal "\"[A-Z][A-Z0-9_-]*\", *${number_pattern}")
  set(iconv_names "")
  foreach(source IN LISTS checker_sources)
    file(STRINGS ${source} lines REGEX "${literal}")
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "${literal}" found "${line}")
      foreach(match IN LISTS found)
        string(REGEX REPLACE "^\"([^\"]*)\".*" "\\1" name "${match}")
        list(APPEND iconv_names ${name})
      endforeach()
    endforeach()
  endforeach()
  list(REMOVE_ITEM iconv_names UTF-8)
  list(REMOVE_DUPLICATES iconv_names)
  list(SORT iconv_names)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${checker_sources})

  # The generator runs on the build machine: built by its own compiler from the native build's
  # SystemCodePage, over its iconv.
  find_program(QUILLFOLD_BUILD_CXX NAMES c++ g++ clang++ NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  set(code_page_dump ${CMAKE_CURRENT_BINARY_DIR}/code_page_dump)
  set(embedded_tables ${CMAKE_CURRENT_BINARY_DIR}/embedded_code_page_tables.cpp)
  add_custom_command(
    OUTPUT ${code_page_dump}
    COMMAND ${QUILLFOLD_BUILD_CXX} -std=c++20 -O1 -Wall -Wextra -Wconversion -Wsign-conversion -Werror
            -I${PROJECT_SOURCE_DIR} ${encoding_dir}/code_page_table.cpp ${checker_dir}/web/code_page_dump.cpp
            -o ${code_page_dump}
    DEPENDS ${encoding_dir}/code_page_table.cpp ${encoding_dir}/code_page_table.hpp
            ${checker_dir}/web/code_page_dump.cpp ${encoding_dir}/embedded_code_pages.hpp
    COMMENT "Building the code page generator for the build machine"
    VERBATIM)
  add_custom_command(
    OUTPUT ${embedded_tables}
    COMMAND ${code_page_dump} ${embedded_tables} ${iconv_names}
    DEPENDS ${code_page_dump}
    COMMENT "Writing the code page tables of the build machine's iconv: ${iconv_names}"
    VERBATIM)
  add_custom_target(quillfold_embedded_code_pages DEPENDS ${embedded_tables})

  # (The rule that writes them is this folder's: the core library, of another folder, waits for
  # it by target.)
  target_sources(quillfold_check_core PRIVATE ${encoding_dir}/embedded_code_pages.cpp ${embedded_tables})
  add_dependencies(quillfold_check_core quillfold_embedded_code_pages)
endfunction()
