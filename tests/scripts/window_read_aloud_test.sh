#!/bin/bash
# Reading aloud in the real window under Xvfb: F8 turns it on, the picture
# says so for a moment and settings.ini remembers it; the next run starts
# with it on, speaks the editor's first box and stops at the next key.
#   bash window_read_aloud_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")

if ! command -v Xvfb > /dev/null; then
  echo "skipped: Xvfb is not installed (scripts/test.sh installs it)"
  exit 0
fi
for tool in xdotool import convert python3; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing"; exit 1; }
done
if ! "$kelmoro" --help | grep -q -- --read-aloud; then
  echo "FAIL: no --read-aloud"
  exit 1
fi

source "$(dirname "$0")/xvfb.sh"
start_xvfb "$work/xvfb.log" || exit 1
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME"
settings=$XDG_CONFIG_HOME/kelmoro/settings.ini
log=$work/log

failures=0
check() {  # check "what" command...
  local what=$1
  shift
  "$@" || { echo "FAIL: $what"; failures=$((failures + 1)); }
}
wait_log() {  # pattern, seconds
  local i
  for i in $(seq $(($2 * 20))); do
    grep -q -- "$1" "$log" 2> /dev/null && return 0
    sleep 0.05
  done
  return 1
}
start() {
  rm -f "$log"
  SDL_AUDIODRIVER=dummy KELMORO_SDL_LOG="$log" "$kelmoro" --skip-intro --speed 0.01 \
    --no-pause-on-focus-loss "$@" > "$work/out" 2>&1 &
  game_pid=$!
  window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
  [ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }
}
stop() {
  kill -TERM "$game_pid" 2> /dev/null
  wait "$game_pid" 2> /dev/null
  game_pid=
}
# Lit pixels in the bottom text row of a screenshot (the picture's last 8
# of 200 rows, inside the border).
bottom_lit() {
  import -window "$window" "$work/shot.png"
  python3 - "$work/shot.png" << 'PY'
import subprocess, sys
w, h = map(int, subprocess.run(["identify", "-format", "%w %h", sys.argv[1]],
                               capture_output=True, text=True, check=True).stdout.split())
rgb = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True,
                     check=True).stdout
lit = 0
for y in range(int(h * 0.935), int(h * 0.965)):
    for x in range(w):
        i = 3 * (y * w + x)
        lit += rgb[i] > 200 and rgb[i + 1] > 200 and rgb[i + 2] > 200
print(lit)
PY
}

# ---- F8 turns it on and is remembered ----
start
check "the first visit waits for a key" wait_log waiting 20
before=$(bottom_lit)
xdotool key F8
check "F8 turns reading aloud on" wait_log "read-aloud on" 5
check "F8 saves the setting" wait_log "settings saved" 3
check "settings.ini says read-aloud = yes" grep -q "^read-aloud = yes$" "$settings"
sleep 0.3
shown=$(bottom_lit)
check "the picture says so ($before -> $shown lit pixels in the bottom row)" \
  test "$shown" -gt $((before + 100))
sleep 2.5
check "and then no longer" test "$(bottom_lit)" -le $((before + 20))
stop

# ---- the next run reads aloud from the start ----
start
check "the first visit waits for a key" wait_log waiting 20
xdotool key space
# The editor's song plays, then his menu comes up and is said.
check "the room's menu is said" wait_log "speak narrator" 60
xdotool key w
check "the editor's first box is said" wait_log "speak hero" 10
check "the voice is heard within 100 ms of its start" wait_log "voice first sound" 5
first=$(sed -n 's/.*voice first sound \([0-9.]*\) ms.*/\1/p' "$log" | head -1)
echo "first sound of a box: ${first:-?} ms after its picture"
check "within 100 ms (got ${first:-none})" awk "BEGIN{exit !(${first:-1e9} < 100)}"
xdotool key F8
check "F8 turns it off again" wait_log "read-aloud off" 5
check "settings.ini says read-aloud = no" grep -q "^read-aloud = no$" "$settings"
stop

[ "$failures" = 0 ] && echo "ok" || exit 1
