// table_format.cpp - "A1" cell names and the format commands of a user table.
#include "table/table_format.h"

#include "core/dialogs.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "table/dense_table.h"
#include "table/table.h"
#include "table/table_cells.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <limits>
#include <optional>

ColumnWidthRecord columnWidthRecord;
NumberFormatRecord numberFormatRecord;
TableInsDelRecord tableInsDelRecord;
TableLineRecord tableLineRecord;

// ---------------------------------------------------------------------------
// Cell names

std::string columnLetters(int column) {
    if (column < 0) column = 0;
    std::string letters;
    long n = column;
    do {
        letters.insert(letters.begin(), static_cast<char>('A' + n % 26));
        n = n / 26 - 1;
    } while (n >= 0);
    return letters;
}

std::string rowNumberText(int row) {
    return std::to_string(row < 0 ? 1L : static_cast<long>(row) + 1);
}

std::string cellName(int column, int row) {
    if (column < 0 || row < 0) return "A1";
    return columnLetters(column) + rowNumberText(row);
}

void parseCellName(std::string_view text, int& column, int& row) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0)
        ++i;
    // Letters beyond what a column index holds saturate rather than wrap.
    long long letters = 0;
    for (; i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0; ++i) {
        const int digit = std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1;
        letters = std::min<long long>(letters * 26 + digit, INT_MAX);
    }
    column = letters > 0 ? static_cast<int>(letters - 1) : 0;
    // The rest as a number, as far as it reads as one.
    std::string rest(text.substr(i));
    const long long number = std::strtoll(rest.c_str(), nullptr, 10);
    row = number > 1 ? static_cast<int>(std::min<long long>(number, INT_MAX) - 1) : 0;
}

TableSelection paneSelectionOf(Table& table) {
    TableSelection selection;
    if (auto* ask = tableServices().paneSelection)
        ask(table, selection.left, selection.top, selection.right, selection.bottom);
    if (selection.any()) {
        if (selection.right < selection.left) std::swap(selection.left, selection.right);
        if (selection.bottom < selection.top) std::swap(selection.top, selection.bottom);
    }
    return selection;
}

namespace {

// A whole number typed in a field; none for anything else.
std::optional<long> integerField(const vstring& field) {
    vstring text(field);
    text.trim();
    const char* start = text.text();
    if (*start == '\0') return std::nullopt;
    char* end = nullptr;
    const long value = std::strtol(start, &end, 10);
    if (end == start || *end != '\0') return std::nullopt;
    return value;
}

int columnOf(const vstring& field) {
    int column = 0, row = 0;
    parseCellName(field.text(), column, row);
    return column;
}

// The cell range of a number-format or justification record: every cell,
// or the two corners ordered and cut at the table's last column and shown
// row. False when there is nothing to format.
struct CellRange {
    int left = 0, top = 0, right = 0, bottom = 0;
};

bool rangeOf(Table& table, const NumberFormatRecord& record, CellRange& range) {
    const int lastColumn = table.columnCount - 1;
    const int lastRow = table.shownRowCount(DisplayModeScreen) - 1;
    if (lastColumn < 0 || lastRow < 0) return false;
    if (record.all != 0) {
        range = {0, 0, lastColumn, lastRow};
        return true;
    }
    parseCellName(record.upperLeft.text(), range.left, range.top);
    parseCellName(record.lowerRight.text(), range.right, range.bottom);
    if (range.left < 0 || range.top < 0 || range.right < 0 || range.bottom < 0) return false;
    if (range.right < range.left) std::swap(range.left, range.right);
    if (range.bottom < range.top) std::swap(range.top, range.bottom);
    range.right = std::min(range.right, lastColumn);
    range.bottom = std::min(range.bottom, lastRow);
    return range.left <= range.right && range.top <= range.bottom;
}

// Calls visit(column, table row, cell) for every cell of the range, walking
// the shown rows.
template <class Visit> void forEachCell(Table& table, const CellRange& range, Visit visit) {
    table.seekShownRow(range.top, DisplayModeScreen);
    for (int shown = range.top; shown <= range.bottom && table.rowCursor < table.rowCount; ++shown) {
        const int row = table.rowCursor;
        for (int column = range.left; column <= range.right; ++column)
            if (cell* c = table.cellAt(column, row)) visit(column, row, *c);
        table.nextShownRow(DisplayModeScreen);
    }
}

int justificationOf(const NumberFormatRecord& record) {
    if (record.right != 0) return cellflag::cellRight;
    if (record.centre != 0) return cellflag::cellCentre;
    return 0; // left
}

bool runDialog(const char* resource, const char* caption) {
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, resource);
    dialog->title = caption;
    return runModalDialog(dialog, false) == ui::IdOk;
}

