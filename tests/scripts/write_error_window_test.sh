#!/bin/bash
# The window with a trace it cannot write (/dev/full): it says so once on
# stderr and in its title, and the game plays on to the title's key wait.
#   bash write_error_window_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
for tool in Xvfb xdotool; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/test.sh installs it)"; exit 1; }
done
source "$here/xvfb.sh"
start_xvfb "$work/xvfb.log" || exit 1
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
KELMORO_SDL_LOG="$work/sdl.log" SDL_AUDIODRIVER=dummy "$kelmoro" --mute --speed 0.01 \
  --trace /dev/full > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }
# The trace is first written when the game waits for a key.
for _ in $(seq 300); do
  grep -q 'waiting' "$work/sdl.log" 2> /dev/null && break
  sleep 0.1
done
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
grep -q 'waiting' "$work/sdl.log" || fail "the game did not reach a key wait"
kill -0 "$game_pid" 2> /dev/null || fail "the game ended"
[ "$(grep -c 'kelmoro: cannot write /dev/full: No space left on device' "$work/out")" = 1 ] ||
  fail "stderr does not say it once: $(cat "$work/out")"
name=$(xdotool getwindowname "$window")
[ "$name" = "Kelmoro in FLONKAR World - Nicht geschrieben: /dev/full: No space left on device" ] ||
  fail "the title is '$name'"
[ "$failures" = 0 ] && echo "PASS"
exit "$failures"
