# Sourced by the window tests and the window benchmark: a private Xvfb, the
# game started in it, waits on conditions instead of fixed sleeps, checks
# that count, and a cleanup on exit that stops the games and Xvfb and
# removes $work.
#   window_test PROGRAM TOOL... the usual start: $kelmoro, the tools besides Xvfb and
#                               xdotool, a private Xvfb and a home of its own
#   need_tools TOOL...          exits with 77 (skipped) naming a missing tool
#   start_xvfb LOGFILE          sets DISPLAY and xvfb_pid; fails if Xvfb did not come up
#   start_game [VAR=value...] -- [OPTION...]
#                               the game ($kelmoro) in the background, a new game
#                               (no question about the one before), its log in
#                               $log, its output in $work/out; sets game_pid and window
#   start_asking [VAR=value...] -- [OPTION...]
#                               the same, asking about a kept game
#   stop_game                   SIGTERM, and waits for it to end
#   send [--trace FILE] KEYS... a key script (a line per argument) typed into
#                               $window, each key once the one before has
#                               arrived; with the game's trace, only while few
#                               keys wait unread (send_keys.py)
#   press KEYSYM...             xdotool's keys, each once the one before has
#                               arrived (keys the game gets, not Tab or Pause)
#   close_window WINDOW         the window manager's close request (the title bar's X)
#   wait_until SECONDS COMMAND...   until COMMAND succeeds
#   wait_lines FILE PATTERN N SECONDS   until FILE has N lines matching PATTERN
#   wait_log PATTERN SECONDS    until $log has such a line
#   wait_for FILE PATTERN [N]   wait_lines for up to 60 s; a miss ends the test
#                               (status 1) with FILE's last lines
#   wait_exit [SECONDS]         until the game has ended; its exit status in $status
#   check WHAT COMMAND...       a named check; finish prints the sums and fails if one did
#   geometry WINDOW, window_name WINDOW   its size (1008x768) and title
#   $log_fields                 awk's field(NAME): the number of NAME=number on
#                               a log line ("tune length=2.000000 ..."), "" if none
xvfb_dir=$(dirname "${BASH_SOURCE[0]}")
work=$(mktemp -d)
log=$work/log
xvfb_pid=
game_pid=
games=()
cleanup() {
  local pid
  for pid in "${games[@]}" $game_pid; do kill -TERM "$pid" 2> /dev/null; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT

need_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null && continue
    echo "skipped: $tool is not installed (scripts/test.sh installs it)"
    exit 77
  done
}

# No settings, screenshots or kept games of the player's.
window_test() {
  kelmoro=$(realpath "$1")
  shift
  need_tools Xvfb xdotool "$@"
  start_xvfb "$work/xvfb.log" || exit 1
  export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
  mkdir -p "$HOME"
}

start_xvfb() {
  # Xvfb picks a free display number itself and tells it on a pipe, so
  # tests that start at the same time never share or fight for one.
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp > "$1" 2>&1 &
  xvfb_pid=$!
  local n=
  read -r -t 20 -u "$fd" n || { echo "FAIL: Xvfb did not start"; cat "$1"; return 1; }
  exec {fd}<&-
  export DISPLAY=":$n"
  wait_until 5 xdotool getdisplaygeometry && return 0
  echo "FAIL: Xvfb did not start"
  return 1
}

start_game() { launch_game --new-game "$@"; }
start_asking() { launch_game "" "$@"; }
launch_game() {
  local first=$1 envs=()
  shift
  while [ "$1" != -- ]; do
    envs+=("$1")
    shift
  done
  shift
  rm -f "$log"
  # Background jobs of a script ignore SIGINT unless told otherwise; the
  # game takes Ctrl+C as from a terminal.
  env --default-signal=INT KELMORO_SDL_LOG="$log" SDL_AUDIODRIVER=dummy "${envs[@]}" "$kelmoro" \
    ${first:+"$first"} "$@" > "$work/out" 2>&1 &
  game_pid=$!
  games+=("$game_pid")
  window=$(timeout 10 xdotool search --sync --pid "$game_pid" 2> /dev/null | head -1)
}

stop_game() {
  [ -n "$game_pid" ] && kill -TERM "$game_pid" 2> /dev/null && wait "$game_pid" 2> /dev/null
  game_pid=
}

close_window() {
  python3 - "$1" << 'EOF'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

d = x.XOpenDisplay(None)
window = int(sys.argv[1])
ev = ClientMessage(type=33, window=window, format=32)
ev.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
EOF
}

wait_until() {
  local seconds=$1 i
  shift
  for i in $(seq $((seconds * 10))); do
    "$@" > /dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

has_lines() {  # file, pattern, n
  [ "$(grep -c -- "$2" "$1" 2> /dev/null || true)" -ge "$3" ] 2> /dev/null
}

# Gives up early when the game it waits on has ended.
wait_lines() {
  local file=$1 pattern=$2 n=$3 i
  for i in $(seq $(($4 * 10))); do
    has_lines "$file" "$pattern" "$n" && return 0
    if [ -n "$game_pid" ] && ! kill -0 "$game_pid" 2> /dev/null; then
      has_lines "$file" "$pattern" "$n" && return 0
      echo "  (the game ended before '$pattern' in $file)"
      return 1
    fi
    sleep 0.1
  done
  echo "  (waited $4 s for '$pattern' in $file)"
  return 1
}

wait_log() { wait_lines "$log" "$1" 1 "$2"; }

wait_for() {
  wait_lines "$1" "$2" "${3:-1}" 60 && return 0
  echo "FAIL: no '$2' in $1; its last lines:"
  tail -5 "$1"
  exit 1
}

send() {
  local trace=()
  if [ "$1" = --trace ]; then
    trace=(--trace "$2")
    shift 2
  fi
  printf '%s\n' "$@" > "$work/send.keys"
  python3 "$xvfb_dir/send_keys.py" "$window" "$work/send.keys" --log "$log" "${trace[@]}"
}

press() {
  local key n
  for key in "$@"; do
    n=$(grep -c ' typed ' "$log" 2> /dev/null)
    xdotool key "$key"
    wait_lines "$log" ' typed ' $((${n:-0} + 1)) 60 || return 1
  done
}

wait_exit() {
  status=timeout
  wait_until "${1:-5}" eval '! kill -0 "$game_pid"' || return 1
  wait "$game_pid"
  status=$?
  game_pid=
}

failures=0
passes=0
check() {
  local what=$1
  shift
  if "$@"; then
    passes=$((passes + 1))
  else
    echo "FAIL: $what"
    failures=$((failures + 1))
  fi
}

finish() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}

log_fields='function field(name,  i) {
  for (i = 3; i <= NF; i++) if (index($i, name "=") == 1) return substr($i, length(name) + 2) + 0
  return ""
}'

geometry() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: //p'; }
window_name() { xdotool getwindowname "$1"; }
