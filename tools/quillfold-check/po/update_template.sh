#!/bin/bash
# Extracts quillfold-check's messages, and the words of its page quillfold-check.html, into
# po/quillfold-check.pot with xgettext, and merges
# them into each language's PO file with msgmerge: new messages come in untranslated, for the
# translator to fill in. The test check.translations requires the template to be up to date and
# every message of every PO file translated.
#   po/update_template.sh [OUTPUT.pot]   (without a file: the template of the folder, and the PO files)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sources=$(cd "$here/.." && pwd)
output=${1:-$here/quillfold-check.pot}
cd "$sources"
# The page's words (web/page/), as calls that xgettext's JavaScript reader finds.
words=$(mktemp -d)
trap 'rm -rf "$words"' EXIT
python3 web/page/page_strings.py --javascript web/page >"$words/page_words.js"
xgettext --from-code=UTF-8 --language=C++ --no-location --sort-output --add-comments=TRANSLATORS: \
  --package-name=quillfold-check --msgid-bugs-address= --no-wrap \
  --keyword= --keyword=tr --keyword=t --keyword=N_ --keyword=trf --keyword=trcf:1c,2 --keyword=trnf:1,2 \
  --flag=trf:1:c-format --flag=trcf:2:c-format --flag=trnf:1:c-format --flag=trnf:2:c-format \
  -o - $(find . -name "*.cpp" | LC_ALL=C sort) "$words/page_words.js" | sed '/^"POT-Creation-Date: /d' >"$output"
if [ $# -eq 0 ]; then
  for po in "$here"/*.po; do
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --no-wrap --sort-output "$po" "$output"
  done
fi
