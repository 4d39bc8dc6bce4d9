// graph_options_sheet_test.cpp - the "Graph Options" sheet driven as the window layer drives it.
//
// A sheet is opened on a small graph, its pages are shown and their
// controls clicked, selected and typed into through the sheet's model
// calls; the attributes, the control states and the closing step are
// checked against what the pages are to write.
#include "graph/graph_options_sheet.h"

#include "core/dates.h"
#include "core/sample.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_paint_thread.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr int TypePage = 0, GeneralPage = 1, AxesPage = 2, LegendPage = 3, LinesPage = 4,
              BarsPage = 5;

class GraphOptionsSheetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override { resetGlobalGraphDefaults(); }

    static std::unique_ptr<Graph> graphOf(int type, int series, int stacked = 0,
                                          GraphObject* owner = nullptr) {
        auto g = std::make_unique<Graph>(type, owner);
        g->setSeriesCount(series);
        g->attributes().stacked = static_cast<std::uint8_t>(stacked);
        return g;
    }
    static const ui::SheetControlState& state(GraphPropertySheet& s, int page, int id) {
        return s.page(page)->control(id);
    }
    static std::vector<std::string> items(GraphPropertySheet& s, int page, int id) {
        return state(s, page, id).items;
    }
};

// A pane that counts its repaints.
class CountingPane : public GraphPaintTarget {
  public:
    ui::GraphPainter* beginPaint(ui::Rect&) override { return nullptr; }
    void endPaint(ui::GraphPainter*) override {}
    void invalidatePane() override { ++repaints; }
    GraphObject* selectedElement() const override { return nullptr; }
    bool selectionShown() const override { return false; }
    int repaints = 0;
};

TEST_F(GraphOptionsSheetTest, EntryCodesAndGraphTypesChooseTheStartPage) {
    struct Case {
        int type;
        int stacked;
        int entry;
        int page;
        const char* caption;
    };
    const Case cases[] = {
        {GraphTypeXYLine, 0, 1, LinesPage, "Lines && Symbols"},
        {GraphTypeScatter, 0, -1, LinesPage, "Lines && Symbols"},
        {GraphTypeLine, 0, 1, LinesPage, "Lines && Symbols"},
        {GraphTypeLine, 1, 1, LinesPage, "Lines && Symbols"}, // stacked line 8208
        {GraphTypeSpike, 0, -1, LinesPage, "Lines && Symbols"},
        {GraphTypeSpikeLines, 0, 1, LinesPage, "Lines && Symbols"},
        {GraphTypePie, 0, 1, BarsPage, "Bars && Pies"},
        {GraphTypeBar, 0, -1, BarsPage, "Bars && Pies"},
        {GraphTypeBar, 1, 1, BarsPage, "Bars && Pies"}, // stacked bar 8224
        {GraphTypeHistogram, 0, 1, BarsPage, "Bars && Pies"},
        {GraphTypeXYPairs, 0, 1, TypePage, "Type"},
        {GraphTypeScatterPairs, 0, 1, TypePage, "Type"},
        {GraphTypeErrorBar, 0, -1, TypePage, "Type"},
        {GraphTypeBarLines, 0, 1, TypePage, "Type"},
        {GraphTypeBar, 0, 9, LegendPage, "Legend"},
        {GraphTypeBar, 0, 10, AxesPage, "Axes && Scaling"},
        {GraphTypeLine, 0, 11, AxesPage, "Axes && Scaling"},
        {GraphTypeLine, 0, 12, AxesPage, "Axes && Scaling"},
    };
    for (const Case& c : cases) {
        auto g = graphOf(c.type, 3, c.stacked);
        GraphPropertySheet sheet(*g, nullptr, c.entry);
        EXPECT_EQ(sheet.startPage(), c.page) << c.type << " entry " << c.entry;
        EXPECT_EQ(sheet.pageCaption(sheet.startPage()), c.caption) << c.type;
        EXPECT_TRUE(sheet.hasApplyButton());
        if (c.entry >= 10) {
            sheet.pageShown(AxesPage);
            EXPECT_EQ(state(sheet, AxesPage, 444).state, c.entry - 10);
        }
    }
    auto page = std::make_unique<Graph>(GraphTypeMultiple);
    page->addMember(graphOf(GraphTypeLine, 2, 0, page.get()));
    GraphPropertySheet multiple(*page, nullptr, 1);
    EXPECT_EQ(multiple.startPage(), TypePage);
}

