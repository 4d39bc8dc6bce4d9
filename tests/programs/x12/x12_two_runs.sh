#!/usr/bin/env bash
# Two runs that share one temporary folder at the same time: each X12 run
# works in a folder of its own, so each gets the adjustment of its own
# series. The stand-in reads its input late (series SLOW...), when the
# other run has written its files too. D11 of the stand-in is x - p (p the
# month): 100 - 1 = 99 and 500 - 1 = 499 at 1990:01. No run folder is left.
# Usage: x12_two_runs.sh QUARIX X12_FOLDER SCRATCH TEMP_FOLDER
set -u
quarix=$1
x12=$2
scratch=$3
temp=$4
rm -rf "$scratch" "$temp" && mkdir -p "$scratch/home/config" "$temp" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
printf 'QUARIX REGISTRY 1\n\n[HKEY_CURRENT_USER\\Software\\Brenmoor\\Quarix]\nX12Path=s:%s\nTempPath=s:%s\n' \
  "$x12" "$temp" > "$scratch/home/config/quarix-registry.txt"
for run in a:100 b:500; do
  name=${run%%:*}
  printf 'create m 1990:01 1992:12\nseries slow%s = %s + @trend\nslow%s.x12(save="d11")\nscalar first = @elem(slow%s_sa, "1990:01")\nshow first\n' \
    "$name" "${run#*:}" "$name" "$name" > "$name.prg"
done
"$quarix" -b a.prg > a.txt 2>&1 &
first=$!
sleep 0.5
"$quarix" -b b.prg > b.txt 2>&1 &
second=$!
wait "$first"
a=$?
wait "$second"
b=$?
failed=0
if [ "$a" -ne 0 ] || [ "$b" -ne 0 ]; then echo "exit status $a and $b"; failed=1; fi
if ! grep -qx "Scalar FIRST = 99" a.txt || ! grep -q "series: SLOWA .*observations: 36" a.txt; then
  echo "the first run did not get its own adjustment:"; cat a.txt; failed=1
fi
if ! grep -qx "Scalar FIRST = 499" b.txt || ! grep -q "series: SLOWB .*observations: 36" b.txt; then
  echo "the second run did not get its own adjustment:"; cat b.txt; failed=1
fi
if compgen -G "$temp/QX*" > /dev/null; then echo "a run folder is left"; failed=1; fi
[ "$failed" -eq 0 ] || exit 1
rm -rf "$scratch" "$temp"
echo "each run got its own adjustment"
