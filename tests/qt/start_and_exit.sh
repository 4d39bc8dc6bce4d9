#!/usr/bin/env bash
# start_and_exit.sh QUARIX - the desktop program starts on the offscreen
# platform, runs the program named on its command line and ends with status 0
# when that program says EXIT; a program file in a folder with a blank
# gets the words after it as %0 and %1.
set -euo pipefail
quarix=${1:?usage: start_and_exit.sh QUARIX}
home=$(mktemp -d "${TMPDIR:-/tmp}/quarix-start-$$-XXXXXX")
trap 'rm -rf "$home"' EXIT
[ -n "${KEEP:-}" ] && trap - EXIT
mkdir -p "$home/with blank"
cat > "$home/with blank/leave.prg" <<'PRG'
workfile w{%0}{%1} a 1990 1991
save
close
exit
PRG
status=0
QUARIX_HOME="$home" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$home" XDG_CONFIG_HOME="$home/config" \
  timeout 120 "$quarix" "$home/with blank/leave.prg" 3 4 || status=$?
if [ "$status" -ne 0 ]; then
  echo "quarix ended with status $status" >&2
  exit 1
fi
# The workfile W34 (named from the arguments) was saved in the data folder.
if [ -z "$(find "$home/Documents" -iname 'w34.wf1' -size +0)" ]; then
  echo "the program did not run to its end: no w34.wf1 in $home/Documents" >&2
  exit 1
fi
echo "1 passed, 0 failed"
