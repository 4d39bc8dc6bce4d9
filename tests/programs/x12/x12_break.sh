#!/usr/bin/env bash
# The break during an X12 run: the stand-in program hangs (series HANGX),
# an interrupt (the break key of a run without windows) kills it and the
# run stops with the break message and exit status 1; no stand-in process
# is left behind.
# Usage: x12_break.sh QUARIX X12_FOLDER SCRATCH TEMP_FOLDER
set -u
quarix=$1
x12=$2
scratch=$3
temp=$4
rm -rf "$scratch" "$temp" && mkdir -p "$scratch/home/config" "$temp" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
printf 'QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\nX12Path=s:%s\nTempPath=s:%s\n' \
  "$x12" "$temp" > "$scratch/home/config/quarix-registry.txt"
printf 'create m 1990:01 1992:12\nseries hangx = 1 + @trend\nhangx.x12\n' > hang.prg
"$quarix" -b hang.prg > out.txt 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null; exit 1' TERM INT HUP
# The console log appears when the stand-in has been started.
# The run works in a folder of its own inside the temporary folder.
until compgen -G "$temp/QX*/QXX12LOG.TXT" > /dev/null; do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "the run ended before the program started:"
    cat out.txt
    exit 1
  fi
  sleep 0.05
done
sleep 0.3
kill -INT "$pid"
wait "$pid"
status=$?
trap - TERM INT HUP
last=$(tail -n 1 out.txt)
if [ "$status" -ne 1 ]; then echo "exit status $status, expected 1"; cat out.txt; exit 1; fi
case "$last" in
  'User Break in "'*'"') ;;
  *) echo "last line: $last"; exit 1 ;;
esac
for proc in /proc/[0-9]*; do
  if tr '\0' ' ' < "$proc/cmdline" 2>/dev/null | grep -q "$temp/QX[0-9A-F]*/QXX12TM[P]"; then
    echo "a stand-in process is left: $proc"
    exit 1
  fi
done
# The broken run removed its folder, console log and all.
if compgen -G "$temp/QX*" > /dev/null; then echo "the run folder is left"; exit 1; fi
rm -rf "$scratch" "$temp"
echo "stopped: $last"
