# Sourced by the window tests that drive the game with xdotool, with the test's own arguments: runs
# the test again under a virtual X server (skipped with status 77 when xvfb-run or xdotool is
# missing), so that from here on $1 is --inside and the test's arguments follow. Gives the test a
# work folder, $work, removed at the end, and ends the game whose process id is in $game and the
# window manager that start_window_manager started. count_in_trace and trace_passes read the trace
# file the test names in $trace.
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is missing (Debian packages xvfb, xdotool)"
      exit 77
    fi
  done
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inside "$@"
fi

work=$(mktemp -d)
game=
manager=
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null || true
  [[ -n $manager ]] && kill "$manager" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Starts the window manager $1 ("none" for none) and waits until it manages the screen; skips the
# test when it is not installed.
start_window_manager() {
  [[ $1 == none ]] && return 0
  if ! command -v "$1" >/dev/null; then
    echo "SKIP: $1 is missing (Debian package $1)"
    exit 77
  fi
  "$1" >"$work/$1.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "FAIL: $1 did not start" >&2
  cat "$work/$1.log" >&2
  exit 1
}

# How often a line of the trace $trace matching $1 has been written.
count_in_trace() { grep -c -- "$1" "$trace" 2>/dev/null || true; }

# Polls for more than $2 lines of the trace $trace matching $1, for up to $3 tenths of a second.
trace_passes() {
  for _ in $(seq "$3"); do
    [[ $(count_in_trace "$1") -gt $2 ]] && return 0
    sleep 0.1
  done
  return 1
}
