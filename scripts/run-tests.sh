#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a Release build and a Debug
# build with AddressSanitizer and UndefinedBehaviorSanitizer. A third build, with clang,
# ThreadSanitizer and the LLVM OpenMP runtime with its Archer tool, runs the tests labelled
# "parallel" and fails on any race it reports. Each phase prints its wall time; the last line
# is the verdict over all test phases ("N passed, N failed").
set -euo pipefail
cd "$(dirname "$0")/.."

total_start=$SECONDS
passed=0
failed=0
verdict() {
  echo "== total: $((SECONDS - total_start)) s"
  echo "tests: ${passed} passed, ${failed} failed"
}

phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== ${name}: $((SECONDS - start)) s"
}

# A ctest phase: its counts go into the verdict, and a failure ends the run with the verdict.
test_phase() {
  local name=$1 start=$SECONDS log rc
  shift
  log=$(mktemp)
  set +e
  "$@" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  set -e
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1 || true)
  rm -f "$log"
  if [ -n "$line" ]; then
    local f t
    f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
    passed=$((passed + t - f))
    failed=$((failed + f))
  elif [ "$rc" -ne 0 ]; then
    failed=$((failed + 1))
  fi
  echo "== ${name}: $((SECONDS - start)) s"
  if [ "$rc" -ne 0 ]; then
    verdict
    exit "$rc"
  fi
}

phase "install" bash scripts/install-deps.sh
jobs=$(nproc)

# ccache, where it is installed, makes a repeated run rebuild only what changed.
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# Each test program runs as twice $jobs shards, one process each, rather than one process per
# test: every test still runs, without starting the library and the sanitizer runtimes some ten
# thousand times, and the few long tests of a program seldom share a shard.
common=(-DOMBRIX_TESTS=ON -DOMBRIX_TEST_SHARDS="$((2 * jobs))" "${launcher[@]}")
# Ninja starts a test program's sources as soon as their headers are ready, not after the
# libraries it links are built, and keeps every processor busy to the end. A build folder made
# earlier keeps its generator (CMake refuses to change it).
generator() {
  [ -f "$1/CMakeCache.txt" ] || echo "-GNinja"
}

phase "release configure" cmake -S . -B build/release $(generator build/release) \
  -DCMAKE_BUILD_TYPE=Release "${common[@]}"
phase "release build" cmake --build build/release -j "$jobs"
test_phase "release tests" ctest --test-dir build/release -j "$jobs" --output-on-failure

# The sanitizers' reports (here and in the race-check build below) need line tables only, not
# full debug information, which costs an eighth of the compile time.
phase "asan configure" cmake -S . -B build/asan $(generator build/asan) -DCMAKE_BUILD_TYPE=Debug -DOMBRIX_SANITIZE=ON \
  -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 "${common[@]}"
phase "asan build" cmake --build build/asan -j "$jobs"
test_phase "asan tests" env ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build/asan -j "$jobs" --output-on-failure

# gcc's OpenMP runtime hides its synchronisation from ThreadSanitizer; clang's runtime with Archer
# does not.
tsan_env=(OMP_TOOL_LIBRARIES=/usr/lib/llvm-14/lib/libarcher.so
          TSAN_OPTIONS="ignore_noninstrumented_modules=1 halt_on_error=1" OMP_NUM_THREADS=4)
phase "tsan configure" env CC=clang CXX=clang++ cmake -S . -B build/tsan $(generator build/tsan) \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo "${common[@]}" \
  "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread
phase "tsan build" cmake --build build/tsan -j "$jobs" --target parallel_tests
test_phase "tsan tests" env "${tsan_env[@]}" \
  ctest --test-dir build/tsan -L parallel -j "$jobs" --output-on-failure
verdict
