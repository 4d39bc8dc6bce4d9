// dense_table.cpp - dense slots, growth, resizing, inserting and deleting, user tables, freezing.
//
// Every change of the grid's shape goes through one routine, `rebuildGrid`,
// which builds the new slots aside (each surviving cell exported into them,
// its text copied into a new string set) and only then takes a new data
// block and exchanges the arrays, so a failed allocation leaves the table as
// it was. The table record is in table_record.cpp.
#include "table/dense_table.h"
#include "table/spreadsheet.h"

#include "core/kept_unless_error.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// The most slots a table may have: 2^26 slots are 1 GiB.
constexpr std::int64_t MaxTableSlots = std::int64_t(1) << 26;

bool sizeAllowed(std::int64_t columns, std::int64_t rows) {
    if (columns < 0 || rows < 0 || columns > MaxTableSlots || rows > MaxTableSlots ||
        columns * rows > MaxTableSlots) {
        raiseErrorIfNone(err::OutOfMemory);
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

DenseTable::DenseTable(int columns, int rows, int width, int style)
    : Table(sizeAllowed(columns, rows) ? columns : 0, errorPending() ? 0 : rows, width) {
    stringCell.flags = cellflag::cellCentre;
    shortTextCell.flags = cellflag::cellCentre;
    if (errorPending()) return;
    tableKind = TableKindDense;
    if (!allocateSlots(columnCount, rowCount)) return;
    DenseCell* s = slots();
    const DenseCell fresh = emptyDenseCell();
    for (std::int64_t i = 0, n = std::int64_t(columnCount) * rowCount; i < n; ++i)
        s[i] = fresh;
    if (style != 0) {
        spreadsheetStyle = 1;
        headerColumns = 1;
        headerRows = 1;
        gridLines = 1;
        headerRuleRow = 0;
    }
}

DenseTable::DenseTable(FromRecord) : Table(0, 0, DefaultColumnWidth) {
    tableKind = TableKindDense;
}

bool DenseTable::allocateSlots(std::int64_t columns, std::int64_t rows) {
    if (!sizeAllowed(columns, rows)) return false;
    allocData(columns * rows * std::int64_t(sizeof(DenseCell)));
    return !errorPending();
}

DenseCell* DenseTable::slots() {
    return reinterpret_cast<DenseCell*>(data);
}

const DenseCell* DenseTable::slots() const {
    return reinterpret_cast<const DenseCell*>(data);
}

const DenseCell* DenseTable::slotAt(int column, int row) const {
    if (!Table::checkIndex(column, row, 0) || data == nullptr) return nullptr;
    return slots() + std::int64_t(row) * columnCount + column;
}

int DenseTable::stringCellCount() const {
    int n = 0;
    const DenseCell* s = slots();
    for (std::int64_t i = 0, total = std::int64_t(columnCount) * rowCount; i < total; ++i)
        if (s[i].kind == CellKindString) ++n;
    return n;
}

// ---------------------------------------------------------------------------
// Reading a slot

cell* DenseTable::cellAt(int column, int row) {
    const DenseCell* slot = slotAt(column, row);
    if (slot == nullptr) return nullptr;
    switch (slot->kind) {
    case CellKindString: {
        stringCell.flags = slot->flags;
        const std::string* text = strings.at(slotStringHandle(*slot));
        stringCell.hasText = text != nullptr;
        if (text != nullptr)
            stringCell.chars = *text;
        else
            stringCell.chars.clear();
        return &stringCell;
    }
    case CellKindValue:
        numberCell.flags = slot->flags;
        numberCell.width = static_cast<std::int8_t>(slot->payload[0]);
        numberCell.decimals = slot->payload[1];
        numberCell.number = slotNumber(*slot);
        return &numberCell;
    case CellKindGraph:
        barCell.flags = slot->flags;
        std::memcpy(barCell.marks, slot->payload, sizeof barCell.marks);
        return &barCell;
    case CellKindInline:
        shortTextCell.flags = slot->flags;
        std::memcpy(shortTextCell.chars, slot->payload, sizeof shortTextCell.chars);
        shortTextCell.chars[9] = '\0';
        return &shortTextCell;
    default: {
        // An empty slot reports only its rule or bottom-line bit.
        std::uint8_t flags = cellflag::cellCentre;
        if ((slot->flags & cellflag::cellRule) != 0)
            flags |= cellflag::cellRule;
        else if ((slot->flags & cellflag::cellBottomLine) != 0)
            flags |= cellflag::cellBottomLine;
        stringCell.flags = flags;
        stringCell.hasText = false;
        stringCell.chars.clear();
        return &stringCell;
    }
    }
}

// ---------------------------------------------------------------------------
// Writing

int DenseTable::checkIndexForWrite(int column, int row, int report) {
    if (errorPending()) return 0;
    if (column >= 0 && row >= 0 && (column >= columnCount || row >= rowCount)) {
        insertColumnsRows(std::max(0, column - columnCount + 1), std::max(0, row - rowCount + 1),
                          columnCount, rowCount);
        if (errorPending()) return 0;
    }
    return Table::checkIndex(column, row, report);
}

void DenseTable::freeSlotString(DenseCell& slot) {
    if (slot.kind != CellKindString) return;
    strings.release(slotStringHandle(slot));
    setSlotStringHandle(slot, 0);
}

void DenseTable::storeCell(int column, int row, const cell& scratch) {
    DenseCell& slot = slots()[std::int64_t(row) * columnCount + column];
    freeSlotString(slot);
    DenseCell made = emptyDenseCell();
    made.flags = scratch.flags;
    made.kind = scratch.kind;
    switch (scratch.kind) {
    case CellKindString:
    case CellKindStringRef: {
        const auto& text = static_cast<const strCell&>(scratch);
        made.kind = CellKindString;
        setSlotStringHandle(made, text.hasText ? strings.add(text.chars) : 0);
        break;
    }
    case CellKindValue: {
        const auto& number = static_cast<const valCell&>(scratch);
        made.payload[0] = static_cast<std::uint8_t>(number.width);
        made.payload[1] = number.decimals;
        setSlotNumber(made, number.number);
        break;
    }
    case CellKindGraph:
        std::memcpy(made.payload, static_cast<const graphCell&>(scratch).marks, 10);
        break;
    case CellKindInline:
        std::memcpy(made.payload, static_cast<const inlineCell&>(scratch).chars, 10);
        made.payload[9] = 0;
        break;
    default:
        made.kind = CellKindEmpty;
        break;
    }
    slot = made;
    markModified();
}

int DenseTable::setCellFlags(int column, int row, int flags) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    slots()[std::int64_t(row) * columnCount + column].flags = static_cast<std::uint8_t>(flags);
    return 1;
}

int DenseTable::setCellFormat(int column, int row, int code) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    cell* reported = cellAt(column, row);
    if (reported == nullptr) return 0;
    reported->setNumberFormat(code);
    storeCell(column, row, *reported);
    return 1;
}

