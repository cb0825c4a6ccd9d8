#!/usr/bin/env bash
# Makes the README's screenshots with the headless runner: each key script
# stops at the moment to show, and the runner's last frame is the picture.
#   scripts/screenshots.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
ground='{space*60}1\n{space*10}\nw{space*30}\no t{space*80}\nu r{space*20}3{space*20}\n'
shot() {
  local name="$1" keys="$2"
  mkdir -p "$work/$name"
  # The script runs out at the moment to show: exit status 3 is expected.
  printf "$keys" | "$build/kelmoro" --headless --keys - --frames "$work/$name" >/dev/null 2>&1 || true
  cp "$(ls "$work/$name"/*.png | tail -1)" "$root/docs/screenshots/$name.png"
  echo "docs/screenshots/$name.png"
}
shot title ''
shot computer-room "$ground"
shot bat-hunt "${ground}c\ncd flatzo{enter}flatzosp{enter}1\n3{enter}\n{wait 4}"
