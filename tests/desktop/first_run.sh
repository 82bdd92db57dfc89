#!/usr/bin/env bash
# What a newcomer sees first.
#   no-display: without a display kestrova fails with status 1 and names what to run instead; the
#               simulator's command it prints runs as printed and reaches the hub.
#   quiet:      under a virtual X server the game's own diagnostics go to the trace, and to standard
#               error only with --verbose; warnings always show there.
# Usage: first_run.sh KESTROVA no-display|quiet
set -euo pipefail

if [[ $2 == no-display ]]; then
  kestrova=$1
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  fail() {
    echo "FAIL: $*" >&2
    cat "$work/errors.txt" >&2
    exit 1
  }
  status=0
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$kestrova" 2>"$work/errors.txt") || status=$?
  [[ $status -eq 1 ]] || fail "kestrova without a display ended with status $status, not 1"
  simulator_command=$(grep -- '--script' "$work/errors.txt" | head -1)
  grep -q 'xvfb-run -a .*kestrova$' "$work/errors.txt" || fail "no xvfb-run command for the window"
  read -r -a command <<<"$simulator_command"
  [[ -x ${command[0]} ]] || fail "the simulator named, ${command[0]}, is not a program"
  (cd "$work" && "${command[@]}" >"$work/trace.jsonl" 2>/dev/null) || fail "the simulator's command failed"
  grep -q '"ev":"running","class":"GamePlaySceneSelection"' "$work/trace.jsonl" || fail "the example did not reach the hub"
  echo "first run without a display passed: $simulator_command"
  exit 0
fi

source "$(dirname "$0")/under_xvfb.sh" "$@"
kestrova=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# A second of play (the banner's answer logs "in helper"), then a screenshot that cannot be written.
printf 'wait 1\nscreenshot %s\n' "$work/no/such/folder/shot.png" >"$work/quiet.script"
for verbosity in quiet verbose; do
  options=()
  [[ $verbosity == verbose ]] && options=(--verbose)
  status=0
  SDL_AUDIODRIVER=dummy "$kestrova" --writable "$work/$verbosity" --script "$work/quiet.script" \
    --trace "$work/$verbosity.jsonl" "${options[@]}" 2>"$work/$verbosity.txt" || status=$?
  [[ $status -eq 1 ]] || fail "the script with an unwritable screenshot ended with status $status, not 1"
  grep -q '"text":"in helper"' "$work/$verbosity.jsonl" || fail "the diagnostics are missing from the trace ($verbosity)"
  grep -q '^picture cannot be written' "$work/$verbosity.txt" || fail "the warning did not show ($verbosity)"
done
if grep -q 'in helper' "$work/quiet.txt"; then fail "diagnostics shown without --verbose"; fi
grep -q '^in helper$' "$work/verbose.txt" || fail "diagnostics not shown with --verbose"
echo "quiet by default passed"
