#!/bin/bash
# The set-up scripts' package step without root: with no sudo it stops with
# one line that names the command to run; what is installed is left alone.
#   bash setup_test.sh [path/to/kelmoro (unused)]
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
command -v dpkg-query > /dev/null || { echo "skipped: not a Debian system"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A user who is not root, on a system without sudo.
mkdir "$work/bin"
printf '#!/bin/sh\necho 1000\n' > "$work/bin/id"
chmod +x "$work/bin/id"
for tool in bash dpkg-query apt-get grep dirname; do
  ln -s "$(command -v "$tool")" "$work/bin/$tool"
done

failures=0
run() {  # packages...: the package step as that user; output in $out, status in $status
  out=$(PATH=$work/bin bash -c 'source "$1"; shift; need_packages "$@"' _ \
    "$root/scripts/setup.sh" "$@" 2>&1)
  status=$?
}

run bash kelmoro-no-such-package
expected="Missing Debian packages; as root run: apt-get update && apt-get install -y --no-install-recommends kelmoro-no-such-package"
if [ "$status" -eq 0 ] || [ "$out" != "$expected" ]; then
  echo "FAIL: without root and sudo: status $status, said '$out'"
  failures=$((failures + 1))
fi
run bash grep
if [ "$status" -ne 0 ] || [ -n "$out" ]; then
  echo "FAIL: with everything installed: status $status, said '$out'"
  failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "passed"
[ "$failures" -eq 0 ]
