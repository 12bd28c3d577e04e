#!/usr/bin/env bash
# Sets up the machine, then builds and runs the whole test suite: a normal build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency tests under ThreadSanitizer,
# and an aarch64 cross build run under user-mode emulation (LUNVEK_SKIP_ARM64=1 skips the last
# one locally). All must pass.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 12 ] && jobs=12

# The fuzzers run first, so that the test runs' summaries close the output: the committed
# regression corpus replayed, then a fixed number of runs with a fixed seed, so that the verdict
# depends on the code alone. Their progress lines go to a log that is shown only when a fuzzer
# fails. (`scripts/fuzz.sh SECONDS` explores with random seeds instead.)
if [ -f scripts/fuzz.sh ]; then
  echo "== fuzzing (regression corpus, fixed seed)"
  mkdir -p build-fuzz
  if ! bash scripts/fuzz.sh --replay > build-fuzz/fuzz.log 2>&1; then
    tail -n 60 build-fuzz/fuzz.log
    echo "fuzzing found a fault" >&2
    exit 1
  fi
  grep -E "^fuzz.sh:|Done [0-9]+ runs" build-fuzz/fuzz.log || true
fi

echo "== normal build"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNVEK_WERROR=ON
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure
# CTest runs each test in a process of its own; the whole program also passes in one process, in
# its own order and shuffled (a fixed seed, so that the verdict depends on the code alone).
for order in "" "--gtest_shuffle --gtest_random_seed=2027"; do
  # shellcheck disable=SC2086
  if ! build/tests/lunvek_tests $order > build/tests/one_process.log 2>&1; then
    grep -E "^\[  FAILED|Failure" build/tests/one_process.log | head -n 40
    echo "the test program failed in one process${order:+ ($order)}" >&2
    exit 1
  fi
  echo "whole program in one process${order:+ ($order)}: $(grep -E '^\[  PASSED' build/tests/one_process.log)"
done

echo "== sanitizer build (address, undefined)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DLUNVEK_SANITIZE=ON -DLUNVEK_WERROR=ON \
      -DLUNVEK_BUILD_BENCHMARKS=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure

# ThreadSanitizer: the library and its concurrency tests only (files named *_threads_test.cpp),
# which keeps this build a fraction of the others.
echo "== thread sanitizer build (concurrency tests)"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNVEK_TSAN=ON -DLUNVEK_WERROR=ON \
      -DLUNVEK_BUILD_BENCHMARKS=OFF
# The build runs instrumented tools too (frames, model packing), so the options apply to it.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan_suppressions.txt"
cmake --build build-tsan -j"$jobs"
ctest --test-dir build-tsan -j"$jobs" --output-on-failure

# The target platform: the library and the test program cross-built for aarch64 and run under
# qemu-user, with the fixture networks and demonstration resources of the normal build above.
if [ "${LUNVEK_SKIP_ARM64:-0}" = 1 ]; then
  echo "== aarch64 build skipped (LUNVEK_SKIP_ARM64=1)"
else
  echo "== aarch64 cross build, tests under emulation"
  cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-aarch64-linux-gnu.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUNVEK_WERROR=ON -DLUNVEK_BUILD_BENCHMARKS=OFF \
        -DLUNVEK_BUILD_FUZZERS=OFF -DLUNVEK_BUILD_JAVA=OFF -DLUNVEK_HOST_BUILD_DIR="$PWD/build"
  cmake --build build-arm64 -j"$jobs"
  ctest --test-dir build-arm64 -j"$jobs" --output-on-failure
fi
