#!/usr/bin/env bash
# Checks the game as an installed TV app: builds the TV packages (scripts/tv-package.sh) from the browser
# build's site, then drives the headless Chromium 79 of the npm package chrome-aws-lambda (the engine of
# TV sets of about 2020; puppeteer-core of its time drives it; both pinned, in a private folder under
# the web cache) over the site from http and from file://, and over the webOS package's app unpacked:
# menus and a battle by real keys, dumps equal to the native headless game's, a purchase kept across a
# reload; the exit box leaving through webOS's and Tizen's calls (stand-ins on the page record them) and
# a plain tab's ended screen; sound held while hidden; damaged and oversized pictures left to the game's
# decoder as the native game refuses them; offline play after a first visit and a new build replacing
# the old one; ares-package and xmlsec1 refusing broken packages. Screenshots in
# build-web/tv-test. The native game to compare with: $NATIVE_BUILD_DIR/moatfall (./build by default).
# ONLY=word,... runs the checks whose names hold one of the words.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
. "$here/scripts/web/env.sh"
. "$here/scripts/tv/tools.sh"
start=$SECONDS
say() { echo "tv-test: $* ($((SECONDS - start)) s)"; }
die() {
  echo "tv-test: $*" >&2
  exit 1
}

[ -f "$out/site/index.html" ] || die "no site in $out/site: run scripts/web-build.sh first"
native="${NATIVE_BUILD_DIR:-$here/build}/moatfall"
[ -x "$native" ] || die "no native game at $native to compare with: build it first (scripts/setup.sh)"

say "packages"
# Debian's Chromium brings the system libraries the older one needs as well.
web_packages chromium || die "step 'packages': apt-get could not install chromium"
"$here/scripts/tv-package.sh"
ipk="$(ls "$out"/tv/*.ipk)"
app_id="$(basename "$ipk" | sed 's/_.*//')"
unpacked="$out/tv/ipk-unpacked"
rm -rf "$unpacked"
mkdir -p "$unpacked"
(cd "$unpacked" && ar x "$ipk" data.tar.gz && tar xzf data.tar.gz && rm data.tar.gz)
[ -f "$unpacked/usr/palm/applications/$app_id/index.html" ] || die "the .ipk holds no usr/palm/applications/$app_id"

say "Chromium 79 (chrome-aws-lambda $tv_lambda_version, puppeteer-core $tv_puppeteer_version)"
old="$(tv_old_chromium)" || die "step 'Chromium 79': could not install it"
tools="$(tv_tools)"

say "checks in Chromium 79"
rm -rf "$out/tv-test"
CHROMIUM="$old/bin/chromium" DRIVER="$old/node_modules/puppeteer-core" SITE="$out/site" \
  IPK_APP="$unpacked/usr/palm/applications/$app_id" NATIVE="$native" OUT="$out/tv-test" TV="$out/tv" \
  STAMP="$here/scripts/web/service-worker.py" SW_TEMPLATE="$here/packaging/web/sw.js" \
  ARES_PACKAGE="$tools/node_modules/@webos-tools/cli/bin/ares-package.js" TOOLS_SH="$here/scripts/tv/tools.sh" \
  node "$here/scripts/tv/test.js"
say "done (screenshots in $out/tv-test)"
