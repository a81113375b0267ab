# The release package: `cmake --build --preset windows --target package` writes
# Quillfold-<version>-win32.zip into the build folder. It holds one folder of that name with
# Quillfold.dll, quillfold-check.exe, quillfold-check.html (the checker in a browser), the
# manuals for game authors and translators (in English and in Japanese: the readme, README.md
# and README.ja.md, and the full reference, REFERENCE.md and REFERENCE.ja.md, each also as an
# HTML page) with their pictures of the error dialog, the demo
# game's texts that their checker examples run on, LICENSE, CHANGELOG.md and SHA256SUMS, the
# SHA-256 of every other file of the package.
#
# A file joins the package with one install() rule; SHA256SUMS picks it up by itself
# (cmake/write_checksums.cmake, the last install rule of the top-level CMakeLists.txt).
#
# One commit gives one zip, bit for bit: CPack stages the files and makes the zip, and
# cmake/release_zip.cmake writes it again with fixed modes, order and times. The target
# quillfold_release_files builds what the zip holds, and nothing more.

# The texts as a game author on Windows reads them, with CR LF line ends
# (cmake/release_texts.cmake).
set(release_texts_dir ${PROJECT_BINARY_DIR}/release_texts)
set(manuals README README.ja REFERENCE REFERENCE.ja)
set(release_texts ${release_texts_dir}/LICENSE ${release_texts_dir}/CHANGELOG.md)
set(manual_sources)
foreach(manual ${manuals})
  list(APPEND release_texts ${release_texts_dir}/${manual}.md)
  list(APPEND manual_sources ${PROJECT_SOURCE_DIR}/docs/manual/${manual}.md)
endforeach()
set(manual_pictures ${PROJECT_SOURCE_DIR}/docs/dialog.png ${PROJECT_SOURCE_DIR}/docs/dialog-ja.png
    ${PROJECT_SOURCE_DIR}/docs/page.png ${PROJECT_SOURCE_DIR}/docs/page-ja.png)
add_custom_command(
  OUTPUT ${release_texts}
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D OUTPUT_DIR=${release_texts_dir}
          -P ${PROJECT_SOURCE_DIR}/cmake/release_texts.cmake
  DEPENDS ${manual_sources} ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
          ${PROJECT_SOURCE_DIR}/cmake/release_texts.cmake
  COMMENT "Writing the release package's texts"
  VERBATIM)
add_custom_target(quillfold_release_texts ALL DEPENDS ${release_texts})

# Each manual also as an HTML page (README.html, REFERENCE.ja.html, ...), which a double-click opens in
# the browser where Windows has no program for .md files: cmark-gfm turns the Markdown into
# HTML, cmake/write_manual_html.py makes it one page with its picture inline
# (scripts/setup.sh installs both). Building the DLL alone needs neither.
find_program(QUILLFOLD_PYTHON NAMES python3 python)
find_program(QUILLFOLD_CMARK_GFM NAMES cmark-gfm)
set(release_pages)
foreach(manual ${manuals})
  set(language en)
  if(manual MATCHES "\\.ja$")
    set(language ja)
  endif()
  set(page ${release_texts_dir}/${manual}.html)
  if(QUILLFOLD_CMARK_GFM AND QUILLFOLD_PYTHON)
    set(write_page ${QUILLFOLD_PYTHON} ${PROJECT_SOURCE_DIR}/cmake/write_manual_html.py ${QUILLFOLD_CMARK_GFM}
                   ${PROJECT_SOURCE_DIR}/docs/manual/${manual}.md ${PROJECT_SOURCE_DIR} ${language} ${page})
  else()
    set(write_page ${CMAKE_COMMAND} -E echo "The manuals' HTML pages need cmark-gfm and Python 3 (scripts/setup.sh)"
                   COMMAND ${CMAKE_COMMAND} -E false)
  endif()
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${write_page}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/${manual}.md ${manual_pictures}
            ${PROJECT_SOURCE_DIR}/cmake/write_manual_html.py
    COMMENT "Writing the manual's page ${manual}.html"
    VERBATIM)
  list(APPEND release_pages ${page})
endforeach()
set(pages_in_all)
if(QUILLFOLD_CMARK_GFM AND QUILLFOLD_PYTHON)
  set(pages_in_all ALL)
endif()
add_custom_target(quillfold_release_pages ${pages_in_all} DEPENDS ${release_pages})

install(PROGRAMS $<TARGET_FILE:Quillfold> DESTINATION .)
install(FILES ${release_texts} ${release_pages} DESTINATION .)
# The manuals' pictures, where their links point: the error dialog on an English and on a
# Japanese Windows, and the demo in quillfold-check.html (in English and in Japanese).
install(FILES ${manual_pictures} DESTINATION docs)
# The texts of the manuals' quillfold-check examples.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/demo-texts DESTINATION docs)

# quillfold-check.html, the checker in WebAssembly for a browser, from an emscripten build of
# its own: the wasm preset's folder (the windows preset names it), or one inside this build.
set(QUILLFOLD_WASM_BUILD ${PROJECT_BINARY_DIR}/wasm CACHE PATH "The WebAssembly build that makes quillfold-check.html")
set(web_page ${PROJECT_BINARY_DIR}/quillfold-check.html)
add_custom_target(quillfold_web_page ALL
  COMMAND ${CMAKE_COMMAND} -D SOURCE_DIR=${PROJECT_SOURCE_DIR} -D WASM_BUILD=${QUILLFOLD_WASM_BUILD}
          -D OUTPUT=${web_page} -P ${PROJECT_SOURCE_DIR}/cmake/build_web_page.cmake
  BYPRODUCTS ${web_page}
  COMMENT "Building quillfold-check.html in ${QUILLFOLD_WASM_BUILD}"
  VERBATIM)
install(FILES ${web_page} DESTINATION .)

# Every built file the zip holds (scripts/check_reproducible.sh builds no more than this).
add_custom_target(quillfold_release_files)
add_dependencies(quillfold_release_files Quillfold quillfold-check quillfold_release_texts quillfold_release_pages
                 quillfold_web_page)

# The zip's writer, and git for the commit's time, run at packaging time. Building the DLL
# alone needs neither.
find_package(Git QUIET)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Quillfold)
set(CPACK_PACKAGE_VENDOR "The Quillfold developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
# Its name also names the unpacked folder that the Windows tests run in.
set(QUILLFOLD_PACKAGE_NAME ${CPACK_PACKAGE_NAME}-${CPACK_PACKAGE_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_PACKAGE_FILE_NAME ${QUILLFOLD_PACKAGE_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_VERBATIM_VARIABLES ON)
# Only the binary package: the sources are the repository.
set(CPACK_SOURCE_GENERATOR "")
# CPack's zip, written again with fixed modes, order and times.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/release_zip.cmake)
set(CPACK_QUILLFOLD_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_QUILLFOLD_PYTHON ${QUILLFOLD_PYTHON})
set(CPACK_QUILLFOLD_GIT "${GIT_EXECUTABLE}")
include(CPack)
