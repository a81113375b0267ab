#!/usr/bin/env bash
# quillfold-check beside msgfmt on one generated Japanese PO file (CP932, as Japanese
# translators' files are), side by side in one run: time and peak memory of
# `msgfmt -c --check-format -o /dev/null` and of the checker, the .exe under Wine with its
# findings into a file and into NUL (and a native build, if given, and the WebAssembly module of
# the wasm preset under node, if WASM names it). The generated file stays in the given folder,
# out of git.
#   [RUNS=3] [WASM=MODULE.js] [MESSAGES=ja] check_benchmark.sh ENTRIES FOLDER EXE [NATIVE]
#   [RUNS=3] check_benchmark.sh long FOLDER EXE [NATIVE]
#   [RUNS=3] check_benchmark.sh nested FOLDER EXE [NATIVE]
# e.g. bench/check_benchmark.sh 800000 build/check-bench build/windows/quillfold-check.exe \
#        build/release/tools/quillfold-check/quillfold-check
# It prints the machine, the file and a table ready for docs/performance.md.
#
# `long` measures long messages instead, each without a finding: one message line of 1 MB with
# 54,800 escapes, as a line of a text file and as the msgstr of a PO file (its msgid the same
# size), and a PO file of 10 MB whose one entry has a msgid and a msgstr of one line each. The
# time of one message grows with its escapes, not with their square.
#
# `nested` measures one line of escapes nested in one another, \V[\V[...\V[1]...]], 5,000, 20,000
# and 100,000 deep, beside a flat line of the same length, \V[1] after \V[1]: time and memory
# grow with the length of the line, whatever its nesting.
#
# About one entry in seventeen has a finding, of the kinds translators make: a full-width
# backslash (＼), a changed escape, an escape without meaning, a missing ']'. 表, whose second
# byte is 0x5C, is text.
# Into NUL is measured twice: straight from this shell into /dev/null, which Wine hands the
# program as a character device as it does NUL, and through cmd's `> NUL`, beside cmd's
# `> FILE` (cmd's own start-up in both). Peak memory is measured for the runs without cmd.
# The checker writes its findings in the language MESSAGES names (--language), Japanese unless
# it says otherwise, as a Japanese translator reads them.
set -euo pipefail
entries=$1 folder=$2 exe=$3 native=${4:-}
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
exe=$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")
[ -z "$native" ] || native=$(cd "$(dirname "$native")" && pwd)/$(basename "$native")
wasm=${WASM:-}
[ -z "$wasm" ] || wasm=$(cd "$(dirname "$wasm")" && pwd)/$(basename "$wasm")
node_run=$(cd "$(dirname "$0")/../tools/quillfold-check/web" && pwd)/node_run.js
export WINEPREFIX=${WINEPREFIX:-$folder/wineprefix} WINEDEBUG=-all LC_ALL=C.UTF-8
cd "$folder"
language=--language=${MESSAGES:-ja}

# A Japanese PO file in CP932 with one entry whose msgid and msgstr are each one message line of
# UNITS sentences of two escapes each (the same escapes in both), and, if TEXT is named, a text
# file of one line: the msgstr as the game reads it.
longEntry() {
  local units=$1 po=$2 text=${3:-/dev/null}
  [ -s "$po" ] && { [ "$text" = /dev/null ] || [ -s "$text" ]; } && return
  awk -v units="$units" -v text="$text.part" 'BEGIN {
    print "msgid \"\""; print "msgstr \"\""
    print "\"Project-Id-Version: bench\\n\""; print "\"PO-Revision-Date: 2026-01-01 00:00+0900\\n\""
    print "\"Last-Translator: bench\\n\""; print "\"Language-Team: Japanese\\n\""; print "\"Language: ja\\n\""
    print "\"MIME-Version: 1.0\\n\""; print "\"Content-Type: text/plain; charset=CP932\\n\""
    print "\"Content-Transfer-Encoding: 8bit\\n\""; print "\"Plural-Forms: nplurals=1; plural=0;\\n\""; print ""
    printf "msgid \""
    for (n = 1; n <= units; ++n) printf "Give \\\\V[%d] gold to \\\\N[%d], then. ", n % 500 + 1, n % 8 + 1
    printf "\"\nmsgstr \""
    for (n = 1; n <= units; ++n) {
      printf "\\\\N[%d]に\\\\V[%d]ゴールドを渡す。それから", n % 8 + 1, n % 500 + 1
      printf "\\N[%d]に\\V[%d]ゴールドを渡す。それから", n % 8 + 1, n % 500 + 1 > text
    }
    print "\""; print "" > text
  }' | iconv -f UTF-8 -t CP932 >"$po.part"
  if [ "$text" != /dev/null ]; then iconv -f UTF-8 -t CP932 "$text.part" >"$text"; fi
  rm -f "$text.part"
  mv "$po.part" "$po"
}

