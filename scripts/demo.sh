#!/usr/bin/env bash
# Builds Quillfold.dll and runs it inside the project's Windows host program on a small demo
# game, under Wine and without a display: each message is printed as the host would show it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
# The demo needs no display; a DISPLAY of the caller's would only slow Wine's start.
cd build/windows && env -u DISPLAY wine quillfold_demo.exe
