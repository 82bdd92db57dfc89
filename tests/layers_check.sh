#!/usr/bin/env bash
# The layers check passes on this tree and fails on each include or build line planted across the
# layers in a small tree of its own: a front end's include of another's header, a front end's
# build compiling another's file by path, a lower folder including one above it.
# Usage: layers_check.sh CHECK_SCRIPT SOURCE_ROOT
set -euo pipefail
check=$1
source_root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

bash "$check" "$source_root" >/dev/null || { echo "FAIL: the tree itself crosses the layers"; bash "$check" "$source_root"; exit 1; }

plant() {
  local file=$1 line=$2 wanted=$3
  rm -rf "$work/tree"
  mkdir -p "$work/tree/engine" "$work/tree/platform" "$work/tree/desktop" "$work/tree/web" "$work/tree/sim"
  echo '#include "engine/base/Log.h"' >"$work/tree/platform/Fine.cpp"
  echo '#include "platform/FrameClock.h"' >"$work/tree/web/Fine.cpp"
  echo "$line" >"$work/tree/$file"
  local output status=0
  output=$(bash "$check" "$work/tree" 2>&1) || status=$?
  if [[ $status -ne 1 || $output != *"$wanted"* ]]; then
    echo "FAIL: $file with '$line' gave status $status: $output"
    exit 1
  fi
}

plant desktop/Planted.cpp '#include "web/WebGame.h"' 'desktop/ includes web/'
plant sim/Planted.h '#  include "desktop/DesktopGame.h"' 'sim/ includes desktop/'
plant web/CMakeLists.txt 'add_executable(x ${PROJECT_SOURCE_DIR}/desktop/GameWindow.cpp)' 'web/ compiles files of desktop/'
plant platform/Planted.cpp '#include "desktop/GameWindow.h"' 'platform/ includes desktop/'
plant engine/Planted.cpp '#include "app/GameScreens.h"' 'engine/ includes app/'
echo "layers check: passes on the tree, fails on every planted crossing"
