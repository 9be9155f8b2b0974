#!/usr/bin/env bash
# Builds the benchmarks (Release, no sanitizers, in build-bench), runs every benchmark
# executable and prints one table: benchmark, measured real time, target, met or not.
# Targets are listed in bench/targets.txt. Exits non-zero when a target is not met.
#   scripts/bench.sh                    every benchmark
#   BENCH_FILTER=Conversion scripts/bench.sh    only benchmarks whose name matches
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >&2

BUILD=build-bench
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=ON \
    -DQUILLBY_SANITIZE=OFF -DQUILLBY_TSAN=OFF -DQUILLBY_FUZZ=OFF -DQUILLBY_ONLY= >&2
mapfile -t benches < <(cmake --build "$BUILD" --target help | sed -n 's/^\(bench_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
# Build output goes to standard error, so that standard output holds only the table.
cmake --build "$BUILD" -j "$(nproc)" --target "${benches[@]}" >&2

results="$BUILD/bench-results"
rm -rf "$results" && mkdir -p "$results"
status=0
for b in "${benches[@]}"; do
    exe=$(find "$BUILD/bench" -type f -name "$b" -perm -u+x | head -n 1)
    echo "=== $b" >&2
    if ! "$exe" --benchmark_format=json --benchmark_filter="${BENCH_FILTER:-.}" >"$results/$b.json" 2>"$results/$b.log"; then
        tail -n 20 "$results/$b.log" >&2
        echo "BENCHMARK FAILED: $b" >&2
        status=1
    fi
done

python3 scripts/bench_table.py bench/targets.txt "$results"/*.json || status=1
exit $status
