// graph_kinds_test.cpp - the graph kinds built from groups, matrices, forecasts and equations:
// their series, names, observation axes, titles, lines and bands, the type check and the legend
// and axis titles made while measuring, pages of members and merging, and bad input.
//
// Values are read back through the graph's codes, so they are compared
// within one coding step, (maximum - minimum) / 61439.
#include "graph/graph_kinds.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/method_codes.h"
#include "graph/draw_object.h"
#include "graph/graph_text.h"
#include "graph/graph_views.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "ui/recording_painter.h"
#include "ui/ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string legendOf(Graph& g, int i) {
    const GrSeriesAttr* a = g.attributes().seriesAttr(i, 0);
    return a ? std::string(a->legendText.text()) : std::string("<none>");
}

// The value of series i at observation t of the graph's sample, decoded
// from its code and the series' range.
double valueAt(Graph& g, int i, int t) {
    GrSeries* s = g.series(i);
    const std::uint16_t code = s->codeAt(t);
    if (code == NACode) return NA;
    return s->minimum + code * codeStep(s->minimum, s->maximum);
}

std::vector<const DrawObj*> linesOf(const Graph& g) {
    std::vector<const DrawObj*> out;
    for (int i = 0; i < g.children().count(); ++i)
        if (auto* d = dynamic_cast<const DrawObj*>(g.children().at(i))) out.push_back(d);
    return out;
}

const GrTextObject* firstText(const Graph& g) {
    for (int i = StandardSlotCount; i < g.children().count(); ++i)
        if (auto* t = dynamic_cast<const GrTextObject*>(g.children().at(i))) return t;
    return nullptr;
}

class GraphKindsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        setDefaultGraphFont();
        resetGlobalGraphDefaults();
    }
    void TearDown() override {
        clearError();
        groups_.clear();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        setCurrentWorkfile(nullptr);
        resetGlobalGraphDefaults();
        ui::install(nullptr);
        clearError();
    }
    void makeWorkfile(int frequency, const char* start, const char* end) {
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(start), vstring(end)), 1);
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    // A group of the series, each member labelled with its name.
    series_list& group(const std::vector<series*>& members) {
        groups_.push_back(std::make_unique<series_list>(0));
        for (series* s : members) {
            const vstring label(s->nameText());
            groups_.back()->addMember(s, 0, 0, AtListEnd, 1, &label);
        }
        return *groups_.back();
    }
    // A workfile sample from a SMPL text.
    sample smpl(const char* text) {
        sample s;
        EXPECT_EQ(s.setFromText(vstring(text), 0), 1) << pendingErrorCode();
        return s;
    }
    // Measures a graph on a 640 x 480 recording painter at 72 dpi.
    void measure(Graph& g) {
        ui::RecordingPainter painter(ui::Rect{0, 0, 640, 480}, 72, 72);
        g.dc()->attachDC(&painter);
        g.measured = false;
        g.measureGraph();
        g.dc()->attachDC(nullptr);
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    workfile* wf_ = nullptr;
    std::vector<std::unique_ptr<series_list>> groups_;
};

// ---------------------------------------------------------------------------
// Series graphs

TEST_F(GraphKindsTest, ASeriesGraphShowsTheGroupOverTheSampleDates) {
    makeWorkfile(FreqAnnual, "2001", "2010");
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    series* y = makeSeries("Y", {10, 20, 30, 40, 50, 60, 70, 80, 90, 100});
    const sample s = smpl("2003 2008");
    SeriesGraph g(&group({x, y}), GraphTypeLine, nullptr, nullptr, &s);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 2);
    EXPECT_EQ(g.observationCount, 6);
    ASSERT_NE(g.graphSample(), nullptr);
    EXPECT_STREQ(g.graphSample()->formatObs(0).text(), "2003");
    EXPECT_EQ(legendOf(g, 0), "X");
    EXPECT_EQ(legendOf(g, 1), "Y");
    // 2003 is the first observation of the graph: X = 3 there, Y = 80 in 2008.
    EXPECT_NEAR(valueAt(g, 0, 0), 3, 5.0 / 61439);
    EXPECT_NEAR(valueAt(g, 1, 5), 80, 50.0 / 61439);
    EXPECT_TRUE(g.dependsOnSample());
    EXPECT_FALSE(g.measured);
}

