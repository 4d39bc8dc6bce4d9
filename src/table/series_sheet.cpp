// series_sheet.cpp - the spreadsheet of a series: one column of values, or several observations a row.
//
// Rows from 21 on hold the observations; the one-column layout puts one
// observation on each, the multi-column layout a whole number of them
// (five years, four quarters, six months ...), with empty protected cells
// before the first observation so that a row always starts at the same
// period. In both, the observation of column c in row r is
// (r - 21) x (columnCount - 1) + c - 1 - startOffset.
#include "table/spreadsheet.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "workfile/series.h"

#include <algorithm>
#include <string>

namespace {

constexpr std::uint8_t ProtectedCentred = cellflag::cellProtected | cellflag::cellCentre;

// Observations a row holds in the multi-column layout, and the empty cells
// before the first one, by the frequency of the sample.
struct RowShape {
    int perRow;
    int offset;
    int headerBase;
};

RowShape multiColumnShape(const sample& s) {
    const CalendarDate first = s.dateOfObs(0);
    switch (s.frequency) {
    case FreqAnnual:
        return {5, ((first.year % 5) + 5) % 5, 0};
    case FreqQuarterly:
        return {4, ((s.obsQuarter(0) - 1) % 4 + 4) % 4, 1};
    case FreqMonthly:
        return {6, ((s.obsMonth(0) - 1) % 6 + 6) % 6, 1};
    case FreqDaily7:
        return {7, 0, 1};
    case FreqSemiannual:
        return {2, ((s.obsQuarter(0) == 3 ? 1 : 0) + 2) % 2, 1};
    default:
        return {5, 0, 1};
    }
}

} // namespace

SeriesSpreadSheet::SeriesSpreadSheet(series* shown, workfile* wf) : MatrixTable(shown, wf, 120) {
    if (errorPending()) return;
    tableKind = TableKindSeriesSheet;
    setDateColumnWidth(0);
    headerRuleRow = -1;
    firstRow = 1;
    const int options = shown != nullptr ? shown->displayOption(0) : 0;
    if (sampleRowsOnly != 0) {
        oneColumnLayout();
        listSampleRows();
    } else {
        listAllRows();
        if ((options & sheetoption::transposed) != 0)
            multiColumnLayout();
        else
            oneColumnLayout();
    }
}

series& SeriesSpreadSheet::shownSeries() const {
    return *static_cast<series*>(source);
}

void SeriesSpreadSheet::oneColumnLayout() {
    const int n = source != nullptr ? shownSeries().observationCount() : 0;
    const int dateWidth = columnWidth(0);
    resize(2, FirstDataRow + n, 120);
    setColumnWidth(0, dateWidth);
    setColumnWidth(1, 120);
    startOffset = 0;
    transposed = 0;
    applyLabelRows();
    if (labelsShown == 0) layoutColumnCount = 2;
    saveDisplayState();
}

void SeriesSpreadSheet::multiColumnLayout() {
    if (sampleRowsOnly != 0) listAllRows();
    const int n = source != nullptr ? shownSeries().observationCount() : 0;
    const RowShape shape = multiColumnShape(*sheetSample);
    startOffset = shape.offset;
    headerBase = shape.headerBase;
    const int dateWidth = columnWidth(0);
    const int columns = shape.perRow + 1;
    resize(columns, (n + startOffset + shape.perRow - 1) / shape.perRow + FirstDataRow, 120);
    setColumnWidth(0, dateWidth);
    for (int k = 1; k < columns; ++k)
        setColumnWidth(k, 120);
    for (int r = FirstDataRow; r < rowCount; ++r)
        setRowFlags(r, 0);
    applyLabelRows();
    layoutColumnCount = columns;
    transposed = 1;
    saveDisplayState();
}

void SeriesSpreadSheet::toggleTranspose() {
    if (transposed != 0)
        oneColumnLayout();
    else
        multiColumnLayout();
}

int SeriesSpreadSheet::observationAt(int column, int row) const {
    return (row - FirstDataRow) * (columnCount - 1) + column - 1 - startOffset;
}

cell* SeriesSpreadSheet::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (row == 0) {
        if (transposed != 0 && column >= 1)
            textCell.setText(vstring(std::to_string(column + headerBase - 1).c_str()));
        else
            textCell.setText(vstring());
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    if (cell* label = labelRowCell(column, row)) return label;
    if (column == 0) {
        textCell.setText(observationLabel(observationAt(1, row)));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    const int t = observationAt(column, row);
    lastObs = t;
    series& x = shownSeries();
    if (t < 0 || t >= x.observationCount()) {
        textCell.setText(vstring());
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    numberCell.flags = x.isRemovable() != 0 ? cellflag::cellCentre : ProtectedCentred;
    numberCell.setFormat(columnFormat(column));
    numberCell.number = transformedValue(x, t, transform, periodsPerYear());
    return &numberCell;
}

int SeriesSpreadSheet::setCellTextC(int column, int row, const char* text) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return 0;
    if (source == nullptr || source->isRemovable() == 0) return 0;
    if (row < FirstDataRow) return MatrixTable::setCellTextC(column, row, text);
    if (column == 0) return 0;
    const int t = observationAt(column, row);
    if (t < 0 || t >= shownSeries().observationCount()) return 0;
    if (MatrixTable::setCellTextC(column, row, text) == 0) return 0;
    setFromTransformed(shownSeries(), numberCell.number, t, transform, periodsPerYear());
    refreshWindowIfStale(*source);
    refreshWorkfileWindow();
    return errorPending() ? 0 : 1;
}

void SeriesSpreadSheet::listSampleRows() {
    if (transposed != 0) oneColumnLayout();
    for (int r = FirstDataRow; r < rowCount; ++r) {
        const int t = r - FirstDataRow;
        setRowFlags(r, sheetSample && sheetSample->isIncluded(t) ? 0 : rowflag::rowHidden);
    }
    sampleRowsOnly = 1;
    changeState = 1;
}

void SeriesSpreadSheet::listAllRows() {
    for (int r = FirstDataRow; r < rowCount; ++r)
        setRowFlags(r, 0);
    sampleRowsOnly = 0;
    changeState = 1;
}
