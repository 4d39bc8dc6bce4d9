// result_sheets.cpp - sheets of results: a group over a given sample, labelled matrices,
// matrices of texts, and the actual/fitted/residual view of an equation.
//
// These views are built by the subsystems that produce the results; the
// data stay where they are and every cell is read on demand, as in the
// other spreadsheets.
#include "table/spreadsheet.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/numeric_container.h"
#include "workfile/member_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t ProtectedCentred = cellflag::cellProtected | cellflag::cellCentre;
constexpr std::uint8_t NoMark = 255;

bool isBlankChar(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

vstring labelWord(const vstring& text, int n) {
    const char* p = text.text();
    for (int k = 1; *p != '\0'; ++k) {
        while (isBlankChar(*p))
            ++p;
        if (*p == '\0') break;
        const char* start = p;
        while (*p != '\0' && !isBlankChar(*p))
            ++p;
        if (k == n) return vstring(start, static_cast<int>(p - start));
    }
    return vstring();
}

// ---------------------------------------------------------------------------
// GroupDisplaySheet

GroupDisplaySheet::GroupDisplaySheet(var_list* group, workfile* wf, int orientation,
                                     const sample& rows)
    : GroupSpreadSheet(group, wf, orientation) {
    if (errorPending()) return;
    setRowsFromSample(rows);
}

void GroupDisplaySheet::setRowsFromSample(const sample& rows) {
    rowMap.assign(1, 0);
    const int n = observationCount();
    for (int t = std::max(rows.first, 0); t <= rows.last && t < n; ++t)
        if (rows.isIncluded(t)) rowMap.push_back(t);
    layoutGrid(static_cast<int>(rowMap.size()));
    sampleRowsOnly = 1;
    changeState = 1;
}

// ---------------------------------------------------------------------------
// LabeledMatrixTable

LabeledMatrixTable::LabeledMatrixTable(nvMatrix* matrix, workfile* wf,
                                       const vstring& columnLabelText,
                                       const vstring& rowLabelText, const vstring& titleText,
                                       int ownsMatrix)
    : SpreadSheet(matrix, 1 + (matrix != nullptr ? matrix->columnCount() : 0),
                  1 + (matrix != nullptr ? matrix->rowCount() : 0), wf, ownsMatrix, 120),
      columnLabels(columnLabelText), rowLabels(rowLabelText) {
    if (errorPending()) return;
    tableKind = TableKindPlain;
    editMode = 0;
    if (!titleText.empty()) setTitle(titleText);
    headerRuleRow = 0;
}

cell* LabeledMatrixTable::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (column == 0 && row == 0) return nullptr;
    if (row == 0 || column == 0) {
        textCell.setText(row == 0 ? labelWord(columnLabels, column) : labelWord(rowLabels, row));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    elementCell.column = column - 1;
    elementCell.row = row - 1;
    elementCell.flags = cellflag::cellCentre;
    elementCell.setFormat(columnFormat(column));
    return &elementCell;
}

// ---------------------------------------------------------------------------
// VStringMatrixTable

VStringMatrixTable::VStringMatrixTable(const std::vector<std::string>& strings, int columns,
                                       int rows, const vstring& columnLabelText,
                                       const vstring& rowLabelText, const vstring& titleText,
                                       int owns)
    : Table(std::max(columns, 0) + 1, std::max(rows, 0) + 1, 100), ownsSource(owns),
      texts(strings), textColumns(std::max(columns, 0)), textRows(std::max(rows, 0)),
      columnLabels(columnLabelText), rowLabels(rowLabelText) {
    texts.resize(static_cast<std::size_t>(textColumns) * static_cast<std::size_t>(textRows));
    editMode = 0;
    if (!titleText.empty()) setTitle(titleText);
    if (errorPending()) return;
    textCell.flags = ProtectedCentred;
    spreadsheetStyle = 1;
    gridLines = 1;
    headerRows = 1;
    headerColumns = 1;
    headerRuleRow = 0;
}

cell* VStringMatrixTable::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (column == 0 && row == 0) return nullptr;
    textCell.flags = ProtectedCentred;
    if (row == 0) {
        textCell.setText(labelWord(columnLabels, column));
    } else if (column == 0) {
        textCell.setText(labelWord(rowLabels, row));
    } else {
        const std::string& text =
            texts[static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(textRows) +
                  static_cast<std::size_t>(row - 1)];
        textCell.setText(vstring(text.data(), static_cast<int>(text.size())));
    }
    return &textCell;
}

// ---------------------------------------------------------------------------
// ResidTable

namespace {

constexpr int ResidColumns = 5;
constexpr int ResidNumberWidth = 90;
constexpr int ResidPlotAndDateWidth = 340;
constexpr double ResidFormat = -8.0;
// The plot spans 233 of the 253 steps of a text bar, from step 12.
constexpr double PlotSpan = 233;
constexpr double PlotMargin = 12;

std::uint8_t truncatedMark(double position) {
    if (isNA(position) || !std::isfinite(position)) return NoMark;
    return static_cast<std::uint8_t>(std::clamp(std::trunc(position), 0.0, 253.0));
}

} // namespace

