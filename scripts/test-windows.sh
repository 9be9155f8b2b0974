#!/usr/bin/env bash
# Cross-builds the Windows tree (scripts/build-windows.sh) and runs its tests under Wine:
# every test binary that needs no real device, and a comparison of quillby-cli.exe's
# render and quantise output with the Linux build's, byte for byte. Everything runs in a
# fresh Wine prefix under the build folder, inside one virtual X server, and waits for the
# wine server to end (a server left over from a run without a display breaks JUCE's start).
#
# Usage: scripts/test-windows.sh [windows-build-dir] [linux-quillby-cli]
# The Linux quillby-cli defaults to the one of build-asan (scripts/test.sh builds it first).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build-windows}
LINUX_CLI=${2:-build-asan/tools/cli/quillby-cli}

if [ "${QUILLBY_INSIDE_XVFB:-}" != 1 ]; then
    bash scripts/build-windows.sh "$BUILD"
    if [ ! -x "$LINUX_CLI" ]; then
        echo "no Linux quillby-cli at $LINUX_CLI to compare with" >&2
        exit 1
    fi
    export WINEPREFIX="$PWD/$BUILD/wine-prefix"
    rm -rf "$WINEPREFIX"
    export QUILLBY_INSIDE_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" "$BUILD" "$LINUX_CLI"
fi

export WINEDEBUG=-all
# No Mono or Gecko installers: nothing here needs them, and they would ask to download.
export WINEDLLOVERRIDES="mscoree,mshtml="

# The test binaries that run under Wine, each with the cases left out there and why:
#   test_infra     the log-location table is written in POSIX paths; the death test's
#                  child process does not report back under Wine
#   test_sim       the program test stops quillby-sim with a POSIX signal; the command-line
#                  table expects POSIX default paths
# Not run under Wine:
#   test_midi      reads the files it writes with python3-mido, a Linux program
#   test_cli       its messages name POSIX paths; the conversions themselves are compared below
#   test_app, test_pages, test_transfer_pages, test_pattern_page: GUI tests, not yet
#                  checked under Wine
#   test_cli_device, and the socket/signal parts of test_sim and test_devicelink, are
#                  not built for Windows (they drive Unix sockets, posix_spawn and signals)
TESTS=(
    "tests/protocol/test_protocol.exe"
    "tests/infra/test_infra.exe --gtest_filter=-ThreadChecksDeathTest.*:LogFileLocation.*"
    "tests/storage/test_storage.exe"
    "tests/pages/test_page_lists.exe"
    "tests/pattern/test_pattern.exe"
    "tests/devicelink/test_devicelink.exe"
    "tests/catalogue/test_catalogue.exe"
    "tests/pages/transfer/test_transfer_control.exe"
    "tests/sim/test_sim.exe --gtest_filter=-SimRequestLayerTest.EditsAndFaultsAgainstTheProgram:SimCommandLineTest.EveryFaultFlagParses"
)

failed=()
wine wineboot --init > /dev/null 2>&1 || true
for entry in "${TESTS[@]}"; do
    read -r -a words <<< "$entry"
    echo "=== wine ${words[*]}"
    if ! timeout 900 wine "$BUILD/${words[0]}" "${words[@]:1}" --gtest_color=no --gtest_brief=1; then
        failed+=("${words[0]}")
    fi
done

echo "=== quillby-cli.exe render and quantise against the Linux build"
if ! bash scripts/compare-windows-cli.sh "$LINUX_CLI" "$BUILD/tools/cli/quillby-cli.exe" "$BUILD/cli-compare"; then
    failed+=("cli comparison")
fi

wineserver -k || true
wineserver -w || true

if [ ${#failed[@]} -ne 0 ]; then
    echo "Windows tests failed: ${failed[*]}" >&2
    exit 1
fi
echo "Windows tests passed"
