#!/usr/bin/env python3
"""make_workbooks.py - builds the BIFF8 workbook fixtures byte by byte.

The workbooks that the workbook tests read are written here from the record
layouts of BIFF8 and the sector layout of compound documents, with nothing
but the standard library, so every value a test expects is the value put in
below. Run it from anywhere; it rewrites

  tests/data/workbooks/*.xls                 (unit tests)
  tests/programs/excel_workbook.files/*.xls  (the program test)
  tests/fuzz/corpus/workbook_reader/*        (fuzz seeds, whole and damaged)

With --check it also reads every good workbook back with the independent
tools when they are installed (`gsf list` and `gsf cat` of libgsf-bin for
the container, python3-xlrd for the cells) and compares them with what was
written. Tests never run this script.
"""

import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.dirname(HERE)

FREE, END, FATSECT, DIFSECT = 0xFFFFFFFF, 0xFFFFFFFE, 0xFFFFFFFD, 0xFFFFFFFC
NOSTREAM = 0xFFFFFFFF


# ---- compound documents ------------------------------------------------------

def compound(streams, shift=9, min_fat=0, force_regular=False):
    """The bytes of a compound document holding `streams` ((name, bytes) in
    the root storage). Streams under 4096 bytes go to the mini stream unless
    `force_regular`; `min_fat` forces that many FAT sectors (more than 109
    put the rest of the FAT list into a DIFAT sector)."""
    ss = 1 << shift
    per = ss // 4
    entries = sorted(streams, key=lambda s: (len(s[0]), s[0].upper()))

    mini = bytearray()
    minifat = []
    placed = []  # (name, data, start, in_mini)
    regular = []
    for name, data in entries:
        if len(data) < 4096 and not force_regular:
            start = len(mini) // 64
            n = (len(data) + 63) // 64
            for k in range(n):
                minifat.append(start + k + 1 if k + 1 < n else END)
            mini += data + b"\0" * (n * 64 - len(data))
            placed.append([name, data, start if data else END, True])
        else:
            placed.append([name, data, None, False])
            regular.append(len(placed) - 1)

    def count(b):
        return (len(b) + ss - 1) // ss

    dir_bytes = 128 * (1 + len(entries))
    dir_sectors = (dir_bytes + ss - 1) // ss
    minifat_sectors = (len(minifat) * 4 + ss - 1) // ss
    mini_sectors = count(mini)
    reg_sectors = sum(count(placed[i][1]) for i in regular)
    data_sectors = dir_sectors + minifat_sectors + mini_sectors + reg_sectors
    nfat, ndifat = 1, 0
    while True:
        nfat = max(nfat, min_fat)
        ndifat = 0 if nfat <= 109 else (nfat - 109 + per - 2) // (per - 1)
        total = nfat + ndifat + data_sectors
        if (total + per - 1) // per <= nfat:
            break
        nfat += 1

    fat = [FREE] * (nfat * per)
    next_sector = 0

    def chain(n, marker=None):
        nonlocal next_sector
        first = next_sector
        for k in range(n):
            s = next_sector + k
            fat[s] = marker if marker is not None else (s + 1 if k + 1 < n else END)
        next_sector += n
        return first if n else END

    fat_list = [chain(1, FATSECT) for _ in range(nfat)]
    difat_list = [chain(1, DIFSECT) for _ in range(ndifat)]
    first_dir = chain(dir_sectors)
    first_minifat = chain(minifat_sectors)
    first_mini = chain(mini_sectors)
    for i in regular:
        placed[i][2] = chain(count(placed[i][1]))

    def entry(name, kind, child, right, start, size):
        units = name.encode("utf-16-le") + b"\0\0"
        e = units + b"\0" * (64 - len(units))
        e += struct.pack("<HBB", len(units), kind, 1)
        e += struct.pack("<III", NOSTREAM, right, child)
        e += b"\0" * 16 + b"\0" * 4 + b"\0" * 16
        e += struct.pack("<IQ", start, size)
        assert len(e) == 128
        return e

    directory = entry("Root Entry", 5, 1 if entries else NOSTREAM, NOSTREAM,
                      first_mini if mini else END, len(mini))
    for k, (name, data, start, _) in enumerate(placed):
        right = k + 2 if k + 1 < len(placed) else NOSTREAM
        directory += entry(name, 2, NOSTREAM, right, start, len(data))
    empty = b"\0" * 64 + struct.pack("<HBB", 0, 0, 0) + struct.pack("<III", NOSTREAM, NOSTREAM, NOSTREAM)
    empty += b"\0" * (128 - len(empty))
    while len(directory) < dir_sectors * ss:
        directory += empty

    header = bytearray(b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + b"\0" * 16)
    header += struct.pack("<HHHHH", 0x3E, 3 if shift == 9 else 4, 0xFFFE, shift, 6)
    header += b"\0" * 6
    header += struct.pack("<IIIIIIIII", dir_sectors if shift == 12 else 0, nfat, first_dir, 0,
                          4096, first_minifat if minifat else END, minifat_sectors,
                          difat_list[0] if difat_list else END, ndifat)
    for k in range(109):
        header += struct.pack("<I", fat_list[k] if k < nfat else FREE)
    assert len(header) == 512
    header += b"\0" * (ss - 512)

    body = bytearray()
    for k in range(nfat):
        body += struct.pack("<%dI" % per, *fat[k * per:(k + 1) * per])
    rest = fat_list[109:]
    for d in range(ndifat):
        part = rest[d * (per - 1):(d + 1) * (per - 1)]
        part = part + [FREE] * (per - 1 - len(part))
        nxt = difat_list[d + 1] if d + 1 < ndifat else END
        body += struct.pack("<%dI" % per, *(part + [nxt]))
    body += directory
    mf = bytearray(struct.pack("<%dI" % len(minifat), *minifat))
    body += mf + b"\xFF" * (minifat_sectors * ss - len(mf))
    body += mini + b"\0" * (mini_sectors * ss - len(mini))
    for i in regular:
        data = placed[i][1]
        body += data + b"\0" * (count(data) * ss - len(data))
    return bytes(header + body), {"first_dir": first_dir, "fat_list": fat_list,
                                  "placed": placed, "sector_size": ss}


