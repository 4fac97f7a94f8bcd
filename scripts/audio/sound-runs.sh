#!/usr/bin/env bash
# Writes what a menu tour and two battles leave behind (dumps, the sound logs, the scripted player's
# whole game, the generated sounds' checksums) into OUT, headless and reproducible, so that two builds can be compared with `diff -r`.
#
#     scripts/audio/sound-runs.sh BUILD_DIR OUT
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD_DIR OUT" >&2; exit 2; }
build="$(cd "$1" && pwd)"
out="$2"
rm -rf "$out"
mkdir -p "$out"
common=(--headless --seed 3 --now "2024-05-05 10:00" --assets "$build/assets")

# The menus: every main-menu button in turn, a box opened and closed, the pass map and back.
cat > "$out/tour.keys" <<'KEYS'
20 right
40 right
60 right
80 enter
120 back
160 left
180 enter
220 down
240 enter
280 back
320 back
360 left
380 enter
420 right
440 enter
480 back
520 back
KEYS
# Into a battle, then the direction keys and OK in turn, to build, use skills and open boxes.
printf '2 enter\n3 left\n4 enter\n5 enter\n6 down\n7 enter\n' > "$out/battle.keys"
for f in $(seq 200 37 3000); do
  case $(( (f / 37) % 5 )) in
    0) k=enter ;; 1) k=right ;; 2) k=up ;; 3) k=enter ;; *) k=left ;;
  esac
  echo "$f $k" >> "$out/battle.keys"
done

run() { # NAME KEYS FRAMES [OPTIONS...]
  local name=$1 keys=$2 frames=$3
  shift 3
  "$build/moatfall" "${common[@]}" --store "$out/$name.db" --keys "$keys" --frames "$frames" \
    --sound-log "$out/$name.sound" --dump "$frames:$out/$name.json" "$@" > "$out/$name.out" 2>&1 ||
    echo "exit $?" >> "$out/$name.out"
  rm -f "$out/$name.db"*
}
run tour "$out/tour.keys" 560
run battle "$out/battle.keys" 3000 --set PassLevel=12 --set DiamondAmount=5000
run battle-en "$out/battle.keys" 3000 --lang en --set DiamondAmount=900
# The scripted player's whole game.
"$build/tools/player/moatfall-drive" play --seed 3 --store "$out/player.db" --assets "$build/assets" \
  --sound-log "$out/player.sound" > "$out/player.out" 2>&1 || echo "exit $?" >> "$out/player.out"
rm -f "$out/player.db"*
# The generated sounds and music, byte for byte.
(cd "$build/assets" && find sound music -type f | sort | xargs sha256sum) > "$out/assets.sha256"
# Timings and paths vary between builds; keep what a player could notice.
sed -i -E 's#'"$out"'#OUT#g; s#'"$build"'#BUILD#g; s/[0-9]+(\.[0-9]+)? ?(ms|s)\b/TIME/g' "$out"/*.out
wc -l "$out"/*.sound
