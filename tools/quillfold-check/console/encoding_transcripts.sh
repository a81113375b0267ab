#!/usr/bin/env bash
# Runs quillfold-check on the same inputs in every code page of its table and keeps what it
# prints, one transcript per code page:  encoding_transcripts.sh OUT [NATIVE] -- PROGRAM...
# The inputs are made here: every single byte, and (for the double-byte code pages) every
# pair of a lead byte 0x81-0xFE and a second byte 0x40-0xFE, each on a line of its own with an escape the check warns about, so
# that the finding shows the line as the code page reads it; and the PO files of test-texts.
# The charsets only PO files use are read the same way from PO files whose header names them:
# every byte, every pair for the multi-byte ones (BIG5-HKSCS among them), every three-byte
# sequence 0x8F xx yy of EUC-JP and four-byte sequences of GB18030 at the ends of its ranges.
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
# PO files of each kind, their charset to be named: each translation a sequence, then an
# escape; fuzzy, so that it is checked but not compared. They have a folder of their own.
po_inputs=$out/po-inputs
mkdir -p "$po_inputs"
(cd "$po_inputs" && LC_ALL=C awk 'function entry(file, id, bytes) { printf "#, fuzzy\nmsgid \"%s\"\nmsgstr \"%s \\\\B[1]\"\n\n", id, bytes > file }
BEGIN {
  header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CHARSET\\n\"\n\n"
  printf "%s", header > "singles.in"; printf "%s", header > "pairs.in"; printf "%s", header > "longer.in"
  for (byte = 128; byte < 256; ++byte) entry("singles.in", sprintf("%02X", byte), sprintf("%c", byte))
  for (lead = 129; lead < 255; ++lead) for (trail = 64; trail < 255; ++trail)
    entry("pairs.in", sprintf("%02X%02X", lead, trail), sprintf("%c%c", lead, trail))
  for (row = 161; row < 255; ++row) for (cell = 161; cell < 255; ++cell)
    entry("longer.in", sprintf("8F%02X%02X", row, cell), sprintf("%c%c%c", 143, row, cell))
  split("129 132 144 227 254", firsts, " "); split("48 49 50 57", seconds, " "); split("129 130 154 164 165 254", thirds, " ")
  for (f in firsts) for (s in seconds) for (t in thirds) for (fourth = 48; fourth < 58; ++fourth)
    entry("longer.in", sprintf("%02X%02X%02X%02X", firsts[f], seconds[s], thirds[t], fourth),
          sprintf("%c%c%c%c", firsts[f], seconds[s], thirds[t], fourth))
}' </dev/null)

encodings=$("$@" --charsets | tr -d '\r' | sed -n '/^Code pages/,/^$/p' | sed -n 's/^  \([^ ]*\).*/\1/p')
[ -n "$encodings" ] || { echo "no code pages in --charsets"; exit 1; }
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

po_charsets=$("$@" --charsets | tr -d '\r' | sed -n '/^Charsets read only in a PO file/,/^$/p' | sed -n 's/^  \([^ :]*\).*/\1/p')
[ -n "$po_charsets" ] || { echo "no PO charsets in --charsets"; exit 1; }
for charset in $po_charsets; do
  kinds="singles"
  case $charset in euc-jp | gb18030) kinds="singles pairs longer" ;; gb2312 | big5-hkscs) kinds="singles pairs" ;; esac
  files=""
  for kind in $kinds; do
    sed "s/CHARSET/$charset/" "$po_inputs/$kind.in" >"$po_inputs/$charset-$kind.po"
    files="$files $charset-$kind.po"
  done
  # converted to UTF-8, which holds every character: the findings show each as the charset reads it
  # shellcheck disable=SC2086 # the files are words
  (cd "$po_inputs" && "$@" --encoding utf-8 $files 2>&1) | tr -d '\r' >"$out/po-$charset.txt"
  if [ -n "$native" ] && ! cmp -s "$native/po-$charset.txt" "$out/po-$charset.txt"; then
    echo "--- PO charset $charset: the findings differ from the native build's"
    diff "$native/po-$charset.txt" "$out/po-$charset.txt" | head -20
    failed=1
  fi
done
exit "$failed"