TEST_F(GraphKindsTest, ASeriesGraphKeepsTheSamplesGapsInsideItsSpan) {
    makeWorkfile(FreqAnnual, "2001", "2010");
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    sample s = smpl("2002 2003 2006 2007");
    SeriesGraph g(&group({x}), GraphTypeLine, nullptr, nullptr, &s);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(g.graphSample(), nullptr);
    EXPECT_EQ(g.graphSample()->obsCount, 6); // 2002 to 2007
    EXPECT_EQ(g.observationCount, 4);
    EXPECT_FALSE(g.graphSample()->isIncluded(2)); // 2004
    EXPECT_NEAR(valueAt(g, 0, 4), 6, 5.0 / 61439); // 2006
    EXPECT_TRUE(isNA(valueAt(g, 0, 2)));
}

TEST_F(GraphKindsTest, AGraphShowsAtMostThirtySeries) {
    makeWorkfile(FreqAnnual, "2001", "2005");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    for (int n : {35, 1000}) {
        SCOPED_TRACE(n);
        std::vector<series*> members(std::size_t(n), x);
        const sample s = smpl("@ALL");
        SeriesGraph g(&group(members), GraphTypeLine, nullptr, nullptr, &s);
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(g.seriesCount, 30);
        EXPECT_EQ(g.plottedSeriesCount, 30);
        EXPECT_EQ(legendOf(g, 29), "X");
        measure(g);
        EXPECT_EQ(pendingErrorCode(), 0);
    }
}

TEST_F(GraphKindsTest, GraphsWithoutDataMeasureWithoutFault) {
    makeWorkfile(FreqAnnual, "2001", "2005");
    const sample s = smpl("@ALL");
    SeriesGraph empty(nullptr, GraphTypeScatter, nullptr, nullptr, &s);
    MatrixGraph none(nullptr, GraphTypeBar, nullptr);
    series_list noMembers(0);
    SeriesGraph fromEmptyGroup(&noMembers, GraphTypeLine, nullptr, nullptr, &s);
    for (Graph* g : {static_cast<Graph*>(&empty), static_cast<Graph*>(&none),
                     static_cast<Graph*>(&fromEmptyGroup)}) {
        EXPECT_EQ(g->seriesCount, 0);
        measure(*g);
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(g->children().at(3), nullptr);
    }
}

// ---------------------------------------------------------------------------
// Matrix graphs

TEST_F(GraphKindsTest, AMatrixGraphNumbersItsRowsAndTakesTheMatrixName) {
    makeWorkfile(FreqUndated, "1", "3");
    Vector named(vstring("V"), 3, 1, 1);
    named.cells()[0] = 4;
    named.cells()[1] = 5;
    named.cells()[2] = 6;
    MatrixGraph g(&named, GraphTypeLine, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.observationCount, 3);
    EXPECT_EQ(g.graphSample()->frequency, FreqUndated);
    EXPECT_STREQ(g.graphSample()->formatObs(0).text(), "1");
    EXPECT_EQ(legendOf(g, 0), "V");
    EXPECT_EQ(g.attributes().legendShown, 1);
    EXPECT_NEAR(valueAt(g, 0, 2), 6, 2.0 / 61439);
    EXPECT_FALSE(g.dependsOnSample());

    Vector unnamed(2);
    MatrixGraph anonymous(&unnamed, GraphTypeLine, nullptr);
    EXPECT_EQ(legendOf(anonymous, 0), "");
    EXPECT_EQ(anonymous.attributes().legendShown, 0);
}

