// list_pane_test.cpp - layout, hit tests and mouse selection of the object list pane.
//
// The pane runs on a host of fixed measures: every character 7 pixels wide,
// lines 16 high, so rows are 17 pixels, the entries start at y = 41 below
// two header rows, and a column of 18 characters is 7 * 18 + 23 = 149
// pixels wide. A 400 x 200 client holds 8 rows above the horizontal
// scroll bar (16 pixels), which both layouts of 30 entries call for.
#include "shell/window_fixture.h"

#include "shell/list_pane.h"
#include "shell/fixed_list_host.h"

#include <string>
#include <vector>

namespace windowtest {
namespace {


// A pane over a plain list whose owner keeps the selection.
class OwnedPane : public TListSub {
  public:
    explicit OwnedPane(objectList* list) : TListSub(list) {}
    objectList* handleCommand(int) override { return &selection; }
    objectList selection{0, false};
};

constexpr int RowY0 = 41;
int rowY(int row) {
    return RowY0 + 17 * row + 5;
}

class ListPaneTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        makeWorkfile();
        for (int i = 0; i < 30; ++i) {
            char name[8];
            std::snprintf(name, sizeof name, "S%02d", i);
            objects_.push_back(makeObject(name, TypeSeries));
            list_.add(objects_.back());
        }
        TListSub::dragging = false;
        TListSub::dragAnchor = TListSub::dragLow = TListSub::dragHigh = -1;
    }
    void TearDown() override {
        pane_.attachHost(nullptr);
        list_.clear();
        WindowTest::TearDown();
    }
    // The selected entries by index, in list order.
    std::vector<int> selected() {
        std::vector<int> out;
        for (int i = 0; i < static_cast<int>(objects_.size()); ++i)
            if (pane_.selection.indexOf(objects_[static_cast<std::size_t>(i)]) >= 0)
                out.push_back(i);
        return out;
    }
    void press(int row, unsigned keys = 0, int column = 0) {
        pane_.leftButtonDown(keys, 10 + column * 149, rowY(row));
    }

    objectList list_{0, false};
    std::vector<TestObject*> objects_;
    FixedHost host_;
    OwnedPane pane_{&list_};
};

std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

TEST_F(ListPaneTest, LayoutFollowsTheFontAndTheClient) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    EXPECT_EQ(pane_.rowHeight, 17);
    EXPECT_EQ(pane_.topMargin, 41);
    EXPECT_EQ(pane_.columnWidth, 149);
    EXPECT_EQ(pane_.rows, 8);
    EXPECT_EQ(pane_.columns, 4);
    // Two columns fit: the pane scrolls sideways by the two others.
    EXPECT_EQ(host_.hMax, 2);
    EXPECT_EQ(host_.vMax, 0);

    pane_.toggleLabels();
    EXPECT_EQ(pane_.detailsMode, 1);
    EXPECT_EQ(host_.hMax, 60);
    EXPECT_EQ(host_.vMax, 30 - 8 + 1);
}

TEST_F(ListPaneTest, HitTestsAnswerEntriesHeaderRowsAndBelow) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    EXPECT_EQ(pane_.itemAt(10, rowY(0)), 0);
    EXPECT_EQ(pane_.itemAt(10, rowY(7)), 7);
    EXPECT_EQ(pane_.itemAt(10 + 149, rowY(2)), 10); // second column
    EXPECT_EQ(pane_.itemAt(10, 5), -1);             // first header line
    EXPECT_EQ(pane_.itemAt(10, 17 + 5), -2);        // second header line
    EXPECT_EQ(pane_.itemAt(10, rowY(8)), -99);      // below the last row
}

TEST_F(ListPaneTest, ClickShiftClickAndCtrlClickChangeTheSelection) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    press(2);
    pane_.leftButtonUp(0, 0, 0);
    EXPECT_EQ(selected(), std::vector<int>({2}));
    press(5, ui::ListKeyShift);
    EXPECT_EQ(selected(), range(2, 5));
    // Ctrl takes one entry out and puts it back, and still starts a drag.
    press(3, ui::ListKeyControl);
    EXPECT_TRUE(TListSub::dragging);
    EXPECT_EQ(host_.timerMs, 60);
    pane_.leftButtonUp(0, 0, 0);
    EXPECT_EQ(host_.timerMs, 0);
    EXPECT_EQ(selected(), std::vector<int>({2, 4, 5}));
    press(3, ui::ListKeyControl);
    pane_.leftButtonUp(0, 0, 0);
    EXPECT_EQ(selected(), range(2, 5));
    // A press on an entry of a multiple selection keeps it (to drag it).
    press(4);
    pane_.leftButtonUp(0, 0, 0);
    EXPECT_EQ(selected(), range(2, 5));
    // A press in the header or below the rows empties it and starts no drag.
    pane_.leftButtonDown(0, 10, 5);
    EXPECT_TRUE(selected().empty());
    EXPECT_FALSE(TListSub::dragging);
    press(1);
    pane_.leftButtonUp(0, 0, 0);
    pane_.leftButtonDown(0, 10, rowY(8));
    EXPECT_TRUE(selected().empty());
}

