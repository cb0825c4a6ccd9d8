#!/bin/bash
# The whole game in the real window under Xvfb, from the first note to the
# finale's key, typed by xdotool from the same key script as the headless
# playthrough; the finale's screenshot (kept as window-finale.png beside the
# program) shows the password, and the game ends with 0.
#   bash window_playthrough_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
fixtures="$here/../fixtures"
for tool in Xvfb xdotool import convert python3; do
  command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/test.sh installs it)"; exit 1; }
done
source "$here/xvfb.sh"
start_xvfb "$work/xvfb.log" || exit 1
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"

# Pauses run a hundred times faster; tunes keep their length.
SDL_AUDIODRIVER=dummy "$kelmoro" --mute --no-pause-on-focus-loss --speed 0.01 \
  --trace "$work/trace" > "$work/out" 2>&1 &
game_pid=$!
window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
[ -n "$window" ] || { echo "FAIL: no window"; cat "$work/out"; exit 1; }

# All keys but the last: the finale drops keys typed ahead of it.
grep -v '^x$' "$fixtures/playthrough_run_away.keys" > "$work/keys"
python3 "$here/send_keys.py" "$window" "$work/keys" --trace "$work/trace"
for _ in $(seq 1200); do
  grep -q 'MIRZOLT' "$work/trace" 2> /dev/null && break
  kill -0 "$game_pid" 2> /dev/null || { echo "FAIL: the game ended early"; tail "$work/trace"; exit 1; }
  sleep 0.25
done
grep -q 'MIRZOLT' "$work/trace" || { echo "FAIL: no finale"; tail "$work/trace"; exit 1; }
sleep 0.5
import -window "$window" "$work/finale.png"
cp "$work/finale.png" "$(dirname "$kelmoro")/window-finale.png"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
# The password in cyan at row 23, columns 16 to 22, in the 4:3 picture
# centred in the window; the row above it is black there.
read -r w h < <(identify -format '%w %h\n' "$work/finale.png")
python3 - "$work/finale.png" "$w" "$h" << 'PY' || fail "the screenshot does not show the password"
import subprocess, sys
path, w, h = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
pw, ph = (w, w * 3 // 4) if w * 3 <= h * 4 else (h * 4 // 3, h)
x0, y0 = (w - pw) / 2, (h - ph) / 2
def box(c1, c2, r):  # text cells (columns c1..c2, row r) in window pixels
    sx, sy = pw / 320, ph / 200
    return (int(x0 + 8 * (c1 - 1) * sx), int(y0 + 8 * (r - 1) * sy),
            int(8 * (c2 - c1 + 1) * sx), int(8 * sy))
def cyan(geometry):
    x, y, bw, bh = geometry
    out = subprocess.run(["convert", path, "-crop", f"{bw}x{bh}+{x}+{y}", "-depth", "8",
                          "rgb:-"], capture_output=True, check=True).stdout
    px = [out[i:i + 3] for i in range(0, len(out), 3)]
    return sum(1 for p in px if p[0] < 60 and p[1] > 120 and p[2] > 120), len(px)
lit, total = cyan(box(16, 22, 23))
above, _ = cyan(box(16, 22, 22))
print(f"password cells: {lit} of {total} pixels cyan, row above: {above}")
sys.exit(0 if lit > total // 20 and above == 0 else 1)
PY
xdotool key x
for _ in $(seq 100); do kill -0 "$game_pid" 2> /dev/null || break; sleep 0.1; done
if kill -0 "$game_pid" 2> /dev/null; then
  fail "the finale's key did not end the game"
else
  wait "$game_pid"
  status=$?
  [ "$status" = 0 ] || fail "exit status $status"
fi
game_pid=
rooms=$(cut -f2,3 "$work/trace" | sed -n 's/^room\t//p' | tr '\n' ' ')
want="Intro EditorsRoom MusicRoom ClassmateScene MusicRoom EditorsRoom CorridorGuard ComputerRoom EditorsRoom MusicRoom ClassmateScene MusicRoom EditorsRoom CorridorGuard ComputerRoom SimulatedPc ComputerRoom TeachersDesk TeachersDesk ComputerRoom BackExit Schoolyard Finale "
[ "$rooms" = "$want" ] || fail "rooms: $rooms"
[ "$(tail -1 "$work/trace" | cut -f2,3)" = $'end\t0' ] || fail "the trace does not end with 0"
[ "$failures" = 0 ] && echo "PASS: the whole game in the window, $(tail -1 "$work/trace" | cut -f1) s"
exit "$failures"
