#!/usr/bin/env bash
# Kills the simulator with SIGKILL at each step of its photo writes in turn: strace stops it at the
# Nth call of one system call (creating, writing, syncing, closing, linking, renaming or removing)
# on the capture file, a photo of the gallery, their partial files or their folders, for each such
# system call and N = 1, 2, ... until a session runs past the last one. After each kill the capture file and every photo of the gallery are whole
# pictures, the photo and the settings saved before are kept, and the next session saves its photo.
#
# Usage: photo_kills.sh KESTROVA_SIM PNG_WHOLE ASSETS [PHOTOS]   (PHOTOS taken and saved a session: 1)
# Prints the figures; status 1 when any check failed, 77 when strace cannot run here.
set -uo pipefail
simulator=$1 png_whole=$2 assets=$3 photos=${4:-1}

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace is missing or may not trace here (Debian package strace; ptrace must be allowed)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

session_script="wait 1.5"
for _ in $(seq "$photos"); do session_script+=$'\ntapnode capture\nwait 3.6\ntapnode save\nwait 1'; done
calls=openat,mkdir,write,pwrite64,fsync,fdatasync,close,rename,renameat,renameat2,link,linkat,unlink,unlinkat,sendfile,copy_file_range,ftruncate

# The photo session over folder $1, its trace into $2; the rest of the arguments go before it.
play() {
  local folder=$1 trace=$2
  shift 2
  printf '%s\n' "$session_script" |
    "$@" "$simulator" --assets "$assets" --start GamePlaySceneMakeUp --writable "$folder" >"$trace" 2>/dev/null
}

# The paths whose calls count: the folders, the capture and the photos the sessions may make.
watched_paths() {
  local folder=$1
  printf -- '-P\n%s\n' "$folder" "$folder/gallery" "$folder/GalleryImageName.png" "$folder/GalleryImageName.png.partial"
  for number in $(seq 1 $((2 * photos + 2))); do
    local photo
    photo=$(printf '%s/gallery/photo_%04d.png' "$folder" "$number")
    printf -- '-P\n%s\n' "$photo" "$photo.partial"
  done
}

# A folder as an earlier launch left it, copied for each kill: the Stage's video watched, one photo
# saved.
template=$work/template
mkdir -p "$template"
printf 'set video10Viewed bool true\n' | "$simulator" --assets "$assets" --host none --writable "$template" >/dev/null 2>&1
play "$template" "$work/template.jsonl"
cp "$template/gallery/photo_0001.png" "$work/earlier-photo.png"
prepare() { cp -a "$template" "$1"; }

kills=0 broken=0 lost_photos=0 lost_settings=0 failed_recoveries=0
problems=()
fail() { problems+=("kill at call $1: $2"); }

# Checks the folder a session killed at call $2 left, $1.
check_after_kill() {
  local folder=$1 call=$2
  kills=$((kills + 1))
  for picture in "$folder/GalleryImageName.png" "$folder"/gallery/photo_*.png; do
    [[ -e $picture || -L $picture ]] || continue
    if ! "$png_whole" "$picture" >/dev/null; then
      broken=$((broken + 1))
      fail "$call" "${picture#"$folder"/} is not a whole picture ($(stat -c %s "$picture" 2>/dev/null) bytes)"
    fi
  done
  if ! cmp -s "$folder/gallery/photo_0001.png" "$work/earlier-photo.png"; then
    lost_photos=$((lost_photos + 1))
    fail "$call" "the photo saved before is gone or changed"
  fi
  # The next launch: the settings saved before are read, and a photo is saved.
  local played=$session_script
  session_script=$'get video10Viewed\n'$played
  play "$folder" "$work/recovery.jsonl"
  session_script=$played
  if ! grep -q '"key":"video10Viewed","value":true' "$work/recovery.jsonl"; then
    lost_settings=$((lost_settings + 1))
    fail "$call" "the settings saved before are lost"
  fi
  local saved
  saved=$(grep -o 'savePhoto: saved gallery/photo_[0-9]*\.png' "$work/recovery.jsonl" | tail -1 | sed 's/.*saved //')
  if [[ -z $saved ]] || ! "$png_whole" "$folder/$saved" >/dev/null; then
    failed_recoveries=$((failed_recoveries + 1))
    fail "$call" "the next session did not save its photo"
  fi
}

for name in ${calls//,/ }; do
  for ((count = 1; ; count++)); do
    folder=$work/run-$name-$count
    prepare "$folder"
    mapfile -t paths < <(watched_paths "$folder")
    status=0
    # The shell's own line on the killed job goes nowhere.
    # LeakSanitizer cannot run under a tracer: the sanitizer build checks leaks in the other runs.
    { play "$folder" "$work/killed.jsonl" env ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" strace -f -qq -o /dev/null "${paths[@]}" -e trace="$name" \
        -e inject="$name":signal=KILL:when="$count"; } 2>/dev/null || status=$?
    if [[ $status != 137 ]]; then
      [[ $status == 0 ]] || problems+=("the session under strace ended with status $status, not 0")
      rm -rf "$folder"
      break
    fi
    check_after_kill "$folder" "$name #$count"
    rm -rf "$folder"
  done
done

echo "photo kills: $kills (every write step of $photos photo(s) a session), pictures not whole: $broken, earlier photos lost: $lost_photos, settings lost: $lost_settings, next sessions that could not save: $failed_recoveries"
for problem in "${problems[@]}"; do echo "FAIL: $problem"; done
[[ ${#problems[@]} == 0 && $kills -gt 0 ]]
