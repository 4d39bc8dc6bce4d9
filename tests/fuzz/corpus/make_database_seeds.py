#!/usr/bin/env python3
"""Makes the seeds of database_file.

The four databases of the object families were stored by `quarix -b` from a
quarterly workfile of 1990-1994 (series X, Y, Z, W; group G; scalar A;
matrix M, vector V, sym SM, coef B; equation E; VAR VV, VEC VE, a new VAR
VN; system SY, model MO, pool P; the estimated state space SS and
likelihood LL of the round trip tests; table T, graph GR, text TX and the
sample S1 "1991:1 1993:4"), one database per family, and then rewritten
with pages of 512 bytes so that they stay small:
    python3 make_database_seeds.py shrink FILE.qdb ...

The mutants change the stored bytes of one object: in
table_graph_text_sample.qdb the sample S1, its date base moved to another
start (sample_of_other_dates.qdb) and its text overwritten with control
bytes (sample_text_garbage.qdb); in sspace_logl_estimated.qdb the header of
the likelihood LL, whose label then is the header's first 255 bytes, NULs
among them (logl_label_of_header_bytes.qdb):
    cd database_file && python3 ../make_database_seeds.py
"""
import shutil
import sqlite3
import struct
import sys


def shrink(path):
    c = sqlite3.connect(path)
    c.execute('PRAGMA journal_mode=DELETE')
    c.execute('PRAGMA page_size=512')
    c.execute('VACUUM')
    c.execute('PRAGMA journal_mode=WAL')
    c.close()


def with_object_bytes(source, name, objectName, change):
    shutil.copy(source, name)
    c = sqlite3.connect(name)
    data = bytearray(c.execute('select data from objects where name=?', (objectName,)).fetchone()[0])
    change(data)
    c.execute('update objects set data=? where name=?', (bytes(data), objectName))
    c.commit()
    c.close()


def other_dates(data):
    # The record's date base follows its text: frequency 4 and the year
    # 1990 (0x7C6); the file header in front holds one too.
    at = data.find(b'\x04\x00\x01\x00\xc6\x07\x00\x00', data.find(b'1991:1 1993:4'))
    data[at + 6] = 0xC9


def label_of_header_bytes(data):
    # The label's position (0) and length (-1, none) in the header.
    struct.pack_into('<i', data, 42, 255)


def garbage_text(data):
    at = data.find(b'1991:1 1993:4')
    data[at + 6:at + 10] = b'@B\x0f\x00'


if len(sys.argv) > 2 and sys.argv[1] == 'shrink':
    for path in sys.argv[2:]:
        shrink(path)
else:
    views = 'table_graph_text_sample.qdb'
    with_object_bytes(views, 'sample_of_other_dates.qdb', 'S1', other_dates)
    with_object_bytes(views, 'sample_text_garbage.qdb', 'S1', garbage_text)
    with_object_bytes('sspace_logl_estimated.qdb', 'logl_label_of_header_bytes.qdb', 'LL',
                      label_of_header_bytes)
