#!/usr/bin/env bash
# Checks the module file that ships: a PE32 i386 DLL whose export directory is named
# Quillfold.dll, with exactly the exports onEventCommand and linkVersion (undecorated), whose
# every import is on the allow-list below, no larger than its size goal, whose linkVersion data
# holds the bytes 02 00 00 00, and whose version resource, read back through Windows' own
# GetFileVersionInfoA and VerQueryValueA, names the product, the publisher and the given
# version. The checker that ships beside it gets its own version resource checked too, and
# both files carry no link time and no compiler ident strings.
# usage: check_dll_file.sh <objdump> <dll> <checker exe> <version> <version reader command...>
set -euo pipefail
objdump=$1
dll=$2
checker=$3
version=$4
shift 4
read_version_info=("$@")

# Every function the DLL may import. Each exists in Windows XP SP3. None controls threads,
# opens processes or serves debugging: an import beyond this list fails the check, so such a
# function cannot come in unseen (the posix thread model's runtime brought SuspendThread,
# GetThreadContext, OpenProcess, DuplicateHandle and GetTickCount64).
allowed_imports=(
  # The module's own: DllMain with its test that the process holds the host's image, and the
  # error dialog over the game window.
  KERNEL32.DLL!DisableThreadLibraryCalls KERNEL32.DLL!GetModuleHandleA KERNEL32.DLL!VirtualQuery
  USER32.DLL!MessageBoxA USER32.DLL!GetWindowLongA USER32.DLL!GetAncestor USER32.DLL!IsWindow
  USER32.DLL!PostMessageA
  # The ANSI code page and its lead bytes, taken while the module loads.
  KERNEL32.DLL!GetACP KERNEL32.DLL!GetCPInfo
  # The static C runtime: heap, byte strings, start-up and exit.
  MSVCRT.DLL!malloc MSVCRT.DLL!calloc MSVCRT.DLL!realloc MSVCRT.DLL!free
  MSVCRT.DLL!memchr MSVCRT.DLL!memcmp MSVCRT.DLL!memcpy MSVCRT.DLL!memmove MSVCRT.DLL!memset
  MSVCRT.DLL!strcmp MSVCRT.DLL!strlen
  MSVCRT.DLL!_initterm MSVCRT.DLL!_amsg_exit MSVCRT.DLL!_lock MSVCRT.DLL!_unlock MSVCRT.DLL!abort
  # The start-up's lock and its per-thread data cleanup.
  KERNEL32.DLL!Sleep
  KERNEL32.DLL!InitializeCriticalSection KERNEL32.DLL!EnterCriticalSection
  KERNEL32.DLL!LeaveCriticalSection KERNEL32.DLL!DeleteCriticalSection
  # C++ exceptions: the unwinder's tables (registered with a shared libgcc if the process has
  # one loaded), its locks and the per-thread exception state.
  KERNEL32.DLL!LoadLibraryA KERNEL32.DLL!GetProcAddress
  KERNEL32.DLL!FreeLibrary
  KERNEL32.DLL!CreateSemaphoreW KERNEL32.DLL!ReleaseSemaphore KERNEL32.DLL!WaitForSingleObject
  KERNEL32.DLL!CloseHandle KERNEL32.DLL!GetCurrentThreadId
  KERNEL32.DLL!TlsAlloc KERNEL32.DLL!TlsFree KERNEL32.DLL!TlsGetValue KERNEL32.DLL!TlsSetValue
  KERNEL32.DLL!GetLastError KERNEL32.DLL!SetLastError
)
size_goal=$((160 * 1024))

failures=0
fail() { echo "FAILED: $*" >&2; failures=$((failures + 1)); }
command -v "$objdump" >/dev/null || { echo "FAILED: $objdump is missing (binutils-mingw-w64-i686)" >&2; exit 1; }
for file in "$dll" "$checker"; do
  [ -f "$file" ] || { echo "FAILED: no file at $file" >&2; exit 1; }
done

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

