#!/usr/bin/env bash
# Builds the game (installing what is missing) and starts it in a window.
# Options are passed on: scripts/play.sh --fullscreen
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages "${BUILD_PACKAGES[@]}"
build_game -DKELMORO_TESTS=OFF
exec "$(dirname "${BASH_SOURCE[0]}")/../build/kelmoro" "$@"
