#!/bin/bash
# The window with a trace it cannot write (/dev/full): it says so once on
# stderr and in its title, and the game plays on to the title's key wait.
#   bash window_write_error_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

start_game -- --mute --speed 100 --trace /dev/full
check "the window opens" test -n "$window"
# The trace is first written out when the game waits for a key.
check "the game plays on to a key wait" wait_log waiting 40
check "the game is still running" kill -0 "$game_pid"
check "stderr says it once" \
  test "$(grep -c 'kelmoro: cannot write /dev/full: No space left on device' "$work/out")" = 1
check "the title says it (got '$(window_name "$window")')" \
  test "$(window_name "$window")" = \
  "Kelmoro in FLONKAR World - Nicht geschrieben: /dev/full (kein Platz mehr frei)"
stop_game
finish