TEST_F(GraphKindsTest, AMatrixOfColumnsIsNamedByColumnAndASymmetricOneIsExpanded) {
    Matrix m(2, 3);
    double** c = m.columnTable(0);
    for (int r = 0; r < 3; ++r) {
        c[0][r] = r + 1;
        c[1][r] = 10 * (r + 1);
    }
    MatrixGraph g(&m, GraphTypeLine, nullptr);
    EXPECT_EQ(g.seriesCount, 2);
    EXPECT_EQ(legendOf(g, 0), "C1");
    EXPECT_EQ(legendOf(g, 1), "C2");
    EXPECT_NEAR(valueAt(g, 1, 1), 20, 20.0 / 61439);

    TriangularMatrix sym(2);
    *sym.cellAddress(0, 0) = 1;
    *sym.cellAddress(0, 1) = 7;
    *sym.cellAddress(1, 1) = 3;
    MatrixGraph h(&sym, GraphTypeLine, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(h.seriesCount, 2);
    EXPECT_EQ(h.observationCount, 2);
    // Column 1 of the full matrix is 7, 3.
    EXPECT_NEAR(valueAt(h, 1, 0), 7, 4.0 / 61439);
    EXPECT_NEAR(valueAt(h, 1, 1), 3, 4.0 / 61439);
}

TEST_F(GraphKindsTest, AMatrixOfNoRowsGivesAnEmptyGraph) {
    Matrix m(3, 0);
    MatrixGraph g(&m, GraphTypeLine, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_EQ(g.observationCount, 0);
    EXPECT_TRUE(isNA(valueAt(g, 0, 0)));
    measure(g);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.attributes().typeCode, GraphTypeBar);
    EXPECT_EQ(ui_.statusLine(), "Too few observations for line graph");

    MultipleGraph page(m, GraphTypeLine, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(page.memberCount(), 3);
    Matrix noColumns(0, 0);
    MultipleGraph nothing(noColumns, GraphTypeLine, 0);
    EXPECT_EQ(nothing.memberCount(), 0);
    measure(nothing);
    EXPECT_EQ(pendingErrorCode(), 0);
}

// ---------------------------------------------------------------------------
// The type check

TEST_F(GraphKindsTest, TheTypeIsCheckedAgainstTheDataWhileMeasuring) {
    struct Case {
        const char* what;
        int type;
        int series;
        std::vector<int> flags; // the graph sample's observations
        int expectedType;
        const char* status;
    };
    const Case cases[] = {
        {"scatter of one series", GraphTypeScatter, 1, {1, 1, 1}, GraphTypeLine,
         "Two series are required for specified graph"},
        {"pie of one series", GraphTypePie, 1, {1, 1, 1}, GraphTypeLine,
         "Two series are required for specified graph"},
        {"bar of one series", GraphTypeBar, 1, {1, 1, 1}, GraphTypeBar, ""},
        {"XY pairs of three", GraphTypeXYPairs, 3, {1, 1, 1}, GraphTypeXYLine, ""},
        {"scatter pairs of three", GraphTypeScatterPairs, 3, {1, 1, 1}, GraphTypeScatter, ""},
        {"XY pairs of four", GraphTypeXYPairs, 4, {1, 1, 1}, GraphTypeXYPairs, ""},
        {"line of one observation", GraphTypeLine, 2, {1}, GraphTypeBar,
         "Too few observations for line graph"},
        {"line of two across a gap", GraphTypeLine, 2, {1, 0, 1}, GraphTypeBar,
         "Too few observations for line graph"},
        {"line of two", GraphTypeLine, 2, {1, 1}, GraphTypeLine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.setStatusLine("");
        std::vector<double> values(c.flags.size(), 1.0);
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = double(k + 1);
        Matrix data(c.series, static_cast<int>(values.size()));
        double** cells = data.columnTable(0);
        for (int i = 0; i < c.series; ++i)
            std::copy(values.begin(), values.end(), cells[i]);
        MatrixGraph g(&data, c.type, nullptr);
        sample s(FreqUndated, "1", static_cast<int>(c.flags.size()));
        for (std::size_t k = 0; k < c.flags.size(); ++k)
            s.flags()[k] = static_cast<std::int16_t>(c.flags[k]);
        s.recount();
        g.setSample(s);
        measure(g);
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(g.attributes().typeCode, c.expectedType);
        EXPECT_EQ(ui_.statusLine(), c.status);
    }
}

TEST_F(GraphKindsTest, StackingStaysOnlyWithLinesAndBars) {
    struct Case {
        int type;
        int stacked;
    };
    const Case cases[] = {{GraphTypeLine, 1},     {GraphTypeBar, 1},     {GraphTypePie, 0},
                          {GraphTypeErrorBar, 0}, {GraphTypeSpike, 0},   {GraphTypeXYLine, 1}};
    Matrix data(3, 4);
    double** cells = data.columnTable(0);
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r)
            cells[i][r] = i + r + 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MatrixGraph g(&data, c.type, nullptr);
        g.attributes().stacked = 1;
        g.validateType();
        EXPECT_EQ(g.attributes().stacked, c.stacked);
    }
}

// ---------------------------------------------------------------------------
// Legend and titles made while measuring

TEST_F(GraphKindsTest, MeasuringMakesTheLegendOfNamedSeries) {
    Matrix data(2, 4);
    MatrixGraph g(&data, GraphTypeLine, nullptr);
    measure(g);
    auto* legend = dynamic_cast<Legend*>(g.children().at(3));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->columns, 2); // two short names side by side
    EXPECT_EQ(legend->rows, 1);
    EXPECT_GT(legend->width, 0);
    EXPECT_EQ(g.children().at(4), nullptr);
    EXPECT_EQ(g.children().at(5), nullptr);
    // Measured again the legend is made anew, still one.
    measure(g);
    EXPECT_NE(dynamic_cast<Legend*>(g.children().at(3)), nullptr);
    EXPECT_EQ(g.children().count(), StandardSlotCount);

    g.attributes().legendShown = 0;
    measure(g);
    EXPECT_EQ(g.children().at(3), nullptr);

    MatrixGraph errorBars(&data, GraphTypeErrorBar, nullptr);
    measure(errorBars);
    EXPECT_EQ(errorBars.children().at(3), nullptr);
}

