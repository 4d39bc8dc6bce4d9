// table_window_test.cpp - the table pane without a display: edges, scrolling mode, the title and
// edit bar geometry, hit tests, drag selection, header clicks, popups, sheet state, painting, the
// edit bar's keys and the A1 names.
//
// The layer's widget is a stand-in host with a fixed metric: every
// character 8 pixels wide, lines 16 pixels high, scroll bars 16 pixels.
// Its canvas records the texts drawn, so a test reads what a cell shows.
#include "shell/table_window.h"

#include "core/pending_error.h"
#include "table/dense_table.h"
#include "table/table.h"
#include "tests/shell/window_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct DrawnText {
    int x, y;
    std::string text;
    ui::TableColour colour;
};

class RecordingCanvas : public ui::TableCanvas {
  public:
    void setBold(bool) override {}
    int fontHeight() override { return 16; }
    int textWidth(std::string_view text) override { return 8 * static_cast<int>(text.size()); }
    void setClip(const ui::Rect&) override {}
    void fillRect(const ui::Rect&, ui::TableColour) override {}
    void frameRect(const ui::Rect&, ui::TableColour) override { ++frames; }
    void drawLine(int x1, int y1, int x2, int y2, ui::TableColour) override {
        lines.push_back({x1, y1, x2, y2});
    }
    void drawText(int x, int y, std::string_view text, ui::TableColour colour, bool) override {
        texts.push_back({x, y, std::string(text), colour});
    }
    void fillEllipse(const ui::Rect&, ui::TableColour) override { ++ellipses; }
    void drawButton(const ui::Rect&) override {}
    void drawSunkenFrame(const ui::Rect&) override {}

    const DrawnText* find(const std::string& text) const {
        for (const DrawnText& t : texts)
            if (t.text == text) return &t;
        return nullptr;
    }
    std::vector<DrawnText> texts;
    std::vector<std::array<int, 4>> lines;
    int frames = 0, ellipses = 0;
};

class FakeTableHost : public ui::TableViewHost {
  public:
    FakeTableHost(int w, int h) : width(w), height(h) {}
    int clientWidth() override { return width; }
    int clientHeight() override { return height; }
    int scrollBarSize() override { return 16; }
    void setTableFont(const ui::FontRequest&) override {}
    ui::TableCanvas& measuringCanvas() override { return canvas; }
    void invalidate(const ui::Rect*) override { ++invalidations; }
    void captureMouse(bool on) override { captured = on; }
    void startTimer(int ms) override { timerMs = ms; }
    void stopTimer() override { timerMs = 0; }
    void mousePosition(int& x, int& y) override {
        x = mouseX;
        y = mouseY;
    }
    void placeScrollBars(bool h, const ui::Rect&, int hMax, bool v, const ui::Rect&, int vMax) override {
        hShown = h;
        vShown = v;
        this->hMax = hMax;
        this->vMax = vMax;
    }
    void setScrollPositions(int, int) override {}
    void placeEditField(const ui::Rect* r) override { fieldShown = r != nullptr; }
    void setEditText(std::string_view text, bool) override { edit.assign(text); }
    std::string editText() override { return edit; }
    void setEditCaretToEnd() override { caretAtEnd = true; }
    void focusEditField() override {}

    int width, height;
    RecordingCanvas canvas;
    int invalidations = 0, timerMs = 0, hMax = 0, vMax = 0, mouseX = 0, mouseY = 0;
    bool captured = false, hShown = false, vShown = false, fieldShown = false, caretAtEnd = false;
    std::string edit;
};

std::unique_ptr<DenseTable> plainTable(int columns, int rows, int width) {
    auto table = std::make_unique<DenseTable>(columns, rows, width, 0);
    return table;
}

// A pane on the table with the stand-in host of the given size.
struct Pane {
    Pane(Table& table, int w = 640, int h = 400) : host(w, h), pane(nullptr, &table, false) {
        pane.attachHost(&host);
    }
    ~Pane() { pane.attachHost(nullptr); }
    FakeTableHost host;
    TTableWindow pane;
};

// The middle of a grid cell in widget coordinates.
void cellPoint(const TTableWindow& pane, int column, int row, int& x, int& y) {
    const TableLayout& l = pane.layout();
    x = l.body.left + pane.margin() + static_cast<int>(pane.colEdges()[column] + pane.colEdges()[column + 1]) / 2 -
        pane.scrollX();
    y = l.body.top + pane.margin() + row * pane.rowHeight() + pane.rowHeight() / 2 - pane.scrollY();
}

