#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer on) and runs each for SECONDS (default 60) from
# the seed corpus in tests/fuzz/corpus. A finding fails the run.
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"
# libclang-rt-dev is the fuzzer runtime of the distribution's own clang.
need_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-dev
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -DKELMORO_FUZZ=ON -DKELMORO_TESTS=OFF \
  -DKELMORO_WERROR=ON >/dev/null
targets=(mml input shell key_script)
cmake --build "$root/build-fuzz" -j"$(nproc)" --target "${targets[@]/%/_fuzz}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  # New inputs go to a scratch corpus; the committed seeds are only read.
  if ! "$root/build-fuzz/${t}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/$t" "$root/tests/fuzz/corpus/$t" >"$work/$t.log" 2>&1; then
    tail -40 "$work/$t.log"
    echo "fuzz: $t found a fault (input kept in $root/build-fuzz/)"
    cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$root/build-fuzz/" 2>/dev/null || true
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
  echo "fuzz: $t clean after $runs runs in ${seconds} s"
done
