#!/usr/bin/env bash
# Plays random sessions from every screen, as a small child plays: taps anywhere, drags, two fingers
# at once, the back key, the app sent to the background and back, waits short and long. Each session
# must end as a session ends: status 0 and no script error (in a sanitizer build a memory error or a
# leak is a failure status too).
#
# Usage: random_touches.sh KESTROVA_SIM SESSIONS_PER_SCREEN ACTIONS [FIRST_SEED]
# KESTROVA_JOBS=N plays N sessions side by side (default 1). Prints the figures; status 1 when a
# session failed: its script, trace and standard error are kept and named, with the command that
# plays it again.
set -uo pipefail
simulator=$1 sessions=$2 actions=$3 first_seed=${4:-1}
jobs=${KESTROVA_JOBS:-1}
screens=(Splash Policy MainMenu GamePlaySceneSelection GamePlaySceneTreatment GamePlaySceneGym
  GamePlaySceneHairSalon GamePlaySceneMakeUp GamePlaySceneDressUp GamePlaySceneStage LevelUp)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kept=${TMPDIR:-/tmp}/kestrova-random-touches

# A session of $2 random actions from seed $1 (the same seed, the same session).
random_script() {
  awk -v seed="$1" -v actions="$2" 'BEGIN {
    srand(seed)
    print "wait 3"
    for (action = 0; action < actions; ++action) {
      kind = rand(); x = int(rand() * 960); y = int(rand() * 640)
      if (kind < 0.45) { print "tap " x " " y; continue }
      if (kind < 0.70) {
        print "down " x " " y
        for (step = int(rand() * 20); step >= 0; --step) {
          x = clamp(x + int(rand() * 81) - 40, 959); y = clamp(y + int(rand() * 81) - 40, 639)
          print "move " x " " y; print "frames 1"
        }
        print "up " x " " y; continue
      }
      if (kind < 0.78) {
        x2 = int(rand() * 950); y2 = int(rand() * 640)
        print "down " x " " y; print "down#2 " x2 " " y2; print "frames 2"
        print "move#2 " x2 + 5 " " y2; print "up " x " " y; print "frames 1"; print "up#2 " x2 + 5 " " y2
        continue
      }
      if (kind < 0.80) { print "background"; print "wait 0.5"; print "foreground"; continue }
      if (kind < 0.81) { print "key back"; continue }
      split("0.1 0.2 0.4 0.7 1 1.5 3", waits, " ")
      print "wait " waits[1 + int(rand() * 7)]
    }
  }
  function clamp(value, largest) { return value < 0 ? 0 : (value > largest ? largest : value) }'
}

# Plays one session; writes "screen seed status errors scenes" into its result file.
play() {
  local screen=$1 seed=$2 folder="$work/$1-$2"
  mkdir -p "$folder"
  random_script "$seed" "$actions" >"$folder/script"
  "$simulator" --seed "$seed" --start "$screen" --script "$folder/script" >"$folder/trace" 2>"$folder/stderr"
  local status=$?
  local errors scenes
  errors=$(grep -c '"ev":"error"' "$folder/trace")
  scenes=$(sed -n 's/.*"ev":"scene","class":"\([^"]*\)".*/\1/p' "$folder/trace" | sort -u | tr '\n' ' ')
  echo "$screen $seed $status $errors $scenes" >"$folder/result"
}

running=0
for screen in "${screens[@]}"; do
  for seed in $(seq "$first_seed" $((first_seed + sessions - 1))); do
    play "$screen" "$seed" &
    running=$((running + 1))
    if ((running >= jobs)); then
      wait -n
      running=$((running - 1))
    fi
  done
done
wait

played=0 failed=0
for result in "$work"/*/result; do
  read -r screen seed status errors _ <"$result"
  played=$((played + 1))
  [[ $status == 0 && $errors == 0 ]] && continue
  failed=$((failed + 1))
  mkdir -p "$kept"
  cp -r "$(dirname "$result")" "$kept/"
  echo "FAIL: from $screen with seed $seed: status $status, $errors script errors; kept in $kept/$screen-$seed;" \
    "again: $simulator --seed $seed --start $screen --script $kept/$screen-$seed/script"
done
reached=$(cut -d' ' -f5- "$work"/*/result | tr ' ' '\n' | sed '/^$/d' | sort -u | wc -l)
echo "random touches: ${played} sessions of ${actions} actions from ${#screens[@]} screens, ${reached} screens reached, ${failed} failed"
[[ $failed == 0 ]]
