#!/bin/bash
# The window's sound as a player hears it, measured at the sink: a sound
# server of our own with one null sink, whose monitor is recorded (parec)
# while the window plays the title and the intro under Xvfb from a key
# script. bench/sound_onsets finds each tune in the recording by matching it
# against the same tune from a headless run, and prints:
#   - the first tune's start after the first picture on screen;
#   - each tune's start against its place on the game's clock (the first
#     after a key among them): median and worst, and the drift over the run;
#   - stretches of a tune missing in the recording (underruns heard);
#   - CPU of the game while the title's long tune plays;
#   - reading aloud, over the editor's talk: whether each box's voice is in
#     the recording, how soon after its picture it is heard (a null sink's
#     monitor has the samples before a sound card would play them, so the
#     game's log adds the server's reported delay), and CPU while it speaks;
#   - cold starts out of N (back to back, each against a freshly started
#     server whose sink has gone to sleep: suspended when idle after 1 s),
#     the game started before the recorder joins, as on a desktop whose
#     sink sleeps until a program plays: a start is good only when the first
#     tune (the maker label's, 2 s) is heard whole, note for note, within
#     50 ms of its picture; how long the game waited for the device to
#     play, and in how many it had to start the tune late;
#   - the same cold starts beside a parallel build of the project
#     (-j$(nproc), a build folder of its own, started over as it ends).
# Rows for PulseAudio and, when it can be started here, PipeWire with its
# PulseAudio service and WirePlumber (on a private D-Bus session bus).
#   bench/sound_bench.sh [path/to/kelmoro] [N]
# SOUND_BENCH_ROWS=PipeWire runs one row only; SOUND_BENCH_LOADED=no leaves
# out the starts beside a build, SOUND_BENCH_STARTS_ONLY=yes all but the starts;
# SOUND_BENCH_KEEP=DIR keeps each row's recording, logs and reference there.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
kelmoro=$(realpath "${1:-$root/build/kelmoro}")
starts=${2:-20}
onsets=$(dirname "$kelmoro")/sound_onsets
[ -x "$kelmoro" ] || { echo "no program at $kelmoro"; exit 1; }
[ -x "$onsets" ] || { echo "no $onsets (cmake --build builds it)"; exit 1; }

# The servers and tools; nothing of this is needed by the tests.
source "$root/scripts/setup.sh"
set +e +o pipefail
need_packages xvfb xdotool python3 pulseaudio pulseaudio-utils pipewire pipewire-pulse \
  wireplumber dbus-daemon

