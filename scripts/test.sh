#!/bin/bash
# Installs what is missing, builds everything and runs every test: the benchmarks
# in a release build, then the test suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. Widget tests run on the offscreen platform; tests
# labelled "cups" run against a private cupsd the suite starts and stops itself.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=OFF -DOV_BENCHMARKS=ON
cmake --build build/release -j "$jobs"
bash scripts/benchmarks.sh build/release

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON -DOV_TESTS=ON
cmake --build build/asan -j "$jobs"
cd build/asan
ctest --output-on-failure -j "$jobs" --timeout 600
