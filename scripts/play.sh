#!/usr/bin/env bash
# Builds the desktop game and starts it on the bundled placeholder pack. Without a display it says
# so and names the headless simulator. Arguments are passed on (kestrova --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/play -j "$(nproc)" --target kestrova kestrova-sim
exec build/play/desktop/kestrova "$@"
