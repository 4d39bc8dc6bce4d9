// button_bar_test.cpp - the standard button bars and how a strip lays them out.
//
// Widths are hand-computed from the rule max(5d, text + floor(0.8d) + 3):
// with the fixed metric (every character 7 pixels, d = 7) the pad is 8 and
// the narrowest button 35; with d = 10 the pad is 11 and the narrowest 50.
#include "core/button_bar.h"

#include "core/object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

StripMetrics fixedMetrics(int d, int charWidth, int charHeight = 13) {
    StripMetrics m;
    m.digitWidth = d;
    m.charHeight = charHeight;
    m.textWidth = [charWidth](std::string_view text) {
        return charWidth * static_cast<int>(text.size());
    };
    return m;
}

struct Placed {
    int id;
    const char* caption;
    int x;
    int width;
};

TEST(ButtonBarLayout, ProgramBarPlacesButtonsAndGapsByCaptionWidth) {
    const std::vector<ui::StripButton> buttons =
        layoutButtons(*standardButtonBar(ProgramWindowBar), fixedMetrics(7, 7));
    // Run, gap, Print Save SaveAs, gap, Cut Copy Paste MergeText Find Replace, gap, Encrypt.
    const Placed expected[] = {
        {228, "Run", 1, 35},         {229, "Print", 43, 43},      {24333, "Save", 86, 36},
        {24334, "SaveAs", 122, 50},  {24322, "Cut", 179, 35},     {24323, "Copy", 214, 36},
        {24324, "Paste", 250, 43},   {225, "MergeText", 293, 71}, {24351, "Find", 364, 36},
        {24352, "Replace", 400, 57}, {250, "Encrypt", 464, 57},
    };
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(buttons[i].id, expected[i].id);
        EXPECT_EQ(buttons[i].caption, expected[i].caption);
        EXPECT_EQ(buttons[i].place.left, expected[i].x);
        EXPECT_EQ(buttons[i].place.width(), expected[i].width);
        // At y = 2, as high as the strip (13 + 9) less 5.
        EXPECT_EQ(buttons[i].place.top, 2);
        EXPECT_EQ(buttons[i].place.height(), 17);
    }
}

TEST(ButtonBarLayout, WidthIsFiveDigitsOrTextPlusPad) {
    // d = 10: pad = floor(8) + 3 = 11, at least 50.
    const StripMetrics m = fixedMetrics(10, 10);
    const std::vector<ui::StripButton> buttons = layoutButtons(*standardButtonBar(852), m);
    const struct {
        std::size_t at;
        const char* caption;
        int width;
    } cases[] = {
        {0, "View", 51},       // 40 + 11
        {2, "Objects", 81},    // 70 + 11
        {6, "Transform", 101}, // 90 + 11
        {11, "InsDel", 71},
    };
    for (const auto& c : cases) {
        ASSERT_LT(c.at, buttons.size());
        EXPECT_EQ(buttons[c.at].caption, c.caption);
        EXPECT_EQ(buttons[c.at].place.width(), c.width) << c.caption;
    }
    // A caption of three characters (30 + 11 < 50) gets five digit widths.
    const std::vector<ui::StripButton> text = layoutButtons(*standardButtonBar(TextWindowBar), m);
    ASSERT_GE(text.size(), 4u);
    EXPECT_EQ(text[3].caption, "Cut");
    EXPECT_EQ(text[3].place.width(), 50);
}

TEST(ButtonBarLayout, SeriesSpreadsheetBarFillsAllFifteenEntries) {
    const std::vector<ui::StripButton> buttons =
        layoutButtons(*standardButtonBar(852), fixedMetrics(7, 7));
    ASSERT_EQ(buttons.size(), static_cast<std::size_t>(MaxStripButtons));
    const std::vector<int> ids = {471, 1226, 274, 229, 472, 418, 292, 481,
                                  230, 231,  284, 264, 482, 202, 218};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(buttons[i].id, ids[i]);
        EXPECT_FALSE(buttons[i].caption.empty()) << i;
    }
    EXPECT_EQ(buttons.back().caption, "Genr");
    // Buttons touch; each gap is 7 pixels.
    EXPECT_EQ(buttons[3].place.left, buttons[2].place.right + 7);
    EXPECT_EQ(buttons[4].place.left, buttons[3].place.right);
}

TEST(ButtonBarLayout, MissingCaptionsAreEmptyAndGapsTakeNoWord) {
    // Resource 864 has five words; seven buttons and a gap.
    const std::int16_t ids[] = {1, ButtonSeparatorId, 2, 3, 4, 5, 6, 7, 0};
    const ButtonBar bar(ids, 864);
    EXPECT_EQ(bar.count(), 8);
    const std::vector<ui::StripButton> buttons = layoutButtons(bar, fixedMetrics(7, 7));
    ASSERT_EQ(buttons.size(), 7u);
    EXPECT_EQ(buttons[1].caption, "Procs");
    EXPECT_EQ(buttons[1].place.left, buttons[0].place.right + 7);
    EXPECT_EQ(buttons[4].caption, "Freeze");
    EXPECT_EQ(buttons[5].caption, "");
    EXPECT_EQ(buttons[6].caption, "");
    EXPECT_EQ(buttons[6].place.width(), 35);
}

TEST(ButtonBarLayout, NoMoreThanFifteenButtons) {
    std::vector<std::int16_t> ids;
    for (int i = 1; i <= 18; ++i)
        ids.push_back(static_cast<std::int16_t>(i));
    ids.push_back(0);
    const std::vector<ui::StripButton> buttons =
        layoutButtons(ButtonBar(ids.data(), 852), fixedMetrics(7, 7));
    EXPECT_EQ(buttons.size(), 15u);
    EXPECT_EQ(buttons.back().id, 15);
}

TEST(ButtonBarCatalogue, BarsAreBuiltOnceAndFoundByTypeAndResource) {
    EXPECT_EQ(standardButtonBar(852), standardButtonBar(852));
    EXPECT_EQ(standardButtonBar(868), nullptr);
    EXPECT_EQ(buttonBarForType(TypeText), standardButtonBar(865));
    EXPECT_EQ(buttonBarForType(TypeSeries), standardButtonBar(851));
    EXPECT_EQ(buttonBarForType(TypeWorkfile), nullptr);
    // Every standard bar has a caption for each of its buttons.
    for (int resource = 850; resource <= 874; ++resource) {
        const ButtonBar* bar = standardButtonBar(resource);
        if (bar == nullptr) continue;
        for (const ui::StripButton& b : layoutButtons(*bar, fixedMetrics(7, 7)))
            EXPECT_FALSE(b.caption.empty()) << resource << " id " << b.id;
    }
}

} // namespace
