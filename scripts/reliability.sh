#!/usr/bin/env bash
# The long reliability campaigns, one command each; each writes its figures into
# docs/reliability.md. None of them runs in `make test`, which runs their short forms.
#
#   scripts/reliability.sh fuzz SECONDS     every fuzz target for SECONDS (10 million inputs at most)
#   scripts/reliability.sh kills N          the settings store killed N times while two threads write
#   scripts/reliability.sh broken-files     every data file broken every way, a walk over each
#   scripts/reliability.sh build-matrix     every build type with every sanitizer setting, g++ and clang
#   scripts/reliability.sh storage          full folders of 16 KB to 400 KB and every other folder fault,
#                                           and the photo writes of 3 photos killed at every step
#   scripts/reliability.sh touches N        N random sessions of 2,000 actions from every screen
#   scripts/reliability.sh all              all six (fuzz for 300 s, 1,000 kills, 200 random sessions)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${KESTROVA_JOBS:-$(nproc)}

# Replaces the figures between the campaign's two markers in docs/reliability.md.
write_figures() {
  local campaign=$1 figures=$2
  python3 - "$campaign" "$figures" <<'EOF'
import re, sys
path = "docs/reliability.md"
campaign, figures = sys.argv[1], sys.argv[2]
text = open(path).read()
begin, end = f"<!-- {campaign} figures: written by scripts/reliability.sh -->", f"<!-- end of {campaign} figures -->"
if begin not in text:
    sys.exit(f"no {campaign} figures in {path}")
text = re.sub(re.escape(begin) + ".*?" + re.escape(end), lambda _: begin + "\n" + figures + "\n" + end, text, flags=re.S)
open(path, "w").write(text)
EOF
}

measured() { echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores in $1 s."; }

# The data pack the sanitizer build reads, made by the debug build as in `make test`.
pack=build/debug/assets

# The sanitizer build the campaigns run on, so that a memory error counts as a failure too.
sanitizer_build() {
  cmake -S . -B build/debug -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build build/debug -j "${jobs}" --target kestrova_assets
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_SANITIZE=address,undefined \
    -DKESTROVA_DATA_PACK_FROM="${PWD}/${pack}" >/dev/null
  cmake --build build/asan -j "${jobs}" "$@"
}

campaign_kills() {
  local kills=$1 start=$SECONDS output
  sanitizer_build --target kestrova_store_kill_campaign
  output=$(build/asan/tests/engine/kestrova_store_kill_campaign --kills "$kills" --seed "$RANDOM")
  echo "$output"
  write_figures kills "\`${output}\`"$'\n\n'"$(measured $((SECONDS - start)))"
}

campaign_broken_files() {
  local start=$SECONDS output
  sanitizer_build --target kestrova_broken_file_campaign
  output=$(build/asan/tests/reliability/kestrova_broken_file_campaign --simulator build/asan/sim/kestrova-sim \
    --assets "${pack}" --script tests/sessions/launch_to_home.script --jobs "${jobs}")
  echo "$output"
  write_figures broken-files "\`\`\`"$'\n'"${output}"$'\n'"\`\`\`"$'\n\n'"$(measured $((SECONDS - start)))"
}

campaign_build_matrix() {
  local start=$SECONDS rows="| Compiler | Build type | none | address,undefined | thread |"$'\n'"|---|---|---|---|---|" failed=0
  for compiler in g++ clang++; do
    for type in Debug Release RelWithDebInfo MinSizeRel; do
      local row="| ${compiler} | ${type} |"
      for sanitizers in none address,undefined thread; do
        local folder="build/matrix/${compiler}-${type}-${sanitizers}" setting=""
        [[ $sanitizers == none ]] || setting=$sanitizers
        local c_compiler=gcc
        [[ $compiler == clang++ ]] && c_compiler=clang
        if CC=$c_compiler CXX=$compiler cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
             -DKESTROVA_SANITIZE="$setting" >/dev/null && cmake --build "$folder" -j "${jobs}" >"${folder}.log" 2>&1; then
          row+=" builds |"
        else
          row+=" **fails** (${folder}.log) |"
          failed=1
        fi
        rm -rf "$folder"
      done
      echo "$row"
      rows+=$'\n'"$row"
    done
  done
  write_figures build-matrix "${rows}"$'\n\n'"$(measured $((SECONDS - start)))"
  return $failed
}

campaign_storage() {
  local start=$SECONDS faults kills sizes failed=0
  sanitizer_build --target kestrova-sim kestrova png_whole kestrova_assets
  sizes=$(seq 16 8 400)
  # shellcheck disable=SC2086
  faults=$(bash tests/reliability/storage_faults.sh build/asan/sim/kestrova-sim build/asan/desktop/kestrova \
    build/asan/tests/reliability/png_whole "${pack}" $sizes) || failed=1
  echo "$faults"
  kills=$(bash tests/reliability/photo_kills.sh build/asan/sim/kestrova-sim build/asan/tests/reliability/png_whole \
    "${pack}" 3) || failed=1
  echo "$kills"
  write_figures storage "\`\`\`"$'\n'"${faults}"$'\n'"${kills}"$'\n'"\`\`\`"$'\n\n'"$(measured $((SECONDS - start)))"
  return $failed
}

campaign_touches() {
  local sessions=$1 start=$SECONDS output failed=0
  sanitizer_build --target kestrova-sim
  output=$(KESTROVA_JOBS="${jobs}" bash tests/reliability/random_touches.sh build/asan/sim/kestrova-sim "$sessions" 2000 \
    "$RANDOM") || failed=1
  echo "$output"
  write_figures touches "\`\`\`"$'\n'"${output}"$'\n'"\`\`\`"$'\n\n'"$(measured $((SECONDS - start)))"
  return $failed
}

[[ $# -ge 1 ]] || { sed -n '2,13p' "$0" >&2; exit 2; }
case "$1" in
  fuzz) bash scripts/fuzz.sh --seconds "${2:?seconds}" ;;
  kills) campaign_kills "${2:?number of kills}" ;;
  broken-files) campaign_broken_files ;;
  build-matrix) campaign_build_matrix ;;
  storage) campaign_storage ;;
  touches) campaign_touches "${2:?number of sessions a screen}" ;;
  all)
    bash scripts/fuzz.sh --seconds 300
    campaign_kills 1000
    campaign_broken_files
    campaign_storage
    campaign_touches 200
    campaign_build_matrix
    ;;
  *) sed -n '2,13p' "$0" >&2; exit 2 ;;
esac