# ---- BIFF8 records -------------------------------------------------------------

def rec(rtype, body=b""):
    return struct.pack("<HH", rtype, len(body)) + body


def bof(kind):
    return rec(0x0809, struct.pack("<HHHHII", 0x0600, kind, 0x0DBB, 0x07CC, 0, 0x0006))


def ustring8(text):
    """A short string: count byte, option byte, characters."""
    wide = any(ord(c) > 255 for c in text)
    chars = text.encode("utf-16-le") if wide else text.encode("latin-1")
    return struct.pack("<BB", len(text), 1 if wide else 0) + chars


def sst(strings, piece):
    """SST and CONTINUE records with at most `piece` bytes of body each.
    A string whose characters do not fit goes on in a CONTINUE record that
    begins with an option byte: 8-bit characters where the part continued
    has none above 255, else 16-bit."""
    records = []
    current = bytearray(struct.pack("<II", len(strings) + 1, len(strings)))
    for text in strings:
        if len(current) + 3 + 1 > piece:
            records.append(current)
            current = bytearray()
        rest = text
        wide = any(ord(c) > 255 for c in rest[: max(1, piece - len(current) - 3)])
        current += struct.pack("<HB", len(text), 1 if wide else 0)
        while rest:
            width = 2 if wide else 1
            room = (piece - len(current)) // width
            take, rest = rest[:room], rest[room:]
            current += take.encode("utf-16-le" if wide else "latin-1")
            if rest:
                records.append(current)
                wide = any(ord(c) > 255 for c in rest[: piece - 1])
                current = bytearray(struct.pack("<B", 1 if wide else 0))
    records.append(current)
    out = rec(0x00FC, bytes(records[0]))
    for r in records[1:]:
        out += rec(0x003C, bytes(r))
    return out


XF = 0  # every cell uses the one cell format of the globals


def number(row, col, value, xf=XF):
    return rec(0x0203, struct.pack("<HHHd", row, col, xf, value))


