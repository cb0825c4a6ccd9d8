#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds into build/ (the web page into build-web/).
# Sourced by play.sh, web.sh and test.sh.
set -euo pipefail

need_packages() {
  if ! command -v dpkg-query > /dev/null || ! command -v apt-get > /dev/null; then
    echo "These scripts install Debian packages; elsewhere install the equivalents of: $*" \
      "(see README.md, Manual build)" >&2
    exit 1
  fi
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  local install="apt-get install -y --no-install-recommends ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
      echo "Missing Debian packages; as root run: apt-get update && $install" >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  echo "Installing the Debian packages the build needs: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
}

BUILD_PACKAGES=(g++ cmake make pkg-config libsdl2-dev libpulse-dev libpng-dev libespeak-ng-dev
  espeak-ng-data)

build_game() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" > /dev/null
  cmake --build "$root/build" -j"$(nproc)"
}

# Making the Debian package (cpack's shlibdeps runs file and dpkg-shlibdeps)
# and checking it.
PACKAGE_PACKAGES=(dpkg-dev file lintian appstream desktop-file-utils)

# Debian's Emscripten; its JavaScript optimiser needs acorn from node-acorn.
WEB_PACKAGES=(emscripten node-acorn python3)

build_web() {
  local root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  # Debian's node finds acorn by itself; another node on the PATH does not.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S "$root" -B "$root/build-web" -DKELMORO_WEB=ON "$@" >/dev/null
  cmake --build "$root/build-web" -j"$(nproc)"
}
