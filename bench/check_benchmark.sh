#!/usr/bin/env bash
# quillfold-check beside msgfmt on one generated PO file, side by side in one run: time and peak
# memory of `msgfmt -c --check-format -o /dev/null` and of the checker (the .exe under Wine,
# and a native build). The generated file stays in the given folder, out of git.
#   check_benchmark.sh ENTRIES FOLDER EXE NATIVE
# The figures go into docs/performance.md by hand.
set -euo pipefail
entries=$1 folder=$2 exe=$3 native=${4:-}
mkdir -p "$folder"
export WINEPREFIX=${WINEPREFIX:-$folder/wineprefix} WINEDEBUG=-all
po=$folder/bench-$entries.po
if [ ! -s "$po" ]; then
  awk -v entries="$entries" 'BEGIN {
    print "msgid \"\""; print "msgstr \"\""
    print "\"Content-Type: text/plain; charset=UTF-8\\n\""
    print "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\""; print ""
    for (n = 1; n <= entries; ++n) {
      printf "#: Map%03d/EV%03d\n", n % 1000, n % 997
      printf "msgid \"Gold: \\\\V[%d] for \\\\N[%d], the \\\\C[2]%d\\\\C[0] of them.\\n\"\n", n % 500 + 1, n % 8 + 1, n
      printf "\"Second line of message %d with more words in it.\"\n", n
      printf "msgstr \"Gold: \\\\V[%d] für \\\\N[%d], die \\\\C[2]%d\\\\C[0] davon.\\n\"\n", n % 500 + 1, n % 8 + 1, n
      printf "\"Zweite Zeile der Nachricht %d mit mehr Wörtern darin.\"\n\n", n
    }
  }' >"$po"
fi
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$folder/time.txt" "$@" >/dev/null 2>&1 || true
  read -r seconds kilobytes <"$folder/time.txt"
  printf '| %s | %s s | %s MB |\n' "$name" "$seconds" "$((kilobytes / 1024))"
}
wine "$exe" --version >/dev/null 2>&1  # Wine's prefix and server up before the measured run
echo "$(du -m "$po" | cut -f1) MB, $entries entries"
echo "| Run | Time | Peak memory |"
echo "|---|---|---|"
measure 'msgfmt -c --check-format -o /dev/null' msgfmt -c --check-format -o /dev/null "$po"
measure 'quillfold-check.exe under Wine' wine "$exe" "$po"
[ -z "$native" ] || measure 'quillfold-check, native Release' "$native" "$po"
