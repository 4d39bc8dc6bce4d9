#!/usr/bin/env bash
# check_layers.sh TOP - fails when an #include in platform/, ui/ or src/
# points up the engine's order of layers:
#   platform < ui < core < numeric < workfile < expr < table < estimation < graph
#   < stats < foreign < shell < command
# (src/resources holds data tables that any layer may include). Of the
# window layer, code above it sees only the interface header ui/ui.h: the
# implementations (headless, Qt) belong to the program. Each line
# printed names the including file and the header it should not reach.
set -euo pipefail
top=${1:?usage: check_layers.sh TOP}
cd "$top"

rank() {
    case "$1" in
    resources) echo 0 ;;
    platform) echo 1 ;;
    ui) echo 2 ;;
    core) echo 3 ;;
    numeric) echo 4 ;;
    workfile) echo 5 ;;
    expr) echo 6 ;;
    table) echo 10 ;;
    estimation) echo 12 ;;
    graph) echo 13 ;;
    stats) echo 14 ;;
    foreign) echo 15 ;;
    shell) echo 20 ;;
    command) echo 21 ;;
    *) echo "" ;;
    esac
}

status=0
checked=0
while IFS= read -r -d '' file; do
    case "$file" in
    src/*) layer=${file#src/}; layer=${layer%%/*} ;;
    *) layer=${file%%/*} ;;
    esac
    own=$(rank "$layer")
    if [ -z "$own" ]; then
        echo "$file: folder '$layer' has no place in the order of layers" >&2
        status=1
        continue
    fi
    checked=$((checked + 1))
    while IFS= read -r header; do
        target=${header%%/*}
        [ "$target" = "$header" ] && continue # a header beside the file
        theirs=$(rank "$target")
        if [ -z "$theirs" ]; then
            echo "$file includes \"$header\": '$target' is not a layer" >&2
            status=1
        elif [ "$target" = ui ] && [ "$own" -gt 2 ] && [ "$header" != ui/ui.h ]; then
            echo "$file includes \"$header\": above ui only ui/ui.h may be included" >&2
            status=1
        elif [ "$theirs" -gt "$own" ]; then
            echo "$file includes \"$header\": $target is above $layer" >&2
            status=1
        fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find platform ui src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

if [ "$checked" -eq 0 ]; then
    echo "no source files found under $top" >&2
    exit 1
fi
exit $status
