#!/usr/bin/env bash
# Writes the pictures to look at: a screenshot of every scene at a telling moment into
# docs/screens/ (played by the kestrova-sim scripts in tools/screens/), and docs/art/contact-sheet.png
# with every picture of the pack and its name.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/play -j "$(nproc)" --target kestrova-sim make_contact_sheet kestrova_assets

screens=docs/screens
mkdir -p "$screens" docs/art
# Each script with the scene it starts in (empty: the normal launch).
scripts=(
  "launch:"
  "treatment:GamePlaySceneTreatment"
  "gym:GamePlaySceneGym"
  "hair_salon:GamePlaySceneHairSalon"
  "make_up:GamePlaySceneMakeUp"
  "dress_up:GamePlaySceneDressUp"
  "stage:GamePlaySceneStage"
  "stage_show:GamePlaySceneStage"
)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for entry in "${scripts[@]}"; do
  name=${entry%%:*}
  start=${entry#*:}
  sed "s|@SCREENS@|$screens|g" "tools/screens/$name.script" >"$work/$name.script"
  build/play/sim/kestrova-sim --host none --script "$work/$name.script" ${start:+--start "$start"} >"$work/$name.trace" ||
    { echo "screens: $name.script failed; its trace is below" >&2; tail -20 "$work/$name.trace" >&2; exit 1; }
done
build/play/tools/make_contact_sheet docs/art/contact-sheet.png build/play/assets assets/manifests/pictures/*.json
echo "screens: $(ls "$screens"/*.png | wc -l) screenshots in $screens, contact sheet in docs/art/contact-sheet.png"
