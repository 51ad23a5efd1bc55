#!/usr/bin/env bash
# Installs what is needed, builds the library and solves HS071 through both interfaces: the
# current one with callbacks, then the older one.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DOMBRIX_TESTS=OFF
cmake --build build/release -j "$(nproc)" --target example_hs071_callbacks example_hs071_arrays
./build/release/examples/example_hs071_callbacks
./build/release/examples/example_hs071_arrays
