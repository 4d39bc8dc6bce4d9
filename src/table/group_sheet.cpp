// group_sheet.cpp - the spreadsheet of a group: one column (or row) per member and a spare one.
//
// Positions are counted along two axes: the observation axis (rows, or
// columns when transposed), whose position 0 is the header of member
// names and position p >= 1 shows observation rowMap[p]; and the member
// axis, whose position 0 holds the dates, position m >= 1 member m - 1 and
// position n + 1 the spare entry where typing a name or a value adds a new
// series. A member given with a lag shows its lagged values.
#include "table/spreadsheet.h"

#include "table/output_filters.h"

#include "core/dependency.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint8_t ProtectedCentred = cellflag::cellProtected | cellflag::cellCentre;
constexpr int GroupColumnWidth = 130;
constexpr int TransposedColumnWidth = 110;

// A member the sheet can write into: a series that is no formula and no
// series the workfile keeps for itself.
series* changeableSeries(nobject* member) {
    if (member == nullptr || member->typeCode() != TypeSeries) return nullptr;
    if (member->isRemovable() == 0) return nullptr;
    return static_cast<series*>(member);
}

} // namespace

GroupSpreadSheet::GroupSpreadSheet(var_list* shownGroup, workfile* wf, int orientation)
    : SpreadSheet(shownGroup, 0, 0, wf, orientation != 0 ? 1 : 0, GroupColumnWidth) {
    if (errorPending()) return;
    tableKind = TableKindGroupSheet;
    if (orientation > 0) transposed = 0;
    layoutGrid(observationCount() + 1);
    listRows();
    headerRuleRow = 0;
}

var_list& GroupSpreadSheet::group() const {
    return *static_cast<var_list*>(source);
}

int GroupSpreadSheet::memberCount() const {
    return source != nullptr ? group().count() : 0;
}

void GroupSpreadSheet::layoutGrid(int observationPositions) {
    const int members = memberCount() + 2;
    const int width = transposed != 0 ? TransposedColumnWidth : GroupColumnWidth;
    if (transposed != 0)
        resize(observationPositions, members, width);
    else
        resize(members, observationPositions, width);
    if (errorPending()) return;
    for (int k = 0; k < columnCount; ++k)
        setColumnWidth(k, width);
    if (transposed != 0)
        setColumnWidth(0, GroupColumnWidth);
    else
        setDateColumnWidth(0);
    layoutColumnCount = columnCount;
}

void GroupSpreadSheet::listSampleRows() {
    rowMap.assign(1, 0);
    if (sheetSample) {
        const int n = observationCount();
        for (int t = std::max(sheetSample->first, 0); t <= sheetSample->last && t < n; ++t)
            if (sheetSample->isIncluded(t)) rowMap.push_back(t);
    }
    layoutGrid(static_cast<int>(rowMap.size()));
    sampleRowsOnly = 1;
    changeState = 1;
}

void GroupSpreadSheet::listAllRows() {
    const int n = observationCount();
    rowMap.resize(static_cast<std::size_t>(n) + 1);
    for (int p = 1; p <= n; ++p)
        rowMap[static_cast<std::size_t>(p)] = p - 1;
    layoutGrid(n + 1);
    sampleRowsOnly = 0;
    changeState = 1;
}

void GroupSpreadSheet::toggleTranspose() {
    SpreadSheet::toggleTranspose();
    layoutGrid(static_cast<int>(rowMap.size()));
    changeState = 1;
}

cell* GroupSpreadSheet::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    const int p = transposed != 0 ? column : row;
    const int m = transposed != 0 ? row : column;
    const int n = memberCount();
    if (p == 0 && m == 0) {
        textCell.setText(vstring("obs"));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    if (m == n + 1) {
        textCell.setText(vstring());
        textCell.flags = cellflag::cellCentre;
        return &textCell;
    }
    if (m > n + 1 || p >= static_cast<int>(rowMap.size())) return nullptr;
    if (p == 0) {
        textCell.setText(group().memberName(m - 1));
        textCell.flags = cellflag::cellCentre;
        return &textCell;
    }
    const int t = rowMap[static_cast<std::size_t>(p)];
    if (m == 0) {
        textCell.setText(observationLabel(t));
        textCell.flags = ProtectedCentred;
        return &textCell;
    }
    nobject* member = group().memberAt(m - 1);
    numberCell.flags = changeableSeries(member) != nullptr ? cellflag::cellCentre : ProtectedCentred;
    numberCell.setFormat(columnFormat(column));
    numberCell.number = NA;
    if (member != nullptr && member->typeCode() == TypeSeries)
        numberCell.number = transformedValue(*static_cast<series*>(member),
                                             t + group().memberLag(m - 1), transform,
                                             periodsPerYear());
    return &numberCell;
}

bool GroupSpreadSheet::confirmPaste(int column, int row, const char* text) {
    int lines = 0, cells = 0;
    measurePasteText(text != nullptr ? text : "", lines, cells);
    const int created = transposed != 0 ? row + lines - rowCount + 1 : column + cells - columnCount + 1;
    if (created <= 50) return true;
    const std::string question = "The Paste operation you have requested will create " + std::to_string(created) +
                                 " new series.\r\n\r\nContinue with Paste?";
    return askQuestion("YNQuestion", question.c_str()) == ui::IdYes;
}

