#!/usr/bin/env bash
# Builds the web page (installing what is missing) and serves it on this
# machine only.
#   scripts/web.sh [PORT]    serve on 127.0.0.1:PORT (default 8000)
#   scripts/web.sh --build   only build (into build-web/web)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages "${WEB_PACKAGES[@]}"
build_web
[ "${1:-}" = --build ] && exit 0
port=${1:-8000}
page="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build-web/web"
echo "Kelmoro in the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 --directory "$page" "$port"
