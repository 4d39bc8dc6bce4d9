// spreadsheet.cpp - the spreadsheet base, the display transformations and the matrix table.
//
// The series sheet lives in series_sheet.cpp and the group sheet in
// group_sheet.cpp; what they share (options, formats, dates, label rows)
// is here.
#include "table/spreadsheet.h"

#include "core/dependency.h"
#include "core/dialogs.h"
#include "core/session.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/views.h"
#include "numeric/numeric_container.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Display transformations

namespace {

struct TransformText {
    const char* listText;
    const char* titlePrefix;
};

constexpr TransformText transformTexts[DisplayTransformCount] = {
    {"Level", ""},
    {"1 Period Difference", "Difference "},
    {"1 Year Difference", "Year Difference "},
    {"1 Period % Change", "% Change "},
    {"1 Period % Change (annual rate)", "% Change (Annual Rate) "},
    {"1 Year % Change", "Year % Change "},
};

bool isDifferenceCode(int code) {
    return code == TransformDifference || code == TransformYearDifference;
}

// x(t) / x(t - k) for the ratio codes, NA when the lag value is NA or 0.
double ratioAt(const double* x, int t, int k) {
    const double lagged = x[t - k];
    if (isNA(lagged) || lagged == 0 || isNA(x[t])) return NA;
    return x[t] / lagged;
}

double differenceAt(const double* x, int t, int k) {
    if (isNA(x[t]) || isNA(x[t - k])) return NA;
    return x[t] - x[t - k];
}

} // namespace

const char* transformListText(int code) {
    return code >= 0 && code < DisplayTransformCount ? transformTexts[code].listText : "";
}

const char* transformTitlePrefix(int code) {
    return code >= 0 && code < DisplayTransformCount ? transformTexts[code].titlePrefix : "";
}

const char* transformSuffix(int flagWord) {
    switch (flagWord) {
    case 64:
        return " (dif)";
    case 128:
        return " (year dif)";
    case 4:
        return " (% ch.)";
    case 8:
        return " (year % ch.)";
    case 16:
        return " (% ch. a.r.)";
    default:
        return "";
    }
}

int transformLag(int code, int periodsPerYear) {
    if (code == TransformYearDifference || code == TransformYearPercentChange)
        return std::max(periodsPerYear, 1);
    return 1;
}

double transformedValue(const double* x, int n, int t, int code, int periodsPerYear) {
    if (x == nullptr || t < 0 || t >= n) return NA;
    if (isNA(x[t]) || code <= TransformLevel || code >= DisplayTransformCount) return x[t];
    const int k = transformLag(code, periodsPerYear);
    if (t - k < 0 || isNA(x[t - k])) return NA;
    if (isDifferenceCode(code)) return x[t] - x[t - k];
    if (x[t - k] == 0) return NA;
    const double ratio = x[t] / x[t - k];
    if (code == TransformPercentChangeAnnual)
        return 100 * (std::pow(ratio, std::max(periodsPerYear, 1)) - 1);
    return 100 * (ratio - 1);
}

double transformedValue(const series& x, int t, int code, int periodsPerYear) {
    return transformedValue(x.values(), x.observationCount(), t, code, periodsPerYear);
}

void transformSeries(series& target, const series& source, int code, int periodsPerYear) {
    if (errorPending()) return;
    const int n = std::min(target.observationCount(), source.observationCount());
    double* out = target.values();
    if (out == nullptr) return;
    for (int t = 0; t < n; ++t)
        out[t] = transformedValue(source, t, code, periodsPerYear);
    for (int t = n; t < target.observationCount(); ++t)
        out[t] = NA;
    target.markModified();
    notifyDependents(target, 0);
}

