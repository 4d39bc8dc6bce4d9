// draw_object_test.cpp - lines and bands: their defaults, positions set from dates and values,
// the axis check, and where measuring puts their ends along the observations.
#include "graph/draw_object.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/line_widths.h"
#include "ui/recording_painter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class DrawObjTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override {
        clearError();
        resetGlobalGraphDefaults();
    }
};

// A graph of the type over 1990-1999, 9000 layout units wide.
std::unique_ptr<Graph> annualGraph(int type) {
    auto g = std::make_unique<Graph>(type);
    g->setSample(sample(FreqAnnual, "1990", 10));
    g->width = 9000;
    return g;
}

DrawObj* addDrawing(Graph& g, int axis, int isLine) {
    auto d = std::make_unique<DrawObj>(&g, axis, 0, 0, isLine, -1, 0, -1);
    d->isLine = isLine;
    DrawObj* made = d.get();
    g.children().append(std::move(d));
    return made;
}

TEST_F(DrawObjTest, Defaults) {
    auto g = annualGraph(GraphTypeLine);
    DrawObj edited(g.get());
    EXPECT_EQ(edited.axis, AxisBottom);
    EXPECT_EQ(edited.isLine, 1);
    EXPECT_EQ(edited.from, 0);
    EXPECT_EQ(edited.to, 9);
    EXPECT_EQ(edited.shadeColour, 0xE0E0E0u);
    EXPECT_EQ(edited.widthIndex, 1);
    EXPECT_EQ(edited.active, 1);

    Graph noSample(GraphTypeLine);
    DrawObj bare(&noSample);
    EXPECT_TRUE(isNA(bare.from));
    EXPECT_TRUE(isNA(bare.to));

    // A missing from is 0 and the missing to follows it: a line at 0.
    DrawObj missing(g.get(), AxisLeft, NA, NA, 0, 0x0000FF, 1, 2.0);
    EXPECT_EQ(missing.from, 0);
    EXPECT_EQ(missing.to, 0);
    EXPECT_EQ(missing.isLine, 1);
    EXPECT_EQ(missing.lineColour, 0x0000FFu);
    EXPECT_EQ(missing.shadeColour, 0xE0E0E0u);
    EXPECT_EQ(missing.widthIndex, lineWidthIndex(2.0));
    // A band takes the colour as its fill.
    DrawObj band(g.get(), AxisLeft, -1, 1, 0, 0x00FF00, 0, -1);
    EXPECT_EQ(band.isLine, 0);
    EXPECT_EQ(band.shadeColour, 0x00FF00u);
    EXPECT_EQ(band.lineColour, 0u);
    EXPECT_EQ(band.widthIndex, 1);
}

