// table_window.h - the table pane: layout, header panes, scrolling, selection, painting, edit bar.
//
// A `TTableWindow` is the pane through which every table is seen
// (estimation output, spreadsheets, label views, table objects). It lays
// out one widget of the window layer (ui::TableViewHost) itself: the title
// bar (with the edit field in edit mode), the corner, the column header,
// the row header and the body grid, and paints all of them through a
// ui::TableCanvas. The layer only carries the scroll bars, the edit field,
// the mouse capture and one timer, so all of the arithmetic here is tested
// without a display.
//
// Grid coordinates: a grid column is a table column; a grid row is the
// n-th row the table shows in display mode 0. In sheet mode (user table
// objects) 20 extra rows and columns show empty cells, and the header panes
// show column letters and row numbers. Outside sheet mode the column header
// shows the table's first shown row and the row header its first column,
// and the body starts scrolled past them.
//
// The selection is a rectangle of grid cells (all -1 when none) with the
// cursor as the anchor of a drag. A sheet-mode pane saves the selection,
// the cursor and the scroll position into its `DenseSheet` when it goes
// and restores them when it comes back.
#pragma once

#include "shell/table_pane.h"
#include "table/table_format.h"
#include "ui/ui.h"

#include <string>
#include <vector>

class Table;


// The pane's regions inside the widget, in pixels (right and bottom outside).
struct TableLayout {
    ui::Rect titleBar;    // empty without a title and edit mode
    ui::Rect titleArea;   // where the title is drawn
    ui::Rect editField;   // empty outside edit mode
    ui::Rect corner;      // above the row header, left of the column header
    ui::Rect columnHeader;
    ui::Rect rowHeader;
    ui::Rect body;
    bool horizontalBar = false, verticalBar = false;
    int xRange = 0, yRange = 0;
};

// The popup sub-menus of the shared popup by table class.
inline constexpr int PopupPlainTable = 69;
inline constexpr int PopupGroupSheet = 70;
inline constexpr int PopupSeriesSheet = 71;
inline constexpr int PopupTableObject = 72;
inline constexpr int PopupGroupReport = 74;

// "CopyFormat" ("Copy Precision"): radio 870 formatted, 871 unformatted.
struct CopyFormatRecord {
    int formatted = 1;
    int unformatted = 0;
};
extern CopyFormatRecord copyFormatRecord;
// The Copy Precision dialog, preset to formatted or not; false on Cancel.
bool askCopyPrecision(bool& formatted);

// "TableTitle" ("Table Title"): edit 1810, the title (at most 512 characters).
struct TableTitleRecord {
    vstring title;
};
extern TableTitleRecord tableTitleRecord;

// The items of a popup sub-menu (69 to 74).
std::vector<ui::PopupItem> tablePopupItems(int index);

// The edit bar's message for a protected cell.
inline constexpr const char* ProtectedCellText = "cell can not be edited";

class TTableWindow : public TTableSubWindow, public ui::TableViewClient {
  public:
    // Attaches to the layer's table widget of the parent window when the
    // layer has one; without one (headless) the pane lays out on the
    // fixed metric of headless runs.
    TTableWindow(TBaseWindow* parent, Table* table, bool ownsView);
    ~TTableWindow() override;

    // ---- what the pane shows ----
    int shownRows() const { return shownRows_; }
    int shownCols() const { return shownCols_; }
    int scrollCols() const { return scrollCols_; }
    const std::vector<long>& colEdges() const { return colEdges_; }
    int rowHeight() const { return rowHeight_; }
    int fontHeight() const { return fontHeight_; }
    int digitWidth() const { return digitWidth_; }
    int margin() const { return margin_; }
    bool sheetMode() const { return sheetMode_; }
    bool sheetLike() const { return sheetLike_; }
    bool columnScrolling() const { return columnScrolling_; }
    const TableLayout& layout() const { return layout_; }
    // The width and height the layout was made for.
    void setClientSize(int width, int height);

    // ---- scrolling (positions in the pane's units) ----
    int scrollPosX() const { return posX_; }
    int scrollPosY() const { return posY_; }
    int scrollX() const { return scrollX_; }
    int scrollY() const { return scrollY_; }
    void scrollTo(int horizontal, int vertical) override;

    // ---- selection ----
    int cursorCol() const { return cursorCol_; }
    int cursorRow() const { return cursorRow_; }
    int selLeft() const { return selLeft_; }
    int selTop() const { return selTop_; }
    int selRight() const { return selRight_; }
    int selBottom() const { return selBottom_; }
    bool selectionShown() const { return selectionShown_; }
    bool hasSelection() const { return selLeft_ >= 0 && selTop_ >= 0; }
    void select(int left, int top, int right, int bottom);
    // In edit mode a click on a member's header cell of a group sheet
    // edits the member's name (the pane of the click, 1 column header or 2
    // row header, and the cell under it).
    bool editsMemberNames(int role, int column, int row) const;
    void setCursor(int column, int row);
    // The grid cell under a point of the body (widget coordinates).
    void hitTest(int x, int y, int& column, int& row) const;
    bool dragging() const;
    // Which pane a point is in: 0 body, 1 column header, 2 row header,
    // 3 corner, -1 none of them.
    int paneAt(int x, int y) const;

