#!/bin/bash
# The Debian package: made by cpack from this build, checked by lintian,
# appstreamcli and desktop-file-validate, installed by dpkg into a scratch
# root with its own admin folder, played headless through each playthrough
# there (the traces as the build's program writes them), then removed and
# purged, leaving nothing but dpkg's own records.
#   bash deb_test.sh path/to/build/kelmoro
set -u
program=$(realpath "$1")
build=$(dirname "$program")
root=$(cd "$(dirname "$0")/../.." && pwd)
for tool in dpkg dpkg-deb cpack lintian appstreamcli desktop-file-validate; do
  command -v $tool > /dev/null ||
    { echo "SKIP: no $tool here (scripts/test.sh installs it on Debian)"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log" 2>&1 ||
  { echo "FAIL: cpack"; cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/out/kelmoro_*.deb)
version=$("$program" --version | sed -n 's/^kelmoro //p')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
  fail "the package's version is not the program's $version"
echo "package: $(stat -c %s "$deb") bytes, installed $(dpkg-deb -f "$deb" Installed-Size) KiB"

# No error and no warning; the infos may stay.
lintian --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v 'root privileges' "$work/lintian.log")"
# Each dependency that shlibdeps found is a package of this system.
depends=$(dpkg-deb -f "$deb" Depends)
grep -q 'libsdl2' <<< "$depends" || fail "no SDL2 among the dependencies: $depends"
for p in $(sed 's/([^)]*)//g; s/,/ /g' <<< "$depends"); do
  dpkg-query -W "$p" > /dev/null 2>&1 || fail "dependency $p is no installed package"
done
dpkg-deb -x "$deb" "$work/files"
appstreamcli validate --no-net "$work"/files/usr/share/metainfo/*.metainfo.xml \
  > "$work/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$work/appstream.log")"
desktop-file-validate "$work/files/usr/share/applications/kelmoro.desktop" ||
  fail "desktop-file-validate"
zcat "$work/files/usr/share/doc/kelmoro/changelog.gz" | head -1 |
  grep -q "^kelmoro ($version) " || fail "the changelog's newest entry is not $version"

# Installed by dpkg into a scratch root; the libraries are the system's.
target="$work/root"
admin="$target/var/lib/dpkg"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers"
touch "$admin/status" "$admin/available"
dpkg=(dpkg --root="$target" --force-not-root)
"${dpkg[@]}" --force-depends -i "$deb" > "$work/dpkg.log" 2>&1 ||
  { echo "FAIL: dpkg -i"; cat "$work/dpkg.log"; exit 1; }
for f in games/kelmoro share/man/man6/kelmoro.6.gz share/applications/kelmoro.desktop \
  share/icons/hicolor/256x256/apps/kelmoro.png share/doc/kelmoro/copyright; do
  [ -s "$target/usr/$f" ] || fail "/usr/$f is not installed"
done
for p in detours run_away speak_up; do
  keys="$root/tests/fixtures/playthrough_$p.keys"
  "$program" --headless --keys "$keys" --trace "$work/$p.want" > /dev/null 2>&1
  "$target/usr/games/kelmoro" --headless --keys "$keys" --trace "$work/$p.got" > /dev/null 2>&1 ||
    fail "the installed game stopped in the $p playthrough"
  cmp -s "$work/$p.want" "$work/$p.got" ||
    fail "the installed game went another way through the $p playthrough"
done

"${dpkg[@]}" -r kelmoro > "$work/dpkg.log" 2>&1 || { fail "dpkg -r"; cat "$work/dpkg.log"; }
"${dpkg[@]}" -P kelmoro > "$work/dpkg.log" 2>&1 || { fail "dpkg -P"; cat "$work/dpkg.log"; }
state=$(dpkg-query --admindir="$admin" -W -f='${db:Status-Status}' kelmoro 2> /dev/null)
[ -z "$state" ] || [ "$state" = not-installed ] || fail "after the purge dpkg says: $state"
left=$(cd "$target" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
  -not -path './var/lib/dpkg' -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left after the purge: $left"

[ "$failures" = 0 ] && echo "PASS: packaged, installed, played, removed and purged"
exit "$failures"
