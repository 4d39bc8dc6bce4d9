// database_window.h - the window of an open database and its list pane.
//
// A `TDBWindow` shows a `qxDatabase`: its caption is the database's title
// ("format: ALIAS - (path)"), and its one pane, `TDatabaseSub`, lists the
// rows of the database's current listing below two header lines: the
// query text, then "Displayed: n" (with " of " and the record count for a
// database file of the system's own format) and, for that format, the
// share of the file that packing would recover, right-aligned.
//
// The window keeps its selection as every holder window does; before an
// operation on the selection it hands the rows still listed to the
// database (`qxDatabase::selection`), which the database's own views
// (display, export) work on. Rename renames the first selected row only;
// Delete deletes the selected rows by their exact names (a name is never
// read as a pattern or split into several). A double click on a row shows
// the row's stored information; below the rows it opens the query dialog
// of the current kind. Getting the focus, or a click into the list, makes
// the database the default database. A paste from another database window
// copies the marked rows into this database, asking before overwriting.
#pragma once

#include "shell/holder_window.h"

#include <string>
#include <vector>

class qxDatabase;
class TDBWindow;

// The texts of the two header lines as painted; packable is empty for a
// database of another format.
struct DatabaseHeaderTexts {
    std::string query;
    std::string displayed;
    std::string packable;
};
DatabaseHeaderTexts databaseHeaderTexts(const qxDatabase& database);

// The items of the pane's popup 67 (rows selected) or 76 (none).
const std::vector<ui::PopupItem>& databasePopupItems(int popup);

class TDatabaseSub : public TObHolderSub {
  public:
    TDatabaseSub(TDBWindow* parent, qxDatabase* database);
    void setupWindow() override;
    void paintPane(ui::ListCanvas& canvas, const ui::Rect& area) override;
    void paintHeader(ui::ListCanvas& canvas, const ui::Rect& area);
    void doubleClick(unsigned keys, int x, int y) override;
    // The right button: the row under the pointer is selected, then the
    // popup of the selection (67 with rows selected, 76 without).
    void clickAt(unsigned keys, int x, int y) override;
    void leftButtonDown(unsigned keys, int x, int y) override;
    // One row per line with its further columns when the query has them.
    void followQuery();

    qxDatabase* database;
    TDBWindow* dbWindow;
    // The popup the last right click chose (0 none).
    int lastPopup = 0;
};

class TDBWindow : public TOHWindow {
  public:
    explicit TDBWindow(qxDatabase* database);

    qxDatabase* database() const { return database_; }
    TDatabaseSub* dbPane() const;

    void updateCaption() override;
    bool CanClose() override;
    bool isUntitled() const override;
    bool isStale() const override;
    void refresh() override;
    bool handleCommand(int id) override;
    void focusGained() override;
    objectList* paneCommand(int n) override;
    const char* typeName() const override { return "Database"; }

    // The selected rows still listed, handed to the database.
    void syncSelection();
    void nameObject();
    void deleteObject();
    void deleteDatabase();
    // The command line the last Delete stood for ("DELETE(D=ALIAS) A B").
    const std::string& lastCommandLine() const { return lastCommandLine_; }

  protected:
    TObHolderSub* makeListPane() override;
    void windowCreated() override;

  private:
    qxDatabase* database_;
    std::string lastCommandLine_;
};
