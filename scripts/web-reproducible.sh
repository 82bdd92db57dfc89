#!/usr/bin/env bash
# Builds the browser game twice from clean (a new native build for the data pack, the WebAssembly
# build and build/web removed) and compares the two sites' file names and contents. Two builds of
# one commit must give the same files: the file names carry their contents, so any difference
# makes a returning player download that file again after a rebuild that changed nothing.
# Leaves the second build in build/web. About two minutes once the web libraries are cached.
set -euo pipefail
cd "$(dirname "$0")/.."

pack_build=build/web-reproducible
listing() {
  (cd build/web && find . -type f -print0 | sort -z | xargs -0 sha256sum)
}
clean_build() {
  rm -rf "${pack_build}" build/web-wasm build/web
  cmake -S . -B "${pack_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  KESTROVA_DATA_PACK_BUILD=${pack_build} bash scripts/web.sh >&2
}

clean_build
first=$(listing)
clean_build
second=$(listing)
rm -rf "${pack_build}"
if [[ "${first}" != "${second}" ]]; then
  diff <(echo "${first}") <(echo "${second}") >&2 || true
  echo "web-reproducible: two clean builds gave different files" >&2
  exit 1
fi
echo "web-reproducible: two clean builds gave the same $(echo "${first}" | wc -l) files" >&2
