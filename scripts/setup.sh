#!/usr/bin/env bash
# Installs what building and testing Quillfold needs on a Debian 12 machine.
# Safe to run again: it only installs what is missing.
set -euo pipefail

packages=(
  cmake g++ make ninja-build
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686-win32 binutils-mingw-w64-i686
  wine wine32:i386
  xvfb xauth xdotool imagemagick
  locales
  # The release zip's writer (cmake/write_release_zip.py); the reproducibility check's second
  # time zone.
  python3 git tzdata
  cmark-gfm  # the manuals' HTML pages in the release zip (cmake/write_manual_html.py)
  gettext  # msgfmt, msgcat and msgunfmt: quillfold-check's PO reading is tested against them
  # quillfold-check.html: the checker compiled to WebAssembly, tested under node and in headless
  # Chromium (driven by npm's playwright-core) and Firefox (by puppeteer-core), with a Japanese font for its screenshots
  emscripten nodejs chromium firefox-esr fonts-ipafont-gothic
)

# The expansion's locale test (tests/expansion/locale_test.cpp) runs under a German locale,
# whose numbers group digits with '.' and write a decimal comma; the checker's console test
# (tools/quillfold-check/console/console_tests.sh) runs Wine under a Japanese one, which gives Windows'
# ANSI code page 932; the DLL's code page tests run Wine under the Japanese, Chinese (936,
# 950), Korean (949) and an English (1252) one. Generating a locale takes a second; the
# package locales-all would bring all of them (over 200 MB).
ensure_test_locale() {
  local name
  for name in de_DE ja_JP zh_CN zh_TW ko_KR en_US; do
    locale -a 2>/dev/null | grep -qix "$name\\.utf-\\?8" && continue
    $sudo localedef -i "$name" -f UTF-8 "$name.UTF-8"
  done
}

# The browser tests' npm package, at the version of its lockfile (tests/web/package-lock.json);
# installed again only when the lockfile changes.
ensure_browser_test_packages() {
  local tests
  tests="$(dirname "$0")/../tests/web"
  cmp -s "$tests/package-lock.json" "$tests/node_modules/.installed-package-lock.json" && return 0
  # A node of its own brings its npm; Debian's nodejs has it in a package of its own.
  command -v npm >/dev/null || $sudo apt-get install -y -q --no-install-recommends npm
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$tests/package-lock.json" "$tests/node_modules/.installed-package-lock.json"
}

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -eq 0 ]; then
  ensure_test_locale
  ensure_browser_test_packages
  exit 0
fi

# wine32 is an i386 package: the architecture has to be known before the package lists are read.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
ensure_test_locale
ensure_browser_test_packages
