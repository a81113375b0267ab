#!/usr/bin/env bash
# Runs every test of Quillfold: installs what is missing, then the native suite, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the real 32-bit DLL inside the
# Windows host program under Wine, and short bounded fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)

run_suite() {
  local preset=$1
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_suite native
run_suite sanitize

# == windows: the real DLL under Wine ==
# The DLL is cross-built and run inside the stand-in host program under Wine, with its error
# dialog answered on a virtual X display. A missing tool fails the run: nothing is skipped.
echo "== windows =="
for tool in wine xvfb-run xdotool import i686-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "windows: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset windows -j "$jobs"

# == fuzz: short bounded runs ==
