#!/usr/bin/env bash
# Random keys against the real binary: seeded key scripts with chords, a key on every frame, bursts and
# holds, run headless until TOTAL frames have been played. Every run starts from a fresh store or goes
# on with the store of the run before. When random keys confirm the exit box the game ends; the rest of
# that script is then played by a new process on the same store, so every frame asked for is played.
# A run fails on a non-zero exit status or on any sanitizer report; its files are kept.
#
# usage: scripts/monkey.sh [BUILD_DIR] [TOTAL_FRAMES] [FRAMES_PER_SEED] [FIRST_SEED]
# (defaults: ./build-asan, 1000000, 100000, 1)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-asan}"
total="${2:-1000000}"
per_seed="${3:-100000}"
seed="${4:-1}"
work="$(mktemp -d "${TMPDIR:-/tmp}/moatfall-monkey-XXXXXX")"
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

played=0 processes=0 failed=0 store=""
echo "monkey: $build/moatfall, $total frames, $per_seed per seed, from seed $seed; files in $work"
while [ "$played" -lt "$total" ]; do
  frames=$(( total - played < per_seed ? total - played : per_seed ))
  # Odd seeds start on a fresh store, even ones go on with the store the previous seed left.
  if [ $(( seed % 2 )) -eq 1 ] || [ -z "$store" ]; then
    store="$work/seed-$seed.db"
    kind=fresh
  else
    kind=continuing
  fi
  python3 "$here/scripts/monkey-keys.py" "$seed" "$frames" > "$work/seed-$seed.keys"
  done_frames=0 part=0
  while [ "$done_frames" -lt "$frames" ]; do
    left=$(( frames - done_frames ))
    keys="$work/seed-$seed-$part.keys"
    # The part of the script not yet played, its frames counted from 1 again.
    awk -v off="$done_frames" '/^#/ { next } $1 > off { $1 = $1 - off; print }' "$work/seed-$seed.keys" > "$keys"
    out="$work/seed-$seed-$part.out"
    day=$(( (processes % 28) + 1 ))
    status=0
    rm -f "$work/ft"
    "$build/moatfall" --headless --assets "$build/assets" --frames "$left" --keys "$keys" --store "$store" \
      --seed "$seed" --now "2026-12-$(printf %02d "$day") 10:00" --frame-times "$work/ft" > "$out" 2>&1 || status=$?
    processes=$(( processes + 1 ))
    # No frame-time file (the binary did not even start) counts as no frame played.
    ran=$(tail -n 1 "$work/ft" 2>/dev/null | cut -d' ' -f1 || true)
    ran=${ran:-0}
    if [ "$status" -ne 0 ] || grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: " "$out"; then
      echo "monkey: seed $seed part $part FAILED (exit $status after $ran frames): $out"
      grep -m 5 -E "ERROR|runtime error|SUMMARY" "$out" || true
      failed=$(( failed + 1 ))
      break
    fi
    if [ "$ran" -eq 0 ]; then
      echo "monkey: seed $seed part $part ran no frame: $out"
      failed=$(( failed + 1 ))
      break
    fi
    done_frames=$(( done_frames + ran ))
    part=$(( part + 1 ))
  done
  played=$(( played + done_frames ))
  echo "monkey: seed $seed ($kind store): $done_frames frames in $part processes, $(grep -vc '^#' "$work/seed-$seed.keys") key events"
  [ "$failed" -eq 0 ] || break
  seed=$(( seed + 1 ))
done
echo "monkey: $played frames, $processes processes, $failed failed"
[ "$failed" -eq 0 ] && [ -z "${MONKEY_KEEP:-}" ] && rm -rf "$work"
[ "$failed" -eq 0 ]
