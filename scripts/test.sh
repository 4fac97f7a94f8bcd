#!/usr/bin/env bash
# Builds the game and runs the whole test suite (the configuration and folder as scripts/setup.sh takes
# them: $PRESET, $BUILD_DIR, $CMAKE_ARGS).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
if [ -n "${BUILD_DIR:-}" ]; then
  cd "$BUILD_DIR"
  ctest --output-on-failure -j "$(nproc)"
else
  cd "$here"
  ctest --preset "${PRESET:-default}" -j "$(nproc)"
fi
