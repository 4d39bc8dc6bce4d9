// graph_pickers_test.cpp - how the attribute pickers and display lists draw their items.
//
// Each item is drawn on a recording painter at 72 dots per inch, so a pen
// of w points is w pixels wide; the expected calls are worked out by hand
// from the item rectangles.
#include "graph/graph_pickers.h"

#include "graph/graph_attributes.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class PickerTest : public ::testing::Test {
  protected:
    void SetUp() override { resetGlobalGraphDefaults(); }
    std::vector<std::string> draw(PickerKind kind, int index, ui::Rect r, bool selected = false,
                                  ui::Colour colour = 0) {
        ui::RecordingPainter painter{ui::Rect{0, 0, 600, 100}};
        GraphDC dc(&painter);
        drawPickerItem(dc, kind, index, r, selected, colour);
        dc.releaseDC();
        return painter.lines();
    }
    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The last brush selected before the line.
    static std::string brushBefore(const std::vector<std::string>& lines, const std::string& line) {
        std::string brush;
        for (const std::string& l : lines) {
            if (l == line) return brush;
            if (l.rfind("brush ", 0) == 0 && l != "brush restore") brush = l;
        }
        return "(not drawn)";
    }
};

TEST_F(PickerTest, ItemCountsHeightsAndWidthLabels) {
    struct Case {
        PickerKind kind;
        int count, height;
    };
    const Case cases[] = {{PickerKind::LinePattern, 10, 14}, {PickerKind::Colour, 1, 0},
                          {PickerKind::GrayShade, 15, 14},   {PickerKind::Hatch, 7, 24},
                          {PickerKind::LineWidth, 10, 18},   {PickerKind::Symbol, 12, 16}};
    for (const Case& c : cases) {
        EXPECT_EQ(pickerItemCount(c.kind), c.count) << static_cast<int>(c.kind);
        EXPECT_EQ(pickerItemHeight(c.kind), c.height) << static_cast<int>(c.kind);
    }
    const char* labels[] = {"1/4 pt", "1/2 pt", "3/4 pt", "1.0 pt", "1.5 pt", "2.0 pt",
                            "2.5 pt", "3.0 pt", "4.0 pt", "5.0 pt", "6.0 pt", "7.0 pt"};
    for (int i = 0; i < 12; ++i)
        EXPECT_STREQ(lineWidthLabel(i), labels[i]);
    EXPECT_STREQ(lineWidthLabel(12), "");
    EXPECT_STREQ(lineWidthLabel(-1), "");
}

TEST_F(PickerTest, TheItemBackgroundIsLightGrayWhenSelected) {
    for (bool selected : {false, true}) {
        const auto lines = draw(PickerKind::GrayShade, 3, ui::Rect{0, 20, 120, 34}, selected);
        ASSERT_GE(lines.size(), 3u);
        // A null pen, the brush and the rectangle from top + 1 to bottom + 3.
        EXPECT_EQ(lines[0].rfind("pen null", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], selected ? "brush solid (224,224,224)" : "brush solid (255,255,255)");
        EXPECT_EQ(lines[2], "rect 0 21 120 37");
    }
}

TEST_F(PickerTest, GrayShadesRunFromWhiteToThirtyOne) {
    const struct {
        int index;
        const char* brush;
    } cases[] = {{0, "brush solid (255,255,255)"},
                 {1, "brush solid (239,239,239)"},
                 {7, "brush solid (143,143,143)"},
                 {14, "brush solid (31,31,31)"}};
    for (const auto& c : cases) {
        const auto lines = draw(PickerKind::GrayShade, c.index, ui::Rect{0, 0, 120, 14});
        EXPECT_EQ(brushBefore(lines, "rect 4 2 66 14"), c.brush) << c.index;
    }
}

TEST_F(PickerTest, HatchesOverGrayShadeTwo) {
    const char* hatches[7] = {nullptr,      "diagcross", "horizontal", "fdiagonal",
                              "vertical",   "cross",     "bdiagonal"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const auto lines = draw(PickerKind::Hatch, i, ui::Rect{0, 0, 120, 24});
        // Gray shade 2 is 255 - 32 = 223; the first hatch is the plain shade.
        EXPECT_TRUE(has(lines, "brush solid (223,223,223)"));
        const std::string hatch =
            hatches[i] ? std::string("brush hatch ") + hatches[i] + " (16,16,16)" : "";
        const bool hatched = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("brush hatch", 0) == 0;
        });
        EXPECT_EQ(hatched, hatches[i] != nullptr);
        if (hatches[i]) {
            EXPECT_EQ(brushBefore(lines, "background transparent"), hatch);
        }
        EXPECT_TRUE(has(lines, "rect 4 2 66 24"));
    }
}

