#!/usr/bin/env bash
# check_layers_selftest.sh CHECKER - the layer check passes a tree whose
# includes point down and fails one where core reaches the shell.
set -euo pipefail
checker=${1:?usage: check_layers_selftest.sh CHECKER}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/ui" "$tree/src/core" "$tree/src/shell"
printf '#include "platform/files.h"\n' > "$tree/ui/ui.h"
printf '#include "core/b.h"\n#include "ui/ui.h"\n#include <vector>\n' > "$tree/src/shell/a.cpp"
printf '#include "b.h"\n' > "$tree/src/core/b.cpp"
: > "$tree/src/core/b.h"
: > "$tree/platform/files.h"
bash "$checker" "$tree" || { echo "a downward tree was refused" >&2; exit 1; }
printf '#include "shell/a.h"\n' >> "$tree/src/core/b.cpp"
if bash "$checker" "$tree" 2>/dev/null; then
    echo "an include from core up to the shell was not caught" >&2
    exit 1
fi
printf '#include "src/core/b.h"\n' > "$tree/src/core/b.cpp"
if bash "$checker" "$tree" 2>/dev/null; then
    echo "an include of an unknown folder was not caught" >&2
    exit 1
fi
