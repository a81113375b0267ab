#!/usr/bin/env bash
# Checks the built module file itself: a PE32 i386 DLL whose export directory is named
# Quillfold.dll, with exactly the exports onEventCommand and linkVersion (undecorated), that
# imports only system DLLs, and whose linkVersion data holds the bytes 02 00 00 00.
# usage: check_dll_file.sh <objdump> <dll>
set -euo pipefail
objdump=$1
dll=$2

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
command -v "$objdump" >/dev/null || { echo "FAILED: $objdump is missing (binutils-mingw-w64-i686)" >&2; exit 1; }
[ -f "$dll" ] || { echo "FAILED: no module at $dll" >&2; exit 1; }

headers=$("$objdump" -p "$dll")
file_header=$("$objdump" -f "$dll")

grep -q 'file format pei-i386' <<<"$file_header" || fail "not a pei-i386 file"
grep -q '^architecture: i386' <<<"$file_header" || fail "machine is not i386"
grep -Eq '^Magic[[:space:]]+010b' <<<"$headers" || fail "optional header is not PE32 (magic 010b)"
grep -q 'DLL' <<<"$(grep '^Characteristics' -A12 <<<"$headers")" || fail "file is not marked as a DLL"

# Export directory: its name, then the name table between "[Ordinal/Name Pointer] Table" and
# the next blank line.
export_name=$(awk '/^Name[[:space:]]+[0-9a-f]+ /{print $3; exit}' <<<"$headers")
[ "$export_name" = "Quillfold.dll" ] || fail "export directory names '$export_name', not Quillfold.dll"
exports=$(awk '/^\[Ordinal\/Name Pointer\] Table/{table=1; next} table && /^$/{exit} table{print $NF}' <<<"$headers" | sort | tr '\n' ' ')
[ "$exports" = "linkVersion onEventCommand " ] || fail "exports are '$exports', expected exactly linkVersion and onEventCommand"

# Imports: system DLLs only, no MinGW runtime companions.
imports=$(awk '/DLL Name:/{print toupper($3)}' <<<"$headers" | sort -u | tr '\n' ' ')
for imported in $imports; do
  case $imported in
    KERNEL32.DLL | USER32.DLL | MSVCRT.DLL) ;;
    *) fail "imports $imported, which is no system DLL" ;;
  esac
done
[ -n "$imports" ] || fail "no imports found"

# linkVersion's bytes: its export RVA, the section holding that RVA, and the file offset there.
image_base=$((16#$(awk '/^ImageBase/{print $2}' <<<"$headers")))
ordinal_index=$(awk '/^\[Ordinal\/Name Pointer\] Table/{table=1; next} table && /linkVersion$/{gsub(/[][]/, " "); print $1; exit}' <<<"$headers")
rva_hex=$(awk -v index_wanted="$ordinal_index" '
  /^Export Address Table -- Ordinal Base/{table=1; next}
  table && /^$/{exit}
  table {line=$0; gsub(/[][]/, " ", line); split(line, f, " "); if (f[1] == index_wanted) {print f[4]; exit}}' <<<"$headers")
[ -n "$rva_hex" ] || { fail "no export RVA for linkVersion"; exit 1; }
rva=$((16#$rva_hex))
file_offset=""
while read -r _ _ size vma _ offset _; do
  start=$((16#$vma - image_base))
  if [ "$rva" -ge "$start" ] && [ "$rva" -lt $((start + 16#$size)) ]; then
    file_offset=$((16#$offset + rva - start))
    break
  fi
done < <("$objdump" -h "$dll" | awk '/^ *[0-9]+ [.]/')
[ -n "$file_offset" ] || { fail "linkVersion's RVA $rva_hex lies in no section with file contents"; exit 1; }
bytes=$(od -An -tx1 -j "$file_offset" -N4 "$dll" | tr -s ' ' | sed 's/^ //; s/ $//')
[ "$bytes" = "02 00 00 00" ] || fail "linkVersion holds '$bytes', expected 02 00 00 00"

[ "$failures" -eq 0 ] && echo "Quillfold.dll: PE32 i386, exports $exports; imports $imports; linkVersion $bytes"
exit $((failures > 0))
