#!/usr/bin/env bash
# The whole suite under ThreadSanitizer (the tsan preset, in ./build-tsan), then the game in a window
# under Xvfb from a fresh store through a whole pass-1 battle, its victory box and back to the menus.
# The asset generator is the one of the default build (./build, built first when missing). Fails on
# any report: TSan's exit status (66) or a report line on standard error. $CMAKE_ARGS reach the configure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
start=$SECONDS
stamp() { echo "tsan: $1 ($((SECONDS - start)) s)"; }
[ -x build/tools/assetgen/assetgen ] || { ./scripts/setup.sh && stamp "default build made for its asset generator"; }
PRESET=tsan ./scripts/test.sh
stamp "suite passed"

work="$(mktemp -d "${TMPDIR:-/tmp}/moatfall-tsan-XXXXXX")"
trap 'rm -rf "$work"' EXIT
export TSAN_OPTIONS="suppressions=$here/tests/tsan.supp"
# Pass 1 from a fresh store with a strong tank built with the remote: the fight runs to victory (frame
# 4700), OK takes the gift, then the right button leaves to the pass selection. About 80 s of real time.
status=0
xvfb-run -a -s '-screen 0 1280x720x24' build-tsan/moatfall --store "$work/fresh.db" --seed 3 \
  --now "2024-05-05 10:00" --set NowDay=5 --set TankHurt-0=1000 --set TankSpeed-0=1 \
  --key 200:enter --key 210:up --key 220:enter --key 230:enter --key 240:up --key 250:enter --key 360:enter \
  --key 362:enter --dump "4700:$work/won.json" --key 4710:enter --key 4780:right --key 4790:enter \
  --dump "4900:$work/left.json" --frames 4900 > "$work/out.txt" 2> "$work/err.txt" || status=$?
if [ $status -ne 0 ] || grep -q "ThreadSanitizer" "$work/err.txt"; then
  grep -v '^ -----' "$work/err.txt" >&2
  echo "tsan: the window run failed (exit $status)" >&2
  exit 1
fi
diamonds() { grep -o '"DiamondAmount": *[0-9]*' "$1" | grep -o '[0-9]*$'; }
grep -q '"mIsWin": true' "$work/won.json" && grep -q '"GameOverBox"' "$work/won.json" &&
  grep -q '"PassLayer"' "$work/left.json" && [ "$(diamonds "$work/left.json")" -gt "$(diamonds "$work/won.json")" ] ||
  { echo "tsan: the window run did not win the battle, take the gift and leave" >&2; exit 1; }
stamp "window run through a battle under Xvfb: no report"
