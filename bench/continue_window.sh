#!/bin/bash
# Continuing in the window under Xvfb: from the start of the program to the
# picture handed over on screen (KELMORO_SDL_LOG's first-frame), median of
# three, for the cases of build/continue_bench --scripts: the whole game
# before its last key, a day left idle in each room that polls and at a key
# wait, 10 h of a mix and the same with a day more in the music room.
#   bash bench/continue_window.sh [path/to/build]
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$root/build}")
kelmoro=$build/kelmoro

for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "$tool is not installed"; exit 1; }
done
for program in "$kelmoro" "$build/continue_bench"; do
  [ -x "$program" ] || { echo "no program at $program"; exit 1; }
done

source "$root/tests/scripts/xvfb.sh"
start_xvfb /dev/null || exit 1
cd "$work"
# No settings or kept games of the player's.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
mkdir -p "$HOME" scripts

# Milliseconds from the start to the handed-over picture on screen, once.
once() {  # recording
  rm -f "$log"
  local t0 t1
  t0=$(date +%s.%N)
  SDL_AUDIODRIVER=dummy KELMORO_SDL_LOG="$log" "$kelmoro" --no-autosave --continue "$1" \
    > /dev/null 2>&1 &
  game_pid=$!
  if ! wait_log first-frame 60; then
    stop_game
    echo "none"
    return
  fi
  t1=$(sed -n 's/^[0-9.]* first-frame //p' "$log")
  stop_game
  awk -v a="$t0" -v b="$t1" 'BEGIN {printf "%.0f", (b - a) * 1000}'
}

echo "kelmoro window under Xvfb ($DISPLAY), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "Continuing, start to the picture handed over on screen (3 runs, ms, median last):"
"$build/continue_bench" --scripts "$work/scripts" | while IFS=$'\t' read -r file what; do
  times=()
  for _ in 1 2 3; do times+=("$(once "$file")"); done
  sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
  printf '%-42s %s(median %s ms)\n' "$what" "$sorted" "$(printf '%s\n' "${times[@]}" | sort -n | sed -n 2p)"
done
