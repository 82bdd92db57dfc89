#!/usr/bin/env bash
# Builds everything and runs the whole suite three ways: plain, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the thread tests under ThreadSanitizer; then fuzzes every reader
# of outside input for a bounded number of inputs each, and plays the browser build in headless
# chromium (scripts/web-test.sh). The long campaigns are scripts/reliability.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/bootstrap.sh

# First the layers (docs/architecture.md): no front end includes or compiles another's files.
echo "== layers" >&2
bash scripts/check-layers.sh

jobs=$(nproc)

passed=0
build_targets=""

build_and_test() {
  local folder=$1
  shift
  echo "== ${folder}" >&2
  cmake -S . -B "build/${folder}" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >/dev/null
  # shellcheck disable=SC2086 # a list of targets
  cmake --build "build/${folder}" -j "${jobs}" ${build_targets:+--target ${build_targets}}
  ctest --test-dir "build/${folder}" --output-on-failure -j "${jobs}" --timeout 600 | tee "build/${folder}/ctest.log"
  local count
  count=$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\).*/\1/p' "build/${folder}/ctest.log")
  passed=$((passed + ${count:-0}))
}

build_and_test debug
# The sanitizer build reads the debug build's data pack: the same pack, made once.
build_and_test asan -DKESTROVA_SANITIZE=address,undefined -DKESTROVA_DATA_PACK_FROM="${PWD}/build/debug/assets"
build_targets="kestrova_store_thread_tests kestrova_worker_thread_tests kestrova_network_tests" build_and_test tsan -DKESTROVA_SANITIZE=thread -DKESTROVA_THREAD_TESTS_ONLY=ON

echo "== fuzz" >&2
# KESTROVA_FUZZ_RUNS=N runs every target for N inputs instead.
if [[ -n "${KESTROVA_FUZZ_RUNS:-}" ]]; then bash scripts/fuzz.sh --runs "${KESTROVA_FUZZ_RUNS}"; else bash scripts/fuzz.sh --short; fi

echo "== web" >&2
bash scripts/web-test.sh | tee build/web-test.log
count=$(sed -n 's/^web: \([0-9]*\) passed, 0 failed$/\1/p' build/web-test.log)
passed=$((passed + ${count:-0}))

echo "all suites: ${passed} passed, 0 failed"
