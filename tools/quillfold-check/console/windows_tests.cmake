# The Windows build of quillfold-check run under Wine: on the demo game's texts, on a
# Shift_JIS line whose character 0x95 0x5C holds the backslash byte, and on the arguments and
# code pages where it must behave as the native build. Wine's prefix is the one
# of the module's Windows tests; its locale is a fixed one whose ANSI code page is 1252, as the
# .exe takes the game's code page from the system where --encoding names none.
set(check_environment WINEPREFIX=${PROJECT_BINARY_DIR}/tests/windows/wineprefix WINEDEBUG=-all LC_ALL=C.UTF-8)
set(run_expecting bash ${CMAKE_CURRENT_SOURCE_DIR}/run_expecting.sh)
set(check_program ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillfold-check>)

add_test(NAME windows.check.demo-texts
  COMMAND ${run_expecting} ${PROJECT_SOURCE_DIR}/docs/demo-texts 1
    "messages.txt:7:9: error: Missing closing bracket »]«! [missing-bracket]"
    "de.po:15:12: error: the translation has '\\V[13]' where the original has '\\V[12]' (de.po:12:12) [escape-changed]"
    "  | Your friend: Mia the Healer."
    "  | »Missing closing bracket »]«!«"
    -- ${check_program} --state state.json messages.txt de.po)
add_test(NAME windows.check.shift-jis
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0
    "shift-jis.txt:1:14: warning: '\\B[3]' is no escape and is shown as written; did you mean '\\b[3]'? [unknown-escape]"
    "1 file, 1 message: 0 errors, 1 warning (code page shift_jis)"
    -- ${check_program} --encoding shift_jis shift-jis.txt)
# A long line of double-byte characters: the column counts characters, and a window of the
# line is shown, cut at both ends, with the caret under the escape.
add_test(NAME windows.check.long-line
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0
    "long-line.txt:1:103: warning: '\\B[1]' is no escape and is shown as written; did you mean '\\b[1]'? [unknown-escape]"
    "   1 | ...本語日本語日本語日本語日本語日本語日本語\\B[1]テキストテキストテキストテキストテ..."
    "     |                                            ^"
    -- ${check_program} --encoding shift_jis long-line.txt)
set_tests_properties(windows.check.long-line PROPERTIES
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${check_environment}" TIMEOUT 60)
add_test(NAME windows.check.version
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0 "quillfold-check ${PROJECT_VERSION}"
    -- ${check_program} --version)
# The message window measured in the game's Shift_JIS: a double-byte character takes two columns.
add_test(NAME windows.check.message-window
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0
    "message-window.txt:1:13: warning: the line takes at least 18 columns, the window 17: write \\n before 'は。' [window-width]"
    "message-window.txt:2:7: warning: the message has 3 lines, the window 2: begin a new message here [window-lines]"
    -- ${check_program} --encoding shift_jis --width 17 --lines 2 message-window.txt)
set_tests_properties(windows.check.message-window PROPERTIES
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${check_environment}" TIMEOUT 60)
# Windows' shells leave wildcards to the program; the extension is matched in any case.
add_test(NAME windows.check.wildcards
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0 "2 files, 4 messages: 0 errors, 3 warnings, 1 fuzzy entry not compared (code page shift_jis)"
    -- ${check_program} --encoding shift_jis *.PO)
# Help asked for as Windows' programs are, and as Unix programs are.
add_test(NAME windows.check.help-slash
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0 "usage: quillfold-check [OPTION]... FILE-OR-FOLDER..."
    "  --encoding NAME    the game's code page (default windows-1252)"
    -- ${check_program} /?)
add_test(NAME windows.check.help-dash
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR}/test-texts 0 "usage: quillfold-check [OPTION]... FILE-OR-FOLDER..."
    -- ${check_program} -h)
# A folder, as one dropped onto the program: its text and PO files.
add_test(NAME windows.check.folder
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR} 0
    "5 files, 8 messages: 0 errors, 4 warnings, 1 fuzzy entry not compared (code page windows-1252)"
    -- ${check_program} test-texts)
# The reason a file cannot be read, in the user's language, as natively.
add_test(NAME windows.check.missing-file
  COMMAND ${run_expecting} ${CMAKE_CURRENT_SOURCE_DIR} 2
    "quillfold-check: cannot read 'test-texts/none.txt': there is no such file or folder"
    "quillfold-check: cannot read 'no-folder/none.txt': there is no such file or folder"
    -- ${check_program} test-texts/none.txt no-folder/none.txt)
# The same inputs in every code page of the table give the same findings as the native build
# (whose suite writes its transcripts first).
add_test(NAME windows.check.same-findings-as-native
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/encoding_transcripts.sh ${CMAKE_CURRENT_BINARY_DIR}/transcripts
          ${QUILLFOLD_NATIVE_TRANSCRIPTS}/quillfold-check -- ${check_program})
# In a console: wide output whatever its code page, the wait for Enter in a console of its own,
# the usage for /?, and the system's code page (932 under a Japanese locale) as the game's.
add_test(NAME windows.check.console
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/console_tests.sh ${PROJECT_SOURCE_DIR}/docs/demo-texts
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillfold-check>)
# Into a device, a file and a pipe: whole buffers, the same bytes; nothing for a run that checked nothing.
add_test(NAME windows.check.output
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/output_tests.sh ${CMAKE_CURRENT_BINARY_DIR}/output-tests
          ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:quillfold-check>)
set_tests_properties(windows.check.demo-texts windows.check.shift-jis windows.check.version windows.check.wildcards
  windows.check.help-slash windows.check.help-dash windows.check.folder windows.check.missing-file windows.check.same-findings-as-native
  windows.check.console windows.check.output PROPERTIES
  FIXTURES_REQUIRED wine_prefix ENVIRONMENT "${check_environment}" TIMEOUT 60)
