#!/usr/bin/env bash
# The game's figures: a whole headless playthrough (wall time, the game's own
# duration, peak memory), the drift of its tunes against the duration formula,
# and the synthesizer's alias level and speed. Prints; asserts nothing.
#   bench/figures.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keys="$root/tests/fixtures/playthrough_detours.keys"
echo "machine: $(uname -m), $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)"
best=""
for run in 1 2 3 4 5; do
  /usr/bin/time -f "%e %M" -o "$work/time" "$build/kelmoro" --headless --keys "$keys" \
    --trace "$work/trace" >/dev/null
  read -r wall rss <"$work/time"
  if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; bestRss=$rss; fi
done
game=$(tail -1 "$work/trace" | cut -f1)
echo "whole game (detours): ${game} s of game time in ${best} s wall (best of 5)," \
  "$(awk "BEGIN{printf \"%.0f\", $game / ($best > 0.001 ? $best : 0.001)}")x real time," \
  "peak memory ${bestRss} KB"
# Continuing that game where its last key is still to come: the replay,
# silent, up to the finale's picture.
head -c -2 "$keys" >"$work/almost.keys"
best=""
for run in 1 2 3 4 5; do
  rm -rf "$work/frames"
  /usr/bin/time -f "%e %M" -o "$work/time" "$build/kelmoro" --headless \
    --continue "$work/almost.keys" --frames "$work/frames" >/dev/null 2>&1 || true
  read -r wall rss < <(tail -1 "$work/time")  # after a line on the exit status
  if [ -z "$best" ] || awk "BEGIN{exit !($wall < $best)}"; then best=$wall; bestRss=$rss; fi
done
echo "continuing it before its last key, headless: the finale's picture after ${best} s wall" \
  "(best of 5; goal <= 0.2 s), peak memory ${bestRss} KB"
"$build/music_bench" "$work/trace"