    // ---- menus ----
    int popupMenuIndex() const;
    // The group report's commands (2900 "Table options", 2910 "Row options").
    bool handlesCommand(int id) const;

    // ---- edit bar ----
    bool hasEditField() const { return editField_; }
    bool editModified() const { return modified_; }
    bool caretMode() const { return caretMode_; }
    const std::string& editBarText() const { return editText_; }
    // Shows a grid cell in the bar.
    void loadCell(int column, int row);
    // Writes the bar's text into its cell when it was changed.
    void commitEdit();

    // ---- copy and paste ----
    // Copies the selection to the clipboard as rich text and plain text;
    // unformatted asks numbers at full precision.
    bool copy();
    bool paste();
    bool copyToClipboard() override { return copy(); }
    bool pasteFromClipboard() override { return paste(); }
    // The "Copy Precision" default: formatted for output tables and group
    // reports, unformatted for everything else.
    bool copyFormattedByDefault() const;

    // ---- pane operations ----
    bool isTablePane() const override { return true; }
    void refresh() override;
    // Counts rows and columns again, rebuilds the edges, lays out.
    void relayout();
    // Flips the table's edit mode and shows the pane again.
    void toggleEditMode();
    // The Table Title dialog on the title; OK sets it and lays out again.
    void editTitle();
    // The group report's "Table options" (2900) and "Row options" (2910),
    // the latter for the member of the cursor row; the pane lays out again
    // after OK.
    void runReportOptions(int id);

    // ---- the layer's events ----
    void attachHost(ui::TableViewHost* host) override;
    ui::TableViewHost* host() const { return host_; }
    void paint(ui::TableCanvas& canvas, const ui::Rect& area) override;
    void resized() override;
    void leftButtonDown(int x, int y) override;
    void leftButtonUp(int x, int y) override;
    void rightButtonDown(int x, int y) override;
    void mouseMove(int x, int y) override;
    void timerTick() override;
    bool editKey(int key) override;
    void editChanged() override;
    void editClicked() override;

  private:
    void measure();
    void countGrid();
    void buildEdges();
    void computeLayout();
    void placeChildren();
    void applyScroll();
    void extendSelectionTo(int column, int row);
    void autoScroll(int x, int y);
    void invalidateAll();
    void saveSheetState();
    void restoreSheetState();
    void startEditState();
    void moveCursorByKey(int key);
    void scrollIntoView(int column, int row);
    int tableRowOf(int gridRow) const;
    long edge(int column) const;
    // The text shown in a grid cell (display text, apostrophe dropped).
    bool displayText(int column, int gridRow, std::string& out);
    void paintTitleBar(ui::TableCanvas& canvas);
    void paintGrid(ui::TableCanvas& canvas, const ui::Rect& clip, int role);
    void paintRow(ui::TableCanvas& canvas, const ui::Rect& clip, int role, int gridRow, int top,
                  int firstCol, int lastCol, int originX);
    void paintGraphCell(ui::TableCanvas& canvas, const unsigned char* marks, int left, int width,
                        int top);

    Table* table_;
    ui::TableViewHost* host_ = nullptr;
    int clientWidth_ = 640, clientHeight_ = 400;
    int shownRows_ = 0, shownCols_ = 0, scrollCols_ = 0;
    std::vector<long> colEdges_;
    std::vector<int> shownIndex_; // empty while every row is shown
    int fontHeight_ = 16, digitWidth_ = 8, rowHeight_ = 16, margin_ = 0;
    bool sheetLike_ = false, gridShown_ = false, sheetMode_ = false, columnScrolling_ = false;
    TableLayout layout_;
    int posX_ = 0, posY_ = 0, scrollX_ = 0, scrollY_ = 0;
    int cursorCol_ = -1, cursorRow_ = -1;
    int selLeft_ = -1, selTop_ = -1, selRight_ = -1, selBottom_ = -1;
    bool selectionShown_ = false;
    // The header pane a button went down in (1 columns, 2 rows), its anchor.
    int headerDrag_ = 0, headerAnchor_ = -1, headerEnd_ = -1;
    bool editField_ = false, modified_ = false, caretMode_ = false;
    int editCol_ = -1, editRow_ = -1;
    std::string editText_;
    bool hideSelectionOnce_ = false;
};

// The table pane of a window, or null.
TTableWindow* tablePaneOf(TBaseWindow* window);
// Lets the table layer ask a pane for its selection (the format dialogs).
void installTablePaneServices();