po=bench-ja-$entries.po
if [ "$entries" = long ]; then
  longEntry 27400 bench-long-1mb.po bench-long-1mb.txt  # a msgstr of 1 MB, 54,800 escapes
  longEntry 136000 bench-long-10mb.po                   # 10 MB, 272,000 escapes in each string
elif [ "$entries" != nested ] && [ ! -s "$po" ]; then
  awk -v entries="$entries" 'BEGIN {
    print "msgid \"\""; print "msgstr \"\""
    print "\"Project-Id-Version: bench\\n\""; print "\"PO-Revision-Date: 2026-01-01 00:00+0900\\n\""
    print "\"Last-Translator: bench\\n\""; print "\"Language-Team: Japanese\\n\""; print "\"Language: ja\\n\""
    print "\"MIME-Version: 1.0\\n\""; print "\"Content-Type: text/plain; charset=CP932\\n\""
    print "\"Content-Transfer-Encoding: 8bit\\n\""; print "\"Plural-Forms: nplurals=1; plural=0;\\n\""; print ""
    for (n = 1; n <= entries; ++n) {
      variable = n % 500 + 1; actor = n % 8 + 1
      translatedVariable = variable; gold = "\\\\V[" variable "]"; second = "の二行目、もう少し言葉を入れます。"; extra = ""
      if (n % 40 == 1) gold = "＼V[" variable "]"                   # a full-width backslash, typed in the IME
      if (n % 40 == 21) second = "の二行目を表示します。"          # 0x95 0x5C, a character
      if (n % 50 == 2) gold = "\\\\V[" variable + 1 "]"             # a changed escape
      if (n % 100 == 3) extra = " \\\\B[4]"                          # an escape without meaning
      if (n % 200 == 4) gold = "\\\\V[" variable                    # no closing bracket
      printf "#: Map%03d/EV%03d\n", n % 1000, n % 997
      printf "msgid \"Gold: \\\\V[%d] for \\\\N[%d], the \\\\C[2]%d\\\\C[0] of them.\\n\"\n", variable, actor, n
      printf "\"Second line of message %d with more words in it.\"\n", n
      printf "msgstr \"\\\\N[%d]の所持金は %s ゴールド、\\\\C[2]%d\\\\C[0] 個目です。%s\\n\"\n", actor, gold, n, extra
      printf "\"メッセージ %d%s\"\n\n", n, second
    }
  }' | iconv -f UTF-8 -t CP932 >"$po.part"
  mv "$po.part" "$po"
fi