def rk_int(row, col, value):
    return rec(0x027E, struct.pack("<HHHI", row, col, XF, ((value << 2) | 2) & 0xFFFFFFFF))


def rk_raw(row, col, raw):
    return rec(0x027E, struct.pack("<HHHI", row, col, XF, raw))


def mulrk(row, first, raws):
    body = struct.pack("<HH", row, first)
    for raw in raws:
        body += struct.pack("<HI", XF, raw)
    return rec(0x00BD, body + struct.pack("<H", first + len(raws) - 1))


def formula_number(row, col, value):
    return rec(0x0006, struct.pack("<HHHdHI", row, col, XF, value, 0, 0) + b"\x03\x00\x1E\x01\x00")


def formula_text(row, col, text):
    result = b"\x00" + b"\0" * 5 + b"\xFF\xFF"
    out = rec(0x0006, struct.pack("<HHH", row, col, XF) + result + struct.pack("<HI", 0, 0) +
              b"\x03\x00\x17\x00\x00")
    return out + rec(0x0207, struct.pack("<HB", len(text), 0) + text.encode("latin-1"))


def boolerr(row, col, value, is_error):
    return rec(0x0205, struct.pack("<HHHBB", row, col, XF, value, is_error))


def label_sst(row, col, index):
    return rec(0x00FD, struct.pack("<HHHI", row, col, XF, index))


def sheet_stream(cells, rows, cols):
    return (bof(0x0010) + rec(0x0200, struct.pack("<IIHHH", 0, rows, 0, cols, 0)) +
            b"".join(cells) + rec(0x000A))


def workbook(sheets, strings, piece=8224):
    """The Workbook stream: globals (BOF, BOUNDSHEETs, SST, EOF) then each
    sheet's records; the BOUNDSHEET offsets point at the sheets' BOFs."""
    def globals_for(offsets):
        g = bof(0x0005) + rec(0x0042, struct.pack("<H", 1200))
        # One font and one cell format (General), which readers expect.
        g += rec(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) +
                 ustring8("Arial"))
        g += rec(0x00E0, struct.pack("<HHHBBBBIIH", 0, 0, 0xFFF5, 0x20, 0, 0, 0, 0, 0, 0x20C0))
        for (name, _), offset in zip(sheets, offsets):
            g += rec(0x0085, struct.pack("<IBB", offset, 0, 0) + ustring8(name))
        return g + sst(strings, piece) + rec(0x000A)

    size = len(globals_for([0] * len(sheets)))
    offsets = []
    for _, stream in sheets:
        offsets.append(size)
        size += len(stream)
    return globals_for(offsets) + b"".join(s for _, s in sheets)


RK_12345_BY_100 = ((12345 << 2) | 3) & 0xFFFFFFFF


def rk_double(value, by100=False):
    bits = struct.unpack("<Q", struct.pack("<d", value))[0] >> 32
    assert (struct.unpack("<Q", struct.pack("<d", value))[0] & 0xFFFFFFFF) == 0
    return (bits & ~3) | (1 if by100 else 0)


# ---- the fixtures ------------------------------------------------------------

# Strings of the shared string table of the two-sheet workbook: the names
# row of Data, a long name cut by a CONTINUE record in its characters with
# 16-bit characters after the cut, and a string after it that must still
# read right.
STRINGS = ["gdp", "cpi", "rate", "note", "first sheet",
           "growth_rate_of_the_quarter\u20ac", "after"]


