#!/usr/bin/env bash
# Builds the game and starts it in a window; extra arguments go to the game (see README).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
exec "${BUILD_DIR:-$here/build}/moatfall" "$@"