# The time and peak memory of COMMAND..., into $seconds and $megabytes: the fastest of $runs
# runs, as other work on the machine only ever slows a run down.
runs=${RUNS:-3}
measure() {
  local run time kilobytes
  seconds="" megabytes=0
  for ((run = 0; run < runs; ++run)); do
    /usr/bin/time -f "%e %M" -o time.txt "$@" || true
    read -r time kilobytes < <(tail -1 time.txt)  # after a line on a non-zero exit status
    if [ -z "$seconds" ] || awk -v a="$time" -v b="$seconds" 'BEGIN { exit !(a < b) }'; then seconds=$time; fi
    [ $((kilobytes / 1024)) -le "$megabytes" ] || megabytes=$((kilobytes / 1024))
  done
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
rows=()
row() { rows+=("| $1 | $2 s | $3 | $4 | $5 |"); }

wine "$exe" --version >/dev/null 2>&1  # Wine's prefix and server up before the measured runs
windowsExe=$(wine winepath -w "$exe" 2>/dev/null | tr -d '\r')

# The nested lines and the flat ones of the same length: the .exe under Wine and the native build.
if [ "$entries" = nested ]; then
  for depth in 5000 20000 100000; do
    nested=bench-nested-$depth.txt flat=bench-flat-$depth.txt
    [ -s "$nested" ] || awk -v depth="$depth" 'BEGIN {
      for (n = 0; n < depth; ++n) printf "\\V["; printf "1"; for (n = 0; n < depth; ++n) printf "]"; print "" }' >"$nested"
    [ -s "$flat" ] || awk -v depth="$depth" 'BEGIN {
      for (n = 0; n < (4 * depth + 1) / 5; ++n) printf "\\V[1]"; print "" }' >"$flat"
    for file in "$nested" "$flat"; do
      what="$file, $(($(wc -c <"$file") / 1000)) KB"
      measure sh -c "wine '$exe' --encoding windows-1252 '$file' >findings.txt 2>&1"
      row "$what: quillfold-check.exe under Wine" "$seconds" "$megabytes MB" "" ""
      grep -q ': 0 errors, 0 warnings' findings.txt || { echo "$file: findings, where none were meant:" >&2; tail -3 findings.txt >&2; }
      if [ -n "$native" ]; then
        measure sh -c "'$native' --encoding windows-1252 '$file' >/dev/null 2>&1"
        row "$what: quillfold-check, native" "$seconds" "$megabytes MB" "" ""
      fi
    done
  done
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; Linux $(uname -r); $(wine --version)"
  echo
  echo "Fastest of $runs runs each:"
  echo
  echo "| Run | Time | Peak memory |"
  echo "|---|---|---|"
  printf '%s\n' "${rows[@]}" | sed 's/ |  |  |$/ |/'
  exit 0
fi

# The long messages: msgfmt, the .exe under Wine and the native build on each file, one table.
if [ "$entries" = long ]; then
  longRows() {
    local file=$1 what=$2 msgfmtSeconds=$3 msgfmtMegabytes=$4
    measure sh -c "wine '$exe' --encoding shift_jis '$file' >findings.txt 2>&1"
    row "$what: quillfold-check.exe under Wine" "$seconds" "$megabytes MB" "$(ratio "$seconds" "$msgfmtSeconds")" \
      "$(ratio "$megabytes" "$msgfmtMegabytes")"
    grep -q ': 0 errors, 0 warnings' findings.txt || { echo "$file: findings, where none were meant:" >&2; tail -3 findings.txt >&2; }
    if [ -n "$native" ]; then
      measure sh -c "'$native' --encoding shift_jis '$file' >/dev/null 2>&1"
      row "$what: quillfold-check, native" "$seconds" "$megabytes MB" "$(ratio "$seconds" "$msgfmtSeconds")" \
        "$(ratio "$megabytes" "$msgfmtMegabytes")"
    fi
  }
  for po in bench-long-1mb.po bench-long-10mb.po; do
    measure sh -c "msgfmt -c --check-format -o /dev/null '$po' 2>/dev/null"
    msgfmtSeconds=$seconds msgfmtMegabytes=$megabytes
    row "$po: msgfmt -c --check-format -o /dev/null" "$seconds" "$megabytes MB" 1.00 1.00
    longRows "$po" "$po" "$msgfmtSeconds" "$msgfmtMegabytes"
    [ "$po" != bench-long-1mb.po ] || longRows bench-long-1mb.txt "bench-long-1mb.txt (the msgstr as a text line)" \
      "$msgfmtSeconds" "$msgfmtMegabytes"
  done
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; Linux $(uname -r); $(wine --version);" \
    "$(msgfmt --version | head -1)"
  for file in bench-long-1mb.po bench-long-1mb.txt bench-long-10mb.po; do
    echo "File: $file, $(wc -c <"$file") bytes, $(tr -cd '\\' <"$file" | wc -c) backslashes, CP932"
  done
  echo
  echo "Fastest of $runs runs each (time / msgfmt's: beside msgfmt on the PO file of the same message):"
  echo
  echo "| Run | Time | Peak memory | Time / msgfmt's | Memory / msgfmt's |"
  echo "|---|---|---|---|---|"
  printf '%s\n' "${rows[@]}"
  exit 0
