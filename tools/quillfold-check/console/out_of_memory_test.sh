#!/usr/bin/env bash
# With its memory capped, a line the program cannot hold ends the run with the exit status of
# its own, 3, and a message on standard error:  out_of_memory_test.sh FOLDER PROGRAM
set -u
folder=$1 program=$2
mkdir -p "$folder" && cd "$folder" || exit 1
python3 -c "import sys; sys.stdout.write('\\\\V[1]' * 10_000_000 + '\n')" >huge.txt
(ulimit -v 400000; "$program" huge.txt >out.txt 2>errors.txt)
status=$?
[ "$status" -eq 3 ] || { echo "exit status $status, not 3"; cat errors.txt; exit 1; }
grep -q '^quillfold-check: out of memory' errors.txt || { echo "no message: $(cat errors.txt)"; exit 1; }
