#!/usr/bin/env bash
# Installs the Debian packages the game needs (when missing) and builds it in one configuration of
# CMakePresets.json: $PRESET (default: "default", into ./build), in its own folder or $BUILD_DIR;
# $CMAKE_ARGS go to the configure after the preset's. With PACKAGES_ONLY=1 it stops after the packages.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
preset="${PRESET:-default}"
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
cd "$here"
if [ -n "${BUILD_DIR:-}" ]; then
  cmake --preset "$preset" -B "$BUILD_DIR" ${CMAKE_ARGS:-}
  cmake --build "$BUILD_DIR" ${JOBS:+-j "$JOBS"}
else
  cmake --preset "$preset" ${CMAKE_ARGS:-}
  cmake --build --preset "$preset" ${JOBS:+-j "$JOBS"}
fi