TEST_F(PickerTest, TheColourItemIsABarOfTheColourBeingEdited) {
    const auto lines =
        draw(PickerKind::Colour, 0, ui::Rect{0, 0, 120, 20}, false, ui::rgb(10, 20, 30));
    EXPECT_EQ(brushBefore(lines, "rect 4 2 66 22"), "brush solid (10,20,30)");
}

TEST_F(PickerTest, WidthsPatternsAndSymbols) {
    // 4 points: 4 * 72 / 72 + 0.5 gives a pen 4 pixels wide; the label first.
    auto lines = draw(PickerKind::LineWidth, 8, ui::Rect{0, 0, 200, 18});
    EXPECT_TRUE(has(lines, "text 1 2 \"4.0 pt\""));
    EXPECT_TRUE(has(lines, "pen solid 4 (0,0,0)"));
    EXPECT_TRUE(has(lines, "move 35 9"));
    EXPECT_TRUE(has(lines, "line 500 9"));

    // A solid pattern draws one stroke from left + 1 at top + 8.
    lines = draw(PickerKind::LinePattern, 0, ui::Rect{0, 30, 200, 44});
    EXPECT_TRUE(has(lines, "move 1 38"));
    EXPECT_TRUE(has(lines, "line 500 38"));
    // A dashed one lifts the pen on the way: its first stroke ends short.
    lines = draw(PickerKind::LinePattern, 2, ui::Rect{0, 30, 200, 44});
    auto start = std::find(lines.begin(), lines.end(), "move 1 38");
    ASSERT_NE(start, lines.end());
    ASSERT_NE(start + 1, lines.end());
    EXPECT_NE(*(start + 1), "line 500 38");

    // The symbol item: a coloured line from 33 to 51 and a black one from 50 to 67.
    lines = draw(PickerKind::Symbol, 1, ui::Rect{0, 0, 200, 16}, false, ui::rgb(255, 0, 0));
    for (const char* l : {"move 33 8", "line 51 8", "move 50 8", "line 67 8"})
        EXPECT_TRUE(has(lines, l)) << l;
    EXPECT_TRUE(has(lines, "pen solid 1 (255,0,0)"));
}

TEST_F(PickerTest, TheChooserKeepsCustomColoursForTheRunExceptTheEighth) {
    resetChooserCustomColours();
    const ui::Colour start[16] = {ui::rgb(127, 0, 0),     ui::rgb(0, 127, 0),
                                  ui::rgb(0, 0, 127),     0xFFFFFF,
                                  0xFFFFFF,               0xFFFFFF,
                                  0xFFFFFF,               0xFFFFFF,
                                  ui::rgb(208, 208, 208), ui::rgb(224, 224, 224),
                                  ui::rgb(240, 240, 240), 0xFFFFFF,
                                  0xFFFFFF,               0xFFFFFF,
                                  0xFFFFFF,               0xFFFFFF};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(chooserCustomColours().entries[i], start[i]) << i;
    // A colour the user defines stays; the eighth follows each opening.
    chooserCustomColours().entries[3] = ui::rgb(1, 2, 3);
    chooserCustomColours().entries[7] = ui::rgb(9, 9, 9);
    prepareChooserColours(ui::rgb(50, 60, 70));
    EXPECT_EQ(chooserCustomColours().entries[3], ui::rgb(1, 2, 3));
    EXPECT_EQ(chooserCustomColours().entries[7], ui::rgb(50, 60, 70));
    resetChooserCustomColours();
}

class DisplayListTest : public PickerTest {
  protected:
    std::vector<std::string> drawEntry(DisplayListKind kind, const GrSeriesAttr& a, int index,
                                       ui::Rect r, bool patternAlways = false,
                                       bool solidAlways = false, int* current = nullptr,
                                       bool selected = false) {
        ui::RecordingPainter painter{ui::Rect{0, 0, 600, 200}};
        GraphDC dc(&painter);
        drawDisplayItem(dc, kind, a, index, r, selected, patternAlways, solidAlways, current);
        dc.releaseDC();
        return painter.lines();
    }
};

