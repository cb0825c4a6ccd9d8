#!/usr/bin/env bash
# Builds the game, the web page and all tests (installing what is missing)
# and runs them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
need_packages "${BUILD_PACKAGES[@]}" libgtest-dev xvfb xdotool x11-utils imagemagick python3 \
  xdg-user-dirs "${WEB_PACKAGES[@]}" chromium
# npm comes with some Node.js builds; Debian's own is a package of its own.
command -v npm > /dev/null || need_packages npm
build_game -DKELMORO_TESTS=ON -DKELMORO_WERROR=ON
build_web -DKELMORO_WERROR=ON
# The browser test's driver, pinned in tests/web/package-lock.json; it uses
# the system's Chromium and downloads none.
if [ ! -f "$root/tests/web/node_modules/.package-lock.json" ] ||
  [ "$root/tests/web/package-lock.json" -nt "$root/tests/web/node_modules/.package-lock.json" ]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
cd "$root/build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
# The browser test's figures: the page's size and its time to the first picture.
grep -h "^page + js + wasm\|^time to first picture\|^compared .* key waits" \
  Testing/Temporary/LastTest.log || true

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of each fuzz target.
cd "$root"
bash scripts/sanitize.sh
bash scripts/fuzz.sh 10
