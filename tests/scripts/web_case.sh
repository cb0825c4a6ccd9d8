#!/bin/bash
# One case of the browser test (tests/web/cases/NAME.mjs) in Chromium or
# Firefox against the headless runner. Needs the page in build-web/web
# (scripts/test.sh builds it), the browser and tests/web's node modules;
# without one of them the case is skipped (77) with a line saying which.
#   bash web_case.sh chromium|firefox tests/web/cases/NAME.mjs path/to/kelmoro
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
page=${KELMORO_WEB_DIR:-$root/build-web/web}
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
  { echo "SKIP: tests/web has no node modules (npm ci in tests/web; scripts/test.sh does it)"; exit 77; }
KELMORO_BROWSER=$1 exec node "$2" "$page" "$3"