TEST_F(DrawObjTest, PositionsFromDates) {
    struct Case {
        const char* what;
        int type;
        int isLine;
        const char *fromText, *toText;
        double from, to;
        int becomesLine;
    };
    const Case cases[] = {
        {"inside the sample", GraphTypeLine, 0, "1992", "1994", 2, 4, 0},
        {"starting before it", GraphTypeLine, 0, "1985", "1992", 0, 2, 0},
        {"ending after it", GraphTypeLine, 0, "1995", "2005", 5, 9, 0},
        {"ends reversed", GraphTypeLine, 0, "1995", "1993", 5, 5, 1},
        {"one year on a line graph", GraphTypeLine, 0, "1993", "1993", 3, 3, 1},
        {"one year on a bar graph", GraphTypeBar, 0, "1993", "1993", 3, 3, 0},
        {"a line takes its from", GraphTypeLine, 1, "1996", "1991", 6, 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = annualGraph(c.type);
        DrawObj* d = addDrawing(*g, AxisBottom, c.isLine);
        ASSERT_EQ(d->setPosition(vstring(c.fromText), vstring(c.toText), 1), 1)
            << pendingErrorCode();
        EXPECT_EQ(d->onObservationAxis, 1);
        EXPECT_EQ(d->from, c.from);
        EXPECT_EQ(d->to, c.to);
        EXPECT_EQ(d->isLine, c.becomesLine);
    }
    auto g = annualGraph(GraphTypeLine);
    DrawObj* d = addDrawing(*g, AxisBottom, 0);
    EXPECT_EQ(d->setPosition(vstring("someday"), vstring("1992"), 1), 0);
    EXPECT_NE(pendingErrorCode(), 0);
    clearError();
}

TEST_F(DrawObjTest, PositionsFromValues) {
    struct Case {
        const char* what;
        int type;
        int isLine;
        const char *fromText, *toText;
        double from, to;
        int becomesLine;
    };
    const Case cases[] = {
        {"high to low", GraphTypeLine, 0, "3", "-1.5", -1.5, 3, 0},
        {"a line", GraphTypeLine, 1, "2.5", "7", 2.5, 2.5, 1},
        {"no number for to", GraphTypeLine, 0, "4", "", 4, 4, 1},
        {"equal ends", GraphTypeLine, 0, "2", "2", 2, 2, 1},
        {"equal ends on a bar graph", GraphTypeBar, 0, "2", "2", 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = annualGraph(c.type);
        DrawObj* d = addDrawing(*g, AxisLeft, c.isLine);
        ASSERT_EQ(d->setPosition(vstring(c.fromText), vstring(c.toText), 1), 1)
            << pendingErrorCode();
        EXPECT_EQ(d->onObservationAxis, 0);
        EXPECT_EQ(d->from, c.from);
        EXPECT_EQ(d->to, c.to);
        EXPECT_EQ(d->isLine, c.becomesLine);
    }
    auto g = annualGraph(GraphTypeLine);
    DrawObj* d = addDrawing(*g, AxisLeft, 0);
    EXPECT_EQ(d->setPosition(vstring("abc"), vstring("1"), 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::BadLineShadeSpecification);
    clearError();
    // The right axis has no series on it.
    DrawObj* right = addDrawing(*g, AxisRight, 1);
    EXPECT_EQ(right->setPosition(vstring("1"), vstring(""), 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::BadLineShadeSpecification);
    clearError();
    EXPECT_EQ(right->setPosition(vstring("1"), vstring(""), 0), 1);
}

TEST_F(DrawObjTest, ALineWhoseAxisGoesAwayStaysButIsNotMeasured) {
    auto g = annualGraph(GraphTypeLine);
    DrawObj* line = addValueLine(*g, AxisLeft, 0.5, -1, 0, -1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(g->children().at(6), line);
    line->measure();
    EXPECT_EQ(line->valid, 1);
    g->attributes().setGraphType(GraphTypePie);
    line->x = line->width = 50;
    line->measure();
    EXPECT_EQ(line->valid, 0);
    EXPECT_EQ(line->width, 0);
    EXPECT_EQ(g->children().at(6), line);
}

TEST_F(DrawObjTest, MeasuringPlacesTheEndsOnTheObservations) {
    struct Case {
        const char* what;
        int type;
        int excluded; // an excluded observation, -1 for none
        double from, to;
        int isLine;
        int startPos, endPos;
    };
    const Case cases[] = {
        // Ten observations from edge to edge: 1000 apart.
        {"a band on a line graph", GraphTypeLine, -1, 2, 4, 0, 2000, 4000},
        {"a line on a line graph", GraphTypeLine, -1, 7, 7, 1, 7000, 7000},
        // Ten slots of 900, observations in their middles.
        {"one slot on a bar graph", GraphTypeBar, -1, 3, 3, 0, 2700, 3600},
        {"a band on a bar graph", GraphTypeBar, -1, 0, 9, 0, 0, 9000},
        // Nine included observations 1125 apart; the one after the gap
        // sits where the one before it did.
        {"after a gap on a line graph", GraphTypeLine, 3, 5, 5, 1, 3375, 3375},
        {"after a gap on a bar graph", GraphTypeBar, 3, 5, 5, 1, 4000, 4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto g = std::make_unique<Graph>(c.type);
        sample s(FreqAnnual, "1990", 10);
        if (c.excluded >= 0) {
            s.flags()[c.excluded] = 0;
            s.recount();
        }
        g->setSample(s);
        g->width = 9000;
        DrawObj* d = addDrawing(*g, AxisBottom, c.isLine);
        d->onObservationAxis = 1;
        d->from = c.from;
        d->to = c.to;
        d->measure();
        EXPECT_EQ(d->valid, 1);
        EXPECT_EQ(d->startPos, c.startPos);
        EXPECT_EQ(d->endPos, c.endPos);
        // Bands with two ends are painted behind the data, lines in front.
        EXPECT_EQ((d->displayFlags & PaintBehind) != 0, !c.isLine && c.from != c.to);
    }
}

// Painting: a plot from (100, 50) to (240, 90) in a frame one pixel
// larger, 1/64 of a device unit per layout unit, and a left axis on which
// value v sits at 200 - 40 v.
class DrawObjPaintTest : public DrawObjTest {
  protected:
    void SetUp() override {
        DrawObjTest::SetUp();
        graph = annualGraph(GraphTypeLine);
        graph->dc()->attachDC(&painter);
        graph->horizontalScale = graph->verticalScale = 0.015625f;
        AxisScale& left = graph->attributes().axes[AxisLeft];
        left.computed.scaleFactor = -40;
        left.computed.scaleOffset = 200;
    }
    void TearDown() override {
        graph.reset();
        DrawObjTest::TearDown();
    }
    void paint(DrawObj& d) {
        d.measure();
        graph->plotRect = ui::Rect{100, 50, 240, 90};
        graph->frameRect = ui::Rect{99, 49, 241, 91};
        first_ = painter.lines().size();
        d.paint();
    }
    // The drawing calls of the last paint, pens and brushes left out.
    std::string drawn() const {
        std::string out;
        const auto& lines = painter.lines();
        for (std::size_t i = first_; i < lines.size(); ++i)
            if (lines[i].rfind("pen", 0) != 0 && lines[i].rfind("brush", 0) != 0 &&
                lines[i].rfind("background", 0) != 0)
                out += lines[i] + "\n";
        return out;
    }

    ui::RecordingPainter painter{ui::Rect{0, 0, 200, 100}};
    std::unique_ptr<Graph> graph;

  private:
    std::size_t first_ = 0;
};

TEST_F(DrawObjPaintTest, ABandOfObservations) {
    DrawObj* d = addDrawing(*graph, AxisBottom, 0);
    ASSERT_EQ(d->setPosition(vstring("1992"), vstring("1994"), 1), 1);
    paint(*d);
    // Ends at 100 + 2000 / 64 and 100 + 4000 / 64 + 1 + 1 (the frame pen's
    // odd width), truncated; the clip is inclusive.
    EXPECT_EQ(drawn(), "clip 100 50 241 91\nrect 131 49 164 91\nclip none\n");
    EXPECT_EQ(d->x, 31 * 64 - 200);
    EXPECT_EQ(d->width, 33 * 64 + 400);
    EXPECT_EQ(d->y, 0);
}

TEST_F(DrawObjPaintTest, ValueLinesAreClampedToThePlot) {
    struct Case {
        double value;
        int y;
    };
    // 2.5 sits at 100, below the plot, like -100; 100 far above it.
    const Case cases[] = {{2.5, 90}, {100, 50}, {-100, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        DrawObj* line = addValueLine(*graph, AxisLeft, c.value, -1, 0, -1);
        paint(*line);
        const int y = c.y;
        EXPECT_NE(drawn().find("move 100 " + std::to_string(y) + "\n"), std::string::npos)
            << drawn();
        EXPECT_NE(drawn().find("line 240 " + std::to_string(y) + "\n"), std::string::npos)
            << drawn();
    }
    DrawObj* inside = addValueLine(*graph, AxisLeft, 3, -1, 0, -1);
    paint(*inside);
    EXPECT_NE(drawn().find("move 100 80\n"), std::string::npos) << drawn();
    // The box, in layout units: from 200 above the line, 400 high.
    EXPECT_EQ(inside->y, 30 * 64 - 200);
    EXPECT_EQ(inside->height, 400);
}

TEST_F(DrawObjPaintTest, AValueBandAndAnInvalidLine) {
    DrawObj* band = addDrawing(*graph, AxisLeft, 0);
    ASSERT_EQ(band->setPosition(vstring("3"), vstring("2"), 1), 1);
    paint(*band);
    // From 2 (at 120, clamped to 90) up to 3 (at 80, plus 2).
    EXPECT_EQ(drawn(), "clip 100 50 241 91\nrect 100 81 241 91\nclip none\n");
    graph->attributes().setGraphType(GraphTypePie);
    paint(*band);
    EXPECT_EQ(drawn(), "");
}

} // namespace
