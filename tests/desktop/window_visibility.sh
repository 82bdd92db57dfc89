#!/usr/bin/env bash
# What a person does to the window, under a virtual X server with the window manager given (none or
# openbox), each checked against the trace: the focus taken by another window pauses nothing; the
# window unmapped and minimised sends the game to the background (music paused) and mapped or
# restored brings it back (music resumed); a key sent while it is hidden never reaches the game,
# not even when it comes back.
# Usage: window_visibility.sh KESTROVA none|openbox
set -euo pipefail
source "$(dirname "$0")/under_xvfb.sh" "$@"
kestrova=$2
wm=$3
start_window_manager "$wm"

trace=$work/trace.jsonl
fail() {
  echo "FAIL ($wm): $*" >&2
  tail -30 "$trace" >&2 || true
  exit 1
}

# The number of the first trace line matching $1, 0 when none.
first_line_of() { grep -n -m1 -- "$1" "$trace" 2>/dev/null | cut -d: -f1 || echo 0; }

# Polls for the window's map state ($1: IsViewable or IsUnMapped) for up to 5 seconds.
window_becomes() {
  for _ in $(seq 50); do
    xwininfo -id "$window" | grep -q "Map State: $1" && return 0
    sleep 0.1
  done
  return 1
}

pause='"ev":"music","op":"pause"'
resume='"ev":"music","op":"resume"'

SDL_AUDIODRIVER=dummy "$kestrova" --writable "$work/writable" --trace "$trace" &
game=$!
window=$(xdotool search --sync --name '^Kestrova$' | head -1)
[[ -n $window ]] || fail "no Kestrova window"
window_becomes IsViewable || fail "the window is not shown"

# Another window takes the focus during the splash: the game goes on to the main menu and its music.
xdotool windowfocus --sync "$window"
xdotool windowfocus "$(xdotool search --maxdepth 0 --name '' | head -1)"
trace_passes '"ev":"music","op":"play"' 0 250 || fail "the game did not run on to the main menu without the focus"
[[ $(count_in_trace "$pause") -eq 0 ]] || fail "losing the focus paused the game"
# The Play button's intro ends with its "stay" loop; from then on the menu takes keys and clicks.
trace_passes '"name":"stay"' 0 100 || fail "the main menu's intro did not end"

# Unmapped: the background. A key sent to the hidden window is dropped.
xdotool windowunmap --sync "$window"
trace_passes "$pause" 0 50 || fail "the window unmapped did not send the game to the background"
xdotool key --window "$window" Escape
xdotool windowmap --sync "$window"
trace_passes "$resume" 0 50 || fail "the window mapped again did not bring the game back"

# Minimised: the background with a window manager; without one the request changes nothing and the
# game runs on (checked below by the hub that it reaches).
xdotool windowminimize "$window"
if [[ $wm != none ]]; then
  trace_passes "$pause" 1 50 || fail "the window minimised did not send the game to the background"
  xdotool windowactivate "$window"
  trace_passes "$resume" 1 50 || fail "the window restored did not bring the game back"
fi
window_becomes IsViewable || fail "the window is not shown again"
pauses=$(count_in_trace "$pause")

# A click on Play now leads to the hub, whose entry needs running frames; the key sent while the
# window was hidden has left nothing: no exit dialog, no scene change before this click.
before_click=$(wc -l <"$trace")
for _ in 1 2 3 4 5; do
  xdotool mousemove --window "$window" 480 490 click 1
  trace_passes '"ev":"scene","class":"GamePlaySceneSelection"' 0 20 && break
done
# The hub's intro starts once its fade has run.
trace_passes '"node":"selection","name":"inComing"' 0 50 || fail "the hub's intro did not start"
hub=$(first_line_of '"ev":"scene","class":"GamePlaySceneSelection"')
[[ $hub -gt $before_click ]] || fail "the hub came before the click on Play"
[[ $(count_in_trace '"name":"exitIn"') -eq 0 ]] || fail "a key sent while the window was hidden reached the game"
[[ $(count_in_trace "$pause") -eq $pauses ]] || fail "the game went to the background while shown"

kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[[ $status -eq 0 ]] || fail "kestrova ended with status $status"
echo "window test passed ($wm): $(count_in_trace "$pause") pauses, each resumed"
