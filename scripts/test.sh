#!/bin/bash
# Installs what is missing, builds everything and runs every test, in this order:
#   1. the packages (scripts/deps.sh --tests; apt-get through sudo when not root),
#   2. a release build and the benchmarks,
#   3. an AddressSanitizer + UndefinedBehaviorSanitizer build,
#   4. its ctest run, every test once (widget tests on the offscreen platform;
#      tests labelled "cups" against a private cupsd the suite starts and stops
#      itself, run as the invoking user), beside a scheduler that knows none of
#      their queues (a throwaway private cupsd named in CUPS_SERVER) and with
#      http_proxy and https_proxy naming a loopback port that refuses every
#      connection: they must pass all the same,
#   5. the fuzz targets in a clang build, each for a few seconds (scripts/fuzz.sh).
# Every stage runs even when an earlier one failed; at the end each stage's
# result and wall time are listed, and the exit status is non-zero when any stage
# failed. Builds and test runs use CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set,
# else one a processor.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs

stages=()
results=()
times=()
failed=0
started=$SECONDS
# minutes:seconds of a number of seconds
mmss() { printf '%d:%02d' $(($1 / 60)) $(($1 % 60)); }
# stage NAME COMMAND...: runs the command, notes whether it passed and how long
# it took.
stage() {
  local name=$1 began=$SECONDS
  shift
  echo
  echo "==== $name"
  if "$@"; then
    results+=("passed")
  else
    results+=("FAILED")
    failed=1
  fi
  stages+=("$name")
  times+=("$(mmss $((SECONDS - began)))")
}

benchmarks() {
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DOV_TESTS=OFF \
        -DOV_BENCHMARKS=ON &&
    cmake --build build/release -j "$jobs" &&
    bash scripts/benchmarks.sh build/release
}

asan_built=0
asan_build() {
  cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOV_SANITIZE=ON -DOV_TESTS=ON &&
    cmake --build build/asan -j "$jobs" || return 1
  asan_built=1
}

# Runs a command with http_proxy and https_proxy (and their capitals) naming a
# loopback port held closed, by a bound socket that never listens, while it runs.
with_dead_proxy() {
  python3 -c '
import os, socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
os.set_inheritable(s.fileno(), True)
proxy = "http://127.0.0.1:%d" % s.getsockname()[1]
for name in ("http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY"):
    os.environ[name] = proxy
print("dead proxy:", proxy, flush=True)
os.execvp(sys.argv[1], sys.argv[1:])
' "$@"
}

beside_foreign_scheduler() {
  if [ "$asan_built" != 1 ]; then
    echo "test.sh: the asan build failed: nothing to run" >&2
    return 1
  fi
  local envfile status
  envfile=$(mktemp /tmp/ov-foreign-cupsd.XXXXXX) || return 1
  rm -f "$envfile"
  bash scripts/cups-test-server.sh start "$envfile" || return 1
  (
    cd build/asan &&
      CUPS_SERVER=$(sed -n 's/^CUPS_SERVER=//p' "$envfile") &&
      export CUPS_SERVER && echo "foreign scheduler: $CUPS_SERVER" &&
      with_dead_proxy ctest --output-on-failure -j "$jobs" --timeout 600
  )
  status=$?
  bash scripts/cups-test-server.sh stop "$envfile"
  return $status
}

stage "packages (scripts/deps.sh --tests)" bash scripts/deps.sh --tests
stage "release build and benchmarks" benchmarks
stage "asan build" asan_build
stage "ctest beside a foreign scheduler and a dead proxy" beside_foreign_scheduler
stage "fuzz targets (scripts/fuzz.sh)" bash scripts/fuzz.sh

echo
echo "==== results (wall time, minutes:seconds)"
for i in "${!stages[@]}"; do
  printf '  %-6s  %6s  %s\n' "${results[$i]}" "${times[$i]}" "${stages[$i]}"
done
printf '          %6s  in all\n' "$(mmss $((SECONDS - started)))"
exit $failed
