#!/bin/bash
# The translations of quillfold-check's messages: the template holds exactly the messages that
# xgettext finds in the sources now, and every PO file passes msgfmt -c and translates every one
# of them, none fuzzy, none empty, none left over.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
fail() { echo "$*" >&2; status=1; }

bash "$here/update_template.sh" "$scratch/extracted.pot" 2>/dev/null
cmp -s "$scratch/extracted.pot" "$here/quillfold-check.pot" ||
  fail "po/quillfold-check.pot is not what xgettext extracts from the sources: run po/update_template.sh"

# The msgids of a PO file, as msgattrib lists them (the header's empty one left out).
messages() { msgattrib "$@" --no-wrap | grep -c '^\(#~ \)\?msgid ' | awk '{ print $1 - 1 }'; }

for po in "$here"/*.po; do
  name=${po##*/}
  msgfmt -c -o /dev/null "$po" 2>"$scratch/msgfmt" || fail "$name: msgfmt -c: $(cat "$scratch/msgfmt")"
  # merged with the sources' messages: one the PO file lacks comes in untranslated, one the
  # sources no longer have stays as obsolete
  msgmerge --quiet --no-fuzzy-matching "$po" "$scratch/extracted.pot" -o "$scratch/merged.po"
  for kind in only-fuzzy untranslated only-obsolete; do
    if [ "$(messages --$kind "$scratch/merged.po")" -gt 0 ]; then
      fail "$name: $kind messages: $(msgattrib --$kind --no-wrap "$scratch/merged.po" | grep '^#\?~\? \?msgid ' | tail -n +2 | head -5)"
    fi
  done
done
exit $status