TEST_F(ListPaneTest, ShiftPressWithoutAnAnchorSelectsThePressedEntry) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    press(6, ui::ListKeyShift);
    EXPECT_EQ(selected(), std::vector<int>({6}));
}

TEST_F(ListPaneTest, DragSelectsTheRangeAndGivesBackWhatItLeaves) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    press(4);
    host_.mouseX = 10;
    host_.mouseY = rowY(7);
    pane_.mouseMove(0, host_.mouseX, host_.mouseY);
    EXPECT_EQ(selected(), range(4, 7));
    // Back above the anchor: the range turns round.
    host_.mouseY = rowY(1);
    pane_.mouseMove(0, host_.mouseX, host_.mouseY);
    EXPECT_EQ(selected(), range(1, 4));
    pane_.leftButtonUp(0, 0, 0);
    EXPECT_FALSE(TListSub::dragging);
}

TEST_F(ListPaneTest, DraggingBelowTheDetailsListScrollsARowATick) {
    pane_.attachHost(&host_); // details mode: one object per line
    press(0);
    host_.mouseX = 10;
    host_.mouseY = 250; // below the pane
    pane_.timerTick();
    EXPECT_EQ(pane_.verticalPosition(), 1);
    // Held at the last row (7) of the pane, now showing entries 1 to 8.
    EXPECT_EQ(selected(), range(0, 8));
    pane_.timerTick();
    EXPECT_EQ(pane_.verticalPosition(), 2);
    EXPECT_EQ(selected(), range(0, 9));
    pane_.leftButtonUp(0, 0, 0);
    // Without the button the timer does nothing.
    pane_.timerTick();
    EXPECT_EQ(pane_.verticalPosition(), 2);
}

TEST_F(ListPaneTest, DraggingRightOfTheColumnsScrollsAColumnATick) {
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    press(0);
    host_.mouseX = 450;
    host_.mouseY = rowY(3);
    pane_.timerTick();
    EXPECT_EQ(pane_.horizontalPosition(), 1);
    // Held at the right edge and the last row: the last entry there is
    // beyond the list, so the range runs to the last entry.
    EXPECT_EQ(selected(), range(0, 29));
    pane_.leftButtonUp(0, 0, 0);
}

TEST_F(ListPaneTest, LongNamesInColumnsAreCutAndShortOnesKeptWhole) {
    objects_[0]->rename(vstring("ABCDEFGHIJKLMNOPQRST"), 1, 1);
    pane_.detailsMode = 0;
    pane_.attachHost(&host_);
    FixedCanvas canvas;
    pane_.paintItems(canvas, ui::Rect{0, 0, 400, 200});
    ASSERT_FALSE(canvas.texts.empty());
    // 127 pixels for the name: 15 characters and " ..".
    EXPECT_EQ(canvas.texts[0].text, "abcdefghijklmno ..");
    EXPECT_EQ(canvas.texts[0].x, 3 + 19);
    EXPECT_EQ(canvas.texts[0].y, 41);
    EXPECT_EQ(canvas.texts[1].text, "s01");
    EXPECT_EQ(canvas.icons[0], TypeSeries);
}

TEST_F(ListPaneTest, SelectingMoreThan500RepaintsTheWholePane) {
    pane_.attachHost(&host_);
    objectList many(0, false);
    for (int i = 0; i < 501; ++i)
        many.add(objects_[static_cast<std::size_t>(i % 30)]);
    host_.wholeInvalidations = host_.cellInvalidations = 0;
    pane_.repaintItems(&many);
    EXPECT_EQ(host_.wholeInvalidations, 1);
    EXPECT_EQ(host_.cellInvalidations, 0);
}

TEST_F(ListPaneTest, SwitchingDetailsModeScrollsBackToTheStart) {
    pane_.attachHost(&host_);
    pane_.scrollPane(0, 5);
    EXPECT_EQ(pane_.verticalPosition(), 5);
    pane_.toggleLabels();
    EXPECT_EQ(pane_.verticalPosition(), 0);
    EXPECT_EQ(pane_.horizontalPosition(), 0);
}

} // namespace
} // namespace windowtest
