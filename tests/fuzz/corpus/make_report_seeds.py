#!/usr/bin/env python3
"""Makes the damaged group report seeds of workfile_reader from a workfile
saved with a group report (quarterly GDP, group G, its DTABLE view opened):
    python3 make_report_seeds.py rpt.wf1
The class-40 and class-41 records are found by their first bytes."""
import struct
import sys

src = open(sys.argv[1], 'rb').read()
group = src.find(struct.pack('<hII', 2, 0x1002, 0xFFFFFC19))
entry = src.find(struct.pack('<hII', 2, 0x4020, 0xFFFFFF9D))
assert group > 0 and entry > 0


def damaged(name, at, data):
    out = bytearray(src)
    out[at:at + len(data)] = data
    open('workfile_reader/' + name, 'wb').write(out)


damaged('group_report.wf1', 0, b'')
damaged('group_report_row_count_damaged.wf1', group, struct.pack('<h', 9))
damaged('group_report_column_kind_count_too_large.wf1', group + 54, struct.pack('<h', 300))
damaged('group_report_entry_rows_damaged.wf1', entry, struct.pack('<h', -2))
damaged('group_report_label_link_out_of_file.wf1', group + 10, struct.pack('<hII', 3, 50, 0) + struct.pack('<I', 0x7FFFFF00))
damaged('group_report_truncated.wf1', 0, b'')
open('workfile_reader/group_report_truncated.wf1', 'wb').write(src[:entry + 30])