TEST_F(GraphOptionsSheetTest, TheGlobalSheetHasNoApplyNoTypePageAndStartsOnGeneral) {
    Graph sample(GraphTypeLine);
    sample.replaceAttributes(&globalGraphDefaults(), false);
    GraphPropertySheet sheet(sample, nullptr, OptionsEntryGlobal);
    EXPECT_FALSE(sheet.hasApplyButton());
    ASSERT_EQ(sheet.pageCount(), 6);
    const char* captions[] = {"General", "Axes && Scaling", "Legend", "Lines && Symbols",
                              "Bars && Pies", "Metafiles"};
    const char* resources[] = {"GlobalOptionGeneral", "GlobalScale", "OptionLegendMult",
                               "OptionLines", "OptionBars", "GlobalMetafile"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sheet.pageCaption(i), captions[i]);
        EXPECT_EQ(sheet.pageResource(i), resources[i]);
    }
    EXPECT_EQ(sheet.startPage(), 0);
    // The defaults of series 1 to 30 on the three series pages.
    for (int p : {2, 3, 4}) {
        sheet.pageShown(p);
        const int list = p == 2 ? 464 : 2001;
        EXPECT_EQ(items(sheet, p, list).size(), 30u) << sheet.pageCaption(p);
    }
    sheet.close(ui::IdCancel);
}

TEST_F(GraphOptionsSheetTest, TheApplyBoxShowsOnlyForMultipleGraphsAndUndoWaitsForAnEdit) {
    auto g = graphOf(GraphTypeLine, 2);
    GraphPropertySheet sheet(*g, nullptr, 1);
    // The box of each page, in page order: Type, General, Axes, Legend, Lines, Bars.
    const int boxes[] = {1005, 1000, 1003, 1004, 1001, 1002};
    for (int p = 0; p < sheet.pageCount(); ++p) {
        sheet.pageShown(p);
        EXPECT_FALSE(state(sheet, p, boxes[p]).visible) << p;
    }
    sheet.pageShown(GeneralPage);
    EXPECT_FALSE(state(sheet, GeneralPage, 1020).enabled);
    sheet.controlClicked(GeneralPage, 373, 0);
    EXPECT_TRUE(state(sheet, GeneralPage, 1020).enabled);
    EXPECT_EQ(g->attributes().boxFrame, 0);
    // Undo puts the box back and disables itself again.
    sheet.controlClicked(GeneralPage, 1020, 0);
    EXPECT_EQ(g->attributes().boxFrame, 1);
    EXPECT_EQ(state(sheet, GeneralPage, 373).state, 1);
    EXPECT_FALSE(state(sheet, GeneralPage, 1020).enabled);
    sheet.close(ui::IdCancel);
}

TEST_F(GraphOptionsSheetTest, ApplyThenCancelRestoresTheGraphAsItWasAtOpening) {
    auto page = std::make_unique<Graph>(GraphTypeMultiple);
    page->addMember(graphOf(GraphTypeLine, 2, 0, page.get()));
    page->addMember(graphOf(GraphTypeLine, 2, 0, page.get()));
    Graph* second = page->children().at(1)->asGraph();
    second->attributes().seriesAttr(0, 1)->widthIndex = 7;
    {
        GraphPropertySheet sheet(*page, nullptr, 1);
        sheet.pageShown(LinesPage);
        sheet.controlSelected(LinesPage, 2005, 5);
        sheet.pageShown(GeneralPage);
        sheet.controlClicked(GeneralPage, 449, 1); // 3 x 3 in
        sheet.applyPressed();
        EXPECT_EQ(second->attributes().seriesAttr(0, 0)->widthIndex, 5);
        EXPECT_EQ(second->attributes().framePreset, 3);
        sheet.cancelPressed();
        EXPECT_NE(sheet.close(ui::IdCancel), 1);
    }
    EXPECT_EQ(second->attributes().seriesAttr(0, 0)->widthIndex, 7);
    EXPECT_EQ(second->attributes().framePreset, 2);
    EXPECT_EQ(page->children().at(0)->asGraph()->attributes().seriesAttr(0, 0)->widthIndex, 2);
    EXPECT_EQ(page->attributes().next(), nullptr); // the chain is cut again

    // A type change moves the synchronisation state, which Cancel puts back.
    auto g = graphOf(GraphTypeLine, 2);
    g->attributes().syncState = 2;
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(TypePage);
    sheet.controlSelected(TypePage, 479, 1);
    EXPECT_EQ(g->attributes().typeCode, GraphTypeBar);
    sheet.close(ui::IdCancel);
    EXPECT_EQ(g->attributes().typeCode, GraphTypeLine);
    EXPECT_EQ(g->attributes().syncState, 2);
}

