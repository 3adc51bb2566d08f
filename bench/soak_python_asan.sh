#!/bin/sh
# The Python module's crash cases (and a short call fuzz) against a module built with
# AddressSanitizer and UndefinedBehaviorSanitizer, in an interpreter that preloads the
# compiler's sanitizer runtime. Outside CI: it builds its own tree (build-asan-py).
# usage: bench/soak_python_asan.sh [FUZZ_SECONDS]   (default 60)
set -eu
cd "$(dirname "$0")/.."
seconds="${1:-60}"
tree=build-asan-py
cmake -S . -B "$tree" -DCMAKE_BUILD_TYPE=Debug -DQZ_SANITIZE=ON -DQZ_PYTHON_UNDER_ASAN=ON \
  -DQZ_BUILD_BENCH=OFF -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build "$tree" -j2 --target qz_python qztestlib qzcalc qzconf qzlink qzdata qzweb qzbutton >/dev/null
asan="$(${CXX:-c++} -print-file-name=libasan.so)"
ubsan="$(${CXX:-c++} -print-file-name=libubsan.so)"
export LD_PRELOAD="$asan $ubsan"
# The interpreter's own allocations are not ours to report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export PYTHONPATH="$PWD/$tree/bin" PYTHONDONTWRITEBYTECODE=1
/usr/bin/python3 -m pytest -q -p no:cacheprovider python/tests/test_hardening.py python/tests/test_arrays.py
/usr/bin/python3 bench/fuzz_python_calls.py --seconds "$seconds"
