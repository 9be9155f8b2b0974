#!/usr/bin/env bash
# Cross-builds Quillby Manager for 64-bit Windows with MinGW-w64 into build-windows/
# (Release): the application with its Resource/ and Manual/ folders, quillby-cli,
# quillby-sim, the test binaries, and the application folder as a zip for users.
# Usage: scripts/build-windows.sh [build-dir] [extra cmake arguments...]
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${1:-build-windows}
shift || true

bash scripts/setup.sh
DEPS=$(realpath -m "${QUILLBY_WINDOWS_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/quillby-windows-deps}")
bash scripts/windows-deps.sh "$DEPS"

JUCE_CONFIG=$(dirname "$(ls /usr/lib/*/cmake/JUCE-*/JUCEConfig.cmake | head -n1)")
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/MinGW-w64.cmake" \
    -DJUCE_DIR="$JUCE_CONFIG" -DQUILLBY_WINDOWS_DEPS="$DEPS" \
    -DQUILLBY_BENCH=OFF -DQUILLBY_ONLY= "$@"
cmake --build "$BUILD" -j "${JOBS:-2}"
