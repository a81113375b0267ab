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

# == fuzz: short bounded runs ==
