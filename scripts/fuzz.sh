#!/usr/bin/env bash
# Fuzzes every reader of outside input with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer), the targets side by side.
#
#   scripts/fuzz.sh --short           the short run of `make test`: 200,000 inputs for the fast
#                                     targets, 20,000 for those that read files and build nodes
#   scripts/fuzz.sh --runs N          each target for N inputs
#   scripts/fuzz.sh --seconds S       each target for S seconds, or 10 million inputs if sooner,
#                                     and its figures written into docs/reliability.md
#
# An input that crashes, leaks, trips a sanitizer or takes longer than 1 s fails the run; the
# fuzzer's log and the input are left in build/fuzz/logs and build/fuzz.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: scripts/fuzz.sh --short | --runs N | --seconds S [TARGET...]" >&2
  exit 2
}

[[ $# -ge 1 ]] || usage
mode=$1
shift
amount=""
if [[ $mode != --short ]]; then
  [[ $# -ge 1 ]] || usage
  amount=$1
  shift
fi
case "$mode" in
  --short | --runs | --seconds) ;;
  *) usage ;;
esac

# Target, seed folders (read only), longest input in bytes.
declare -A seeds=(
  [native_entry]="tests/bridge/fuzz/corpus"
  [promotion_rules]="tests/fuzz/corpus/promotion_rules"
  [layout_file]="assets/scenes"
  [particle_file]="assets/particles"
  [png_check]="tests/fuzz/corpus/png_check"
  [script_line]="tests/sessions"
)
declare -A short_runs=(
  [native_entry]=200000 [promotion_rules]=200000 [layout_file]=20000 [particle_file]=20000 [png_check]=200000
  [script_line]=20000
)
declare -A longest=(
  [native_entry]=4096 [promotion_rules]=4096 [layout_file]=65536 [particle_file]=8192 [png_check]=65536
  [script_line]=8192
)
targets=("$@")
[[ ${#targets[@]} -gt 0 ]] || targets=(native_entry promotion_rules layout_file particle_file png_check script_line)

jobs=${KESTROVA_FUZZ_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKESTROVA_FUZZ=ON \
  -DKESTROVA_SANITIZE=address,undefined >/dev/null
binaries=()
for target in "${targets[@]}"; do
  [[ -n "${seeds[$target]:-}" ]] || { echo "fuzz: unknown target $target" >&2; exit 2; }
  binaries+=("kestrova_${target}_fuzz")
done
cmake --build build/fuzz -j "${jobs}" --target "${binaries[@]}"

binaryOf() {
  if [[ $1 == native_entry ]]; then echo "build/fuzz/tests/bridge/kestrova_native_entry_fuzz"; else echo "build/fuzz/tests/fuzz/kestrova_$1_fuzz"; fi
}

# The inputs a target is run for, or the time.
limit_for() {
  case "$mode" in
    --short) echo "-runs=${short_runs[$1]}" ;;
    --runs) echo "-runs=${amount}" ;;
    --seconds) echo "-max_total_time=${amount} -runs=10000000" ;;
  esac
}

mkdir -p build/fuzz/logs
pids=()
for target in "${targets[@]}"; do
  # New inputs go to the build's own corpus folder; the seeds stay as they are.
  mkdir -p "build/fuzz/corpus/${target}"
  # shellcheck disable=SC2086,SC2046 # the limit and the seed folders are lists
  "$(binaryOf "$target")" $(limit_for "$target") -seed=1 -timeout=1 -rss_limit_mb=2048 -max_len="${longest[$target]}" \
    -print_final_stats=1 -artifact_prefix="build/fuzz/${target}-" \
    "build/fuzz/corpus/${target}" ${seeds[$target]} >"build/fuzz/logs/${target}.log" 2>&1 &
  pids+=($!)
done

failed=0
rows=""
for index in "${!targets[@]}"; do
  target=${targets[$index]}
  log="build/fuzz/logs/${target}.log"
  if ! wait "${pids[$index]}"; then
    echo "fuzz: ${target} failed; the end of ${log}:" >&2
    tail -40 "$log" >&2
    failed=1
    continue
  fi
  inputs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  seconds=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\2/p' "$log" | tail -1)
  rate=$(( ${inputs:-0} / (${seconds:-0} > 0 ? ${seconds} : 1) ))
  slowest=$(sed -n 's/^stat::slowest_unit_time_sec: *\([0-9]*\)/\1/p' "$log" | tail -1)
  echo "fuzz: ${target}: ${inputs} inputs in ${seconds} s, no failure" >&2
  rows+="| ${target} | ${inputs} | ${seconds} | ${rate} | ${slowest:-0} | 0 |"$'\n'
done
[[ $failed -eq 0 ]] || exit 1

if [[ $mode == --seconds ]]; then
  table="| Target | Inputs | Seconds | Inputs a second | Slowest input (s) | Crashes, leaks, slow inputs |"$'\n'
  table+="|---|---|---|---|---|---|"$'\n'"${rows}"
  table+=$'\n'"Measured $(date -u +%Y-%m-%d) on $(nproc) cores, all targets side by side, ${amount} s each at most."
  python3 - "$table" <<'EOF'
import re, sys
path = "docs/reliability.md"
text = open(path).read()
begin, end = "<!-- fuzz figures: written by scripts/fuzz.sh --seconds -->", "<!-- end of fuzz figures -->"
updated = re.sub(re.escape(begin) + ".*?" + re.escape(end), lambda _: begin + "\n" + sys.argv[1] + "\n" + end, text, flags=re.S)
open(path, "w").write(updated)
EOF
  echo "fuzz: figures written into docs/reliability.md" >&2
fi
