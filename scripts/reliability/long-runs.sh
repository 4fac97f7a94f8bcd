#!/usr/bin/env bash
# The long reliability runs whose figures are in docs/reliability.md; the suite runs short versions.
#   scripts/reliability/long-runs.sh [monkey|guided|kill|soak|fuzz|bad-input|player ...]   (default: all)
# Results go to $OUT (default build-reliability/), one text file per run. The monkey runs use the
# sanitizer build (build-asan, made here if missing); the others the normal build (build).
# Environment: JOBS (ninja jobs, default 4), FRAMES (monkey frames, default 1000000), KILLS (kill runs,
# default 200), HOURS (soak game hours, default 48), FUZZ_SECONDS (per fuzz target, default 240).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$here"
out="${OUT:-$here/build-reliability}"
mkdir -p "$out"
jobs="${JOBS:-4}"
runs=("$@")
((${#runs[@]})) || runs=(monkey guided kill soak fuzz bad-input player)

normal() { [[ -x build/tools/player/moatfall-drive ]] || ./scripts/setup.sh; ninja -C build -j "$jobs" moatfall moatfall-drive; }
sanitized() {
    if [[ ! -f build-asan/build.ninja ]]; then
        cmake --preset asan
    fi
    ninja -C build-asan -j "$jobs" moatfall-drive
}
fresh() { local d; d="$(mktemp -d "${TMPDIR:-/tmp}/moatfall-long-XXXXXX")"; echo "$d/moatfall.db"; }
timed() { # name, command...: the command's output and its wall time in $out/name.txt
    local name="$1" start status
    shift
    start=$(date +%s)
    set +e
    "$@" >"$out/$name.txt" 2>"$out/$name.err"
    status=$?
    set -e
    echo "exit $status after $(($(date +%s) - start)) s" >>"$out/$name.txt"
    echo "$name: exit $status ($out/$name.txt)"
}
export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp"

for run in "${runs[@]}"; do
    case "$run" in
    monkey)
        sanitized
        timed monkey build-asan/tools/player/moatfall-drive monkey --frames "${FRAMES:-1000000}" --seed 2026 \
            --store "$(fresh)" --findings "$out/monkey-findings"
        ;;
    guided)
        sanitized
        timed guided build-asan/tools/player/moatfall-drive monkey --guided --frames "${FRAMES:-1000000}" \
            --seed 5 --store "$(fresh)" --findings "$out/guided-findings"
        ;;
    kill)
        normal
        timed kill build/tools/player/moatfall-drive kill --runs "${KILLS:-200}" --seed 11 --store "$(fresh)"
        ;;
    soak)
        normal
        timed soak build/tools/player/moatfall-drive soak --hours "${HOURS:-48}" --seed 7 --store "$(fresh)"
        ;;
    fuzz)
        timed fuzz env FUZZ_SECONDS="${FUZZ_SECONDS:-240}" tests/fuzz/run.sh
        ;;
    bad-input)
        normal
        timed bad-input scripts/reliability/bad-input.sh build
        ;;
    player)
        normal
        timed player build/tools/player/moatfall-drive play --out docs
        timed player-no-shopping build/tools/player/moatfall-drive play --no-shopping --out docs
        ;;
    *)
        echo "unknown run '$run'" >&2
        exit 2
        ;;
    esac
done