namespace {

// The scratch a text goes into: a string from ten characters on, else inline.
cell& scratchForText(strCell& stringCell, inlineCell& shortTextCell, const vstring& text) {
    if (text.length() > InlineTextLimit) {
        stringCell.setText(vstring());
        return stringCell;
    }
    return shortTextCell;
}

} // namespace

int DenseTable::setCellText(int column, int row, const vstring& text) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    const std::uint8_t kept = cellAt(column, row)->flags;
    cell& scratch = scratchForText(stringCell, shortTextCell, text);
    scratch.flags = kept;
    scratch.setText(text);
    storeCell(column, row, scratch);
    return 1;
}

int DenseTable::setCellTextAligned(int column, int row, const vstring& text, int flags) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    cell& scratch = scratchForText(stringCell, shortTextCell, text);
    scratch.setText(text);
    scratch.flags = static_cast<std::uint8_t>(flags);
    storeCell(column, row, scratch);
    return 1;
}

int DenseTable::setCellNumber(int column, int row, double value, double digits) {
    return setCellNumberAligned(column, row, value, digits, -1);
}

int DenseTable::setCellNumberAligned(int column, int row, double value, double digits,
                                     int flags) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    const std::uint8_t slotKind = slotAt(column, row)->kind;
    cell* reported = cellAt(column, row);
    cell* scratch = reported;
    if (slotKind == CellKindGraph) {
        scratch = &barCell;
    } else if (slotKind != CellKindValue) {
        numberCell.flags = reported->flags;
        numberCell.width = -10;
        numberCell.decimals = 0;
        scratch = &numberCell;
    }
    scratch->setNumber(value, digits);
    if (flags >= 0) scratch->flags = static_cast<std::uint8_t>(flags);
    storeCell(column, row, *scratch);
    return 1;
}

int DenseTable::putCell(int column, int row, const DenseCell& slot) {
    if (!checkIndexForWrite(column, row, 0)) return 0;
    DenseCell& target = slots()[std::int64_t(row) * columnCount + column];
    freeSlotString(target);
    target = slot;
    std::memset(target.unused, 0, sizeof target.unused);
    // A handle names a text of another table's: the copy keeps no text.
    if (target.kind == CellKindString) setSlotStringHandle(target, 0);
    markModified();
    return 1;
}

