// table_pane.cpp - the table pane's switches, units and font.
#include "shell/table_pane.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "table/spreadsheet.h"
#include "table/table.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstring>

TTableSubWindow::TTableSubWindow(TBaseWindow* parent, Table* table, bool ownsView)
    : TSubWindow(parent, table, ownsView), table_(table) {
    applyTableFont();
}

void TTableSubWindow::rebuild() {
    TBaseWindow* window = parent();
    if (window == nullptr) return;
    nobject* object = window->documentObject();
    // The pane is deleted by the new view: nothing of it is used after this.
    window->showView(object != nullptr ? object->currentViewNumber() : 0, false);
}

void TTableSubWindow::refresh() {
    applyTableFont();
    TSubWindow::refresh();
}

void TTableSubWindow::print() {
    if (table_ == nullptr) return;
    TBaseWindow* window = parent();
    table_->print(window != nullptr ? window->titleName() : vstring(), 1, window);
}

bool TTableSubWindow::dependsOnSample() const {
    return table_ != nullptr && table_->dependsOnSample();
}

void TTableSubWindow::applyTableFont() {
    if (parent() == nullptr || table_ == nullptr) return;
    const TableFont* own = table_->tableFont();
    ui::FontRequest font;
    // Without a font of its own the table keeps the layer's fixed-pitch font.
    if (own == nullptr || own->height <= 0) return;
    font.face = own->faceName;
    font.tenthsOfPoint = own->height * 10;
    font.weight = own->weight;
    font.italic = own->italic != 0;
    // A table's text is laid out in columns of characters.
    ui::current().setEditorFont(parent()->windowId(), font, true);
}

namespace {

// Flips a display flag of a spreadsheet and keeps the sheet's display
// state; false (nothing done) for a table of another kind.
bool toggledSheetFlag(Table* table, int Table::*flag) {
    auto* sheet = dynamic_cast<SpreadSheet*>(table);
    if (sheet == nullptr) return false;
    sheet->*flag = sheet->*flag != 0 ? 0 : 1;
    sheet->saveDisplayState();
    return true;
}

} // namespace

void TTableSubWindow::toggleSample() {
    if (toggledSheetFlag(table_, &Table::sampleRowsOnly)) rebuild();
}

void TTableSubWindow::toggleLabels() {
    if (toggledSheetFlag(table_, &Table::labelsShown)) rebuild();
}

void TTableSubWindow::toggleTranspose() {
    if (table_ == nullptr) return;
    table_->toggleTranspose();
    if (dynamic_cast<SpreadSheet*>(table_) != nullptr)
        rebuild();
    else
        refresh();
}

void TTableSubWindow::insertDeleteObs() {
    auto* sheet = dynamic_cast<SpreadSheet*>(table_);
    if (sheet == nullptr) {
        if (table_ != nullptr) table_->insertDeleteObs();
        return;
    }
    // The text pane has no cell cursor: the dialog starts at the first
    // observation the sheet shows.
    const sample* rows = sheet->sheetSample.get();
    if (!sheet->insertDeleteObsDialog(rows != nullptr ? rows->first : 0)) return;
    rebuild();
}

void TTableSubWindow::editUnits() {
    auto* sheet = dynamic_cast<SpreadSheet*>(table_);
    if (sheet == nullptr || sheet->source == nullptr || sheet->source->typeCode() == TypeMatrix ||
        sheet->source->typeCode() == TypeVector || sheet->source->typeCode() == TypeSym ||
        sheet->source->typeCode() == TypeCoef)
        return;
    int code = sheet->transform;
    if (editDisplayUnits(code) != 1) return;
    sheet->transform = code;
    refresh();
}

void TTableSubWindow::chooseFont() {
    if (table_ == nullptr || errorPending()) return;
    ui::FontRequest request;
    const TableFont* own = table_->tableFont();
    const LogFont& fallback = tableFont;
    if (own != nullptr && own->height > 0) {
        request.face = own->faceName;
        request.tenthsOfPoint = own->height * 10;
        request.weight = own->weight > 0 ? own->weight : 400;
        request.italic = own->italic != 0;
    } else {
        request.face = fallback.faceName;
        const int points = fallback.height < 0 ? -fallback.height : fallback.height;
        request.tenthsOfPoint = (points > 0 ? points : 10) * 10;
        request.weight = fallback.weight > 0 ? fallback.weight : 400;
        request.italic = fallback.italic != 0;
    }
    if (ui::current().chooseFont(request) != ui::IdOk) return;
    TableFont chosen;
    chosen.height = (request.tenthsOfPoint + 5) / 10;
    chosen.weight = request.weight;
    chosen.italic = request.italic ? 1 : 0;
    std::strncpy(chosen.faceName, request.face.c_str(), sizeof chosen.faceName - 1);
    table_->setFont(&chosen);
    if (table_->isNamed()) table_->markModified();
    refresh();
}
