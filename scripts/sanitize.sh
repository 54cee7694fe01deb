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
#
# `scripts/sanitize.sh thread` builds with ThreadSanitizer into build-tsan/ (or $BUILD_DIR) instead and runs
# the tests whose code runs on worker threads (ctest label "threads"): the download workers, the manifest
# worker, the asset workers and web requests, with the development server's request threads. Any report
# fails the run. Left out are the tests that start Mono or a JVM: both runtimes run code the checker cannot
# see (their collectors, compilers and thread suspension by signals) on many threads, and it reports races
# inside them that no one can mend here; the address and undefined run covers those tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --sanitize
if [ "${1:-}" = thread ]; then
  if command -v clang++ >/dev/null; then export CC=clang CXX=clang++; fi
  BUILD_DIR="${BUILD_DIR:-build-tsan}"
  cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPER_SANITIZE_THREAD=ON >/dev/null
  # The test programs labelled "threads" in their CMakeLists.txt, and the programs they run.
  targets=(vesper_download_tests vesper_devserver_tests vesper_versioning_tests vesper_resources_update_tests
           vesper_loading_tests engine_assets_tests vesper_web_tests vesper_assetaccess_tests bundle_tests format_tests
           vesper-devserver vesper-pack)
  cmake --build "$BUILD_DIR" -j"$(nproc)" --target "${targets[@]}"
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt"
  exec ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 900 -L threads
fi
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
