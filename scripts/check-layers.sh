#!/usr/bin/env bash
# Checks the layers (docs/architecture.md): each folder includes only its own files and those of
# the folders before it in `layers`; a front end (desktop/, web/, sim/) includes whatever lies
# below it but never another front end's files, and no folder's build files compile a front end's
# files by path. Prints each offending line and exits 1; 0 when the tree keeps to the layers.
# Usage: check-layers.sh [ROOT]   (default: this repository)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

layers=(engine effects bridge screens frame activities app host script platform)
front_ends=(desktop web sim)
problems=0

# Lines of `folder`'s C and C++ files that include a project folder outside `allowed`.
check_includes() {
  local folder=$1
  shift
  [[ -d $folder ]] || return 0
  local allowed
  allowed="|$(printf '%s|' "$@")"
  local line file included
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#[[:space:]]*include[[:space:]]*"([a-z]+)\/.*/\1/' <<<"${line#*:}")
    case " ${layers[*]} ${front_ends[*]} " in *" $included "*) ;; *) continue ;; esac
    if [[ $allowed != *"|$included|"* ]]; then
      echo "$file: $folder/ includes $included/: ${line#*:}"
      problems=$((problems + 1))
    fi
  done < <(grep -rnE --include='*.cpp' --include='*.h' --include='*.c' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z]+/' "$folder" |
           sed -E 's/^([^:]*):[0-9]+:/\1:/')
}

# Build files of `folder` that name a front end's folder other than its own.
check_build_files() {
  local folder=$1 own=$2
  [[ -d $folder ]] || return 0
  local front_end line
  for front_end in "${front_ends[@]}"; do
    [[ $front_end == "$own" ]] && continue
    while IFS= read -r line; do
      echo "$line: $folder/ compiles files of $front_end/"
      problems=$((problems + 1))
    done < <(grep -rnE --include='CMakeLists.txt' --include='*.cmake' "(PROJECT_SOURCE_DIR|CMAKE_SOURCE_DIR)\}/$front_end/|\.\./$front_end/" "$folder" || true)
  done
}

below=()
for layer in "${layers[@]}"; do
  below+=("$layer")
  check_includes "$layer" "${below[@]}"
  check_build_files "$layer" ""
done
for front_end in "${front_ends[@]}"; do
  check_includes "$front_end" "${layers[@]}" "$front_end"
  check_build_files "$front_end" "$front_end"
done

if ((problems > 0)); then
  echo "layers: $problems includes or build lines cross the layers (docs/architecture.md)" >&2
  exit 1
fi
echo "layers: every folder keeps to its layer"