TEST(TableWindowTest, ColumnEdgesFollowTheWidthsAndRepeatTheLastPastTheTable) {
    auto table = plainTable(3, 5, 100);
    table->setColumnWidth(1, 150);
    table->setColumnWidth(2, 200);
    Pane p(*table);
    // 8-pixel digits: 100 tenths are 80 pixels.
    const std::vector<long>& e = p.pane.colEdges();
    ASSERT_GE(e.size(), 7u);
    EXPECT_EQ(e[0], 0);
    EXPECT_EQ(e[1], 80);
    EXPECT_EQ(e[2], 200);
    EXPECT_EQ(e[3], 360);
    EXPECT_EQ(e[4], 520);
    EXPECT_EQ(e[5], 680);
    // shownCols + 10 entries at least.
    EXPECT_GE(static_cast<int>(e.size()), p.pane.shownCols() + 10);
}

TEST(TableWindowTest, WideTablesOfNarrowColumnsScrollByColumnsAndOthersByPixels) {
    // 20 columns of 100 tenths: 2000 wide, none above 500.
    auto narrow = plainTable(20, 5, 100);
    Pane a(*narrow);
    EXPECT_TRUE(a.pane.columnScrolling());
    // The same width with one column of 501.
    auto wide = plainTable(16, 5, 100);
    wide->setColumnWidth(3, 501);
    ASSERT_GE(wide->totalWidth(-1), 2000);
    Pane b(*wide);
    EXPECT_FALSE(b.pane.columnScrolling());
    // Narrower than 2000 tenths: pixels as well.
    auto small = plainTable(5, 5, 100);
    Pane c(*small);
    EXPECT_FALSE(c.pane.columnScrolling());
}

TEST(TableWindowTest, TheTitleBarLeavesAtLeast200PixelsForTheEditField) {
    struct Case {
        int width;
        const char* title;
        int area;  // the title area's width
        int field; // the edit field's width
    };
    const Case cases[] = {
        {640, "Results", 640 / 9 + 32, 640 - (640 / 9 + 32) - 6},
        // The title's own width (7 characters, a digit and 4 pixels) wins.
        {300, "Results", 56 + 8 + 4, 300 - 68 - 6},
        // 250 pixels: the area shrinks to keep 200 for the field.
        {250, "Res", 44, 200},
        // A title that no longer fits the shrunk area gives it up.
        {250, "Results", 0, 244},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        auto table = plainTable(3, 5, 100);
        table->setTitle(vstring(c.title));
        table->editMode = 1;
        Pane p(*table, c.width, 300);
        const TableLayout& l = p.pane.layout();
        EXPECT_EQ(l.titleBar.bottom - l.titleBar.top, 22); // fontHeight + 6 beats 19
        EXPECT_EQ(l.titleArea.right - l.titleArea.left, c.area);
        EXPECT_EQ(l.editField.left, 3);
        EXPECT_EQ(l.editField.right - l.editField.left, c.field);
        EXPECT_TRUE(p.host.fieldShown);
    }
    // Without edit mode the title takes the whole bar and there is no field.
    auto table = plainTable(3, 5, 100);
    table->setTitle(vstring("Results"));
    Pane p(*table, 640, 300);
    EXPECT_EQ(p.pane.layout().titleArea.right - p.pane.layout().titleArea.left, 640);
    EXPECT_FALSE(p.host.fieldShown);
    // Without a title either, no bar.
    auto bare = plainTable(3, 5, 100);
    Pane q(*bare, 640, 300);
    EXPECT_EQ(q.pane.layout().titleBar.bottom, 0);
}

TEST(TableWindowTest, HitTestsPastTheLastColumnAndRowLandOnThem) {
    auto table = plainTable(3, 4, 100);
    Pane p(*table);
    int column = -1, row = -1;
    p.pane.hitTest(630, 390, column, row);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 3);
    // The margin (one digit width) before the first column.
    p.pane.hitTest(p.pane.layout().body.left + 2, p.pane.layout().body.top + 2, column, row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
    int x = 0, y = 0;
    cellPoint(p.pane, 1, 2, x, y);
    p.pane.hitTest(x, y, column, row);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(row, 2);
}

