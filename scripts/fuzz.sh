#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   scripts/fuzz.sh                 every fuzzer, 60 s each
#   FUZZ_SECONDS=600 scripts/fuzz.sh midi_import    one fuzzer, 10 minutes
# Seeds come from fuzz/corpus/<name>/; what a run finds grows build-fuzz/corpus/<name>/
# (FUZZ_BUILD names another build folder).
# A crash leaves its input in build-fuzz/crashes/ and the script exits non-zero.
# The fuzzers run side by side, one per core (FUZZ_JOBS), each for its whole time.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

SECONDS_EACH=${FUZZ_SECONDS:-60}
BUILD=${FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILLBY_FUZZ=ON -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY=
# Only the fuzzers and what they link: the rest of the tree is not needed here.
mapfile -t fuzzers < <(cmake --build "$BUILD" --target help | sed -n 's/^\([A-Za-z0-9_]*\)_fuzz: .*/\1/p' | sort -u)
if [ $# -gt 0 ]; then fuzzers=("$@"); fi
cmake --build "$BUILD" -j "$(nproc)" --target "${fuzzers[@]/%/_fuzz}"

mkdir -p "$BUILD/crashes"

# run_fuzzer NAME: one fuzzer for its time; its output goes to $BUILD/NAME.log.
run_fuzzer() {
    local name=$1 exe corpus seeds=()
    exe=$(find "$BUILD/fuzz" -type f -name "${name}_fuzz" | head -n 1)
    corpus="$BUILD/corpus/$name"
    mkdir -p "$corpus"
    [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
    ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$BUILD/crashes/${name}-" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>"$BUILD/$name.log"
}

JOBS=${FUZZ_JOBS:-$(nproc)}
declare -A pids=()
for name in "${fuzzers[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$JOBS" ]; do wait -n || true; done
    echo "=== $name: ${SECONDS_EACH}s"
    run_fuzzer "$name" &
    pids[$name]=$!
done

status=0
for name in "${fuzzers[@]}"; do
    if wait "${pids[$name]}"; then
        echo "=== $name"
        grep -E "^stat::number_of_executed_units|^Done" "$BUILD/$name.log" || true
    else
        tail -n 40 "$BUILD/$name.log"
        echo "FUZZER FAILED: $name"
        status=1
    fi
done
exit $status