void setFromTransformed(series& x, double v, int t, int code, int periodsPerYear) {
    const int n = x.observationCount();
    double* values = x.values();
    if (values == nullptr || t < 0 || t >= n) return;
    if (isNA(v) || code <= TransformLevel || code >= DisplayTransformCount) {
        values[t] = v;
        x.markModified();
        notifyValueChanged(x, t, 1);
        return;
    }
    const int k = transformLag(code, periodsPerYear);
    if (code != TransformDifference && code != TransformYearDifference) {
        v = v / 100 + 1;
        if (code == TransformPercentChangeAnnual)
            v = std::pow(v, 1.0 / std::max(periodsPerYear, 1));
    }
    if (t - k < 0) return;
    const bool difference = isDifferenceCode(code);
    for (; t < n && !isNA(v); ++t) {
        // The transformed value of the next observation is taken before
        // this level changes, so that it is kept.
        double next = NA;
        if (t + 1 < n)
            next = difference ? differenceAt(values, t + 1, k) : ratioAt(values, t + 1, k);
        const double base = values[t - k];
        if (isNA(base))
            values[t] = NA;
        else
            values[t] = difference ? v + base : v * base;
        v = next;
    }
    x.markModified();
    notifyDependents(x, 0);
}

// ---------------------------------------------------------------------------
// SpreadSheet

namespace {

constexpr double InitialColumnFormat = -9.0;

} // namespace

SpreadSheet::SpreadSheet(nobject* shown, int columns, int rows, workfile* wf, int owns, int width)
    : Table(0, 0, width), sheetWorkfile(wf), source(shown), ownsSource(owns) {
    if (errorPending()) return;
    const sample* current = wf != nullptr ? wf->currentSample() : activeSample();
    sheetSample = current != nullptr ? std::make_unique<sample>(*current) : std::make_unique<sample>();
    if (errorPending()) return;
    spreadsheetStyle = 1;
    gridLines = 1;
    resize(columns, rows, width);
    headerRows = 1;
    headerColumns = 1;
    headerRuleRow = 0;
    elementCell.matrix = dynamic_cast<const vmatrix*>(shown);
    elementCell.flags = cellflag::cellCentre;
    const int options = shown != nullptr ? shown->displayOption(0) : 0;
    sampleRowsOnly = (options & sheetoption::sampleRowsOnly) != 0 ? 1 : 0;
    editMode = (options & sheetoption::editMode) != 0 ? 1 : 0;
    labelsShown = (options & sheetoption::labelsHidden) != 0 ? 0 : 1;
    transposed = (options & sheetoption::transposed) != 0 ? 1 : 0;
    transform = TransformLevel;
}

SpreadSheet::~SpreadSheet() {
    if (ownsSource != 0 && source != nullptr) {
        GlobalErrorHolder hold;
        source->discard();
    }
}

vstring SpreadSheet::title() const {
    vstring text(transformTitlePrefix(transform));
    text.append(Table::title());
    return text;
}

void SpreadSheet::resize(int columns, int rows, int width) {
    if (errorPending()) return;
    const std::size_t old = columnFormats.size();
    const double last = old > 0 ? columnFormats.back() : InitialColumnFormat;
    resizeGrid(columns, rows, width);
    if (errorPending()) return;
    columnFormats.resize(static_cast<std::size_t>(std::max(columns, 0)) + 7, last);
}

void SpreadSheet::setDateColumnWidth(int width) {
    const sample* s = sheetSample ? sheetSample.get() : activeSample();
    const int frequency = s != nullptr ? s->frequency : FreqUndated;
    int extra = 100;
    if (frequency == FreqAnnual || frequency == FreqUndated)
        extra = 70;
    else if (frequency == FreqQuarterly || frequency == FreqSemiannual)
        extra = 90;
    setColumnWidth(0, width + extra);
}

void SpreadSheet::saveDisplayState() {
    if (source == nullptr) return;
    int options = 0;
    if (sampleRowsOnly != 0) options |= sheetoption::sampleRowsOnly;
    if (editMode != 0) options |= sheetoption::editMode;
    if (labelsShown == 0) options |= sheetoption::labelsHidden;
    if (transposed != 0) options |= sheetoption::transposed;
    source->setDisplayOption(0, options);
}

