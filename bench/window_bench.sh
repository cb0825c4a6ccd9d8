#!/bin/bash
# Figures for the window under Xvfb: time from start to the first frame on
# screen, CPU while the game waits for a key and while a tune plays, peak
# memory, and how well a series of tunes keeps to its nominal length (with
# audio underruns).
#   bash bench/window_bench.sh [path/to/kelmoro] [series seconds]
# The series is the intro after its title: about 150 s of tunes, pictures
# and pauses; a second argument stops it earlier. It runs twice: on SDL's
# dummy sound device (which takes the queue in real time, paced by its own
# sleeps) and with no sound device (--mute: the system clock alone). The two
# windows run side by side, so neither pauses when the other has the focus.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
kelmoro=$(realpath "${1:-$root/build/kelmoro}")
series_max=${2:-240}

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 1; }
done
[ -x "$kelmoro" ] || { echo "no program at $kelmoro"; exit 1; }

source "$root/tests/scripts/xvfb.sh"
start_xvfb /dev/null || exit 1
cd "$work"
# No settings or screenshots of the player's.
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"

# Nanoseconds on a CPU, all threads of the game.
cpu_ns() {
  cat /proc/"$game_pid"/task/*/schedstat 2> /dev/null | awk '{s += $1} END {printf "%d", s}'
}


echo "kelmoro window under Xvfb ($DISPLAY, 1280x1024), $(nproc) CPUs"

# Start to the first frame, five times: "ms ms ms ms ms (median M ms".
first_frames() {  # options...
  local times=()
  for _ in 1 2 3 4 5; do
    rm -f "$log"
    local t0 t1
    t0=$(date +%s.%N)
    SDL_AUDIODRIVER=dummy KELMORO_SDL_LOG="$log" "$kelmoro" "$@" > /dev/null 2>&1 &
    game_pid=$!
    wait_log first-frame 10
    t1=$(sed -n 's/^[0-9.]* first-frame //p' "$log")
    times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.1f", (b - a) * 1000}')")
    stop_game
  done
  echo "$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')ms" \
    "(median $(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p) ms"
}

# ---- start to the first frame ----
echo "start to first frame: $(first_frames --new-game); goal <= 50 ms)"

# ---- continuing the detours playthrough before its last key ----
head -c -2 "$root/tests/fixtures/playthrough_detours.keys" > "$work/almost.keys"
echo "continuing 357 s of game to its finale's picture:" \
  "$(first_frames --no-autosave --continue "$work/almost.keys"); goal <= 200 ms)"

# Runs in the background with its own log; prints its figures at the end.
series() {  # label, options...
  local label=$1
  shift
  log=$work/log-${label// /-}
  KELMORO_SDL_LOG="$log" "$kelmoro" --new-game --no-pause-on-focus-loss "$@" > /dev/null 2>&1 &
  game_pid=$!
  local c0 c1
  # The maker label's tune plays from about 3.4 s to 14.4 s over a still
  # picture.
  if wait_log first-frame 10; then
    sleep 5
    c0=$(cpu_ns)
    sleep 8
    c1=$(cpu_ns)
    echo "$label: CPU while a tune plays: $(awk -v a="$c0" -v b="$c1" \
      'BEGIN {printf "%.2f", (b - a) / 1e9 / 8 * 100}') % of a core over 8 s (goal <= 1 %)"
  fi
  if ! wait_log waiting 60; then
    echo "$label: the title did not come"
    stop_game
    return
  fi
  # The sound device is let go two seconds into the silence.
  sleep 3
  c0=$(cpu_ns)
  sleep 10
  c1=$(cpu_ns)
  echo "$label: CPU while waiting for a key: $(awk -v a="$c0" -v b="$c1" \
    'BEGIN {printf "%.2f", (b - a) / 1e9 / 10 * 100}') % of a core over 10 s (goal <= 0.2 %)"

  local window
  window=$(xdotool search --pid "$game_pid" | head -1)
  xdotool windowfocus --sync "$window"
  xdotool key x
  wait_log "key x" 5
  local waited=0
  while [ "$waited" -lt "$series_max" ]; do
    [ "$(grep -c waiting "$log")" -ge 2 ] && break
    sleep 1
    waited=$((waited + 1))
  done
  local hwm
  hwm=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' /proc/"$game_pid"/status)
  c1=$(cpu_ns)
  stop_game
  echo "$label: peak memory ${hwm} MB (goal <= 20 MB)"

  # Each line: its time, then the tune's length, the game's clock, the
  # clock it returned at and where its sound ends. A tune's error: how much
  # longer the wall clock took from the end of the tune before to the end of
  # this one than the game's clock says.
  awk -v label="$label" "$log_fields"'
    / key / { started = 1; have = 0; next }
    / waiting/ && started && n > 0 { exit }
    / quit$/ { exit }
    / underrun/ && started { under++ }
    / draw / && started { draws++; drawms += $3 }
    / tune / && started {
      game = field("game"); heard = field("due")
      if (have) {
        e = (heard - pheard) - (game - pgame)
        n++; drift += e
        err[n] = e; len[n] = field("length"); tunes += field("length")
        if (e < 0) e = -e
        if (e > max) max = e
        sum += e
      } else { game0 = game }
      have = 1; pgame = game; pheard = heard
    }
    END {
      if (n == 0) { print label ": no tunes"; exit }
      span = pgame - game0
      half = int(n / 2); d1 = 0; d2 = 0
      for (i = 1; i <= half; i++) d1 += err[i]
      for (i = half + 1; i <= n; i++) d2 += err[i]
      # The sound clock against the wall clock: drift per second of tune
      # (between tunes the system clock keeps the time).
      rate = drift / tunes
      for (i = 1; i <= n; i++) {
        r = err[i] - rate * len[i]
        if (r < 0) r = -r
        if (r > rmax) rmax = r
      }
      printf "%s: %d tunes over %.1f s of game time: error per tune mean %.2f ms, max %.2f ms " \
             "(goal <= 2 ms); drift %.1f ms in the first half, %.1f ms in the second\n",
             label, n, span, sum / n * 1000, max * 1000, d1 * 1000, d2 * 1000
      printf "%s: the sound clock runs %+.3f %% against the wall clock; without that, max %.2f ms " \
             "per tune\n", label, rate * 100, rmax * 1000
      printf "%s: audio underruns %d (goal 0); %d pictures drawn, %.2f ms each\n",
             label, under, draws, draws ? drawms / draws : 0
    }' "$log"
}

# Both at once, each in its own window.
SDL_AUDIODRIVER=dummy series "dummy sound device" > "$work/a.txt" &
a=$!
series "no sound device" --mute > "$work/b.txt" &
b=$!
wait "$a" "$b"
cat "$work/a.txt" "$work/b.txt"
