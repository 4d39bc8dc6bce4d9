#!/usr/bin/env bash
# The break during an X11 run: the stand-in program hangs (series HANGX), an
# interrupt (the break key of a run without windows) kills it, and the run
# stops with the break message and exit status 1, long before the 60-second
# limit; no stand-in process is left behind and the console log is gone.
# Usage: x11_break.sh QUARIX X11_FOLDER SCRATCH TEMP_FOLDER
set -u
quarix=$1
x11=$2
scratch=$3
temp=$4
rm -rf "$scratch" "$temp" && mkdir -p "$scratch/home/config" "$temp" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
printf 'QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\nX11Path=s:%s\nTempPath=s:%s\n' \
  "$x11" "$temp" > "$scratch/home/config/quarix-registry.txt"
printf 'create m 1990:01 1993:12\nseries hangx = 1 + @trend\nhangx.x11(m)\n' > hang.prg
"$quarix" -b hang.prg > out.txt 2>&1 &
pid=$!
trap 'kill -KILL "$pid" 2>/dev/null; exit 1' TERM INT HUP
# The console log appears when the stand-in has been started.
# The run works in a folder of its own inside the temporary folder.
until compgen -G "$temp/QX*/QXX11LOG.TXT" > /dev/null; do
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
  # Only a stand-in of this run: other tests may run theirs meanwhile.
  if tr '\0' ' ' < "$proc/cmdline" 2>/dev/null | grep -q "$x11/x11s[s]" &&
     readlink "$proc/cwd" 2>/dev/null | grep -q "^$(readlink -f "$temp")/"; then
    echo "a stand-in process is left: $proc"
    exit 1
  fi
done
# The broken run removed its folder, console log and all.
if compgen -G "$temp/QX*" > /dev/null; then echo "the run folder is left"; exit 1; fi
rm -rf "$scratch" "$temp"
echo "stopped: $last"
