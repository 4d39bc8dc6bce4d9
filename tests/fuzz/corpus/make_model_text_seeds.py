#!/usr/bin/env python3
"""Makes the model text seeds of workfile_reader: a single-object file whose
object X is a class-43 record (the text of a model), whole, truncated, and
with its text length past the record or negative. The file header is that
of stored_series_blob.qob with the entry's type code (6) and link changed:
    cd workfile_reader && python3 ../make_model_text_seeds.py"""
import struct

head = bytearray(open('stored_series_blob.qob', 'rb').read()[:144])
text = b"Y2 = Y1 + X\r\n:EQ1+Y1\r\n"
# Reserved word, length, wide-lines and fixed-font flags, the text, a NUL.
record = struct.pack('<hihh', 0, len(text), 0, 1) + text + b'\0'
head[46:48] = struct.pack('<h', 6)
head[48:62] = struct.pack('<hiii', 43, len(record), 0, 144)
whole = bytes(head) + record


def write(name, data):
    open(name, 'wb').write(data)


write('model_text_blob.qob', whole)
write('model_text_blob_truncated.qob', whole[:144 + 14])
for name, length in (('past_record', 0x7FFFFFF0), ('negative', -5)):
    damaged = bytearray(whole)
    damaged[146:150] = struct.pack('<i', length)
    write('model_text_blob_length_' + name + '.qob', bytes(damaged))
