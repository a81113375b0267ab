#!/usr/bin/env bash
# Makes the release zip with CPack from the built tree (as the package target does), unpacks
# it into a fresh folder and checks it: one folder named after the zip, holding Quillfold.dll,
# quillfold-check.exe, quillfold-check.html (the checker in a browser), the manuals: the
# readmes README.md (English) and README.ja.md (Japanese), the references REFERENCE.md and
# REFERENCE.ja.md, and their HTML pages, whose every link to a file of the package finds it
# there (the dialog's pictures, the demo texts of their checker examples, each other, LICENSE
# and CHANGELOG.md), and SHA256SUMS, whose lines
# name every other file of the package exactly once with its SHA-256. Then places the test
# programs beside the unpacked DLL, so that the scenarios run on the file that ships.
# usage: unpack_package.sh <cpack> <CPackConfig.cmake> <zip> <unpack folder> <test program>...
set -euo pipefail
cpack=$1
config=$2
zip=$3
unpacked=$4
shift 4

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }

rm -f "$zip"
"$cpack" --config "$config" >cpack.log 2>&1 || { cat cpack.log >&2; echo "FAILED: cpack" >&2; exit 1; }
[ -f "$zip" ] || { cat cpack.log >&2; echo "FAILED: cpack wrote no $zip" >&2; exit 1; }

rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && cmake -E tar xf "$zip") || { echo "FAILED: cannot unpack $zip" >&2; exit 1; }

folder=$(basename "$zip" .zip)
top=$(cd "$unpacked" && ls -A)
[ "$top" = "$folder" ] || { echo "FAILED: the zip holds '$top', expected the one folder $folder" >&2; exit 1; }
shipped=$unpacked/$folder

for file in Quillfold.dll quillfold-check.exe quillfold-check.html README.md README.ja.md README.html README.ja.html \
    REFERENCE.md REFERENCE.ja.md REFERENCE.html REFERENCE.ja.html \
    docs/dialog.png docs/dialog-ja.png docs/page.png docs/page-ja.png LICENSE CHANGELOG.md SHA256SUMS \
    docs/demo-texts/messages.txt docs/demo-texts/messages-ja.txt docs/demo-texts/de.po docs/demo-texts/ja.po \
    docs/demo-texts/state.json docs/demo-texts/state-ja.json; do
  [ -f "$shipped/$file" ] || fail "the package lacks $file"
done
[ -f "$shipped/SHA256SUMS" ] || exit 1

# The manuals' links to files, "[text](target)" and "![text](target)", as the unpacked folder
# holds them: the English readme links the Japanese one and back, each its reference.
for manual in README.md README.ja.md REFERENCE.md REFERENCE.ja.md; do
  [ -f "$shipped/$manual" ] || continue
  links=$(grep -o '](\([^)#]*\)[^)]*)' "$shipped/$manual" | sed 's/^](//; s/[#)].*$//' | grep -v '^[a-z]*:' | grep -v '^$' || true)
  [ -n "$links" ] || fail "$manual links no file"
  for target in $links; do
    [ -e "$shipped/$target" ] || fail "$manual links $target, which the package lacks"
  done
done
grep -q '](README.ja.md)' "$shipped/README.md" || fail "README.md does not link the Japanese manual"
grep -q '](README.md)' "$shipped/README.ja.md" || fail "README.ja.md does not link the English manual"
grep -q '](REFERENCE.md)' "$shipped/README.md" || fail "README.md does not link its reference"
grep -q '](REFERENCE.ja.md)' "$shipped/README.ja.md" || fail "README.ja.md does not link its reference"
# Their pages, which a double-click opens: every link and anchor found, nothing needed beside.
python3 "$(dirname "$0")/check_manual_pages.py" "$shipped" README.html README.ja.html REFERENCE.html REFERENCE.ja.html ||
  fail "the manuals' HTML pages"

# Every file but SHA256SUMS is listed once, and nothing else is.
files=$(cd "$shipped" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort)
listed=$(sed -E 's/^[0-9a-f]{64}  //' "$shipped/SHA256SUMS" | LC_ALL=C sort)
[ "$files" = "$listed" ] || fail "SHA256SUMS lists '$(echo $listed)', the package holds '$(echo $files)'"
malformed=$(grep -Evc '^[0-9a-f]{64}  [^ ]' "$shipped/SHA256SUMS" || true)
[ "$malformed" -eq 0 ] || fail "SHA256SUMS has $malformed malformed lines"
(cd "$shipped" && sha256sum --check --strict SHA256SUMS) || fail "a checksum does not match"

[ "$failures" -eq 0 ] || exit 1
cp "$@" "$shipped/"
echo "$(basename "$zip"): $(echo $files) and SHA256SUMS, checksums match"
