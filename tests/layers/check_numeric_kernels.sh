#!/usr/bin/env bash
# check_numeric_kernels.sh TOP KNOWN - fails when code of src/ outside
# src/numeric keeps a factorisation, inverse or eigen routine of its own
# rather than taking it from src/numeric (which reaches LINPACK and EISPACK
# through platform/linalg).
# Two things count: a call of the library's factorisation, inverse or eigen
# entry points (dgeco_, dgefa_, dgedi_, dgesl_, dpofa_, dpoco_, dposl_,
# dpodi_, rs_, rg_, rsg_, tred2_, tql2_), and the definition of a function
# whose name says it factors, inverts or solves an eigen problem (Cholesky,
# invert, inverse, eigen, an LU factor, decomposition, solve or inverse,
# Gauss-Jordan). KNOWN lists what passes, one "FILE NAME" a line: functions
# so named that only show, store, order or bind what numeric computes, and
# "FILE *" for a whole file still being moved. An entry that no longer
# occurs fails too, so the list only shrinks.
set -euo pipefail
top=${1:?usage: check_numeric_kernels.sh TOP KNOWN}
known_file=${2:?usage: check_numeric_kernels.sh TOP KNOWN}
source "$(dirname "$0")/checks_common.sh"
known=$(known_entries "$known_file")
cd "$top"
[ -d src ] || { echo "no src folder under $top" >&2; exit 1; }

found=$(
    {
        grep -rnoE --include='*.cpp' --include='*.h' --include='*.inc' \
            'linalg::(dgeco_|dgefa_|dgedi_|dgesl_|dpofa_|dpoco_|dposl_|dpodi_|rs_|rg_|rsg_|tred2_|tql2_)' src |
            sed -E 's/^([^:]*):[0-9]+:linalg::(.*)/\1 \2/' || true
        # A definition: a line that starts with its return type and ends
        # with no ";", the name the last word before the "(".
        grep -rnEi --include='*.cpp' --include='*.h' --include='*.inc' \
            '^[a-z_][a-z0-9_:<>,* &]*[ *&:]([a-z0-9_]*(cholesky|gaussjordan|invert|inverse|eigen)[a-z0-9_]*|lu_?(factor|decomp|solve|invert|inverse)[a-z0-9_]*)[[:space:]]*\(' src |
            grep -v ';[[:space:]]*$' |
            sed -E 's/^([^:]*):[0-9]+:([^(]*[ *&:])?([A-Za-z0-9_]+)[[:space:]]*\(.*/\1 \3/' || true
    } | { grep -v '^src/numeric/' || true; } | sort -u
)

status=0
seen=""
while IFS=' ' read -r file name; do
    [ -z "$file" ] && continue
    if is_known "$known" "$file $name"; then
        seen="$seen
$file $name"
        continue
    fi
    if is_known "$known" "$file *"; then
        seen="$seen
$file *"
        continue
    fi
    echo "$file: $name factors, inverts or solves an eigen problem outside src/numeric" >&2
    status=1
done <<<"$found"
stale_known "$known" "$seen" "no longer occurs" || status=1
exit $status
