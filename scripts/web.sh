#!/usr/bin/env bash
# Builds the web page (installing what is missing) and serves it on this
# machine only. build-web/web also gets kelmoro.html, the game in one file
# that plays from disk.
#   scripts/web.sh [PORT]    serve on 127.0.0.1:PORT (default 8000)
#   scripts/web.sh --build   only build (into build-web/web)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages "${WEB_PACKAGES[@]}"
build_web
page="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-web/web"
echo "Kelmoro in one file, to open from disk: $page/kelmoro.html"
[ "${1:-}" = --build ] && exit 0
port=${1:-8000}
echo "Kelmoro in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
