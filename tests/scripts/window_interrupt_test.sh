#!/bin/bash
# Ctrl+C in the terminal ends the window under Xvfb at once, inside the
# first tune, with 0; square pixels at scale 2 give a 672 x 432 window, and
# --mute opens no sound device.
#   bash window_interrupt_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: the game must end within a second of the signal
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

start_game -- --mute --aspect off --scale 2
check "square pixels at scale 2 give a 672 x 432 window" test "$(geometry "$window")" = 672x432
wait_log first-frame 5 > /dev/null
kill -INT "$game_pid"
check "Ctrl+C ends the game at once, inside a 2 s tune" wait_exit
check "Ctrl+C exits with 0 (got $status)" test "$status" = 0
ended=$(sed -n 's/^\([0-9]*\)\.[0-9]* end .*/\1/p' "$log")
check "Ctrl+C stops the tune early (ended at ${ended:-?} s)" test "${ended:-9}" -lt 1
check "--mute opens no sound device" test ! -s "$work/out"
finish
