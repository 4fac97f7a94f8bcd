#!/usr/bin/env bash
# Bad input tried on the game binary: broken store files, a missing assets folder, each kind of asset
# missing or malformed, bad options and key scripts. Every trial plays the same short session (menus,
# a battle, a tank built) and prints one Markdown table row: the exit status, the lines the game wrote
# about the fault (its plain diagnostic lines left out), and whether the stored progress was kept.
# The rows are then compared with the table in docs/reliability.md (the work folder's random name left
# out); any difference is printed and the script fails, so the document never tells an old story.
# Usage: scripts/reliability/bad-input.sh [BUILD_DIR]   (default: build)
set -uo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
doc="$here/docs/reliability.md"
game="$build/moatfall"
assets="$build/assets"
work="$(mktemp -d "${TMPDIR:-/tmp}/moatfall-bad-input-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Main menu -> factory -> pass selection -> recommend screen -> battle; a tank on slot 0; 40 s of play.
cat >"$work/session.keys" <<'EOF'
5 dpad-center
10 dpad-up
15 dpad-center
20 dpad-center
25 dpad-up
30 dpad-center
140 dpad-center
145 dpad-center
EOF
frames=2400
progress=(--set DiamondAmount=777 --set PassLevel=5 --set TankState-3=true --set TankLevel-3=3
          --set PropAmount-0=4 --set NowDay=24)

# A store holding some progress, made by the game itself, on the day the trials play (so the daily gift
# is already taken and the diamonds are the same on any date).
now="2026-12-24 10:00"
"$game" --headless --assets "$assets" --store "$work/progress.db" --now "$now" "${progress[@]}" --frames 1 \
    >/dev/null 2>&1
# Checkpointed into the main file so that copies of it are whole.
sqlite3 "$work/progress.db" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null

# Bytes that look random but are the same in every run (the rows are compared with the document).
noise() { # count, seed
    python3 -c 'import random, sys; random.seed(int(sys.argv[2])); sys.stdout.buffer.write(random.randbytes(int(sys.argv[1])))' "$1" "$2"
}

value() { sqlite3 "$1" "SELECT value FROM kv WHERE key='$2'" 2>/dev/null; }

# The progress survived when the unlock, level, props and pass are all still there and the diamonds
# are at most the one tank of the session below what they were.
kept() {
    local db="$1"
    [[ "$(value "$db" TankState-3)" == 1 && "$(value "$db" TankLevel-3)" == 3 && "$(value "$db" PropAmount-0)" == 4 &&
       "$(value "$db" PassLevel)" == 5 && "$(value "$db" DiamondAmount)" -ge 747 ]] && echo kept || echo LOST
}

# What the game said about the fault: everything but its own plain " ----- " diagnostics and the note on
# the machine's drawing (a window under Xvfb has no GPU), on one line.
said() {
    grep -av '^ -----' "$1" | grep -av '^$' | grep -av '^renderer: no GPU device' | head -n 3 | LC_ALL=C tr -c '[:print:]\n' '?' | cut -c1-200 | sed 's/|/\\|/g' |
        awk 'NR > 1 { printf " ⏎ " } { printf "%s", $0 }'
}

row() { # name, status, said, progress
    printf '| %s | %s | %s | %s |\n' "$1" "$2" "${3:-(nothing)}" "$4" | tee -a "$work/rows.md"
}

