#!/usr/bin/env bash
# check_layers_selftest.sh CHECKER - the layer check passes a tree whose
# includes and forward declarations point down, and fails one where core
# reaches the shell by a quoted include, by an angle-bracket include or by
# declaring one of its classes; a known upward declaration passes only
# while it occurs.
set -euo pipefail
checker=${1:?usage: check_layers_selftest.sh CHECKER}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/platform" "$tree/ui" "$tree/src/core" "$tree/src/shell"
printf '#include "platform/files.h"\n' > "$tree/ui/ui.h"
printf '#include "core/b.h"\n#include "ui/ui.h"\n#include <vector>\n#include <sys/stat.h>\n' \
    > "$tree/src/shell/a.cpp"
printf 'class Window {\n};\nclass Frame : public Window {\n};\n' > "$tree/src/shell/a.h"
printf '#include "b.h"\n#include <core/b.h>\n' > "$tree/src/core/b.cpp"
printf 'class Base {\n};\n' > "$tree/src/core/b.h"
printf 'class Base;\nstruct Unknown;\n' > "$tree/src/shell/c.h"
: > "$tree/platform/files.h"
bash "$checker" "$tree" || { echo "a downward tree was refused" >&2; exit 1; }

source "$(dirname "$0")/checks_common.sh"
b="$tree/src/core/b.cpp"
what="an include from core up to the shell" refused_with_line "$b" '#include "shell/a.h"' bash "$checker" "$tree"
what="an angle-bracket include from core up to the shell" refused_with_line "$b" '#include <shell/a.h>' bash "$checker" "$tree"
what="an include of an unknown folder" refused_with_line "$b" '#include "src/core/b.h"' bash "$checker" "$tree"
bash "$checker" "$tree" || { echo "the downward tree was refused once restored" >&2; exit 1; }

printf 'class Frame;\n' >> "$tree/src/core/b.h"
what="a forward declaration in core of a class of the shell" expect_refused bash "$checker" "$tree"
printf 'src/core Frame\n' > "$tree/known.txt"
bash "$checker" "$tree" "$tree/known.txt" ||
    { echo "a known upward declaration was refused" >&2; exit 1; }
printf 'class Base {\n};\n' > "$tree/src/core/b.h"
what="a known upward declaration that is gone" expect_refused bash "$checker" "$tree" "$tree/known.txt"
