#!/bin/bash
# Losing the focus pauses the window under Xvfb and getting it back goes on;
# a second window with --no-pause-on-focus-loss takes the focus and plays on.
#   bash window_focus_test.sh path/to/kelmoro
# ctest labels: window
# ctest run serial: focus changes are waited for with short timeouts
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

first_log=$work/log1
log=$first_log
start_game --
first=$window
wait_log first-frame 5 > /dev/null
log=$work/log2
start_game -- --mute --no-pause-on-focus-loss
second=$window
wait_log first-frame 5 > /dev/null
log=$first_log

count() { grep -c -- "$1" "$log"; }
# Whether the first window plays: no pause, or a resume after the last one.
playing() { ! grep -- 'pause focus\|resume focus' "$log" | tail -1 | grep -q pause; }
xdotool windowfocus --sync "$first"
check "the first window plays with the focus" wait_until 3 playing
n=$(count "pause focus")
xdotool windowfocus --sync "$second"
check "losing the focus pauses" wait_lines "$log" "pause focus" $((n + 1)) 3
check "the title says how to go on (got '$(window_name "$first")')" \
  test "$(window_name "$first")" = "Kelmoro in FLONKAR World - PAUSE (Klick ins Fenster!)"
n=$(count "resume focus")
xdotool windowfocus --sync "$first"
check "the focus back goes on" wait_lines "$log" "resume focus" $((n + 1)) 3
check "--no-pause-on-focus-loss plays on" test -z "$(grep pause "$work/log2")"
finish
