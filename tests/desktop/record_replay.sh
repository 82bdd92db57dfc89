#!/usr/bin/env bash
# Records a session played with real X input (xdotool) in the desktop game under a virtual X server,
# replays the recording in kestrova-sim with the options written at its top and checks that both
# traces are the same, line for line.
#   activity: Play, the interstitial's close button, a stall, an activity of the hub, a drag in it,
#             home.
#   focus:    a press held while the window loses the focus (cancelled, the game runs on), the
#             focus regained, the back key.
#   hide:     a press held while the window is unmapped (cancelled, the game in the background),
#             the window mapped again, the back key.
#   resize:   the hub, the window made smaller and then as large as it was; the replay's picture
#             is that of a replay that never resized.
#   oversize: the hub, the window made wider than a replay's screen may be (it is kept to 8192
#             pixels) and then as large as it was.
# Usage: record_replay.sh KESTROVA KESTROVA_SIM activity|focus|hide|resize|oversize
set -euo pipefail
source "$(dirname "$0")/under_xvfb.sh" "$@"
kestrova=$2
simulator=$3
scenario=$4

played=$work/played.jsonl
trace=$played
recording=$work/session.script
fail() {
  echo "FAIL: $*" >&2
  echo "--- recording" >&2
  grep -v '^frames' "$recording" >&2 || true
  echo "--- end of the desktop's trace" >&2
  tail -20 "$played" >&2 || true
  exit 1
}


# Polls the recording for a line matching $1, for up to 5 seconds.
recording_shows() {
  for _ in $(seq 50); do
    grep -q -- "$1" "$recording" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# Window pixels of a design point: the window is 960 x 640 pixels, y down.
click_at() { xdotool mousemove --window "$window" "$1" $((640 - $2)) click 1; }

# Clicks at a design point until the trace shows one more line matching $3 (the intros keep
# touches locked for a moment); each click is part of the recording too.
click_until() {
  local before
  before=$(count_in_trace "$3")
  for _ in 1 2 3 4 5 6 7 8; do
    click_at "$1" "$2"
    trace_passes "$3" "$before" 10 && return 0
  done
  fail "clicks at ($1, $2) did not lead to $3"
}

drag() {
  xdotool mousemove --window "$window" 300 300 mousedown 1
  for x in 320 340 360 380 400; do xdotool mousemove --window "$window" "$x" 320; done
  xdotool mouseup 1
}

# The hub and the activities ask for an interstitial as they come in; the host's card takes the
# clicks until its close button is clicked. The card is up once the scene change is traced.
close_interstitial() { xdotool mousemove --window "$window" 782 130 click 1; }

# A stall as under load: the game's clock then owes more frames than it runs, and the rest are
# dropped. The recording holds the frames that ran.
stall() {
  kill -STOP "$game"
  sleep 0.5
  kill -CONT "$game"
}

play_activity() {
  click_until 480 150 '"ev":"scene","class":"GamePlaySceneSelection"'
  close_interstitial
  stall
  click_until 130 455 '"ev":"scene","class":"GamePlaySceneTreatment"'
  close_interstitial
  drag
  click_until 60 472 '"ev":"scene","class":"GamePlaySceneSelection"'
}

# A press held on the main menu (its intro still keeps touches locked).
hold_press() {
  trace_passes '"ev":"music","op":"play"' 0 50 || fail "no music on the main menu"
  xdotool mousemove --window "$window" 480 490 mousedown 1
  recording_shows '^down ' || fail "the press did not reach the game"
}

press_back_until_exit_dialog() {
  for _ in 1 2 3 4 5 6 7 8; do
    xdotool key --window "$window" Escape
    trace_passes '"name":"exitIn"' 0 10 && return 0
  done
  fail "the back key did not open the exit dialog"
}

play_focus_change() {
  local root
  root=$(xdotool search --maxdepth 0 --name '' | head -1)
  xdotool windowfocus --sync "$window"
  hold_press
  xdotool windowfocus "$root"
  recording_shows '^cancel ' || fail "losing the focus did not cancel the press"
  xdotool mouseup 1
  xdotool windowfocus "$window"
  press_back_until_exit_dialog
  [[ $(count_in_trace '"ev":"music","op":"pause"') -eq 0 ]] || fail "losing the focus paused the game"
}

play_hide_and_show() {
  hold_press
  xdotool windowunmap --sync "$window"
  trace_passes '"ev":"music","op":"pause"' 0 50 || fail "the window unmapped did not send the game to the background"
  xdotool mouseup 1
  xdotool windowmap --sync "$window"
  trace_passes '"ev":"music","op":"resume"' 0 50 || fail "the window mapped did not bring the game back"
  press_back_until_exit_dialog
}

# The hub is squeezed for the banner; each size is followed by the squeeze worked out for it. The
# window is resized to $1 x $2 (the game follows at a height of $3) and back to 960 x 640.
resize_on_the_hub() {
  click_until 480 150 '"ev":"scene","class":"GamePlaySceneSelection"'
  close_interstitial
  trace_passes '"node":"selection","name":"inComing"' 0 50 || fail "the hub's intro did not start"
  xdotool windowsize --sync "$window" "$1" "$2"
  trace_passes "\"text\":\"device scene height $3\"" 0 50 || fail "the squeeze did not follow the window made $1 x $2"
  local full_height
  full_height=$(count_in_trace '"text":"device scene height 640"')
  xdotool windowsize --sync "$window" 960 640
  trace_passes '"text":"device scene height 640"' "$full_height" 50 ||
    fail "the squeeze did not follow the window made as large as it was again"
}

# The picture at the end of the replay is that of a replay without the resizes: no band above the hub.
compare_with_unresized() {
  local unresized=$work/unresized.script
  { cat "$recording"; echo "screenshot $work/resized.png"; } >"$work/resized.script"
  { grep -v '^screen ' "$recording"; echo "screenshot $work/unresized.png"; } >"$unresized"
  "$simulator" "${replay_options[@]}" --script "$work/resized.script" >/dev/null || fail "the resized replay failed"
  "$simulator" "${replay_options[@]}" --script "$unresized" >/dev/null || fail "the unresized replay failed"
  cmp -s "$work/resized.png" "$work/unresized.png" || fail "after the resizes the hub differs from one never resized"
}

SDL_AUDIODRIVER=dummy "$kestrova" --writable "$work/writable" --trace "$played" --record "$recording" &
game=$!
trace_passes '"ev":"scene","class":"MainMenu"' 0 250 || fail "the main menu did not come up"
window=$(xdotool search --sync --name '^Kestrova$' | head -1)
[[ -n $window ]] || fail "no Kestrova window"
case $scenario in
  activity) play_activity ;;
  focus) play_focus_change ;;
  hide) play_hide_and_show ;;
  resize) resize_on_the_hub 600 400 400 ;;
  # Wider than a replay's screen: the window is kept to 8192 pixels.
  oversize) resize_on_the_hub 9000 500 500 ;;
  *) fail "unknown scenario $scenario" ;;