// ---------------------------------------------------------------------------
// Shape changes

void DenseTable::rebuildGrid(int columns, int rows, const std::vector<int>& columnMap,
                             const std::vector<int>& rowMap, int newColumnWidth) {
    if (errorPending() || !sizeAllowed(columns, rows)) return;
    std::vector<DenseCell> made;
    std::vector<std::int32_t> widths;
    std::vector<std::int32_t> flags;
    CellStrings madeStrings;
    try {
        made.assign(static_cast<std::size_t>(std::int64_t(columns) * rows), emptyDenseCell());
        widths.assign(static_cast<std::size_t>(columns) + 6, newColumnWidth);
        flags.assign(static_cast<std::size_t>(rows), 0);
        for (int i = 0; i < columnCount; ++i)
            if (columnMap[static_cast<std::size_t>(i)] >= 0)
                widths[static_cast<std::size_t>(columnMap[static_cast<std::size_t>(i)])] =
                    columnWidth(i);
        for (int j = 0; j < rowCount; ++j) {
            const int to = rowMap[static_cast<std::size_t>(j)];
            if (to < 0) continue;
            flags[static_cast<std::size_t>(to)] = rowFlags(j);
            for (int i = 0; i < columnCount; ++i) {
                const int toColumn = columnMap[static_cast<std::size_t>(i)];
                if (toColumn < 0) continue;
                DenseCell& slot = made[static_cast<std::size_t>(std::int64_t(to) * columns + toColumn)];
                const cell* c = cellAt(i, j);
                if (c->isEmpty() && c->skipWhenEmpty())
                    slot.flags = c->flags;
                else
                    c->exportTo(slot, madeStrings);
            }
        }
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    } catch (const std::length_error&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    if (!allocateSlots(columns, rows)) return;
    if (!made.empty()) std::memcpy(data, made.data(), made.size() * sizeof(DenseCell));
    strings = std::move(madeStrings);
    columnWidths.swap(widths);
    rowFlagWords.swap(flags);
    columnCount = columns;
    rowCount = rows;
    layoutColumnCount = std::max(layoutColumnCount, columns);
    changeState = 1;
    markModified();
}

void DenseTable::resize(int columns, int rows) {
    if (errorPending()) return;
    if (columns <= 0 || rows <= 0) {
        raiseError(err::NonPositiveTableDimension);
        return;
    }
    std::vector<int> columnMap(static_cast<std::size_t>(columnCount));
    std::vector<int> rowMap(static_cast<std::size_t>(rowCount));
    for (int i = 0; i < columnCount; ++i)
        columnMap[static_cast<std::size_t>(i)] = i < columns ? i : -1;
    for (int j = 0; j < rowCount; ++j)
        rowMap[static_cast<std::size_t>(j)] = j < rows ? j : -1;
    rebuildGrid(columns, rows, columnMap, rowMap, DefaultColumnWidth);
}

void DenseTable::insertColumnsRows(int addColumns, int addRows, int atColumn, int atRow) {
    if (errorPending()) return;
    addColumns = std::max(addColumns, 0);
    addRows = std::max(addRows, 0);
    if (addColumns == 0 && addRows == 0) return;
    atColumn = std::clamp(atColumn, 0, columnCount);
    atRow = std::clamp(atRow, 0, rowCount);
    const std::int64_t columns = std::int64_t(columnCount) + addColumns;
    const std::int64_t rows = std::int64_t(rowCount) + addRows;
    if (!sizeAllowed(columns, rows)) return;
    if (addColumns == 0 && atRow == rowCount && columnCount > 0 && data != nullptr) {
        appendRows(static_cast<int>(rows));
        return;
    }
    std::vector<int> columnMap(static_cast<std::size_t>(columnCount));
    std::vector<int> rowMap(static_cast<std::size_t>(rowCount));
    for (int i = 0; i < columnCount; ++i)
        columnMap[static_cast<std::size_t>(i)] = i < atColumn ? i : i + addColumns;
    for (int j = 0; j < rowCount; ++j)
        rowMap[static_cast<std::size_t>(j)] = j < atRow ? j : j + addRows;
    rebuildGrid(static_cast<int>(columns), static_cast<int>(rows), columnMap, rowMap,
                DefaultColumnWidth);
}

void DenseTable::appendRows(int rows) {
    // Rows added at the end keep every slot where it is: the block has room
    // for more rows than are in use and grows by half again when full, so a
    // table filled a row at a time costs amortised constant time per row.
    const std::int64_t capacity = dataCount(sizeof(DenseCell)) / columnCount;
    if (rows > capacity) {
        const std::int64_t most = MaxTableSlots / columnCount;
        const std::int64_t wanted = std::min(most, std::max<std::int64_t>(rows, capacity + capacity / 2 + 8));
        if (resizeData(wanted * columnCount * std::int64_t(sizeof(DenseCell))) == nullptr) {
            raiseErrorIfNone(err::OutOfMemory);
            return;
        }
    }
    try {
        rowFlagWords.resize(static_cast<std::size_t>(rows), 0);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    DenseCell* s = slots();
    const DenseCell fresh = emptyDenseCell();
    for (std::int64_t i = std::int64_t(rowCount) * columnCount, end = std::int64_t(rows) * columnCount; i < end; ++i)
        s[i] = fresh;
    rowCount = rows;
    changeState = 1;
    markModified();
}

void DenseTable::deleteColumnsRows(int deleteColumns, int deleteRows, int atColumn, int atRow) {
    if (errorPending()) return;
    atColumn = std::clamp(atColumn, 0, columnCount);
    atRow = std::clamp(atRow, 0, rowCount);
    deleteColumns = std::clamp(deleteColumns, 0, columnCount - atColumn);
    deleteRows = std::clamp(deleteRows, 0, rowCount - atRow);
    if (deleteColumns == 0 && deleteRows == 0) return;
    std::vector<int> columnMap(static_cast<std::size_t>(columnCount));
    std::vector<int> rowMap(static_cast<std::size_t>(rowCount));
    for (int i = 0; i < columnCount; ++i)
        columnMap[static_cast<std::size_t>(i)] =
            i < atColumn ? i : (i < atColumn + deleteColumns ? -1 : i - deleteColumns);
    for (int j = 0; j < rowCount; ++j)
        rowMap[static_cast<std::size_t>(j)] =
            j < atRow ? j : (j < atRow + deleteRows ? -1 : j - deleteRows);
    rebuildGrid(columnCount - deleteColumns, rowCount - deleteRows, columnMap, rowMap,
                DefaultColumnWidth);
}

void DenseTable::exchangeContents(DenseTable& other) {
    if (&other == this || block == nullptr || other.block == nullptr) return;
    swapData(other);
    swapHeaders(other);
    std::swap(tableKind, other.tableKind);
    std::swap(columnCount, other.columnCount);
    std::swap(rowCount, other.rowCount);
    std::swap(layoutColumnCount, other.layoutColumnCount);
    std::swap(headerColumns, other.headerColumns);
    std::swap(headerRows, other.headerRows);
    columnWidths.swap(other.columnWidths);
    rowFlagWords.swap(other.rowFlagWords);
    std::swap(spreadsheetStyle, other.spreadsheetStyle);
    std::swap(gridLines, other.gridLines);
    std::swap(sampleRowsOnly, other.sampleRowsOnly);
    std::swap(labelsShown, other.labelsShown);
    std::swap(editMode, other.editMode);
    std::swap(firstRow, other.firstRow);
    std::swap(headerRuleRow, other.headerRuleRow);
    std::swap(repeatFirstColumn, other.repeatFirstColumn);
    std::swap(strings, other.strings);
    title_.swap(other.title_);
    font_.swap(other.font_);
    changeState = 1;
    other.changeState = 1;
    markModified();
}

// ---------------------------------------------------------------------------
// User tables

DenseSheet::DenseSheet(int columns, int rows, int width, int style)
    : DenseTable(columns, rows, width, style) {
    sheetMode = 1;
}

DenseTable* finishedTable(DenseTable* table) {
    return keptUnlessError(table);
}

DenseSheet* makeUserTable(int rows, int columns) {
    auto* made = new DenseSheet(std::max(columns, 1), std::max(rows, 1), DefaultColumnWidth, 0);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

int DenseSheet::setCellTextC(int column, int row, const char* text) {
    if (text == nullptr) text = "";
    if (!checkIndexForWrite(column, row, 0)) return 0;
    const int done = isNumberText(text)
                         ? setCellNumber(column, row, parseNumberWithCommas(text), 0)
                         : setCellText(column, row, vstring(text));
    if (done) markModified();
    return done;
}

void DenseSheet::setRowLine(int row) {
    if (errorPending() || row < 0) return;
    if (row >= rowCount) {
        insertColumnsRows(0, row - rowCount + 1, columnCount, rowCount);
        if (errorPending()) return;
    }
    DenseCell* s = slots() + std::int64_t(row) * columnCount;
    for (int k = 0; k < columnCount; ++k)
        s[k].flags |= cellflag::cellRule;
    markModified();
}

void DenseSheet::print(const vstring& title, int ask, TBaseWindow* window) {
    if (errorPending()) return;
    if (trimEmpty()) changeState = 1;
    if (errorPending()) return;
    DenseTable::print(title, ask, window);
}

bool DenseSheet::trimEmpty() {
    if (errorPending()) return false;
    auto holdsSomething = [&](int column, int row) {
        const cell* c = cellAt(column, row);
        return c != nullptr && (!c->isEmpty() || (c->flags & cellflag::cellRule) != 0);
    };
    int lastColumn = 0;
    for (int k = 0; k < columnCount; ++k)
        for (int r = 0; r < rowCount; ++r)
            if (holdsSomething(k, r)) {
                lastColumn = k;
                break;
            }
    int lastRow = 0;
    for (int r = 0; r < rowCount; ++r)
        for (int k = 0; k <= lastColumn && k < columnCount; ++k)
            if (holdsSomething(k, r)) {
                lastRow = r;
                break;
            }
    const int dropColumns = std::max(0, columnCount - lastColumn - 1);
    const int dropRows = std::max(0, rowCount - lastRow - 1);
    if (dropColumns == 0 && dropRows == 0) return false;
    deleteColumnsRows(dropColumns, dropRows, lastColumn + 1, lastRow + 1);
    return !errorPending();
}

// ---------------------------------------------------------------------------
// Freezing

namespace {

// A group sheet's copy leaves out its spare entry (a column, or the last
// row when transposed) and takes one row more for the rule under the heading.
bool isTransposedGroupSheet(Table& source) {
    const auto* sheet = dynamic_cast<const SpreadSheet*>(&source);
    return sheet != nullptr && sheet->transposed != 0;
}

int frozenRows(Table& source) {
    if (source.tableKind == TableKindGroupSheet)
        return source.rowCount + 1 - (isTransposedGroupSheet(source) ? 1 : 0);
    int rows = source.shownRowCount(DisplayModeText) - source.firstRow;
    if (source.sheetMode == 0 && source.headerRuleRow >= 0) ++rows;
    return std::max(rows, 0);
}

int frozenColumns(Table& source) {
    if (source.tableKind == TableKindGroupSheet)
        return std::max(source.columnCount - (isTransposedGroupSheet(source) ? 0 : 1), 0);
    return source.columnCount;
}

constexpr std::int32_t RowFlagsNotFrozen = 0x01 | rowflag::rowRule | rowflag::rowNoScreen |
                                           rowflag::rowNoPrint;

} // namespace

DenseSheet::DenseSheet(Table& source)
    : DenseSheet(frozenColumns(source), frozenRows(source), DefaultColumnWidth, 0) {
    if (errorPending()) return;
    layoutColumnCount = std::max(source.layoutColumnCount, columnCount);
    for (int k = 0; k < columnCount; ++k)
        setColumnWidth(k, source.columnWidth(k));
    int i = 0;
    DenseCell* target = slots();
    for (int j = std::max(source.firstRow, 0); j < source.rowCount && i < rowCount; ++j) {
        const bool shown = source.sheetMode != 0 ||
                           source.isRowShown(source.rowFlags(j), DisplayModeText);
        if (shown) {
            const int flags = source.rowFlags(j);
            DenseCell* row = target + std::int64_t(i) * columnCount;
            for (int k = 0; k < columnCount; ++k) {
                const cell* c = source.cellAt(k, j);
                if (c == nullptr) continue;
                if (c->isEmpty() && c->skipWhenEmpty()) {
                    if (c->flags != 0) row[k].flags = c->flags;
                } else {
                    c->exportTo(row[k], strings);
                }
                if ((flags & rowflag::rowRule) != 0) row[k].flags |= cellflag::cellRule;
            }
            rowFlagWords[static_cast<std::size_t>(i)] = flags & ~RowFlagsNotFrozen;
            ++i;
        }
        if (j == source.headerRuleRow) {
            headerRuleRow = i - 1;
            if (source.sheetMode == 0 && i < rowCount) {
                DenseCell* row = target + std::int64_t(i) * columnCount;
                for (int k = 0; k < columnCount; ++k)
                    row[k].flags |= cellflag::cellRule;
                ++i;
            }
        }
    }
    headerColumns = 0;
    headerRows = 0;
    spreadsheetStyle = 0;
    gridLines = 0;
    firstRow = 0;
    repeatFirstColumn = source.repeatFirstColumn;
    setFont(source.tableFont());
    setTitle(source.title());
}