# Runs the session with the given assets folder on a copy of the progress store (or on the given
# store file), headless with a screenshot of its last frame so that everything on screen is drawn, or
# in a window under Xvfb with a dummy sound device when WINDOW is set (music is played only there).
play() { # name, assets dir, [store file]
    local name="$1" dir="$2" db="${3:-$work/run.db}"
    if [[ -z "${3:-}" ]]; then rm -f "$db" "$db"-*; cp "$work/progress.db" "$db"; fi
    local args=(--assets "$dir" --store "$db" --now "$now" --keys "$work/session.keys" --frames "$frames")
    if [[ -n "${WINDOW:-}" ]]; then
        SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s "-screen 0 1280x720x24" "$game" "${args[@]}" \
            >"$work/out.txt" 2>&1
    else
        timeout 300 "$game" --headless "${args[@]}" --screenshot "$frames:$work/last.png" >"$work/out.txt" 2>&1
    fi
    local status=$?
    ((status >= 124)) && status="$status (CRASH or hang)"
    local progress
    progress="$(kept "$db")"
    if [[ -e "$db.corrupt-1" ]]; then
        progress="bad file kept aside as $(basename "$db").corrupt-1 ($(stat -c %s "$db.corrupt-1") bytes)"
    elif [[ -n "${3:-}" ]]; then
        progress="now holds diamonds $(value "$db" DiamondAmount), pass $(value "$db" PassLevel)"
        [[ "$(kept "$db")" == kept ]] && progress="kept ($progress)"
    fi
    row "$name" "$status" "$(said "$work/out.txt")" "$progress"
}

# Every row goes to the output and to the file compared with the document at the end.
printf '| trial | exit | what the game said | progress |\n|---|---|---|---|\n' | tee "$work/rows.md"

# --- the store ---
play "store: a good one (the baseline)" "$assets"
WINDOW=1 play "store: a good one, in a window (the baseline)" "$assets"
size=$(stat -c %s "$work/progress.db")
head -c $((size / 2)) "$work/progress.db" >"$work/truncated.db"
play "store: truncated to half" "$assets" "$work/truncated.db"
noise 8192 1 >"$work/garbage.db"
play "store: 8 KiB of random bytes" "$assets" "$work/garbage.db"
{ cat "$work/progress.db"; head -c $((64 * 1024 * 1024)) /dev/zero; } >"$work/oversized.db"
play "store: the good one followed by 64 MiB of zeros" "$assets" "$work/oversized.db"
noise $((64 * 1024 * 1024)) 2 >"$work/huge.db"
play "store: 64 MiB of random bytes" "$assets" "$work/huge.db"
: >"$work/empty.db"
play "store: an empty file" "$assets" "$work/empty.db"
sqlite3 "$work/other.db" "CREATE TABLE t(a); INSERT INTO t VALUES(1);"
play "store: another program's database" "$assets" "$work/other.db"
mkdir -p "$work/dir.db"
play "store: a folder where the file should be" "$assets" "$work/dir.db"
cp "$work/progress.db" "$work/readonly.db" && chmod 0444 "$work/readonly.db"
play "store: a read-only file" "$assets" "$work/readonly.db"
cp "$work/progress.db" "$work/values.db"
sqlite3 "$work/values.db" "UPDATE kv SET value=-5 WHERE key='DiamondAmount'; UPDATE kv SET value=99 WHERE key='PassLevel';
    INSERT OR REPLACE INTO kv VALUES('TankLevel-3', 1, 2147483647);"
play "store: diamonds -5, pass 99, level 2^31-1 (values out of range)" "$assets" "$work/values.db"

# --- the assets ---
copy() { rm -rf "$work/assets"; cp -al "$assets" "$work/assets"; }
copy && rm -rf "$work/assets"
play "assets: the folder is missing" "$work/assets"
broken() { # kind, file: missing, cut to half, random bytes
    local kind="$1" file="$2" size
    copy && rm "$work/assets/$file"
    play "assets: $kind \`$file\` missing" "$work/assets"
    copy && size=$(stat -c %s "$assets/$file") && rm "$work/assets/$file" &&
        head -c $((size / 2)) "$assets/$file" >"$work/assets/$file"
    play "assets: $kind \`$file\` cut to half" "$work/assets"
    copy && rm "$work/assets/$file" && noise 4096 3 >"$work/assets/$file"
    play "assets: $kind \`$file\` replaced by random bytes" "$work/assets"
}
declare -A kinds=(
    [picture]=gamelayer/heart.png [menu picture]=mainlayer/text-0.png [photo]=gamelayer/map/map-2.jpg
    [loading picture]=loadbg_0.jpg [bitmap font]=gamelayer/wellen-number.fnt
    [font page]=gamelayer/wellen-number.png [atlas picture]=csb/enemy4/4.png [frame list]=csb/enemy4/4.plist
    [animated node]=csb/enemy4/4.csb [tank animation]=csb/tank1/1.csb [system font]=fonts/system.ttc
)
for kind in "picture" "menu picture" "photo" "loading picture" "bitmap font" "font page" "atlas picture" \
    "frame list" "animated node" "tank animation" "system font"; do
    broken "$kind" "${kinds[$kind]}"
