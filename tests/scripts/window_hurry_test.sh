#!/bin/bash
# The hurry key in the window under Xvfb: while Tab is held the title's
# tunes go by eight times as fast and unheard, the game's own time the same;
# once it is let go the next tune is heard at its pace. Tab is no key for
# the game.
#   bash window_hurry_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: it measures tunes against the wall clock
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

start_game --
xdotool windowfocus --sync "$window"
wait_log first-frame 5 > /dev/null
xdotool keydown Tab
check "holding Tab hurries" wait_log "hurry on" 3
# The title's tunes: 2 s, then more; each line gives its length and the
# game's time at its end.
check "the tunes go by" wait_lines "$log" " tune " 2 3
check "up to the title's key wait" wait_log waiting 3
xdotool keyup Tab
check "letting go ends it" wait_log "hurry off" 3
hurried=$(awk "$log_fields"'
  / hurry on/ {on = $1} / tune / && on && !off {n++; game += field("length"); last = $1}
  / hurry off/ {off = 1} END {printf "%d %.3f %.3f", n, game, last - on}' "$log")
read -r tunes game wall <<< "$hurried"
check "$tunes tunes, $game s of them in $wall s of the wall clock: eight times as fast" \
  awk -v g="$game" -v w="$wall" 'BEGIN {exit !(g >= 2 && w < g / 5)}'
check "unheard" test -z "$(awk '/ hurry on/ {on = 1} / hurry off/ {exit} on && / heard=yes/' "$log")"
xdotool key space
check "after it the next tune is heard" wait_log " heard=yes" 10
check "Tab is no key for the game" test -z "$(grep "typed {tab}" "$log")"
stop_game
finish
