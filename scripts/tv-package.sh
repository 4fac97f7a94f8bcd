#!/usr/bin/env bash
# Makes the TV platforms' packages from the browser build's site (build-web/site, scripts/web-build.sh)
# into build-web/tv/:
#   - a webOS .ipk, by ares-package (npm package @webos-tools/cli), from the site with its appinfo.json,
#     icons and splash picture; a real packaging run is what checks appinfo.json;
#   - a Tizen .wgt, the site with its config.xml, signed with an author and a distributor signature
#     (W3C widget signatures, by the signer of the npm package @tizentv/webide-common-tizentv), both
#     verified by Debian's xmlsec1 on the widget as packed.
# Certificates (PKCS#12): MOATFALL_TIZEN_AUTHOR_P12 and MOATFALL_TIZEN_DISTRIBUTOR_P12, their passwords in
# MOATFALL_TIZEN_AUTHOR_PASSWORD and MOATFALL_TIZEN_DISTRIBUTOR_PASSWORD, and MOATFALL_TIZEN_CA naming the
# PEM certificates they chain to (for the check). When none are named the script makes development
# certificates (build-web/tv/dev-certificates) and says so: a TV installs only widgets signed with
# Samsung's. MOATFALL_TV_ID (webOS app id), MOATFALL_TIZEN_PACKAGE (10 letters or digits) and
# MOATFALL_TIZEN_WIDGET_ID change the apps' names. The npm tools (pinned) go into a private folder under
# the web cache. Prints the packages' contents and checks in one line each.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
out="${WEB_BUILD_DIR:-$here/build-web}"
. "$here/scripts/web/env.sh"
. "$here/scripts/tv/tools.sh"
site="$out/site"
tv="$out/tv"
die() {
  echo "tv-package: $*" >&2
  exit 1
}

[ -f "$site/index.html" ] && [ -f "$site/assets.json" ] || die "no site in $site: run scripts/web-build.sh first"
web_packages xmlsec1 openssl zip unzip binutils || die "apt-get could not install xmlsec1, openssl, zip, unzip, binutils"
tools="$(tv_tools)" || exit 1

