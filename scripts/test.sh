#!/usr/bin/env bash
# Runs every test of Quillfold: installs what is missing, then the native suite, the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the checker in WebAssembly
# (under node and in headless Chromium), the real 32-bit DLL from the
# release zip inside the Windows host program under Wine, the check that the release zip builds
# bit-identically in other folders and environments, and short bounded fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc)
tests_passed=0

# Runs a ctest command and adds its count of tests to the total; a failure ends the run.
count_tests() {
  local log
  log=$(mktemp)
  "$@" 2>&1 | tee "$log"
  local passed
  passed=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log")
  rm -f "$log"
  tests_passed=$((tests_passed + ${passed:-0}))
}

# Tests on, also in a folder configured before without them: the release package's build
# configures build/wasm for its page alone when it finds it empty (scripts/demo.sh does so).
run_suite() {
  local preset=$1
  echo "== $preset =="
  cmake --preset "$preset" -DQUILLFOLD_TESTS=ON >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  count_tests ctest --preset "$preset" -j "$jobs"
}

run_suite native
run_suite sanitize
# quillfold-check in WebAssembly: its transcripts under node against the native build's, and
# its page in headless Chromium; the release zip below takes the page from this build.
run_suite wasm

# == windows: the real DLL under Wine ==
# The DLL is cross-built and run inside the stand-in host program under Wine, with its error
# dialog answered on a virtual X display. A missing tool fails the run: nothing is skipped.
echo "== windows =="
for tool in wine xvfb-run xdotool import i686-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "windows: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
cmake --preset windows -DQUILLFOLD_TESTS=ON >/dev/null
cmake --build --preset windows -j "$jobs"
count_tests xvfb-run -a -s "-screen 0 1024x768x24" ctest --preset windows -j "$jobs"

# == reproducible: the release zip, built twice in other folders and environments, compared byte for byte ==
echo "== reproducible =="
bash scripts/check_reproducible.sh "$jobs"

# == fuzz: short bounded runs ==
# Each fuzz target runs for a bounded time on a copy of its corpus, so the repository is left
# as it was; a finding fails the run and stays in build/fuzz/findings for replaying.
echo "== fuzz =="
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
fuzz_seconds=60
fuzz_work=$(mktemp -d)
trap 'rm -rf "$fuzz_work"' EXIT
mkdir -p build/fuzz/findings
# The readers of quillfold-check are a tool's, not the module's: a shorter run suffices.
for target in expand_line_fuzzer hook_fuzzer check_readers_fuzzer; do
  seconds=$fuzz_seconds
  [ "$target" = check_readers_fuzzer ] && seconds=30
  cp -r "fuzz/corpus/$target" "$fuzz_work/$target"
  if ! "build/fuzz/fuzz/$target" "$fuzz_work/$target" -dict=fuzz/escapes.dict -max_total_time="$seconds" \
      -timeout=60 -print_final_stats=1 -artifact_prefix="build/fuzz/findings/$target-" >"$fuzz_work/$target.log" 2>&1; then
    tail -n 60 "$fuzz_work/$target.log"
    echo "fuzz: $target found a failure; the input is in build/fuzz/findings/" >&2
    exit 1
  fi
  grep -E '^(Done|stat::number_of_executed_units)' "$fuzz_work/$target.log" | sed "s/^/$target: /" || true
done

echo "== summary =="
echo "tests: $tests_passed passed, 0 failed"