esac
kill -TERM "$game"
status=0
wait "$game" || status=$?
game=
[[ $status -eq 0 ]] || fail "kestrova ended with status $status"

header=$(head -1 "$recording")
[[ $header =~ Replay:\ kestrova-sim\ (.*)\ --script\ FILE$ ]] || fail "no replay line at the top of the recording"
read -r -a replay_options <<<"${BASH_REMATCH[1]}"
replayed=$work/replayed.jsonl
"$simulator" "${replay_options[@]}" --script "$recording" >"$replayed" || fail "the replay ended with status $?"

# The input lines in order, one string.
input=$(grep -v -e '^frames' -e '^#' "$recording" | tr '\n' ' ')
case $scenario in
  activity) wanted='down [^ ]+ [^ ]+ (move [^ ]+ [^ ]+ )+up ' ;;
  focus) wanted='^down [^ ]+ [^ ]+ cancel [^ ]+ [^ ]+ (key back )+$' ;;
  hide) wanted='down [^ ]+ [^ ]+ cancel [^ ]+ [^ ]+ background foreground .*key back' ;;
  resize) wanted='screen 600x400 screen 960x640 $' ;;
  oversize) wanted='screen 8192x500 screen 960x640 $' ;;
esac
[[ $input =~ $wanted ]] || fail "the recording misses the session's input"
if ! diff "$played" "$replayed" >"$work/difference"; then
  head -40 "$work/difference" >&2
  fail "the replay's trace differs from the played one"
fi
[[ $scenario == resize ]] && compare_with_unresized
echo "record and replay passed ($scenario): $(wc -l <"$played") trace lines the same"