# Imports: "DLL!function" for each imported function, from the DLL Name lines and the
# hint/name lines under them.
imports=$(awk '
  /^[[:space:]]*DLL Name:/ {dll=toupper($3); next}
  /^[[:space:]]*$/ {dll=""}
  dll != "" && /^[[:space:]]+[0-9a-f]+[[:space:]]+[0-9]+[[:space:]]+[^[:space:]]+$/ {print dll "!" $3}
  dll != "" && /<none>|Ordinal/ {print dll "!ordinal"}' <<<"$headers" | sort -u)
[ -n "$imports" ] || fail "no imports found"
for imported in $imports; do
  allowed=no
  for entry in "${allowed_imports[@]}"; do
    [ "$imported" = "$entry" ] && { allowed=yes; break; }
  done
  [ "$allowed" = yes ] || fail "imports $imported, which is not on the allow-list"
done
import_count=$(wc -l <<<"$imports")

dll_size=$(stat -c %s "$dll")
[ "$dll_size" -le "$size_goal" ] || fail "the DLL has $dll_size bytes, more than its goal of $size_goal"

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

# What a reproducible build leaves out of both files: the link time (the file header's
# TimeDateStamp, 4 bytes at 8 past the PE signature, whose offset the DOS header holds at 0x3C)
# and the compiler's ident strings ("GCC: (GNU) 12-win32").
for file in "$dll" "$checker"; do
  pe_offset=$(od -An -tu4 -j 60 -N4 "$file" | tr -d ' ')
  stamp=$(od -An -tu4 -j $((pe_offset + 8)) -N4 "$file" | tr -d ' ')
  [ "$stamp" = 0 ] || fail "$(basename "$file") holds the link time $stamp"
  idents=$({ LC_ALL=C grep -a -o 'GCC: (' "$file" || true; } | wc -l)
  [ "$idents" -eq 0 ] || fail "$(basename "$file") holds $idents compiler ident strings"
done

# The version resource as Windows reads it. The fixed part's numbers have four parts.
IFS=. read -r major minor patch tweak <<<"$version"
fixed_version="${major:-0}.${minor:-0}.${patch:-0}.${tweak:-0}"
field() { awk -v name="$1" '$1 == name {sub(/^[^ ]+ ?/, ""); print; exit}' <<<"$version_info"; }
expect_field() {
  local actual
  actual=$(field "$1")
  [ "$actual" = "$2" ] || fail "$file_name version resource: $1 is '$actual', expected '$2'"
}
# usage: check_version_resource <file> <file type> <internal name> <original file name>
check_version_resource() {
  file_name=$(basename "$1")
  version_info=$("${read_version_info[@]}" "$1" | tr -d '\r') || fail "$file_name: the version resource cannot be read"
  expect_field Signature FEEF04BD
  expect_field FixedFileVersion "$fixed_version"
  expect_field FixedProductVersion "$fixed_version"
  expect_field FileType "$2"
  expect_field Translation 040904e4  # U.S. English, Windows-1252
  expect_field ProductName Quillfold
  expect_field CompanyName "Quillfold project"
  expect_field FileVersion "$version"
  expect_field ProductVersion "$version"
  expect_field InternalName "$3"
  expect_field OriginalFilename "$4"
  [ -n "$(field FileDescription)" ] || fail "$file_name version resource: no FileDescription"
  [[ "$(field LegalCopyright)" == "Copyright "*" The Quillfold developers" ]] ||
    fail "$file_name version resource: LegalCopyright is '$(field LegalCopyright)'"
}
check_version_resource "$checker" 1 quillfold-check quillfold-check.exe  # VFT_APP
checker_version_info=$version_info
check_version_resource "$dll" 2 Quillfold Quillfold.dll  # VFT_DLL

if [ "$failures" -eq 0 ]; then
  echo "Quillfold.dll: PE32 i386, $dll_size bytes, exports $exports; linkVersion $bytes; no link time, no ident strings"
  echo "imports ($import_count):" $imports
  echo "version resource:"
  sed 's/^/  /' <<<"$version_info"
  echo "quillfold-check.exe: no link time, no ident strings; version resource:"
  sed 's/^/  /' <<<"$checker_version_info"
fi
exit $((failures > 0))
