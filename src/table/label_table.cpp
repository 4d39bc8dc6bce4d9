// label_table.cpp - the label view of an object.
#include "table/label_table.h"

#include "core/labels.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

constexpr int LabelTableColumns = 2;
constexpr int LabelTableRows = 23;
constexpr int LabelTableWidth = 2560;
constexpr int CaptionColumnWidth = 130;
constexpr int FirstRemarkRow = 7;

const char* const captions[] = {"Name: ",         "Display Name: ", "Last Update: ", "Description: ",
                                "Source: ",       "Units: ",        "Remarks: "};
// Rows 2 to 6 show these label fields.
constexpr int fieldOfRow[] = {LabelDisplayName, LabelLastUpdated, LabelDescription, LabelSource,
                              LabelUnits};

int remarkCount(const nobject& object) {
    const nobLabel* label = object.header() != nullptr ? object.header()->label : nullptr;
    return label != nullptr ? label->remarks.count() : 0;
}

int historyCount(const nobject& object) {
    const nobLabel* label = object.header() != nullptr ? object.header()->label : nullptr;
    return label != nullptr ? label->history.count() : 0;
}

// The modification text beside its caption: the caption already says "Last
// Update", so the field's own "Last updated: " does not show twice.
vstring modificationText(const nobject& object) {
    static constexpr std::string_view Prefix = "Last updated: ";
    const vstring text(labelField(object, LabelLastUpdated));
    const std::string_view whole(text.text(), static_cast<std::size_t>(text.length()));
    if (whole.substr(0, Prefix.size()) != Prefix) return text;
    return vstring(text.text() + Prefix.size(), static_cast<int>(whole.size() - Prefix.size()));
}

vstring headingOf(const nobject& object) {
    std::string word(object.typeName().text());
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto c = static_cast<unsigned char>(word[i]);
        word[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    word += " Description";
    return vstring(word.c_str());
}

} // namespace

LabelTable::LabelTable(nobject* object)
    : Table(LabelTableColumns, LabelTableRows, LabelTableWidth), shown(object) {
    if (errorPending()) return;
    tableKind = TableKindLabel;
    gridLines = 1;
    headerRows = 1;
    headerRuleRow = 0;
    editMode = 1;
    setRowFlags(0, rowflag::rowLabel);
    setColumnWidth(0, CaptionColumnWidth);
    if (object != nullptr) heading = headingOf(*object);
}

cell* LabelTable::cellAt(int column, int row) {
    if (column < 0 || column > 1 || row < 0 || row >= rowCount) return nullptr;
    textCell.setText(vstring());
    if (column == 0) {
        textCell.flags = cellflag::cellProtected | cellflag::cellRight;
        if (row == 0) {
            textCell.setText(heading);
            textCell.flags = cellflag::cellProtected | cellflag::cellCentre;
        } else if (row <= FirstRemarkRow) {
            textCell.setText(vstring(captions[row - 1]));
        } else if (shown != nullptr && historyCount(*shown) > 0 &&
                   row == FirstRemarkRow + remarkCount(*shown) + 1) {
            textCell.setText(vstring("History: "));
        }
        return &textCell;
    }
    if (row == 0) {
        textCell.flags = cellflag::cellProtected;
        return &textCell;
    }
    textCell.flags = 0;
    if (shown == nullptr) return &textCell;
    if (row == 1) {
        // The name as the object gives it (a workfile keeps its own).
        const char* name = shown->nameText();
        textCell.setText(vstring(name != nullptr && *name != '\0' ? name : "Untitled"));
    } else if (row < FirstRemarkRow) {
        const int field = fieldOfRow[row - 2];
        if (field == LabelLastUpdated) {
            textCell.setText(modificationText(*shown));
            textCell.flags = cellflag::cellProtected;
        } else {
            textCell.setText(labelField(*shown, field));
        }
    } else {
        textCell.setText(remarkOrHistoryLine(*shown, row - FirstRemarkRow));
    }
    return &textCell;
}

int LabelTable::setCellTextC(int column, int row, const char* text) {
    if (errorPending() || row < 0 || row >= rowCount) return 0;
    const vstring typed(text != nullptr ? text : "");
    if (column == 0) {
        if (row != 0) return 0;
        heading.assign(typed);
        changeState = 3;
        return 1;
    }
    if (column != 1 || row == 0 || shown == nullptr) return 0;
    if (row == 1) {
        vstring name;
        name.assignUpper(typed.text());
        shown->rename(name, 1, 1);
    } else if (row < FirstRemarkRow) {
        setLabelField(*shown, fieldOfRow[row - 2], typed);
    } else {
        setRemarkOrHistoryLine(*shown, row - FirstRemarkRow, typed);
    }
    changeState = 3;
    if (errorPending()) {
        reportError();
        return 0;
    }
    return 1;
}

viewObject* LabelTable::freezeCopy() {
    viewObject* frozen = Table::freezeCopy();
    auto* table = dynamic_cast<Table*>(frozen);
    if (table == nullptr || errorPending()) return frozen;
    int widest = 1;
    vstring text;
    for (int r = 0; r < table->rowCount; ++r)
        if (table->getCellText(1, r, 0, text)) widest = std::max(widest, text.length());
    table->setColumnWidth(1, widest * 10);
    return frozen;
}

nobject* makeLabelTable(nobject& object) {
    if (errorPending()) return nullptr;
    auto* made = new LabelTable(&object);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}