fi

measure sh -c "msgfmt -c --check-format -o /dev/null '$po' 2>/dev/null"
msgfmtSeconds=$seconds msgfmtMegabytes=$megabytes
row 'msgfmt -c --check-format -o /dev/null' "$seconds" "$megabytes MB" 1.00 1.00

measure sh -c "wine '$exe' $language --encoding shift_jis '$po' >findings.txt 2>/dev/null"
fileSeconds=$seconds
row 'quillfold-check.exe under Wine, findings into a file' "$seconds" "$megabytes MB" \
  "$(ratio "$seconds" "$msgfmtSeconds")" "$(ratio "$megabytes" "$msgfmtMegabytes")"
measure sh -c "wine '$exe' $language --encoding shift_jis '$po' >/dev/null 2>&1"
deviceSeconds=$seconds
row 'quillfold-check.exe under Wine, findings into a character device (/dev/null, as NUL)' "$seconds" "$megabytes MB" \
  "$(ratio "$seconds" "$msgfmtSeconds")" "$(ratio "$megabytes" "$msgfmtMegabytes")"
measure wine cmd /c "$windowsExe $language --encoding shift_jis $po > findings-cmd.txt"
cmdFileSeconds=$seconds
row 'the same through cmd, `> findings.txt`' "$seconds" '' "$(ratio "$seconds" "$msgfmtSeconds")" ''
measure wine cmd /c "$windowsExe $language --encoding shift_jis $po > NUL"
cmdNulSeconds=$seconds
row 'the same through cmd, `> NUL`' "$seconds" '' "$(ratio "$seconds" "$msgfmtSeconds")" ''
if [ -n "$native" ]; then
  measure sh -c "'$native' $language --encoding shift_jis '$po' >/dev/null 2>&1"
  row 'quillfold-check, native' "$seconds" "$megabytes MB" "$(ratio "$seconds" "$msgfmtSeconds")" \
    "$(ratio "$megabytes" "$msgfmtMegabytes")"
fi

if [ -n "$wasm" ]; then
  measure sh -c "node --no-experimental-fetch '$node_run' '$wasm' $language --encoding shift_jis '$po' >/dev/null 2>&1"
  row 'quillfold-check in WebAssembly (the wasm preset) under node' "$seconds" "$megabytes MB" \
    "$(ratio "$seconds" "$msgfmtSeconds")" "$(ratio "$megabytes" "$msgfmtMegabytes")"
fi

cmp -s findings.txt findings-cmd.txt || echo "warning: the findings through cmd differ from those into a file" >&2
echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) cores; Linux $(uname -r); $(wine --version);" \
  "$(msgfmt --version | head -1)"
echo "File: $po, $entries entries, $(du -m "$po" | cut -f1) MB, CP932; the checker's summary ($language):" \
  "$(tail -1 findings.txt | tr -d '\r'), $(wc -l <findings.txt) lines ($(du -m findings.txt | cut -f1) MB) of findings"
echo
echo "Fastest of $runs runs each:"
echo
echo "| Run | Time | Peak memory | Time / msgfmt's | Memory / msgfmt's |"
echo "|---|---|---|---|---|"
printf '%s\n' "${rows[@]}"
echo
echo "Into NUL / into a file: $(ratio "$deviceSeconds" "$fileSeconds") straight," \
  "$(ratio "$cmdNulSeconds" "$cmdFileSeconds") through cmd"
