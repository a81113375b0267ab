# The Windows build of quillfold-check run under Wine: on the demo game's texts, on a
# Shift_JIS line whose character 0x95 0x5C holds the backslash byte, and on the arguments and
# code pages where it must behave as the native build. Wine's prefix is the one
# of the module's Windows tests.
set(check_environment WINEPREFIX=${PROJECT_BINARY_DIR}/tests/windows/wineprefix WINEDEBUG=-all)
set(run_expecting bash ${CMAKE_CURRENT_SOURCE_DIR}/run_expecting.sh)
set(check_program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillfold-check>)

add_test(NAME windows.check.demo-texts
  COMMAND ${run_expecting} ${PROJECT_SOURCE_DIR}/docs/demo-texts 1
    "messages.txt:7:9: error: Missing closing bracket »]«!"
    "de.po:14:12: error: the translation has '\\V[13]' where the original has '\\V[12]' (de.po:11:12)"
    "  | Your friend: Mia the Healer."
    "  | »Missing closing bracket »]«!«"
    -- ${check_program} --state state.json messages.txt de.po)
add_test(NAME windows.check.shift-jis
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0
    "shift-jis.txt:1:7: warning: the character '表' ends in the byte 0x5C, which the game reads as a backslash that starts an escape; rephrase, or use another character"
    -- ${check_program} --encoding shift_jis shift-jis.txt)
# A long line of double-byte characters: the column counts characters, and a window of the
# line is shown, cut at both ends, with the caret under the escape.
add_test(NAME windows.check.long-line
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0
    "long-line.txt:1:103: warning: '\\B[1]' has no meaning: the game shows it as written; did you mean '\\b[1]'?"
    "   1 | ...本語日本語日本語日本語日本語日本語日本語\\B[1]テキストテキストテキストテキストテ..."
    "     |                                            ^"
    -- ${check_program} --encoding shift_jis long-line.txt)
set_tests_properties(windows.check.long-line PROPERTIES
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${check_environment}" TIMEOUT 60)
add_test(NAME windows.check.version
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0 "quillfold-check ${PROJECT_VERSION}"
    -- ${check_program} --version)
# Windows' shells leave wildcards to the program; the extension is matched in any case.
add_test(NAME windows.check.wildcards
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 1 "2 files, 4 messages: 3 errors, 4 warnings, 1 fuzzy entry not compared"
    -- ${check_program} --encoding shift_jis *.PO)
add_test(NAME windows.check.folder
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR} 2 "quillfold-check: cannot read 'test-texts': it is a folder, not a file"
    -- ${check_program} test-texts)
# The same inputs in every code page of the table give the same findings as the native build
# (whose suite writes its transcripts first).
add_test(NAME windows.check.same-findings-as-native
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/encoding_transcripts.sh ${CMAKE_CURRENT_BINARY_DIR}/transcripts
          ${QUILLFOLD_NATIVE_TRANSCRIPTS}/quillfold-check -- ${check_program})
# In a console: wide output whatever its code page, and the wait for Enter in a console of its own.
add_test(NAME windows.check.console
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/console_tests.sh ${PROJECT_SOURCE_DIR}/docs/demo-texts
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillfold-check>)
set_tests_properties(windows.check.demo-texts windows.check.shift-jis windows.check.version windows.check.wildcards
  windows.check.folder windows.check.same-findings-as-native windows.check.console PROPERTIES
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${check_environment}" TIMEOUT 60)
