#!/bin/bash
# The page on a phone-size touch screen (see tests/web/touch_test.mjs).
# Skipped (77) when the page in build-web/web, Chromium or tests/web's node
# modules are missing.
#   bash web_touch_test.sh path/to/kelmoro
# ctest labels: web
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
page=${KELMORO_WEB_DIR:-$root/build-web/web}
[ -f "$page/index.html" ] || { echo "skipped: no page in $page"; exit 77; }
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
  { echo "skipped: tests/web has no node modules (npm ci in tests/web)"; exit 77; }
exec node "$root/tests/web/touch_test.mjs" "$page"