TEST_F(GraphKindsTest, AnXYGraphNamesItsAxesOrHasALegendForSeveralSeries) {
    Matrix two(2, 4), three(3, 4);
    for (Matrix* m : {&two, &three}) {
        double** cells = m->columnTable(0);
        for (int i = 0; i < m->columnCount(); ++i)
            for (int r = 0; r < 4; ++r)
                cells[i][r] = (i + 1) * (r + 1);
    }
    MatrixGraph g(&two, GraphTypeScatter, nullptr);
    measure(g);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.children().at(3), nullptr);
    auto* xTitle = dynamic_cast<GrTextObject*>(g.children().at(4));
    auto* yTitle = dynamic_cast<GrTextObject*>(g.children().at(5));
    ASSERT_NE(xTitle, nullptr);
    ASSERT_NE(yTitle, nullptr);
    EXPECT_STREQ(xTitle->text.text(), "C1");
    EXPECT_EQ(xTitle->below, 1);
    EXPECT_STREQ(yTitle->text.text(), "C2");
    EXPECT_EQ(yTitle->alongLeft, 1);

    MatrixGraph h(&three, GraphTypeScatter, nullptr);
    measure(h);
    EXPECT_NE(dynamic_cast<GrTextObject*>(h.children().at(4)), nullptr);
    EXPECT_NE(dynamic_cast<Legend*>(h.children().at(5)), nullptr);

    g.attributes().legendShown = 0;
    measure(g);
    EXPECT_EQ(g.children().at(4), nullptr);
    EXPECT_EQ(g.children().at(5), nullptr);
}

// ---------------------------------------------------------------------------
// Forecasts

