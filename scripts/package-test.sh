#!/usr/bin/env bash
# Builds the Debian package from a build folder (./build or $BUILD_DIR), checks its computed
# dependencies, unpacks it into a throw-away root and starts the installed game headless from another
# folder, with the build's own assets out of the way: it must reach the main menu on the assets it
# installed and keep progress in the user's data folder. `cmake --install` into a prefix is checked
# the same way.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
fail() { echo "package-test: $*" >&2; exit 1; }
tmp="$(mktemp -d)"
restore() {
  [ -d "$build/assets.hidden" ] && mv "$build/assets.hidden" "$build/assets"
  rm -rf "$tmp"
}
trap restore EXIT

rm -f "$build"/moatfall_*.deb
(cd "$build" && cpack -G DEB > "$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack failed"; }
deb="$(ls "$build"/moatfall_*.deb)"
depends="$(dpkg-deb -f "$deb" Depends)"
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsqlite3-0; do
  [[ "$depends" == *"$lib"* ]] || fail "$deb: Depends lacks $lib: $depends"
done
# Every dependency can be met from the archive (a dry run changes nothing).
apt-get install -s -qq "$deb" > "$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "$deb cannot be installed"; }

dpkg-deb -x "$deb" "$tmp/deb"
cmake --install "$build" --prefix "$tmp/prefix" > /dev/null
mv "$build/assets" "$build/assets.hidden" # the installed game must not lean on the build's tree
for root in "$tmp/deb/usr" "$tmp/prefix"; do
  for f in bin/moatfall share/moatfall/assets/zq_sp.jpg share/moatfall/assets/fonts/system.ttc \
           share/applications/moatfall.desktop share/icons/hicolor/256x256/apps/moatfall.png; do
    [ -e "$root/$f" ] || fail "$root: $f is missing"
  done
  if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$root/share/applications/moatfall.desktop"
  fi
  home="$tmp/home-$(basename "$root")"
  mkdir -p "$home" "$tmp/elsewhere"
  (cd "$tmp/elsewhere" && env -u XDG_DATA_HOME HOME="$home" "$root/bin/moatfall" --headless --frames 3 \
    --now "2026-12-23 10:00" --dump 3:"$tmp/menu.json" > "$tmp/run.log" 2>&1) ||
    { cat "$tmp/run.log"; fail "$root/bin/moatfall did not run"; }
  python3 - "$tmp/menu.json" << 'PY' || fail "$root/bin/moatfall did not reach the main menu"
import json, sys
doc = json.load(open(sys.argv[1]))
assert doc["scene"]["class"] == "StartScene", doc["scene"]["class"]
assert any(c["name"] == "MainLayer" for c in doc["scene"]["children"]), doc["scene"]["children"]
assert doc["store"]["DiamondAmount"] == 1150, doc["store"]
PY
  grep -q "missing\|not found\|cannot" "$tmp/run.log" && { cat "$tmp/run.log"; fail "$root: the game complained"; }
  [ -s "$home/.local/share/moatfall/moatfall.db" ] || fail "no progress in $home/.local/share/moatfall"
done
echo "package-test: $(basename "$deb") ($(du -k "$deb" | cut -f1) KiB) installs and starts; Depends: $depends"
