// smoothing_views_test.cpp - the KDENSITY, KERFIT, NNFIT and LINEFIT views: option words,
// settings, option texts, bandwidth rule, titles, legends and their errors.
//
// The automatic bandwidths are worked by hand (numpy for the arithmetic):
// for x = i^1.5 / 7, i = 1..20, the quartiles are x(5) and x(15), s =
// 3.933039390484659 and IQR / 1.34 = 5.0015362799160235, so h = 0.9 s
// 20^-0.2 = 1.94430685 and with the Epanechnikov factor 4.304695366663465.
// For 3, 1, 4, 1.5, 9, 2.6, 5.3 (n = 7) the first quartile is x(1) (g =
// 1.75), the third 0.75 x(5) + 0.25 x(6) (g = 5.25): h = 0.9 IQR / 1.34
// 7^-0.2 x 2.432 (triangular) = 3.6802161202309587. The tied case is numpy's.
#include "distributions/smoothing_views.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_text.h"
#include "numeric/kernel_smoothing.h"
#include "platform/worker_pool.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include "stats/undated_series_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// The 20 option strings of a command, upper-cased as the command layer
// passes them.
struct Options {
    vstring strings[MaxOptions];
    explicit Options(const std::vector<std::string>& words) {
        for (std::size_t i = 0; i < words.size() && i < MaxOptions; ++i)
            strings[i] = vstring(words[i].c_str());
    }
    const vstring* get() const { return strings; }
};

std::string titleOf(Graph& g) {
    for (int i = 0; i < g.children().count(); ++i)
        if (GraphObject* o = g.children().at(i); o && o->kindCode() == KindText)
            return static_cast<GrTextObject*>(o)->text.text();
    return std::string();
}

std::string legendOf(Graph& g, int i) {
    const GrSeriesAttr* a = g.attributes().seriesAttr(i, 0);
    return a ? a->legendText.text() : std::string();
}

std::vector<double> powers() {
    std::vector<double> v;
    for (int i = 1; i <= 20; ++i)
        v.push_back(std::pow(i, 1.5) / 7);
    return v;
}

