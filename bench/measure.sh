#!/bin/sh
# Whole-program measurements of a Release build, by wall clock and /usr/bin/time -v.
#   bench/measure.sh full-pass       [BUILD_DIR] [RUNS]   game seconds per wall second of a session
#   bench/measure.sh round-trips     [BUILD_DIR]          peak resident memory after 10 and 100 round trips
#   bench/measure.sh desktop-launch  [BUILD_DIR] [RUNS]   launch to the first drawn frame of the desktop game
#   bench/measure.sh idle-hub        [BUILD_DIR]          CPU use of the desktop game idling on the hub
#   bench/measure.sh scene-changes   [BUILD_DIR]          the desktop loop's longest turn over many scene changes
#   bench/measure.sh all             [BUILD_DIR] [RUNS]   every figure above and every benchmark, as tables
# BUILD_DIR defaults to build/release; each figure is the median of RUNS runs (default 11).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
build=${2:-build/release}
runs=${3:-11}
sim="$build/sim/kestrova-sim"
desktop="$build/desktop/kestrova"
# The session the full pass plays: from the launch through every activity to the level-up, with the
# script playing the host.
session="$here/../tests/sessions/full_pass.script"
session_options="--host none"
work=$(mktemp -d "${TMPDIR:-/tmp}/kestrova-measure-XXXXXX")
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
median() { sort -g | awk '{ value[NR] = $1 } END { print value[int((NR + 1) / 2)] }'; }

# The game time of a trace's last event (seconds).
last_game_time() { tail -n 1 "$1" | sed 's/^{"t":\([0-9.]*\),.*/\1/'; }

# Peak resident memory of a command (kilobytes), from /usr/bin/time -v.
peak_memory() {
    /usr/bin/time -v "$@" >/dev/null 2>"$work/time.txt" || true
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$work/time.txt"
}

full_pass() {
    "$sim" $session_options --script "$session" >"$work/trace.jsonl"
    game=$(last_game_time "$work/trace.jsonl")
    echo "scenes visited: $(grep -c '"ev":"scene"' "$work/trace.jsonl"), script errors: $(grep -c '"ev":"error"' "$work/trace.jsonl" || true)"
    : >"$work/walls"
    for _ in $(seq "$runs"); do
        start=$(now)
        "$sim" $session_options --script "$session" >/dev/null
        echo $(( $(now) - start )) >>"$work/walls"
    done
    wall=$(median <"$work/walls")
    awk -v game="$game" -v wall="$wall" 'BEGIN {
        printf "session: %.3f s of game time, median %.1f ms of wall time, %.0f game seconds per wall second\n",
               game, wall / 1e6, game / (wall / 1e9) }'
    echo "peak resident memory: $(peak_memory "$sim" $session_options --script "$session") kB"
}

# One round trip: the hub, an activity, back to the hub with its home button, home to the main menu
# with the hub's, and Play to the hub again. The activities take turns.
round_trip_script() {
    sed -n '/^tapnode playBtn$/q;p' "$session"
    echo "tapnode playBtn"
    echo "wait 4"
    for trip in $(seq "$1"); do
        printf 'tapnode level_%d\nwait 3\ntapnode home\nwait 4\ntapnode home\nwait 4\ntapnode playBtn\nwait 4\n' \
            $(( (trip - 1) % 5 ))
    done
    echo "scene"
}

round_trips() {
    for trips in 10 100; do
        round_trip_script "$trips" >"$work/trips$trips.script"
        "$sim" --script "$work/trips$trips.script" >"$work/trips$trips.jsonl"
        errors=$(grep -c '"ev":"error"' "$work/trips$trips.jsonl" || true)
        : >"$work/memory"
        for _ in 1 2 3; do peak_memory "$sim" --script "$work/trips$trips.script" >>"$work/memory"; done
        echo "$trips round trips: $(last_game_time "$work/trips$trips.jsonl") s of game time," \
             "$(grep -c '"class":"GamePlaySceneSelection"' "$work/trips$trips.jsonl") hub scenes, $errors errors," \
             "peak resident memory $(median <"$work/memory") kB"
    done
}

# Starts an Xvfb of its own on a free display number; sets $display and $server.
start_display() {
    display=":$(( 90 + $$ % 100 ))"
    Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
    server=$!
    sleep 1
}