TEST_F(GraphOptionsSheetTest, AMultipleGraphShowsItsFirstMemberAndSpreadsCheckedPagesOnly) {
    const auto makePage = [] {
        auto page = std::make_unique<Graph>(GraphTypeMultiple);
        for (int width : {4, 6, 8}) {
            auto m = graphOf(GraphTypeLine, 2, 0, page.get());
            m->attributes().seriesAttr(0, 1)->widthIndex = static_cast<std::uint8_t>(width);
            page->addMember(std::move(m));
        }
        return page;
    };
    const auto width = [](Graph& page, int member) {
        return page.children().at(static_cast<std::size_t>(member))->asGraph()->attributes()
            .seriesAttr(0, 0)->widthIndex;
    };
    for (bool uncheck : {false, true}) {
        auto page = makePage();
        GraphPropertySheet sheet(*page, nullptr, 1);
        sheet.pageShown(LinesPage);
        EXPECT_TRUE(state(sheet, LinesPage, 1001).visible);
        EXPECT_EQ(state(sheet, LinesPage, 2005).state, 4); // the first member's width
        sheet.controlSelected(LinesPage, 2005, 1);
        // The first edit checks the box by itself.
        EXPECT_EQ(state(sheet, LinesPage, 1001).state, 1);
        if (uncheck) sheet.controlClicked(LinesPage, 1001, 0);
        sheet.okPressed();
        EXPECT_EQ(sheet.close(ui::IdOk), 1);
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(width(*page, m), uncheck ? 4 + 2 * m : 1) << "member " << m;
    }
}

TEST_F(GraphOptionsSheetTest, TheOwnerOfTheSheetIsRepaintedByApplyAndByTheClosingStep) {
    auto g = graphOf(GraphTypeLine, 2);
    {
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(LinesPage);
        sheet.okPressed();
        EXPECT_EQ(sheet.frameRepaints, 1); // the page's Apply repaints the frame
        sheet.close(ui::IdOk);
        EXPECT_EQ(sheet.frameRepaints, 1); // the closing step does not
    }
    CountingPane pane;
    GraphPropertySheet sheet(*g, &pane, 1);
    sheet.pageShown(LinesPage);
    sheet.okPressed();
    sheet.close(ui::IdOk);
    EXPECT_EQ(pane.repaints, 2);
    EXPECT_EQ(sheet.frameRepaints, 0);
}

// ---------------------------------------------------------------------------
// Type page

TEST_F(GraphOptionsSheetTest, TheTypeListsFollowTheSeriesCount) {
    struct Case {
        int series;
        std::vector<std::string> basic;
        std::size_t details;
    };
    const Case cases[] = {
        {1, {"Time/Observation Plot"}, 3},
        {3, {"Time/Observation Plot", "X-Y Graph", "Pie Chart"}, 7},
        {4,
         {"Time/Observation Plot", "X-Y Graph - (one X, multiple Y's)",
          "X-Y Graph - (data in X-Y pairs)", "Pie Chart"},
         7},
    };
    for (const Case& c : cases) {
        auto g = graphOf(GraphTypeLine, c.series);
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(TypePage);
        EXPECT_EQ(items(sheet, TypePage, 350), c.basic) << c.series;
        EXPECT_EQ(items(sheet, TypePage, 479).size(), c.details) << c.series;
        EXPECT_EQ(items(sheet, TypePage, 479)[2], "Spike & Symbol");
        sheet.close(ui::IdCancel);
    }
    // "Pie Chart" of the short list is code 3.
    auto g = graphOf(GraphTypeLine, 3);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(TypePage);
    sheet.controlSelected(TypePage, 350, 2);
    EXPECT_EQ(g->attributes().typeCode, GraphTypePie);
    sheet.close(ui::IdOk);
}

TEST_F(GraphOptionsSheetTest, AnXYGraphDisablesTheDetailsAndTimePlotRestoresTheLastKind) {
    auto g = graphOf(GraphTypeXYLine, 3);
    {
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(TypePage);
        EXPECT_FALSE(state(sheet, TypePage, 479).enabled);
        EXPECT_EQ(state(sheet, TypePage, 479).state, -1);
        EXPECT_EQ(state(sheet, TypePage, 350).state, 1);
        sheet.controlSelected(TypePage, 350, 0);
        EXPECT_EQ(g->attributes().typeCode, GraphTypeLine); // none shown yet: 16
        sheet.close(ui::IdOk);
    }
    // A spike graph seen on the page, then XY, then back to a time plot.
    auto s = graphOf(GraphTypeSpike, 3);
    GraphPropertySheet sheet(*s, nullptr, 1);
    sheet.pageShown(TypePage);
    EXPECT_EQ(state(sheet, TypePage, 479).state, 2);
    sheet.controlSelected(TypePage, 350, 1);
    EXPECT_EQ(s->attributes().typeCode, 1);
    sheet.controlSelected(TypePage, 350, 0);
    EXPECT_EQ(s->attributes().typeCode, GraphTypeSpike);
    sheet.close(ui::IdOk);
}

