#!/usr/bin/env bash
# Builds the game and all tests (installing what is missing) and runs them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" libgtest-dev xvfb xdotool x11-utils imagemagick python3 \
  xdg-user-dirs
build_game -DKELMORO_TESTS=ON -DKELMORO_WERROR=ON
cd "$(dirname "${BASH_SOURCE[0]}")/../build"
ctest --output-on-failure -j"$(nproc)" --timeout 600

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of each fuzz target.
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/sanitize.sh
bash scripts/fuzz.sh 10
