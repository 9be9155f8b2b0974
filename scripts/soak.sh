#!/usr/bin/env bash
# The soak run: quillby-soak against quillby-sim for SOAK_SECONDS (default 60), with
# random operations, faults and cancels from a seed; exits non-zero at the first broken
# rule, printing the seed and the last steps.
#   scripts/soak.sh                          60 s, fresh seed, Release build in build-soak
#   SOAK_SECONDS=7200 scripts/soak.sh        two hours
#   SOAK_SEED=1234 scripts/soak.sh           repeats the choices of a run
#   SOAK_BUILD=build-asan scripts/soak.sh    in a sanitizer build the test command made
#   scripts/soak.sh --window                 the window soak instead (scripts/window-soak.sh)
# Further arguments go to quillby-soak (e.g. --verbose, --operations N).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${1:-}" = --window ]; then
    shift
    exec bash scripts/window-soak.sh "$@"
fi

BUILD=${SOAK_BUILD:-build-soak}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY=
fi
cmake --build "$BUILD" -j "$(nproc)" --target quillby_soak

args=(--seconds "${SOAK_SECONDS:-60}")
[ -n "${SOAK_SEED:-}" ] && args+=(--seed "$SOAK_SEED")

# The sanitizers' own bookkeeping must not pass for a leak of the client: ASan keeps
# freed memory in a quarantine (256 MB by default) and TSan keeps shadow memory and
# history for every address touched, so their memory settles higher and later.
if grep -q '^QUILLBY_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
elif grep -q '^QUILLBY_TSAN:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=2:suppressions=$PWD/tests/tsan.supp}
    args+=(--rss-growth-mb 256)
fi

exec "$BUILD/tools/soak/quillby-soak" "${args[@]}" "$@"
