#!/usr/bin/env bash
# Builds everything and runs the whole suite three ways: plain, under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the thread tests under ThreadSanitizer; then fuzzes every reader
# of outside input for a bounded number of inputs each, and plays the browser build in headless
# chromium (scripts/web-test.sh). The long campaigns are scripts/reliability.sh.
# The browser test needs only the debug build: it plays while the sanitizer builds, their tests and
# the fuzzing run at a lower priority, which take the time the browser spends waiting on its
# throttled downloads and game frames.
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

echo "== web (beside the sanitizers, its output at the end)" >&2
web_log=build/web-test.log
setsid bash scripts/web-test.sh >"${web_log}" 2>&1 &
web_test=$!
trap 'kill -- "-${web_test}" 2>/dev/null || true' EXIT
renice -n 10 -p $$ >/dev/null
# The sanitizer build reads the debug build's data pack: the same pack, made once.
build_and_test asan -DKESTROVA_SANITIZE=address,undefined -DKESTROVA_DATA_PACK_FROM="${PWD}/build/debug/assets"
build_targets="kestrova_store_thread_tests kestrova_worker_thread_tests kestrova_network_tests" build_and_test tsan -DKESTROVA_SANITIZE=thread -DKESTROVA_THREAD_TESTS_ONLY=ON

echo "== fuzz" >&2
# KESTROVA_FUZZ_RUNS=N runs every target for N inputs instead.
if [[ -n "${KESTROVA_FUZZ_RUNS:-}" ]]; then bash scripts/fuzz.sh --runs "${KESTROVA_FUZZ_RUNS}"; else bash scripts/fuzz.sh --short; fi

echo "== web" >&2
web_status=0
wait "${web_test}" || web_status=$?
trap - EXIT
cat "${web_log}"
if [[ ${web_status} -ne 0 ]]; then
  echo "test: the browser test failed (status ${web_status})" >&2
  exit "${web_status}"
fi
count=$(sed -n 's/^web: \([0-9]*\) passed, 0 failed$/\1/p' "${web_log}")
passed=$((passed + ${count:-0}))

echo "all suites: ${passed} passed, 0 failed"
