// list_pane.h - the owner-drawn list of objects: icons, columns or details, selection by mouse.
//
// A `TListSub` lists objects with a small icon and their names, in columns
// that scroll sideways (`detailsMode` 0) or one object per line with its
// listing text in further columns (`detailsMode` 1). It paints only the
// visible entries, through the canvas the window layer hands it
// (ui/ui.h), below `headerLines` rows that its owner paints.
//
// The selection is not the pane's: `handleCommand(0)` asks the owner for
// its selection list, which clicks change: a press selects one entry (or
// keeps a multiple selection it falls in, so that a group can be dragged),
// Shift extends from the anchor, Ctrl toggles one entry, and a drag selects
// the range from the anchor to the entry under the mouse; while a drag
// leaves the pane a 60 ms timer scrolls one row or column a tick. The drag
// state is shared by all panes: only one drag runs at a time, as the mouse
// is captured by the pane it began in.
#pragma once

#include "ui/ui.h"

#include <cstdint>

class object;
class objectList;

// Width of a column of n characters of the canvas's font.
int measureListColumn(ui::ListCanvas& canvas, bool lowerCase, int n);

class TListSub : public ui::ListViewClient {
  public:
    // The pane shows `list` (not owned; null for a pane whose item walk
    // comes from an override).
    explicit TListSub(objectList* list = nullptr);
    ~TListSub() override;
    TListSub(const TListSub&) = delete;
    TListSub& operator=(const TListSub&) = delete;

    // ---- the item walk and the owner's selection ----
    virtual void seekItem(int n) { cursor = n; }
    virtual object* nextItem();
    virtual int itemCount();
    // Request 0: the owner's selection list (null without an owner).
    virtual objectList* handleCommand(int n);

    // ---- layout and painting ----
    // Font measures, row height, margins and column width, then the layout.
    virtual void setupWindow();
    void layoutColumns();
    // Switches details mode; both scroll positions go back to 0.
    virtual void toggleLabels();
    // The owner's header, then the entries (an override calls paintItems).
    virtual void paintPane(ui::ListCanvas& canvas, const ui::Rect& area);
    void paintItems(ui::ListCanvas& canvas, const ui::Rect& area);
    void drawDetails(ui::ListCanvas& canvas, int x, int y, const char* text, unsigned colour);
    void invalidateItem(int n);
    // The cells of the list's objects (the whole pane above 500 of them).
    void repaintItems(const objectList* list);
    void invalidateAll();

    // ---- hit tests and the mouse ----
    // The entry under a client point: an index (which may lie past the
    // last entry), a negative value in the header, -99 below the last row.
    virtual int itemAt(int x, int y);
    // The right button's selection.
    virtual void clickAt(unsigned keys, int x, int y);
    virtual void doubleClick(unsigned keys, int x, int y) {
        (void)keys;
        (void)x;
        (void)y;
    }
    // Scrolls to whole columns and rows (held within the ranges).
    void scrollPane(int horizontal, int vertical);

    // ---- ui::ListViewClient ----
    void attachHost(ui::ListViewHost* host) override;
    void paint(ui::ListCanvas& canvas, const ui::Rect& area) override { paintPane(canvas, area); }
    void resized() override;
    void leftButtonDown(unsigned keys, int x, int y) override;
    void leftButtonUp(unsigned keys, int x, int y) override;
    void leftDoubleClick(unsigned keys, int x, int y) override { doubleClick(keys, x, y); }
    void rightButtonDown(unsigned keys, int x, int y) override { clickAt(keys, x, y); }
    void mouseMove(unsigned keys, int x, int y) override;
    void timerTick() override;
    void scrollTo(int horizontal, int vertical) override { scrollPane(horizontal, vertical); }

    ui::ListViewHost* host() const { return host_; }
    int horizontalPosition() const { return xPos_; }
    int verticalPosition() const { return yPos_; }
    // The index of an object in the pane's item walk; -1 when not listed.
    int indexOfItem(const object* item);

    objectList* shownObject;
    int rows = 1;
    int columns = 1;
    int rowHeight = 15;
    int columnWidth = 100;
    int headerLines = 2;
    int firstVisible = 0, lastVisible = 0;
    int digitWidth = 7;
    int lowerCaseNames = 1;
    int topMargin = 0;
    int dragTimer = 0;
    int ignoreNextClick = 0;
    int detailsMode = 1;
    int cursor = 0;
    int nameShare = 100;
    int columnChars = 18;
    int charHeight = 15; // the frame's text height
    int leading = 0;

    // Shared by all list panes.
    static bool dragging;
    static int dragAnchor, dragLow, dragHigh, dragCount, dragLastItem, iconOffset;

  protected:
    bool entryExists(int n);
    object* entryAt(int n);
    void selectOnly(objectList& selection, int n);
    void extendDrag();
    void startDrag(int n);

    ui::ListViewHost* host_ = nullptr;
    int xPos_ = 0, yPos_ = 0;     // scroll positions in columns and rows
    int xRange_ = 0, yRange_ = 0; // their maxima
};

// The icon code's picture name ("SERIES_BM"); null for 69, "UNDEF_BM" for
// a code without its own picture.
const char* listIconBitmap(int code);