double SpreadSheet::columnFormat(int column) const {
    const std::size_t at = static_cast<std::size_t>(std::max(column + 1, 0));
    return at < columnFormats.size() ? columnFormats[at] : InitialColumnFormat;
}

void SpreadSheet::setColumnFormat(int column, double digits) {
    const std::size_t at = static_cast<std::size_t>(std::max(column + 1, 0));
    if (at < columnFormats.size()) columnFormats[at] = digits;
}

int SpreadSheet::periodsPerYear() const {
    return sheetSample ? std::max(sheetSample->periodsPerYear, 1) : 1;
}

vstring SpreadSheet::observationLabel(int t) const {
    if (!sheetSample) return vstring();
    return vstring(sheetSample->formatObs(t));
}

int SpreadSheet::observationCount() const {
    if (sheetWorkfile != nullptr) return sheetWorkfile->observationCount();
    return activeWorkfile != nullptr ? activeWorkfile->observationCount() : 0;
}

void SpreadSheet::listRows() {
    if (sampleRowsOnly != 0)
        listSampleRows();
    else
        listAllRows();
}

InsDelRecord insDelRecord;
DisplayUnitsRecord displayUnitsRecord;

int editDisplayUnits(int& code) {
    if (errorPending()) return 2;
    displayUnitsRecord.transform =
        code >= 0 && code < DisplayTransformCount ? code : TransformLevel;
    const DisplayUnitsRecord before = displayUnitsRecord;
    auto* dialog = new ResourceDialog(ui::CommandWindowRef, "SeriesTransform");
    dialog->title = "Display Units";
    if (runModalDialog(dialog, false) != ui::IdOk) {
        displayUnitsRecord = before;
        return 2;
    }
    code = displayUnitsRecord.transform;
    return 1;
}

namespace {

// Inserts or deletes observation t of n values.
void shiftValues(double* x, int n, int t, bool insert) {
    if (x == nullptr || t < 0 || t >= n) return;
    if (insert) {
        for (int i = n - 1; i > t; --i)
            x[i] = x[i - 1];
        x[t] = NA;
    } else {
        for (int i = t; i + 1 < n; ++i)
            x[i] = x[i + 1];
        x[n - 1] = NA;
    }
}

} // namespace

bool SpreadSheet::insertDeleteObsDialog(int t) {
    if (errorPending() || source == nullptr || !sheetSample) return false;
    insDelRecord = InsDelRecord{};
    insDelRecord.observation = observationLabel(std::max(t, 0));
    ResourceDialog* dialog = new ResourceDialog(ui::CommandWindowRef, "InsDel");
    dialog->title = "Insert-Delete Observation";
    const InsDelRecord before = insDelRecord;
    if (runModalDialog(dialog, false) != ui::IdOk) {
        insDelRecord = before;
        return false;
    }
    vstring text(insDelRecord.observation);
    text.trim();
    const int obs = sheetSample->parseDate(text);
    if (errorPending()) {
        reportError();
        return false;
    }
    const int n = observationCount();
    if (obs < 0 || obs >= n) return false;
    const bool insert = insDelRecord.insert != 0;
    std::vector<series*> columns;
    if (auto* one = dynamic_cast<series*>(source)) columns.push_back(one);
    if (auto* list = dynamic_cast<var_list*>(source))
        for (int i = 0; i < list->count(); ++i)
            if (auto* member = dynamic_cast<series*>(list->memberAt(i))) columns.push_back(member);
    for (series* column : columns) {
        shiftValues(column->values(), std::min(n, column->observationCount()), obs, insert);
        column->markModified();
    }
    source->markModified();
    return !columns.empty();
}

void SpreadSheet::toggleTranspose() {
    transposed = transposed != 0 ? 0 : 1;
    saveDisplayState();
}

// ---------------------------------------------------------------------------
// MatrixTable

namespace {

vstring numberedHead(char letter, int n) {
    vstring text;
    text.appendChar(letter);
    text.appendText(std::to_string(n).c_str());
    return text;
}

constexpr std::uint8_t ProtectedCentred = cellflag::cellProtected | cellflag::cellCentre;

} // namespace

