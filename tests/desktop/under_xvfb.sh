# Sourced by the window tests that drive the game with xdotool, with the test's own arguments: runs
# the test again under a virtual X server (skipped with status 77 when xvfb-run or xdotool is
# missing), so that from here on $1 is --inside and the test's arguments follow. Gives the test a
# work folder, $work, removed at the end, and ends the game whose process id is in $game.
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
cleanup() {
  [[ -n $game ]] && kill "$game" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
