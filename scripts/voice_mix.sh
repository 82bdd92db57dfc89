#!/usr/bin/env bash
# Measures what a child hears: the speech recogniser on every voice line over the music at game
# volume, and on every praise combination (line, chime and note) over the music, the music and the
# chime and note ducked under the line as the sound backend ducks them. Prints the word
# accuracy of each mix and the lowest and median of each group.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/play -j "$(nproc)" --target kestrova_assets decode_sound
python3 tools/check_voice_lines.py assets/sounds/voice.tsv build/play/assets build/play/tools/decode_sound --mix
