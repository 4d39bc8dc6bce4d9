#!/usr/bin/env python3
# check_include_cycles.py TOP [KNOWN] - fails when a file of platform/, ui/ or
# a folder of src/ includes a header of its own folder that includes the
# file's own header back.
#
# Inside one folder, a file NAME.cpp or NAME.h and its header NAME.h are one
# unit. The check follows the quoted includes of each file into the headers
# of the same folder, and on through those headers' own includes there; when
# that reaches the file's own header, the two call each other, and a change
# to either rebuilds and may break the other. Each such include is printed
# as "FILE includes HEADER, which includes OWN back".
#
# KNOWN lists the includes that still loop and are let pass for now, one
# "FILE HEADER" a line (src/shell/base_window.cpp shell/table_window.h); an
# entry that no longer loops fails too, so the list only shrinks.
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def folder_of(header):
    return header.split('/', 1)[0] if '/' in header else ''


def read_includes(top):
    """Maps each source file, named as its folder's headers are (shell/x.cpp,
    platform/y.h), to its quoted includes, and to its path below TOP."""
    includes, paths = {}, {}
    for root in ('platform', 'ui', 'src'):
        for folder, _, files in os.walk(os.path.join(top, root)):
            for name in sorted(files):
                if not name.endswith(('.h', '.cpp', '.inc')):
                    continue
                path = os.path.relpath(os.path.join(folder, name), top)
                key = path[len('src/'):] if path.startswith('src/') else path
                with open(os.path.join(top, path), encoding='latin-1') as f:
                    found = [m.group(1) for m in map(INCLUDE.match, f) if m]
                # A header beside the file is named by its folder, as the others are.
                own_folder = os.path.dirname(key)
                includes[key] = [h if '/' in h else os.path.join(own_folder, h) for h in found]
                paths[key] = path
    return includes, paths


def looping_includes(includes):
    """The (file, header, own header) triples where header reaches own header."""
    reach = {}

    def reached(header):
        # Headers of the folder that the header includes, directly or not.
        if header in reach:
            return reach[header]
        folder = folder_of(header)
        seen, stack = set(), [header]
        while stack:
            for h in includes.get(stack.pop(), ()):
                if folder_of(h) == folder and h not in seen:
                    seen.add(h)
                    stack.append(h)
        reach[header] = seen
        return seen

    loops = []
    for key in sorted(includes):
        own = os.path.splitext(key)[0] + '.h'
        if own not in includes:
            continue
        for header in includes[key]:
            if header == own or folder_of(header) != folder_of(key):
                continue
            if own in reached(header):
                loops.append((key, header, own))
    return loops


def main():
    if len(sys.argv) < 2:
        print('usage: check_include_cycles.py TOP [KNOWN]', file=sys.stderr)
        return 2
    top = sys.argv[1]
    known = set()
    if len(sys.argv) > 2:
        with open(sys.argv[2], encoding='utf-8') as f:
            for line in f:
                line = line.strip()
                if line and not line.startswith('#'):
                    known.add(tuple(line.split()))
    includes, paths = read_includes(top)
    if not includes:
        print(f'no source files found under {top}', file=sys.stderr)
        return 1
    status = 0
    seen = set()
    for key, header, own in looping_includes(includes):
        entry = (paths[key], header)
        if entry in known:
            seen.add(entry)
            continue
        print(f'{paths[key]} includes "{header}", which includes {own} back', file=sys.stderr)
        status = 1
    for entry in sorted(known - seen):
        print(f'{" ".join(entry)} no longer loops: take it off the list of known ones',
              file=sys.stderr)
        status = 1
    return status


if __name__ == '__main__':
    sys.exit(main())