MatrixTable::MatrixTable(nvMatrix* matrix, workfile* wf, int width)
    : SpreadSheet(matrix, 1 + (matrix != nullptr ? matrix->columnCount() : 0),
                  FirstDataRow + (matrix != nullptr ? matrix->rowCount() : 0), wf, 0, width) {
    if (errorPending()) return;
    layoutColumnCount = std::max(layoutColumnCount, 5);
    tableKind = TableKindMatrixSheet;
    headerRuleRow = -1;
    setColumnWidth(0, 80);
    if (matrix != nullptr) setTitle(vstring(matrix->displayName()));
    applyLabelRows();
}

int MatrixTable::labelLineCount() const {
    if (source == nullptr) return 0;
    int used = 0;
    for (int n = 0; n < LabelRowCount; ++n)
        if (!labelLine(*source, n).empty()) used = n + 1;
    return used;
}

void MatrixTable::showLabelRows() {
    const int used = labelLineCount();
    const int marked = std::min(used + 1, LabelRowCount);
    for (int i = 0; i < LabelRowCount; ++i)
        setRowFlags(FirstLabelRow + i, i < marked ? rowflag::rowLabel : rowflag::rowHidden);
    layoutColumnCount = columnCount < 6 ? 5 : columnCount;
}

void MatrixTable::hideLabelRows() {
    for (int i = 0; i < LabelRowCount; ++i)
        setRowFlags(FirstLabelRow + i, rowflag::rowHidden);
    layoutColumnCount = columnCount;
}

void MatrixTable::applyLabelRows() {
    if (labelsShown != 0)
        showLabelRows();
    else
        hideLabelRows();
}

cell* MatrixTable::labelRowCell(int column, int row) {
    if (row < FirstLabelRow || row >= FirstDataRow) return nullptr;
    if (column == 0) {
        textCell.setText(vstring());
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    textCell.setText(source != nullptr ? labelLine(*source, row - 1) : vstring());
    textCell.flags = row == FirstLabelRow ? ProtectedCentred : cellflag::cellCentre;
    return &textCell;
}

cell* MatrixTable::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (column == 0 && row == 0) return nullptr;
    if (cell* label = labelRowCell(column, row)) return label;
    if (row == 0) {
        textCell.setText(numberedHead('C', column));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    if (column == 0) {
        textCell.setText(numberedHead('R', row - FirstDataRow + 1));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    elementCell.column = column - 1;
    elementCell.row = row - FirstDataRow;
    elementCell.flags = cellflag::cellCentre;
    elementCell.setFormat(columnFormat(column));
    return &elementCell;
}

int MatrixTable::setCellTextC(int column, int row, const char* text) {
    if (column <= 0 || row <= 0 || column >= columnCount || row >= rowCount) return 0;
    if (source != nullptr) source->markModified();
    if (row >= FirstDataRow) return Table::setCellTextC(column, row, text);
    if (source != nullptr) setLabelLine(*source, row - 1, vstring(text != nullptr ? text : ""));
    applyLabelRows();
    changeState = 3;
    return errorPending() ? 0 : 1;
}

// ---------------------------------------------------------------------------
// The view of an object

Table* makeSpreadsheetView(nobject& object) {
    if (errorPending()) return nullptr;
    workfile* wf = currentWorkfile();
    Table* made = nullptr;
    switch (object.typeCode()) {
    case TypeSeries:
        made = new SeriesSpreadSheet(static_cast<series*>(&object), wf);
        break;
    case TypeGroup:
        if (auto* group = dynamic_cast<var_list*>(&object)) made = new GroupSpreadSheet(group, wf, 0);
        break;
    case TypeSym:
    case TypeMatrix:
    case TypeVector:
    case TypeCoef:
        if (auto* matrix = dynamic_cast<nvMatrix*>(&object)) made = new MatrixTable(matrix, wf, 120);
        break;
    default:
        break;
    }
    if (made != nullptr && errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}
