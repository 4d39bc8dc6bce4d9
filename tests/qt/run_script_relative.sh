#!/usr/bin/env bash
# run_script_relative.sh SOURCE QUARIX - scripts/run --desktop takes a file
# named relative to the folder it was started in: the desktop program (under
# Xvfb when there is no display) runs the program file given as sub/leave.prg,
# which saves a workfile and exits. The script runs from a copy of the tree
# whose build step is a stand-in and whose Release program is QUARIX.
set -euo pipefail
source=${1:?usage: run_script_relative.sh SOURCE QUARIX}
quarix=${2:?usage: run_script_relative.sh SOURCE QUARIX}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quarix-runscript-$$-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/top/scripts" "$scratch/top/build-release/app" "$scratch/start/sub" "$scratch/tmp"
cp "$source/scripts/run" "$scratch/top/scripts/run"
printf '#!/usr/bin/env bash\nexit 0\n' > "$scratch/top/scripts/build"
chmod +x "$scratch/top/scripts/run" "$scratch/top/scripts/build"
ln -s "$quarix" "$scratch/top/build-release/app/quarix"
cat > "$scratch/start/sub/leave.prg" <<'PRG'
workfile relrun a 1990 1991
save
close
exit
PRG
# Under the sanitizers of a Debug build, the leaks of system libraries are
# not Quarix's.
here=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS="suppressions=$here/lsan_system_libraries.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
status=0
(cd "$scratch/start" && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM TMPDIR="$scratch/tmp" \
  timeout 180 "$scratch/top/scripts/run" --desktop sub/leave.prg) || status=$?
if [ "$status" -ne 0 ]; then
  echo "scripts/run ended with status $status" >&2
  exit 1
fi
if [ -z "$(find "$scratch/tmp" -iname 'relrun.wf1' -size +0)" ]; then
  echo "the relative program did not run: no relrun.wf1 under $scratch/tmp" >&2
  exit 1
fi
echo "1 passed, 0 failed"
