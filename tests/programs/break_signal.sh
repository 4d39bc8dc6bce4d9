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
# Wait until the loop runs, then interrupt it.
for _ in $(seq 100); do
  grep -q '^WEND' out.txt 2>/dev/null && break
  sleep 0.05
done
kill -INT "$pid"
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo "the run did not stop at the break"
  exit 1
fi
wait "$pid"
status=$?
last=$(tail -n 1 out.txt)
if [ "$status" -ne 1 ]; then echo "exit status $status, expected 1"; exit 1; fi
case "$last" in
  'User Break in "'*'"') ;;
  *) echo "last line: $last"; exit 1 ;;
esac
echo "stopped: $last"
