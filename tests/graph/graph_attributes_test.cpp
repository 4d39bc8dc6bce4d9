// graph_attributes_test.cpp - type codes, default series attributes, frame sizes, copy groups.
#include "graph/graph_attributes.h"

#include "core/na.h"
#include "graph/line_widths.h"
#include "ui/ui.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

class GraphAttributesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override { resetGlobalGraphDefaults(); }
};

TEST_F(GraphAttributesTest, SettingTypesStoresTheStackedFlagApart) {
    struct Case {
        int set;
        int storedCode;
        int stacked;
        int multiple;
        int effective;
    };
    const Case cases[] = {
        {GraphTypeStackedLine, 16, 1, 0, 16},
        {GraphTypeStackedBar, 32, 1, 0, 32},
        {GraphTypeBarAlias, 32, 0, 0, 32},
        {GraphTypeMultiple, 0, 0, 1, GraphTypeMultiple},
        {GraphTypeXYLine, 65537, 0, 0, 1},
        {GraphTypeScatter, 0x20001, 0, 0, 1},
        {GraphTypeScatterPairs, 0x20002, 0, 0, 0x20002},
        {GraphTypeHistogram, 0x300000, 0, 0, 0x300000},
        {GraphTypeSpike | GraphStackedBit, 64, 1, 0, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        GrAttributes a;
        a.setGraphType(c.set);
        EXPECT_EQ(a.typeCode, c.storedCode);
        EXPECT_EQ(a.stacked, c.stacked);
        EXPECT_EQ(a.multiple, c.multiple);
        EXPECT_EQ(a.graphType(), c.effective);
    }
}

TEST_F(GraphAttributesTest, TypeTests) {
    GrAttributes stacked;
    stacked.setGraphType(8208);
    EXPECT_FALSE(stacked.isGraphType(8208));
    EXPECT_TRUE(stacked.isGraphType(16));

    GrAttributes histogram;
    histogram.setGraphType(GraphTypeHistogram);
    EXPECT_TRUE(histogram.isGraphType(32));
    EXPECT_TRUE(histogram.isGraphType(GraphTypeHistogram));

    GrAttributes xy;
    for (int code : {65537, 0x20001, 2, 0x20002}) {
        xy.setGraphType(code);
        EXPECT_TRUE(xy.isGraphType(GraphTypeAnyXY)) << code;
    }

    GrAttributes multiple;
    multiple.setGraphType(16);
    multiple.setGraphType(GraphTypeMultiple);
    for (int code : {16, 32, 1, 3, 0, 0x300000})
        EXPECT_FALSE(multiple.isGraphType(code)) << code;
    EXPECT_TRUE(multiple.isGraphType(GraphTypeMultiple));
}

TEST_F(GraphAttributesTest, SettingATypeLeavesTheSynchronisedState) {
    GrAttributes a;
    a.syncState = 2;
    a.setGraphType(32);
    EXPECT_EQ(a.syncState, 1);
    // A scatter gets a 3 x 3 inch frame.
    a.setGraphType(GraphTypeScatter);
    EXPECT_EQ(a.framePreset, 3);
}

TEST_F(GraphAttributesTest, DefaultSeriesAttributes) {
    GrAttributes a(8);
    const int shades[8] = {3, 11, 7, 15, 0, 8, 4, 12};
    for (int n = 0; n < 8; ++n) {
        const GrSeriesAttr* s = a.seriesAttr(n, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->grayShade, shades[n]) << n;
        EXPECT_EQ(s->lineByte, n % 10);
        EXPECT_EQ(s->symbolByte, 0x80 | (n % 12));
        EXPECT_EQ(s->widthIndex, 2);
        EXPECT_EQ(s->lineColour, seriesDefaultColor(n));
    }
    EXPECT_EQ(a.seriesAttr(8, 0), nullptr);
    EXPECT_EQ(a.seriesAttrCount(), 8);
    // Asking for entry 12 makes 8 to 12.
    EXPECT_EQ(a.seriesAttr(12, 1)->index, 12);
    EXPECT_EQ(a.seriesAttrCount(), 13);
    EXPECT_EQ(a.seriesAttr(10, 0)->index, 10);
}

TEST_F(GraphAttributesTest, PaletteColours) {
    EXPECT_EQ(seriesDefaultColor(0), ui::rgb(0, 0, 255));
    EXPECT_EQ(seriesDefaultColor(1), ui::rgb(255, 0, 0));
    EXPECT_EQ(seriesDefaultColor(4), ui::rgb(0, 127, 127));
    EXPECT_EQ(seriesDefaultColor(12), ui::rgb(255, 255, 0));
    EXPECT_EQ(seriesDefaultColor(13), ui::rgb(0, 0, 255));
    EXPECT_EQ(seriesDefaultColor(-1), 0u);
    // Series colours repeat after ten.
    GrAttributes a(12);
    EXPECT_EQ(a.seriesAttr(10, 0)->lineColour, seriesDefaultColor(0));
}

TEST_F(GraphAttributesTest, SeriesBelowThirtyComeFromTheGlobalDefaults) {
    GrSeriesAttr* global = globalGraphDefaults().seriesAttr(5, 0);
    ASSERT_NE(global, nullptr);
    global->grayShade = 1;
    global->legendText = "kept out";
    GrAttributes a;
    EXPECT_EQ(a.seriesAttr(5, 1)->grayShade, 1);
    EXPECT_TRUE(a.seriesAttr(5, 0)->legendText.empty());
    // Series 35: 3 * max(0, 1 - 8) + 4 * 3.
    EXPECT_EQ(a.seriesAttr(35, 1)->grayShade, 12);
    EXPECT_EQ(globalGraphDefaults().seriesAttrCount(), 30);
}

TEST_F(GraphAttributesTest, LineWidthTable) {
    struct Case {
        double points;
        int index;
    };
    const Case cases[] = {{0.375, 0}, {0.376, 1}, {12, 14}, {0.1, 0},
                          {1.3, 4},   {10, 14},   {9.5, 13}};
    for (const Case& c : cases)
        EXPECT_EQ(lineWidthIndex(c.points), c.index) << c.points;
    EXPECT_EQ(lineWidthPoints(0), 0.25);
    EXPECT_EQ(lineWidthPoints(8), 4);
    EXPECT_EQ(lineWidthPoints(14), 10);
    EXPECT_EQ(lineWidthPoints(99), 10);
}

TEST_F(GraphAttributesTest, CustomFrameTexts) {
    struct Case {
        const char* width;
        const char* height;
        double inchesW, inchesH;
        const char* textW;
        const char* textH;
    };
    const Case cases[] = {
        {"25", "2.5", 4, 2.5, "4.00", "2.50"},
        {"", "abc", 4, 3, "4.00", "3.00"},
        {"0.5", "0.4", 0.5, 3, "0.50", "3.00"},
        // The 4.2 number format keeps the text in four characters.
        {"20", "7", 20, 7, "20.0", "7.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GrAttributes a;
        a.framePreset = 5;
        setFieldText(a.customWidthText, c.width);
        setFieldText(a.customHeightText, c.height);
        EXPECT_EQ(a.frameWidthInches(), c.inchesW);
        EXPECT_EQ(a.frameHeightInches(), c.inchesH);
        EXPECT_EQ(fieldText(a.customWidthText), c.textW);
        EXPECT_EQ(fieldText(a.customHeightText), c.textH);
    }
    GrAttributes preset;
    preset.framePreset = 0;
    EXPECT_EQ(preset.frameWidthInches(), 8);
    EXPECT_EQ(preset.frameHeightInches(), 2);
}

TEST_F(GraphAttributesTest, SetFrameSize) {
    struct Case {
        double w, h, line;
        int preset;
        const char* textW;
        const char* textH;
        int lineIndex;
    };
    const Case cases[] = {
        {8, 2, -1, 0, "8.00", "2.00", 3},    {3, 4, 0, 4, "3.00", "4.00", 3},
        {5, 3.5, 1.3, 5, "5.00", "3.50", 4}, {NA, 3, 10, 2, "4.00", "3.00", 3},
        {30, 3, 2, 2, "4.00", "3.00", 5},    {0.2, 3, 0.3, 2, "4.00", "3.00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        GrAttributes a;
        a.setFrameSize(c.w, c.h, c.line);
        EXPECT_EQ(a.framePreset, c.preset);
        EXPECT_EQ(fieldText(a.customWidthText), c.textW);
        EXPECT_EQ(fieldText(a.customHeightText), c.textH);
        EXPECT_EQ(a.frameLineWidthIndex, c.lineIndex);
    }
}

TEST_F(GraphAttributesTest, ScaleGroupIntoAMultipleGraphWritesLocalLimits) {
    GrAttributes source, page;
    setFieldText(source.axes[0].upperText, "10");
    source.axes[1].gridLines = 1;
    page.setGraphType(GraphTypeMultiple);
    page.copyGroups(source, GroupScales);
    for (const AxisScale& axis : page.axes) {
        EXPECT_EQ(fieldText(axis.upperText), "Local Max");
        EXPECT_EQ(fieldText(axis.lowerText), "Local Min");
    }
    EXPECT_EQ(page.axes[1].gridLines, 1);
}

TEST_F(GraphAttributesTest, LimitTextsAreCopiedOnlyWhenTheyAreNumbers) {
    struct Case {
        const char* sourceText;
        const char* result;
    };
    const Case cases[] = {
        {"", "5"}, {"abc", "5"}, {"12.5", "12.5"}, {"NA", "NA"}, {" -3 ", " -3 "}};
    for (const Case& c : cases) {
        GrAttributes source, target;
        setFieldText(target.axes[2].lowerText, "5");
        setFieldText(source.axes[2].lowerText, c.sourceText);
        target.copyGroups(source, GroupScales);
        EXPECT_EQ(fieldText(target.axes[2].lowerText), c.result) << c.sourceText;
    }
}

TEST_F(GraphAttributesTest, CopyGroupsTouchOnlyTheirFields) {
    GrAttributes source(2), target(1);
    source.boxFrame = 0;
    source.solidAlways = 1;
    source.spaceBars = 0;
    source.legendShown = 0;
    source.typeCode = 32;
    source.seriesAttr(1, 0)->lineColour = 7;
    source.seriesAttr(1, 0)->fillColour = 8;
    source.seriesAttr(1, 0)->legendText = "GDP";

    target.copyGroups(source, GroupPatterns | GroupNoLegendTexts | GroupLegend);
    EXPECT_EQ(target.boxFrame, 1);
    EXPECT_EQ(target.solidAlways, 1);
    EXPECT_EQ(target.spaceBars, 1);
    EXPECT_EQ(target.legendShown, 0);
    EXPECT_EQ(target.typeCode, 0);
    EXPECT_EQ(target.seriesAttr(1, 0)->lineColour, 7u);
    EXPECT_NE(target.seriesAttr(1, 0)->fillColour, 8u);
    EXPECT_TRUE(target.seriesAttr(1, 0)->legendText.empty());

    target.copyGroups(source, GroupLegend);
    EXPECT_STREQ(target.seriesAttr(1, 0)->legendText.text(), "GDP");
    target.copyGroups(source, GroupFrame | GroupBars | GroupType);
    EXPECT_EQ(target.boxFrame, 0);
    EXPECT_EQ(target.spaceBars, 0);
    EXPECT_EQ(target.typeCode, 32);
    EXPECT_EQ(target.seriesAttr(1, 0)->fillColour, 8u);
}

TEST_F(GraphAttributesTest, CloneIntoCopiesSeriesAndTheChain) {
    GrAttributes source(2, 0, true);
    source.seriesAttr(0, 0)->legendText = "X";
    source.next()->legendShown = 0;
    std::unique_ptr<GrAttributes> bare(source.cloneInto(0, nullptr));
    std::unique_ptr<GrAttributes> full(source.cloneInto(1, nullptr));
    EXPECT_TRUE(bare->seriesAttr(0, 0)->legendText.empty());
    EXPECT_STREQ(full->seriesAttr(0, 0)->legendText.text(), "X");
    ASSERT_NE(full->next(), nullptr);
    ASSERT_NE(full->next()->next(), nullptr);
    EXPECT_EQ(full->next()->next()->next(), nullptr);
    EXPECT_EQ(full->next()->legendShown, 0);
    EXPECT_NE(full->next(), source.next());
}

TEST_F(GraphAttributesTest, PagesAndTypeIndexes) {
    const int bits[] = {1, 2, 4, 8, 16, 32, 63, 3, 0};
    const int pages[] = {0, 1, 2, 3, 4, 5, 99, -1, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(groupPageIndex(bits[i]), pages[i]) << bits[i];
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 50, 99})
        EXPECT_EQ(graphTypeIndex(graphTypeFromIndex(index)), index) << index;
    EXPECT_EQ(graphTypeFromIndex(42), GraphTypeLine);
    EXPECT_EQ(graphTypeIndex(12345), 0);
    EXPECT_EQ(graphTypeIndex(GraphTypeHighLow), 7);
}

TEST_F(GraphAttributesTest, BaseDefaults) {
    GrAttributes a;
    EXPECT_EQ(a.framePreset, 2);
    EXPECT_EQ(a.frameLineWidthIndex, 3);
    EXPECT_EQ(fieldText(a.legendColumns), "A");
    EXPECT_EQ(a.legendFont.height, -1200);
    EXPECT_STREQ(a.legendFont.faceName, "Arial");
    for (const AxisScale& axis : a.axes) {
        EXPECT_EQ(axis.lowerLimit, 1e200);
        EXPECT_EQ(axis.upperLimit, -1e200);
        EXPECT_EQ(axis.font.pitchAndFamily, 34);
        EXPECT_EQ(axis.font.quality, 1);
    }
}

} // namespace
