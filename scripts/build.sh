#!/bin/sh
# Configures and builds everything (release build) into build/; programs, libraries
# and the Python module land in build/bin.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
cmake --build build -j"$(nproc)"
