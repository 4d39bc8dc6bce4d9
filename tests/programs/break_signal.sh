#!/usr/bin/env bash
# Ctrl-C (SIGINT) during an endless program loop stops the run between two
# lines with the break message and exit status 1.
# Usage: break_signal.sh QUARIX SCRATCH
set -u
quarix=$1
scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch/home" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
printf 'create q 1990 1991\n!i = 0\nwhile 1\n  !i = !i + 1\nwend\n' > endless.prg
"$quarix" -b endless.prg > out.txt 2>&1 &
pid=$!
# Stopped from outside (a timeout), the script takes the run down with it.
trap 'kill -KILL "$pid" 2>/dev/null; exit 1' TERM INT HUP
# Wait until the loop runs (its handler for the signal is in place by then),
# then interrupt it. The waits have no bound of their own: a loaded machine
# may take any time to start the run or to take the break, and the test's
# timeout ends a run that never stops.
until grep -qi '^wend' out.txt 2>/dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the run ended before its loop ran:"
    cat out.txt
    exit 1
  fi
  sleep 0.05
done
kill -INT "$pid"
wait "$pid"
status=$?
trap - TERM INT HUP
last=$(tail -n 1 out.txt)
if [ "$status" -ne 1 ]; then echo "exit status $status, expected 1"; exit 1; fi
case "$last" in
  'User Break in "'*'"') ;;
  *) echo "last line: $last"; exit 1 ;;
esac
echo "stopped: $last"
