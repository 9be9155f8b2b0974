#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: with
# AddressSanitizer + UndefinedBehaviorSanitizer, and with ThreadSanitizer. GUI tests run
# under a virtual X server (the user manual's PDF is built and checked there too). Then
# the Windows tree is cross-built and tested under Wine (scripts/test-windows.sh), and
# the Debian package is built and checked (scripts/package-check.sh). After the ASan
# suite, the soak run goes twice for 60 s (scripts/soak.sh). Then every fuzzer
# runs for a minute, so that what they once found stays fixed (scripts/fuzz.sh;
# FUZZ_SECONDS=0 skips them). Every build treats a warning in the project's own code as
# an error. Ends with a table of how long each stage took, wall and CPU time, also when a
# stage fails. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

JOBS=$(nproc)
export QUILLBY_WERROR=ON
# The compiler cache (CMakeLists.txt uses it when installed) keeps enough for every build
# of the test command, so that a second run after a small change rebuilds in seconds.
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}

# stage NAME COMMAND...: runs the command and records its wall and CPU time.
STAGE_NAMES=() STAGE_WALL=() STAGE_CPU=() STAGE_RESULT=()
TEST_START=$SECONDS
children_cpu_ticks() {
    # utime + stime of the children this shell has waited for (fields 16 and 17).
    local stat
    stat=$(cat /proc/$$/stat)
    stat=${stat##*) }
    read -r -a f <<< "$stat"
    echo $(( f[13] + f[14] ))
}
stage() {
    local name=$1; shift
    local start=$SECONDS cpu_start status=0
    cpu_start=$(children_cpu_ticks)
    echo "=== stage: $name"
    "$@" || status=$?
    STAGE_NAMES+=("$name")
    STAGE_WALL+=($(( SECONDS - start )))
    STAGE_CPU+=($(( ($(children_cpu_ticks) - cpu_start) / $(getconf CLK_TCK) )))
    STAGE_RESULT+=("$([ $status -eq 0 ] && echo ok || echo "FAILED ($status)")")
    return $status
}
print_stages() {
    local status=$?
    echo
    echo "=== how long each stage took (wall and CPU seconds; $JOBS cores)"
    printf '%-34s %7s %7s  %s\n' stage wall cpu result
    local i
    for i in "${!STAGE_NAMES[@]}"; do
        printf '%-34s %7s %7s  %s\n' "${STAGE_NAMES[$i]}" "${STAGE_WALL[$i]}" "${STAGE_CPU[$i]}" "${STAGE_RESULT[$i]}"
    done
    printf '%-34s %7s\n' "total" $(( SECONDS - TEST_START ))
    exit $status
}
trap print_stages EXIT

configure() {
    local build=$1; shift
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY= "$@"
}
# Most tests spend their time waiting for a device or a window, not computing: two per
# core keep the cores busy. Long binaries are split into shards (tests/CMakeLists.txt).
run_tests() {
    xvfb-run -a -s "-screen 0 1280x800x24" \
        ctest --test-dir "$1" --output-on-failure -j "$(( JOBS * 2 ))"
}

stage "setup (packages)" bash scripts/setup.sh

stage "build-asan: configure" configure build-asan -DQUILLBY_SANITIZE=ON
stage "build-asan: build" cmake --build build-asan -j "$JOBS"
stage "build-asan: tests" run_tests build-asan

# Random operations and faults against the simulator, in the ASan build just made: once
# with a fixed seed, once with a fresh one (printed, so a failure can be repeated).
stage "soak: seed 20261213, 60 s" env SOAK_BUILD=build-asan SOAK_SECONDS=60 SOAK_SEED=20261213 bash scripts/soak.sh
stage "soak: fresh seed, 60 s" env SOAK_BUILD=build-asan SOAK_SECONDS=60 bash scripts/soak.sh

stage "build-tsan: configure" configure build-tsan -DQUILLBY_TSAN=ON
stage "build-tsan: build" cmake --build build-tsan -j "$JOBS"
stage "build-tsan: tests" run_tests build-tsan

# The Windows build (MinGW-w64, Release) and its tests under Wine, including a byte-for-byte
# comparison of quillby-cli's conversions with the Linux build's (QUILLBY_WINDOWS=0 skips it).
if [ "${QUILLBY_WINDOWS:-1}" != 0 ]; then
    stage "build-windows: build" env JOBS="$JOBS" bash scripts/build-windows.sh build-windows
    stage "build-windows: tests under Wine" bash scripts/test-windows.sh build-windows build-asan/tools/cli/quillby-cli
fi

# The Debian package, built in Release and checked as a user's machine would meet it.
stage "package: build and check" bash scripts/package-check.sh build-package

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
if [ "$FUZZ_SECONDS" != 0 ]; then
    stage "fuzzers: build and ${FUZZ_SECONDS} s each" env FUZZ_SECONDS="$FUZZ_SECONDS" bash scripts/fuzz.sh
fi
