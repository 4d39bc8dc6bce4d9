// graph_font_chooser_test.cpp - the font dialog of graph fonts, between layout units and points.
//
// A window layer that records the request it is given and answers with a
// prepared font stands in for the font dialog. Sizes are worked by hand:
// a layout unit is 1/(100 x DPI base) inch, so at the base of 72 a point is
// 100 units and at 96 it is 133 1/3.
#include "graph/graph_font_chooser.h"

#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

class FontDialogUi : public ui::HeadlessUi {
  public:
    int chooseFont(ui::FontRequest& font) override {
        ++opened;
        asked = font;
        if (!answer) return ui::IdCancel;
        font = *answer;
        return ui::IdOk;
    }
    int opened = 0;
    ui::FontRequest asked;
    std::optional<ui::FontRequest> answer;
};

class GraphFontChooserTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::install(&dialog); }
    void TearDown() override { ui::install(nullptr); }

    static LogFont fontOf(std::int32_t height) {
        LogFont f;
        f.height = height;
        f.weight = 400;
        f.escapement = 900;
        f.pitchAndFamily = 34;
        setFontFace(f, "Arial");
        return f;
    }
    static ui::FontRequest answerOf(int tenths) {
        ui::FontRequest r;
        r.face = "Courier New";
        r.tenthsOfPoint = tenths;
        r.weight = 700;
        r.italic = true;
        r.underline = true;
        r.strikeOut = false;
        return r;
    }

    FontDialogUi dialog;
};

TEST_F(GraphFontChooserTest, SizesGoToPointsAndBackAtTheGraphsBase) {
    struct Case {
        std::int32_t height;
        int dpiBase;
        int shownTenths; // the size the dialog opens on
        int chosenTenths;
        std::int32_t stored; // the height after OK
    };
    const Case cases[] = {
        {-1200, 72, 120, 180, -1800},
        {-1600, 96, 120, 180, -2400}, // 1600 / 9600 inch is 12 pt
        {-1250, 72, 125, 125, -1250}, // half points survive a round trip
        {1200, 72, 120, 120, -1200},  // a positive height is read by its size
        {0, 72, 120, 100, -1000},     // no height: the default 12 pt
        {-1200, 0, 120, 90, -900},    // no base: 72
        {-1200, 72, 120, 5000, -7200}, // held to 72 pt
        {-1200, 72, 120, 5, -200},     // and to 2 pt
        {-90000, 72, 720, 720, -7200}, // a stored size beyond the range opens at 72 pt
    };
    for (const Case& c : cases) {
        LogFont f = fontOf(c.height);
        dialog.answer = answerOf(c.chosenTenths);
        EXPECT_EQ(chooseGraphFont(f, c.dpiBase), 1) << c.height;
        EXPECT_EQ(dialog.asked.tenthsOfPoint, c.shownTenths) << c.height << " at " << c.dpiBase;
        EXPECT_EQ(f.height, c.stored) << c.height << " at " << c.dpiBase;
    }
}

TEST_F(GraphFontChooserTest, OkTakesTheDialogsFontAndKeepsTheDirection) {
    LogFont f = fontOf(-1200);
    f.italic = 0;
    f.strikeOut = 1;
    dialog.answer = answerOf(140);
    ASSERT_EQ(chooseGraphFont(f, 72), 1);
    EXPECT_EQ(dialog.asked.face, "Arial");
    EXPECT_EQ(dialog.asked.weight, 400);
    EXPECT_FALSE(dialog.asked.italic);
    EXPECT_TRUE(dialog.asked.strikeOut);
    EXPECT_STREQ(f.faceName, "Courier New");
    EXPECT_EQ(f.height, -1400);
    EXPECT_EQ(f.weight, 700);
    EXPECT_EQ(f.italic, 1);
    EXPECT_EQ(f.underline, 1);
    EXPECT_EQ(f.strikeOut, 0);
    EXPECT_EQ(f.escapement, 900);
    EXPECT_EQ(f.pitchAndFamily, 34);
}

TEST_F(GraphFontChooserTest, CancelLeavesTheFontAsItWas) {
    LogFont f = fontOf(-1200);
    const LogFont before = f;
    dialog.answer.reset();
    EXPECT_EQ(chooseGraphFont(f, 72), 0);
    EXPECT_EQ(dialog.opened, 1);
    EXPECT_EQ(std::string(f.faceName), std::string(before.faceName));
    EXPECT_EQ(f.height, before.height);
    EXPECT_EQ(f.weight, before.weight);
    EXPECT_EQ(f.escapement, before.escapement);
}

} // namespace