# Clock ticks of CPU time (user and system) a process has used so far.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The desktop game idling on the hub: its CPU use over 30 s of wall time, once the hub is shown.
idle_hub() {
    seconds=30
    round_trip_script 0 | sed '$d' >"$work/hub.script"
    "$sim" --script "$work/hub.script" >"$work/hub.jsonl"
    reached=$(last_game_time "$work/hub.jsonl")
    echo "wait $(( seconds + 10 ))" >>"$work/hub.script"
    start_display
    DISPLAY="$display" "$desktop" --script "$work/hub.script" --trace /dev/null --writable "$work/writable" \
        >/dev/null 2>&1 &
    game=$!
    # The script plays in real time: the hub shows after its game time, plus a margin for the launch.
    sleep "$(awk -v reached="$reached" 'BEGIN { print reached + 3 }')"
    before=$(cpu_ticks "$game")
    sleep "$seconds"
    after=$(cpu_ticks "$game")
    kill "$game" "$server" 2>/dev/null || true
    wait "$game" 2>/dev/null || true
    awk -v ticks=$(( after - before )) -v hertz="$(getconf CLK_TCK)" -v seconds="$seconds" 'BEGIN {
        printf "idle hub on the desktop: %.1f %% of a core over %d s\n", 100 * ticks / hertz / seconds, seconds }'
}

# The desktop game through the launch and three round trips (fifteen scene changes): its loop's
# longest turn, and the turns over a frame (33 ms).
scene_changes() {
    probe="$build/bench/libkestrova_frame_turn_probe.so"
    round_trip_script 3 >"$work/changes.script"
    start_display
    : >"$work/longest"
    for _ in $(seq 3); do
        DISPLAY="$display" LD_PRELOAD="$probe" KESTROVA_FRAME_TURNS_FILE="$work/turns" \
            "$desktop" --script "$work/changes.script" --trace /dev/null --writable "$work/writable-$_" >/dev/null 2>&1
        read -r count longest over <"$work/turns"
        echo "run: $count turns, longest $longest ms, $over over 33 ms"
        echo "$longest" >>"$work/longest"
    done
    kill "$server"
    echo "desktop scene changes: longest turn, median of 3 runs: $(median <"$work/longest") ms"
}

# Medians of a Google Benchmark program's benchmarks matching FILTER: one "name value unit" line each.
bench_medians() {
    "$1" --benchmark_filter="$2" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_color=false 2>/dev/null |
        awk '$1 ~ /_median$/ { name = $1; sub(/_median$/, "", name); print name, $2, $3 }'
}

# Every figure of docs/performance.md from this build, as the tables that page shows.
all() {
    bench="$build/bench"
    echo "Measured at commit $(git -C "$here" rev-parse --short HEAD), $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores."
    echo
    echo '### Scene changes: `'"$bench"'/kestrova_scene_bench --benchmark_filter=buildScene`'
    echo
    echo "| Benchmark | Median | Goal |"
    echo "|---|---|---|"
    bench_medians "$bench/kestrova_scene_bench" 'buildScene' |
        awk '{ printf "| `%s` | %.3f %s | < 2 ms: %s |\n", $1, $2, $3, ($3 == "ms" && $2 < 2) ? "met" : "not met" }'
    echo
    echo '### Drawing: `'"$bench"'/kestrova_scene_bench --benchmark_filter=draw`'
    echo
    bench_medians "$bench/kestrova_scene_bench" 'draw' >"$work/draw"
    awk '{ value[$1] = $2; unit[$1] = $3 } END {
        print "| Benchmark | Median | Goal |"; print "|---|---|---|"
        hub = value["drawSqueezedHub"] / value["drawHub"]
        show = value["drawBusiestScene"] / value["drawBaselineCopy"]
        printf "| `drawHub` | %.3f ms | |\n", value["drawHub"]
        printf "| `drawSqueezedHub` | %.3f ms | within 1.5 x of `drawHub`: %.2f x, %s |\n", value["drawSqueezedHub"], hub, hub <= 1.5 ? "met" : "not met"
        printf "| `drawBusiestScene` (the Stage'"'"'s show) | %.3f ms | within 2 x of `drawBaselineCopy`: %.2f x, %s; under 4 ms: %s |\n", value["drawBusiestScene"], show, show <= 2 ? "met" : "not met", value["drawBusiestScene"] < 4 ? "met" : "not met"
        printf "| `drawBaselineCopy` | %.3f ms | |\n", value["drawBaselineCopy"]
        printf "| `drawBaselineTurnedCopy` | %.3f ms | |\n", value["drawBaselineTurnedCopy"]
    }' "$work/draw"
    echo
    echo '### Engine: `'"$bench"'/kestrova_engine_bench`, rubbing: `kestrova_game_bench`, `kestrova_scene_bench --benchmark_filter=rubbing`'
    echo
    echo "| Benchmark | Median | Goal |"
    echo "|---|---|---|"
    { bench_medians "$bench/kestrova_engine_bench" '.'; bench_medians "$bench/kestrova_game_bench" '.';
      bench_medians "$bench/kestrova_scene_bench" 'rubbing'; } |
        awk '{ goal = ""
               if ($1 ~ /^touchMoveThroughNodes/) goal = sprintf("<= 1 us: %s", ($3 == "us" && $2 <= 1) ? "met" : "not met")
               if ($1 == "touchBeganThroughNodes/200") goal = sprintf("<= 2 us: %s", ($3 == "us" && $2 <= 2) ? "met" : "not met")
               if ($1 ~ /^tearDownListenedScene|^addChildrenReadingEach/) goal = "linear in the count"
               printf "| `%s` | %.3f %s | %s |\n", $1, $2, $3, goal }'
    echo
    echo '### Whole programs: `bench/measure.sh full-pass|round-trips|desktop-launch|idle-hub|scene-changes`'
    echo
    full_pass >"$work/full"
    round_trips >"$work/trips"
    desktop_launch >"$work/launch"
    idle_hub >"$work/idle"
    scene_changes >"$work/changes"
    echo "| Figure | Value | Goal |"
    echo "|---|---|---|"
    awk '/game seconds per wall second/ { for (i = 1; i <= NF; ++i) if ($i == "game" && $(i + 1) == "seconds" && $(i + 2) == "per") rate = $(i - 1)
                                          printf "| full pass: game seconds per wall second | %s (%s) | >= 500: %s |\n", rate, $0, (rate >= 500) ? "met" : "not met" }
         /peak resident memory/ { printf "| full pass: peak resident memory | %s | |\n", $4 " " $5 }' "$work/full"
    awk '/round trips/ { peak[$1] = $(NF - 1); line[$1] = $0 }
         END { growth = 100 * (peak[100] - peak[10]) / peak[10]
               printf "| peak resident memory after 10 and 100 round trips | %s kB, %s kB (%+.1f %%) | within 5 %%: %s |\n", peak[10], peak[100], growth, (growth < 5 && growth > -5) ? "met" : "not met" }' "$work/trips"
    awk '/first presented frame/ { printf "| desktop start to the first presented frame | %s ms | < 150 ms: %s |\n", $NF == "ms" ? $(NF - 1) : $NF, ($(NF - 1) < 150) ? "met" : "not met" }' "$work/launch"
    awk '/platform.s start|game.s own start|first present itself/ { what = $0; sub(/: median.*/, "", what); printf "| of which %s | %s ms | |\n", what, $(NF - 1) }' "$work/launch"
    awk '/idle hub/ { printf "| desktop idling on the hub, CPU over 30 s | %s %% of a core | < 5 %%: %s |\n", $6, ($6 < 5) ? "met" : "not met" }' "$work/idle"
    awk '/longest turn, median/ { printf "| desktop loop'"'"'s longest turn over 15 scene changes | %s ms | no frame over 33 ms: %s |\n", $(NF - 1), ($(NF - 1) <= 33.3) ? "met" : "not met" }' "$work/changes"
}