int GroupSpreadSheet::setCellTextC(int column, int row, const char* text) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return 0;
    const int p = transposed != 0 ? column : row;
    const int m = transposed != 0 ? row : column;
    return editCell(m, p, text);
}

int GroupSpreadSheet::editCell(int memberPosition, int observationPosition, const char* text) {
    if (errorPending() || source == nullptr) return 0;
    const vstring typed(text != nullptr ? text : "");
    int m = memberPosition - 1;
    const int n = memberCount();
    if (m < 0 || m > n) return 0;
    if (observationPosition < 0 || observationPosition >= static_cast<int>(rowMap.size())) return 0;
    bool wasSpare = false;
    if (m == n) {
        // The spare entry: a new series joins the group first.
        wasSpare = true;
        if (sheetWorkfile == nullptr) return 0;
        vstring base("SER");
        const vstring name(sheetWorkfile->newUniqueName(base, nullptr));
        AddNameOptions adding;
        adding.create = true;
        group().addName(name, adding);
        if (!errorPending()) {
            if (transposed != 0)
                resize(columnCount, rowCount + 1, TransposedColumnWidth);
            else
                resize(columnCount + 1, rowCount, GroupColumnWidth);
            layoutColumnCount = columnCount;
            changeState = 2;
        }
        if (errorPending()) {
            reportError();
            return 0;
        }
    }
    if (observationPosition == 0) {
        // The header: a name or an expression that replaces the member, or
        // else a new name for the member's series.
        vstring word;
        word.assignUpper(typed.text());
        AddNameOptions inserting;
        inserting.position = m;
        inserting.allowDuplicates = true;
        inserting.formulaMode = 1;
        group().addName(word, inserting);
        if (!errorPending()) {
            group().removeAt(m + 1);
        } else {
            clearError();
            removeTrailingArgs(word);
            nobject* member = group().memberAt(m);
            series* shown = member != nullptr && member->typeCode() == TypeSeries
                                ? static_cast<series*>(member)
                                : nullptr;
            if (shown != nullptr && shown->isRemovable() == 0) {
                series* made = shown->makeCopyAs(word, vstring(), nullptr);
                if (made != nullptr && !errorPending()) {
                    AddNameOptions replacing;
                    replacing.position = m;
                    replacing.allowDuplicates = true;
                    group().addName(word, replacing);
                    if (!errorPending()) group().removeAt(m + 1);
                }
            } else if (member != nullptr) {
                bool go = wasSpare;
                if (!go) {
                    vstring question("Rename ");
                    question.append(group().memberName(m));
                    question.appendText(" as ");
                    question.append(word);
                    go = askQuestion("YNQuestion", question) == ui::IdYes;
                }
                // The rename tells the member's dependents; the group's own
                // entry then names the series by its new name.
                if (go && member->rename(word, 1, 1) && !errorPending() &&
                    std::strcmp(group().memberName(m).text(), word.text()) != 0) {
                    AddNameOptions renamed;
                    renamed.position = m;
                    renamed.allowDuplicates = true;
                    group().addName(word, renamed);
                    if (!errorPending()) group().removeAt(m + 1);
                }
            }
        }
        if (errorPending()) reportError();
        if (changeState != 2) changeState = 3;
        return 1;
    }
    series* target = changeableSeries(group().memberAt(m));
    if (target == nullptr) return 0;
    const double value = parseNumberWithCommas(typed.text());
    source->markModified();
    const int t = rowMap[static_cast<std::size_t>(observationPosition)];
    setFromTransformed(*target, value, t + group().memberLag(m), transform, periodsPerYear());
    afterEdit(m);
    return errorPending() ? 0 : 1;
}

void GroupSpreadSheet::afterEdit(int m) {
    if (source == nullptr) return;
    nobject* edited = group().memberAt(m);
    const int n = memberCount();
    bool repeated = false;
    for (int i = std::max(m - 10, 0); i <= std::min(m + 10, n - 1); ++i) {
        if (i == m) continue;
        nobject* other = group().memberAt(i);
        if (other != nullptr && other == edited) {
            other->markModified();
            repeated = true;
        }
    }
    if (!repeated) refreshWindowIfStale(*source);
    refreshWorkfileWindow();
}

void GroupSpreadSheet::hideSpareEntry() {
    if (savedLayoutColumns_ >= 0 || savedHiddenRow_ >= 0) return;
    if (transposed != 0) {
        savedHiddenRow_ = rowCount - 1;
        savedRowFlags_ = rowFlags(savedHiddenRow_);
        setRowFlags(savedHiddenRow_, savedRowFlags_ | rowflag::rowHidden);
    } else {
        savedLayoutColumns_ = layoutColumnCount;
        layoutColumnCount = std::max(layoutColumnCount - 1, 0);
    }
}

void GroupSpreadSheet::restoreSpareEntry() {
    if (savedHiddenRow_ >= 0) setRowFlags(savedHiddenRow_, savedRowFlags_);
    if (savedLayoutColumns_ >= 0) layoutColumnCount = savedLayoutColumns_;
    savedHiddenRow_ = -1;
    savedLayoutColumns_ = -1;
}
