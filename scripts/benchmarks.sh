#!/bin/bash
# Runs every benchmark program of a release build once; fails if one fails.
set -euo pipefail
dir=${1:-build/release}
shopt -s nullglob
status=0
for b in "$dir"/bin/*_bench; do
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_min_time=0.05 || status=1
done
exit $status
