#!/usr/bin/env bash
# The .exe in a Windows console, under Wine in a pseudo-terminal (util-linux's script):
#   console_tests.sh FOLDER WINE EXE
# - In a console of code page 850, the findings' '»' and '«' show as themselves: the program
#   writes wide characters, whatever the console's code page.
# - Started in a console of its own (as by a double click), it waits for Enter before it
#   closes; started from a command prompt, which shares its console, it does not.
set -u
folder=$1 wine=$2 exe=$3
cd "$folder" || exit 1
export LANG=C.UTF-8
# cmd finds the program through the environment, which Wine hands over
QUILLFOLD_EXE=$("$wine" winepath -w "$exe" 2>/dev/null | tr -d '\r')
export QUILLFOLD_EXE
clean() { tr -d '\r' | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g'; }
failed=0

shared=$( (sleep 8; printf 'exit\r') | timeout 60 script -qc "$wine cmd /c 'chcp 850 & %QUILLFOLD_EXE% messages.txt'" /dev/null | clean)
grep -qF 'messages.txt:7:9: error: Missing closing bracket »]«!' <<<"$shared" ||
  { echo "code page 850: the finding is not shown as written"; failed=1; }
grep -q 'Press Enter' <<<"$shared" && { echo "a shared console: the program waits for Enter"; failed=1; }

own=$( (sleep 5; printf '\r') | timeout 60 script -qc "$wine \"$exe\" messages.txt; echo \"status \$?\"" /dev/null | clean)
grep -q 'Press Enter to close this window.' <<<"$own" || { echo "its own console: no wait for Enter"; failed=1; }
grep -q '^status 1$' <<<"$own" || { echo "its own console: it did not end after Enter with status 1"; failed=1; }

[ "$failed" -eq 0 ] || printf '%s\n' "--- shared console:" "$shared" "--- own console:" "$own"
exit "$failed"
