#!/usr/bin/env bash
# The release of the version in CMakeLists.txt: the source archive of the
# committed tree and the Debian package built from that archive, in out/,
# with their SHA-256 sums. NEWS must begin with that version (the build
# stops otherwise).
#   scripts/release.sh
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
need_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" git
cd "$root"
version=$(sed -n 's/^project(kelmoro VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "release: no version in CMakeLists.txt's project()" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: uncommitted changes are left out; the archive is HEAD ($(git rev-parse --short HEAD))" >&2
fi
name="kelmoro-$version"
out="$root/out"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

git archive --format=tar --prefix="$name/" HEAD | gzip -9n > "$out/$name.tar.gz"
# The package from the archive alone, so the archive is known to build.
tar -xzf "$out/$name.tar.gz" -C "$work"
cmake -S "$work/$name" -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMORO_TESTS=OFF \
  > /dev/null
cmake --build "$work/build" -j"$(nproc)" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
cpack --config "$work/build/CPackConfig.cmake" -B "$work/package" > /dev/null
deb=$(cd "$work/package" && ls kelmoro_"$version"_*.deb)
cp "$work/package/$deb" "$out/"
lintian --fail-on error,warning "$out/$deb" 2> /dev/null
(cd "$out" && sha256sum "$name.tar.gz" "$deb" > "$name.sha256")
echo "release $version:"
for f in "$name.tar.gz" "$deb" "$name.sha256"; do
  printf '  out/%-28s %8d bytes\n' "$f" "$(stat -c %s "$out/$f")"
done