TEST_F(GraphKindsTest, AForecastGraphStylesItsBands) {
    makeWorkfile(FreqAnnual, "2001", "2010");
    series* f = makeSeries("YF", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    series* up = makeSeries("YU", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    series* down = makeSeries("YD", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const sample s = smpl("2006 2010");
    ForecastGraph g(group({f, up, down}), s, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_EQ(g.observationCount, 5);
    EXPECT_EQ(legendOf(g, 0), "YF");
    EXPECT_EQ(legendOf(g, 1), "\xB1 2 S.E.");
    EXPECT_EQ(legendOf(g, 2), "");
    EXPECT_EQ(g.attributes().seriesAttr(0, 0)->lineByte, 0);
    EXPECT_EQ(g.attributes().seriesAttr(1, 0)->lineByte, 1);
    EXPECT_EQ(g.attributes().seriesAttr(2, 0)->lineByte, 1);
    EXPECT_EQ(g.attributes().seriesAttr(1, 0)->lineColour, seriesDefaultColor(1));
    EXPECT_EQ(g.attributes().patternAlways, 1);
    EXPECT_EQ(g.attributes().solidAlways, 0);
    EXPECT_FALSE(g.dependsOnSample());

    ForecastGraph single(group({f}), s, nullptr);
    EXPECT_EQ(single.seriesCount, 1);
    EXPECT_EQ(legendOf(single, 0), "YF");
    EXPECT_EQ(single.attributes().seriesAttr(1, 0), nullptr);
}

TEST_F(GraphKindsTest, AnEquationForecastGraphShowsItsEvaluationBeside) {
    makeWorkfile(FreqAnnual, "2001", "2010");
    series* f = makeSeries("YF", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    series* up = makeSeries("YU", {2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    series* down = makeSeries("YD", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const sample s = smpl("2006 2010");
    installGraphViewBuilders();
    auto* list = new series_list(group({f, up, down}), false);
    const vstring box("Forecast: YF\r\nActual: Y");
    for (const vstring* text : {static_cast<const vstring*>(nullptr), &box}) {
        ViewRequest request;
        request.object = list;
        request.range = &s;
        request.arguments = text;
        std::unique_ptr<nobject> view(buildView(ViewKind::ForecastGraph, request));
        ASSERT_EQ(pendingErrorCode(), 0);
        auto* g = dynamic_cast<ForecastGraph*>(view.get());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->seriesCount, 3);
        const GrTextObject* shown = nullptr;
        for (int i = 0; i < g->children().count(); ++i)
            if (GraphObject* child = g->children().at(i); child != nullptr && child->kindCode() == KindText)
                shown = static_cast<const GrTextObject*>(child);
        if (text == nullptr) {
            EXPECT_EQ(shown, nullptr);
            continue;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::string(shown->text.text()), box.text());
        EXPECT_EQ(shown->x, g->frameWidth() + 1800);
    }
    delete list;
}

// ---------------------------------------------------------------------------
// Residuals

class ResidGraphTest : public GraphKindsTest {
  protected:
    // Y = 2 X + e with e = 1, -1, 0, -1, 1: e sums to 0 and is orthogonal
    // to X, so the least-squares residuals of Y on C and X are e exactly,
    // the fitted values 2 X, and the standard error sqrt(4 / 3).
    void SetUp() override {
        GraphKindsTest::SetUp();
        makeWorkfile(FreqUndated, "1", "5");
        makeSeries("X", {1, 2, 3, 4, 5});
        makeSeries("Y", {3, 3, 6, 7, 11});
        vstring words[EquationOptionCount];
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring("Y C X"), words, nullptr,
                                       nullptr, nullptr);
        ASSERT_EQ(pendingErrorCode(), 0);
        ASSERT_TRUE(eq.hasEstimates);
    }
    Equation eq;
    const double residuals[5] = {1, -1, 0, -1, 1};
    const double se = std::sqrt(4.0 / 3.0);
};

TEST_F(ResidGraphTest, ActualFittedAndResidualValues) {
    ResidGraph g(eq, ResidActualFitted);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(g.seriesCount, 3);
    EXPECT_EQ(g.observationCount, 5);
    EXPECT_EQ(legendOf(g, 0), "Residual");
    EXPECT_EQ(legendOf(g, 1), "Actual");
    EXPECT_EQ(legendOf(g, 2), "Fitted");
    const double y[5] = {3, 3, 6, 7, 11};
    for (int t = 0; t < 5; ++t) {
        EXPECT_NEAR(valueAt(g, 0, t), residuals[t], 2.0 / 61439) << t;
        EXPECT_NEAR(valueAt(g, 1, t), y[t], 8.0 / 61439) << t;
        EXPECT_NEAR(valueAt(g, 2, t), 2.0 * (t + 1), 8.0 / 61439) << t;
    }
    EXPECT_EQ(g.attributes().seriesAttr(1, 0)->requestedAxis, AxisRight);
    EXPECT_EQ(g.attributes().seriesAttr(2, 0)->requestedAxis, AxisRight);
    EXPECT_EQ(g.attributes().seriesAttr(0, 0)->requestedAxis, AxisLeft);
    EXPECT_EQ(g.attributes().crossingDualScale, 0);
    EXPECT_FALSE(g.dependsOnSample());

    const auto lines = linesOf(g);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0]->from, se, 1e-12);
    EXPECT_NEAR(lines[1]->from, -se, 1e-12);
    EXPECT_EQ(lines[2]->from, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lines[std::size_t(k)]->axis, AxisLeft);
        EXPECT_EQ(lines[std::size_t(k)]->isLine, 1);
        EXPECT_EQ(lines[std::size_t(k)]->lineColour, 0u);
        EXPECT_EQ(lines[std::size_t(k)]->dashed, k < 2 ? 1 : 0);
    }
    measure(g);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(ResidGraphTest, ResidualsOnlyAndStandardized) {
    ResidGraph only(eq, ResidOnly);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(only.seriesCount, 1);
    EXPECT_EQ(legendOf(only, 0), "Y Residuals");
    EXPECT_EQ(only.standardized, 0);

    // Least squares without weights has no standardized residuals: the
    // request shows the residuals under their own name.
    ResidGraph plain(eq, ResidStandardized);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(plain.standardized, 0);
    EXPECT_EQ(legendOf(plain, 0), "Y Residuals");
    for (int t = 0; t < 5; ++t)
        EXPECT_NEAR(valueAt(plain, 0, t), residuals[t], 2.0 / 61439) << t;

    // With weights (X, which estimation scales to a mean of 1) they are the
    // weighted residuals w e: statsmodels' WLS with weights (X/3)^2, wresid.
    Equation weighted;
    vstring words[EquationOptionCount];
    words[0] = "W=X";
    weighted.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring("Y C X"), words,
                                         nullptr, nullptr, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    ResidGraph standard(weighted, ResidStandardized);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(standard.standardized, 1);
    EXPECT_EQ(legendOf(standard, 0), "Standardized Residuals");
    const double expected[5] = {0.81532091, -0.03809524, 0.43975155, -1.41780538, 0.72256729};
    for (int t = 0; t < 5; ++t)
        EXPECT_NEAR(valueAt(standard, 0, t), expected[t], 1e-7 + 2.0 / 61439) << t;
}

TEST_F(ResidGraphTest, ALongDependentTextKeepsTheNameResidual) {
    // The dependent Y+X-X+X-X... is Y again, written in 41 characters.
    std::string dependent = "Y";
    for (int i = 0; i < 10; ++i)
        dependent += "+X-X";
    Equation longer;
    vstring words[EquationOptionCount];
    longer.setSpecificationAndEstimate(MethodCode::LeastSquares,
                                       vstring((dependent + " C X").c_str()), words, nullptr,
                                       nullptr, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(longer.dependentText, nullptr);
    ASSERT_EQ(longer.dependentText->length(), 41);
    ResidGraph g(longer, ResidOnly);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(legendOf(g, 0), "Residual");
    EXPECT_NEAR(valueAt(g, 0, 1), -1, 2.0 / 61439);
}

TEST_F(ResidGraphTest, AnEquationWithoutEstimatesIsRefused) {
    Equation fresh;
    ResidGraph g(fresh, ResidOnly);
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    clearError();
    EXPECT_EQ(g.seriesCount, 0);
    EXPECT_TRUE(linesOf(g).empty());
}

// ---------------------------------------------------------------------------
// Pages

TEST_F(GraphKindsTest, APageOfMatrixColumns) {
    Matrix m(3, 4);
    double** cells = m.columnTable(0);
    for (int i = 0; i < 3; ++i)
        for (int r = 0; r < 4; ++r)
            cells[i][r] = (i + 1) * (r + 1);

    MultipleGraph titled(m, GraphTypeLine, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_TRUE(titled.isMultiple());
    ASSERT_EQ(titled.memberCount(), 3);
    EXPECT_EQ(titled.attributes().legendShown, 0);
    int j = 0;
    for (Graph* member = titled.firstMember(); member; member = titled.nextMember(), ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(member->owner(), &titled);
        EXPECT_EQ(member->attributes().legendShown, 0);
        const GrTextObject* title = firstText(*member);
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(std::string(title->text.text()), "Column " + std::to_string(j + 1));
        EXPECT_EQ(title->ownFont()->height, -1600);
        EXPECT_NEAR(valueAt(*member, 0, 3), 4.0 * (j + 1), 4.0 * (j + 1) / 61439);
    }

    MultipleGraph plain(m, GraphTypeLine, 0);
    Graph* first = plain.firstMember();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(legendOf(*first, 0), "Column 1");
    EXPECT_EQ(firstText(*first), nullptr);

    MultipleGraph xy(m, GraphTypeScatter, 0);
    ASSERT_EQ(xy.memberCount(), 2);
    Graph* second = static_cast<Graph*>(xy.children().at(1));
    EXPECT_EQ(second->seriesCount, 2);
    EXPECT_EQ(legendOf(*second, 0), "C1");
    EXPECT_EQ(legendOf(*second, 1), "C3");
    EXPECT_EQ(second->attributes().typeCode, GraphTypeScatter);
    EXPECT_NEAR(valueAt(*second, 1, 1), 6, 12.0 / 61439);
}

TEST_F(GraphKindsTest, APageOfGroupSeries) {
    makeWorkfile(FreqAnnual, "2001", "2005");
    series* x = makeSeries("X", {1, 2, 3, 4, 5});
    series* y = makeSeries("Y", {5, 4, 3, 2, 1});
    series* z = makeSeries("Z", {2, 2, 3, 3, 4});
    const sample s = smpl("@ALL");
    series_list& g = group({x, y, z});

    MultipleGraph titled(g, GraphTypeBar, nullptr, &s, 1);
    ASSERT_EQ(titled.memberCount(), 3);
    Graph* last = static_cast<Graph*>(titled.children().at(2));
    EXPECT_STREQ(firstText(*last)->text.text(), "Z");
    EXPECT_EQ(last->attributes().legendShown, 0);
    EXPECT_EQ(last->attributes().typeCode, GraphTypeBar);
    EXPECT_TRUE(last->dependsOnSample());

    MultipleGraph xy(g, GraphTypeXYLine, nullptr, &s, 0);
    ASSERT_EQ(xy.memberCount(), 2);
    Graph* member = static_cast<Graph*>(xy.children().at(1));
    EXPECT_EQ(legendOf(*member, 0), "X");
    EXPECT_EQ(legendOf(*member, 1), "Z");

    MultipleGraph single(group({x}), GraphTypeScatter, nullptr, &s, 0);
    ASSERT_EQ(single.memberCount(), 1);
    EXPECT_EQ(static_cast<Graph*>(single.children().at(0))->attributes().typeCode, GraphTypeLine);
    measure(titled);
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(GraphKindsTest, APageHoldsAtMostNineHundredMembers) {
    makeWorkfile(FreqAnnual, "2001", "2003");
    series* x = makeSeries("E", {1, -1, 0.5});
    const sample s = smpl("@ALL");
    series_list& many = group(std::vector<series*>(1000, x));

    MultipleGraph page(many, GraphTypeLine, nullptr, &s, 0);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(page.memberCount(), 900);

    std::string names;
    for (int i = 0; i < 1000; ++i)
        names += "EQ" + std::to_string(i + 1) + " ";
    MultipleResidGraph resid(many, vstring(names.c_str()), nullptr, &s, 0.5);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(resid.memberCount(), 900);
    EXPECT_EQ(ui_.statusLine(), "Only the first 900 graphs are displayed.");
}

TEST_F(GraphKindsTest, AResidualPageTitlesEachMemberAndDrawsItsBands) {
    makeWorkfile(FreqAnnual, "2001", "2003");
    series* a = makeSeries("RA", {1, -1, 0.5});
    series* b = makeSeries("RB", {2, 0, -2});
    const sample s = smpl("@ALL");
    Vector bands(2);
    bands.cells()[0] = 0.75;
    bands.cells()[1] = NA;
    MultipleResidGraph page(group({a, b}), vstring("EQA EQB"), &bands, &s, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(page.memberCount(), 2);
    Graph* first = static_cast<Graph*>(page.children().at(0));
    Graph* second = static_cast<Graph*>(page.children().at(1));
    EXPECT_STREQ(firstText(*first)->text.text(), "EQA Residuals");
    EXPECT_STREQ(firstText(*second)->text.text(), "EQB Residuals");
    EXPECT_EQ(firstText(*first)->ownFont()->height, -1600);
    EXPECT_EQ(first->attributes().legendShown, 0);
    const auto banded = linesOf(*first);
    ASSERT_EQ(banded.size(), 3u);
    EXPECT_EQ(banded[0]->from, 0.75);
    EXPECT_EQ(banded[1]->from, -0.75);
    EXPECT_EQ(banded[2]->from, 0);
    EXPECT_EQ(banded[0]->dashed, 1);
    const auto zeroOnly = linesOf(*second);
    ASSERT_EQ(zeroOnly.size(), 1u);
    EXPECT_EQ(zeroOnly[0]->dashed, 0);

    MultipleResidGraph overflow(group({a, b}), vstring("EQA EQB"), nullptr, &s, 2e37);
    EXPECT_EQ(pendingErrorCode(), err::GraphicsOverflow);
    clearError();
}

TEST_F(GraphKindsTest, ADynamicPageFollowsItsOwnedGroup) {
    makeWorkfile(FreqAnnual, "2001", "2003");
    series* a = makeSeries("A", {1, 2, 3});
    series* b = makeSeries("B", {3, 2, 1});
    auto* owned = new series_list(0);
    owned->addMember(a, 0, 0, AtListEnd, 1, nullptr);
    owned->addMember(b, 0, 0, AtListEnd, 1, nullptr);
    const sample s = smpl("@ALL");
    DynamicMultipleGraph page(owned, GraphTypeLine, nullptr, &s, 1);
    EXPECT_EQ(page.memberCount(), 2);
    EXPECT_EQ(page.group(), owned);
    EXPECT_TRUE(page.dependsOnSample());
}

// ---------------------------------------------------------------------------
// Merging

TEST_F(GraphKindsTest, MergingPutsEveryGraphOnOnePage) {
    Matrix m(2, 3);
    double** cells = m.columnTable(0);
    for (int i = 0; i < 2; ++i)
        for (int r = 0; r < 3; ++r)
            cells[i][r] = i + r;
    MatrixGraph one(&m, GraphTypeLine, nullptr);
    MatrixGraph other(&m, GraphTypeBar, nullptr);
    MultipleGraph pair(m, GraphTypeLine, 1);
    ASSERT_EQ(pair.memberCount(), 2);

    Graph page(std::vector<object*>{&one, &pair, &other});
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_TRUE(page.isMultiple());
    ASSERT_EQ(page.memberCount(), 4);
    const int types[4] = {GraphTypeLine, GraphTypeLine, GraphTypeLine, GraphTypeBar};
    for (int i = 0; i < 4; ++i) {
        Graph* member = static_cast<Graph*>(page.children().at(i));
        EXPECT_EQ(member->owner(), &page) << i;
        EXPECT_EQ(member->attributes().typeCode, types[i]) << i;
        EXPECT_EQ(member->seriesCount, i == 1 || i == 2 ? 1 : 2) << i;
    }
    // The clones are the page's own: the sources keep their members.
    EXPECT_EQ(pair.memberCount(), 2);

    Vector notAGraph(2);
    Graph refused(std::vector<object*>{&one, &notAGraph, &other});
    EXPECT_EQ(pendingErrorCode(), err::MixedObjectTypes);
    clearError();
    EXPECT_EQ(refused.memberCount(), 1);
}

} // namespace
