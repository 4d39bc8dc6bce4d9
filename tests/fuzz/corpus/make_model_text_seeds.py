#!/usr/bin/env python3
"""Makes the text-record seeds of workfile_reader: single-object files whose
object X is a class-43 record (the text of a model) or a class-37 record (a
system), whole, truncated, and with its text length past the record or
negative. The file header is that of stored_series_blob.qob with the entry's
type code and link changed:
    cd workfile_reader && python3 ../make_model_text_seeds.py"""
import struct

head0 = bytes(open('stored_series_blob.qob', 'rb').read()[:144])


def write(name, data):
    open(name, 'wb').write(data)


def seeds(prefix, record_class, type_code, text):
    head = bytearray(head0)
    # Reserved word, length, wide-lines and fixed-font flags, the text, a NUL.
    record = struct.pack('<hihh', 0, len(text), 0, 1) + text + b'\0'
    head[46:48] = struct.pack('<h', type_code)
    head[48:62] = struct.pack('<hiii', record_class, len(record), 0, 144)
    whole = bytes(head) + record
    write(prefix + '_blob.qob', whole)
    write(prefix + '_blob_truncated.qob', whole[:144 + 14])
    for name, length in (('past_record', 0x7FFFFFF0), ('negative', -5)):
        damaged = bytearray(whole)
        damaged[146:150] = struct.pack('<i', length)
        write(prefix + '_blob_length_' + name + '.qob', bytes(damaged))


seeds('model_text', 43, 6, b"Y2 = Y1 + X\r\n:EQ1+Y1\r\n")
seeds('system', 37, 9, b"INST Z C\r\nY1 = C(1) + C(2)*Y2\r\n")
