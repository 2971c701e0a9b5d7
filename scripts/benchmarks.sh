#!/bin/bash
# Runs every benchmark program of a release build once, then prints the table of
# the benchmarks with a goal (benchmark, goal, measured, ratio, met) and writes it
# to <build>/benchmark-table.md. Exits non-zero when a program fails or a
# benchmark errors or is skipped (it measured nothing); a goal missed on a busy
# machine is shown in the table but does not fail the run. Run by a user, the
# benchmarks that need root (their message starts "needs root:") are listed as
# skipped and left out of the verdict; run by root, nothing may skip. The start
# benchmarks also measure on a real X server: an Xvfb of their own on a free
# display (named to them in OV_BENCH_X_DISPLAY), stopped by its pid at the end.
# Every program runs under a time bound and with no input: none can hang the run.
#   scripts/benchmarks.sh [BUILD_DIR]      (default build/release)
set -uo pipefail
dir=${1:-build/release}
out="$dir/benchmark-results"
mkdir -p "$out"
rm -f "$out"/*.json
shopt -s nullglob
status=0

xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  fi
}
trap stop_xvfb EXIT
# Xvfb picks a free display itself and writes its number to the file when ready.
if command -v Xvfb >/dev/null; then
  displayfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$displayfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  number=$(tr -dc 0-9 <"$displayfile")
  rm -f "$displayfile"
  if [ -n "$number" ]; then
    export OV_BENCH_X_DISPLAY=":$number"
  else
    echo "benchmarks.sh: Xvfb did not start: the benchmarks on X will say so" >&2
    stop_xvfb
  fi
else
  echo "benchmarks.sh: no Xvfb (scripts/deps.sh installs it): the benchmarks on X will say so" >&2
fi
programs=("$dir"/bin/*_bench)
if [ ${#programs[@]} -eq 0 ]; then
  echo "benchmarks.sh: no benchmark programs in $dir/bin (build with -DOV_BENCHMARKS=ON)" >&2
  exit 1
fi
# Each program runs under a time bound (OV_BENCH_PROGRAM_SECONDS, 900): one that
# outlives it is stopped and fails the run with a message, so a benchmark that
# waits for something that never comes cannot hold the run for ever.
limit=${OV_BENCH_PROGRAM_SECONDS:-900}
for b in "${programs[@]}"; do
  name=$(basename "$b")
  echo "== $name"
  QT_QPA_PLATFORM=offscreen timeout --kill-after=10 "$limit" "$b" --benchmark_min_time=0.05 \
      --benchmark_out="$out/$name.json" --benchmark_out_format=json </dev/null
  rc=$?
  if [ $rc -eq 124 ] || [ $rc -eq 137 ]; then
    echo "benchmarks.sh: $name did not end within $limit s (OV_BENCH_PROGRAM_SECONDS): stopped" >&2
    rm -f "$out/$name.json"
    status=1
  elif [ $rc -ne 0 ]; then
    echo "benchmarks.sh: $name failed" >&2
    status=1
  fi
done

python3 - "$out" "$dir/benchmark-table.md" <<'PY' || status=1
import glob, json, os, sys

NEEDS_ROOT = "needs root: "  # as benchmarks/Goals.h says it
as_user = os.geteuid() != 0

out_dir, table_file = sys.argv[1], sys.argv[2]
# Reference figures some benchmarks measure beside their anchor: counter
# <key>_ms and <key>_ratio (against the anchor), and what was measured.
FLOORS = [
    ("floor", "a plain Qt window with menus and text"),
    ("handoff", "the bare render handed back and shown as an off-thread load"),
    ("label", "one label of one word"),
    ("fonts", "the window with menus and text plus a line in each other font the welcome page shows"),
    ("question", "the bare render handed back and shown, plus the editor window's frame under its question painted again"),
]
# The moments of a timed start beside its figure: the welcome page's first paint,
# the page an instant press on the install button shows, and the end of the work
# that follows the first paint (pages built, queues listed, helper restarted).
MOMENTS = [
    ("painted", "first paint"),
    ("acted", "acts on a click"),
    ("usable", "usable (work after the first paint done)"),
    ("at_open", "the reader loaded at the open"),
]
# Figures that some benchmarks measure in the same run and that have a goal of
# their own: counters <key>_ms, <key>_ratio (against the row's anchor) and
# <key>_goal, shown as a row of their own.
OWN_ROWS = [
    ("question_shown", "the multiple-labels question on screen, after the page"),
]
rows, problems, root_only = [], [], []
for path in sorted(glob.glob(os.path.join(out_dir, "*.json"))):
    program = os.path.basename(path)[:-5]
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        problems.append(f"{program}: no readable results ({e})")
        continue
    runs = [b for b in data.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    if not runs:
        problems.append(f"{program}: measured nothing")
    for b in runs:
        name = b.get("name", "?")
        if b.get("error_occurred"):
            message = b.get("error_message", "error")
            if as_user and message.startswith(NEEDS_ROOT):
                root_only.append(f"{name}: {message}")
            else:
                problems.append(f"{name}: {message}")
            continue
        if "goal" not in b:
            continue
        measured = f"{b['measured_ms']:.3f} ms"
        if "anchor_ms" in b:
            measured += f" vs {b['anchor_ms']:.3f} ms"
        if "admin_commands" in b:
            measured += f", {b['admin_commands']:g} admin commands"
        goal = b.get("label", "")
        ratio = f"{b['ratio']:.2f} (goal {b['goal']:g})"
        if "second_ratio" in b:
            ratio += f"; {b['second_ratio']:.2f} x {b.get('second_what', 'the window with menus and text')} (goal {b['second_goal']:g})"
        for key, what in FLOORS:
            if f"{key}_ms" in b:
                measured += (f"; {what}: {b[key + '_ms']:.3f} ms"
                             f" ({b[key + '_ratio']:.2f} x bare")
                if f"{key}_beside_floor" in b:
                    measured += f", {b[key + '_beside_floor']:.2f} x the window with menus and text"
                measured += ")"
        for key, what in MOMENTS:
            if f"{key}_ms" in b:
                measured += f"; {what}: {b[key + '_ms']:.3f} ms"
        if "anchor_ms" not in b:
            load = b.get("load_average", -1)
            measured += "; absolute (a fixed limit, no anchor)"
            if load >= 0:
                measured += f", load average {load:.2f} when measured"
        rows.append((name, goal, measured, ratio, "yes" if b.get("met") == 1 else "NO"))
        for key, what in OWN_ROWS:
            if f"{key}_goal" in b and "anchor_ms" in b:
                own_ratio, own_goal = b[f"{key}_ratio"], b[f"{key}_goal"]
                rows.append((f"{name} ({key.replace('_', ' ')})", f"{what}: <= {own_goal:g} x the anchor",
                             f"{b[key + '_ms']:.3f} ms vs {b['anchor_ms']:.3f} ms",
                             f"{own_ratio:.2f} (goal {own_goal:g})",
                             "yes" if own_ratio <= own_goal else "NO"))

lines = ["| benchmark | goal | measured | ratio | met |", "|---|---|---|---|---|"]
lines += [f"| {' | '.join(r)} |" for r in rows]
table = "\n".join(lines) + "\n"
with open(table_file, "w") as f:
    f.write(table)
print()
print(table, end="")
print(f"(also in {table_file})")
for r in root_only:
    print(f"skipped, not part of the verdict: {r}")
for p in problems:
    print(f"benchmarks.sh: {p}", file=sys.stderr)
sys.exit(1 if problems else 0)
PY
stop_xvfb
exit $status
