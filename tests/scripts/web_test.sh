#!/bin/bash
# The web page in headless Chromium against the headless runner (see
# tests/web/web_test.mjs). Needs the page in build-web/web (scripts/test.sh
# builds it), Chromium and tests/web's node modules.
#   bash web_test.sh path/to/kelmoro
# ctest labels: web
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
page=${KELMORO_WEB_DIR:-$root/build-web/web}
for f in index.html kelmoro.js kelmoro.wasm kelmoro.html sw.js; do
  [ -f "$page/$f" ] || { echo "FAIL: $page/$f is missing (scripts/test.sh builds the page)"; exit 1; }
done
command -v "${CHROMIUM:-chromium}" > /dev/null ||
  { echo "FAIL: no Chromium on PATH (scripts/test.sh installs Debian's chromium)"; exit 1; }
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
  { echo "FAIL: tests/web has no node modules (npm ci in tests/web; scripts/test.sh does it)"; exit 1; }
exec node "$root/tests/web/web_test.mjs" "$page" "$1"
