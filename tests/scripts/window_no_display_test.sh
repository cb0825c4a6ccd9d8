#!/bin/bash
# Without a display, or with none at DISPLAY, the window cannot open: exit
# status 1 and one line naming --headless and DISPLAY.
#   bash window_no_display_test.sh path/to/kelmoro
# ctest labels: window
set -u
kelmoro=$(realpath "$1")
source "$(dirname "$0")/xvfb.sh"

one_line_naming_headless() {
  test "$(wc -l <<< "$1")" -eq 1 -a -n "$(grep -e '--headless' <<< "$1" | grep DISPLAY)"
}

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$kelmoro" 2>&1)
status=$?
check "without a display the exit status is 1 (got $status)" test "$status" = 1
check "without a display one line names --headless and DISPLAY (got '$out')" \
  one_line_naming_headless "$out"

nowhere=
for n in $(seq 141 180); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    nowhere=":$n"
    break
  fi
done
out=$(env -u WAYLAND_DISPLAY DISPLAY="$nowhere" "$kelmoro" 2>&1)
status=$?
check "with no X server at DISPLAY the exit status is 1 (got $status)" test "$status" = 1
check "with no X server at DISPLAY one line names --headless and DISPLAY (got '$out')" \
  one_line_naming_headless "$out"
finish