source "$root/tests/scripts/xvfb.sh"
server_pids=()
recorder_pid=
stop_recorder() {
  if [ -n "$recorder_pid" ]; then
    kill -TERM "$recorder_pid" 2> /dev/null
    wait "$recorder_pid" 2> /dev/null
    recorder_pid=
  fi
}
# The parallel build beside the starts: its own process group, ended by it.
load_pid=
start_load() {
  [ -d "$work/load-build" ] || cmake -S "$root" -B "$work/load-build" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORO_TESTS=ON > /dev/null 2>&1
  setsid bash -c "while :; do cmake --build '$work/load-build' --clean-first -j$(nproc) \
    > /dev/null 2>&1 || sleep 1; done" &
  load_pid=$!
}
stop_load() {
  if [ -n "$load_pid" ]; then
    kill -TERM -- "-$load_pid" 2> /dev/null
    wait "$load_pid" 2> /dev/null
    load_pid=
  fi
}
stop_server() {
  local i
  for ((i = ${#server_pids[@]} - 1; i >= 0; i--)); do
    kill -TERM "${server_pids[i]}" 2> /dev/null
    wait "${server_pids[i]}" 2> /dev/null
  done
  server_pids=()
}
bench_cleanup() {
  stop_load
  stop_game
  stop_recorder
  stop_server
  cleanup
}
trap bench_cleanup EXIT
start_xvfb "$work/xvfb.log" || exit 1
cd "$work"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"

# The recorder: the monitor's samples, and when each read arrived.
cat > "$work/recorder.py" << 'PY'
import os, signal, subprocess, sys, time
raw, arrivals = sys.argv[1], sys.argv[2]
p = subprocess.Popen(["parec", "-d", "bench.monitor", "--rate=48000", "--channels=1",
                      "--format=s16le", "--raw", "--latency-msec=5"], stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (p.terminate(), sys.exit(0)))
total = 0
with open(raw, "wb") as out, open(arrivals, "w") as log:
    while True:
        b = os.read(p.stdout.fileno(), 65536)
        if not b:
            break
        t = time.time()
        total += len(b)
        out.write(b)
        log.write("%.6f %d\n" % (t, total))
PY
start_recorder() {  # raw, arrivals
  python3 "$work/recorder.py" "$1" "$2" &
  recorder_pid=$!
  for _ in $(seq 100); do
    [ -s "$2" ] && return 0
    sleep 0.02
  done
  return 0
}

server_up() {
  for _ in $(seq 100); do
    pactl info > /dev/null 2>&1 && return 0
    sleep 0.05
  done
  return 1
}

# A fresh runtime folder for each server; the server's pids to end it by.
fresh_runtime() {
  export XDG_RUNTIME_DIR=$work/run
  rm -rf "$XDG_RUNTIME_DIR"
  mkdir -m 700 -p "$XDG_RUNTIME_DIR"
  export PULSE_RUNTIME_PATH=$XDG_RUNTIME_DIR/pulse
}

start_pulseaudio() {
  fresh_runtime
  printf '%s\n' 'load-module module-native-protocol-unix' \
    'load-module module-null-sink sink_name=bench rate=48000 channels=1' \
    'load-module module-suspend-on-idle timeout=1' \
    'set-default-sink bench' > "$work/default.pa"
  pulseaudio -n -F "$work/default.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    > "$work/server.log" 2>&1 &
  server_pids=($!)
  server_up
}

start_pipewire() {
  fresh_runtime
  unset PULSE_RUNTIME_PATH
  # WirePlumber wants a session bus; a private one does.
  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    > "$work/server.log" 2>&1 &
  server_pids=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/bus" ] && break; sleep 0.05; done
  # What WirePlumber remembers stays with this server.
  local state=$XDG_RUNTIME_DIR/state
  env XDG_STATE_HOME="$state" pipewire >> "$work/server.log" 2>&1 &
  server_pids+=($!)
  env XDG_STATE_HOME="$state" wireplumber >> "$work/server.log" 2>&1 &
  server_pids+=($!)
  env XDG_STATE_HOME="$state" pipewire-pulse >> "$work/server.log" 2>&1 &
  server_pids+=($!)
  server_up || return 1
  # The session manager may not be ready for a new sink at once.
  local i
  for i in $(seq 20); do
    pactl load-module module-null-sink sink_name=bench rate=48000 channels=1 channel_map=mono \
      sink_properties=session.suspend-timeout-seconds=1 > /dev/null 2>&1 && break
    sleep 0.1
  done
  for _ in $(seq 50); do
    pactl set-default-sink bench 2> /dev/null &&
      pactl info 2> /dev/null | grep -q '^Default Sink: bench$' && return 0
    sleep 0.1
  done
  return 1
}

wait_file() {  # file, pattern, seconds
  local i
  for i in $(seq $(($3 * 20))); do
    grep -q -- "$2" "$1" 2> /dev/null && return 0
    kill -0 "$game_pid" 2> /dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Nanoseconds on a CPU, all threads of the game.
cpu_ns() {
  cat /proc/"$game_pid"/task/*/schedstat 2> /dev/null | awk '{s += $1} END {printf "%d", s}'
}

# The reference: the same title and intro, headless.
printf 'x\n' > "$work/intro.keys"
"$kelmoro" --headless --keys "$work/intro.keys" --wav "$work/ref.wav" --trace "$work/ref.trace" \
  > /dev/null 2>&1

game() {  # log, options...
  local log=$1
  shift
  # No autosave: a game kept from the run before would start with its question.
  KELMORO_SDL_LOG="$log" "$kelmoro" --no-pause-on-focus-loss --volume 100 --no-autosave "$@" \
    > "$log.out" 2>&1 &
  game_pid=$!
}

value() { sed -n "s/^$1 //p" "$2"; }
# "median M, worst W" of numbers, or "-" for none.
spread() {
  [ $# -gt 0 ] || { echo "-"; return; }
  printf '%s\n' "$@" | sort -n | awk '{v[NR] = $1} END {
    printf "median %s, worst %s", v[int((NR + 1) / 2)], v[NR]}'
}

count() { grep -c -- "$1" "$2" 2> /dev/null; }

# The editor's talk read aloud: each key once the game waits for it, then a
# while to listen.
voice_figures() {  # label
  local label=$1 log=$work/voice.log
  start_recorder "$work/voice.raw" "$work/voice.arrivals"
  # Its own settings: the window remembers reading aloud.
  local config=$XDG_CONFIG_HOME
  export XDG_CONFIG_HOME=$work/voice-config
  game "$log" --skip-intro --read-aloud
  export XDG_CONFIG_HOME=$config
  local key n c0 c1 busy=0 spoken=0
  wait_file "$log" waiting 30 || { echo "$label: reading aloud: the game did not start"; return; }
  xdotool windowfocus --sync "$(xdotool search --sync --pid "$game_pid" | head -1)"
  for key in space w space space space space space space space space space; do
    n=$(count ' waiting$' "$log")
    xdotool key "$key"
    for _ in $(seq 600); do
      [ "$(count ' waiting$' "$log")" -gt "$n" ] && break
      kill -0 "$game_pid" 2> /dev/null || break
      sleep 0.05
    done
    c0=$(cpu_ns)
    sleep 1.5
    c1=$(cpu_ns)
    if [ "$(count 'voice first sound' "$log")" -gt "$spoken" ]; then
      busy=$((busy + c1 - c0))
      spoken=$(count 'voice first sound' "$log")
    fi
  done
  stop_game
  stop_recorder
  "$onsets" --voice "$work/voice.raw" "$work/voice.arrivals" "$log" > "$work/voice.figures"
  local f=$work/voice.figures
  [ -n "${SOUND_BENCH_KEEP:-}" ] && cp "$log" "$work/voice.raw" "$work/voice.arrivals" "$f" \
    "$SOUND_BENCH_KEEP/$label/"
  echo "$label: reading aloud: the voice found in the sink's recording after" \
    "$(value voice_measured "$f") of the $(value voice_boxes_quiet "$f") boxes said while no tune" \
    "plays ($(value voice_boxes "$f") said in all); heard" \
    "$(value voice_heard_ms_median "$f") ms after its box's picture (median; the server's delay" \
    "as the game's log tells it), worst $(value voice_heard_ms_worst "$f") ms (goal <= 100);" \
    "CPU while it speaks $(awk -v b="$busy" -v n="$spoken" \
      'BEGIN {printf "%.2f", n ? b / 1e9 / (1.5 * n) * 100 : -1}') % of a core"
}

row() {  # label, start function
  local label=$1 start=$2
  echo "== $label"
  if ! $start; then
    echo "$label: the server did not start ($(tail -n 1 "$work/server.log"))"
    stop_server
    return
  fi
  [ "${SOUND_BENCH_STARTS_ONLY:-no}" = yes ] || row_figures "$label"
  cold_starts "$label" "$start" alone
  if [ "${SOUND_BENCH_LOADED:-yes}" != no ]; then
    start_load
    cold_starts "$label" "$start" "beside a parallel build (-j$(nproc))"
    stop_load
  fi
  stop_server
}

# The title and the intro on a running sink, and the editor's talk read aloud.
row_figures() {  # label
  local label=$1
  # The sink running, as on a desktop playing sound: the recorder's low
  # latency wakes it before the game starts.
  start_recorder "$work/rec.raw" "$work/rec.arrivals"
  sleep 3
  local log=$work/intro.log
  game "$log"
  local c0 c1 cpu=-1
  if wait_file "$log" first-frame 10; then
    # The title's long tune plays from about 3.2 s to 14.2 s.
    sleep 4
    c0=$(cpu_ns)
    sleep 8
    c1=$(cpu_ns)
    cpu=$(awk -v a="$c0" -v b="$c1" 'BEGIN {printf "%.2f", (b - a) / 1e9 / 8 * 100}')
  fi
  if wait_file "$log" waiting 30; then
    local window
    window=$(xdotool search --pid "$game_pid" | head -1)
    python3 "$root/tests/scripts/send_keys.py" "$window" "$work/intro.keys"
    # The intro runs to its last key wait.
    for _ in $(seq 400); do
      [ "$(grep -c ' waiting$' "$log")" -ge 2 ] && break
      kill -0 "$game_pid" 2> /dev/null || break
      sleep 0.5
    done
  fi
  stop_game
  stop_recorder
  "$onsets" "$work/rec.raw" "$work/rec.arrivals" "$log" "$work/ref.wav" "$work/ref.trace" \
    > "$work/figures"
  local f=$work/figures
  if [ -n "${SOUND_BENCH_KEEP:-}" ]; then
    mkdir -p "$SOUND_BENCH_KEEP/$label"
    cp "$log" "$work/rec.raw" "$work/rec.arrivals" "$work/ref.wav" "$work/ref.trace" "$f" \
      "$SOUND_BENCH_KEEP/$label/"
  fi
  echo "$label: driver: $(sed -n 's/.* audio \(.*\), volume.*/\1/p' "$log" | head -1)"
  echo "$label: first tune $(value first_tune_after_picture_ms "$f") ms after the first picture" \
    "(goal <= 50 ms)"
  echo "$label: $(value found "$f") of $(value tunes "$f") tunes found over" \
    "$(value span_s "$f") s; start against the game's clock: median" \
    "$(value error_median_ms "$f") ms (goal <= 1), worst $(value error_max_ms "$f") ms" \
    "at game time $(value error_max_at_game_s "$f") s (goal <= 5), first after a key" \
    "$(value error_after_key_ms "$f") ms; drift over the run $(value drift_ms "$f") ms"
  echo "$label: tunes with a stretch missing (underruns heard): $(value tunes_partly_heard "$f")" \
    "(goal 0); underruns in the game's log $(value log_underruns "$f"), stalls" \
    "$(value log_stalls "$f")"
  echo "$label: CPU while a tune plays: $cpu % of a core (goal <= 1 %)"
  voice_figures "$label"
}

# Starts back to back, each against a freshly started server whose sink has
# gone to sleep; the recorder joins after the game.
cold_starts() {  # label, start function, what runs beside
  local label=$1 start=$2 beside=$3
  local good=0 lost=0 late=() waited=() i done=0 gave=0 stalled=0
  for i in $(seq "$starts"); do
    stop_server
    $start || { echo "$label: the server did not start again ($(tail -n 1 "$work/server.log"))"; break; }
    # Idle for longer than the sink's 1 s before it is suspended.
    sleep 1.5
    rm -f "$work"/s.*
    game "$work/s.log"
    start_recorder "$work/s.raw" "$work/s.arrivals"
    # The maker label's tune and the title's first: two tunes in the log.
    for _ in $(seq 300); do
      [ "$(count '^[0-9.]* tune ' "$work/s.log")" -ge 2 ] && break
      kill -0 "$game_pid" 2> /dev/null || break
      sleep 0.05
    done
    sleep 0.5
    stop_game
    stop_recorder
    "$onsets" "$work/s.raw" "$work/s.arrivals" "$work/s.log" "$work/ref.wav" "$work/ref.trace" \
      > "$work/s.figures"
    if [ -n "${SOUND_BENCH_KEEP:-}" ]; then
      mkdir -p "$SOUND_BENCH_KEEP/$label/starts"
      cp "$work/s.log" "$SOUND_BENCH_KEEP/$label/starts/$beside.$i.log"
      cp "$work/s.figures" "$SOUND_BENCH_KEEP/$label/starts/$beside.$i.figures"
    fi
    if [ ! -s "$work/s.raw" ]; then
      echo "$label: start $i: nothing recorded"
      continue
    fi
    done=$((done + 1))
    local heard first found
    heard=$(value first_tune_heard "$work/s.figures")
    found=$(value first_tune_found "$work/s.figures")
    first=$(value first_tune_after_picture_ms "$work/s.figures")
    awk -v h="${heard:-0}" 'BEGIN {exit !(h < 0.98)}' && lost=$((lost + 1))
    [ "$found" = 1 ] && late+=("$first")
    # Within 50 ms either way: a null sink's monitor has the samples a
    # sink's delay before a card would play them, and the picture waits
    # for the card.
    [ "$found" = 1 ] && awk -v h="$heard" -v f="$first" \
      'BEGIN {exit !(h >= 0.98 && f >= -50 && f <= 50)}' && good=$((good + 1))
    waited+=("$(awk '$2 == "audio" && $3 == "playing" {printf "%.0f", $5; exit}
      $2 == "audio" && $3 == "late:" && $4 == "not" {print 500; exit}' "$work/s.log")")
    grep -q ' audio late: not playing' "$work/s.log" && gave=$((gave + 1))
    [ "$(value log_stalls "$work/s.figures")" != 0 ] && stalled=$((stalled + 1))
  done
  echo "$label, cold starts $beside: good (first tune whole and within 50 ms of its picture)" \
    "$good of $done (goal all); first tune not heard whole in $lost (goal 0)"
  echo "$label, cold starts $beside: first tune after its picture $(spread "${late[@]}") ms;" \
    "the game waited for the device to play $(spread "${waited[@]}") ms, past the 0.5 s limit" \
    "in $gave; the device stalled in $stalled"
}

echo "kelmoro's sound at the sink, Xvfb $DISPLAY, $(nproc) CPUs, $starts starts"
for r in ${SOUND_BENCH_ROWS:-PulseAudio PipeWire}; do
  case $r in
    PulseAudio) row PulseAudio start_pulseaudio ;;
    PipeWire) row PipeWire start_pipewire ;;
  esac
done
