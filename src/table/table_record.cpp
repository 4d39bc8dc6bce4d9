// table_record.cpp - the workfile record of tables (class 29): writer and reader.
//
// The fixed part holds, in order: the title's string link, the table kind
// (16 bits), the column, row and layout-column counts (32 bits), nine 16-bit
// settings (header columns and rows, sheet style, grid lines, sample rows
// only, labels shown, edit mode, first row, heading rule row), the column
// widths and row flags (16 bits each), one string link per kind-1 slot in
// slot order, the repeat-first-column setting, the 50-byte font and the
// view-state word: 104 + 2 x columns + 2 x rows + 18 x strings bytes. The
// trailing block is the slot array, 16 bytes a slot, row after row.
//
// The stored slots carry no meaning in their first four bytes nor in a
// kind-1 slot's payload (the text travels in its own string record); both
// are written as zeros. The reader checks the counts against the record's
// sizes and the file's before it allocates anything: a block that is not
// exactly 16 x columns x rows bytes, or a fixed part too small for the
// arrays and links it announces, is error 51.
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"
#include "table/dense_table.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Fixed-part bytes before the column widths.
constexpr int TableRecordHeadSize = 50;
// Fixed-part bytes after the string links.
constexpr int TableRecordTailSize = 2 + StoredFontSize + 2;

std::int16_t asShort(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

} // namespace

int DenseTable::save(workIOFile& file) {
    if (errorPending()) return 0;
    DiskLink& target = file.saveTarget();
    const int t = stringCellCount();
    const std::int64_t size = TableRecordBaseSize + 2 * std::int64_t(columnCount) +
                              2 * std::int64_t(rowCount) + 18 * std::int64_t(t);
    const std::int64_t cells = std::int64_t(columnCount) * rowCount;
    std::vector<DenseCell> block;
    try {
        block.assign(slots(), slots() + cells);
    } catch (const std::bad_alloc&) {
        raiseError(err::OutOfMemory);
        return 0;
    }
    diskBuffer record(file, RecordClassTable, size);
    record.putString(title_, RecordClassString);
    record.putShort(asShort(tableKind));
    record.putInt(columnCount);
    record.putInt(rowCount);
    record.putInt(layoutColumnCount);
    for (int setting : {headerColumns, headerRows, spreadsheetStyle, gridLines, sampleRowsOnly,
                        labelsShown, editMode, firstRow, headerRuleRow})
        record.putShort(asShort(setting));
    for (int k = 0; k < columnCount; ++k)
        record.putShort(asShort(columnWidth(k)));
    for (int r = 0; r < rowCount; ++r)
        record.putShort(asShort(rowFlags(r)));
    for (DenseCell& slot : block) {
        std::memset(slot.unused, 0, sizeof slot.unused);
        if (slot.kind != CellKindString) continue;
        if (const std::string* text = strings.at(slotStringHandle(slot)))
            record.putString(vstring(text->data(), static_cast<int>(text->size())),
                             RecordClassString);
        else
            record.putLink(DiskLink{});
        setSlotStringHandle(slot, 0);
        if (errorPending()) return 0;
    }
    record.putShort(asShort(repeatFirstColumn));
    unsigned char font[StoredFontSize] = {};
    if (font_) encodeStoredFont(*font_, font);
    record.putBytes(font, StoredFontSize);
    record.putShort(asShort(stateWord));
    if (errorPending()) return 0;
    record.writeRecord(target, block.data(), cells * std::int64_t(sizeof(DenseCell)));
    return errorPending() ? 0 : 1;
}

DenseSheet::DenseSheet(diskBuffer& record, workIOFile& file) : DenseTable(FromRecord{}) {
    sheetMode = 1;
    readRecord(record, file);
}

void DenseSheet::readRecord(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return;
    record.setPosition(0);
    setTitle(record.getString());
    const int kind = record.getShort();
    const std::int32_t columns = record.getInt();
    const std::int32_t rows = record.getInt();
    record.getInt(); // the layout columns: reset to the columns below
    std::int16_t settings[9];
    for (std::int16_t& setting : settings)
        setting = record.getShort();
    if (errorPending()) return;

    const DiskLink& link = record.link();
    const std::int64_t fixed = record.size();
    // The signs are checked before the product: a damaged count must not
    // overflow the size it is compared with.
    if (columns < 0 || rows < 0) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    const std::int64_t cells = std::int64_t(columns) * rows;
    if (cells > std::numeric_limits<std::int64_t>::max() / std::int64_t(sizeof(DenseCell))) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    const std::int64_t blockBytes = cells * std::int64_t(sizeof(DenseCell));
    if (blockBytes != link.blockSize ||
        fixed < TableRecordHeadSize + 2 * std::int64_t(columns) + 2 * std::int64_t(rows)) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    const std::int64_t blockStart = std::int64_t(link.position) + fixed;
    if (!recordBytesInFile(file, blockStart, blockBytes)) return;

    tableKind = kind;
    resizeGrid(columns, rows, DefaultColumnWidth);
    headerColumns = settings[0];
    headerRows = settings[1];
    spreadsheetStyle = settings[2];
    gridLines = settings[3];
    sampleRowsOnly = settings[4];
    labelsShown = settings[5];
    editMode = settings[6];
    firstRow = settings[7];
    headerRuleRow = settings[8];
    for (int k = 0; k < columns; ++k)
        setColumnWidth(k, record.getShort());
    for (int r = 0; r < rows; ++r)
        setRowFlags(r, record.getShort());
    if (errorPending() || !allocateSlots(columns, rows)) return;
    if (cells > 0 && !file.readAt(blockStart, blockBytes, slots())) return;

    const int version = file.version();
    const int t = stringCellCount();
    std::int64_t needed = TableRecordHeadSize + 2 * std::int64_t(columns) +
                          2 * std::int64_t(rows) + 18 * std::int64_t(t);
    if (version >= FirstVersionWithRepeatFirstColumn) needed += 2;
    if (version >= FirstVersionWithTableFont) needed += StoredFontSize;
    if (fixed < needed) {
        raiseError(err::NotWorkfileFormat);
        return;
    }
    const bool swapped = reversedOnHost(file);
    DenseCell* s = slots();
    for (std::int64_t i = 0; i < cells && !errorPending(); ++i) {
        DenseCell& slot = s[i];
        std::memset(slot.unused, 0, sizeof slot.unused);
        if (slot.kind == CellKindString) {
            setSlotStringHandle(slot, 0);
            const vstring text = record.getString();
            if (!text.empty() && !errorPending())
                setSlotStringHandle(slot, strings.add(std::string(text.text(),
                                                                  static_cast<std::size_t>(text.length()))));
        } else if (slot.kind == CellKindValue && swapped) {
            reverseEach(slot.payload + 2, 1, 8);
        }
    }
    if (errorPending()) return;
    repeatFirstColumn = version >= FirstVersionWithRepeatFirstColumn ? record.getShort() : 0;
    if (version >= FirstVersionWithTableFont) {
        unsigned char stored[StoredFontSize];
        if (record.getBytes(stored, StoredFontSize)) {
            const TableFont font = decodeStoredFont(stored);
            if (font.height != 0) setFont(&font);
        }
    }
    changeState = 0;
}
