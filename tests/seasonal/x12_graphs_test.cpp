// x12_graphs_test.cpp - the look of the X12 spectrum graphs and of the seasonal graphs of a series:
// the reference lines at the seasonal and trading-day frequencies, the hidden
// observation axis of the means form, and the patterns and legend of the lines form.
#include "seasonal/x12_graphs.h"
#include "seasonal/x12_options.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/views.h"
#include "graph/draw_object.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/line_widths.h"
#include "numeric/matrix.h"
#include "ui/recording_painter.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class X12GraphsTest : public ::testing::Test {
  protected:
    void make(int frequency, const char* from, const char* to) {
        clearError();
        setDefaultGraphFont();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(from), vstring(to)), 1);
        s_ = new series(vstring("X"), 1, 1);
        for (int t = 0; t < wf_->observationCount(); ++t) s_->values()[t] = 100 + t % 7;
    }
    void TearDown() override {
        setProgramRunning(false);
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    // The two spectra of a run whose base name is X, graphed as inside a
    // program: the page stored as GR_X_SP.
    Graph* spectrumPage() {
        for (const char* name : {"X_SP1", "X_SP2"}) {
            auto* m = new Matrix(vstring(name), 2, 61, 1, 1);
            for (int r = 0; r < 61; ++r) {
                *m->cellAddress(0, r) = r / 120.0;
                *m->cellAddress(1, r) = -10 - (r % 5);
            }
        }
        X12Options& o = x12Options();
        o.initialize();
        o.baseName = "X";
        o.plotSpectra = 1;
        series_list outputs(4);
        setProgramRunning(true);
        makeX12Graphs(*activeSample(), *s_, outputs, o);
        setProgramRunning(false);
        o.plotSpectra = 0;
        EXPECT_FALSE(errorPending());
        return dynamic_cast<Graph*>(wf_->findObject("GR_X_SP", 0, false));
    }
    struct Line {
        double at;
        std::uint32_t colour;
        int pattern;
        bool operator==(const Line& o) const {
            return at == o.at && colour == o.colour && pattern == o.pattern;
        }
    };
    static std::vector<Line> referenceLines(Graph& g) {
        std::vector<Line> out;
        for (int i = 0; i < g.children().count(); ++i)
            if (auto* d = dynamic_cast<DrawObj*>(g.children().at(i))) {
                EXPECT_EQ(d->axis, AxisBottom);
                EXPECT_EQ(d->isLine, 1);
                EXPECT_EQ(lineWidthPoints(d->widthIndex), 0.25);
                out.push_back({d->from, d->lineColour, d->dashed});
            }
        std::sort(out.begin(), out.end(), [](const Line& a, const Line& b) { return a.at < b.at; });
        return out;
    }
    workfile* wf_ = nullptr;
    series* s_ = nullptr;
};

constexpr std::uint32_t Red = 255, Black = 0;

TEST_F(X12GraphsTest, MonthlySpectraMarkTheSeasonalAndTradingDayFrequencies) {
    make(FreqMonthly, "1990:01", "1999:12");
    Graph* page = spectrumPage();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->memberCount(), 2);
    // Red dotted lines at the seasonal frequencies k/12, black dashed ones
    // at the trading-day frequencies 0.3482 and 0.432 as single precision
    // values (0.3482f = 0.3481999933719635, 0.432f = 0.4320000112056732).
    const std::vector<Line> expected = {{1.0 / 12, Red, 1},  {1.0 / 6, Red, 1},
                                        {0.25, Red, 1},      {1.0 / 3, Red, 1},
                                        {0.3481999933719635, Black, 2}, {5.0 / 12, Red, 1},
                                        {0.4320000112056732, Black, 2}};
    for (Graph* g = page->firstMember(); g != nullptr; g = page->nextMember()) {
        EXPECT_TRUE(referenceLines(*g) == expected);
        // The frequency axis runs from 0 to 0.5 exactly.
        const AxisScale& bottom = g->attributes().axes[AxisBottom];
        EXPECT_EQ(bottom.rangeMode, RangeTexts);
        EXPECT_STREQ(bottom.lowerText, "0");
        EXPECT_STREQ(bottom.upperText, "0.5");
    }
}

TEST_F(X12GraphsTest, QuarterlySpectraMarkOneSeasonalAndTwoTradingDayFrequencies) {
    make(FreqQuarterly, "1980:1", "1999:4");
    Graph* page = spectrumPage();
    ASSERT_NE(page, nullptr);
    Graph* first = page->firstMember();
    ASSERT_NE(first, nullptr);
    const std::vector<Line> expected = {{0.044599998742341995, Black, 2},
                                        {0.0892999991774559, Black, 2},
                                        {0.25, Red, 1}};
    EXPECT_TRUE(referenceLines(*first) == expected);
}

TEST_F(X12GraphsTest, TheReferenceLinesArePaintedInTheirColours) {
    make(FreqMonthly, "1990:01", "1999:12");
    Graph* page = spectrumPage();
    ASSERT_NE(page, nullptr);
    ui::RecordingPainter painter(ui::Rect{0, 0, 800, 600});
    page->dc()->attachDC(&painter);
    page->paintGraph();
    page->dc()->attachDC(nullptr);
    // Each line is drawn with a pen of its colour, in segments for its
    // pattern; the series line is in the first series colour.
    int redPens = 0, segmentsAfterRed = 0;
    bool inRed = false;
    for (const std::string& line : painter.lines()) {
        if (line.rfind("pen ", 0) == 0) {
            inRed = line.find("(255,0,0)") != std::string::npos;
            redPens += inRed;
        } else if (inRed && line.rfind("line ", 0) == 0) {
            ++segmentsAfterRed;
        }
    }
    EXPECT_GE(redPens, 2 * 5) << painter.text();
    EXPECT_GT(segmentsAfterRed, 2 * 5 * 2) << "dotted lines are drawn piece by piece";
}

TEST_F(X12GraphsTest, TheMeansFormHidesTheObservationAxisUnderItsSeasonLabels) {
    make(FreqMonthly, "1990:03", "1993:02");
    std::unique_ptr<nobject> made(makeSeasonalGraph(*s_, nullptr));
    auto* g = dynamic_cast<Graph*>(made.get());
    ASSERT_NE(g, nullptr);
    const AxisScale& bottom = g->attributes().axes[AxisBottom];
    EXPECT_EQ(bottom.tickMode, 3);
    EXPECT_EQ(bottom.labelsHidden, 1);
}

TEST_F(X12GraphsTest, TheLinesFormTellsTheSeasonsApartByPatternAndLegend) {
    make(FreqMonthly, "1990:01", "1993:12");
    vstring options[CommandOptionCount];
    options[0] = "M";
    std::unique_ptr<nobject> made(makeSeasonalGraph(*s_, options));
    auto* g = dynamic_cast<Graph*>(made.get());
    ASSERT_NE(g, nullptr);
    GrAttributes& a = g->attributes();
    EXPECT_EQ(a.patternAlways, 1);
    for (int k = 0; k < 12; ++k) {
        GrSeriesAttr* s = a.seriesAttr(k, 0);
        ASSERT_NE(s, nullptr) << k;
        EXPECT_EQ(s->lineByte & 0x7F, k < 10 ? 0 : 1) << k;
    }
    EXPECT_EQ(a.legendPosition, 4) << "at the right";
    EXPECT_STREQ(a.legendColumns, "1");
    EXPECT_EQ(a.legendInBox, 1);
    EXPECT_EQ(a.axes[AxisBottom].labelsHidden, 0) << "the years stay on the axis";
}

} // namespace