// Runs the dialog on its record; anything but OK puts the record back.
template <class Record> bool askRecord(Record& record, const char* resource, const char* caption) {
    const Record before = record;
    if (runDialog(resource, caption)) return true;
    record = before;
    return false;
}

} // namespace

// ---------------------------------------------------------------------------
// Column width

void startColumnWidth(Table& table, const TableSelection& selection, ColumnWidthRecord& record) {
    record = ColumnWidthRecord{};
    const bool any = selection.any();
    record.all = any ? 0 : 1;
    record.selected = any ? 1 : 0;
    record.first = columnLetters(any ? selection.left : 0).c_str();
    record.last = columnLetters(any ? selection.right : 0).c_str();
    record.width = std::to_string(table.columnWidth(any ? selection.left : 0) / 10).c_str();
}

bool applyColumnWidth(Table& table, const ColumnWidthRecord& record) {
    int first = columnOf(record.first);
    int last = columnOf(record.last);
    if (record.all != 0) {
        first = 0;
        last = table.columnCount - 1;
    }
    const std::optional<long> width = integerField(record.width);
    if (!width || first < 0 || first > last || last >= table.columnCount || *width <= 0 || *width > 200)
        return false;
    for (int column = first; column <= last; ++column)
        table.setColumnWidth(column, static_cast<int>(*width) * 10);
    table.markModified();
    return true;
}

// ---------------------------------------------------------------------------
// Number format and justification

void startNumberFormat(Table& table, const TableSelection& selection, NumberFormatRecord& record) {
    record = NumberFormatRecord{};
    const bool any = selection.any();
    record.all = any ? 0 : 1;
    record.selected = any ? 1 : 0;
    record.upperLeft = any ? cellName(selection.left, selection.top).c_str() : "A1";
    record.lowerRight = any ? cellName(selection.right, selection.bottom).c_str() : "A1";
    // The first number cell with a format gives the starting values.
    int width = 9;
    int decimals = 2;
    if (any) {
        const CellRange range{selection.left, selection.top,
                              std::min(selection.right, table.columnCount - 1), selection.bottom};
        bool found = false;
        forEachCell(table, range, [&](int, int, cell& c) {
            if (found || c.kind != CellKindValue) return;
            const auto& number = static_cast<const valCell&>(c);
            if (number.width == 0) return;
            found = true;
            width = number.width;
            decimals = number.width < 0 && number.decimals == 0 ? 2 : number.decimals;
        });
    }
    if (width < 0) {
        record.fixedCharacters = 1;
        record.fixedDecimal = 0;
        record.width = std::to_string(width < -3 ? -width : 8).c_str();
    } else {
        record.fixedCharacters = 0;
        record.fixedDecimal = 1;
        record.width = "8";
    }
    record.decimals = std::to_string(decimals).c_str();
    record.noChange = 1;
    record.right = record.left = record.centre = 0;
}

bool applyNumberFormat(DenseTable& table, const NumberFormatRecord& record) {
    CellRange range;
    if (!rangeOf(table, record, range)) return false;
    const std::optional<long> width = integerField(record.width);
    const std::optional<long> decimals = integerField(record.decimals);
    // A cell's format holds a signed byte of width and a byte of decimals.
    if (!width || !decimals || *width <= 0 || *decimals < 0 ||
        *width > std::numeric_limits<std::int8_t>::max() || *decimals > 255)
        return false;
    const int newWidth = record.fixedCharacters != 0 ? -static_cast<int>(*width) : 12;
    const bool justify = record.noChange == 0;
    const int justification = justificationOf(record);
    bool changed = false;
    forEachCell(table, range, [&](int column, int row, cell& c) {
        if (c.kind != CellKindValue) return;
        auto& number = static_cast<valCell&>(c);
        number.width = static_cast<std::int8_t>(newWidth);
        number.decimals = static_cast<std::uint8_t>(*decimals);
        if (justify) number.flags = static_cast<std::uint8_t>(justification);
        table.storeCell(column, row, number);
        changed = true;
    });
    return changed;
}

bool applyJustification(DenseTable& table, const NumberFormatRecord& record) {
    if (record.noChange != 0) return false;
    CellRange range;
    if (!rangeOf(table, record, range)) return false;
    const int justification = justificationOf(record);
    constexpr int Bits = cellflag::cellRight | cellflag::cellCentre;
    bool changed = false;
    forEachCell(table, range, [&](int column, int row, cell& c) {
        c.flags = static_cast<std::uint8_t>((c.flags & ~Bits) | justification);
        table.storeCell(column, row, c);
        changed = true;
    });
    return changed;
}

// ---------------------------------------------------------------------------
// Insert and delete

void startInsertDelete(const TableSelection& selection, TableInsDelRecord& record) {
    record = TableInsDelRecord{};
    const bool any = selection.any();
    record.upperLeftName = any ? cellName(selection.left, selection.top).c_str() : "A1";
    record.lowerRightName = any ? cellName(selection.right, selection.bottom).c_str() : "A1";
    tableInsDelActionChosen(900);
}

