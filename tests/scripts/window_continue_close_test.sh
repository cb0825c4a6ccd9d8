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
  > "$work/out" 2>&1 &
game_pid=$!
games+=("$game_pid")
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
check "the window opens" test -n "$window"
close_window "$window"
check "closing the window ends the game" wait_exit 120
check "closing the window exits with 0 (got $status)" test "$status" = 0
check "the game ends before the replay hands over" test -z "$(grep first-present "$log")"
check "the close is taken as a quit" grep -q quit "$log"
check "the kept game is unchanged" cmp -s "$kept" "$work/kept.before"
finish
