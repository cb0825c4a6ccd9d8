#!/bin/bash
# Keys typed into the window under Xvfb arrive as a DOS program reads them,
# in the order typed; closing the window ends the game through its normal
# end, with nothing printed.
#   bash window_keys_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" python3

start_game --
wait_log waiting 40 || exit 1  # the title
xdotool windowfocus --sync "$window"
# Each key once the one before has arrived. Tab is the window's own (held,
# it hurries the game on): no key for the game.
check "every key arrives" press Up F2 F12 Return BackSpace Escape
xdotool key Tab
check "Tab is let go" wait_log "hurry off" 5
check "every key arrives" press Next Delete F11 KP_Enter
check "ä and ß too" send 'aä ß'
expected='{up} {f2} {f12} {enter} {backspace} {esc} {pgdn} {del} {f11} {enter} a ä {space} ß'
typed=$(sed -n 's/^[0-9.]* typed //p' "$log" | sed 's/^ $/{space}/' | tr '\n' ' ')
check "the keys arrive as '$expected' (got '$typed')" test "$typed" = "$expected "
check "the title takes the first key" wait_log "key {up}" 5
check "Tab hurries while held" test -n "$(grep 'hurry on' "$log")" -a -n "$(grep 'hurry off' "$log")"

close_window "$window"
check "closing the window ends the game" wait_exit
check "closing the window exits with 0 (got $status)" test "$status" = 0
check "the game ends through its normal end" grep -q "end 0" "$log"
check "nothing is printed but the sound notices (got '$(cat "$work/out")')" \
  test -z "$(grep -v 'audio' "$work/out")"
finish
