// graph_options_test.cpp - the graph option commands (OPTION, SCALE, DATES, LEGEND, ELEM, TYPE) and
// setters.
//
// Each family runs on a small line graph of five series (or a page of two
// member graphs) built as the other graph tests build theirs. Expected
// fields are the documented effect of each word; errors are checked for
// their code, the offending word or argument, and for the words before the
// error keeping their effect.
#include "graph/graph_object.h"
#include "graph/graph_options.h"

#include "command/command_interpreter.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/views.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A line graph of n empty series.
struct Plot {
    explicit Plot(int n = 5, int type = GraphTypeLine) : graph(type) {
        graph.attributes().syncState = 2;
        graph.setSeriesCount(n);
        graph.seriesCount = n;
        for (int i = 0; i < n; ++i)
            graph.attributes().seriesAttr(i, 1);
    }
    GrAttributes& a() { return graph.attributes(); }
    AxisScale& axis(int i) { return graph.attributes().axes[i]; }
    GrSeriesAttr& series(int i) { return *graph.attributes().seriesAttr(i, 1); }
    Graph graph;
};

// A page of n line graphs of three series each.
struct Page {
    explicit Page(int n) : graph(GraphTypeMultiple) {
        graph.attributes().syncState = 2;
        for (int i = 0; i < n; ++i) {
            auto m = std::make_unique<Graph>(GraphTypeLine, &graph);
            m->attributes().syncState = 2;
            m->setSeriesCount(3);
            m->seriesCount = 3;
            graph.addMember(std::move(m));
        }
    }
    Graph& member(int i) { return *graph.children().at(i)->asGraph(); }
    Graph graph;
};

// An option list of the 20 slots the dispatcher hands over.
struct Options {
    Options(std::initializer_list<const char*> given) {
        int i = 0;
        for (const char* o : given)
            slots[i++] = vstring(o);
    }
    operator const vstring*() const { return slots; }
    vstring slots[MaxOptions];
};

std::string arg1() {
    return pendingError.argument1.text();
}

class GraphOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// ---------------------------------------------------------------------------
// OPTION

TEST_F(GraphOptionsTest, OptionWordsSetTheirFields) {
    struct Case {
        const char* words;
        std::uint8_t BaseGrAttributes::*field;
        int expected;
    };
    const std::vector<Case> cases = {
        {"-INBOX", &BaseGrAttributes::boxFrame, 0},
        {"+INBOX", &BaseGrAttributes::boxFrame, 1},
        {"INDENT", &BaseGrAttributes::indent, 1},
        {"-COLOR", &BaseGrAttributes::useColour, 0},
        {"STACK", &BaseGrAttributes::stacked, 1},
        {"-BARSPACE", &BaseGrAttributes::spaceBars, 0},
        {"PIELABEL", &BaseGrAttributes::labelPie, 1},
        {"-LEGEND", &BaseGrAttributes::legendShown, 0},
        {"LINESOLID", &BaseGrAttributes::solidAlways, 1},
        {"LINEPAT", &BaseGrAttributes::patternAlways, 1},
        {"LINEPAT LINEAUTO", &BaseGrAttributes::patternAlways, 0},
        {"-LINESOLID", &BaseGrAttributes::solidAlways, 1}, // the value is ignored
        {"BARLABELINSIDE BARLABELABOVE", &BaseGrAttributes::barLabelInside, 0},
        {"BARLABELINSIDE BARLABELABOVE", &BaseGrAttributes::barLabelAbove, 1},
        {"BARLABELABOVE BARLABELNONE", &BaseGrAttributes::barLabelAbove, 0},
        {"BARLABELINSIDE -BARLABELABOVE", &BaseGrAttributes::barLabelInside, 1},
    };
    for (const Case& c : cases) {
        Plot p;
        p.graph.optionCommand(vstring(c.words), nullptr);
        EXPECT_FALSE(errorPending()) << c.words;
        EXPECT_EQ(p.a().*c.field, c.expected) << c.words;
    }
}

TEST_F(GraphOptionsTest, OptionSizeSetsTheFrame) {
    struct Case {
        const char* words;
        int preset;
        double width, height;
    };
    const std::vector<Case> cases = {
        {"SIZE(5, 2)", 5, 5, 2},  // custom
        {"SIZE(8, 2)", 0, 8, 2},  // the first preset
        {"SIZE(30, 2)", 2, 4, 3}, // out of range: 4 x 3
        {"SIZE(5)", 2, 4, 3},     // a missing height
        {"SIZE(A, 2)", 2, 4, 3},  // an unreadable width
    };
    for (const Case& c : cases) {
        Plot p;
        p.graph.optionCommand(vstring(c.words), nullptr);
        EXPECT_FALSE(errorPending()) << c.words;
        EXPECT_EQ(p.a().framePreset, c.preset) << c.words;
        EXPECT_DOUBLE_EQ(p.a().frameWidthInches(), c.width) << c.words;
        EXPECT_DOUBLE_EQ(p.a().frameHeightInches(), c.height) << c.words;
    }
}

