#!/usr/bin/env bash
# Installs what is missing, builds the application and opens it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

BUILD=build
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLBY_TESTS=OFF -DQUILLBY_BENCH=OFF
cmake --build "$BUILD" -j "$(nproc)" --target quillby_manager

exec "$BUILD/src/app/Quillby Manager"
