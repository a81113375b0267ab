#!/usr/bin/env bash
# Runs quillfold-check on the same inputs in every code page of its table and keeps what it
# prints, one transcript per code page:  encoding_transcripts.sh OUT [NATIVE] -- PROGRAM...
# The inputs are made here: every single byte, and (for the double-byte code pages) every
# pair of a lead byte 0x81-0xFE and a second byte 0x40-0xFE, each on a line of its own with an escape the check warns about, so
# that the finding shows the line as the code page reads it; and the PO files of test-texts.
# With NATIVE, a folder of the native build's transcripts, each transcript must equal it: the
# two builds must give the same findings.
set -u
out=$1
shift
native=""
if [ "$1" != "--" ]; then native=$1; shift; fi
shift
inputs=$out/inputs
mkdir -p "$inputs"
here=$(cd "$(dirname "$0")" && pwd)
cp "$here"/test-texts/*.po "$inputs"/
# A line of those bytes around two escapes, longer than the window a finding shows of it.
(cd "$inputs" && LC_ALL=C awk 'BEGIN {
  for (side = 0; side < 2; ++side) { for (byte = 32; byte < 256; ++byte) if (byte != 92) printf "%c", byte; printf " \\B[1] " }
  printf "\n"
}' </dev/null >long.txt)

(cd "$inputs" && LC_ALL=C awk 'BEGIN {
  for (byte = 32; byte < 256; ++byte) if (byte != 92) printf "%c \\B[1]\n", byte > "singles.txt"
  for (lead = 129; lead < 255; ++lead) for (trail = 64; trail < 255; ++trail) printf "%c%c \\B[1]\n", lead, trail > "pairs.txt"
}' </dev/null)

encodings=$("$@" --help | sed -n '/^Code pages/,/^$/p' | sed -n 's/^  \([^ ]*\).*/\1/p')
[ -n "$encodings" ] || { echo "no code pages in --help"; exit 1; }
failed=0
for encoding in $encodings; do
  # every pair only for the double-byte code pages
  pairs=""
  case $encoding in shift_jis | gbk | big5 | euc-kr) pairs=pairs.txt ;; esac
  (cd "$inputs" && "$@" --encoding "$encoding" singles.txt long.txt $pairs ./*.po 2>&1) | tr -d '\r' >"$out/$encoding.txt"
  if [ -n "$native" ] && ! cmp -s "$native/$encoding.txt" "$out/$encoding.txt"; then
    echo "--- $encoding: the findings differ from the native build's"
    diff "$native/$encoding.txt" "$out/$encoding.txt" | head -20
    failed=1
  fi
done
exit "$failed"
