#!/bin/sh
# Builds with warnings as errors and runs every test; then builds the tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer and runs them once more.
set -eu
cd "$(dirname "$0")/.."
JOBS="$(nproc)"

# Optimised without debug information: the tests run fast and the build stays short.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2" -DQZ_WERROR=ON \
  -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build -j"$JOBS"
ctest --test-dir build --output-on-failure -j"$JOBS"

# -O1 with line tables only: half the compile time of -O2 -g, reports still name lines.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DQZ_WERROR=ON -DQZ_SANITIZE=ON -DQZ_BUILD_BENCH=OFF -DQZ_BUILD_PYTHON=OFF >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS"
echo "test: all tests passed (normal and sanitizer builds)"
