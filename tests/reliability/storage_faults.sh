#!/usr/bin/env bash
# The writable folder under every fault that can be made here, against what each write reports:
# the photo's capture, its copy to the gallery, the settings, the simulator's trace and the desktop's
# trace and recording. Each row checks that a write reported done lies whole on disk, that one
# reported failed left no new or cut file, and that the settings saved before the fault are still
# served during it and kept after it.
#
# Rows: small tmpfs folders of the given sizes and a read-only bind mount (both need a mount
# namespace: skipped with a message where mounts are not allowed), the same full folders through a
# file size limit (which holds for root too), the folder removed mid-run, a file put in its place
# mid-run, a dangling link in the gallery, a gallery that is a link loop, and /dev/full as the
# desktop's trace and recording.
#
# Usage: storage_faults.sh KESTROVA_SIM KESTROVA PNG_WHOLE ASSETS [SIZE_KB...]   (sizes: 16 64 160 400)
# Prints one line a row and the figures; status 1 when any check failed.
set -uo pipefail

if [[ ${1:-} == --in-namespace ]]; then
  inside=1
  shift
else
  inside=0
fi
simulator=$1 desktop=$2 png_whole=$3 assets=$4
shift 4

session_script='get video10Viewed
set level int 4
wait 1.5
tapnode capture
wait 3.6
tapnode save
wait 0.5
get video10Viewed
scene'
desktop_script='wait 0.2
scene'

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# Each player below runs under a file size limit of ${kilobytes} KB ("unlimited" unless a row sets
# it): every write past it fails, as on a full disk. Statuses go to files: $1 is the row's folder.
kilobytes=unlimited

# The photo session over folder $2; its trace goes through a pipe, beyond any fault, to $1/session.jsonl.
play_session() {
  local row=$1 folder=$2
  (trap '' XFSZ; ulimit -f "$kilobytes"
   printf '%s\n' "$session_script" |
     "$simulator" --assets "$assets" --start GamePlaySceneMakeUp --writable "$folder" 2>"$row/session.err"
   echo $? >"$row/session.status") | cat >"$row/session.jsonl"
}

# A launch over folder $2 whose trace goes into the file $3, in the fault.
play_trace() {
  local row=$1 folder=$2 trace=$3
  (trap '' XFSZ; ulimit -f "$kilobytes"
   printf 'get video10Viewed\nscene\n' |
     "$simulator" --assets "$assets" --host none --writable "$folder" >"$trace" 2>"$row/trace.err"
   echo $? >"$row/trace.status") 2>>"$row/shell.err"
}

# The desktop over folder $2: a short script traced into $3, then a half-second recording into $4.
play_desktop() {
  local row=$1 folder=$2 trace=$3 recording=$4
  printf '%s\n' "$desktop_script" >"$row/desktop.script"
  (trap '' XFSZ; ulimit -f "$kilobytes"
   "$desktop" --assets "$assets" --writable "$folder" --script "$row/desktop.script" --trace "$trace" \
     >/dev/null 2>"$row/desktop-trace.err"
   echo $? >"$row/desktop-trace.status"
   timeout --preserve-status -s TERM 0.5 "$desktop" --assets "$assets" --writable "$folder" --record "$recording" \
     >/dev/null 2>"$row/recording.err"
   echo $? >"$row/recording.status")
}

# Plays everything over folder $2, the trace and the recording into folder $3.
play_all() {
  play_session "$1" "$2"
  play_trace "$1" "$2" "$3/trace.jsonl"
  play_desktop "$1" "$2" "$3/desktop-trace.jsonl" "$3/recording.script"
}