TEST(TableWindowTest, ADragExtendsTheSelectionFromTheAnchorAtTheCursor) {
    auto table = plainTable(6, 8, 100);
    Pane p(*table);
    int x = 0, y = 0;
    cellPoint(p.pane, 2, 3, x, y);
    p.pane.leftButtonDown(x, y);
    EXPECT_TRUE(p.pane.dragging());
    EXPECT_EQ(p.host.timerMs, 20);
    EXPECT_TRUE(p.host.captured);
    cellPoint(p.pane, 0, 1, x, y);
    p.pane.mouseMove(x, y);
    EXPECT_EQ(p.pane.selLeft(), 0);
    EXPECT_EQ(p.pane.selRight(), 2);
    EXPECT_EQ(p.pane.selTop(), 1);
    EXPECT_EQ(p.pane.selBottom(), 3);
    // Past the anchor the other way: the anchor stays.
    cellPoint(p.pane, 4, 5, x, y);
    p.host.mouseX = x;
    p.host.mouseY = y;
    p.pane.timerTick();
    EXPECT_EQ(p.pane.selLeft(), 2);
    EXPECT_EQ(p.pane.selRight(), 4);
    EXPECT_EQ(p.pane.selTop(), 3);
    EXPECT_EQ(p.pane.selBottom(), 5);
    p.pane.leftButtonUp(x, y);
    EXPECT_FALSE(p.pane.dragging());
    EXPECT_EQ(p.host.timerMs, 0);
    EXPECT_FALSE(p.host.captured);
    EXPECT_EQ(p.pane.cursorCol(), 2);
    EXPECT_EQ(p.pane.cursorRow(), 3);
}

TEST(TableWindowTest, HeaderClicksSelectWholeColumnsOrRows) {
    DenseSheet sheet(4, 6, 100, 0);
    Pane p(sheet);
    ASSERT_TRUE(p.pane.sheetMode());
    const TableLayout& l = p.pane.layout();
    ASSERT_GT(l.columnHeader.bottom, l.columnHeader.top);
    ASSERT_GT(l.rowHeader.right, l.rowHeader.left);
    // Column header: B to C.
    int x1 = 0, y = 0, x2 = 0;
    cellPoint(p.pane, 1, 0, x1, y);
    cellPoint(p.pane, 2, 0, x2, y);
    const int headerY = (l.columnHeader.top + l.columnHeader.bottom) / 2;
    p.pane.leftButtonDown(x1, headerY);
    p.pane.mouseMove(x2, headerY);
    p.pane.leftButtonUp(x2, headerY);
    EXPECT_EQ(p.pane.selLeft(), 1);
    EXPECT_EQ(p.pane.selRight(), 2);
    EXPECT_EQ(p.pane.selTop(), 0);
    EXPECT_EQ(p.pane.selBottom(), p.pane.shownRows() - 1);
    EXPECT_EQ(p.pane.cursorCol(), 1);
    EXPECT_EQ(p.pane.cursorRow(), 0);
    // Row header: row 3.
    int x = 0, y3 = 0;
    cellPoint(p.pane, 0, 3, x, y3);
    const int headerX = (l.rowHeader.left + l.rowHeader.right) / 2;
    p.pane.leftButtonDown(headerX, y3);
    p.pane.leftButtonUp(headerX, y3);
    EXPECT_EQ(p.pane.selTop(), 3);
    EXPECT_EQ(p.pane.selBottom(), 3);
    EXPECT_EQ(p.pane.selLeft(), 0);
    EXPECT_EQ(p.pane.selRight(), p.pane.shownCols() - 1);
    EXPECT_EQ(p.pane.cursorCol(), 0);
    EXPECT_EQ(p.pane.cursorRow(), 3);
}

TEST(TableWindowTest, PopupMenusFollowTheTableClass) {
    struct Case {
        int kind;
        int popup;
        std::size_t items;
    };
    const Case cases[] = {
        {TableKindDense, PopupPlainTable, 4},
        {TableKindGroupSheet, PopupGroupSheet, 8},
        {TableKindSeriesSheet, PopupSeriesSheet, 9},
        {TableKindGroupReport, PopupGroupReport, 6},
        {TableKindLabel, PopupPlainTable, 4},
    };
    for (const Case& c : cases) {
        auto table = plainTable(2, 2, 100);
        table->tableKind = c.kind;
        Pane p(*table);
        EXPECT_EQ(p.pane.popupMenuIndex(), c.popup);
        EXPECT_EQ(tablePopupItems(c.popup).size(), c.items);
    }
    EXPECT_EQ(tablePopupItems(PopupTableObject).size(), 11u);
    EXPECT_EQ(tablePopupItems(PopupGroupReport)[3].id, 2900);
}

