#!/usr/bin/env bash
# The figures of what a player gets: the program as installed (stripped),
# the Debian package and its installed size, the page's compressed size and
# its first picture in Chromium and in Firefox (median of five, served and
# from disk). Measures them all, prints them and writes them into README.md
# in the same run.
#   bench/install_figures.sh [BUILD_DIR]    (the page from build-web/web)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$root/build}")"
page="$root/build-web/web"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > /dev/null
deb=$(ls "$work"/out/kelmoro_*.deb)
dpkg-deb -x "$deb" "$work/files"
program=$(stat -c %s "$work/files/usr/games/kelmoro")
package=$(stat -c %s "$deb")
installed=$(dpkg-deb -f "$deb" Installed-Size)
gz() { cat "$@" | gzip -9n | wc -c; }
served=$(gz "$page/index.html" "$page/kelmoro.js" "$page/kelmoro.wasm")
single=$(gz "$page/kelmoro.html")
for engine in chromium firefox; do
  bash "$root/tests/scripts/web_case.sh" $engine "$root/bench/page_first_picture.mjs" \
    "$build/kelmoro" > "$work/$engine.log"
  grep '^first picture' "$work/$engine.log"
  sed -n 's/^first picture served .*median \([0-9]*\) ms.*/\1/p' "$work/$engine.log" \
    > "$work/$engine.served"
  sed -n 's/^first picture disk .*median \([0-9]*\) ms.*/\1/p' "$work/$engine.log" \
    > "$work/$engine.disk"
done
echo "program $program bytes, package $package bytes, installed $installed KiB," \
  "page $served bytes compressed, kelmoro.html $single bytes compressed"

python3 - "$root/README.md" "$(date -u +%F)" "$program" "$package" "$installed" "$served" \
  "$single" "$(cat "$work/chromium.served")" "$(cat "$work/firefox.served")" \
  "$(cat "$work/chromium.disk")" "$(cat "$work/firefox.disk")" << 'PY'
import re, sys
readme, day, program, package, installed, served, single, cs, fs, cd, fd = sys.argv[1:]
kib = lambda n: f"{round(int(n) / 1024)} KiB"
spaced = lambda n: f"{int(n):,}".replace(",", " ")
text = open(readme, encoding="utf-8").read()
def sub(pattern, new):
    global text
    text, n = re.subn(pattern, new, text, count=1, flags=re.M)
    if n != 1:
        sys.exit(f"install_figures: README.md has no place for: {pattern}")
sub(r"\(stripped, [^)]*\)", f"(stripped, {spaced(program)} bytes)")
sub(r"the wasm inside, about [0-9]+ KiB compressed", f"the wasm inside, about {kib(single)} compressed")
sub(r"^\| Web page: page \+ js \+ wasm.*$",
    f"| Web page: page + js + wasm, gzip -9 / first picture served, headless Chromium / Firefox "
    f"ESR (median of 5, {day}) | {kib(served)} / {cs} ms / {fs} ms | ≤ 1 MB / ≤ 1 s |")
sub(r"^\| Web page in one file.*$",
    f"| Web page in one file, `kelmoro.html`: gzip -9 / first picture from disk, Chromium / "
    f"Firefox ESR (median of 5, {day}) | {kib(single)} / {cd} ms / {fd} ms | ≤ 400 KB / ≤ 1 s |")
row = (f"| Program as installed (stripped) / Debian package / installed size "
       f"(`bench/install_figures.sh`, {day}) | {spaced(program)} bytes / {kib(package)} / "
       f"{installed} KiB | |")
if re.search(r"^\| Program as installed", text, flags=re.M):
    sub(r"^\| Program as installed.*$", row)
else:
    sub(r"^(\| Web page in one file.*)$", lambda m: m.group(1) + "\n" + row)
open(readme, "w", encoding="utf-8").write(text)
PY
echo "written into README.md"