def two_sheet_book(piece=8224):
    """Sheet 1 "Notes" (one number and a label), sheet 2 "Data": names in
    row 1 (B1:D1), values from row 2 (data cell B2)."""
    notes = sheet_stream([label_sst(0, 1, 3), number(1, 1, 7.5), number(2, 1, 8.5),
                          label_sst(0, 2, 4)], 3, 3)
    data = sheet_stream([
        label_sst(0, 1, 0), label_sst(0, 2, 1), label_sst(0, 3, 2),
        # observation 1: NUMBER, RK integer, RK 12345 << 2 | 3 = 123.45
        number(1, 1, 1.5), rk_int(1, 2, -7), rk_raw(1, 3, RK_12345_BY_100),
        # observation 2: a cached formula number, a text formula, a boolean
        formula_number(2, 1, 2.25), formula_text(2, 2, "abc"), boolerr(2, 3, 1, 0),
        # observation 3: an RK double (0.5, upper half only) and an error cell
        rk_raw(3, 1, rk_double(0.5)), boolerr(3, 2, 0x07, 1),
        # observation 4 (row 5, columns 2 to 4): one MULRK of three values
        mulrk(4, 1, [(10 << 2) | 2, (20 << 2) | 2, (30 << 2) | 2]),
    ], 5, 4)
    return workbook([("Notes", notes), ("Data", data)], STRINGS, piece)


EXPECTED_DATA = {  # the Data sheet read from B2 by observation, NA as None
    "GDP": [1.5, 2.25, 0.5, 10.0],
    "CPI": [-7.0, None, None, 20.0],
    "RATE": [123.45, None, None, 30.0],
}


def long_names_book():
    """Names whose SST strings cross CONTINUE records (pieces of 12 bytes):
    the second name continues in 16-bit characters after the cut."""
    strings = ["alpha_series", "beta\u0141\u0142_two", "gamma"]
    cells = [label_sst(0, 1, 0), label_sst(0, 2, 1), label_sst(0, 3, 2),
             number(1, 1, 1), number(1, 2, 2), number(1, 3, 3)]
    return workbook([("Sheet1", sheet_stream(cells, 2, 4))], strings, piece=12)


def big_book(rows=400, series=3):
    """A workbook stream past the mini-stream cut-off (regular sectors)."""
    cells = [label_sst(0, 1 + j, j) for j in range(series)]
    for r in range(rows):
        for j in range(series):
            cells.append(number(1 + r, 1 + j, r + j / 10))
    return workbook([("Sheet1", sheet_stream(cells, rows + 1, series + 1))],
                    ["s%d" % j for j in range(series)])


def damaged(good, info):
    """Damaged forms of a good compound document."""
    ss = info["sector_size"]
    out = {}
    b = bytearray(good)
    # A directory of one sector whose FAT entry points back at itself.
    first = info["first_dir"]
    fat0 = info["fat_list"][0]
    loop = bytearray(b)
    struct.pack_into("<I", loop, ss * (fat0 + 1) + 4 * first, first)
    out["directory_loop"] = bytes(loop)
    # A first directory sector past the end of the file.
    far = bytearray(b)
    struct.pack_into("<I", far, 0x30, 0x7FFFFFF0)
    out["directory_out_of_range"] = bytes(far)
    # A FAT count bigger than the file.
    many = bytearray(b)
    struct.pack_into("<I", many, 0x2C, 1000000)
    out["fat_count_too_big"] = bytes(many)
    # Cut inside the directory.
    out["cut_in_directory"] = bytes(b[: ss * (first + 1) + 40])
    # The workbook stream claiming more bytes than the file holds.
    huge = bytearray(b)
    struct.pack_into("<Q", huge, ss * (first + 1) + 128 + 0x78, 0x7FFFFFFF)
    out["stream_size_too_big"] = bytes(huge)
    # The root's child pointing at the root itself.
    tree = bytearray(b)
    struct.pack_into("<I", tree, ss * (first + 1) + 0x4C, 0)
    out["directory_tree_loop"] = bytes(tree)
    # A bad sector shift.
    shift = bytearray(b)
    struct.pack_into("<H", shift, 0x1E, 30)
    out["bad_sector_shift"] = bytes(shift)
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def check_with_tools(path, stream_bytes, expect_cells):
    """Compares the container with gsf and the cells with xlrd."""
    stream = "Book" if "book_stream" in path else "Workbook"
    try:
        listing = subprocess.run(["gsf", "list", path], capture_output=True, text=True, check=True)
        assert (" %d %s" % (len(stream_bytes), stream)) in listing.stdout, listing.stdout
        cat = subprocess.run(["gsf", "cat", path, stream], capture_output=True, check=True)
        assert cat.stdout == stream_bytes, "gsf cat differs for " + path
    except FileNotFoundError:
        print("gsf not installed; container not cross-checked")
    try:
        import xlrd  # noqa: F401
    except ImportError:
        print("xlrd not installed; cells not cross-checked")
        return
    if expect_cells is not None:
        expect_cells(xlrd.open_workbook(path))