TEST(TableWindowTest, ASheetPaneClosedAndReopenedKeepsSelectionCursorAndScroll) {
    DenseSheet sheet(30, 200, 100, 0);
    {
        Pane p(sheet);
        p.pane.scrollTo(5, 40);
        int x = 0, y = 0;
        cellPoint(p.pane, 7, 45, x, y);
        p.pane.leftButtonDown(x, y);
        cellPoint(p.pane, 8, 47, x, y);
        p.pane.leftButtonUp(x, y);
        ASSERT_EQ(p.pane.selLeft(), 7);
        ASSERT_EQ(p.pane.selBottom(), 47);
    }
    Pane q(sheet);
    EXPECT_EQ(q.pane.selLeft(), 7);
    EXPECT_EQ(q.pane.selRight(), 8);
    EXPECT_EQ(q.pane.selTop(), 45);
    EXPECT_EQ(q.pane.selBottom(), 47);
    EXPECT_EQ(q.pane.cursorCol(), 7);
    EXPECT_EQ(q.pane.cursorRow(), 45);
    EXPECT_EQ(q.pane.scrollPosX(), 5);
    EXPECT_EQ(q.pane.scrollPosY(), 40);
    EXPECT_TRUE(q.pane.selectionShown());
}

TEST(TableWindowTest, PaintingCutsTextWithDotsAndHidesALoneApostrophe) {
    auto table = plainTable(3, 3, 100);
    table->setCellTextAlignedC(0, 0, "A text far too long for its column", 0);
    table->setCellTextAlignedC(1, 0, "x", 0);
    table->setCellTextAlignedC(0, 1, "'", 0);
    table->setCellTextAlignedC(0, 2, "'quoted", 0);
    Pane p(*table);
    RecordingCanvas canvas;
    p.pane.paint(canvas, ui::Rect{0, 0, 640, 400});
    // Column 0 is 80 pixels: ten characters at most, the last three dots.
    bool cut = false;
    for (const DrawnText& t : canvas.texts)
        if (t.text.size() >= 3 && t.text.compare(t.text.size() - 3, 3, "...") == 0) {
            cut = true;
            EXPECT_LE(8 * static_cast<int>(t.text.size()), 80);
            EXPECT_EQ(t.text.substr(0, 3), "A t");
        }
    EXPECT_TRUE(cut);
    EXPECT_EQ(canvas.find("'"), nullptr);
    EXPECT_NE(canvas.find("quoted"), nullptr);
    EXPECT_EQ(canvas.find("'quoted"), nullptr);
}

TEST(TableWindowTest, TheEditBarLoadsCommitsAndMovesWithTheKeys) {
    auto table = plainTable(3, 4, 100);
    table->headerColumns = 1;
    table->setCellTextC(1, 1, "first");
    table->setCellTextC(2, 1, "protected");
    table->setCellFlags(2, 1, cellflag::cellProtected | cellflag::cellCentre);
    table->editMode = 1;
    Pane p(*table);
    ASSERT_TRUE(p.pane.hasEditField());
    // Edit mode starts at column 0 (no header rows) and row 1 (header columns).
    EXPECT_EQ(p.pane.cursorCol(), 0);
    EXPECT_EQ(p.pane.cursorRow(), 1);
    p.pane.editKey(ui::KeyRight);
    EXPECT_EQ(p.host.edit, "first");
    // Escape after typing restores the cell's text and writes nothing.
    p.host.edit = "typed";
    p.pane.editChanged();
    p.pane.editKey(ui::KeyEscape);
    EXPECT_EQ(p.host.edit, "first");
    vstring text;
    table->getCellText(1, 1, 1, text);
    EXPECT_STREQ(text.text(), "first");
    // A protected cell shows the message.
    p.pane.editKey(ui::KeyRight);
    EXPECT_EQ(p.host.edit, ProtectedCellText);
    // Enter on the last column wraps to column 1 of the next row (a row header).
    p.pane.editKey(ui::KeyReturn);
    EXPECT_EQ(p.pane.cursorCol(), 1);
    EXPECT_EQ(p.pane.cursorRow(), 2);
    // Typing and Enter write the cell.
    p.host.edit = "new";
    p.pane.editChanged();
    p.pane.editKey(ui::KeyReturn);
    table->getCellText(1, 2, 1, text);
    EXPECT_STREQ(text.text(), "new");
    EXPECT_EQ(p.pane.cursorCol(), 2);
    // F2 puts the caret at the end and switches caret mode: Left is the field's.
    EXPECT_TRUE(p.pane.editKey(ui::KeyF2));
    EXPECT_TRUE(p.host.caretAtEnd);
    EXPECT_TRUE(p.pane.caretMode());
    EXPECT_FALSE(p.pane.editKey(ui::KeyLeft));
    EXPECT_TRUE(p.pane.editKey(ui::KeyF2));
    EXPECT_FALSE(p.pane.caretMode());
    // Down on the last row stays there.
    p.pane.editKey(ui::KeyDown);
    p.pane.editKey(ui::KeyDown);
    EXPECT_EQ(p.pane.cursorRow(), 3);
}

} // namespace