# Inside a mount namespace of its own: mounts the fault on $row/mnt, plays there and copies what the
# folder holds afterwards to $row/after, for the checks outside.
if [[ $inside == 1 ]]; then
  kind=$1 size=$2 row=$3
  mount --make-rprivate / 2>/dev/null || true
  mkdir -p "$row/mnt"
  if [[ $kind == tmpfs ]]; then
    mount -t tmpfs -o "size=${size}k" tmpfs "$row/mnt" || exit 77
    cp -a "$row/prepared" "$row/mnt/writable" 2>/dev/null || true
  else
    cp -a "$row/prepared" "$row/mnt/writable"
    { mount --bind "$row/mnt" "$row/mnt" && mount -o remount,bind,ro "$row/mnt"; } || exit 77
  fi
  play_all "$row" "$row/mnt/writable" "$row/mnt"
  mkdir -p "$row/after" "$row/outputs"
  cp -a "$row/mnt/writable/." "$row/after/" 2>/dev/null || true
  for file in trace.jsonl desktop-trace.jsonl recording.script; do
    [[ -e $row/mnt/$file ]] && cp "$row/mnt/$file" "$row/outputs/$file"
  done
  exit 0
fi

sizes=("$@")
[[ ${#sizes[@]} -gt 0 ]] || sizes=(16 64 160 400)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0 rows=0 skipped=0 reported_done=0 reported_wrongly=0 settings_lost=0
problems=()
fail() {
  problems+=("$1")
  failed=1
}

# A folder with the settings an earlier launch saved: the Stage's video was watched.
prepare() {
  mkdir -p "$1"
  printf 'set video10Viewed bool true\nset firstLoad bool false\n' |
    "$simulator" --assets "$assets" --host none --writable "$1" >/dev/null 2>&1
}

# The setting the earlier launch saved, as a launch over folder $1 reads it.
saved_setting() {
  local folder=$1 copy=$work/reading
  rm -rf "$copy" && cp -a "$folder" "$copy"
  printf 'get video10Viewed\n' | "$simulator" --assets "$assets" --host none --writable "$copy" 2>/dev/null |
    grep -o '"key":"video10Viewed","value":[a-z]*' | sed 's/.*://'
}

# Checks the photo session played in row folder $1 ($2: its name) over the writable folder $3 as
# it is afterwards (may be gone); $4: whether the folder must still hold the earlier settings; $5:
# the gallery's entries before.
check_session() {
  local row=$1 name=$2 folder=$3 kept_after=$4 photos_before=$5
  local trace=$row/session.jsonl capture=$folder/GalleryImageName.png status
  status=$(cat "$row/session.status")
  [[ $status == 0 ]] || fail "$name: the photo session ended with status $status: $(head -c 300 "$row/session.err")"
  # The capture.
  if grep -q '"ev":"capture","file":"GalleryImageName.png","ok":true' "$trace"; then
    reported_done=$((reported_done + 1))
    if ! "$png_whole" "$capture" >/dev/null 2>&1; then
      reported_wrongly=$((reported_wrongly + 1))
      fail "$name: the capture was reported saved but is not whole on disk"
    fi
  elif [[ -e $capture || -L $capture ]]; then
    fail "$name: a failed capture left a file"
  fi
  # The gallery copy.
  local saved
  saved=$(grep -o 'savePhoto: saved gallery/photo_[0-9]*\.png' "$trace" | sed 's/.*saved //')
  if [[ -n $saved ]]; then
    reported_done=$((reported_done + 1))
    if ! "$png_whole" "$folder/$saved" >/dev/null 2>&1 || ! cmp -s "$folder/$saved" "$capture"; then
      reported_wrongly=$((reported_wrongly + 1))
      fail "$name: $saved was reported saved but is not the whole capture on disk"
    fi
  fi
  local photos_after expected=$photos_before
  photos_after=$(find "$folder/gallery" -mindepth 1 2>/dev/null | wc -l)
  [[ -n $saved ]] && expected=$((photos_before + 1))
  [[ $photos_after == "$expected" ]] || fail "$name: the gallery holds $photos_after entries, not $expected"
  if find "$folder" -name '*.partial' 2>/dev/null | grep -q .; then fail "$name: a partial file was left"; fi
  # The settings: served during the fault, kept after it.
  local served
  served=$(grep -c '"ev":"value","key":"video10Viewed","value":true' "$trace")
  if [[ $served != 2 ]]; then
    settings_lost=$((settings_lost + 1))
    fail "$name: the earlier setting was not served during the run ($served of 2 answers)"
  fi
  if [[ $kept_after == 1 && $(saved_setting "$folder") != true ]]; then
    settings_lost=$((settings_lost + 1))
    fail "$name: the earlier setting is lost after the run"
  fi
}

# A run that ended well ($2: its status) wrote its file $3 whole, which then ends with a line that
# matches $4; one that did not said so on standard error ($5) with the word $6.
check_output() {
  local name=$1 status=$2 file=$3 ending=$4 errors=$5 word=$6
  if [[ $status == 0 ]]; then
    reported_done=$((reported_done + 1))
    if ! { tail -n 1 "$file" | grep -q -- "$ending" && [[ $(tail -c 1 "$file" | od -An -tx1 | tr -d ' ') == 0a ]]; } 2>/dev/null; then
      reported_wrongly=$((reported_wrongly + 1))
      fail "$name: the $word was reported written (status 0) but is cut"
    fi
  elif [[ ! -e $errors && ! -e $file ]]; then
    # The shell could not even open the output: nothing ran, nothing was claimed.
    :
  elif ! grep -q "$word" "$errors" 2>/dev/null; then
    fail "$name: status $status without saying the $word was lost: $(head -c 300 "$errors" 2>/dev/null)"
  fi
}

# Checks the trace and the recording of row folder $1 ($2: its name), written into folder $3.
check_outputs() {
  local row=$1 name=$2 outputs=$3
  check_output "$name" "$(cat "$row/trace.status")" "$outputs/trace.jsonl" '"ev":"running"' "$row/trace.err" trace
  check_output "$name (desktop)" "$(cat "$row/desktop-trace.status")" "$outputs/desktop-trace.jsonl" '"ev":"running"' \
    "$row/desktop-trace.err" trace
  check_output "$name (desktop)" "$(cat "$row/recording.status")" "$outputs/recording.script" '' "$row/recording.err" \
    recording
}

report_row() {
  local row=$1 name=$2
  rows=$((rows + 1))
  printf '%-28s capture %-5s gallery %-40s trace %s, desktop trace %s, recording %s\n' "$name" \
    "$(grep -o '"ok":[a-z]*' "$row/session.jsonl" | head -1 | sed 's/"ok"://')" \
    "$(grep -o 'savePhoto: [^"]*' "$row/session.jsonl" | sed 's/savePhoto: //' | head -c 40)" \
    "$(cat "$row/trace.status" 2>/dev/null || echo -)" "$(cat "$row/desktop-trace.status" 2>/dev/null || echo -)" \
    "$(cat "$row/recording.status" 2>/dev/null || echo -)"
}

can_mount=0
mkdir -p "$work/probe"
if unshare -m sh -c "mount -t tmpfs -o size=16k tmpfs '$work/probe'" 2>/dev/null; then
  can_mount=1
else
  echo "SKIP: the tmpfs and read-only rows: no mount namespace can be made here (needs CAP_SYS_ADMIN);"
  echo "      the same full folders are met through a file size limit below"
fi

# A row in a mount namespace: $1 tmpfs|readonly, $2 size (KB), $3 row name.
mounted_row() {
  local kind=$1 size=$2 name=$3 row=$work/$3
  if [[ $can_mount == 0 ]]; then
    skipped=$((skipped + 1))
    return
  fi
  prepare "$row/prepared"
  if ! unshare -m bash "$0" --in-namespace "$simulator" "$desktop" "$png_whole" "$assets" "$kind" "$size" "$row"; then
    fail "$name: the row could not be set up"
    return
  fi
  check_session "$row" "$name" "$row/after" 1 0
  check_outputs "$row" "$name" "$row/outputs"
  report_row "$row" "$name"
}

# A row under a file size limit of $1 KB.
limited_row() {
  local name="file-size-limit-${1}k" row=$work/limit-$1
  prepare "$row/writable"
  kilobytes=$1 play_all "$row" "$row/writable" "$row"
  check_session "$row" "$name" "$row/writable" 1 0
  check_outputs "$row" "$name" "$row"
  report_row "$row" "$name"
}

# A row whose folder is taken away after the first answer: $1 the row name, $2 what is put in the
# folder's place ("nothing" or "file"). What it held is gone; what is reported must still match.
vanishing_row() {
  local name=$1 replacement=$2 row=$work/$1
  local folder=$row/writable trace=$row/session.jsonl
  prepare "$folder"
  coproc game { "$simulator" --assets "$assets" --start GamePlaySceneMakeUp --writable "$folder" 2>"$row/session.err"; }
  local to_game=${game[1]} from_game=${game[0]} pid=$game_PID line
  printf 'get video10Viewed\nget marker\n' >&"$to_game"
  while IFS= read -r line <&"$from_game"; do
    echo "$line" >>"$trace"
    [[ $line == *'"key":"marker"'* ]] && break
  done
  rm -rf "$folder"
  [[ $replacement == file ]] && echo "not a folder" >"$folder"
  sed 1d <<<"$session_script" >&"$to_game"
  exec {to_game}>&-
  cat <&"$from_game" >>"$trace"
  local status=0
  wait "$pid" || status=$?
  echo "$status" >"$row/session.status"
  mkdir -p "$row/seen"
  [[ -d $folder ]] && cp -a "$folder/." "$row/seen/"
  check_session "$row" "$name" "$row/seen" 0 0
  report_row "$row" "$name"
}

dangling_link_row() {
  local name=dangling-link-in-gallery row=$work/dangling
  prepare "$row/writable"
  mkdir -p "$row/writable/gallery"
  ln -s "$row/nowhere.png" "$row/writable/gallery/photo_0001.png"
  play_session "$row" "$row/writable"
  check_session "$row" "$name" "$row/writable" 1 1
  grep -q 'savePhoto: saved gallery/photo_0002.png' "$row/session.jsonl" ||
    fail "$name: the photo did not go to the next free name"
  report_row "$row" "$name"
}

# A gallery that names itself: the save fails with the system's reason and the session plays on.
link_loop_row() {
  local name=gallery-link-loop row=$work/loop
  prepare "$row/writable"
  ln -s gallery "$row/writable/gallery"
  play_session "$row" "$row/writable"
  check_session "$row" "$name" "$row/writable" 1 0
  grep -q 'savePhoto: the gallery cannot be made: Too many levels of symbolic links' "$row/session.jsonl" ||
    fail "$name: the failed save gave no reason"
  report_row "$row" "$name"
}

# The desktop's trace and recording onto a device that takes nothing.
full_device_row() {
  local name=dev-full row=$work/devfull
  prepare "$row/writable"
  play_desktop "$row" "$row/writable" /dev/full /dev/full
  check_output "$name (desktop)" "$(cat "$row/desktop-trace.status")" /dev/null x "$row/desktop-trace.err" trace
  check_output "$name (desktop)" "$(cat "$row/recording.status")" /dev/null x "$row/recording.err" recording
  rows=$((rows + 1))
  printf '%-28s desktop trace %s, recording %s\n' "$name" "$(cat "$row/desktop-trace.status")" \
    "$(cat "$row/recording.status")"
}

for size in "${sizes[@]}"; do mounted_row tmpfs "$size" "tmpfs-${size}k"; done
mounted_row readonly 0 read-only-bind-mount
for size in 16 64 400; do limited_row "$size"; done
vanishing_row removed-mid-run nothing
vanishing_row file-in-its-place-mid-run file
dangling_link_row
link_loop_row
full_device_row

echo "storage faults: $rows rows ($skipped skipped), saves reported done: $reported_done, reported done but not on disk: $reported_wrongly, earlier settings lost: $settings_lost"
for problem in "${problems[@]}"; do echo "FAIL: $problem"; done
exit $failed
