#!/usr/bin/env bash
# Two headless runs in one QUARIX_HOME: the folder the first reaches with CD
# and the default database it makes with DB are its own. The second run
# starts in $QUARIX_HOME/Documents again, `db mydb` there makes a database
# of its own beside the documents (not the first run's A/mydb.qdb), and
# FETCH of an individual file named with its full path reads that file
# though a default database is open.
# Usage: run_local_settings.sh QUARIX SCRATCH
set -u
quarix=$1
scratch=$2
rm -rf "$scratch" && mkdir -p "$scratch/home/Documents/A" && cd "$scratch" || exit 2
export QUARIX_HOME="$scratch/home"
docs="$QUARIX_HOME/Documents"
fail() {
  echo "$1"
  for f in first.txt second.txt; do [ -f "$f" ] && { echo "---- $f"; cat "$f"; }; done
  exit 1
}

printf '%s\n' 'cd A' 'workfile w u 3' 'series x = 1' 'db mydb' 'store x' 'store(i) x' > first.prg
"$quarix" -b first.prg > first.txt 2>&1 || fail "the first run failed"
[ -f "$docs/A/mydb.qdb" ] || fail "the first run made no A/mydb.qdb"
[ -f "$docs/A/x.txt" ] || [ -n "$(ls "$docs/A" | grep -i '^x\.')" ] || fail "the first run stored no file for X"
xfile=$(ls "$docs/A" | grep -i '^x\.' | head -1)

printf '%s\n' 'workfile w u 3' 'series y = 2' 'db mydb' 'store y' "fetch $docs/A/$xfile" \
  'show x' 'fetch(d=mydb) x' > second.prg
"$quarix" -b second.prg > second.txt 2>&1
status=$?
[ -f "$docs/mydb.qdb" ] || fail "db mydb of the second run did not make Documents/mydb.qdb"
[ ! -e "$docs/A/y.txt" ] || fail "the second run wrote into the first run's folder"
grep -q 'illegal or reserved name' second.txt && fail "FETCH of a file named with its path was refused"
grep -q '^ *1 *1\.000000' second.txt || fail "FETCH of a file named with its path brought no X"
# The second database holds Y only: X is not found there, which ends the run.
grep -q 'not found' second.txt || fail "the second run read the first run's database"
[ "$status" -eq 1 ] || fail "the second run ended with status $status"
settings="$QUARIX_HOME/config/Brenmoor/Quarix/Quarix32.ini"
if [ -f "$settings" ] && grep -q "$docs/A" "$settings"; then
  fail "the settings remember the first run's folder"
fi
echo "each run kept its folder and default database to itself"
