#!/usr/bin/env bash
# Builds the game, the web page and all tests (installing what is missing)
# and runs them; ends with one line: how many passed and failed over all steps.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
need_packages "${BUILD_PACKAGES[@]}" libgtest-dev xvfb xdotool x11-utils imagemagick python3 \
  xdg-user-dirs strace "${WEB_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" chromium \
  firefox-esr pulseaudio pulseaudio-utils
# npm comes with some Node.js builds; Debian's own is a package of its own.
command -v npm > /dev/null || need_packages npm
build_game -DKELMORO_TESTS=ON -DKELMORO_WERROR=ON
build_web -DKELMORO_WERROR=ON
# The browser test's driver, pinned in tests/web/package-lock.json; it uses
# the system's Chromium and Firefox and downloads none.
if [ ! -f "$root/tests/web/node_modules/.package-lock.json" ] ||
  [ "$root/tests/web/package-lock.json" -nt "$root/tests/web/node_modules/.package-lock.json" ]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi

# Each step's log is kept and counted: ctest's summary line gives its tests,
# each fuzz target is one; a step that ends before it counts is one failure.
logs="$(mktemp -d)"
trap 'rm -rf "$logs"' EXIT
passed=0 failed=0
count_ctest() {
  local summary
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
  if [ -z "$summary" ]; then
    failed=$((failed + 1))
    return
  fi
  local total=${summary##* } bad
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<< "$summary")
  passed=$((passed + total - bad)) failed=$((failed + bad))
}
step() {  # NAME COMMAND...: runs the step, shows its output, keeps the log
  local name=$1 rc=0
  shift
  "$@" 2>&1 | tee "$logs/$name.log" || rc=$?
  return "$rc"
}

cd "$root/build"
step ctest ctest --output-on-failure -j"$(nproc)" --timeout 600 || true
count_ctest "$logs/ctest.log"
# The browser test's figures: the page's size and its time to the first picture.
grep -h "^page + js + wasm\|^time to first picture\|^compared .* key waits" \
  Testing/Temporary/LastTest.log || true

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer,
# and a short run of each fuzz target.
cd "$root"
step sanitize bash scripts/sanitize.sh || true
count_ctest "$logs/sanitize.log"
fuzz_rc=0
step fuzz bash scripts/fuzz.sh 10 || fuzz_rc=$?
clean=$(grep -c '^fuzz: .* clean after' "$logs/fuzz.log" || true)
faults=$(grep -c '^fuzz: .* found a fault' "$logs/fuzz.log" || true)
((fuzz_rc == 0 || faults > 0)) || faults=1
passed=$((passed + clean)) failed=$((failed + faults))

echo "$passed passed, $failed failed"
((failed == 0))
