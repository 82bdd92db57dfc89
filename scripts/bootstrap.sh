#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the desktop game and the browser build need,
# when any are missing, and the browser test's npm packages (pinned in tests/web/package-lock.json).
# As root it runs apt-get; otherwise it prints the one command to run and fails.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjansson-dev libsqlite3-dev zlib1g-dev libcurl4-openssl-dev libbox2d-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  openjdk-17-jdk-headless
  xvfb xdotool openbox x11-utils strace libegl-mesa0 libgl1-mesa-dri
  librsvg2-bin zopfli brotli
  python3 festival festvox-us-slt-hts sox libsox-fmt-mp3 lame abcmidi fluidsynth fluid-soundfont-gm
  pocketsphinx pocketsphinx-en-us
  emscripten nodejs dpkg-dev tcl chromium
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

# The browser test's driver, exactly as the lock file pins it; again when the lock file changes.
install_test_modules() {
  local folder
  folder="$(dirname "$0")/../tests/web"
  if cmp -s "${folder}/package-lock.json" "${folder}/node_modules/.installed-lock.json"; then return 0; fi
  echo "Installing the browser test's npm packages" >&2
  (cd "${folder}" && npm ci --no-audit --no-fund --loglevel=error >&2 &&
    cp package-lock.json node_modules/.installed-lock.json)
}

if [[ ${#missing[@]} -eq 0 ]]; then
  install_test_modules
  exit 0
fi

command="apt-get install -y --no-install-recommends ${missing[*]}"
if [[ $(id -u) -ne 0 ]]; then
  echo "Missing packages. Run as root: apt-get update && $command" >&2
  exit 1
fi

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
$command
install_test_modules