def expect_two_sheets(book):
    assert book.sheet_names() == ["Notes", "Data"], book.sheet_names()
    sh = book.sheet_by_name("Data")
    assert [sh.cell_value(0, c) for c in (1, 2, 3)] == ["gdp", "cpi", "rate"]
    for col, name in ((1, "GDP"), (2, "CPI"), (3, "RATE")):
        for r, want in enumerate(EXPECTED_DATA[name]):
            cell = sh.cell(1 + r, col)
            if want is None:
                assert cell.ctype != 2, (name, r, cell)
            else:
                assert abs(cell.value - want) < 1e-12, (name, r, cell.value, want)
    assert book.sheet_by_name("Notes").cell_value(1, 1) == 7.5


def expect_long_names(book):
    sh = book.sheet_by_index(0)
    assert [sh.cell_value(0, c) for c in (1, 2, 3)] == \
        ["alpha_series", "beta\u0141\u0142_two", "gamma"], [sh.cell_value(0, c) for c in (1, 2, 3)]


def main():
    check = "--check" in sys.argv
    data_dir = os.path.join(TESTS, "data", "workbooks")
    prog_dir = os.path.join(TESTS, "programs", "excel_workbook.files")
    seed_dir = os.path.join(TESTS, "fuzz", "corpus", "workbook_reader")

    two = two_sheet_book()
    two_cut = two_sheet_book(piece=40)
    longn = long_names_book()
    big = big_book()
    files = {
        "two_sheets.xls": (compound([("Workbook", two)])[0], two, expect_two_sheets),
        "two_sheets_sst_continued.xls": (compound([("Workbook", two_cut)])[0], two_cut,
                                         expect_two_sheets),
        "sst_width_changes.xls": (compound([("Workbook", longn)])[0], longn, expect_long_names),
        "regular_sectors.xls": (compound([("Workbook", big)])[0], big, None),
        "big_sectors.xls": (compound([("Workbook", two)], shift=12)[0], two, None),
        "fat_in_difat.xls": (compound([("Workbook", big)], min_fat=110)[0],
                             big, None),
        "book_stream_after_other.xls": (compound([("\x05SummaryInformation", b"\0" * 48),
                                                  ("Book", two)])[0], two, None),
        "no_workbook_stream.xls": (compound([("Other", two)])[0], None, None),
    }
    for name, (content, stream, expect) in files.items():
        write(os.path.join(data_dir, name), content)
        if check and stream is not None:
            check_with_tools(os.path.join(data_dir, name), stream, expect)
    for name in ("two_sheets.xls", "sst_width_changes.xls", "no_workbook_stream.xls"):
        write(os.path.join(prog_dir, name), files[name][0])

    good, info = compound([("Workbook", two)])
    for name, content in damaged(good, info).items():
        write(os.path.join(data_dir, name + ".xls"), content)
        write(os.path.join(seed_dir, name + ".xls"), content)
    write(os.path.join(seed_dir, "two_sheets.xls"), files["two_sheets.xls"][0])
    write(os.path.join(seed_dir, "sst_width_changes.xls"), files["sst_width_changes.xls"][0])
    write(os.path.join(seed_dir, "cut_in_sheet.xls"), files["two_sheets.xls"][0][:1800])
    # The workbook stream cut inside the SST (a record that claims more
    # than the stream holds), in the mini stream.
    cut = two[: two.index(b"\xFC\x00") + 20]
    write(os.path.join(data_dir, "workbook_cut_in_sst.xls"), compound([("Workbook", cut)])[0])
    write(os.path.join(seed_dir, "workbook_cut_in_sst.xls"), compound([("Workbook", cut)])[0])
    print("written")


if __name__ == "__main__":
    main()