ResidTable::ResidTable(const sample& estimationSample, series* residualSeries, series* actualSeries,
                       nobject* shownEquation, double regressionStdError, workfile* wf,
                       int ownsSeries)
    : SpreadSheet(residualSeries, ResidColumns,
                  1 + (residualSeries != nullptr ? residualSeries->observationCount() : 0), wf, 0,
                  120),
      residuals(residualSeries), actuals(actualSeries), equation(shownEquation),
      ownsData(ownsSeries) {
    if (errorPending()) return;
    sheetSample = std::make_unique<sample>(estimationSample);
    if (errorPending()) return;
    editMode = 0;
    setDateColumnWidth(0);
    gridLines = 0;
    tableKind = TableKindFittedResidual;
    std::fill(columnFormats.begin(), columnFormats.end(), ResidFormat);
    for (int k = 1; k <= 3; ++k)
        setColumnWidth(k, ResidNumberWidth);
    setColumnWidth(4, ResidPlotAndDateWidth - columnWidth(0));

    const int n = rowCount - 1;
    setRowFlags(0, 0x01);
    double largest = isNA(regressionStdError) ? 0 : std::fabs(regressionStdError);
    const double s = largest;
    for (int t = 0; t < n; ++t) {
        const bool included = sheetSample->isIncluded(t);
        setRowFlags(t + 1, included ? 0 : rowflag::rowHidden);
        if (!included || residuals == nullptr) continue;
        const double e = residuals->values()[t];
        if (!isNA(e)) largest = std::max(largest, std::fabs(e));
    }
    const int last = sheetSample->last;
    if (last >= 0 && last < n) setRowFlags(last + 1, rowFlags(last + 1) | 0x01);
    // A fit whose residuals and standard error are all 0 has no scale: its
    // points all sit on the centre line.
    if (largest > 0) {
        plotScale = PlotSpan / (2 * largest);
        plotOffset = largest * plotScale + PlotMargin;
    } else {
        plotScale = 0;
        plotOffset = PlotSpan / 2 + PlotMargin;
    }
    barCell.marks[3] = truncatedMark(plotOffset);
    barCell.marks[4] = 0;
    barCell.marks[5] = 253;
    barCell.marks[6] = truncatedMark(plotOffset - s * plotScale);
    barCell.marks[7] = truncatedMark(plotOffset + s * plotScale);
}

ResidTable::~ResidTable() {
    if (ownsData == 0) return;
    GlobalErrorHolder hold;
    for (series* data : {residuals, actuals})
        if (data != nullptr) data->discard();
    residuals = actuals = nullptr;
}

std::uint8_t ResidTable::plotMark(int t) const {
    if (residuals == nullptr || t < 0 || t >= rowCount - 1 || t >= residuals->observationCount())
        return NoMark;
    // A neighbour outside the estimation sample is not shown, and the
    // scale does not cover it: the plot joins no point to it.
    if (!sheetSample->isIncluded(t)) return NoMark;
    const double e = residuals->values()[t];
    if (isNA(e)) return NoMark;
    return truncatedMark(e * plotScale + plotOffset);
}

cell* ResidTable::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (row == 0) {
        static const char* const heads[ResidColumns] = {"obs", "Actual", "Fitted", "Residual",
                                                        "Residual Plot"};
        textCell.setText(vstring(heads[column]));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    const int t = row - 1;
    switch (column) {
    case 0:
        textCell.setText(observationLabel(t));
        textCell.flags = ProtectedCentred;
        return &textCell;
    case 1:
    case 3:
        elementCell.matrix = column == 1 ? static_cast<const vmatrix*>(actuals)
                                         : static_cast<const vmatrix*>(residuals);
        elementCell.column = 0;
        elementCell.row = t;
        elementCell.flags = cellflag::cellCentre;
        elementCell.setFormat(columnFormat(column));
        return &elementCell;
    case 2: {
        double fitted = NA;
        if (actuals != nullptr && residuals != nullptr && t < actuals->observationCount() &&
            t < residuals->observationCount()) {
            const double y = actuals->values()[t];
            const double e = residuals->values()[t];
            if (!isNA(y) && !isNA(e)) fitted = y - e;
        }
        numberCell.number = fitted;
        numberCell.flags = cellflag::cellCentre;
        numberCell.setFormat(columnFormat(column));
        return &numberCell;
    }
    default:
        if (plotMark(t) == NoMark) return nullptr;
        barCell.marks[0] = plotMark(t);
        barCell.marks[1] = plotMark(t - 1);
        barCell.marks[2] = plotMark(t + 1);
        barCell.flags = cellflag::cellCentre;
        return &barCell;
    }
}
