#!/usr/bin/env bash
# check_layers.sh TOP [KNOWN] - fails when code in platform/, ui/ or src/ points up
# the engine's order of layers:
#   platform < ui < core < numeric < workfile < expr < table < estimation < graph
#   < stats < foreign < distributions < database < var < coint < statespace < models < seasonal
#   < shell < command
# (src/resources holds data tables that any layer may include). Of the
# window layer, code above it sees only the interface header ui/ui.h: the
# implementations (headless, Qt) belong to the program.
# Three things point up: an #include "..." of a higher layer's header, the
# same written #include <...> (an angle-bracket include whose first folder
# is a layer or another folder of the project; system headers pass), and a
# forward declaration ("class X;" or "struct X;") of a class that only a
# higher layer's header defines. Each line printed names the file and what
# it should not reach. KNOWN names a file of forward declarations that still
# reach up and are let pass for now, one "FOLDER CLASS" a line (src/core
# TBaseWindow); an entry that no longer occurs fails too, so the list only
# shrinks.
set -euo pipefail
top=${1:?usage: check_layers.sh TOP [KNOWN]}
source "$(dirname "$0")/checks_common.sh"
known_upward=""
if [ -n "${2:-}" ]; then
    known_upward=$(known_entries "$2")
fi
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
    distributions) echo 16 ;;
    database) echo 17 ;;
    var) echo 18 ;;
    coint) echo 19 ;;
    statespace) echo 20 ;;
    models) echo 21 ;;
    seasonal) echo 22 ;;
    shell) echo 23 ;;
    command) echo 24 ;;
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
    done < <(sed -n -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' \
                    -e 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/<\1/p' "$file" |
             while IFS= read -r header; do
                 case "$header" in
                 "<"*) ;;
                 *) echo "$header"; continue ;;
                 esac
                 # An angle-bracket header is the project's when its first
                 # folder is one of the project's; <vector>, <sys/stat.h> and
                 # the libraries' headers pass.
                 header=${header#<}
                 first=${header%%/*}
                 [ "$first" = "$header" ] && continue
                 case "$first" in
                 src | app | tests | tools | bench) echo "$header" ;;
                 *) [ -n "$(rank "$first")" ] && echo "$header" ;;
                 esac
             done)
done < <(find platform ui src -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0 | sort -z)

# Forward declarations. A class is placed in the lowest layer whose header
# defines it; a file that declares a class defined only above its own layer
# reaches up by name.
forward=$(
    {
        grep -rHE '^(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*([[:space:]]+final)?[[:space:]]*(:[^;]*)?(\{.*)?$' \
            --include='*.h' platform ui src | grep -v ';[[:space:]]*$' |
            sed -E 's/^([^:]*):(class|struct)[[:space:]]+([A-Za-z0-9_]+).*/D \1 \3/'
        grep -rHE '^[[:space:]]*(class|struct)[[:space:]]+[A-Za-z_][A-Za-z0-9_]*[[:space:]]*;' \
            --include='*.h' --include='*.cpp' --include='*.inc' platform ui src |
            sed -E 's/^([^:]*):[[:space:]]*(class|struct)[[:space:]]+([A-Za-z0-9_]+).*/F \1 \3/'
    } | awk -v ranks="$(for l in resources platform ui core numeric workfile expr table estimation graph stats foreign distributions database var coint statespace models seasonal shell command; do printf '%s:%s ' "$l" "$(rank "$l")"; done)" '
        function layer(f,  p) { sub(/^src\//, "", f); p = index(f, "/"); return substr(f, 1, p - 1) }
        function rankOf(f,  l) { l = layer(f); return (l in R) ? R[l] + 0 : -1 }
        BEGIN { n = split(ranks, a, " "); for (i = 1; i <= n; i++) { split(a[i], b, ":"); R[b[1]] = b[2] } }
        $1 == "D" { r = rankOf($2); if (!($3 in low) || r < low[$3]) { low[$3] = r; where[$3] = $2 }; next }
        $1 == "F" { file[++m] = $2; name[m] = $3 }
        END {
            for (i = 1; i <= m; i++) {
                c = name[i]
                if (!(c in low)) continue
                if (low[c] > rankOf(file[i])) printf "%s %s %s\n", file[i], c, where[c]
            }
        }')
seen_known=""
while IFS=' ' read -r file class definer; do
    [ -z "$file" ] && continue
    folder=${file%/*}
    folder=$(echo "$folder" | cut -d/ -f1-2)
    if is_known "$known_upward" "$folder $class"; then
        seen_known="$seen_known
$folder $class"
        continue
    fi
    echo "$file declares class $class, which only $definer defines: above its layer" >&2
    status=1
done <<<"$forward"
stale_known "$known_upward" "$seen_known" "no longer reaches up" || status=1

if [ "$checked" -eq 0 ]; then
    echo "no source files found under $top" >&2
    exit 1
fi
exit $status
