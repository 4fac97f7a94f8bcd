#!/usr/bin/env bash
# Records what a player sees on a menu tour and in two battles, in each language, as dumps and
# screenshots (headless, fixed seed and clock, a fresh store each run), so that a change meant to keep
# the screens as they were can be checked byte for byte:
#   scripts/screen-tour.sh /tmp/before            # on the old tree
#   scripts/screen-tour.sh /tmp/after             # on the new one
#   scripts/screen-tour.sh --compare /tmp/before /tmp/after
# The binary is $MOATFALL (default: build/moatfall of this checkout).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

if [ "${1:-}" = "--compare" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 --compare BEFORE AFTER" >&2; exit 2; }
  if diff -rq "$2" "$3"; then
    echo "same: $(find "$2" -type f | wc -l) files"
  else
    exit 1
  fi
  exit 0
fi
[ $# -eq 1 ] || { echo "usage: $0 OUT_DIR | --compare BEFORE AFTER" >&2; exit 2; }
out="$1"
game="${MOATFALL:-$here/build/moatfall}"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The main menu with its help and exit box; the factory's upgrade and a cancelled unlock; a pass too
# far and pass 1; the recommend screen's purchase and a declined one; Back down the chain.
cat >"$work/menus.keys" <<'KEYS'
210 right
220 enter
250 back
260 back
290 back
300 left
310 enter
350 enter
380 enter
430 right
440 enter
470 right
480 enter
510 down
520 down
530 enter
570 right
580 enter
610 left
620 enter
660 enter
690 enter
720 right
730 enter
760 back
790 down
800 back
830 back
860 back
1100 back
KEYS
menu_frames=(100 200 240 280 340 370 420 460 490 540 600 650 680 710 750 780 795 820 850 1120)

# Pass 1 from a fresh store: a tank built on the first slot, the teaching box, the battle played on.
cat >"$work/battle-1.keys" <<'KEYS'
200 enter
230 down
240 down
250 enter
290 enter
320 down
330 enter
950 enter
980 enter
1300 enter
1600 back
KEYS
battle1_frames=(500 900 960 1000 1310 1500 2000 2600 3200)

# Pass 8 with every tank unlocked and diamonds to spend: tanks on both sides, the exit box, the battle
# played on.
cat >"$work/battle-2.keys" <<'KEYS'
200 enter
230 down
240 down
250 enter
290 enter
400 down
410 enter
1030 enter
1060 enter
1080 right
1090 enter
1110 right
1120 enter
1130 enter
1300 back
1340 right
1350 enter
KEYS
battle2_frames=(420 1040 1100 1125 1320 1420 1900 2600 3400)
battle2_set=(--set PassLevel=8 --set DiamondAmount=3000)
for t in 1 2 3 4 5; do battle2_set+=(--set "TankState-$t=true"); done

run() { # LANG NAME KEYS EXTRA... -- FRAMES...
  local lang="$1" name="$2" keys="$3"
  shift 3
  local extra=()
  while [ "$1" != "--" ]; do extra+=("$1"); shift; done
  shift
  local frames=("$@") shots=()
  for f in "${frames[@]}"; do
    shots+=(--dump "$f:$out/$lang-$name-$f.json" --screenshot "$f:$out/$lang-$name-$f.png")
  done
  rm -f "$work/store.db"
  "$game" --headless --lang "$lang" --store "$work/store.db" --seed 3 --now "2024-05-05 10:00" \
    --keys "$keys" --frames "${frames[-1]}" "${extra[@]}" "${shots[@]}" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; echo "$0: $lang $name failed" >&2; exit 1; }
}

for lang in zh en; do
  run "$lang" menus "$work/menus.keys" -- "${menu_frames[@]}"
  run "$lang" battle-1 "$work/battle-1.keys" -- "${battle1_frames[@]}"
  run "$lang" battle-2 "$work/battle-2.keys" "${battle2_set[@]}" -- "${battle2_frames[@]}"
done
echo "$out: $(find "$out" -type f | wc -l) files"
