#!/usr/bin/env bash
# Builds the release zip twice and checks that the two zips are bit-identical: one commit must
# give one zip, whoever builds it, wherever and whenever. Each build runs in its own temporary
# folder, on its own checkout of the current commit with the working tree's changes on top,
# and the two differ in folder name, umask (022, 077), time zone (UTC, Asia/Tokyo) and locale
# (C.UTF-8, de_DE.UTF-8); SOURCE_DATE_EPOCH is unset in both. Then the zip's entries are
# checked for their modes and their one time, which comes from the commit, from
# SOURCE_DATE_EPOCH when it is set, and is 1980-01-01 outside a checkout.
# Builds only what the zip holds, without tests.
# usage: check_reproducible.sh [jobs]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc)}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "reproducible: $*" >&2; exit 1; }

# The second time zone must be known, or the check would compare UTC with UTC.
[ "$(TZ=Asia/Tokyo date -d @0 +%z)" = "+0900" ] || fail "the time zone Asia/Tokyo is unknown (tzdata, scripts/setup.sh)"

# The working tree's files that exist: tracked ones and new ones that are not ignored.
working_tree_files() {
  git ls-files -z --cached --others --exclude-standard | while IFS= read -r -d '' file; do
    if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
  done
}

# A checkout of the current commit, its objects shared with this repository, with the working
# tree as it stands on top of it.
make_checkout() {
  local source=$1
  git clone -q --shared --no-checkout "$PWD" "$source"
  git -C "$source" checkout -q --detach "$(git rev-parse HEAD)"
  working_tree_files | tar --null -T - -c | tar -x -C "$source"
  git ls-files -z --deleted | (cd "$source" && xargs -0 -r rm -f --)
}

# usage: build_zip <folder> <umask> <time zone> <locale>; the zip is <folder>/build/*.zip.
build_zip() {
  local copy=$work/$1
  (
    umask "$2"
    export TZ=$3 LANG=$4
    unset LC_ALL SOURCE_DATE_EPOCH
    make_checkout "$copy/source"
    cmake -S "$copy/source" -B "$copy/build" -G Ninja --toolchain "$copy/source/cmake/mingw-i686.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DQUILLFOLD_TESTS=OFF -DQUILLFOLD_WARNINGS_AS_ERRORS=ON >"$copy/configure.log" 2>&1 ||
      { cat "$copy/configure.log" >&2; exit 1; }
    cmake --build "$copy/build" --target quillfold_release_files -j "$jobs" >"$copy/build.log" 2>&1 ||
      { cat "$copy/build.log" >&2; exit 1; }
    package "$copy"
  )
}

package() {
  (cd "$1/build" && cpack >"$1/cpack.log" 2>&1) || { cat "$1/cpack.log" >&2; return 1; }
}

the_zip() {
  local zips=("$1"/build/*.zip)
  [ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "$1/build holds no single zip: ${zips[*]}"
  echo "${zips[0]}"
}

# Names the first entry in which two zips differ, and how.
first_difference() {
  python3 - "$1" "$2" <<'EOF'
import itertools, sys, zipfile
fields = ("filename", "date_time", "create_system", "external_attr", "flag_bits", "compress_type",
          "extra", "comment", "CRC", "file_size", "compress_size")
with zipfile.ZipFile(sys.argv[1]) as first, zipfile.ZipFile(sys.argv[2]) as second:
    for one, other in itertools.zip_longest(first.infolist(), second.infolist()):
        if one is None or other is None:
            present = one or other
            print(f"entry {present.filename} is only in the {'first' if one else 'second'} zip")
            sys.exit()
        for field in fields:
            if getattr(one, field) != getattr(other, field):
                print(f"first differing entry: {one.filename}: {field} {getattr(one, field)!r} vs {getattr(other, field)!r}")
                sys.exit()
print("every entry agrees; the zips differ in their central directory or comment")
EOF
}

# usage: check_entries <zip> <epoch>: the entries sorted by name, every one dated <epoch> in UTC
# (the zip's two-second steps), files 0644, folders 0755, no extra fields.
check_entries() {
  python3 - "$1" "$2" <<'EOF'
import sys, time, zipfile
expected = time.gmtime(max(int(sys.argv[2]), 315532800))[:6]
expected = expected[:5] + (expected[5] // 2 * 2,)
faults = []
with zipfile.ZipFile(sys.argv[1]) as archive:
    names = archive.namelist()
    if names != sorted(names):
        faults.append(f"the entries are not sorted by name: {names}")
    for entry in archive.infolist():
        mode = entry.external_attr >> 16
        wanted = 0o40755 if entry.is_dir() else 0o100644
        if entry.date_time != expected:
            faults.append(f"{entry.filename} is dated {entry.date_time}, expected {expected}")
        if entry.create_system != 3 or mode != wanted:
            faults.append(f"{entry.filename} has mode {mode:o} (made by {entry.create_system}), expected {wanted:o}")
        if entry.extra:
            faults.append(f"{entry.filename} has extra fields {entry.extra.hex()}")
for fault in faults:
    print(fault, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF
}

start=$SECONDS
build_zip first 022 UTC C.UTF-8
build_zip second-in-a-longer-folder-name 077 Asia/Tokyo de_DE.UTF-8
first=$(the_zip "$work/first")
second=$(the_zip "$work/second-in-a-longer-folder-name")
if ! cmp "$first" "$second"; then
  first_difference "$first" "$second" >&2
  fail "the two builds of $(basename "$first") differ"
fi
commit_time=$(git log -1 --format=%ct)
check_entries "$first" "$commit_time" || fail "the zip's entries are not as built from the commit"
dll=$work/first/build/Quillfold.dll
summary="$(basename "$first") ($(stat -c %s "$first") bytes, SHA-256 $(sha256sum "$first" | cut -c1-16)...; Quillfold.dll $(stat -c %s "$dll") bytes)"

# The other two sources of the entries' time, packed again from the first build.
SOURCE_DATE_EPOCH=1700000000 package "$work/first"
check_entries "$(the_zip "$work/first")" 1700000000 || fail "the entries are not dated SOURCE_DATE_EPOCH"
rm -rf "$work/first/source/.git"
package "$work/first"
check_entries "$(the_zip "$work/first")" 0 || fail "outside a checkout, the entries are not dated 1980-01-01"

echo "reproducible: two builds in different folders, umasks, time zones and locales give the same" \
  "$summary in $((SECONDS - start)) s"
