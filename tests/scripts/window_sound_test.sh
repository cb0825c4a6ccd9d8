#!/bin/bash
# The window on a desktop without a sound server: it says so once, in its
# title for a few seconds and on standard error, and the title's first tune
# keeps its time on the system clock.
#   bash window_sound_test.sh path/to/kelmoro
# ctest labels: window
set -u
source "$(dirname "$0")/xvfb.sh"
window_test "$1"

# No server behind the socket the sound server's clients are sent to.
mkdir -m 700 "$work/run"
start_game XDG_RUNTIME_DIR="$work/run" PULSE_SERVER="unix:$work/run/none" \
  SDL_AUDIODRIVER=pulseaudio -- --no-pause-on-focus-loss
check "the window opens" test -n "$window"
says_no_sound() { [[ $(window_name "$window") == "Kelmoro in FLONKAR World - Kein Ton zu finden"?* ]]; }
check "the title says there is no sound (got '$(window_name "$window")')" wait_until 5 says_no_sound
# The first tune (2 s) is logged when it ends; the note goes some seconds on.
check "the first tune is heard on the clock" wait_log ' tune ' 10
check "the first tune takes its two seconds" \
  awk "$log_fields"'$2 == "tune" {c = field("clock"); exit !(c > 1.99 && c < 2.3)}' "$log"
note_gone() { [ "$(window_name "$window")" = "Kelmoro in FLONKAR World - F1: Hilfe" ]; }
check "the note goes after a few seconds" wait_until 8 note_gone
stop_game
check "standard error says it once, with the reason" \
  test "$(grep -c '^kelmoro: no sound: .' "$work/out")" = 1
finish
