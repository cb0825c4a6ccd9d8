#!/bin/bash
# Closing the window while a long kept game is still being replayed
# silently (two months left in the bat hunt): the game ends at once,
# before the picture it would hand over, and the kept game stays as it was.
#   bash window_continue_close_test.sh path/to/kelmoro
# ctest labels: window
set -u
here=$(dirname "$(realpath "$0")")
source "$here/xvfb.sh"
window_test "$1" python3

detours=$(cat "$here/../fixtures/playthrough_detours.keys")
kept=$work/kept.keys
{
  printf '%s' "${detours%%flatzosp\{enter\}*}"
  printf 'flatzosp{enter}1\n99999{enter}'
  for _ in $(seq 60); do printf '{wait 86400}'; done
  printf '\n'
} > "$kept"
cp "$kept" "$work/kept.before"

env KELMORO_SDL_LOG="$log" SDL_AUDIODRIVER=dummy "$kelmoro" --mute --continue "$kept" \
  --trace "$work/trace" > "$work/out" 2>&1 &
game_pid=$!
games+=("$game_pid")
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
check "the window opens" test -n "$window"
close_window "$window"
check "closing the window ends the game" wait_exit 120
check "closing the window exits with 0 (got $status)" test "$status" = 0
# The game's clock at its end: short of the two months the replay would reach.
ended_at=$(grep -P '\tend\t' "$work/trace" | cut -f1)
check "the game ends during the replay (at $ended_at s of game)" \
  awk -v t="$ended_at" 'BEGIN { exit !(t != "" && t < 60 * 86400) }'
check "no picture is handed over" test -z "$(grep first-present "$log")"
check "the close is taken as a quit" grep -q quit "$log"
check "the kept game is unchanged" cmp -s "$kept" "$work/kept.before"
finish
