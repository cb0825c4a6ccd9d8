#!/bin/bash
# The window under Xvfb: its first size and icon, and the title picture in
# its five colours with black borders, waiting for a key.
#   bash window_title_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" xprop import convert

start_game --
check "the window opens" test -n "$window"
check "the first size is the largest whole scale that fits (3 x 336 x 256)" \
  test "$(geometry "$window")" = 1008x768
check "the window has the hero as its 64 x 64 icon" \
  grep -q "Icon (64 x 64)" <<< "$(xprop -id "$window" _NET_WM_ICON 2>&1 | head -3)"

# The maker label and the title's tunes take about 17 s; the title then
# waits for a key.
check "the title waits for a key" wait_log waiting 40
import -window "$window" "$work/window.png"
colours=$(convert "$work/window.png" -format %c histogram:info:-)
for c in "#000000" "#AA0000" "#FFFF55" "#FFFFFF" "#00AAAA"; do
  check "the title shows $c" grep -q "$c" <<< "$colours"
done
# Sharp scaling blends the colours where a row of the picture is cut, so
# only the middles of the rows are counted.
convert "$work/window.png" -crop 960x720+24+24 +repage -sample '320x200!' "$work/crop.png"
check "the title shows only its five colours" \
  test "$(convert "$work/crop.png" -format %c histogram:info:- | wc -l)" -eq 5
# The help corner takes the top right 24 x 24.
check "the border and letterbox are black" \
  test "$(convert "$work/window.png" -crop 984x24+0+0 -format %c histogram:info:- | wc -l)" -eq 1
stop_game
finish
