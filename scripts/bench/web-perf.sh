#!/usr/bin/env bash
# Measures the browser build (build-web/site, made by scripts/web-build.sh) against a bare page of the
# same toolchain and the native headless game (see scripts/bench/web-perf.js), pinned to two cores as
# well as on all. RUNS sets the runs per figure (5); ROWS the rows; BEFORE=DIR a site of an earlier
# build (a copy of build-web/site) measured beside it in the same runs (its start, visits, battle). Needs
# scripts/web-build.sh and scripts/web-test.sh (which installs the browser driver) to have run, and
# ./build (or NATIVE_BUILD_DIR) for the native game.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
[ -f "$here/scripts/web/env.sh" ] || { echo "web-perf: the browser build's scripts (scripts/web) are missing" >&2; exit 1; }
. "$here/scripts/web/env.sh"
web_env
native="${NATIVE_BUILD_DIR:-$here/build}/moatfall"
[ -x "$native" ] || { echo "web-perf: no native game at $native (run ./scripts/test.sh)" >&2; exit 1; }
[ -f "$out/site/moatfall.wasm" ] || { echo "web-perf: no site in $out/site (run scripts/web-build.sh)" >&2; exit 1; }
driver="$web_cache/driver/node_modules/playwright-core"
[ -d "$driver" ] || { echo "web-perf: run scripts/web-test.sh first (it installs the driver)" >&2; exit 1; }

# The bare page: bench/sdl/BareWindow.cpp against the same SDL build as the game, with its optimisation.
prefix="$("$here/scripts/web/libraries.sh" "$web_cache" | tail -1)"
bare="$out/bare"
mkdir -p "$bare"
em++ -O2 -DNDEBUG -std=c++20 -I"$prefix/include/SDL2" "$here/bench/sdl/BareWindow.cpp" "$prefix/lib/libSDL2.a" \
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -o "$bare/bare.js" || { echo "web-perf: building the bare page failed" >&2; exit 1; }
cp "$here/bench/web/bare.html" "$bare/index.html"
# The bare start-up page beside the site's own program and packs (links, so the bytes are the same).
bare_start="$out/bare-start"
rm -rf "$bare_start"
mkdir -p "$bare_start"
ln "$out/site"/moatfall.wasm* "$out/site"/assets* "$bare_start/" 2> /dev/null ||
  cp "$out/site"/moatfall.wasm* "$out/site"/assets* "$bare_start/"
cp "$here/bench/web/start.html" "$bare_start/index.html"

for pin in "" "0,1"; do
  if [ -n "$pin" ]; then echo "== taskset -c $pin"; else echo "== all $(nproc) cores"; fi
  DRIVER="$driver" BROWSER_JS="$here/scripts/web/browser.js" SITE="$out/site" BARE="$bare" BARE_START="$bare_start" \
    NATIVE="$native" \
    ${pin:+taskset -c "$pin"} node "$here/scripts/bench/web-perf.js"
done
