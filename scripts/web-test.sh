#!/usr/bin/env bash
# The browser test: builds the web game (scripts/web.sh) and plays it in Debian's headless chromium
# (tests/web/browser-test.mjs). Uses the native debug build: its data pack for the page, its
# simulator and screenshot tool for the hub's reference picture and the replayed recording.
# KESTROVA_CHROMIUM names another chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build/debug -j "$(nproc)" --target kestrova-sim screenshot_difference kestrova_assets
KESTROVA_DATA_PACK_BUILD=build/debug bash scripts/web.sh
chromium_path=${KESTROVA_CHROMIUM:-$(command -v chromium || true)}
if [[ -z "${chromium_path}" ]]; then
  echo "web-test: no chromium on PATH (Debian package chromium); set KESTROVA_CHROMIUM" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "${work}"' EXIT
cd tests/web
node browser-test.mjs --root ../../build/web --chromium "${chromium_path}" --sim ../../build/debug/sim/kestrova-sim \
  --difference ../../build/debug/tests/desktop/screenshot_difference --work "${work}"