TEST_F(GraphOptionsTest, OptionStopsAtTheFirstBadWord) {
    Plot p;
    p.graph.measured = true;
    p.graph.optionCommand(vstring("-INBOX INBOXX INDENT"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InvalidGraphOption);
    EXPECT_EQ(arg1(), "INBOXX");
    EXPECT_EQ(p.a().boxFrame, 0); // before the error
    EXPECT_EQ(p.a().indent, 0);   // after it
    // The layout is invalidated even when a word failed.
    EXPECT_FALSE(p.graph.measured);
    // Keywords are compared exactly, in upper case.
    clearError();
    p.graph.optionCommand(vstring("indent"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InvalidGraphOption);
    EXPECT_EQ(arg1(), "indent");
}

TEST_F(GraphOptionsTest, SetAttributeOptionRejections) {
    Plot p;
    // Negative values change nothing for the on/off options.
    EXPECT_EQ(p.graph.setAttributeOption(GraphOptionBoxFrame, -1), 0);
    EXPECT_EQ(p.a().boxFrame, 1);
    EXPECT_EQ(p.graph.setAttributeOption(GraphOptionSpecialKind, -3), 0);
    // SIZE and unknown codes are always rejected.
    EXPECT_EQ(p.graph.setAttributeOption(GraphOptionSize, 1), 0);
    EXPECT_EQ(p.graph.setAttributeOption(18, 1), 0);
    EXPECT_EQ(p.graph.setAttributeOption(-1, 1), 0);
    // The value-taking options store the value itself.
    EXPECT_EQ(p.graph.setAttributeOption(GraphOptionConnectionStyle, 2), 1);
    EXPECT_EQ(p.a().connectionStyle, 2);
    EXPECT_EQ(p.graph.setAttributeOption(GraphOptionLabelBothAxes, 7), 1);
    EXPECT_EQ(p.a().labelBothAxes, 1);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphOptionsTest, OptionOnAPageReachesEveryMember) {
    Page page(2);
    page.graph.optionCommand(vstring("-INBOX SIZE(5, 2)"), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(page.graph.attributes().boxFrame, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(page.member(i).attributes().boxFrame, 0);
        EXPECT_DOUBLE_EQ(page.member(i).attributes().frameWidthInches(), 5);
    }
}

TEST_F(GraphOptionsTest, OptionLetters) {
    {
        // D: the second and later series on the right axis.
        Plot p(3);
        p.graph.optionCommand(vstring(), Options{"D"});
        EXPECT_EQ(p.series(0).requestedAxis, AxisLeft);
        EXPECT_EQ(p.series(1).requestedAxis, AxisRight);
        EXPECT_EQ(p.series(2).requestedAxis, AxisRight);
        EXPECT_EQ(p.a().crossingDualScale, 0);
        // -D puts them all back on the left.
        p.graph.optionCommand(vstring(), Options{"-D"});
        EXPECT_EQ(p.series(2).requestedAxis, AxisLeft);
    }
    {
        // X: as D, with crossing dual scales; on an XY graph series 0 is x.
        Plot p(3, GraphTypeXYLine);
        p.graph.optionCommand(vstring(), Options{"X"});
        EXPECT_EQ(p.series(1).requestedAxis, AxisLeft);
        EXPECT_EQ(p.series(2).requestedAxis, AxisRight);
        EXPECT_EQ(p.a().crossingDualScale, 1);
    }
    {
        Plot p;
        p.graph.optionCommand(vstring(), Options{"L", "H", "Z", "-K"});
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(p.axis(i).scaleKind, ScaleLog);
            EXPECT_EQ(p.axis(i).zeroLine, 1);
        }
        EXPECT_EQ(p.axis(AxisBottom).gridLines, 1);
        EXPECT_EQ(p.axis(AxisLeft).gridLines, 0);
        // The minus form of K hands -1 to the colour option, which rejects it.
        EXPECT_EQ(p.a().useColour, 1);
        p.graph.optionCommand(vstring("-INBOX"), Options{"-L", "V", "B"});
        EXPECT_EQ(p.axis(AxisRight).scaleKind, ScaleLinear);
        EXPECT_EQ(p.axis(AxisLeft).gridLines, 1);
        // The letters come first, so the word wins.
        EXPECT_EQ(p.a().boxFrame, 0);
    }
}

// ---------------------------------------------------------------------------
// SCALE

TEST_F(GraphOptionsTest, ScaleSelectsItsAxisRecords) {
    Plot p;
    p.graph.scaleCommand(vstring("RANGE(0, 100) GRID"), vstring("L"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(p.axis(AxisLeft).rangeMode, RangeTexts);
    EXPECT_EQ(fieldText(p.axis(AxisLeft).lowerText), "0");
    EXPECT_EQ(fieldText(p.axis(AxisLeft).upperText), "100");
    EXPECT_EQ(p.axis(AxisLeft).gridLines, 1);
    EXPECT_EQ(p.axis(AxisRight).rangeMode, RangeAuto);
    EXPECT_EQ(p.axis(AxisBottom).gridLines, 0);

    Plot q;
    q.graph.scaleCommand(vstring("RANGE(0, 100)"), vstring());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.axis(i).rangeMode, RangeTexts) << i;
    // T is the top axis, which shares the bottom record.
    q.graph.scaleCommand(vstring("LOG"), vstring("T"));
    EXPECT_EQ(q.axis(AxisBottom).scaleKind, ScaleLog);
    EXPECT_EQ(q.axis(AxisLeft).scaleKind, ScaleLinear);
    q.graph.scaleCommand(vstring("NORM"), vstring("R"));
    EXPECT_EQ(q.axis(AxisRight).scaleKind, ScaleNorm);
    EXPECT_EQ(q.axis(AxisLeft).scaleKind, ScaleLinear);
}

TEST_F(GraphOptionsTest, ScaleWords) {
    Plot p;
    AxisScale& left = p.axis(AxisLeft);
    const auto run = [&](const char* words) {
        p.graph.scaleCommand(vstring(words), vstring("L"));
        EXPECT_FALSE(errorPending()) << words;
    };
    run("LINEARZERO TICKSIN -LABEL -GRID ZEROLINE");
    EXPECT_EQ(left.scaleKind, ScaleLinearZero);
    EXPECT_EQ(left.tickMode, 1);
    EXPECT_EQ(left.labelsHidden, 1);
    EXPECT_EQ(left.gridLines, 0);
    EXPECT_EQ(left.zeroLine, 1);
    run("LABEL TICKSNONE -ZEROLINE");
    EXPECT_EQ(left.labelsHidden, 0);
    EXPECT_EQ(left.tickMode, 3);
    EXPECT_EQ(left.zeroLine, 0);
    // INVERT asks for the normal direction, -INVERT for upside down.
    run("-INVERT");
    EXPECT_EQ(left.inverted, 1);
    run("INVERT");
    EXPECT_EQ(left.inverted, 0);
    run("RANGE(MINMAX)");
    EXPECT_EQ(left.rangeMode, RangeMinMax);
    run("RANGE(AUTO)");
    EXPECT_EQ(left.rangeMode, RangeAuto);
    // The range is not ordered here.
    run("RANGE(5, 1)");
    EXPECT_EQ(left.rangeMode, RangeTexts);
    run("RANGE(0.0000000000001234, 123456789012345678)");
    EXPECT_EQ(fieldText(left.lowerText), "0.0000000000001");
    EXPECT_EQ(fieldText(left.upperText), "123456789012345");
    // Graph-wide words.
    run("OVERLAP DUAL");
    EXPECT_EQ(p.a().crossingDualScale, 1);
    EXPECT_EQ(p.a().labelBothAxes, 1);
    run("-OVERLAP -DUAL");
    EXPECT_EQ(p.a().crossingDualScale, 0);
    EXPECT_EQ(p.a().labelBothAxes, 0);
    // FONT in points; a size outside 0.5 to 100 changes nothing.
    run("FONT(10)");
    EXPECT_EQ(left.font.height, -1000);
    run("FONT(200)");
    EXPECT_EQ(left.font.height, -1000);
}

TEST_F(GraphOptionsTest, ScaleErrors) {
    struct Case {
        const char* words;
        const char* offending;
    };
    const std::vector<Case> cases = {
        {"LOG SIDEWAYS GRID", "SIDEWAYS"},   {"LOG RANGE(LOW, 5) GRID", "LOW"},
        {"LOG RANGE(1, HIGH) GRID", "HIGH"}, {"LOG RANGE GRID", "RANGE"},
        {"LOG FONT(BIG) GRID", "BIG"},       {"LOG FONT GRID", "FONT"},
    };
    for (const Case& c : cases) {
        Plot p;
        p.graph.scaleCommand(vstring(c.words), vstring("L"));
        EXPECT_EQ(pendingErrorCode(), err::IllegalScaleOption) << c.words;
        EXPECT_EQ(arg1(), c.offending) << c.words;
        EXPECT_EQ(p.axis(AxisLeft).scaleKind, ScaleLog) << c.words;
        EXPECT_EQ(p.axis(AxisLeft).gridLines, 0) << c.words;
        clearError();
    }
    // On all three records the first error stops before the next record.
    Plot p;
    p.graph.scaleCommand(vstring("LOG BAD"), vstring());
    EXPECT_EQ(pendingErrorCode(), err::IllegalScaleOption);
    EXPECT_EQ(p.axis(AxisLeft).scaleKind, ScaleLog);
    EXPECT_EQ(p.axis(AxisRight).scaleKind, ScaleLinear);
}

TEST_F(GraphOptionsTest, ScaleOnAPageReachesEveryMember) {
    Page page(2);
    page.graph.scaleCommand(vstring("LOG"), vstring("L"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(page.member(0).attributes().axes[AxisLeft].scaleKind, ScaleLog);
    EXPECT_EQ(page.member(1).attributes().axes[AxisLeft].scaleKind, ScaleLog);
}

// ---------------------------------------------------------------------------
// DATES

TEST_F(GraphOptionsTest, DatesWords) {
    Plot p;
    GrAttributes& a = p.a();
    p.graph.datesCommand(vstring("FORMAT(YYYY:Q, -) -MINOR -SPAN"), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(a.obsAxisSettings[0], 5);
    EXPECT_EQ(a.obsAxisSettings[1], '-');
    EXPECT_EQ(a.obsAxisSwitches[0], 1);
    EXPECT_EQ(a.obsAxisSwitches[1], 1);
    // Without a separator the separator stays.
    p.graph.datesCommand(vstring("FORMAT(MM:DD:YY) MINOR SPAN"), nullptr);
    EXPECT_EQ(a.obsAxisSettings[0], 10);
    EXPECT_EQ(a.obsAxisSettings[1], '-');
    EXPECT_EQ(a.obsAxisSwitches[0], 0);
    EXPECT_EQ(a.obsAxisSwitches[1], 0);
    p.graph.datesCommand(vstring("FORMAT(AUTO) INTERVAL(Q, 2, 1990:1)"), nullptr);
    EXPECT_EQ(a.obsAxisSettings[0], 0);
    EXPECT_EQ(a.obsAxisSettings[2], 5);
    EXPECT_EQ(fieldText(a.obsAxisTexts[1]), "2");
    EXPECT_EQ(fieldText(a.obsAxisTexts[0]), "1990:1");
    // A step that is not a number counts as 1; the anchor stays.
    p.graph.datesCommand(vstring("INTERVAL(YEAR, X)"), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(a.obsAxisSettings[2], 4);
    EXPECT_EQ(fieldText(a.obsAxisTexts[1]), "1");
    EXPECT_EQ(fieldText(a.obsAxisTexts[0]), "1990:1");
    p.graph.datesCommand(vstring("INTERVAL(EVERY)"), nullptr);
    EXPECT_EQ(a.obsAxisSettings[2], 2);
}

TEST_F(GraphOptionsTest, DatesErrors) {
    struct Case {
        const char* words;
        const char* offending;
    };
    const std::vector<Case> cases = {
        {"-MINOR FORMAT(YYYY, AB) SPAN", "AB"}, {"-MINOR FORMAT(YYYYY) SPAN", "YYYYY"},
        {"-MINOR INTERVAL(YEAR, 0) SPAN", "0"}, {"-MINOR INTERVAL(DECADE) SPAN", "DECADE"},
        {"-MINOR LABELS SPAN", "LABELS"},
    };
    for (const Case& c : cases) {
        Plot p;
        p.a().obsAxisSwitches[1] = 1;
        p.graph.datesCommand(vstring(c.words), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::IllegalDateScaleOption) << c.words;
        EXPECT_EQ(arg1(), c.offending) << c.words;
        EXPECT_EQ(p.a().obsAxisSwitches[0], 1) << c.words;
        EXPECT_EQ(p.a().obsAxisSwitches[1], 1) << c.words;
        EXPECT_EQ(p.a().obsAxisSettings[0], 0) << c.words;
        EXPECT_EQ(p.a().obsAxisSettings[2], 0) << c.words;
        clearError();
    }
}

// ---------------------------------------------------------------------------
// LEGEND

TEST_F(GraphOptionsTest, LegendOptions) {
    {
        Plot p;
        p.graph.legendCommand(vstring(), Options{"L", "X"});
        EXPECT_EQ(p.a().legendPosition, 3);
        EXPECT_EQ(p.a().legendInBox, 1);
        EXPECT_EQ(p.a().legendShown, 1);
    }
    {
        Plot p;
        p.graph.legendCommand(vstring(), Options{"L"});
        EXPECT_EQ(p.a().legendPosition, 3);
        EXPECT_EQ(p.a().legendInBox, 0);
    }
    {
        // A user position in inches; the first of BL, BR, ... present wins.
        Plot p;
        p.a().legendShown = 0;
        p.graph.legendCommand(vstring(), Options{"1.25", "0.123456789"});
        EXPECT_EQ(p.a().legendShown, 1);
        EXPECT_EQ(p.a().legendPosition, 5);
        EXPECT_EQ(fieldText(p.a().legendPlacement[0]), "1.25");
        EXPECT_EQ(fieldText(p.a().legendPlacement[1]), "0.12345");
        p.graph.legendCommand(vstring(), Options{"BR", "S", "BL"});
        EXPECT_EQ(p.a().legendPosition, 1);
        EXPECT_EQ(fieldText(p.a().legendColumns), "1");
    }
    {
        // OFF turns the legend off and nothing else.
        Plot p;
        p.graph.legendCommand(vstring(), Options{"L", "OFF"});
        EXPECT_EQ(p.a().legendShown, 0);
        EXPECT_EQ(p.a().legendPosition, 0);
        EXPECT_EQ(p.a().legendInBox, 1);
    }
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphOptionsTest, LegendWords) {
    Plot p;
    GrAttributes& a = p.a();
    p.graph.legendCommand(vstring("-DISPLAY COLUMNS(3) POS(BOTRIGHT) -INBOX FONT(9)"), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(a.legendShown, 0);
    EXPECT_EQ(fieldText(a.legendColumns), "3");
    EXPECT_EQ(a.legendPosition, 2);
    EXPECT_EQ(a.legendInBox, 0);
    EXPECT_EQ(a.legendFont.height, -900);
    p.graph.legendCommand(vstring("DISPLAY COL(9) POSITION(2.5, 1) INBOX"), nullptr);
    EXPECT_EQ(a.legendShown, 1);
    EXPECT_EQ(fieldText(a.legendColumns), "9"); // automatic at the next layout
    EXPECT_EQ(a.legendPosition, 5);
    EXPECT_EQ(fieldText(a.legendPlacement[0]), "2.5");
    EXPECT_EQ(fieldText(a.legendPlacement[1]), "1");
    EXPECT_EQ(a.legendInBox, 1);
    p.graph.legendCommand(vstring("POS(L) FONT(0.5)"), nullptr);
    EXPECT_EQ(a.legendPosition, 3);
    EXPECT_EQ(a.legendFont.height, -900);
}

TEST_F(GraphOptionsTest, LegendErrors) {
    struct Case {
        const char* words;
        const char* offending;
    };
    const std::vector<Case> cases = {
        {"-DISPLAY POS(MIDDLE) INBOX", "MIDDLE"},
        {"-DISPLAY POS(1, UP) INBOX", "UP"},
        {"-DISPLAY FONT(LARGE) INBOX", "LARGE"},
        {"-DISPLAY BOXED INBOX", "BOXED"},
    };
    for (const Case& c : cases) {
        Plot p;
        p.a().legendInBox = 0;
        p.graph.legendCommand(vstring(c.words), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::IllegalLegendOption) << c.words;
        EXPECT_EQ(arg1(), c.offending) << c.words;
        EXPECT_EQ(p.a().legendShown, 0) << c.words;
        EXPECT_EQ(p.a().legendInBox, 0) << c.words;
        EXPECT_EQ(p.a().legendPosition, 0) << c.words;
        clearError();
    }
}

// ---------------------------------------------------------------------------
// ELEM

TEST_F(GraphOptionsTest, ElemColoursWidthsAndFills) {
    Plot p;
    p.graph.elemCommand(
        vstring("LINECOLOR(RED) FCOLOR(10, 20, 30) LWIDTH(4) GRAY(16) HATCH(CROSS)"), vstring("2"));
    EXPECT_FALSE(errorPending());
    GrSeriesAttr& s = p.series(1);
    EXPECT_EQ(s.lineColour, 0x0000FFu);
    EXPECT_EQ(s.fillColour, 0x1E140Au);
    EXPECT_EQ(s.widthIndex, 8 /* 4 points */);
    EXPECT_EQ(s.grayShade, 15);
    EXPECT_EQ(s.hatch, 5);
    // Values outside their range are ignored.
    p.graph.elemCommand(vstring("LWIDTH(0) GRAY(17) GRAY(0)"), vstring("2"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(s.widthIndex, 8 /* 4 points */);
    EXPECT_EQ(s.grayShade, 15);
    // An empty series number is the first series; BLUE and GREEN.
    p.graph.elemCommand(vstring("LCOLOR(BLUE) FILLCOLOR(GREEN) AXIS(R)"), vstring());
    EXPECT_EQ(p.series(0).lineColour, 0xFF0000u);
    EXPECT_EQ(p.series(0).fillColour, 0x008000u);
    EXPECT_EQ(p.series(0).requestedAxis, AxisRight);
    // Series 40 of a graph of five: no effect, no error.
    p.graph.elemCommand(vstring("LINECOLOR(BLUE)"), vstring("40"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(p.graph.attributes().seriesAttrCount(), 5);
}

TEST_F(GraphOptionsTest, ElemLinesAndSymbols) {
    Plot p;
    GrSeriesAttr& s = p.series(0);
    // SYMBOL(NONE) shows the line even when it was switched off.
    s.lineByte = 0x83;
    s.symbolByte = 0x02;
    p.graph.elemCommand(vstring("SYMBOL(NONE)"), vstring("1"));
    EXPECT_EQ(s.lineByte, 0x03);
    EXPECT_EQ(s.symbolByte, 0x82);
    // LINEPATTERN(11) hides the line and shows the symbol.
    p.graph.elemCommand(vstring("LINEPATTERN(11)"), vstring("1"));
    EXPECT_EQ(s.lineByte, 0x83);
    EXPECT_EQ(s.symbolByte, 0x02);
    p.graph.elemCommand(vstring("LPAT(DASH3) SYM(STAR)"), vstring("1"));
    EXPECT_EQ(s.lineByte, 3);
    EXPECT_EQ(s.symbolByte, 3);
    p.graph.elemCommand(vstring("LPAT(10) SYM(12) "), vstring("1"));
    EXPECT_EQ(s.lineByte, 9);
    EXPECT_EQ(s.symbolByte, 11);
    p.graph.elemCommand(vstring("LPAT(SOLID) SYM(13)"), vstring("1"));
    EXPECT_EQ(s.lineByte, 0);
    EXPECT_EQ(s.symbolByte, 0x8B);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphOptionsTest, ElemPresetAndDefault) {
    Plot p;
    p.graph.elemCommand(vstring("PRESET(13)"), vstring("2"));
    EXPECT_EQ(p.series(1).lineColour, seriesDefaultColor(3));
    EXPECT_EQ(p.series(1).lineByte, 3);
    EXPECT_EQ(p.series(1).symbolByte, 128);
    const GrSeriesAttr& d = *globalGraphDefaults().seriesAttr(4, 0);
    p.graph.elemCommand(vstring("DEFAULT(4)"), vstring("3"));
    EXPECT_EQ(p.series(2).lineColour, d.lineColour);
    EXPECT_EQ(p.series(2).lineByte, d.lineByte);
    EXPECT_EQ(p.series(2).grayShade, d.grayShade);
    // n must be above 0.
    p.series(3).lineByte = 7;
    p.graph.elemCommand(vstring("PRESET(0)"), vstring("4"));
    EXPECT_EQ(p.series(3).lineByte, 7);
    EXPECT_FALSE(errorPending());
}

TEST_F(GraphOptionsTest, ElemErrors) {
    struct Case {
        const char* words;
        int code;
        const char* offending;
    };
    const std::vector<Case> cases = {
        {"GRAY(3) LINECOLOR(300, 0, 0) GRAY(9)", err::IllegalGraphColor, "300"},
        {"GRAY(3) LINECOLOR(0, 0) GRAY(9)", err::IllegalGraphColor, ""},
        {"GRAY(3) FCOLOR(PINK) GRAY(9)", err::IllegalGraphColor, "PINK"},
        {"GRAY(3) SYMBOL(HEART) GRAY(9)", err::IllegalGraphSymbol, "HEART"},
        {"GRAY(3) SYMBOL(14) GRAY(9)", err::IllegalGraphSymbol, "14"},
        {"GRAY(3) LPAT(DOTS) GRAY(9)", err::IllegalGraphLinePattern, "DOTS"},
        {"GRAY(3) LPAT(0) GRAY(9)", err::IllegalGraphLinePattern, "0"},
        {"GRAY(3) HATCH(WAVES) GRAY(9)", err::IllegalGraphHatch, "WAVES"},
        {"GRAY(3) AXIS(MIDDLE) GRAY(9)", err::IllegalGraphAxis, "MIDDLE"},
        {"GRAY(3) LINECOLOR GRAY(9)", err::BadGraphElementParameter, "LINECOLOR"},
        {"GRAY(3) PRESET() GRAY(9)", err::BadGraphElementParameter, "PRESET()"},
    };
    for (const Case& c : cases) {
        Plot p;
        p.graph.elemCommand(vstring(c.words), vstring("3"));
        EXPECT_EQ(pendingErrorCode(), c.code) << c.words;
        EXPECT_EQ(arg1(), c.offending) << c.words;
        EXPECT_EQ(p.series(2).grayShade, 2) << c.words;
        clearError();
    }
}

TEST_F(GraphOptionsTest, ElemLegendTextComesFromTheTypedLine) {
    Plot p;
    // The typed line keeps the letter case the argument text has lost.
    commandInterpreter.line = vstring("gr1.elem(2) lcolor(red) legend(\"Real Income\")");
    p.graph.elemCommand(vstring("LCOLOR(RED) LEGEND(\"REAL INCOME\")"), vstring("2"));
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(p.series(1).legendText.text(), "Real Income");
    EXPECT_EQ(p.series(1).lineColour, 0x0000FFu);
    // Any other word is ignored.
    commandInterpreter.line = vstring("gr1.elem(1) shine(3)");
    p.graph.elemCommand(vstring("SHINE(3)"), vstring("1"));
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(p.series(0).legendText.text(), "");
    commandInterpreter.line = vstring();
    // Without a typed line the argument text serves.
    p.graph.elemCommand(vstring("LEG(GDP)"), vstring("1"));
    EXPECT_STREQ(p.series(0).legendText.text(), "GDP");
}

// ---------------------------------------------------------------------------
// TYPE

TEST_F(GraphOptionsTest, TypeWordsAndModifiers) {
    struct Case {
        const char* word;
        const char* option;
        int type;
        int stacked;
    };
    const std::vector<Case> cases = {
        {"LINE", "", GraphTypeLine, 0},
        {"LINE", "S", GraphTypeLine, 1},
        {"BAR", "L", GraphTypeBarLines, 0},
        {"BAR", "s", GraphTypeBar, 1},
        {"SPIKE", "L", GraphTypeSpikeLines, 0},
        {"SPIKE", "\"S\"", GraphTypeSpike, 1},
        {"SCAT", "B", GraphTypeScatterPairs, 0},
        {"XY", "B", GraphTypeXYPairs, 0},
        {"XYLINE", "B", 65538, 0},
        {"PIE", "B", 4, 0},
        {"PIE", "L", GraphTypePie, 0},
        {"XYPAIR", "B", GraphTypeXYPairs, 0}, // bit 0 clear: B does nothing
        {"ERRBAR", "S", GraphTypeErrorBar, 0},
        {"HILO", "", GraphTypeHighLow, 0},
    };
    for (const Case& c : cases) {
        Plot p;
        p.a().stacked = 1; // cleared by every TYPE
        p.graph.typeCommand(vstring(c.word), vstring(c.option));
        EXPECT_FALSE(errorPending()) << c.word << " " << c.option;
        EXPECT_EQ(p.a().typeCode, c.type) << c.word << " " << c.option;
        EXPECT_EQ(p.a().stacked, c.stacked) << c.word << " " << c.option;
    }
}

TEST_F(GraphOptionsTest, TypeErrorChangesNothing) {
    Plot p;
    p.a().stacked = 1;
    p.graph.typeCommand(vstring("AREA"), vstring("S"));
    EXPECT_EQ(pendingErrorCode(), err::IllegalGraphType);
    EXPECT_EQ(arg1(), "AREA");
    EXPECT_EQ(p.a().typeCode, GraphTypeLine);
    EXPECT_EQ(p.a().stacked, 1);
    clearError();
    Page page(2);
    page.graph.typeCommand(vstring("BAR"), vstring());
    EXPECT_EQ(page.member(0).attributes().typeCode, GraphTypeBar);
    EXPECT_EQ(page.member(1).attributes().typeCode, GraphTypeBar);
    EXPECT_TRUE(page.graph.isMultiple());
}

// ---------------------------------------------------------------------------
// Setters

TEST_F(GraphOptionsTest, ScaleRangeSetter) {
    Plot p;
    AxisScale& left = p.axis(AxisLeft);
    left.lowerLimit = 1;
    left.upperLimit = 2;
    // Nine significant digits.
    p.graph.setScaleRange(AxisLeft, RangeTexts, -0.000123456789012, 1234567891.5);
    EXPECT_EQ(fieldText(left.lowerText), "-0.000123456789");
    EXPECT_EQ(fieldText(left.upperText), "1.23456789e+09");
    p.graph.setScaleRange(AxisLeft, RangeTexts, 0.5, 123456789.25);
    EXPECT_EQ(left.rangeMode, RangeTexts);
    EXPECT_EQ(fieldText(left.lowerText), "0.5");
    EXPECT_EQ(fieldText(left.upperText), "123456789");
    EXPECT_EQ(left.lowerLimit, NoLowerLimit);
    EXPECT_EQ(left.upperLimit, NoUpperLimit);
    // Unordered or NA: the texts stay.
    p.graph.setScaleRange(AxisLeft, RangeTexts, 5, 1);
    p.graph.setScaleRange(AxisLeft, RangeTexts, NA, 1);
    EXPECT_EQ(fieldText(left.lowerText), "0.5");
    p.graph.setScaleRange(AxisLeft, RangeNumbers, -1, 3);
    EXPECT_EQ(left.rangeMode, RangeNumbers);
    EXPECT_EQ(left.lowerLimit, -1);
    EXPECT_EQ(left.upperLimit, 3);
    p.graph.setScaleRange(AxisLeft, RangeNumbers, 3, 3);
    EXPECT_EQ(left.lowerLimit, NoLowerLimit);
    EXPECT_EQ(left.upperLimit, NoUpperLimit);
}

TEST_F(GraphOptionsTest, AxisSetters) {
    Plot p;
    p.graph.setScaleType(AxisRight, ScaleNorm, 1);
    p.graph.setTickMode(AxisRight, 2);
    p.graph.setAxisLabels(AxisRight, false);
    p.graph.setZeroLine(AxisLeft, true);
    // Axis 3 (the top) shares the bottom record.
    p.graph.setTickMode(AxisTop, 3);
    EXPECT_EQ(p.axis(AxisRight).scaleKind, ScaleNorm);
    EXPECT_EQ(p.axis(AxisRight).inverted, 1);
    EXPECT_EQ(p.axis(AxisRight).tickMode, 2);
    EXPECT_EQ(p.axis(AxisRight).labelsHidden, 1);
    EXPECT_EQ(p.axis(AxisLeft).zeroLine, 1);
    EXPECT_EQ(p.axis(AxisBottom).tickMode, 3);
    EXPECT_EQ(p.axis(AxisLeft).scaleKind, ScaleLinear);
}

TEST_F(GraphOptionsTest, FontPoints) {
    LogFont font;
    font.height = -1200;
    setFontPoints(font, 10.5);
    EXPECT_EQ(font.height, -1050);
    for (double bad : {0.5, 100.0, NA, -3.0}) {
        setFontPoints(font, bad);
        EXPECT_EQ(font.height, -1050) << bad;
    }
    setFontPoints(font, 0.51);
    EXPECT_EQ(font.height, -51);
}

// ---------------------------------------------------------------------------
// The procedure table

TEST_F(GraphOptionsTest, ProceduresReachTheirParsers) {
    Plot p;
    EXPECT_EQ(viewCode(p.graph, vstring("scales")), GraphProcScales);
    EXPECT_EQ(viewCode(p.graph, vstring("SCALE")), GraphProcScale);
    EXPECT_EQ(viewCode(p.graph, vstring("SetElem")), GraphProcElem);
    struct Case {
        const char* word;
        const char* option;
        const char* arguments;
    };
    const std::vector<Case> cases = {
        {"SCALES", "L", "LOG"},        {"OPTIONS", "", "-INBOX"}, {"LEGEND", "", "-DISPLAY"},
        {"ELEMENT", "2", "LWIDTH(4)"}, {"TYPE", "L", " BAR "},    {"DATE", "", "FORMAT(YY)"},
    };
    for (const Case& c : cases) {
        int code = viewCode(p.graph, vstring(c.word));
        Options options{c.option};
        EXPECT_EQ(p.graph.runProc(code, options, vstring(c.arguments)), 1) << c.word;
        EXPECT_FALSE(errorPending()) << c.word;
    }
    EXPECT_EQ(p.axis(AxisLeft).scaleKind, ScaleLog);
    EXPECT_EQ(p.a().boxFrame, 0);
    EXPECT_EQ(p.a().legendShown, 0);
    EXPECT_EQ(p.series(1).widthIndex, 8 /* 4 points */);
    EXPECT_EQ(p.a().typeCode, GraphTypeBarLines);
    EXPECT_EQ(p.a().obsAxisSettings[0], 4);
    // METAFILE reaches its writer: a folder that does not exist cannot
    // take the file.
    int code = viewCode(p.graph, vstring("METAFILE"));
    EXPECT_EQ(p.graph.runProc(code, Options{}, vstring("/no/such/folder/out.emf")), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
}

} // namespace
