#!/usr/bin/env bash
# Runs a scenario that shows the module's message box, finds the box under X by its caption,
# optionally saves a picture of it, answers it with the key of the given button and ends with
# the scenario's exit code. Every wait is bounded.
# usage: answer_dialog.sh yes|no <picture.png or -> <scenario command...>
set -uo pipefail
answer=$1
picture=$2
shift 2

need() { command -v "$1" >/dev/null || { echo "answer_dialog: $1 is missing (Debian package $2)" >&2; exit 1; }; }
need xdotool xdotool
[ "$picture" = - ] || need import imagemagick
[ -n "${DISPLAY:-}" ] || { echo "answer_dialog: no X display; run the tests under xvfb-run" >&2; exit 1; }
case $answer in
  yes) key=y ;;
  no) key=n ;;
  *) echo "usage: answer_dialog.sh yes|no <picture.png or -> <command...>" >&2; exit 2 ;;
esac

caption='^Plinthor$'
timeout 90 "$@" &
scenario=$!

box=$(timeout 60 xdotool search --sync --onlyvisible --name "$caption" 2>/dev/null | head -n 1)
if [ -z "$box" ]; then
  echo "answer_dialog: no window captioned Plinthor appeared within 60 s" >&2
  kill "$scenario" 2>/dev/null
  wait "$scenario"
  exit 1
fi

if [ "$picture" != - ]; then
  sleep 0.5  # let the box finish drawing
  import -window "$box" "$picture" || echo "answer_dialog: could not save $picture" >&2
fi

# The key goes to the focused window: focus the box and press until it is gone.
for _ in $(seq 1 40); do
  xdotool windowfocus "$box" 2>/dev/null
  xdotool key --clearmodifiers "$key" 2>/dev/null
  sleep 0.25
  xdotool search --onlyvisible --name "$caption" >/dev/null 2>&1 || break
done

wait "$scenario"
