// database_window.cpp - the database window: caption, header, clicks, rename, delete and paste.
#include "shell/database_window.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "ui/ui.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// The commands of the window's popups and menus that it answers itself.
constexpr int CmCopy = 24323;
constexpr int CmPaste = 24324;
constexpr int CmRename = 472;
constexpr int CmDelete = 1227;
constexpr int CmDeleteDatabase = 1228;
constexpr int CmSelectAll = 1008;
constexpr int CmSelectNone = 1009;

// The name a rename proposes: the row's name without a trailing "(...)" group.
std::string withoutGroup(const std::string& name) {
    if (name.empty() || name.back() != ')') return name;
    const std::size_t open = name.rfind('(');
    return open == std::string::npos || open == 0 ? name : name.substr(0, open);
}

// The pane's popups: 67 for a selection, 76 without one.
const std::vector<ui::PopupItem>& popupItems(int popup) {
    static const std::vector<ui::PopupItem> selected = {
        {1022, "&Open", true, ""},       {CmCopy, "C&opy", true, ""},
        {CmPaste, "&Paste", true, ""},   {1020, "&Export to workfile...", true, ""},
        {273, "Object &copy ...", true, ""}, {CmRename, "&Rename...", true, ""},
        {CmDelete, "&Delete", true, ""},
    };
    static const std::vector<ui::PopupItem> none = {
        {1010, "Show &All Objects", true, ""},
        {1011, "&Easy Query", true, ""},
        {1012, "&Advanced Query", true, ""},
        {CmPaste, "&Paste", true, ""},
    };
    return popup == 67 ? selected : none;
}

} // namespace

const std::vector<ui::PopupItem>& databasePopupItems(int popup) {
    return popupItems(popup);
}

DatabaseHeaderTexts databaseHeaderTexts(const qxDatabase& database) {
    DatabaseHeaderTexts texts;
    texts.query = database.queryText.text();
    texts.displayed = "Displayed: " + std::to_string(database.listing.count);
    const bool ownFormat = database.format() == 1;
    if (ownFormat && database.linkKind == -1)
        texts.displayed += " of " + std::to_string(database.fileStats[0]);
    if (ownFormat) {
        const std::int64_t space = database.fileStats[1];
        const std::int64_t share =
            space > 0 ? static_cast<std::int64_t>(database.fileStats[2] * 100.0) / space : 0;
        texts.packable = "Packable space: " + std::to_string(share) + "%";
    }
    return texts;
}

// ---------------------------------------------------------------------------
// The pane

TDatabaseSub::TDatabaseSub(TDBWindow* parent, qxDatabase* d)
    : TObHolderSub(parent, d), database(d), dbWindow(parent) {
    shownObject = d != nullptr ? &d->listing : nullptr;
    headerLines = 2;
    followQuery();
}

void TDatabaseSub::followQuery() {
    detailsMode = database != nullptr && database->extraColumns != 0 ? 1 : 0;
}

void TDatabaseSub::setupWindow() {
    followQuery();
    TObHolderSub::setupWindow();
}

void TDatabaseSub::paintPane(ui::ListCanvas& canvas, const ui::Rect& area) {
    if (area.top < topMargin) paintHeader(canvas, area);
    paintItems(canvas, area);
    if (database != nullptr) database->listingChanged = 0;
}

void TDatabaseSub::paintHeader(ui::ListCanvas& canvas, const ui::Rect& area) {
    if (database == nullptr) return;
    const DatabaseHeaderTexts texts = databaseHeaderTexts(*database);
    const unsigned ink = canvas.colourOf(ui::ListColour::WindowText);
    canvas.drawText(3, 0, texts.query, ink);
    canvas.drawText(3, rowHeight, texts.displayed, ink);
    const int width = host_ != nullptr ? host_->clientWidth() : area.right;
    if (!texts.packable.empty())
        canvas.drawText(width - canvas.textWidth(texts.packable) - 3, rowHeight, texts.packable, ink);
    const int y = topMargin - (charHeight / 4 + 6) / 2;
    canvas.drawLine(0, y, width, y);
    canvas.drawLine(0, y + 2, width, y + 2);
}

void TDatabaseSub::leftButtonDown(unsigned keys, int x, int y) {
    if (dbWindow != nullptr) dbWindow->focusGained();
    TObHolderSub::leftButtonDown(keys, x, y);
}

void TDatabaseSub::clickAt(unsigned keys, int x, int y) {
    if (dbWindow != nullptr) dbWindow->focusGained();
    TObHolderSub::clickAt(keys, x, y);
    const objectList* selection = handleCommand(0);
    lastPopup = selection != nullptr && selection->count > 0 ? 67 : 76;
    const int chosen = ui::current().runPopupMenu(popupItems(lastPopup));
    if (chosen == 0 || dbWindow == nullptr) return;
    // The window's own commands first; the views and the shared commands
    // go the way the frame routes a menu command.
    if (!dbWindow->handleCommand(chosen)) {
        if (commandServices().runMenuCommand != nullptr)
            commandServices().runMenuCommand(chosen);
        else
            raiseErrorIfNone(err::NotYetImplemented);
    }
    reportError();
}

