#!/usr/bin/env bash
# check_include_cycles_selftest.sh CHECKER - the include-loop check passes a
# folder whose headers include one way, fails one where a file includes a
# header that includes the file's own header back (directly or through a
# third header), and lets a known loop pass only while it occurs.
set -euo pipefail
checker=${1:?usage: check_include_cycles_selftest.sh CHECKER}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/shell" "$tree/src/core"
printf '#include "shell/lines.h"\n' > "$tree/src/shell/menus.h"
printf '#include "shell/menus.h"\n#include "shell/window.h"\n' > "$tree/src/shell/menus.cpp"
printf '#include "core/base.h"\n' > "$tree/src/shell/lines.h"
printf '#include "shell/lines.h"\n' > "$tree/src/shell/window.h"
printf '#include "window.h"\n' > "$tree/src/shell/window.cpp"
printf '#include "shell/menus.h"\n' > "$tree/src/core/base.h"
python3 "$checker" "$tree" || { echo "a one-way folder was refused" >&2; exit 1; }

source "$(dirname "$0")/checks_common.sh"
what="a header that includes the includer's header back" \
    refused_with_line "$tree/src/shell/window.h" '#include "shell/menus.h"' python3 "$checker" "$tree"
cp "$tree/src/shell/window.h" "$tree/window.h.good"
printf '#include "menus.h"\n' > "$tree/src/shell/lines2.h"
printf '#include "shell/lines2.h"\n' > "$tree/src/shell/window.h"
what="a loop through a third header that names it beside itself" expect_refused python3 "$checker" "$tree"
printf 'src/shell/menus.cpp shell/window.h\n' > "$tree/known.txt"
python3 "$checker" "$tree" "$tree/known.txt" || { echo "a known loop was refused" >&2; exit 1; }
cp "$tree/window.h.good" "$tree/src/shell/window.h"
what="a known loop that is gone" expect_refused python3 "$checker" "$tree" "$tree/known.txt"
