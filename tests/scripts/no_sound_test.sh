#!/bin/bash
# The window on a desktop without a sound server: it says so once, in its
# title for a few seconds and on standard error, and the title's tunes keep
# their time on the system clock.
#   bash no_sound_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")
if ! command -v Xvfb > /dev/null; then
  echo "skipped: Xvfb is not installed (scripts/test.sh installs it)"
  exit 0
fi
command -v xdotool > /dev/null || { echo "FAIL: xdotool is missing"; exit 1; }
source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work/xvfb.log" || exit 1
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No server behind the socket SDL's PulseAudio driver is sent to.
mkdir -m 700 "$work/run"
env XDG_RUNTIME_DIR="$work/run" PULSE_SERVER="unix:$work/run/none" SDL_AUDIODRIVER=pulseaudio \
  KELMORO_SDL_LOG="$work/log" "$kelmoro" --no-pause-on-focus-loss > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }

note=
for _ in $(seq 50); do
  note=$(xdotool getwindowname "$window")
  [[ $note == *"Kein Ton: "* ]] && break
  sleep 0.1
done
[[ $note == "Kelmoro in FLONKAR World - Kein Ton: "* ]] || fail "the title says nothing (got '$note')"
# The maker label's tune starts about 3.2 s in, on the system clock.
for _ in $(seq 80); do
  [ "$(grep -c ' tune ' "$work/log")" -ge 1 ] && break
  sleep 0.1
done
sleep 5
[ "$(xdotool getwindowname "$window")" = "Kelmoro in FLONKAR World" ] ||
  fail "the title keeps the note (got '$(xdotool getwindowname "$window")')"
kill -TERM "$game_pid"
wait "$game_pid"
game_pid=

[ "$(grep -c 'Kein Ton: ' "$work/out")" = 1 ] || fail "standard error does not say it once: $(cat "$work/out")"
grep -q '^kelmoro: Kein Ton: .' "$work/out" || fail "no reason on standard error: $(cat "$work/out")"
# The first tune (2 s) ended on time, without a device to keep it.
awk '$2 == "tune" {exit !($5 > 1.99 && $5 < 2.3)}' "$work/log" ||
  fail "the first tune did not take its two seconds: $(grep ' tune ' "$work/log" | head -1)"

[ "$failures" = 0 ] && echo "no sound: said once, the tunes on time"
exit $((failures > 0))
