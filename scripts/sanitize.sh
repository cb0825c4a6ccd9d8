#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs the tests (unit tests and playthroughs); any report fails the run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
need_packages "${BUILD_PACKAGES[@]}" libgtest-dev
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cmake -S "$root" -B "$root/build-asan" -DKELMORO_SANITIZE=ON -DKELMORO_WERROR=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-asan" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
cd "$root/build-asan"
# The tests that drive the real front ends (labelled window: under Xvfb, with
# the system's own libraries; web: in Chromium) run in the plain build.
ctest --output-on-failure -j"$(nproc)" --timeout 600 -LE '^(window|web)$'
