#!/usr/bin/env bash
# The .exe in a Windows console, under Wine in a pseudo-terminal (util-linux's script):
#   console_tests.sh FOLDER WINE EXE
# - In a console of code page 850, the findings' '»' and '«' show as themselves: the program
#   writes wide characters, whatever the console's code page.
# - Started in a console of its own (as by a double click), it waits for Enter before it
#   closes; started from a command prompt, which shares its console, it does not.
# - Started so without a file, it says how to give it files, and waits for Enter.
# - /? and -h show the usage.
# - The game's code page is the system's ANSI code page where --encoding names none: 1252
#   under this script's locale, 932 under a Japanese one (which Wine turns into code page 932),
#   so that a Shift_JIS file dropped onto the .exe is read as Shift_JIS.
set -u
folder=$1 wine=$2 exe=$3
shiftJis=$(cd "$(dirname "$0")" && pwd)/test-texts/shift-jis.txt
cd "$folder" || exit 1
export LC_ALL=C.UTF-8
# cmd finds the program through the environment, which Wine hands over
QUILLFOLD_EXE=$("$wine" winepath -w "$exe" 2>/dev/null | tr -d '\r')
export QUILLFOLD_EXE
clean() { tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g'; }
failed=0

shared=$( (sleep 8; printf 'exit\r') | timeout 60 script -qc "$wine cmd /c 'chcp 850 & %QUILLFOLD_EXE% messages.txt'" /dev/null | clean)
grep -qF 'messages.txt:7:9: error: Missing closing bracket »]«!' <<<"$shared" ||
  { echo "code page 850: the finding is not shown as written"; failed=1; }
grep -q 'Press Enter' <<<"$shared" && { echo "a shared console: the program waits for Enter"; failed=1; }
grep -qF '(code page windows-1252)' <<<"$shared" || { echo "code page 1252: the summary does not name windows-1252"; failed=1; }

own=$( (sleep 5; printf '\r') | timeout 60 script -qc "$wine \"$exe\" messages.txt; echo \"status \$?\"" /dev/null | clean)
grep -q 'Press Enter to close this window.' <<<"$own" || { echo "its own console: no wait for Enter"; failed=1; }
grep -q '^status 1$' <<<"$own" || { echo "its own console: it did not end after Enter with status 1"; failed=1; }

nofile=$( (sleep 5; printf '\r') | timeout 60 script -qc "$wine \"$exe\"" /dev/null | clean)
grep -qF 'drag text files or PO files (or their folder) onto the icon of' <<<"$nofile" ||
  { echo "its own console without a file: no word of dropping files"; failed=1; }
grep -q 'Press Enter to close this window.' <<<"$nofile" || { echo "its own console without a file: no wait for Enter"; failed=1; }

help=$( (sleep 5; printf 'exit\r') | timeout 60 script -qc "$wine cmd /c '%QUILLFOLD_EXE% /? & %QUILLFOLD_EXE% -h'" /dev/null | clean)
[ "$(grep -cxF 'usage: quillfold-check [OPTION]... FILE-OR-FOLDER...' <<<"$help")" -eq 2 ] ||
  { echo "/? and -h: the usage is not shown twice"; failed=1; }

# A Japanese Windows: its code page 932, and its display language for the messages
japanese=$( (sleep 5; printf '\r') | LC_ALL=ja_JP.UTF-8 timeout 60 script -qc "$wine \"$exe\" \"$shiftJis\"" /dev/null | clean)
grep -qF '（文字コード shift_jis）' <<<"$japanese" || { echo "code page 932: the summary does not name shift_jis in Japanese"; failed=1; }
grep -qF 'Enter キーを押すとこのウィンドウを閉じます。' <<<"$japanese" || { echo "Japanese: no wait for Enter in Japanese"; failed=1; }
# the console wraps its lines at 80 columns, and the dropped file's path comes before the finding
grep -qF ': warning: 「\B[3]」は' <<<"$(tr -d '\n' <<<"$japanese")" || { echo "Japanese: the finding is not in Japanese"; failed=1; }
grep -qF '表V[12]' <<<"$japanese" || { echo "code page 932: the line is not shown as Shift_JIS"; failed=1; }
grep -qF '0x5C' <<<"$japanese" && { echo "code page 932: a finding for the character ending in 0x5C, which is text"; failed=1; }
japaneseHelp=$(LC_ALL=ja_JP.UTF-8 "$wine" "$exe" /? 2>&1 | tr -d '\r')
grep -qF '（既定は shift_jis）' <<<"$japaneseHelp" || { echo "code page 932: --help names another default"; failed=1; }
englishHelp=$(LC_ALL=ja_JP.UTF-8 "$wine" "$exe" --language=en /? 2>&1 | tr -d '\r')
grep -qF '(default shift_jis)' <<<"$englishHelp" || { echo "--language=en: --help is not in English"; failed=1; }

[ "$failed" -eq 0 ] || printf '%s\n' "--- shared console:" "$shared" "--- own console:" "$own" "--- help:" "$help" \
  "--- own console without a file:" "$nofile" "--- own console, code page 932:" "$japanese"
exit "$failed"