desktop_launch() {
    probe="$build/bench/libkestrova_first_present_probe.so"
    start_display
    : >"$work/empty.script"
    : >"$work/first"
    : >"$work/walls"
    : >"$work/platform"
    : >"$work/own"
    : >"$work/presenting"
    for _ in $(seq "$runs"); do
        rm -f "$work/present" "$work/steps"
        start=$(now)
        # An empty script: the game launches, draws and presents its first frame, and ends.
        DISPLAY="$display" LD_PRELOAD="$probe" KESTROVA_LAUNCH_NANOSECONDS="$start" \
            KESTROVA_FIRST_PRESENT_FILE="$work/present" KESTROVA_LAUNCH_STEPS_FILE="$work/steps" \
            "$desktop" --script "$work/empty.script" --trace /dev/null --writable "$work/writable" >/dev/null 2>&1
        echo $(( $(now) - start )) >>"$work/walls"
        cat "$work/present" >>"$work/first"
        # The platform's start ends when the renderer is made; the game's own runs from there to the
        # first present (audio device, settings, the start scene built, stepped and drawn).
        awk '{ at[$1] = $2 } END { print at["renderer"] }' "$work/steps" >>"$work/platform"
        awk '{ at[$1] = $2 } END { print at["present-called"] - at["renderer"] }' "$work/steps" >>"$work/own"
        awk '{ at[$1] = $2 } END { print at["present-returned"] - at["present-called"] }' "$work/steps" >>"$work/presenting"
    done
    kill "$server"
    echo "desktop start to the first presented frame: median $(median <"$work/first") ms"
    echo "the platform's start (libraries, SDL video, window, OpenGL renderer): median $(median <"$work/platform") ms"
    echo "the game's own start (audio, the start scene built, stepped and drawn): median $(median <"$work/own") ms"
    echo "the first present itself: median $(median <"$work/presenting") ms"
    awk -v wall="$(median <"$work/walls")" 'BEGIN { printf "whole run to the exit: median %.1f ms\n", wall / 1e6 }'
}

case "${1:-}" in
    full-pass) full_pass ;;
    round-trips) round_trips ;;
    desktop-launch) desktop_launch ;;
    idle-hub) idle_hub ;;
    scene-changes) scene_changes ;;
    all) all ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
esac
