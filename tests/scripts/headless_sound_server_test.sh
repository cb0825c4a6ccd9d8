#!/bin/bash
# A headless run that reads aloud synthesizes the voice into its WAV and
# touches no sound server: under strace, no connect() to a PulseAudio or
# PipeWire socket (none there, or the desktop's) and no program started
# (a server spawned). 77 without strace, where it may not trace, or in a
# build without reading aloud.
#   bash headless_sound_server_test.sh path/to/kelmoro
set -u
kelmoro=$(realpath "$1")
keys=$(cd "$(dirname "$0")/../fixtures" && pwd)/playthrough_run_away.keys
command -v strace > /dev/null || { echo "SKIP: no strace"; exit 77; }
strace -o /dev/null true 2> /dev/null || { echo "SKIP: strace may not trace here"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Where a server of this user's would listen.
export XDG_RUNTIME_DIR=$work/run HOME=$work/home
mkdir -p -m 700 "$XDG_RUNTIME_DIR" "$HOME"
unset PULSE_SERVER

if ! "$kelmoro" --headless --keys "$keys" --wav "$work/plain.wav" > /dev/null 2>&1; then
  echo "FAIL: the run without reading aloud failed"
  exit 1
fi
# LeakSanitizer cannot run under a tracer: a sanitizer build leaves it out here.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
  strace -f -e trace=connect,execve -o "$work/strace" \
  "$kelmoro" --headless --read-aloud --keys "$keys" --wav "$work/aloud.wav" \
  > /dev/null 2> "$work/err"
status=$?
if grep -q "not available" "$work/err"; then
  echo "SKIP: $(cat "$work/err")"
  exit 77
fi
fail=0
if [ "$status" -ne 0 ]; then
  echo "FAIL: the run reading aloud ended with $status: $(cat "$work/err")"
  fail=1
fi
if cmp -s "$work/plain.wav" "$work/aloud.wav"; then
  echo "FAIL: the voice is not in the WAV"
  fail=1
fi
servers=$(grep -E 'connect\(.*(pulse|pipewire|native)' "$work/strace")
if [ -n "$servers" ]; then
  echo "FAIL: the headless run connects to a sound server:"
  echo "$servers"
  fail=1
fi
started=$(grep 'execve(' "$work/strace" | tail -n +2)
if [ -n "$started" ]; then
  echo "FAIL: the headless run starts a program:"
  echo "$started"
  fail=1
fi
exit $fail
