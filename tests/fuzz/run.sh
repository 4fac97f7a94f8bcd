#!/usr/bin/env bash
# Builds the parser fuzz targets with clang and runs each briefly over its seed corpus.
# Exits non-zero when a target crashes, leaks or trips a sanitizer; the input is kept under
# <build>/fuzz-work/<target>/ for reproduction (run the target binary with that file).
# Environment: FUZZ_BUILD (build folder, default build-fuzz), FUZZ_SECONDS (per target, default 20),
# FUZZ_SOURCE (source tree, default this checkout).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="${FUZZ_SOURCE:-$(cd "$here/../.." && pwd)}"
build_dir="${FUZZ_BUILD:-build-fuzz}"
seconds="${FUZZ_SECONDS:-20}"
targets=(fuzz_bmfont fuzz_framelist fuzz_animfile fuzz_keyscript)
declare -A dicts=([fuzz_bmfont]=bmfont.dict [fuzz_framelist]=framelist.dict [fuzz_animfile]=animfile.dict
    [fuzz_keyscript]=keyscript.dict)

cd "$source_dir"
mkdir -p "$build_dir"
cmake --preset fuzz -B "$build_dir" >"$build_dir/configure.log" 2>&1 || {
    cat "$build_dir/configure.log"
    echo "fuzz: configure failed" >&2
    exit 2
}
ninja -C "$build_dir" "${targets[@]}"

status=0
for t in "${targets[@]}"; do
    binary="$build_dir/tests/fuzz/$t"
    if [[ ! -x "$binary" ]]; then
        echo "fuzz: $t was not built (clang without libFuzzer?)" >&2
        exit 2
    fi
    work="$build_dir/fuzz-work/$t"
    mkdir -p "$work/corpus" "$work/findings"
    echo "fuzz: $t for ${seconds}s"
    # New inputs go to the work corpus (first folder); the committed seeds are only read.
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -dict="$here/${dicts[$t]}" -artifact_prefix="$work/findings/" -print_final_stats=1 \
        "$work/corpus" "$here/corpus/$t" >"$work/log.txt" 2>&1; then
        echo "fuzz: $t FAILED; see $work/log.txt and $work/findings/" >&2
        tail -n 40 "$work/log.txt" >&2
        status=1
    else
        grep -E "stat::number_of_executed_units|cov:" "$work/log.txt" | tail -n 2 || true
    fi
done
exit "$status"
