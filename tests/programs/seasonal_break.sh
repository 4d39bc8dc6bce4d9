#!/usr/bin/env bash
# The break during an X11 or X12 run: the stand-in program hangs (series
# HANGX), an interrupt (the break key of a run without windows) kills it,
# and the run stops with the break message and exit status 1, long before
# the 60-second limit; no stand-in process is left behind, and the run's
# folder is gone.
#
# With TERM the run gets SIGTERM instead (kill, timeout, a service
# manager): it stops and cleans up as at a break, then ends by the signal
# (status 143). A run folder that a killed run left (its owner's process
# is gone) lies in the temporary folder beforehand, and the run sweeps it.
# Usage: seasonal_break.sh x11|x12 QUARIX PROGRAM_FOLDER SCRATCH TEMP_FOLDER [INT|TERM]
set -u
kind=$1
quarix=$2
folder=$3
scratch=$4
temp=$5
signal=${6:-INT}
case "$kind" in
  x11)
    key=X11Path
    program='create m 1990:01 1993:12\nseries hangx = 1 + @trend\nhangx.x11(m)\n'
    log=QXX11LOG.TXT ;;
  x12)
    key=X12Path
    program='create m 1990:01 1992:12\nseries hangx = 1 + @trend\nhangx.x12\n'
    log=QXX12LOG.TXT ;;
  *) echo "usage: seasonal_break.sh x11|x12 QUARIX PROGRAM_FOLDER SCRATCH TEMP_FOLDER"; exit 2 ;;
esac
rm -rf "$scratch" "$temp" && mkdir -p "$scratch/home/config" "$temp" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
printf 'QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\n%s=s:%s\nTempPath=s:%s\n' \
  "$key" "$folder" "$temp" > "$scratch/home/config/quarix-registry.txt"
printf "$program" > hang.prg
if [ "$signal" = TERM ]; then
  # The owner of the left folder: a process that has ended.
  bash -c 'exit 0' &
  dead=$!
  wait "$dead"
  mkdir -p "$temp/QX0000DEAD"
  echo "$dead" > "$temp/QX0000DEAD/QXOWNER.PID"
  echo data > "$temp/QX0000DEAD/QXX12TMP.DAT"
fi
"$quarix" -b hang.prg > out.txt 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null; exit 1' TERM INT HUP
# The console log appears when the stand-in has been started; the run works
# in a folder of its own inside the temporary folder.
until compgen -G "$temp/QX*/$log" > /dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the run ended before the program started:"
    cat out.txt
    exit 1
  fi
  sleep 0.05
done
sleep 0.3
kill -"$signal" "$pid"
wait "$pid"
status=$?
trap - TERM INT HUP
last=$(tail -n 1 out.txt)
expected=1
[ "$signal" = TERM ] && expected=143
if [ "$status" -ne "$expected" ]; then echo "exit status $status, expected $expected"; cat out.txt; exit 1; fi
case "$last" in
  'User Break in "'*'"') ;;
  *) echo "last line: $last"; exit 1 ;;
esac
# Only a stand-in of this run: other tests may run theirs meanwhile.
ours() {
  if [ "$kind" = x11 ]; then
    tr '\0' ' ' < "$1/cmdline" 2>/dev/null | grep -q "$folder/x11s[s]" &&
      readlink "$1/cwd" 2>/dev/null | grep -q "^$(readlink -f "$temp")/"
  else
    tr '\0' ' ' < "$1/cmdline" 2>/dev/null | grep -q "$temp/QX[0-9A-F]*/QXX12TM[P]"
  fi
}
for proc in /proc/[0-9]*; do
  if ours "$proc"; then
    echo "a stand-in process is left: $proc"
    exit 1
  fi
done
# The broken run removed its folder, console log and all.
if compgen -G "$temp/QX*" > /dev/null; then echo "the run folder is left"; exit 1; fi
rm -rf "$scratch" "$temp"
echo "stopped: $last"
