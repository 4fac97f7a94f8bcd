#!/usr/bin/env bash
# Checks the browser build (build-web/site, made by scripts/web-build.sh) in Debian's headless Chromium:
# menus and a battle by real key events (screenshots in build-web/test), dumps equal to the native
# headless game's, a purchase kept across reloads, a reload or reopen at once on a store a closing
# page still holds, the remotes' Back key codes, a store IndexedDB cannot
# keep or stops keeping, a damaged store kept aside, a browser without WebGL, bad addresses and links
# that must not touch the player's progress, the page's language, a headless page and a fault in the
# game, damaged and oversized pictures left to the game's decoder as the native game refuses them, and
# the test server's brotli copies. The site is served on 127.0.0.1 by the driver
# itself; the driver (playwright-core from the npm registry, pinned) goes into a private folder under
# the web cache. The native game to compare with: $NATIVE_BUILD_DIR/moatfall (./build by default),
# else it is built in build-web/host. ONLY=word,... runs the checks whose names hold one of the words.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
. "$here/scripts/web/env.sh"
driver_version="1.66.1"
start=$SECONDS
say() { echo "web-test: $* ($((SECONDS - start)) s)"; }
die() {
  echo "web-test: $*" >&2
  exit 1
}

[ -f "$out/site/index.html" ] && [ -f "$out/site/moatfall.wasm" ] ||
  die "no site in $out/site: run scripts/web-build.sh first"

say "packages"
web_packages chromium || die "step 'packages': apt-get could not install chromium"
command -v npm > /dev/null || die "step 'packages': npm is missing (it comes with node)"

say "driver (playwright-core $driver_version)"
driver="$web_cache/driver"
if [ ! -f "$driver/node_modules/playwright-core/package.json" ] ||
  [ "$(node -p "require('$driver/node_modules/playwright-core/package.json').version")" != "$driver_version" ]; then
  rm -rf "$driver"
  mkdir -p "$driver"
  echo '{"private": true}' > "$driver/package.json"
  # The driver alone: no browser download (Debian's Chromium is used).
  (cd "$driver" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --no-audit --no-fund --save-exact \
    "playwright-core@$driver_version" > "$driver/install.log" 2>&1) ||
    die "step 'driver': npm could not install playwright-core@$driver_version (see $driver/install.log)"
fi

native="${NATIVE_BUILD_DIR:-$here/build}/moatfall"
if [ ! -x "$native" ]; then
  say "native game for the comparison (build-web/host)"
  [ -f "$out/host/build.ninja" ] || die "no native build: run scripts/web-build.sh first"
  ninja -C "$out/host" ${JOBS:+-j "$JOBS"} moatfall > "$out/host-game.log" 2>&1 ||
    die "step 'native game': build failed (see $out/host-game.log)"
  native="$out/host/moatfall"
fi

say "checks in headless Chromium"
rm -rf "$out/test"
DRIVER="$driver/node_modules/playwright-core" SITE="$out/site" NATIVE="$native" OUT="$out/test" \
  node "$here/scripts/web/test.js"
say "done (screenshots in $out/test)"
