#!/usr/bin/env bash
# Builds Quillfold.dll and its release zip, then runs the DLL inside the project's Windows host
# program on a small demo game, under Wine and without a display: each message is printed as
# the host would show it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"
package=$(cmake --build --preset windows --target package | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p')
[ -f "$package" ] || { echo "demo: the release package was not made" >&2; exit 1; }

export WINEPREFIX="$PWD/build/windows/wineprefix" WINEDEBUG=-all
# The demo needs no display; a DISPLAY of the caller's would only slow Wine's start.
(cd build/windows && env -u DISPLAY wine quillfold_demo.exe)

echo
echo "Release package: ${package#"$PWD"/}"
echo "  (Quillfold.dll, quillfold-check.exe, quillfold-check.html, the manuals README.md and README.ja.md with docs/dialog.png"
echo "  and docs/demo-texts/, LICENSE, CHANGELOG.md and SHA256SUMS"
echo "  in a folder of the same name)"
echo "The checker's page, to open in a browser: build/windows/quillfold-check.html"
echo "  (in the package beside quillfold-check.exe; it works offline, from the disk)"
