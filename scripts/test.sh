#!/usr/bin/env bash
# Installs what is missing, builds the sanitizer build and runs the whole test suite
# (GUI tests under a virtual X server). Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

JOBS=$(nproc)
BUILD=build-asan
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLBY_SANITIZE=ON
cmake --build "$BUILD" -j "$JOBS"

xvfb-run -a -s "-screen 0 1280x800x24" \
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS"
