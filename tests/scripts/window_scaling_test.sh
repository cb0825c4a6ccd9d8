#!/bin/bash
# Scaling in the window under Xvfb: at 1008 x 768, 720 screen rows for the
# 200 picture rows, even (sharp), in rows of 3 and 4 (nearest) or whole
# (integer, black above and below); and a --scale too large for the display.
#   bash window_scaling_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1" import convert python3

# The weights of the 200 rows of the row pattern (red, green, blue, ...)
# in a picture of the window: how many screen rows each covers, in all.
row_weights() {  # image, crop
  convert "$1" -crop "$2" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
magic, w, h, depth, px = data.split(maxsplit=4)
w, h = int(w), int(h)
x = w // 2
per = h / 200
weights = []
for row in range(200):
    lo, hi = max(0, int(row * per) - 2), min(h, int((row + 1) * per) + 3)
    weights.append(sum(px[(y * w + x) * 3 + row % 3] for y in range(lo, hi)) / 0xAA)
print("%.3f %.3f" % (min(weights), max(weights)))'
}

# Until the window shows the pattern: its middle column is not black.
shows_pattern() {
  import -window "$window" "$1" &&
    test "$(convert "$1" -crop 1x600+504+84 -format %c histogram:info:- | wc -l)" -gt 1
}

for mode in sharp nearest integer; do
  start_game KELMORO_SDL_PATTERN=rows -- --mute --scaling "$mode"
  wait_log first-frame 5 > /dev/null
  check "$mode: the window shows the row pattern" wait_until 3 shows_pattern "$work/rows-$mode.png"
  stop_game
done
weights=$(row_weights "$work/rows-sharp.png" 960x720+24+24)
check "sharp: every picture row covers 3.6 screen rows (got $weights)" \
  test "$weights" = "3.600 3.600"
weights=$(row_weights "$work/rows-nearest.png" 960x720+24+24)
check "nearest: rows of 3 and 4 screen rows (got $weights)" test "$weights" = "3.000 4.000"
weights=$(row_weights "$work/rows-integer.png" 960x600+24+84)
check "integer: every row exactly 3 screen rows (got $weights)" test "$weights" = "3.000 3.000"
# Beside the help corner, the top right 24 x 24.
check "integer: black above and below the picture" \
  test "$(convert "$work/rows-integer.png" -crop 984x84+0+0 -format %c histogram:info:- |
    wc -l)" -eq 1

start_game -- --mute --scale 5
check "--scale 5 is brought down to what fits" test "$(geometry "$window")" = 1008x768
stop_game
check "with one line saying so (got '$(cat "$work/out")')" \
  test "$(cat "$work/out")" = "kelmoro: --scale 5 does not fit the display (1280x1024); using 3"
finish
