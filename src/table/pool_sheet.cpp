// pool_sheet.cpp - the spreadsheet of a pool list: pool series across, cross-section periods down.
#include "table/spreadsheet.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "core/na.h"
#include "workfile/panel_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t ProtectedCentred = cellflag::cellProtected | cellflag::cellCentre;
constexpr int PoolColumnWidth = 120;

} // namespace

PanelSpreadSheet::PanelSpreadSheet(nobject* pool, PanelList* list, workfile* wf, int byPeriod)
    : SpreadSheet(pool, 0, 0, wf, 0, PoolColumnWidth), panel_(list) {
    if (errorPending()) return;
    tableKind = TableKindPoolSheet;
    transposed = byPeriod != 0 ? 1 : 0;
    elementCell.matrix = nullptr;
    periodCount = shownPeriods = observationCount();
    sampleRowsOnly = 1;
    listRows();
    headerRuleRow = 0;
}

PanelSpreadSheet::~PanelSpreadSheet() = default;

void PanelSpreadSheet::layoutGrid() {
    const int crossSections = panel_ != nullptr ? panel_->crossSectionCount() : 0;
    const int columns = 1 + (panel_ != nullptr ? panel_->memberCount() : 0);
    resize(columns, shownPeriods * crossSections + 1, PoolColumnWidth);
    if (errorPending()) return;
    std::size_t longest = 0;
    if (panel_ != nullptr)
        for (const std::string& id : panel_->crossSectionIds())
            longest = std::max(longest, id.size());
    setDateColumnWidth(static_cast<int>(longest) * 10);
    layoutColumnCount = columnCount;
}

void PanelSpreadSheet::listSampleRows() {
    rowMap.clear();
    if (sheetSample) {
        const int n = observationCount();
        for (int t = std::max(sheetSample->first, 0); t <= sheetSample->last && t < n; ++t)
            if (sheetSample->isIncluded(t)) rowMap.push_back(t);
    }
    shownPeriods = static_cast<int>(rowMap.size());
    layoutGrid();
    sampleRowsOnly = 1;
    changeState = 1;
}

void PanelSpreadSheet::listAllRows() {
    const int n = observationCount();
    rowMap.resize(static_cast<std::size_t>(n));
    for (int t = 0; t < n; ++t)
        rowMap[static_cast<std::size_t>(t)] = t;
    shownPeriods = n;
    layoutGrid();
    sampleRowsOnly = 0;
    changeState = 1;
}

void PanelSpreadSheet::toggleTranspose() {
    transposed = transposed != 0 ? 0 : 1;
    changeState = 1;
}

bool PanelSpreadSheet::rowPlace(int row, int& crossSection, int& observation) const {
    const int crossSections = panel_->crossSectionCount();
    if (row < 1 || shownPeriods <= 0 || crossSections <= 0) return false;
    const int q = row - 1;
    int period = 0;
    if (transposed != 0) {
        crossSection = q % crossSections;
        period = q / crossSections;
    } else {
        crossSection = q / shownPeriods;
        period = q % shownPeriods;
    }
    if (crossSection >= crossSections || period >= shownPeriods) return false;
    observation = rowMap[static_cast<std::size_t>(period)];
    return true;
}

cell* PanelSpreadSheet::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount || panel_ == nullptr)
        return nullptr;
    if (row == 0) {
        textCell.setText(column == 0 ? vstring("obs")
                                     : vstring(panel_->seriesNameAt(column - 1).c_str()));
        textCell.flags = column == 0 ? ProtectedCentred : cellflag::cellCentre;
        return &textCell;
    }
    int crossSection = 0;
    int t = 0;
    if (!rowPlace(row, crossSection, t)) return nullptr;
    if (column == 0) {
        vstring label(panel_->crossSectionId(crossSection).c_str());
        label.appendText("-");
        label.append(observationLabel(t));
        textCell.setText(label);
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    // Element (column - 1, t + cross-section x periods) of the stacked list.
    const double* value = panel_->stackedCell(column - 1, t + crossSection * periodCount);
    numberCell.flags = cellflag::cellCentre;
    numberCell.setFormat(columnFormat(column));
    numberCell.number = value != nullptr ? *value : NA;
    return &numberCell;
}

int PanelSpreadSheet::setCellTextC(int column, int row, const char* text) {
    if (errorPending() || panel_ == nullptr || column < 1 || column >= columnCount) return 0;
    int crossSection = 0;
    int t = 0;
    if (!rowPlace(row, crossSection, t)) return 0;
    double* cellValue = panel_->stackedCell(column - 1, t + crossSection * periodCount);
    if (cellValue == nullptr) return 0;
    *cellValue = parseNumberWithCommas(text != nullptr ? text : "");
    if (nobject* member = panel_->group(crossSection)->memberAt(column - 1)) member->markModified();
    refreshWorkfileWindow();
    return 1;
}
