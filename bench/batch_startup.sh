#!/usr/bin/env bash
# batch_startup.sh - times `quarix -b` on an empty program, start to exit.
#
# Runs the headless program (a release build: build-release/app/quarix, or
# the executable given as the first argument) on an empty program, RUNS
# times (default 50) after five warm-up runs, and prints the median wall
# time beside the goal (15 ms) and beside the peers installed here: an empty
# python3 run and an empty gretlcli batch run. Not a test: nothing here
# fails on a slow machine.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
exe="${1:-$here/../build-release/app/quarix}"
runs="${RUNS:-50}"
if [ ! -x "$exe" ]; then
  echo "batch_startup: no executable at $exe (build build-release/ first, or name one)" >&2
  exit 2
fi
exe="$(cd "$(dirname "$exe")" && pwd)/$(basename "$exe")"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
: > "$scratch/empty.prg"
: > "$scratch/empty.inp"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# time_runs COMMAND...: the median wall time of the runs, in tenths of a ms
time_runs() {
  local i t0 t1
  for ((i = 1; i <= 5; i++)); do "$@" >/dev/null 2>&1 || true; done
  for ((i = 1; i <= runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 100000))
  done | median
}

show() {  # show NAME TENTHS
  printf '%-28s %6s ms\n' "$1" "$(awk -v t="$2" 'BEGIN { printf "%.1f", t / 10 }')"
}

cd "$scratch"
export QUARIX_HOME="$scratch/home"
if ! "$exe" -b empty.prg >/dev/null; then
  echo "batch_startup: $exe -b empty.prg failed" >&2
  exit 1
fi
q=$(time_runs "$exe" -b empty.prg)
show "quarix -b (goal <= 15 ms)" "$q"
py=$(command -v /usr/bin/python3 || command -v python3 || true)
if [ -n "$py" ]; then show "python3 -c pass" "$(time_runs "$py" -c pass)"; fi
if command -v gretlcli >/dev/null; then show "gretlcli -b" "$(time_runs gretlcli -b empty.inp)"; fi
