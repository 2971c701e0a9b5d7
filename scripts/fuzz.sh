#!/bin/bash
# The fuzz targets of fuzz/, in a clang build of their own (build/fuzz).
#   scripts/fuzz.sh                 build every target, run each for a few seconds
#                                   (OV_FUZZ_SECONDS, 10) over its seeds; the test
#                                   command runs this
#   scripts/fuzz.sh NAME [SECONDS]  build fuzz_NAME and run it longer (default 600 s)
# Inputs that crash, leak, hang or meet undefined behaviour stay in
# build/fuzz/fuzz/NAME/artifacts/; replay one with build/fuzz/bin/fuzz_NAME FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=build/fuzz
jobs=${OV_JOBS:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
      -DOV_FUZZ=ON -DOV_TESTS=OFF -DOV_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
if [ $# -eq 0 ]; then
  cmake --build "$dir" -j "$jobs" -t ov_fuzzers
  cd "$dir"
  exec ctest --output-on-failure -j "$jobs" -L fuzz
fi
name=$1
cmake --build "$dir" -j "$jobs" -t "fuzz_$name"
exec bash "$dir/fuzz/$name/run.sh" "${2:-600}"
