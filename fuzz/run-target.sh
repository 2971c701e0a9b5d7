#!/bin/bash
# Runs one fuzz target over its seeds for a bounded time.
#   run-target.sh FUZZER WORKDIR SECONDS [SEED_FOLDER...]
# New inputs gather in WORKDIR/corpus (read again by the next run); an input that
# crashes, leaks, hangs or meets undefined behaviour is left in WORKDIR/artifacts
# and the run fails. Replay one with: FUZZER WORKDIR/artifacts/<file>
set -uo pipefail
[ $# -ge 3 ] || { echo "usage: $0 FUZZER WORKDIR SECONDS [SEED_FOLDER...]" >&2; exit 2; }
bin=$1 work=$2 secs=$3
shift 3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$work/corpus" "$work/artifacts"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/../tests/lsan.supp:print_suppressions=0}

"$bin" -max_total_time="$secs" -timeout=25 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$work/corpus" "$@"
status=$?
if [ $status -ne 0 ]; then
    echo "fuzz: $(basename "$bin") failed (status $status); inputs kept in $work/artifacts:" >&2
    ls -l "$work/artifacts" >&2
fi
exit $status
