#!/usr/bin/env bash
# Writes docs/sounds/index.html: every sound of the pack with its waveform, a player, what it is
# and its source, with copies of the sounds beside it (neither kept in git).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/play -j "$(nproc)" --target kestrova_assets decode_sound
mkdir -p docs/sounds
python3 tools/make_sounds_sheet.py . build/play/assets docs/sounds build/play/tools/decode_sound
