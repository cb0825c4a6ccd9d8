#!/bin/bash
# The Pause key in the window under Xvfb: the game clock, the music and the
# keys stand still, the title says how to go on, and the key that goes on
# is no key for the game.
#   bash window_pause_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: it measures a pause against the wall clock
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

start_game --
xdotool windowfocus --sync "$window"
wait_log first-frame 5 > /dev/null
sleep 0.5  # into the first tune, two seconds long
xdotool key Pause
check "the Pause key pauses" wait_log "pause key" 3
check "the title says so (got '$(window_name "$window")')" \
  test "$(window_name "$window")" = "Kelmoro in FLONKAR World - PAUSE (Drueck eine Taste!)"
paused=$(sed -n 's/^[0-9.]* pause key //p' "$log")
sleep 1.5  # paused this long
xdotool key shift  # a modifier on its own goes on pausing
xdotool key x
check "a key goes on" wait_log "resume key" 3
check "where it stood: the same game time, the same sound still queued" \
  test "$(sed -n 's/^[0-9.]* resume key //p' "$log")" = "$paused"
check "the title is the game's own again" test "$(window_name "$window")" = "Kelmoro in FLONKAR World - F1: Hilfe"
check "the key that ends the pause is no key for the game" test -z "$(grep typed "$log")"
check "the tune ends" wait_log "tune length=2.000000" 3
# Its line: wall seconds, then the pause-free clock; the pause's lines
# their wall seconds.
lost=$(awk "$log_fields"' / tune / {printf "%.3f", $1 - field("clock"); exit}' "$log")
pause=$(awk '/ pause key / {p = $1} / resume key / {printf "%.3f", $1 - p}' "$log")
echo "paused ${pause} s; the tune ended ${lost} s behind its game time"
check "the tune took 2 s of game time and the pause's ${pause} s more of the wall clock (${lost} s)" \
  awk -v l="$lost" -v p="$pause" 'BEGIN {exit !(p >= 1.5 && l > p - 0.1 && l < p + 0.1)}'
stop_game
finish