void tableInsDelActionChosen(int controlId) {
    TableInsDelRecord& r = tableInsDelRecord;
    if (controlId == 900) {
        r.insert = 1;
        r.remove = 0;
        r.cellLabel = "Insert at &cell:";
        r.secondLabel = "&Number to insert:";
        r.cell = r.upperLeftName;
        r.second = "1";
    } else if (controlId == 901) {
        r.insert = 0;
        r.remove = 1;
        r.cellLabel = "&Delete from cell:";
        r.secondLabel = "&to cell:";
        r.cell = r.upperLeftName;
        r.second = r.lowerRightName;
    }
}

bool applyInsertDelete(DenseTable& table, const TableInsDelRecord& record) {
    if (errorPending()) return false;
    int column = 0, row = 0;
    parseCellName(record.cell.text(), column, row);
    const bool columns = record.columns != 0;
    if (record.insert != 0) {
        const std::optional<long> count = integerField(record.second);
        if (!count || *count <= 0 || *count > INT_MAX) return false;
        const int n = static_cast<int>(*count);
        if (columns)
            table.insertColumnsRows(n, 0, column, 0);
        else
            table.insertColumnsRows(0, n, 0, row);
        return !errorPending();
    }
    int toColumn = 0, toRow = 0;
    parseCellName(record.second.text(), toColumn, toRow);
    if (columns)
        table.deleteColumnsRows(std::abs(toColumn - column) + 1, 0, column, 0);
    else
        table.deleteColumnsRows(0, std::abs(toRow - row) + 1, 0, row);
    return !errorPending();
}

// ---------------------------------------------------------------------------
// Horizontal lines

void startTableLine(const TableSelection& selection, TableLineRecord& record) {
    record = TableLineRecord{};
    const bool any = selection.any();
    record.row = rowNumberText(any ? selection.top : 0).c_str();
    record.first = columnLetters(any ? selection.left : 0).c_str();
    record.last = columnLetters(any ? selection.right : 0).c_str();
}

bool applyTableLine(DenseTable& table, const TableLineRecord& record) {
    if (errorPending()) return false;
    int unused = 0, shownRow = 0;
    parseCellName(record.row.text(), unused, shownRow);
    int first = columnOf(record.first);
    int last = columnOf(record.last);
    if (last < first) std::swap(first, last);
    // The table grows to take a row or a column past its end.
    const int missingColumns = last + 1 - table.columnCount;
    const int missingRows = shownRow + 1 - table.shownRowCount(DisplayModeScreen);
    if (missingColumns > 0 || missingRows > 0) {
        table.insertColumnsRows(std::max(missingColumns, 0), std::max(missingRows, 0),
                                table.columnCount, table.rowCount);
        if (errorPending()) return false;
    }
    const int row = table.shownRowIndex(shownRow, DisplayModeScreen);
    if (row < 0 || row >= table.rowCount) return false;
    for (int column = first; column <= last; ++column) {
        cell* c = table.cellAt(column, row);
        if (c == nullptr) continue;
        if (record.add != 0)
            c->flags = static_cast<std::uint8_t>(c->flags | cellflag::cellRule);
        else
            c->flags = static_cast<std::uint8_t>(c->flags & ~cellflag::cellRule);
        table.storeCell(column, row, *c);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The views

bool runTableFormatView(DenseTable& table, int view) {
    if (errorPending()) return false;
    const TableSelection selection = paneSelectionOf(table);
    switch (view) {
    case 6:
        startColumnWidth(table, selection, columnWidthRecord);
        return askRecord(columnWidthRecord, "ColumnWidth", "Column Width") &&
               applyColumnWidth(table, columnWidthRecord);
    case 7:
        startNumberFormat(table, selection, numberFormatRecord);
        return askRecord(numberFormatRecord, "NumericFormat", "Number Format") &&
               applyNumberFormat(table, numberFormatRecord);
    case 8:
        startNumberFormat(table, selection, numberFormatRecord);
        return askRecord(numberFormatRecord, "Justify", "Justification") &&
               applyJustification(table, numberFormatRecord);
    case 9:
        table.gridLines = table.gridLines != 0 ? 0 : 1;
        table.markModified();
        return true;
    case 10:
        startInsertDelete(selection, tableInsDelRecord);
        return askRecord(tableInsDelRecord, "DenseInsDel", "Insert-Delete") &&
               applyInsertDelete(table, tableInsDelRecord);
    case 11:
        startTableLine(selection, tableLineRecord);
        return askRecord(tableLineRecord, "TableLine", "Horizontal Lines") &&
               applyTableLine(table, tableLineRecord);
    default:
        return false;
    }
}
