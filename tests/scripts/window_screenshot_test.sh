#!/bin/bash
# Ctrl+F5 in the window under Xvfb: a 1280 x 960 PNG in ~/Pictures/kelmoro
# of the picture the window shows, named in the window's title for two
# seconds.
#   bash window_screenshot_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import convert compare identify
shots=$HOME/Pictures/kelmoro

# The title: a still picture in five colours.
start_game --
wait_log waiting 40 || exit 1
import -window "$window" "$work/window.png"
convert "$work/window.png" -crop 960x720+24+24 +repage -sample '320x200!' "$work/crop.png"
xdotool windowfocus --sync "$window"
xdotool key ctrl+F5
check "the screenshot key saves a PNG in ~/Pictures/kelmoro" wait_log "screenshot $shots/kelmoro-" 5
shot=$(sed -n 's/^[0-9.]* screenshot //p' "$log" | head -1)
check "the screenshot is 1280 x 960" test "$(identify -format %wx%h "$shot" 2> /dev/null)" = 1280x960
check "the title names the screenshot (got '$(window_name "$window")')" \
  test "$(window_name "$window")" = "Kelmoro in FLONKAR World - Bild gespeichert: $shot"
convert "$shot" -sample '320x200!' "$work/shot.png"
check "the window shows the screenshot's picture at 4:3" \
  test "$(compare -metric AE "$work/shot.png" "$work/crop.png" null: 2>&1)" = 0
# The log's times count from the start line's wall clock time.
saved=$(awk '/ start / {start = $3} / screenshot / {printf "%.6f", start + $1; exit}' "$log")
own_name() { test "$(window_name "$window")" = "Kelmoro in FLONKAR World - F1: Hilfe"; }
check "then the title is the game's own again" wait_until 5 own_name
after=$(awk -v a="$saved" -v b="$(date +%s.%N)" 'BEGIN {printf "%.1f", b - a}')
check "two seconds after the screenshot (${after} s)" \
  awk -v t="$after" 'BEGIN {exit !(t >= 1.9 && t < 3)}'
stop_game
finish
