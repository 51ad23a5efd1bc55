#!/usr/bin/env bash
# Installs what is needed, builds the library and runs the example program.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DOMBRIX_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target example_context
./build/release/examples/example_context
