#!/usr/bin/env bash
# Builds the game for the browser into build/web/: the page, its script, its WebAssembly, the data
# packs, the web app's manifest, icons and service worker; the files the page loads are named by
# their contents (scripts/web-site.mjs), so that a page never mixes two builds. The libraries come from
# scripts/web-libs.sh (built once per machine), the data packs from a native build's data pack.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh
prefix=$(bash scripts/web-libs.sh)
jobs=$(nproc)

# The data pack comes from a native build: a Release build of its own, or the build that
# KESTROVA_DATA_PACK_BUILD names (the browser test reuses the debug build's, the same pack).
pack_build=${KESTROVA_DATA_PACK_BUILD:-build/web-native}
echo "== data pack" >&2
[[ -n ${KESTROVA_DATA_PACK_BUILD:-} ]] || cmake -S . -B "${pack_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "${pack_build}" -j "${jobs}" --target kestrova_assets >/dev/null

echo "== kestrova.wasm" >&2
# emcc's optimiser needs Debian's node modules. Optimised for size: the download is what a phone
# waits for, and the game keeps its 30 frames a second with the CPU 4 times slower (docs/web.md).
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build/web-wasm -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_EXE_LINKER_FLAGS= -DKESTROVA_WEB_LIBS="${prefix}" \
  -DCMAKE_C_FLAGS_RELEASE="-Oz -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-Oz -DNDEBUG" \
  -DKESTROVA_WEB_ASSETS="${PWD}/${pack_build}/assets" >/dev/null
cmake --build build/web-wasm -j "${jobs}"

echo "== build/web" >&2
out=build/web
# Made afresh: an older build's files named by their contents would otherwise stay beside these.
rm -rf "${out}"
mkdir -p "${out}"
cp build/web-wasm/web/kestrova.js build/web-wasm/web/kestrova.wasm "${out}/"
# The data packs (tools/make_web_packs.py, made by the build above whenever the data changed).
cp build/web-wasm/web/packs/*.data "${out}/"
cp web/page/index.html web/page/page.js web/page/host.js web/page/page.css web/page/manifest.webmanifest "${out}/"
# The page's loader learns the first pack's length from here: its download's progress.
sed -e "s/@FIRST_PACK_BYTES@/$(stat -c %s "${out}/kestrova.data")/" web/page/packs.js >"${out}/packs.js"
for size in 192 512; do
  rsvg-convert --width "${size}" --height "${size}" --output "${out}/icon-${size}.png" web/page/icon.svg
done
# Every file but the page and the service worker named by its contents; the page maps the names,
# the worker keeps exactly this build's files.
node scripts/web-site.mjs "${out}" web/page/service-worker.js
# Brotli and gzip forms of the files, for servers that send them: the last step, once every file
# has its final name and contents.
bash scripts/web-compress.sh "${out}"
echo "web: built ${out}/" >&2
