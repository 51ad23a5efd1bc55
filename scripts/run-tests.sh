#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a Release build and a Debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer. A third build, with clang,
# ThreadSanitizer and the LLVM OpenMP runtime with its Archer tool, runs the tests labelled
# "parallel" and fails on any race it reports.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DOMBRIX_TESTS=ON
cmake --build build/release -j "$jobs"
ctest --test-dir build/release -j "$jobs" --output-on-failure

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON -DOMBRIX_TESTS=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/asan -j "$jobs" --output-on-failure

# gcc's OpenMP runtime hides its synchronisation from ThreadSanitizer; clang's runtime with Archer
# does not. The test programs also run while they are built (test discovery), so the build gets the
# same settings.
tsan_env=(OMP_TOOL_LIBRARIES=/usr/lib/llvm-14/lib/libarcher.so
          TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1" OMP_NUM_THREADS=4)
CC=clang CXX=clang++ cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_TESTS=ON \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
env "${tsan_env[@]}" cmake --build build/tsan -j "$jobs" --target parallel_tests
env "${tsan_env[@]}" ctest --test-dir build/tsan -L parallel -j "$jobs" --output-on-failure
