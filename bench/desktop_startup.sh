#!/usr/bin/env bash
# desktop_startup.sh - times the desktop's start-up to an idle frame, the splash's hold apart.
#
# Runs the desktop program (a release build: build-release/app/quarix, or
# the executable given as the first argument) on Qt's offscreen platform
# with QUARIX_STARTUP_REPORT set, so it prints its start-up times and ends
# once its frame is idle (app/desktop.h). The splash is shown as on a
# display; each of its paints holds it 500 ms, and the time the start-up
# waited for that hold is counted apart. Prints the median of the runs (5,
# or $RUNS) beside the goal: the frame idle within 0.5 s beyond the hold.
# Not a test: nothing here fails on a slow machine.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
exe="${1:-$here/../build-release/app/quarix}"
runs="${RUNS:-5}"
if [ ! -x "$exe" ]; then
  echo "desktop_startup: no executable at $exe (build build-release/ first, or name one)" >&2
  exit 2
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

beyond=() idle=() held=() setup=() wall=()
for ((i = 1; i <= runs; i++)); do
  t0=$(date +%s%N)
  line=$(QUARIX_HOME="$home" QT_QPA_PLATFORM=offscreen QUARIX_STARTUP_REPORT=1 \
    "$exe" 2>&1 >/dev/null | grep '^startup:' || true)
  t1=$(date +%s%N)
  if [ -z "$line" ]; then
    echo "desktop_startup: run $i printed no start-up line" >&2
    exit 1
  fi
  # startup: splash shown A ms, frame set up B ms, splash hold waited C ms,
  # frame idle D ms, beyond the hold E ms
  read -r a b c d e < <(echo "$line" | grep -o '[0-9]\+ ms' | awk '{ printf "%s ", $1 } END { print "" }')
  setup+=("$b") held+=("$c") idle+=("$d") beyond+=("$e")
  wall+=($(((t1 - t0) / 1000000)))
done

m_setup=$(printf '%s\n' "${setup[@]}" | median)
m_held=$(printf '%s\n' "${held[@]}" | median)
m_idle=$(printf '%s\n' "${idle[@]}" | median)
m_beyond=$(printf '%s\n' "${beyond[@]}" | median)
m_wall=$(printf '%s\n' "${wall[@]}" | median)

echo "desktop start-up, offscreen, median of $runs runs ($exe):"
echo "  frame set up (splash shown)            ${m_setup} ms"
echo "  splash hold waited                     ${m_held} ms (the hold is 500 ms from its paint)"
echo "  frame idle                             ${m_idle} ms"
echo "  beyond the splash hold                 ${m_beyond} ms   goal: under 500 ms"
echo "  whole process, start to exit           ${m_wall} ms"
