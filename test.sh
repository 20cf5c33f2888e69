#!/usr/bin/env bash
# Installs what is missing, checks that the layers of the tree run one way, builds with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; runs the threaded tests again
# under ThreadSanitizer; then builds the libFuzzer targets with clang and runs each for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
tools/check_layers.sh
jobs=${TERRAX_JOBS:-$(nproc)}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TERRAX_MESSAGEBOX=stderr

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERRAX_SANITIZE=ON -DTERRAX_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
cmake --build build-test -j "$jobs"
ctest --test-dir build-test -j "$jobs" --output-on-failure --timeout 300 -LE fuzz

# The tests of threaded code again under ThreadSanitizer, in a build folder of their own that holds
# only those tests and what they link; any race fails them.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERRAX_TSAN=ON -DTERRAX_TESTS=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-g -O1"
cmake --build build-tsan -j "$jobs" --target terrax_thread_tests
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
  ctest --test-dir build-tsan -j "$jobs" --output-on-failure --timeout 300 -L threads

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTERRAX_FUZZ=ON \
  -DTERRAX_TESTS=OFF -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DCMAKE_C_FLAGS_DEBUG="-g -O1"
cmake --build build-fuzz -j "$jobs"
if ctest --test-dir build-fuzz -N -L fuzz | grep -q 'Total Tests: [1-9]'; then
  ctest --test-dir build-fuzz -j "$jobs" --output-on-failure -L fuzz
fi
