#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice: with
# AddressSanitizer + UndefinedBehaviorSanitizer, and with ThreadSanitizer. GUI tests run
# under a virtual X server (the user manual's PDF is built and checked there too). Then
# the Windows tree is cross-built and tested under Wine (scripts/test-windows.sh), and
# the Debian package is built and checked (scripts/package-check.sh). After the ASan
# suite, the soak run goes twice for 60 s (scripts/soak.sh) while the ThreadSanitizer tree
# builds (with the window soak: the application under random X input), and the Wine tests
# run while the package builds. Then every fuzzer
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

# stage NAME COMMAND...: runs the command and records its wall and CPU time (the CPU time of
# a stage beside it that ended meanwhile counts in too).
STAGE_NAMES=() STAGE_WALL=() STAGE_CPU=() STAGE_RESULT=()
TEST_START=$SECONDS
children_cpu_ticks() {
    # utime + stime of the children that shell $1 has waited for (fields 16 and 17).
    local stat
    stat=$(cat "/proc/$1/stat")
    stat=${stat##*) }
    read -r -a f <<< "$stat"
    echo $(( f[13] + f[14] ))
}
stage() {
    local name=$1; shift
    local start=$SECONDS cpu_start status=0
    cpu_start=$(children_cpu_ticks $$)
    echo "=== stage: $name"
    "$@" || status=$?
    STAGE_NAMES+=("$name")
    STAGE_WALL+=($(( SECONDS - start )))
    STAGE_CPU+=($(( ($(children_cpu_ticks $$) - cpu_start) / $(getconf CLK_TCK) )))
    STAGE_RESULT+=("$([ $status -eq 0 ] && echo ok || echo "FAILED ($status)")")
    return $status
}
# stage_beside NAME COMMAND...: starts a stage that mostly waits (a soak, tests under Wine)
# beside the next ones; its output is shown, and its times recorded, at stage_join.
BESIDE_PID= BESIDE_FILE=
stage_beside() {
    local name=$1; shift
    BESIDE_FILE=$(mktemp)
    (
        trap - EXIT
        me=$BASHPID
        start=$SECONDS cpu_start=$(children_cpu_ticks "$me") status=0
        "$@" > "$BESIDE_FILE.log" 2>&1 || status=$?
        echo "$name|$(( SECONDS - start ))|$(( ($(children_cpu_ticks "$me") - cpu_start) / $(getconf CLK_TCK) ))|$status" > "$BESIDE_FILE"
        exit $status
    ) &
    BESIDE_PID=$!
    echo "=== stage: $name (beside the next stages)"
}
stage_join() {
    local status=0 name wall cpu result
    wait "$BESIDE_PID" || status=$?
    echo "=== stage: $(cut -d'|' -f1 "$BESIDE_FILE") (its output)"
    cat "$BESIDE_FILE.log"
    IFS='|' read -r name wall cpu result < "$BESIDE_FILE"
    STAGE_NAMES+=("$name (beside)") STAGE_WALL+=("$wall") STAGE_CPU+=("$cpu")
    STAGE_RESULT+=("$([ "$result" = 0 ] && echo ok || echo "FAILED ($result)")")
    rm -f "$BESIDE_FILE" "$BESIDE_FILE.log"
    BESIDE_PID=
    return $status
}

print_stages() {
    local status=$?
    if [ -n "$BESIDE_PID" ]; then kill "$BESIDE_PID" 2>/dev/null || true; fi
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
# with a fixed seed, once with a fresh one (printed, so a failure can be repeated). Then the
# window soak: the application's window under random X input for 60 s with a fixed seed,
# and again for each seed that once found a fault in it (tools/soak/window-seeds.txt). The
# soaks mostly wait for the device and the window, so they run while the ThreadSanitizer
# tree builds.
# Each run's status counts: in a function called as "soaks || status=$?", a failing
# command does not end it (set -e is off there), so only the last one's would.
soaks() {
    local status=0
    SOAK_BUILD=build-asan SOAK_SECONDS=60 SOAK_SEED=20261213 bash scripts/soak.sh || status=1
    SOAK_BUILD=build-asan SOAK_SECONDS=60 bash scripts/soak.sh || status=1
    SOAK_BUILD=build-asan SOAK_SECONDS=60 SOAK_SEED=20261214 bash scripts/window-soak.sh || status=1
    SOAK_BUILD=build-asan bash scripts/window-soak.sh --replay || status=1
    return $status
}
stage_beside "soaks: device 2 x 60 s, window 60 s + seeds" soaks

stage "build-tsan: configure" configure build-tsan -DQUILLBY_TSAN=ON
stage "build-tsan: build" cmake --build build-tsan -j "$JOBS"
stage_join
stage "build-tsan: tests" run_tests build-tsan

# The Windows build (MinGW-w64, Release) and its tests under Wine, including a byte-for-byte
# comparison of quillby-cli's conversions with the Linux build's (QUILLBY_WINDOWS=0 skips it).
if [ "${QUILLBY_WINDOWS:-1}" != 0 ]; then
    stage "build-windows: build" env JOBS="$JOBS" bash scripts/build-windows.sh build-windows
    # They mostly wait (Wine, the simulated device), so they run while the package builds.
    stage_beside "build-windows: tests under Wine" bash scripts/test-windows.sh build-windows build-asan/tools/cli/quillby-cli
fi

# The Debian package, built in Release and checked as a user's machine would meet it.
stage "package: build and check" bash scripts/package-check.sh build-package
if [ -n "$BESIDE_PID" ]; then stage_join; fi

FUZZ_SECONDS=${FUZZ_SECONDS:-60}
if [ "$FUZZ_SECONDS" != 0 ]; then
    stage "fuzzers: build and ${FUZZ_SECONDS} s each" env FUZZ_SECONDS="$FUZZ_SECONDS" bash scripts/fuzz.sh
fi
