#!/usr/bin/env bash
# The .exe's standard output under Wine:  output_tests.sh FOLDER WINE EXE
# - Into a character device (/dev/null is one for Wine, as NUL is) it writes whole buffers: a
#   thousand findings take a few WriteFile calls, counted in Wine's relay trace, not one per byte.
# - Into a file and into a pipe it writes the same bytes, each line ending in CR LF.
# - A run that checks nothing (exit status 2 before any file) writes nothing on standard output.
set -u
folder=$1 wine=$2 exe=$3
mkdir -p "$folder" && cd "$folder" || exit 1
failed=0
fail() { echo "$1"; failed=1; }

for line in $(seq 1000); do printf 'Broken: \\V[3 of line %d\n' "$line"; done >broken.txt

"$wine" "$exe" broken.txt >file.txt 2>errors.txt
[ $? -eq 1 ] || fail "into a file: exit status not 1"
"$wine" "$exe" broken.txt 2>>errors.txt | cat >pipe.txt
cmp -s file.txt pipe.txt || fail "a pipe receives other bytes than a file"
[ "$(grep -c $'\r$' file.txt)" -eq "$(wc -l <file.txt)" ] || fail "not every line ends in CR LF"
grep -qxF $'broken.txt:1000:9: error: Missing closing bracket \xC2\xBB]\xC2\xAB! [missing-bracket]\r' file.txt ||
  fail "into a file: the last finding is missing"
[ -s errors.txt ] && fail "standard error: $(head -3 errors.txt)"

bytes=$(wc -c <file.txt)
WINEDEBUG=+relay "$wine" "$exe" broken.txt >/dev/null 2>relay.txt
writes=$(grep -c 'Call KERNEL32.WriteFile(' relay.txt)
buffers=$((bytes / 65536 + 1))
[ "$writes" -ge 1 ] && [ "$writes" -le "$buffers" ] ||
  fail "into a character device: $writes WriteFile calls for $bytes bytes, more than $buffers buffers"

quiet() {
  local status
  "$wine" "$exe" "$@" >quiet.txt 2>quiet-errors.txt
  status=$?
  [ "$status" -eq 2 ] || fail "$*: exit status $status, not 2"
  [ -s quiet.txt ] && fail "$*: standard output of a run that checked nothing: $(head -3 quiet.txt)"
  [ -s quiet-errors.txt ] || fail "$*: nothing on standard error"
}
quiet no-such-file.txt
quiet '*.nothing'
quiet --encoding no-such-code-page broken.txt
quiet --state no-such-state.json broken.txt
quiet --bogus broken.txt
exit "$failed"
