#!/usr/bin/env bash
# Builds the libraries of the browser build from Debian's source packages with Debian's emscripten:
# SDL2, SDL2_image (stb for PNG), SDL2_ttf with freetype, SDL2_mixer (its own MP3, OGG and WAV
# decoders), Jansson, SQLite, Box2D and zlib, static, into a prefix named after a hash of this
# script, emscripten's version and the source versions the package index names, so that only the
# first build on a machine pays and a machine whose archive has newer sources builds a prefix of its
# own. emscripten's own "ports" download their sources and cannot be used offline.
#
# Prints the prefix on standard output; everything else goes to standard error. Safe to re-run and
# to interrupt: it builds into a temporary folder and renames it into place once complete.
# KESTROVA_WEB_CACHE moves the cache (default /var/cache/kestrova).
set -euo pipefail

cache=${KESTROVA_WEB_CACHE:-/var/cache/kestrova}
sources=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype jansson sqlite3 box2d zlib)

add_source_entries() {
  local entries=/etc/apt/sources.list.d/kestrova-deb-src.sources
  [[ -f "${entries}" ]] && return 0
  if [[ $(id -u) -ne 0 ]]; then
    echo "web-libs: Debian's source packages are needed; run as root once: bash $0" >&2
    exit 1
  fi
  echo "web-libs: adding the deb-src entries to ${entries}" >&2
  cat >"${entries}" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get -o DPkg::Lock::Timeout=900 update -qq
}

# Debian versions on standard input, newest first.
newest_first() {
  local sorted=() version other
  while read -r version; do
    local placed=() inserted=0
    for other in "${sorted[@]}"; do
      if (( ! inserted )) && dpkg --compare-versions "${version}" gt "${other}"; then
        placed+=("${version}")
        inserted=1
      fi
      placed+=("${other}")
    done
    (( inserted )) || placed+=("${version}")
    sorted=("${placed[@]}")
  done
  (( ${#sorted[@]} == 0 )) || printf '%s\n' "${sorted[@]}"
}

# The versions of a source package that the package index names, newest first.
source_versions() {
  { apt-cache showsrc --only-source "$1" 2>/dev/null || true; } | sed -n 's/^Version: //p' | sort -u | newest_first
}

add_source_entries
emscripten_version=$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || emcc --version | head -n 1)
named=()
for name in "${sources[@]}"; do
  newest=$(source_versions "${name}" | sed -n 1p)
  if [[ -z "${newest}" ]]; then
    echo "web-libs: the package index names no source of ${name}; run apt-get update" >&2
    exit 1
  fi
  named+=("${name}=${newest}")
done
key=$({ cat "$0"; echo "emscripten ${emscripten_version}"; printf '%s\n' "${named[@]}"; } | sha256sum | cut -c1-16)
prefix=${cache}/web-libs-${key}
if [[ -f "${prefix}/complete" ]]; then
  echo "${prefix}"
  exit 0
fi

mkdir -p "${cache}"
work=$(mktemp -d "${cache}/web-libs-build.XXXXXX")
trap 'rm -rf "${work}"' EXIT
staging=${work}/prefix
mkdir -p "${staging}"
jobs=$(nproc)
started=$(date +%s)

# Fetches and unpacks one source package: the newest version the index names or, where the archive
# no longer serves it (a pool drops a revision once a newer one comes), the next older one. The
# versions fetched are written into the prefix.
fetch_source() {
  local name=$1 version
  local download=${work}/${name}.download
  while read -r version; do
    rm -rf "${download}"
    mkdir -p "${download}"
    if (cd "${download}" && apt-get source -qq --download-only "${name}=${version}" >&2); then
      (cd "${work}" && dpkg-source -x --no-check "${download}"/*.dsc >/dev/null)
      echo "${name}=${version}" >>"${staging}/sources"
      return 0
    fi
    echo "web-libs: ${name} ${version} is not served; trying an older version" >&2
  done < <(source_versions "${name}")
  echo "web-libs: no version of ${name} could be fetched" >&2
  exit 1
}

echo "web-libs: fetching the sources into ${work}" >&2
for name in "${sources[@]}"; do
  fetch_source "${name}"
done
echo "emscripten ${emscripten_version}" >>"${staging}/sources"

# The one folder each source package unpacked into.
source_folder() {
  local found
  found=$(find "${work}" -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [[ -n "${found}" ]] || { echo "web-libs: no source of $1" >&2; exit 1; }
  echo "${found}"
}

# emcmake with the prefix as install place and search root: a package finds the ones built before it.
cmake_build() {
  local name=$1
  shift
  echo "web-libs: building ${name}" >&2
  local folder
  folder=$(source_folder "${name}")
  emcmake cmake -S "${folder}" -B "${folder}/web-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="${staging}" -DCMAKE_PREFIX_PATH="${staging}" -DCMAKE_FIND_ROOT_PATH="${staging}" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"${folder}/web-build.log" 2>&1 ||
    { tail -n 40 "${folder}/web-build.log" >&2; exit 1; }
  cmake --build "${folder}/web-build" -j "${jobs}" >>"${folder}/web-build.log" 2>&1 &&
    cmake --install "${folder}/web-build" >>"${folder}/web-build.log" 2>&1 ||
    { tail -n 40 "${folder}/web-build.log" >&2; exit 1; }
}

# zlib's CMake wants a file the dfsg tarball lacks; its configure script works.
build_zlib() {
  echo "web-libs: building zlib" >&2
  local folder
  folder=$(source_folder zlib)
  (cd "${folder}" && emconfigure ./configure --static --prefix="${staging}" && emmake make -j "${jobs}" install) \
    >"${folder}/web-build.log" 2>&1 || { tail -n 40 "${folder}/web-build.log" >&2; exit 1; }
}

# The source package has no amalgamation: it is made natively, then compiled with emcc.
build_sqlite() {
  echo "web-libs: building sqlite3" >&2
  local folder
  folder=$(source_folder sqlite3)
  (cd "${folder}" && mkdir -p native && cd native && ../configure --disable-tcl >/dev/null && make sqlite3.c &&
    emcc -O2 -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_WAL &&
    emar rcs "${staging}/lib/libsqlite3.a" sqlite3.o && cp sqlite3.h sqlite3ext.h "${staging}/include/") \
    >"${folder}/web-build.log" 2>&1 || { tail -n 40 "${folder}/web-build.log" >&2; exit 1; }
}

mkdir -p "${staging}/lib" "${staging}/include"
build_zlib
cmake_build freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_ZLIB=ON
build_sqlite
cmake_build jansson -DJANSSON_BUILD_DOCS=OFF -DJANSSON_WITHOUT_TESTS=ON -DJANSSON_EXAMPLES=OFF
cmake_build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
cmake_build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF
cmake_build libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF
cmake_build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_build libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_MINIMP3=ON -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF

echo "$(( $(date +%s) - started )) seconds on $(nproc) cores" >"${staging}/build-time"
touch "${staging}/complete"
# Another run may have finished first: its prefix is as good as ours.
mv -T "${staging}" "${prefix}" 2>/dev/null || [[ -f "${prefix}/complete" ]]
echo "web-libs: built in $(cat "${prefix}/build-time"): ${prefix}" >&2
echo "${prefix}"