class SmoothingViewsTest : public UndatedSeriesTest {
  protected:
    // X and a second series Y of the workfile, grouped as G (X first).
    series_list* groupWithY(const std::vector<double>& xs, const std::vector<double>& ys) {
        group_.reset(); // before its series go with the workfile
        workfileWith(xs);
        auto* y = new series(vstring("Y"), 1, 1);
        for (std::size_t i = 0; i < ys.size(); ++i)
            y->values()[i] = ys[i];
        group_ = std::make_unique<series_list>(2);
        group_->addNames(vstring("X Y"), 0, 0, 0, 0, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return group_.get();
    }
    void TearDown() override {
        group_.reset();
        UndatedSeriesTest::TearDown();
    }
    std::unique_ptr<series_list> group_;
};

TEST(KernelDensityOptionsTest, WordsSelectKernelBandwidthMethodBracketAndPoints) {
    clearError();
    KernelDensityTransfer r;
    readKernelDensityOptions(r, Options({"K=N", "B=0.5", "X", "B", "200", "O=M"}).get());
    ASSERT_EQ(validateKernelDensityOptions(r), 1);
    KernelSettings s;
    makeKernelDensitySettings(r, s);
    EXPECT_EQ(s.kernel, KernelCode::Normal);
    EXPECT_EQ(s.kernelName, "Normal");
    EXPECT_EQ(s.userBandwidth, 1);
    EXPECT_EQ(s.bandwidth, 0.5);
    EXPECT_EQ(s.binned, 0);
    EXPECT_EQ(s.bracket, 1);
    EXPECT_EQ(s.points, 200);
    EXPECT_STREQ(r.matrixName, "M");
    EXPECT_EQ(kernelOptionText(s), "b=0.5,k=n,b");
    // S takes the automatic bandwidth back; an unknown kernel word changes nothing.
    readKernelDensityOptions(r, Options({"B=0.5", "S", "K=Z"}).get());
    EXPECT_EQ(r.automaticBandwidth, 1);
    EXPECT_EQ(r.userBandwidth, 0);
    EXPECT_EQ(r.epanechnikov, 1);
}

TEST(KernelDensityOptionsTest, OptionTextOfEpanechnikov) {
    KernelSettings s;
    s.kernel = KernelCode::Epanechnikov;
    s.bandwidth = 0.25;
    EXPECT_EQ(kernelOptionText(s), "b=0.25,k=e");
    s.degree = 1;
    EXPECT_EQ(kernelOptionText(s), "b=0.25,k=e,d=1");
}

TEST(KernelDensityOptionsTest, ValidationEmptiesTheBadField) {
    clearError();
    struct Case {
        std::vector<std::string> options;
        int valid;
    };
    const Case cases[] = {{{"20000"}, 0}, {{"10000"}, 1}, {{"B=0"}, 0},
                          {{"B=-1"}, 0},  {{"B=NA"}, 0},  {{"B=2/4"}, 1}};
    for (const Case& c : cases) {
        KernelDensityTransfer r;
        readKernelDensityOptions(r, Options(c.options).get());
        EXPECT_EQ(validateKernelDensityOptions(r), c.valid) << c.options[0];
        EXPECT_FALSE(errorPending());
        if (!c.valid) {
            EXPECT_TRUE(r.points[0] == '\0' || r.bandwidth[0] == '\0');
        }
    }
}

TEST(KernelDensityBandwidthTest, AutomaticRuleByHand) {
    clearError();
    std::vector<double> v = powers();
    EXPECT_NEAR(automaticKernelBandwidth(v.data(), 20, KernelCode::Epanechnikov),
                4.304695366663465, 1e-13);
    v = powers();
    EXPECT_NEAR(automaticKernelBandwidth(v.data(), 20, KernelCode::Normal), 1.94430685, 1e-8);
    std::vector<double> odd = {3, 1, 4, 1.5, 9, 2.6, 5.3};
    EXPECT_NEAR(automaticKernelBandwidth(odd.data(), 7, KernelCode::Triangular),
                3.6802161202309587, 1e-13);
    // Ties and one far value (the quartiles' bins hold most of the data):
    // g = 3.25 gives q1 = 0.75 x(3) + 0.25 x(4) = 0.75 x 3 + 0.25 x 5 = 3.5,
    // g = 9.75 gives q3 = 5 (x(9) = x(10) = 5); IQR / 1.34 is below s.
    std::vector<double> tied = {5, 5, 5, 5, 5, 5, 5, 5, 5, 1e9, 1, 2, 3};
    EXPECT_NEAR(automaticKernelBandwidth(tied.data(), 13, KernelCode::Epanechnikov),
                1.3354201230805838, 1e-13);
    std::vector<double> constant(5, 3.0);
    EXPECT_TRUE(isNA(automaticKernelBandwidth(constant.data(), 5, KernelCode::Epanechnikov)));
    EXPECT_EQ(pendingErrorCode(), err::ZeroVariance);
    clearError();
}

// Many values in shuffled order, read in chunks: x = 0, 1, ..., n-1 with
// the values from 270000 up times 1000 (s far above IQR / 1.34), n =
// 300001. g = n/4 = 75000.25 gives q1 = 0.75 x(75000) + 0.25 x(75001) =
// 74999.25, g = 3n/4 = 225000.75 gives q3 = 0.25 x(225000) + 0.75 x(225001)
// = 224999.75, so h = 0.9 (150000.5 / 1.34) n^-0.2 x 2.214. Any number of
// threads gives the same bits.
TEST(KernelDensityBandwidthTest, ManyShuffledValuesByHand) {
    clearError();
    const int n = 300001;
    std::vector<double> v(n);
    for (int k = 0; k < n; ++k)
        v[std::size_t(k)] = k < 270000 ? k : 1000.0 * k;
    std::mt19937 random(5);
    std::shuffle(v.begin(), v.end(), random);
    const double expected = 0.9 * (150000.5 / 1.34) * std::pow(double(n), -0.2) * 2.214;
    platform::setWorkerCount(1);
    const double one = automaticKernelBandwidth(v.data(), n, KernelCode::Epanechnikov);
    EXPECT_NEAR(one, expected, 1e-13 * expected);
    platform::setWorkerCount(8);
    const double many = automaticKernelBandwidth(v.data(), n, KernelCode::Epanechnikov);
    EXPECT_EQ(std::memcmp(&one, &many, sizeof one), 0);
    platform::setWorkerCount(0);
    EXPECT_FALSE(errorPending());
}

TEST_F(SmoothingViewsTest, KernelDensityTitleAndBracketLegends) {
    series* x = workfileWith(powers());
    std::unique_ptr<Graph> g(kernelDensityView(*x, Options({"K=E", "B=0.25"}).get()));
    ASSERT_TRUE(g) << pendingErrorCode();
    EXPECT_EQ(titleOf(*g), "Kernel Density (Epanechnikov, h = 0.25)");
    std::unique_ptr<Graph> b(kernelDensityView(*x, Options({"B"}).get()));
    ASSERT_TRUE(b) << pendingErrorCode();
    EXPECT_EQ(titleOf(*b), "Kernel Density (Epanechnikov)");
    EXPECT_EQ(legendOf(*b, 1), "h = 2.1523");
    EXPECT_EQ(legendOf(*b, 2), "h = 4.3047");
    EXPECT_EQ(legendOf(*b, 3), "h = 6.457");
}

TEST_F(SmoothingViewsTest, KernelDensityOfAConstantSeriesNeedsABandwidth) {
    series* x = workfileWith(std::vector<double>(6, 2.0));
    EXPECT_EQ(kernelDensityView(*x, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::ZeroVariance);
    clearError();
    std::unique_ptr<Graph> g(kernelDensityView(*x, Options({"B=1"}).get()));
    EXPECT_TRUE(g) << pendingErrorCode();
}

TEST_F(SmoothingViewsTest, InvalidOptionsInAProgramAreIncompleteCommand) {
    series* x = workfileWith(powers());
    EXPECT_EQ(kernelDensityView(*x, Options({"20000"}).get()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IncompleteCommandInBatch);
    clearError();
}

TEST_F(SmoothingViewsTest, FitTitles) {
    std::vector<double> ys;
    for (double v : powers())
        ys.push_back(std::sin(v) + v / 3);
    series_list* g = groupWithY(powers(), ys);
    const double range = std::pow(20, 1.5) / 7 - 1.0 / 7;
    struct Case {
        Graph* (*view)(series_list&, const vstring*);
        std::vector<std::string> options;
        std::string title;
    };
    // h = 0.15 x the range of X, 0.15 x 12.634... = 1.8952.
    EXPECT_NEAR(0.15 * range, 1.8952, 5e-5);
    const std::string kernelTitle = "Kernel Fit (Epanechnikov, h=1.8952)";
    const Case cases[] = {
        {kernelFitView, {}, kernelTitle},
        {kernelFitView, {"D=3", "K=N", "B=1"}, "Kernel Fit (Normal, h=1, degree = 3)"},
        {nearestNeighborFitView, {}, "LOESS Fit (degree = 1, span =0.3)"},
        {nearestNeighborFitView, {"M=4", "U"}, "Nearest Neighbor Fit (degree = 1, span =0.3, iters = 4)"},
        {lineFitView, {}, "Y vs. X"},
        {lineFitView, {"YB=0", "XB=1"}, "Log Y vs. (X-1)"},
        {lineFitView, {"XD=2", "M=2"}, "Y vs. Polynomial (degree=2) of X (iters = 2)"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Graph> graph(c.view(*g, Options(c.options).get()));
        ASSERT_TRUE(graph) << c.title << ": error " << pendingErrorCode();
        EXPECT_EQ(titleOf(*graph), c.title);
        EXPECT_EQ(legendOf(*graph, 0), "X");
        EXPECT_EQ(legendOf(*graph, 1), "Y");
        // Shown in a window the graph is synchronised again: the data stay
        // symbols without a line and the fit a line without symbols.
        graph->syncWithTemplate(0);
        const GrSeriesAttr* data = graph->attributes().seriesAttr(1, 0);
        const GrSeriesAttr* fit = graph->attributes().seriesAttr(2, 0);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(fit, nullptr);
        EXPECT_NE(data->lineByte & 0x80, 0) << c.title;
        EXPECT_EQ(data->symbolByte & 0x80, 0) << c.title;
        EXPECT_EQ(fit->lineByte & 0x80, 0) << c.title;
        EXPECT_NE(fit->symbolByte & 0x80, 0) << c.title;
    }
}

TEST_F(SmoothingViewsTest, GroupViewsNeedTwoSeries) {
    workfileWith(powers());
    series_list one(1);
    one.addNames(vstring("X"), 0, 0, 0, 0, 0);
    for (auto view : {kernelFitView, nearestNeighborFitView, lineFitView}) {
        EXPECT_EQ(view(one, nullptr), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::NeedsSeveralSeries);
        clearError();
    }
}

TEST_F(SmoothingViewsTest, OnePointSymmetricWindowIsAnIndexError) {
    series_list* g = groupWithY({1, 2, 3, 4}, {2, 1, 4, 3});
    // k = floor(4 x 0.3 + 0.5) = 1.
    EXPECT_EQ(nearestNeighborFitView(*g, Options({"S", "X"}).get()), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
    clearError();
}

TEST(GlobalFitTextsTest, LabelsAndOptionTexts) {
    clearError();
    GlobalFitSettings s;
    EXPECT_EQ(globalFitOptionText(s), "");
    s.yTransform = 4;
    s.yParameter = 0.5;
    s.xTransform = 5;
    s.degree = 3;
    s.iterations = 2;
    EXPECT_EQ(globalFitOptionText(s), "yb=0.5,xd=3,m=2");
    EXPECT_EQ(transformedAxisLabel(s, 0, "Y"), "(Y^0.5-1)/0.5");
    s.yTransform = 3;
    s.yParameter = 1;
    EXPECT_EQ(transformedAxisLabel(s, 0, "Y"), "Y");
    s.yTransform = 2;
    EXPECT_EQ(transformedAxisLabel(s, 0, "Y"), "Inverse of Y");
    s.yTransform = 9;
    transformedAxisLabel(s, 0, "Y");
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

} // namespace