void TDatabaseSub::doubleClick(unsigned, int x, int y) {
    if (database == nullptr || dbWindow == nullptr) return;
    const int n = itemAt(x, y);
    if (n < 0 || n >= database->listing.count) {
        // Below the rows (or in the header): the query dialog of the current kind.
        dbWindow->showView(database->queryKind == 2 ? 12 : 11, false);
        reportError();
        return;
    }
    objectList* selection = handleCommand(0);
    if (selection != nullptr && selection->indexOf(database->listing[n]) < 0) selectOnly(*selection, n);
    dbWindow->syncSelection();
    // The clicked row comes first: its information is the one shown.
    dbEntry* row = database->listing[n];
    auto& chosen = database->selection;
    chosen.erase(std::remove(chosen.begin(), chosen.end(), row), chosen.end());
    chosen.insert(chosen.begin(), row);
    BusyCursor::push();
    database->displayObjectInfo();
    BusyCursor::pop();
    reportError();
    invalidateAll();
}

// ---------------------------------------------------------------------------
// The window

TDBWindow::TDBWindow(qxDatabase* d) : TOHWindow(d, nullptr), database_(d) {
    if (d != nullptr) setTitleName(d->spec().path);
}

TObHolderSub* TDBWindow::makeListPane() {
    return new TDatabaseSub(this, database_);
}

TDatabaseSub* TDBWindow::dbPane() const {
    return static_cast<TDatabaseSub*>(listPane());
}

void TDBWindow::windowCreated() {
    if (database_ != nullptr) {
        GlobalErrorHolder hold;
        database_->readFileStats();
    }
    TOHWindow::windowCreated();
}

void TDBWindow::updateCaption() {
    if (database_ == nullptr) return;
    const vstring title = database_->titleText();
    if (std::string(title.text()) == caption().text()) return;
    setCaptionText(title);
}

bool TDBWindow::CanClose() {
    if (pane() == nullptr) return true;
    return pane()->canCloseView();
}

bool TDBWindow::isUntitled() const {
    return TBaseWindow::isUntitled();
}

bool TDBWindow::isStale() const {
    if (database_ != nullptr && (database_->listingChanged != 0 || database_->needsQuery != 0))
        return true;
    return TOHWindow::isStale();
}

void TDBWindow::refresh() {
    if (database_ != nullptr) {
        GlobalErrorHolder hold;
        database_->readFileStats();
    }
    if (TDatabaseSub* p = dbPane()) {
        p->followQuery();
        p->setupWindow();
    }
    TOHWindow::refresh();
    // What the listing changed is shown now (a pane on a display paints it
    // again; a window without one has shown its text).
    if (database_ != nullptr) database_->listingChanged = 0;
}

objectList* TDBWindow::paneCommand(int) {
    // Rows a new query or a deletion took away leave the selection.
    if (database_ != nullptr && selection_.count > 0) {
        std::unordered_set<const object*> listed;
        listed.reserve(static_cast<std::size_t>(database_->listing.count));
        for (int i = 0; i < database_->listing.count; ++i)
            listed.insert(database_->listing[i]);
        for (int i = selection_.count - 1; i >= 0; --i)
            if (listed.count(selection_.at(i)) == 0) selection_.remove(selection_.at(i));
    }
    return &selection_;
}

void TDBWindow::syncSelection() {
    if (database_ == nullptr) return;
    objectList* list = paneCommand(1);
    database_->selection.clear();
    for (int i = 0; i < list->count; ++i)
        database_->selection.push_back(static_cast<dbEntry*>(list->at(i)));
}

void TDBWindow::focusGained() {
    if (database_ == nullptr) return;
    setDefaultDatabaseSpec(database_->spec());
}

bool TDBWindow::handleCommand(int id) {
    switch (id) {
    case CmCopy:
        if (listPane() != nullptr) listPane()->copy();
        return true;
    case CmPaste:
        if (listPane() != nullptr) listPane()->paste();
        return true;
    case CmRename:
        nameObject();
        return true;
    case CmDelete:
        deleteObject();
        return true;
    case CmDeleteDatabase:
        deleteDatabase();
        return true;
    case CmSelectAll:
    case CmSelectNone:
        selection_.clear();
        if (id == CmSelectAll && database_ != nullptr)
            for (int i = 0; i < database_->listing.count; ++i)
                selection_.add(database_->listing[i]);
        syncSelection();
        if (listPane() != nullptr) listPane()->invalidateAll();
        return true;
    default:
        break;
    }
    if (id >= 1000 && id <= 1050 && database_ != nullptr) {
        // The database's views work on the rows selected here.
        syncSelection();
        return false;
    }
    return TOHWindow::handleCommand(id);
}

void TDBWindow::nameObject() {
    if (database_ == nullptr) return;
    syncSelection();
    if (!selectionOrReport(*database_)) return;
    const std::string old = database_->selection.front()->nameText();
    vstring name(withoutGroup(old).c_str());
    if (editOneLine("DBRename", name, false) != ui::IdOk || name.empty()) return;
    database_->renameObject(vstring(old.c_str()), name);
    reportError();
}

void TDBWindow::deleteObject() {
    if (database_ == nullptr) return;
    syncSelection();
    if (!selectionOrReport(*database_)) return;
    // The line a user would type; the rows go to the database by their
    // exact names, so that no name is split or read as a pattern.
    std::string line = "DELETE(D=" + std::string(database_->nameText()) + ")";
    for (const dbEntry* row : database_->selection)
        line += std::string(" ") + row->nameText();
    lastCommandLine_ = line;
    const std::vector<dbEntry*> rows(database_->selection);
    database_->deleteRows(rows);
    reportError();
    paneCommand(1);
    if (listPane() != nullptr) listPane()->invalidateAll();
}

void TDBWindow::deleteDatabase() {
    if (database_ == nullptr) return;
    // The window closes with its database: nothing of it is touched after.
    deleteOpenDatabase(database_);
    reportError();
}
