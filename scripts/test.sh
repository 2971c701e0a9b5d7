#!/bin/bash
# Installs what is missing, builds everything and runs every test, in this order:
#   1. the packages (scripts/deps.sh; apt-get through sudo when not root),
#   2. a release build and the benchmarks,
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build and its ctest run
#      (widget tests on the offscreen platform; tests labelled "cups" against a
#      private cupsd the suite starts and stops itself, run as the invoking user),
#   4. the fuzz targets in a clang build, each for a few seconds (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=OFF -DOV_BENCHMARKS=ON
cmake --build build/release -j "$jobs"
bash scripts/benchmarks.sh build/release

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON -DOV_TESTS=ON
cmake --build build/asan -j "$jobs"
(cd build/asan && ctest --output-on-failure -j "$jobs" --timeout 600)

bash scripts/fuzz.sh
