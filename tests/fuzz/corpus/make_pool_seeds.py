#!/usr/bin/env python3
"""Makes the pool seeds of workfile_reader from pool.wf1 (a workfile of two
years holding the pool P1 with the identifiers US UK): the pool record
(class 38) cut short, with an option count past the record, with its first
text link pointing past the file, and with a repeated identifier:
    cd workfile_reader && python3 ../make_pool_seeds.py"""
import struct

whole = bytearray(open('pool.wf1', 'rb').read())
entries = struct.unpack_from('<i', whole, 148)[0]
entry = next(174 + 70 * i for i in range(entries)
             if whole[174 + 70 * i + 18:174 + 70 * i + 21] == b'P1\0')
record = struct.unpack_from('<I', whole, entry + 10)[0]


def write(name, data):
    open(name, 'wb').write(bytes(data))


short = bytearray(whole)
struct.pack_into('<i', short, entry + 2, 180)
write('pool_record_cut_short.wf1', short)

options = bytearray(whole)
struct.pack_into('<i', options, record + 168, 0x7FFFFFFF)
write('pool_option_count_past_record.wf1', options)

link = bytearray(whole)
struct.pack_into('<I', link, record + 172 + 10, 0x7FFFFFF0)
write('pool_text_link_past_file.wf1', link)

repeated = bytearray(whole)
at = repeated.find(b'US UK')
repeated[at:at + 5] = b'US US'
write('pool_identifier_repeated.wf1', repeated)