TEST_F(GraphOptionsSheetTest, StackingIsOfferedForLinesBarsAndXYKindsOtherThanLinePairs) {
    struct Case {
        int type, series, stacked;
        bool enabled;
        int detail;
    };
    const Case cases[] = {
        {GraphTypeLine, 3, 1, true, 0},   {GraphTypeBar, 2, 0, true, 1},
        {GraphTypeLine, 1, 0, false, 0},  {GraphTypeXYPairs, 4, 0, false, -1},
        {GraphTypeScatter, 3, 0, true, -1}, {GraphTypeScatter, 2, 0, false, -1},
        {GraphTypeSpike, 3, 0, false, 2},
    };
    for (const Case& c : cases) {
        auto g = graphOf(c.type, c.series, c.stacked);
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(TypePage);
        EXPECT_EQ(state(sheet, TypePage, 455).enabled, c.enabled) << c.type << "/" << c.series;
        EXPECT_EQ(state(sheet, TypePage, 455).state, c.stacked) << c.type;
        EXPECT_EQ(state(sheet, TypePage, 479).state, c.detail) << c.type;
        sheet.close(ui::IdCancel);
    }
    // Scatter pairs: no basic entry selected, the details disabled.
    auto g = graphOf(GraphTypeScatterPairs, 4);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(TypePage);
    EXPECT_EQ(state(sheet, TypePage, 350).state, -1);
    EXPECT_FALSE(state(sheet, TypePage, 479).enabled);
    sheet.close(ui::IdCancel);
}

// ---------------------------------------------------------------------------
// General and Metafiles pages

TEST_F(GraphOptionsSheetTest, CustomFrameSizesEnableTheirFieldsWhichArriveAtApply) {
    auto g = graphOf(GraphTypeLine, 2);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(GeneralPage);
    EXPECT_FALSE(state(sheet, GeneralPage, 453).enabled);
    sheet.controlClicked(GeneralPage, 451, 1);
    EXPECT_TRUE(state(sheet, GeneralPage, 453).enabled);
    EXPECT_TRUE(state(sheet, GeneralPage, 454).enabled);
    sheet.controlTextChanged(GeneralPage, 453, "2.5");
    sheet.controlTextChanged(GeneralPage, 454, "6.25");
    EXPECT_EQ(fieldText(g->attributes().customHeightText), ""); // read at Apply
    EXPECT_TRUE(state(sheet, GeneralPage, 1020).enabled);
    sheet.applyPressed();
    EXPECT_EQ(fieldText(g->attributes().customHeightText), "2.5");
    EXPECT_DOUBLE_EQ(g->attributes().frameWidthInches(), 6.25);
    sheet.controlClicked(GeneralPage, 449, 1);
    EXPECT_FALSE(state(sheet, GeneralPage, 453).enabled);
    EXPECT_EQ(state(sheet, GeneralPage, 451).state, 0);
    EXPECT_DOUBLE_EQ(g->attributes().frameWidthInches(), 3);
    sheet.close(ui::IdOk);
}

TEST_F(GraphOptionsSheetTest, TheMetafilesPageShowsAndWritesTheMetafileSettings) {
    TQuarixIni ini; // the settings object's defaults
    TQuarixIni* before = quarixIni;
    quarixIni = &ini;
    Graph sample(GraphTypeLine);
    sample.replaceAttributes(&globalGraphDefaults(), false);
    {
        GraphPropertySheet sheet(sample, nullptr, OptionsEntryGlobal);
        sheet.pageShown(5);
        EXPECT_EQ(state(sheet, 5, 581).state, 1); // EMF
        EXPECT_EQ(state(sheet, 5, 580).state, 0);
        EXPECT_EQ(state(sheet, 5, 582).state, 1); // kern
        EXPECT_EQ(state(sheet, 5, 583).state, 0);
        EXPECT_EQ(state(sheet, 5, 578).state, 0); // no colour
        EXPECT_EQ(state(sheet, 5, 584).state, 1); // the options dialog on
        sheet.controlClicked(5, 580, 1);
        sheet.controlClicked(5, 583, 1);
        sheet.controlClicked(5, 584, 1);
        EXPECT_EQ(state(sheet, 5, 581).state, 0);
        sheet.cancelPressed();
        sheet.close(ui::IdCancel);
        EXPECT_EQ(ini.metafileType, 1); // Cancel writes nothing
    }
    GraphPropertySheet sheet(sample, nullptr, OptionsEntryGlobal);
    sheet.pageShown(5);
    sheet.controlClicked(5, 580, 1);
    sheet.controlClicked(5, 583, 1);
    sheet.controlClicked(5, 578, 1);
    sheet.controlClicked(5, 584, 0);
    sheet.okPressed();
    sheet.close(ui::IdOk);
    EXPECT_EQ(ini.metafileType, 0);
    EXPECT_EQ(ini.metafileKern, 0);
    EXPECT_EQ(ini.metafileColor, 1);
    EXPECT_EQ(ini.metafileDialog, 0);
    quarixIni = before;
}

