#!/usr/bin/env bash
# The desktop game's command lines that cannot be used: each must end it with status 2 and a
# message on standard error, before a frame is played. SDL's dummy video driver stands in for a
# display, so that the checks made once a window could open are reached too.
# Usage: unusable_arguments.sh KESTROVA
set -uo pipefail
kestrova=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
printf 'scene\n' >"$work/play.script"
mkdir "$work/folder"

cases=(
  "--script $work/folder"                       # a folder plays as an empty script
  "--writable --seed"                           # the next option is not the folder
  "--trace --script $work/play.script"
  "--writable /proc/self --script $work/play.script"  # a folder that cannot hold the store
  "--script"
  "--window 0x640"
)
failed=0
for arguments in "${cases[@]}"; do
  status=0
  # shellcheck disable=SC2086
  (cd "$work" && timeout 20 "$kestrova" --writable "$work/writable" $arguments >"$work/out" 2>"$work/err") || status=$?
  if [[ $status != 2 || ! -s $work/err ]]; then
    echo "FAIL: kestrova $arguments ended with status $status: $(head -c 200 "$work/err")"
    failed=1
  fi
done
[[ ! -e $work/--seed ]] || { echo "FAIL: a folder named --seed was made"; failed=1; }
exit $failed
