#!/usr/bin/env bash
# Builds the whole suite with AddressSanitizer and UndefinedBehaviorSanitizer into build-sanitize/ (or
# $BUILD_DIR) and runs it; exits non-zero on any failure or sanitizer report (undefined behaviour stops the
# program). With clang, every target also gets libFuzzer coverage and the fuzz harnesses run as real
# libFuzzer programs; with g++ they replay their seeds and mutations.
#
# Leak detection is on, except for the tests that start a JVM (ctest label "jvm"): the leak checker
# stops every thread of the process at exit to scan its stack, which the JVM's threads do not survive
# (the run dies instead of reporting), and the JVM keeps its own allocations until the process ends.
# Those tests still run with every other check of both sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --sanitize
BUILD_DIR="${BUILD_DIR:-build-sanitize}"
FUZZ=OFF
if command -v clang++ >/dev/null; then
  export CC=clang CXX=clang++
  FUZZ=ON
fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPER_SANITIZE=ON -DVESPER_FUZZ_INSTRUMENT="$FUZZ" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

# The .NET runtime and the JVM catch null dereferences through fault signals: the address checker must
# leave those signals to them (it still reports faults no one handles). Freed memory waits in a 16 MB
# quarantine (not 256) before reuse, so that the tests measuring that memory stays flat still can.
export ASAN_OPTIONS="detect_leaks=1:allow_user_segv_handler=1:handle_segv=1:quarantine_size_mb=16"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 900 -LE jvm || status=1
ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}" \
  ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 900 -L jvm || status=1
exit $status
