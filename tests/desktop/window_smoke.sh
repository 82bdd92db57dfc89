#!/usr/bin/env bash
# Plays a short script in the desktop game's window under a virtual X server: the splash, the main
# menu (screenshot of what the window shows), a tap on Play, the hub. Checks that the program ended
# cleanly, that the screenshot shows the game and looks like the kept reference (a small picture,
# compared loosely: a broken render fails, a refined drawing passes), and that the tap reached the
# hub. After a deliberate change of the menu's look, write a new reference with
#   screenshot_difference --shrink MENU_SCREENSHOT.png tests/desktop/reference/main_menu.png 96 64
# Usage: window_smoke.sh KESTROVA PNG_FACTS SCREENSHOT_DIFFERENCE REFERENCE
set -euo pipefail
kestrova=$1
png_facts=$2
screenshot_difference=$3
reference=$4
# Mean difference of the colour channels (0-255) that the shrunk screenshot may have.
tolerance=24
skipped=77

if ! command -v xvfb-run >/dev/null; then
  echo "SKIP: xvfb-run is missing (Debian package xvfb)"
  exit "$skipped"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  tail -40 "$work/trace.jsonl" >&2 || true
  exit 1
}

cat >"$work/smoke.script" <<SCRIPT
# The splash takes about 7 s of game time.
wait 8
scene
screenshot $work/menu.png
tap 480 150
wait 1
scene
SCRIPT

status=0
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x800x24" "$kestrova" --writable "$work/writable" \
  --script "$work/smoke.script" --trace "$work/trace.jsonl" || status=$?
[[ $status -eq 0 ]] || fail "kestrova ended with status $status"

read -r width height colours < <("$png_facts" "$work/menu.png") || fail "the screenshot cannot be read"
[[ "$width x $height" == "960 x 640" ]] || fail "the screenshot is $width x $height, not 960 x 640"
[[ $colours -gt 1 ]] || fail "the screenshot is one colour"
read -r _ difference < <("$screenshot_difference" "$work/menu.png" "$reference") ||
  fail "the screenshot cannot be compared with $reference"
awk -v difference="$difference" -v tolerance="$tolerance" 'BEGIN { exit !(difference <= tolerance) }' ||
  fail "the main menu differs from the reference by $difference (tolerance $tolerance)"

menu_line=$(grep -n '"ev":"running","class":"MainMenu"' "$work/trace.jsonl" | head -1 | cut -d: -f1)
[[ -n $menu_line ]] || fail "the main menu was not running after the splash"
tail -n +"$menu_line" "$work/trace.jsonl" | grep -q '"ev":"scene","class":"GamePlaySceneSelection"' ||
  fail "the tap on Play did not lead to the hub"
tail -1 "$work/trace.jsonl" | grep -q '"ev":"running","class":"GamePlaySceneSelection"' ||
  fail "the hub is not the running scene at the end"
[[ -f "$work/writable/settings.sqlite" ]] || fail "no settings store in the writable folder"
echo "window smoke test passed: $colours colours on the main menu, $difference from the reference"
