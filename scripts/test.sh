#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: with
# AddressSanitizer + UndefinedBehaviorSanitizer, and with ThreadSanitizer. GUI tests run
# under a virtual X server (the user manual's PDF is built and checked there too). Then
# the Windows tree is cross-built and tested under Wine (scripts/test-windows.sh), and
# the Debian package is built and checked (scripts/package-check.sh). After the ASan
# suite, the soak run goes twice for 60 s (scripts/soak.sh). Then every fuzzer
# runs for a minute, so that what they once found stays fixed (scripts/fuzz.sh;
# FUZZ_SECONDS=0 skips them). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)

run_suite() {
    local build=$1; shift
    echo "=== $build: configure and build"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY= "$@"
    cmake --build "$build" -j "$JOBS"
    echo "=== $build: tests"
    xvfb-run -a -s "-screen 0 1280x800x24" \
        ctest --test-dir "$build" --output-on-failure -j "$JOBS"
}

run_suite build-asan -DQUILLBY_SANITIZE=ON

# Random operations and faults against the simulator, in the ASan build just made: once
# with a fixed seed, once with a fresh one (printed, so a failure can be repeated).
echo "=== soak: 60 s with seed 20261213, then 60 s with a fresh seed"
SOAK_BUILD=build-asan SOAK_SECONDS=60 SOAK_SEED=20261213 bash scripts/soak.sh
SOAK_BUILD=build-asan SOAK_SECONDS=60 bash scripts/soak.sh
run_suite build-tsan -DQUILLBY_TSAN=ON

# The Windows build (MinGW-w64, Release) and its tests under Wine, including a byte-for-byte
# comparison of quillby-cli's conversions with the Linux build's (QUILLBY_WINDOWS=0 skips it).
if [ "${QUILLBY_WINDOWS:-1}" != 0 ]; then
    echo "=== build-windows: cross-build and tests under Wine"
    bash scripts/test-windows.sh build-windows build-asan/tools/cli/quillby-cli
fi

# The Debian package, built in Release and checked as a user's machine would meet it.
bash scripts/package-check.sh build-package

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
if [ "$FUZZ_SECONDS" != 0 ]; then
    echo "=== fuzzers: ${FUZZ_SECONDS}s each"
    FUZZ_SECONDS=$FUZZ_SECONDS bash scripts/fuzz.sh
fi