// ---------------------------------------------------------------------------
// Lines, bars and legend pages

TEST_F(GraphOptionsSheetTest, TheSeriesPagesListTheirEntriesWithTheirNames) {
    struct Case {
        int type;
        int series;
        int page;
        std::size_t entries;
        const char* name;
    };
    const Case cases[] = {
        {GraphTypeBarLines, 3, LinesPage, 2, "#1  Series 2"},
        {GraphTypeBarLines, 3, BarsPage, 1, "#1  Series 1"},
        {GraphTypePie, 3, LinesPage, 0, "None in this Graph"},
        {GraphTypeLine, 3, BarsPage, 0, "None in this Graph"},
        {GraphTypeLine, 3, LinesPage, 3, "#1  Series 1"},
    };
    for (const Case& c : cases) {
        auto g = graphOf(c.type, c.series);
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(c.page);
        EXPECT_EQ(items(sheet, c.page, 2001).size(), c.entries) << c.type << " page " << c.page;
        EXPECT_EQ(state(sheet, c.page, 443).text, c.name) << c.type << " page " << c.page;
        sheet.close(ui::IdCancel);
    }
    // The mixed graph's second line entry edits record 2, named after series 3.
    auto g = graphOf(GraphTypeBarLines, 3);
    g->attributes().seriesAttr(2, 1)->legendText = vstring("A LONG NAME OF 25 LETTERS");
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(LinesPage);
    sheet.controlSelected(LinesPage, 2001, 1);
    EXPECT_EQ(state(sheet, LinesPage, 443).text, "#2  A LONG NAME OF ..");
    sheet.controlSelected(LinesPage, 2005, 9);
    EXPECT_EQ(g->attributes().seriesAttr(2, 0)->widthIndex, 9);
    EXPECT_NE(g->attributes().seriesAttr(1, 0)->widthIndex, 9);
    sheet.close(ui::IdOk);
}

