#!/usr/bin/env bash
# Runs a command in a folder and checks its exit status and that each given text appears as
# a line of its output:  run_expecting.sh FOLDER STATUS TEXT... -- COMMAND...
set -u
folder=$1 expected=$2
shift 2
texts=()
while [ "$1" != "--" ]; do texts+=("$1"); shift; done
shift
output=$(cd "$folder" && "$@" 2>&1)
status=$?
output=${output//$'\r'/}  # a Windows program writes its text output with CR LF
failed=0
[ "$status" -eq "$expected" ] || { echo "exit status $status, expected $expected"; failed=1; }
for text in "${texts[@]}"; do
  grep -qxF -- "$text" <<<"$output" || { echo "missing line: $text"; failed=1; }
done
[ "$failed" -eq 0 ] || printf '%s\n' "--- output:" "$output"
exit "$failed"