done
# Music plays only with a sound device: these run in a window.
if command -v xvfb-run >/dev/null; then
    for file in music/enter.mp3 music/fight.mp3; do WINDOW=1 broken "music (window, dummy sound device)" "$file"; done
fi

# --- options and key scripts: refused with one line and status 2, nothing written ---
option() { # name, args...
    local name="$1"
    shift
    rm -f "$work/run.db"* && cp "$work/progress.db" "$work/run.db"
    timeout 60 "$game" --headless --assets "$assets" --store "$work/run.db" "$@" >"$work/out.txt" 2>&1
    local status=$?
    row "$name" "$status" "$(grep -v '^usage:\|^  ' "$work/out.txt" | head -n 2 | cut -c1-200 | paste -sd' ' -)" \
        "$(kept "$work/run.db")"
}
printf '1 enter\n2 jump\n' >"$work/badname.keys"
printf '1 enter\nx back\n' >"$work/badframe.keys"
printf '0 enter\n' >"$work/zero.keys"
printf '1 press\n' >"$work/short.keys"
printf '1 hold back\n' >"$work/word.keys"
printf '\x00\xff\xfe garbage\n' >"$work/binary.keys"
printf '99999999999999999999 enter\n' >"$work/bigframe.keys"
printf '1 100000\n' >"$work/bigcode.keys"
option "option: unknown --fly" --fly
option "option: --frames 0" --frames 0
option "option: --frames abc" --frames abc
option "option: --frames with no value" --frames
option "option: --seed -1" --seed -1
option "option: --now 2026-13-45 99:99" --now "2026-13-45 99:99"
option "option: --dump 0:x.json" --dump 0:x.json
option "option: --screenshot 5 (no file)" --screenshot 5
option "option: --set Unknown=1" --set Unknown=1
option "option: --set DiamondAmount=lots" --set DiamondAmount=lots
option "option: --set TankState-3=2" --set TankState-3=2
option "option: --set DiamondAmount=99999999999" --set DiamondAmount=99999999999
option "option: --store \"\"" --store ""
option "option: --key 5:jump" --key 5:jump
option "option: --key 5" --key 5
option "key script: missing file" --keys "$work/nothere.keys"
option "key script: a folder" --keys "$work"
option "key script: unknown key name" --keys "$work/badname.keys"
option "key script: bad frame" --keys "$work/badframe.keys"
option "key script: frame 0" --keys "$work/zero.keys"
option "key script: press with no key" --keys "$work/short.keys"
option "key script: unknown word" --keys "$work/word.keys"
option "key script: binary bytes" --keys "$work/binary.keys"
option "key script: a 20-digit frame" --keys "$work/bigframe.keys"
option "key script: key code 100000" --keys "$work/bigcode.keys"

# --- the document ---
table() { # the table's rows, the work folder named alike
    sed -n '/^| trial | exit | what the game said | progress |$/,/^$/p' "$1" | grep '^|' |
        sed -E 's#/[^ |]*/moatfall-bad-input-[A-Za-z0-9]+#WORK#g'
}
if ! diff <(table "$doc") <(table "$work/rows.md") >"$work/diff.txt"; then
    echo "bad-input: the rows differ from the table in $doc (< the document, > this run):" >&2
    cat "$work/diff.txt" >&2
    exit 1
fi
echo "bad-input: every row is the one $doc shows" >&2