// The line and bar lists are drawn entry by entry (24 and 30 pixels high),
// the axis and legend lists on one line of text; the other lists are plain.
// Each line entry is named after its graph series (past the bar of a mixed
// graph) and draws that name beside its samples.
TEST_F(GraphOptionsSheetTest, TheSeriesListsAreDrawnWithTheirSeriesNames) {
    auto g = graphOf(GraphTypeBarLines, 4);
    g->attributes().seriesAttr(2, 1)->legendText = vstring("Imports");
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(LinesPage);
    sheet.pageShown(BarsPage);
    EXPECT_EQ(items(sheet, LinesPage, 2001),
              (std::vector<std::string>{"#1  Series 2", "#2  Imports", "#3  Series 4"}));
    EXPECT_EQ(items(sheet, BarsPage, 2001), (std::vector<std::string>{"#1  Series 1"}));
    struct Case {
        int page, id, height;
    };
    const Case cases[] = {{LinesPage, 2001, 24}, {BarsPage, 2001, 30}, {AxesPage, 2005, 18},
                          {LegendPage, 464, 18}, {TypePage, 350, 0},   {TypePage, 479, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(sheet.listEntryHeight(c.page, c.id), c.height) << c.page << " " << c.id;
    ui::RecordingPainter painter{ui::Rect{0, 0, 400, 30}};
    sheet.paintListEntry(LinesPage, 2001, 2, painter, ui::Rect{0, 0, 300, 24}, false);
    EXPECT_NE(painter.text().find("\"#3  Series 4\""), std::string::npos) << painter.text();
    sheet.close(ui::IdCancel);
}

TEST_F(GraphOptionsSheetTest, AnXYGraphNamesItsLineEntriesAfterTheYSeries) {
    auto g = graphOf(GraphTypeXYLine, 3);
    g->assignSeriesAxes(true, -1);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(LinesPage);
    EXPECT_EQ(items(sheet, LinesPage, 2001).size(), 2u);
    EXPECT_EQ(state(sheet, LinesPage, 443).text, "#1  Series 2");
    sheet.close(ui::IdCancel);
}

TEST_F(GraphOptionsSheetTest, ASymbolOrPatternOnAHiddenPartSwitchesLineAndSymbolOn) {
    struct Case {
        int radio;   // the series is drawn as this first
        int picker;  // then this picker gets a new entry
    };
    for (const Case c : {Case{370, 2003}, Case{371, 2002}}) {
        auto g = graphOf(GraphTypeLine, 2);
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(LinesPage);
        sheet.controlClicked(LinesPage, c.radio, 1);
        EXPECT_EQ(state(sheet, LinesPage, c.radio).state, 1);
        sheet.controlSelected(LinesPage, c.picker, 3);
        EXPECT_EQ(state(sheet, LinesPage, 372).state, 1);
        EXPECT_EQ(state(sheet, LinesPage, c.radio).state, 0);
        const GrSeriesAttr* r = g->attributes().seriesAttr(0, 0);
        EXPECT_EQ(r->lineByte & 0x80, 0);
        EXPECT_EQ(r->symbolByte & 0x80, 0);
        EXPECT_EQ(c.picker == 2003 ? r->symbolByte : r->lineByte, 3);
        sheet.close(ui::IdOk);
    }
}

TEST_F(GraphOptionsSheetTest, TheBarPageSetsLabelsAndFills) {
    auto g = graphOf(GraphTypeBar, 2);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(BarsPage);
    EXPECT_EQ(items(sheet, BarsPage, 2002).size(), 15u);
    EXPECT_EQ(items(sheet, BarsPage, 2003).size(), 7u);
    EXPECT_EQ(state(sheet, BarsPage, 378).state, 1);
    sheet.controlClicked(BarsPage, 377, 1);
    EXPECT_EQ(g->attributes().barLabelInside, 1);
    EXPECT_EQ(state(sheet, BarsPage, 378).state, 0);
    sheet.controlSelected(BarsPage, 2001, 1);
    sheet.controlSelected(BarsPage, 2002, 14);
    sheet.controlSelected(BarsPage, 2003, 6);
    EXPECT_EQ(g->attributes().seriesAttr(1, 0)->grayShade, 14);
    EXPECT_EQ(g->attributes().seriesAttr(1, 0)->hatch, 6);
    sheet.close(ui::IdOk);
}

// The colour picker shows the colour of the current series (the symbol
// picker draws in the line colour); a colour confirmed in the chooser goes
// to that series alone and marks the page edited; Cancel takes it back.
TEST_F(GraphOptionsSheetTest, TheColourPickerShowsAndTakesTheCurrentSeriesColour) {
    struct Case {
        int type;
        int page;
        int entry;  // the entry chosen in the list
        int record; // the series record it edits
        bool line;  // the line colour, else the fill
    };
    const Case cases[] = {
        {GraphTypeLine, LinesPage, 1, 1, true},
        {GraphTypeBarLines, LinesPage, 0, 1, true}, // the first line entry is record 1
        {GraphTypeBar, BarsPage, 1, 1, false},
    };
    constexpr ui::Colour Old = ui::rgb(10, 20, 30), New = ui::rgb(200, 100, 50);
    for (const Case& c : cases) {
        auto g = graphOf(c.type, 3);
        const auto colourOf = [&](int record) -> ui::Colour {
            GrSeriesAttr* r = g->attributes().seriesAttr(record, 1);
            return c.line ? r->lineColour : r->fillColour;
        };
        GrSeriesAttr* r = g->attributes().seriesAttr(c.record, 1);
        (c.line ? r->lineColour : r->fillColour) = Old;
        const ui::Colour neighbour = colourOf(c.record + 1);
        const int undo = c.page == LinesPage ? 1021 : 1022;
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(c.page);
        sheet.controlSelected(c.page, 2001, c.entry);
        EXPECT_EQ(items(sheet, c.page, 2004).size(), 1u) << c.type;
        EXPECT_EQ(state(sheet, c.page, 2004).colour, Old) << c.type;
        if (c.line) {
            EXPECT_EQ(state(sheet, c.page, 2003).colour, Old);
        }
        EXPECT_FALSE(state(sheet, c.page, undo).enabled);

        sheet.controlColourChosen(c.page, 2004, New);
        EXPECT_EQ(colourOf(c.record), New) << c.type;
        EXPECT_EQ(colourOf(c.record + 1), neighbour) << c.type;
        EXPECT_EQ(state(sheet, c.page, 2004).colour, New);
        if (c.line) {
            EXPECT_EQ(state(sheet, c.page, 2003).colour, New);
        }
        EXPECT_TRUE(state(sheet, c.page, undo).enabled);

        sheet.cancelPressed();
        sheet.close(ui::IdCancel);
        EXPECT_EQ(colourOf(c.record), Old) << c.type;
    }
}

TEST_F(GraphOptionsSheetTest, TheLegendColumnsFieldTakesADigitOrA) {
    struct Case {
        const char* typed;
        const char* shown;
        char stored;
    };
    const Case cases[] = {{"0", "A", 'A'}, {"7", "7", '7'}, {"", "", 0}, {"x", "A", 'A'}};
    for (const Case& c : cases) {
        auto g = graphOf(GraphTypeLine, 2);
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(LegendPage);
        EXPECT_EQ(state(sheet, LegendPage, 397).text, "A");
        sheet.controlTextChanged(LegendPage, 397, c.typed);
        EXPECT_EQ(state(sheet, LegendPage, 397).text, c.shown) << c.typed;
        EXPECT_EQ(g->attributes().legendColumns[0], c.stored) << c.typed;
        sheet.okPressed();
        EXPECT_EQ(g->attributes().legendColumns[0], c.stored) << c.typed;
        sheet.close(ui::IdOk);
    }
}

TEST_F(GraphOptionsSheetTest, TheLegendPageEditsTextsAndPlacement) {
    auto g = graphOf(GraphTypeLine, 2);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(LegendPage);
    EXPECT_FALSE(state(sheet, LegendPage, 428).enabled);
    sheet.controlSelected(LegendPage, 464, 1);
    EXPECT_FALSE(state(sheet, LegendPage, 1024).enabled); // choosing an entry is no edit
    sheet.controlTextChanged(LegendPage, 465, "Imports");
    EXPECT_EQ(fieldText(g->attributes().legendPlacement[0]), "");
    EXPECT_EQ(std::string(g->attributes().seriesAttr(1, 0)->legendText.c_str()), "Imports");
    EXPECT_EQ(items(sheet, LegendPage, 464)[1], "2  Imports");
    sheet.controlClicked(LegendPage, 395, 1);
    EXPECT_EQ(g->attributes().legendPosition, 5);
    EXPECT_TRUE(state(sheet, LegendPage, 428).enabled);
    sheet.controlTextChanged(LegendPage, 428, "1.5");
    sheet.okPressed();
    EXPECT_EQ(fieldText(g->attributes().legendPlacement[0]), "1.5");
    sheet.close(ui::IdOk);
    // An XY graph greys the placement.
    auto xy = graphOf(GraphTypeScatter, 2);
    GraphPropertySheet other(*xy, nullptr, 9);
    other.pageShown(LegendPage);
    EXPECT_FALSE(state(other, LegendPage, 390).enabled);
    EXPECT_FALSE(state(other, LegendPage, 397).enabled);
    other.close(ui::IdCancel);
}

// ---------------------------------------------------------------------------
// Axes page

TEST_F(GraphOptionsSheetTest, DualScalesShowTheOverlapButtonsInsteadOfLabelBoth) {
    for (bool bothSides : {false, true}) {
        auto g = graphOf(GraphTypeLine, 2);
        if (bothSides) g->attributes().seriesAttr(1, 1)->requestedAxis = AxisRight;
        GraphPropertySheet sheet(*g, nullptr, 1);
        sheet.pageShown(AxesPage);
        EXPECT_EQ(state(sheet, AxesPage, 352).visible, bothSides);
        EXPECT_EQ(state(sheet, AxesPage, 353).visible, bothSides);
        EXPECT_EQ(state(sheet, AxesPage, 378).visible, !bothSides);
        sheet.close(ui::IdCancel);
    }
}

TEST_F(GraphOptionsSheetTest, TheRangeModeEnablesTheLimitFields) {
    struct Case {
        int stored;    // range mode at opening
        int selection; // what the list shows
        bool enabled;
    };
    const Case cases[] = {{RangeAuto, 0, false}, {RangeTexts, 2, true}, {RangeNumbers, 0, false}};
    for (const Case& c : cases) {
        auto g = graphOf(GraphTypeLine, 2);
        g->attributes().axes[0].rangeMode = c.stored;
        GraphPropertySheet sheet(*g, nullptr, 10);
        sheet.pageShown(AxesPage);
        EXPECT_EQ(state(sheet, AxesPage, 471).state, c.selection) << c.stored;
        for (int id = 359; id <= 362; ++id)
            EXPECT_EQ(state(sheet, AxesPage, id).enabled, c.enabled) << c.stored << " " << id;
        sheet.close(ui::IdCancel);
    }
    auto g = graphOf(GraphTypeLine, 2);
    GraphPropertySheet sheet(*g, nullptr, 10);
    sheet.pageShown(AxesPage);
    sheet.controlSelected(AxesPage, 471, 2);
    EXPECT_TRUE(state(sheet, AxesPage, 359).enabled);
    sheet.controlTextChanged(AxesPage, 359, "150");
    sheet.controlTextChanged(AxesPage, 360, "-5");
    // Another tab and back: the typed texts give way to the stored ones.
    sheet.pageShown(GeneralPage);
    sheet.pageShown(AxesPage);
    EXPECT_EQ(state(sheet, AxesPage, 359).text, "");
    sheet.controlTextChanged(AxesPage, 359, "150");
    sheet.okPressed();
    EXPECT_EQ(fieldText(g->attributes().axes[0].upperText), "150");
    EXPECT_EQ(g->attributes().axes[0].rangeMode, RangeTexts);
    sheet.close(ui::IdOk);
}

TEST_F(GraphOptionsSheetTest, TheDateAxisOffersTheIntervalsOfTheFrequency) {
    struct Case {
        int frequency;
        const char* start;
        std::size_t intervals;
        const char* anchor;
    };
    const Case cases[] = {
        {FreqAnnual, "1990", 4, "1900"},
        {FreqQuarterly, "1990:1", 5, "1900:1"},
        {FreqMonthly, "1990:01", 6, "1900:1"},
    };
    for (const Case& c : cases) {
        auto g = graphOf(GraphTypeLine, 2);
        g->setSample(sample(c.frequency, c.start, 40));
        g->attributes().obsAxisSettings[2] = 6; // "MONTH"
        GraphPropertySheet sheet(*g, nullptr, 12);
        sheet.pageShown(AxesPage);
        EXPECT_EQ(items(sheet, AxesPage, 471).size(), c.intervals) << c.start;
        EXPECT_EQ(state(sheet, AxesPage, 360).text, c.anchor) << c.start;
        EXPECT_EQ(state(sheet, AxesPage, 359).text, "1") << c.start;
        EXPECT_EQ(state(sheet, AxesPage, 362).text, "Align:");
        EXPECT_EQ(state(sheet, AxesPage, 361).text, "Steps:");
        EXPECT_FALSE(state(sheet, AxesPage, 482).visible);
        EXPECT_TRUE(state(sheet, AxesPage, 478).visible);
        if (c.intervals < 6) {
            EXPECT_EQ(state(sheet, AxesPage, 471).state, 0) << c.start;
        }
        sheet.close(ui::IdCancel);
    }
    auto g = graphOf(GraphTypeLine, 2);
    g->setSample(sample(FreqQuarterly, "1990:1", 40));
    GraphPropertySheet sheet(*g, nullptr, 12);
    sheet.pageShown(AxesPage);
    EXPECT_FALSE(state(sheet, AxesPage, 359).enabled);
    sheet.controlSelected(AxesPage, 471, 4); // "Custom (Step = Year)"
    EXPECT_TRUE(state(sheet, AxesPage, 359).enabled);
    EXPECT_TRUE(state(sheet, AxesPage, 360).enabled);
    sheet.controlSelected(AxesPage, 478, 4); // " -  Dash"
    EXPECT_EQ(g->attributes().obsAxisSettings[1], '-');
    sheet.close(ui::IdOk);
}

TEST_F(GraphOptionsSheetTest, ASeparatorCodeOutsideTheListFollowsFreqInDateFormat) {
    const int before = dateSettings.freqInDateFormat;
    struct Case {
        int code;
        int setting;
        int entry;
    };
    const Case cases[] = {{0, 1, 1}, {0, 0, 0}, {'#', 1, 1}, {2, 0, 1}, {':', 1, 2}, {'|', 0, 10}};
    for (const Case& c : cases) {
        dateSettings.freqInDateFormat = c.setting;
        auto g = graphOf(GraphTypeLine, 2);
        g->setSample(sample(FreqAnnual, "1990", 20));
        g->attributes().obsAxisSettings[1] = c.code;
        GraphPropertySheet sheet(*g, nullptr, 12);
        sheet.pageShown(AxesPage);
        EXPECT_EQ(state(sheet, AxesPage, 478).state, c.entry) << c.code << "/" << c.setting;
        sheet.close(ui::IdCancel);
    }
    dateSettings.freqInDateFormat = before;
}

TEST_F(GraphOptionsSheetTest, TopForAnXYSeriesRequestsAxisThreeAndEditsTheBottomAxis) {
    auto g = graphOf(GraphTypeScatter, 3);
    GraphPropertySheet sheet(*g, nullptr, 1);
    sheet.pageShown(AxesPage);
    EXPECT_TRUE(state(sheet, AxesPage, 442).visible);
    EXPECT_EQ(items(sheet, AxesPage, 444)[2], "Top/Bottom Axis and Scale");
    sheet.controlSelected(AxesPage, 2005, 1);
    sheet.controlClicked(AxesPage, 442, 1);
    EXPECT_EQ(g->attributes().seriesAttr(1, 0)->requestedAxis, AxisTop);
    EXPECT_EQ(state(sheet, AxesPage, 444).state, 2);
    EXPECT_EQ(state(sheet, AxesPage, 442).state, 1);
    EXPECT_EQ(state(sheet, AxesPage, 158).text, "Top/Bot Axis Font");
    sheet.close(ui::IdOk);
    // A time plot hides Top and Bottom.
    auto line = graphOf(GraphTypeLine, 2);
    GraphPropertySheet other(*line, nullptr, 1);
    other.pageShown(AxesPage);
    EXPECT_FALSE(state(other, AxesPage, 442).visible);
    other.close(ui::IdCancel);
}

} // namespace
