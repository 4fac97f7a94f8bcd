#!/usr/bin/env bash
# Measures the browser build (build-web/site, and any other sites named in SITES, comma-separated)
# against the native headless game: start-up to the first screen that takes keys, and the game's work
# per frame in a pass-20 battle in headless Chromium (see scripts/web/measure.js). RUNS sets the runs
# per figure (5). Needs scripts/web-build.sh and scripts/web-test.sh (the driver) to have run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
. "$here/scripts/web/env.sh"
native="${NATIVE_BUILD_DIR:-$here/build}/moatfall"
[ -x "$native" ] || native="$out/host/moatfall"
[ -x "$native" ] || { echo "web-measure: no native game (build ./build or run scripts/web-test.sh)" >&2; exit 1; }
[ -d "$web_cache/driver/node_modules/playwright-core" ] || { echo "web-measure: run scripts/web-test.sh first (it installs the driver)" >&2; exit 1; }
DRIVER="$web_cache/driver/node_modules/playwright-core" SITES="${SITES:-$out/site}" NATIVE="$native" \
  node "$here/scripts/web/measure.js"
