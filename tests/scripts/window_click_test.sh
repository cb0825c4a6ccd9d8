#!/bin/bash
# Clicks in the window under Xvfb: where any key goes on a click does too, a
# click on a menu word presses its hot key (the room changes), a click on
# nothing does nothing; F1 opens the help menu over the picture, which a
# key closes again, and whose "Spielstände" starts the window again on the
# list of kept games.
#   bash window_click_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

trace=$work/trace
start_game -- --skip-intro --speed 20 --trace "$trace"
xdotool windowfocus --sync "$window"
check "the title says where help is (got '$(window_name "$window")')" wait_until 5 \
  eval '[ "$(window_name "$window")" = "Kelmoro in FLONKAR World - F1: Hilfe" ]'
wait_log "picture at" 5 > /dev/null
# The picture's place: its cell (row, col) in window coordinates.
read -r px py pw ph iw ih < <(sed -n 's/^[0-9.]* picture at \([0-9]*\) \([0-9]*\) size \([0-9]*\) \([0-9]*\) of \([0-9]*\) \([0-9]*\)$/\1 \2 \3 \4 \5 \6/p' "$log" | tail -1)
cell() {  # row col -> x y of its middle
  echo $((px + ((($2 - 1) * 8 + 4) * pw) / iw)) $((py + ((($1 - 1) * 8 + 4) * ph) / ih))
}
click() {
  read -r x y < <(cell "$1" "$2")
  xdotool mousemove --window "$window" "$x" "$y" click 1
}

# Through the talks by clicks in the middle, until one presses nothing: the
# room's menu waits.
# Each click once the game waits anew (a loaded machine may take its time).
for i in $(seq 60); do
  n=$(grep -c "click 12 20 " "$log")
  w=$(grep -c " waiting" "$log")
  click 12 20
  wait_lines "$log" "click 12 20 " $((n + 1)) 20 > /dev/null || break
  grep -q "click 12 20 nothing" "$log" && break
  wait_lines "$log" " waiting" $((w + 1)) 20 > /dev/null
done
check "clicks went on through the talks" grep -q "click 12 20 {space}" "$log"
check "a click on nothing at the menu does nothing" grep -q "click 12 20 nothing" "$log"
check "the game is still in its first room" test "$(grep -c $'\troom\t' "$trace")" -eq 1

# F1: the menu over the picture; the game keeps its room.
xdotool key F1
check "F1 opens the menu" wait_log "pause menu" 3
xdotool key 9 x  # the key help, and back
xdotool key Escape
check "Esc closes it" wait_log "resume menu" 3
check "F1 and the menu's keys never reach the game" test -z "$(grep -E 'typed (\{f1\}|\{esc\})' "$log")"

# The menu's second word (its hot key on column 6 of row 23): a new room.
click 23 8
check "a click on a menu word presses its hot key" wait_log "click 23 8 r" 5
check "the room changes" wait_lines "$trace" $'\troom\t' 2 10

# F1's "Spielstände": the window starts again on the list of kept games,
# whose digit goes on with the game just left.
wait_log "waiting" 5 > /dev/null
xdotool key F1
wait_log "pause menu" 3 > /dev/null
xdotool key 7
check "Spielstände leaves the game for the list" wait_log "kept games" 5
rm -f "$trace"
check "the list waits in a new window of the same program" wait_until 10 \
  eval '[ "$(grep -c "^[0-9.]* waiting" "$log")" -ge 1 ] && ! grep -q "kept games" "$log"'
check "nothing is played while the list waits" test ! -e "$trace"
# The new window takes the keys.
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
xdotool windowfocus --sync "$window"
press 1
check "its digit goes on in the room the game was left in" wait_lines "$trace" $'\troom\t' 2 20
stop_game
finish