version="$(sed -n 's/^project(moatfall VERSION \([0-9.]*\).*/\1/p' "$here/CMakeLists.txt")"
[[ "$version" =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || die "no three-number version in CMakeLists.txt's project() (found '$version')"
app_id="${MOATFALL_TV_ID:-example.moatfall.game}"
package="${MOATFALL_TIZEN_PACKAGE:-MoatfallTV}"
widget_id="${MOATFALL_TIZEN_WIDGET_ID:-http://moatfall.example/tv}"
[[ "$package" =~ ^[A-Za-z0-9]{10}$ ]] || die "MOATFALL_TIZEN_PACKAGE must be 10 letters or digits (got '$package')"

rm -rf "$tv"
mkdir -p "$tv"

# Files of the site's asset packs (the launcher icons and the opening picture), by their names in them.
unpack() {
  python3 - "$site" "$@" << 'PY'
import json, os, sys
site, pairs = sys.argv[1], sys.argv[2:]
files = {f[0]: (p["file"], f[1], f[2]) for p in json.load(open(os.path.join(site, "assets.json")))["packs"]
         for f in p["files"]}
for name, dest in zip(pairs[::2], pairs[1::2]):
    if name not in files:
        sys.exit("tv-package: the asset packs have no %s" % name)
    pack, offset, size = files[name]
    with open(os.path.join(site, pack), "rb") as p:
        p.seek(offset)
        open(dest, "wb").write(p.read(size))
PY
}

# ---- webOS ------------------------------------------------------------------------------------------
app="$tv/webos/$app_id"
mkdir -p "$app"
# A package is read from the set's own storage: the brotli copies for servers stay out.
cp -a "$site/." "$app/"
rm -f "$app"/*.br
unpack moatfall-icon-80.png "$app/icon-80.png" moatfall-icon-130.png "$app/icon-130.png" zq_sp.jpg "$app/splash.jpg" ||
  die "webos: the icons or the splash picture are missing from the site's asset pack"
# disableBackHistoryAPI: the remote's Back reaches the page as key code 461 instead of walking history.
cat > "$app/appinfo.json" << JSON
{
  "id": "$app_id",
  "version": "$version",
  "vendor": "Moatfall",
  "type": "web",
  "main": "index.html",
  "title": "Moatfall",
  "icon": "icon-80.png",
  "largeIcon": "icon-130.png",
  "splashBackground": "splash.jpg",
  "bgColor": "#000000",
  "resolution": "1920x1080",
  "disableBackHistoryAPI": true
}
JSON
# -n: the scripts as they are (ares-package minifies them otherwise).
node "$tools/node_modules/@webos-tools/cli/bin/ares-package.js" -n -o "$tv" "$app" > "$tv/ares-package.log" 2>&1 ||
  die "webos: ares-package refused the app: $(grep -m3 -E 'ERR|Error' "$tv/ares-package.log" | tr '\n' ' ')"
ipk="$tv/${app_id}_${version}_all.ipk"
[ -f "$ipk" ] || die "webos: ares-package wrote no $ipk (see $tv/ares-package.log)"
members="$(ar t "$ipk" | tr '\n' ' ')"
[ "$members" = "debian-binary control.tar.gz data.tar.gz " ] || die "webos: $ipk is no ipk (members: $members)"
inside="$(ar p "$ipk" data.tar.gz | tar tz)"
for f in appinfo.json index.html moatfall.wasm assets.json assets-start.pack assets-rest.pack icon-80.png; do
  grep -qx "usr/palm/applications/$app_id/$f" <<< "$inside" || die "webos: $ipk has no usr/palm/applications/$app_id/$f"
done
echo "tv-package: webos: $ipk ($(grep -c '[^/]$' <<< "$inside") files, $(stat -c %s "$ipk") bytes): ares-package took appinfo.json (id $app_id, version $version, type web, icons 80 and 130, back without history)"

# ---- Tizen ------------------------------------------------------------------------------------------
widget="$tv/tizen/widget"
mkdir -p "$widget"
cp -a "$site/." "$widget/"
rm -f "$widget"/*.br
# Only the basic keys (arrows, Enter, Back) are used: no key registration, so no input-device privilege.
cat > "$widget/config.xml" << XML
<?xml version="1.0" encoding="UTF-8"?>
<widget xmlns="http://www.w3.org/ns/widgets" xmlns:tizen="http://tizen.org/ns/widgets" id="$widget_id" version="$version" viewmodes="maximized">
  <tizen:application id="$package.Moatfall" package="$package" required_version="5.0"/>
  <content src="index.html"/>
  <feature name="http://tizen.org/feature/screen.size.all"/>
  <icon src="icon.png"/>
  <name>Moatfall</name>
  <tizen:profile name="tv-samsung"/>
  <tizen:setting screen-orientation="landscape" context-menu="disable" background-support="disable" encryption="disable" install-location="auto"/>
</widget>
XML
xmllint --noout "$widget/config.xml" 2> /dev/null || python3 -c 'import sys, xml.dom.minidom as m; m.parse(sys.argv[1])' "$widget/config.xml" ||
  die "tizen: config.xml is not well-formed"

certs="development certificates made in $tv/dev-certificates"
if [ -n "${MOATFALL_TIZEN_AUTHOR_P12:-}${MOATFALL_TIZEN_DISTRIBUTOR_P12:-}" ]; then
  [ -n "${MOATFALL_TIZEN_AUTHOR_P12:-}" ] && [ -n "${MOATFALL_TIZEN_DISTRIBUTOR_P12:-}" ] ||
    die "tizen: name both MOATFALL_TIZEN_AUTHOR_P12 and MOATFALL_TIZEN_DISTRIBUTOR_P12, or neither"
  [ -n "${MOATFALL_TIZEN_CA:-}" ] || die "tizen: MOATFALL_TIZEN_CA must name the PEM certificates the signers chain to"
  certs="the certificates $MOATFALL_TIZEN_AUTHOR_P12 and $MOATFALL_TIZEN_DISTRIBUTOR_P12"
  trusted="$MOATFALL_TIZEN_CA"
else
  dev="$tv/dev-certificates"
  tv_dev_certificates "$dev" || die "tizen: openssl could not make development certificates (see $dev/openssl.log)"
  echo "tv-package: tizen: no certificates named: made development certificates in $dev (a TV installs only widgets signed with Samsung's)"
  export MOATFALL_TIZEN_AUTHOR_P12="$dev/author.p12" MOATFALL_TIZEN_DISTRIBUTOR_P12="$dev/distributor.p12"
  MOATFALL_TIZEN_AUTHOR_PASSWORD="$(cat "$dev/password")"
  MOATFALL_TIZEN_DISTRIBUTOR_PASSWORD="$MOATFALL_TIZEN_AUTHOR_PASSWORD"
  export MOATFALL_TIZEN_AUTHOR_PASSWORD MOATFALL_TIZEN_DISTRIBUTOR_PASSWORD
  trusted="$dev/ca.pem"
fi
node "$here/scripts/tv/sign-widget.js" "$tools" "$widget" > "$tv/sign.log" 2>&1 || die "tizen: signing failed: $(tail -1 "$tv/sign.log")"
wgt="$tv/Moatfall.wgt"
(cd "$widget" && zip -q -r -X "$wgt" .) || die "tizen: zip could not write $wgt"
# The check runs on the widget as packed: unpacked afresh, each signature against the files it names.
check="$tv/tizen/check"
mkdir -p "$check"
unzip -q "$wgt" -d "$check"
for sig in author-signature.xml signature1.xml; do
  tv_verify_signature "$check/$sig" "$trusted" > "$tv/xmlsec-$sig.log" 2>&1 ||
    die "tizen: xmlsec1 did not verify $sig: $(grep -m2 -v '^$' "$tv/xmlsec-$sig.log" | tr '\n' ' ')"
done
echo "tv-package: tizen: $wgt ($(unzip -Z1 "$wgt" | grep -c '[^/]$') files, $(stat -c %s "$wgt") bytes): config.xml ($package.Moatfall, version $version, tv-samsung, landscape), author and distributor signatures verified by xmlsec1, signed with $certs"