TEST_F(DisplayListTest, ScaleAndLegendEntries) {
    GrSeriesAttr a(0);
    a.legendText = vstring("GDP growth");
    const struct {
        int axis;
        const char* name;
    } axes[] = {{0, "Left"}, {1, "Right"}, {2, "Bottom"}, {3, "Top"}, {7, nullptr}};
    for (const auto& c : axes) {
        a.requestedAxis = static_cast<std::uint8_t>(c.axis);
        const auto lines = drawEntry(DisplayListKind::Scales, a, 1, ui::Rect{0, 30, 200, 46});
        EXPECT_TRUE(has(lines, "text 5 32 \"2\""));
        if (c.name)
            EXPECT_TRUE(has(lines, std::string("text 22 32 \"") + c.name + "\"")) << c.axis;
        else
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [](const std::string& l) { return l.rfind("text", 0) == 0; }),
                      2); // the number and an empty name
    }
    const auto lines = drawEntry(DisplayListKind::Legend, a, 0, ui::Rect{0, 0, 200, 16});
    EXPECT_TRUE(has(lines, "text 5 2 \"1\""));
    EXPECT_TRUE(has(lines, "text 22 2 \"GDP growth\""));
    EXPECT_EQ(lines[2], "rect 0 0 200 17"); // the entry's background reaches bottom + 1
}

TEST_F(DisplayListTest, LineEntriesShowTheColourAndTheBlackAndWhiteSamples) {
    GrSeriesAttr a(0);
    a.lineColour = ui::rgb(0, 0, 255);
    a.lineByte = 2;          // a dashed pattern, line on
    a.symbolByte = 0x80 | 1; // no symbols
    a.widthIndex = 3;        // 1 point
    // Without "Pattern always" the colour sample is solid; with "Solid
    // always" so is the black one: each is one stroke.
    auto lines = drawEntry(DisplayListKind::Lines, a, 0, ui::Rect{0, 0, 200, 24}, false, true);
    for (const char* l : {"move 22 11", "line 78 11", "move 87 11", "line 143 11"})
        EXPECT_TRUE(has(lines, l)) << l;
    EXPECT_TRUE(has(lines, "pen solid 1 (0,0,255)"));
    EXPECT_TRUE(has(lines, "text 5 5 \"1\""));
    // Patterned both: neither sample reaches its end in one stroke from its start.
    lines = drawEntry(DisplayListKind::Lines, a, 0, ui::Rect{0, 0, 200, 24}, true, false);
    const auto next = [&](const char* move) {
        auto it = std::find(lines.begin(), lines.end(), move);
        return it == lines.end() || it + 1 == lines.end() ? std::string() : *(it + 1);
    };
    EXPECT_NE(next("move 22 11"), "line 78 11");
    EXPECT_NE(next("move 87 11"), "line 143 11");
    // A series whose line is off draws no strokes.
    a.lineByte = 0x80;
    lines = drawEntry(DisplayListKind::Lines, a, 0, ui::Rect{0, 0, 200, 24});
    EXPECT_FALSE(has(lines, "move 22 11"));
    EXPECT_FALSE(has(lines, "move 87 11"));
}

TEST_F(DisplayListTest, BarEntriesAndTheSelection) {
    GrSeriesAttr a(0);
    a.fillColour = ui::rgb(0, 128, 0);
    a.grayShade = 3; // 255 - 48 = 207 in black and white
    a.hatch = 0;
    int current = -1;
    const auto lines =
        drawEntry(DisplayListKind::Bars, a, 4, ui::Rect{0, 0, 200, 30}, false, false, &current, true);
    EXPECT_TRUE(has(lines, "text 5 9 \"5\""));
    EXPECT_EQ(brushBefore(lines, "rect 29 4 49 28"), "brush solid (0,128,0)");
    EXPECT_EQ(brushBefore(lines, "rect 55 4 65 28"), "brush solid (0,128,0)");
    EXPECT_EQ(brushBefore(lines, "rect 89 4 109 28"), "brush solid (207,207,207)");
    EXPECT_EQ(brushBefore(lines, "rect 115 4 125 28"), "brush solid (207,207,207)");
    EXPECT_EQ(lines[1], "brush solid (224,224,224)");
    EXPECT_EQ(current, 4); // drawn selected: the page's current series
}

} // namespace
