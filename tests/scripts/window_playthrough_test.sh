#!/bin/bash
# The whole game in the real window under Xvfb, from the first note to the
# finale's key, typed by xdotool from the same key script as the headless
# playthrough; the finale's screenshot (kept as window-finale.png beside the
# program) shows the password, and the game ends with 0.
#   bash window_playthrough_test.sh path/to/kelmoro
# ctest labels: window
set -u
here=$(dirname "$(realpath "$0")")
fixtures="$here/../fixtures"
source "$here/xvfb.sh"
window_test "$1" import convert identify python3

# Pauses, drawing and tunes run a hundred times as fast.
start_game -- --mute --no-pause-on-focus-loss --speed 100 --trace "$work/trace"
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }

# All keys but the last: the finale drops keys typed ahead of it.
grep -v '^x$' "$fixtures/playthrough_run_away.keys" > "$work/keys"
python3 "$here/send_keys.py" "$window" "$work/keys" --trace "$work/trace" --log "$log"
wait_lines "$work/trace" MIRZOLT 1 300 || { echo "FAIL: no finale"; tail "$work/trace"; exit 1; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The finale's eleven cyan lines, found in a picture of the window as bands
# of rows with cyan in them; the last, the password, is as wide as its 7
# letters against the 25 of "Dann starte KELMORO2.EXE." above it.
finale_shown() {
  import -window "$window" "$work/finale.png" && python3 - "$work/finale.png" << 'PY'
import subprocess, sys
out = subprocess.run(["convert", sys.argv[1], "-depth", "8", "rgb:-"], capture_output=True,
                     check=True).stdout
w, h = map(int, subprocess.run(["identify", "-format", "%w %h", sys.argv[1]],
                               capture_output=True, text=True, check=True).stdout.split())
rows = []
for y in range(h):
    xs = [x for x in range(w) if out[3 * (y * w + x)] < 60 and out[3 * (y * w + x) + 1] > 120
          and out[3 * (y * w + x) + 2] > 120]
    rows.append((min(xs), max(xs)) if xs else None)
bands, current = [], None
for y, r in enumerate(rows):
    if r:
        current = [y, y, r[0], r[1]] if current is None else [
            current[0], y, min(current[2], r[0]), max(current[3], r[1])]
    elif current:
        bands.append(current)
        current = None
if current:
    bands.append(current)
widths = [b[3] - b[2] + 1 for b in bands]
print(f"finale: {len(bands)} lines of text, widths {widths}")
ratio = widths[-1] / widths[-3] if len(bands) == 11 else 0
sys.exit(0 if len(bands) == 11 and 0.22 < ratio < 0.34 else 1)
PY
}
# Until the picture is on the screen (it may follow the trace's line a little).
wait_until 10 eval 'finale_shown > "$work/finale.txt"' ||
  fail "the window does not show the finale's password"
cat "$work/finale.txt"
cp "$work/finale.png" "$(dirname "$kelmoro")/window-finale.png"
xdotool key x
if wait_exit 10; then
  [ "$status" = 0 ] || fail "exit status $status"
else
  fail "the finale's key did not end the game"
fi
rooms=$(cut -f2,3 "$work/trace" | sed -n 's/^room\t//p' | tr '\n' ' ')
want="Intro EditorsRoom MusicRoom ClassmateScene MusicRoom EditorsRoom CorridorGuard ComputerRoom EditorsRoom MusicRoom ClassmateScene MusicRoom EditorsRoom CorridorGuard ComputerRoom SimulatedPc ComputerRoom TeachersDesk TeachersDesk ComputerRoom BackExit Schoolyard Finale "
[ "$rooms" = "$want" ] || fail "rooms: $rooms"
[ "$(tail -1 "$work/trace" | cut -f2,3)" = $'end\t0' ] || fail "the trace does not end with 0"
[ "$failures" = 0 ] && echo "PASS: the whole game in the window, $(tail -1 "$work/trace" | cut -f1) s"
exit "$failures"
