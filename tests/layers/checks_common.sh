# checks_common.sh - what the layer checks and their self-tests share (sourced, not run).
#
# A check lets known exceptions pass while they occur, from a list of one
# entry a line (comments and blank lines left out); an entry that no longer
# occurs fails, so a list only shrinks. A self-test expects its checker to
# refuse each faulty tree it makes.

# The entries of a list file.
known_entries() {
    grep -v '^[[:space:]]*\(#\|$\)' "$1" || true
}

# True when ENTRY stands on a line of the text LIST.
is_known() {
    printf '%s\n' "$1" | grep -qxF "$2"
}

# stale_known LIST SEEN WHAT: for each entry of LIST missing from SEEN, a
# line "ENTRY WHAT: take it off the list of known ones"; false when any.
stale_known() {
    local entry status=0
    while IFS= read -r entry; do
        [ -z "$entry" ] && continue
        if ! is_known "$2" "$entry"; then
            echo "$entry $3: take it off the list of known ones" >&2
            status=1
        fi
    done <<<"$1"
    return $status
}

# expect_refused COMMAND...: the self-test fails, naming the case held in
# $what, when the command passes.
expect_refused() {
    if "$@" 2>/dev/null; then
        echo "$what was not caught" >&2
        exit 1
    fi
}

# refused_with_line FILE LINE COMMAND...: with LINE appended to FILE the
# command must fail (the case named by $what); FILE is then put back.
refused_with_line() {
    local file=$1 line=$2
    shift 2
    cp "$file" "$file.good"
    printf '%s\n' "$line" >> "$file"
    expect_refused "$@"
    mv "$file.good" "$file"
}
