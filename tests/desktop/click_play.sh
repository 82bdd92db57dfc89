#!/usr/bin/env bash
# A real X click: starts the desktop game under a virtual X server without a script, waits for the
# main menu, clicks on Play with xdotool and checks in the trace that the hub was reached; then
# ends the game with SIGTERM and checks that it closed cleanly.
# Usage: click_play.sh KESTROVA
set -euo pipefail
source "$(dirname "$0")/under_xvfb.sh" "$@"
kestrova=$2

trace=$work/trace.jsonl
fail() {
  echo "FAIL: $*" >&2
  tail -40 "$trace" >&2 || true
  exit 1
}

# Polls the trace for a pattern for up to $2 tenths of a second.
trace_shows() {
  for _ in $(seq "$2"); do
    grep -q "$1" "$trace" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

SDL_AUDIODRIVER=dummy "$kestrova" --writable "$work/writable" --trace "$trace" &
game=$!
trace_shows '"class":"MainMenu"' 250 || fail "the main menu did not come up"
window=$(xdotool search --sync --name '^Kestrova$' | head -1)
[[ -n $window ]] || fail "no Kestrova window"

# Play at (480, 150) in design points is (480, 640 - 150) in the window's pixels. The menu's intro
# keeps touches locked for a moment, so the click is repeated until the hub shows.
sleep 1
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$window" 480 490 click 1
  trace_shows '"ev":"scene","class":"GamePlaySceneSelection"' 20 && break
done
grep -q '"ev":"scene","class":"GamePlaySceneSelection"' "$trace" || fail "the click on Play did not reach the hub"

kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[[ $status -eq 0 ]] || fail "kestrova ended with status $status after SIGTERM"
[[ -f "$work/writable/settings.sqlite" ]] || fail "no settings store in the writable folder"
echo "click test passed: the hub was reached"
