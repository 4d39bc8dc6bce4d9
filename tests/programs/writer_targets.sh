#!/usr/bin/env bash
# Every writer of a file (WRITE, a pool's WRITE, SAVE, STORE(I), METAFILE
# and PRINT on the printer "PDF") aimed at something that is not a regular
# file: a named pipe, a character device (made with mknod; that column is
# skipped where mknod is not permitted) and a symbolic link to a named pipe.
# Each run ends with exit status 1 and an error that names the file, and
# the node is still there and of its kind; no temporary is left beside it.
# PRINT draws pages only in a build with the desktop's page devices; a
# build without them prints text, and leaves that row out.
# Usage: writer_targets.sh QUARIX SCRATCH [pages|no-pages]
set -u
quarix=$1
scratch=$2
pages=${3:-pages}
rm -rf "$scratch" && mkdir -p "$scratch" || exit 2
cd "$scratch" || exit 2
failures=0

# The objects every program writes from: a series, a pool with its two
# members, a graph.
setup='workfile u 1 3
series x = @trend
pool p _a _b
series x_a = 1
series x_b = 2
graph g.line x
'
# writer|file the command writes (as the run names it)|command
writers='WRITE|t.txt|write t.txt x
pool WRITE|pt.txt|p.write pt.txt x?
SAVE|w.wf1|save w
STORE(I) of a series|X.db|store(i) x
STORE(I) of a graph|G.dbg|store(i) g
METAFILE|pic.svg|g.metafile(svg) pic
PRINT|out.pdf|print x'
[ "$pages" = pages ] || writers=$(grep -v '^PRINT|' <<< "$writers")

if mknod "$scratch/probe" c 1 3 2>/dev/null; then
  kinds='pipe device link'
  rm -f "$scratch/probe"
else
  kinds='pipe link'
  echo "mknod is not permitted here: no device column"
fi

# The kind of a node as find reports it, without following a link.
kind_of() { find "$1" -maxdepth 0 -printf '%y' 2>/dev/null; }

while IFS='|' read -r writer file command; do
  for kind in $kinds; do
    home="$scratch/$kind-${file/./-}"
    docs="$home/Documents"
    mkdir -p "$docs" "$home/config/Brenmoor/Quarix"
    printf '[Printers]\r\nPrinter=PDF\r\nPort=out.pdf\r\n' > "$home/config/Brenmoor/Quarix/Quarix32.ini"
    case "$kind" in
      pipe) mkfifo "$docs/$file"; want=p ;;
      device) mknod "$docs/$file" c 1 3; want=c ;;
      link) mkfifo "$docs/target"; ln -s target "$docs/$file"; want=l ;;
    esac
    printf '%s%s\n' "$setup" "$command" > "$home/run.prg"
    # A writer that opened the pipe would wait for a reader: the limit
    # turns that into a failure instead of a hung test.
    QUARIX_HOME="$home" timeout 30 "$quarix" -b "$home/run.prg" > "$home/out.txt" 2>&1
    status=$?
    # A long message is wrapped over lines: its text is the lines joined.
    joined=$(tr -d '\n' < "$home/out.txt")
    expected="$docs/$file is not a regular file (a pipe, a device or a socket): it is not replaced  in \"$command\""
    problem=
    if [ "$status" -ne 1 ]; then
      problem="exit status $status"
    elif [ "${joined%"$expected"}" = "$joined" ]; then
      problem="the run ends: $(tail -n 2 "$home/out.txt")"
    elif [ "$(kind_of "$docs/$file")" != "$want" ]; then
      problem="the node is now of kind '$(kind_of "$docs/$file")'"
    elif [ "$kind" = link ] && [ "$(kind_of "$docs/target")" != p ]; then
      problem="the link's pipe is now of kind '$(kind_of "$docs/target")'"
    elif [ -n "$(find "$docs" -name '.qx*')" ]; then
      problem="a temporary is left: $(find "$docs" -name '.qx*')"
    fi
    if [ -n "$problem" ]; then
      echo "$writer to a $kind: $problem"
      failures=$((failures + 1))
    fi
  done
done <<< "$writers"

[ "$failures" -eq 0 ] || exit 1
rm -rf "$scratch"
echo "every writer refused every node"
