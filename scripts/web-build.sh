#!/usr/bin/env bash
# Builds the game for web browsers into build-web/site/ (index.html, the page's script, the game's
# script and wasm, the packed assets), from nothing but Debian's packages:
#   1. installs the Debian packages it needs (emscripten, binaryen, the native build's packages),
#   2. builds the libraries to WebAssembly from Debian's source packages into a private prefix, cached
#      under ~/.cache/moatfall-web (MOATFALL_WEB_CACHE moves it) and reused while nothing changed,
#   3. builds the asset generator for this machine, 4. the game to WebAssembly, 5. the native game (it
#   finds which files the start opens), 6. writes the site.
# Folders: build-web (WEB_BUILD_DIR moves it). JOBS limits parallel jobs; CMAKE_ARGS reach the game's
# configure; WEB_HOST_ASSETGEN and WEB_HOST_GAME name an asset generator and a game already built for
# this machine (CI's first build) instead of building them. Each step says what it does; a failure
# names the step.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
start=$SECONDS
say() { echo "web-build: $* ($((SECONDS - start)) s)"; }
die() {
  echo "web-build: $*" >&2
  exit 1
}
step() {
  current="$1"
  say "$1"
}
trap 'status=$?; [ $status -ne 0 ] && echo "web-build: step \"${current:-start}\" failed (exit $status)" >&2' EXIT

step "packages"
PACKAGES_ONLY=1 "$here/scripts/setup.sh" || die "step 'packages': installing the native build's packages failed"
. "$here/scripts/web/env.sh"
packages=(emscripten binaryen dpkg-dev tcl python3 python3-fonttools gzip brotli strace optipng)
web_packages "${packages[@]}" || die "step 'packages': apt-get could not install ${packages[*]}"
node_major="$(node -p 'process.versions.node.split(".")[0]' 2> /dev/null || echo 0)"
[ "$node_major" -ge 16 ] || die "step 'packages': emscripten needs node 16 or newer (found '$(node --version 2>&1)')"

web_env
mkdir -p "$out"

step "libraries (Debian sources, built once into $web_cache)"
# One build of the shared cache at a time: checkouts building together would share its work folders.
prefix="$(flock "$web_cache/libraries.lock" "$here/scripts/web/libraries.sh" "$web_cache" | tail -1)"
[ -f "$prefix/lib/libSDL2.a" ] || die "step 'libraries': no libraries in '$prefix'"

step "asset generator (native)"
host="$out/host"
assetgen="${WEB_HOST_ASSETGEN:-}"
if [ -n "$assetgen" ]; then
  [ -x "$assetgen" ] || die "step 'asset generator': WEB_HOST_ASSETGEN '$assetgen' is no program"
else
  (cd "$here" && cmake --preset assetgen -B "$host") > "$out/host-configure.log" 2>&1 ||
    die "step 'asset generator': configure failed (see $out/host-configure.log)"
  cmake --build "$host" ${JOBS:+-j "$JOBS"} --target assetgen > "$out/host-build.log" 2>&1 ||
    die "step 'asset generator': build failed (see $out/host-build.log)"
  assetgen="$host/tools/assetgen/assetgen"
fi

step "game (WebAssembly)"
wasm="$out/wasm"
(cd "$here" && cmake --preset web -B "$wasm" "-DCMAKE_FIND_ROOT_PATH=$prefix" "-DCMAKE_PREFIX_PATH=$prefix" \
  "-DMOATFALL_HOST_ASSETGEN=$assetgen" ${CMAKE_ARGS:-}) \
  > "$out/wasm-configure.log" 2>&1 || die "step 'game': configure failed (see $out/wasm-configure.log)"
cmake --build "$wasm" ${JOBS:+-j "$JOBS"} --target moatfall > "$out/wasm-build.log" 2>&1 ||
  die "step 'game': build failed (see $out/wasm-build.log; last lines: $(grep -m3 -E 'error|Error' "$out/wasm-build.log" | tr '\n' ' '))"

step "native game (for the start-up files)"
game="${WEB_HOST_GAME:-}"
if [ -n "$game" ]; then
  [ -x "$game" ] || die "step 'native game': WEB_HOST_GAME '$game' is no program"
else
  if [ ! -f "$host/CMakeCache.txt" ]; then
    (cd "$here" && cmake --preset assetgen -B "$host") > "$out/host-configure.log" 2>&1 ||
      die "step 'native game': configure failed (see $out/host-configure.log)"
  fi
  cmake --build "$host" ${JOBS:+-j "$JOBS"} --target moatfall > "$out/host-game.log" 2>&1 ||
    die "step 'native game': build failed (see $out/host-game.log)"
  game="$host/moatfall"
fi

step "site"
site="$out/site"
rm -rf "$site.new"
mkdir -p "$site.new"
# The system font cut to the characters the game can show: a twentieth of the download.
/usr/bin/python3 "$web_scripts/subset-font.py" "$wasm/assets/fonts/system.ttc" "$out/system-subset.ttf" \
  "$here/app" "$here/data" "$here/battle" "$here/panels" "$here/menus" "$here/engine" "$wasm/assets" ||
  die "step 'site': cutting the system font down failed"
# What the game opens until its first screen takes keys comes first; the rest follows while it plays.
python3 "$web_scripts/start-files.py" "$game" "$wasm/assets" "$out/start-files.json" ||
  die "step 'site': finding the start-up files failed"
python3 "$web_scripts/pack-assets.py" --pictures "$out/pictures" "$wasm/assets" "$site.new" "$out/start-files.json" \
  "fonts/system.ttc=$out/system-subset.ttf" || die "step 'site': packing the assets failed"
cp "$wasm/moatfall.js" "$wasm/moatfall.wasm" "$site.new/"
cp "$here/packaging/web/index.html" "$here/packaging/web/page.js" "$here/packaging/web/page.css" "$site.new/"
# The page checks a picture's header against the game's own limits before the browser decodes it.
limits="$("$game" --picture-limits)" || die "step 'site': the native game printed no picture limits"
sed "s|^  var limits = null; // picture limits\$|  var limits = $limits; // picture limits|" \
  "$here/packaging/web/decode.js" > "$site.new/decode.js"
grep -q '^  var limits = {.*}; // picture limits$' "$site.new/decode.js" ||
  die "step 'site': the picture limits ('$limits') did not go into decode.js"
cp "$wasm/assets/moatfall-icon.png" "$site.new/icon.png"
cp "$here/packaging/web/manifest.webmanifest" "$site.new/"
# Last: the offline worker lists every other file of the site, under a name made from their contents.
build_name="$(python3 "$web_scripts/service-worker.py" "$here/packaging/web/sw.js" "$site.new")" ||
  die "step 'site': writing the service worker failed"
# Brotli copies beside the files, for servers that send them to browsers that take them (docs/web.md);
# only where they are smaller. The worker's list has the files themselves, never these copies.
for f in "$site.new"/*; do
  case "$f" in *.png) continue ;; esac
  brotli -q 11 -f -o "$f.br" "$f" || die "step 'site': brotli could not compress $f"
  [ "$(stat -c %s "$f.br")" -lt "$(stat -c %s "$f")" ] || rm -f "$f.br"
done
rm -rf "$site"
mv "$site.new" "$site"
for f in moatfall.wasm moatfall.js $(cd "$site" && ls assets-*.pack); do
  say "  $f: $(stat -c %s "$site/$f") bytes, $(gzip -9c "$site/$f" | wc -c) gzip-, $(stat -c %s "$site/$f.br" 2> /dev/null || echo "no") brotli-compressed"
done
say "done (build $build_name): serve $site over http (see docs/web.md)"
