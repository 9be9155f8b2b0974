#!/usr/bin/env bash
# The window soak: the application itself under a virtual X server, driven through real
# input events (XTest) chosen at random from a seed, against quillby-sim with faults, for
# SOAK_SECONDS (default 60); exits non-zero at the first broken rule with the seed, the
# step, the last actions and a screenshot (tools/soak/WindowSoakRun.h).
#   scripts/window-soak.sh                          60 s, fresh seed, Release build in build-soak
#   SOAK_SEED=1234 scripts/window-soak.sh           repeats the choices of a run
#   SOAK_BUILD=build-asan scripts/window-soak.sh    in a sanitizer build the test command made
#   scripts/window-soak.sh --replay                 every seed in tools/soak/window-seeds.txt, as
#                                                   long as the line says (else SOAK_SECONDS, 30)
# scripts/soak.sh --window runs this script. Further arguments go to quillby-window-soak
# (e.g. --verbose, --steps N).
set -euo pipefail
cd "$(dirname "$0")/.."

# The program allows one copy per machine, through a lock in /var/tmp: a copy started
# elsewhere (a test, the picture scripts, another soak) would keep this run's copy from
# starting, or be kept from starting by it. Where a mount namespace of our own can be had,
# the run gets a /var/tmp of its own, so that runs in two builds can go side by side.
if [ -z "${QUILLBY_SOAK_OWN_VAR_TMP:-}" ] && unshare --mount --map-root-user true 2> /dev/null; then
    export QUILLBY_SOAK_OWN_VAR_TMP=1
    exec unshare --mount --map-root-user bash -c '
        mount -t tmpfs -o mode=1777 soak-var-tmp /var/tmp 2> /dev/null \
            || echo "window-soak: no /var/tmp of its own here; another copy of the program would be waited for" >&2
        exec bash scripts/window-soak.sh "$@"' window-soak "$@"
fi

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/window-soak.sh "$@"
fi

BUILD=${SOAK_BUILD:-build-soak}
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    bash scripts/setup.sh
    cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY=
fi
cmake --build "$BUILD" -j "$(nproc)" --target quillby_window_soak

args=()
# As in scripts/soak.sh: the sanitizers' own bookkeeping must not pass for a leak.
if grep -q '^QUILLBY_SANITIZE:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=16}
    export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # The sanitizer's allocator keeps what it once handed out (per size, per thread that
    # ever ran): the window's hour grows by some 100 MiB in this build while a Release
    # build stays within a few MiB. Flat memory is the Release build's to show; here the
    # bound catches only a leak of that size.
    args+=(--rss-growth-mb 256)
elif grep -q '^QUILLBY_TSAN:BOOL=ON' "$BUILD/CMakeCache.txt"; then
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:history_size=2:suppressions=$PWD/tests/tsan.supp}
    args+=(--rss-growth-mb 256)
fi
SOAK="$BUILD/tools/soak/quillby-window-soak"

if [ "${1:-}" = --replay ]; then
    shift
    status=0
    # A line: the seed, the seconds the run took to meet the fault, "#" and what it found.
    while read -r seed seconds _; do
        [[ "$seconds" =~ ^[0-9]+$ ]] || seconds=${SOAK_SECONDS:-30}
        echo "=== window soak: replay of seed $seed for $seconds s"
        "$SOAK" --seconds "$seconds" --seed "$seed" "${args[@]}" "$@" || status=1
    done < <(grep -v '^[[:space:]]*\(#\|$\)' tools/soak/window-seeds.txt)
    exit $status
fi

# A count of steps alone runs as long as it takes.
[[ " $* " == *" --steps "* && -z "${SOAK_SECONDS:-}" ]] || args+=(--seconds "${SOAK_SECONDS:-60}")
[ -n "${SOAK_SEED:-}" ] && args+=(--seed "$SOAK_SEED")
exec "$SOAK" "${args[@]}" "$@"
