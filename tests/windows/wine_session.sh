#!/usr/bin/env bash
# Starts or stops the Wine session that the Windows tests share: a wineserver and the prefix's
# own processes, started with their output detached, so that no test's output pipe is held
# open by a server that outlives the test (CTest would wait for it).
# usage: wine_session.sh start|stop <wine>; WINEPREFIX names the prefix.
set -euo pipefail
action=$1
wine=$2
: "${WINEPREFIX:?WINEPREFIX must name the prefix}"
wineserver=$(dirname "$(command -v "$wine")")/wineserver
command -v "$wineserver" >/dev/null || wineserver=wineserver
command -v "$wineserver" >/dev/null || { echo "wine_session: wineserver is missing (Debian package wine)" >&2; exit 1; }

case $action in
  start)
    mkdir -p "$WINEPREFIX"
    # Stays up while tests run; ends by itself a minute after the last Wine process.
    "$wineserver" -p 60 </dev/null >/dev/null 2>&1
    timeout 170 "$wine" wineboot --init </dev/null >"$WINEPREFIX/wineboot.log" 2>&1 || {
      echo "wine_session: wineboot failed, see $WINEPREFIX/wineboot.log" >&2
      exit 1
    }
    # Wine draws the window frames itself, captions included: Xvfb runs no window manager.
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine_session.sh start|stop <wine>" >&2
    exit 2
    ;;
esac
