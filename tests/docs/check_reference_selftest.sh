#!/bin/bash
# check_reference_selftest.sh - `make_reference --check` fails, naming the
# word, when a control word or a class's view or procedure word has no entry,
# and passes on the tree as it is.
#
# Usage: check_reference_selftest.sh SOURCE_ROOT
# Works on a copy of scripts/make_reference, src/ and docs/ in a temporary
# folder; the tree itself is only read.
set -u
root=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fresh() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts"
    cp "$root/scripts/make_reference" "$work/tree/scripts/"
    cp -r "$root/src" "$root/docs" "$work/tree/"
}

# expect NAME STATUS TEXT: the check exits with STATUS and, when TEXT is
# given, prints a line holding it.
expect() {
    local name=$1 status=$2 text=$3 out rc
    out=$(python3 "$work/tree/scripts/make_reference" --check 2>&1)
    rc=$?
    if [ "$rc" -ne "$status" ]; then
        echo "FAIL $name: exit $rc, expected $status"; echo "$out" | head -5
        failures=$((failures + 1))
    elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: no line with '$text' in:"; echo "$out" | head -5
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

fresh
expect "the tree as it is" 0 ""

fresh
sed -i '/^PROGRAM\.EXITLOOP |/d' "$work/tree/docs/object_notes.txt"
expect "a control word without its note" 1 "PROGRAM.EXITLOOP has no description and example"

fresh
sed -i 's/} else if (is("CALL")) {/} else if (is("BREAKLOOP")) {\n        } else if (is("CALL")) {/' \
    "$work/tree/src/command/program_runner.cpp"
expect "a new control word" 1 "PROGRAM.BREAKLOOP has no description and example"
expect "a new control word leaves the page stale" 1 "docs/objects.md is out of date"

fresh
sed -i 's/    {"FOR", FlowFor, FlowStep::Adds},/    {"BREAKLOOP", FlowExitloop, FlowStep::AddsEmpty},\n&/' \
    "$work/tree/src/command/program_runner.cpp"
expect "a new block word of the statement loop's table" 1 \
    "PROGRAM.BREAKLOOP has no description and example"

fresh
sed -i 's/    KEYWORD_CODE("BDSTEST", SeriesView::BdsTest),/&\n    KEYWORD_CODE("RUNSTEST", SeriesView::BdsTest),/' \
    "$work/tree/src/workfile/series_views.cpp"
python3 "$work/tree/scripts/make_reference" >/dev/null
expect "a synonym shares the entry of its view" 0 ""
grep -q '^### BDSTEST, RUNSTEST$' "$work/tree/docs/objects.md" ||
    { echo "FAIL a synonym is listed in its view's heading"; failures=$((failures + 1)); }

fresh
sed -i 's/    KEYWORD_CODE("BDSTEST", SeriesView::BdsTest),/&\n    KEYWORD_CODE("RUNSTEST", SeriesView::RunsTest),/' \
    "$work/tree/src/workfile/series_views.cpp"
expect "a new view of a class" 1 "SERIES.RUNSTEST has no description and example"

fresh
sed -i 's/{"PACK", 13, 13}/{"PACK", 13, 13}, {"VACUUM", 14, 14}/' \
    "$work/tree/src/database/database_object.cpp"
expect "a new procedure of a class with a one-line table" 1 "DATABASE.VACUUM has no description and example"

fresh
sed -i '/^@TextObject |/d' "$work/tree/docs/object_notes.txt"
expect "a class without its title" 1 "@TextObject has no description and example"

exit $((failures > 0))
