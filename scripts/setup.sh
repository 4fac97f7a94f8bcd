#!/usr/bin/env bash
# Installs the Debian packages the game needs (when missing) and builds it into ./build (or $BUILD_DIR);
# with PACKAGES_ONLY=1 it stops after the packages.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
mapfile -t packages < <(grep -v '^\s*#' "$here/scripts/debian-packages.txt" | sed '/^\s*$/d')
missing=()
for p in "${packages[@]}"; do dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
[ -n "${PACKAGES_ONLY:-}" ] && exit 0 # the packages alone (another build drives its own cmake)
cmake -S "$here" -B "$build" -G Ninja ${CMAKE_ARGS:-}
ninja -C "$build" ${JOBS:+-j "$JOBS"}
