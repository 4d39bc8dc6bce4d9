// distribution_graphs_test.cpp - QQPLOT, CDFPLOT and SCATMAT: quantile methods, the quantiles
// and bounds the graphs plot, their member counts and errors.
//
// Quantiles and bounds come from scipy (distribution_graphs_reference.py):
// ppf of the standard families at (i - c)/(n + a), and beta.ppf(0.025, K,
// n - K + 1) and beta.ppf(0.975, K + 1, n - K) with K = ceil(n p).
#include "distributions/distribution_graphs.h"

#include "core/error_codes.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "graph/graph_object.h"
#include "graph/graph_series.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include "stats/undated_series_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

#include "distribution_graphs_reference.inc"

struct Options {
    vstring strings[MaxOptions];
    explicit Options(const std::vector<std::string>& words) {
        for (std::size_t i = 0; i < words.size() && i < MaxOptions; ++i)
            strings[i] = vstring(words[i].c_str());
    }
    const vstring* get() const { return strings; }
};

TEST(QuantileMethodTest, LettersCodesNamesAndOptionText) {
    struct Case {
        const char* option;
        int code;
        const char* name;
    };
    const Case cases[] = {{"Q=X", 0, "Cleveland"}, {"Q=T", 4, "Tukey"}, {"Q=B", 3, "Blom"},
                          {"Q=V", 2, "Van DerWaerden"}, {"Q=O", 1, "Ordinary"}};
    for (const Case& c : cases) {
        QuantileMethodOptions r;
        parseQuantileMethod(r, Options({c.option}).get());
        EXPECT_EQ(quantileMethodCode(r), c.code) << c.option;
        EXPECT_STREQ(quantileMethodName(r), c.name) << c.option;
    }
    QuantileMethodOptions r;
    parseQuantileMethod(r, nullptr);
    EXPECT_EQ(quantileMethodOption(r), "Q=C");
    // The last valid Q= wins.
    parseQuantileMethod(r, Options({"Q=T", "Q=Z", "Q=B"}).get());
    EXPECT_EQ(quantileMethodCode(r), 3);
}

TEST(QQPlotOptionsTest, SeriesListDecidesOverFamilyWords) {
    QQPlotOptions r;
    parseQQPlotOptions(r, Options({"S=Y", "E"}).get());
    EXPECT_EQ(r.seriesMode, 1);
    EXPECT_STRCASEEQ(r.list, "Y"); // in the dialog case setting
    parseQQPlotOptions(r, Options({"S="}).get());
    EXPECT_EQ(r.seriesMode, 0);
    EXPECT_EQ(r.normal, 1);
}

TEST(DistPlotOptionsTest, WordsAndOptionText) {
    DistPlotOptions r;
    parseDistPlotOptions(r, nullptr);
    EXPECT_EQ(distPlotOptionText(r), "C");
    parseDistPlotOptions(r, Options({"A", "N", "O=SAVED"}).get());
    EXPECT_EQ(distPlotOptionText(r), "A,N");
    EXPECT_STREQ(r.matrixName, "SAVED");
    parseDistPlotOptions(r, Options({"S"}).get());
    EXPECT_EQ(distPlotOptionText(r), "S");
}

class DistributionGraphsTest : public UndatedSeriesTest {
  protected:
    series_list* groupOf(const std::vector<double>& values, const char* names) {
        group_.reset(); // before its series go with the workfile
        workfileWith(values);
        group_ = std::make_unique<series_list>(2);
        group_->addNames(vstring(names), 0, 0, 0, 0, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return group_.get();
    }
    void addSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
    }
    void TearDown() override {
        group_.reset();
        UndatedSeriesTest::TearDown();
    }
    std::unique_ptr<series_list> group_;
};

TEST(TheoreticalQQTest, QuantilesAreTheFamiliesAtThePlottingPositions) {
    clearError();
    struct Case {
        int family;
        int method;
        const double* expected;
    };
    const Case cases[] = {
        {0, 0, QQNormalCleveland},      {1, 0, QQUniformCleveland},
        {2, 0, QQExponentialCleveland}, {3, 0, QQExtremeValueCleveland},
        {4, 0, QQLogisticCleveland},    {0, 4, QQNormalTukey},
        {1, 4, QQUniformTukey},         {2, 4, QQExponentialTukey},
        {3, 4, QQExtremeValueTukey},    {4, 4, QQLogisticTukey},
    };
    std::vector<double> sorted(QQData, QQData + 7);
    std::sort(sorted.begin(), sorted.end());
    for (const Case& c : cases) {
        std::unique_ptr<Matrix> m(theoreticalQQMatrix(QQData, 7, c.family, c.method));
        ASSERT_TRUE(m) << pendingErrorCode();
        for (int j = 0; j < 7; ++j) {
            EXPECT_EQ(m->cells()[j], sorted[std::size_t(j)]);
            EXPECT_NEAR(m->cells()[7 + j], c.expected[j], 1e-10)
                << "family " << c.family << " method " << c.method << " point " << j;
        }
    }
    EXPECT_EQ(theoreticalQQMatrix(QQData, 7, 5, 0), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST_F(DistributionGraphsTest, QQViewOfOneSeriesIsOneGraph) {
    series_list* g = groupOf(std::vector<double>(QQData, QQData + 7), "X");
    std::unique_ptr<Graph> graph(qqPlotView(*g, Options({"E", "Q=T"}).get()));
    ASSERT_TRUE(graph) << pendingErrorCode();
    EXPECT_FALSE(graph->isMultiple());
    // The quantile pairs are symbols, also after a window synchronises it.
    graph->syncWithTemplate(0);
    const GrSeriesAttr* pairs = graph->attributes().seriesAttr(1, 0);
    ASSERT_NE(pairs, nullptr);
    EXPECT_NE(pairs->lineByte & 0x80, 0);
    EXPECT_EQ(pairs->symbolByte & 0x80, 0);
}

TEST_F(DistributionGraphsTest, EmpiricalQuantilesUseTheSmallerCountAndEveryPair) {
    std::vector<double> a(80), b(80);
    for (int i = 0; i < 80; ++i) {
        a[std::size_t(i)] = i;
        b[std::size_t(i)] = i < 50 ? 100 - i : NA;
    }
    series_list* g = groupOf(a, "X");
    addSeries("B", b);
    std::unique_ptr<Graph> graph(qqPlotView(*g, Options({"S=B"}).get()));
    ASSERT_TRUE(graph) << pendingErrorCode();
    EXPECT_EQ(graph->series(0)->valueCount, 50);
    // Three members against two: six graphs.
    addSeries("S2", a);
    addSeries("S3", a);
    series_list three(3);
    three.addNames(vstring("X S2 S3"), 0, 0, 0, 0, 0);
    std::unique_ptr<Graph> page(qqPlotView(three, Options({"S=B S2"}).get()));
    ASSERT_TRUE(page) << pendingErrorCode();
    EXPECT_EQ(page->memberCount(), 6);
}

TEST_F(DistributionGraphsTest, CdfBoundsAreBetaQuantiles) {
    series_list* g = groupOf(std::vector<double>(QQData, QQData + 7), "X");
    std::unique_ptr<Graph> graph(cdfPlotView(*g, Options({"O=SAVED"}).get(), "X"));
    ASSERT_TRUE(graph) << pendingErrorCode();
    auto* saved = dynamic_cast<Matrix*>(wf_->findObject("SAVED", 0, false));
    ASSERT_NE(saved, nullptr);
    ASSERT_EQ(saved->columnCount(), 4);
    ASSERT_EQ(saved->rowCount(), 7);
    for (int j = 0; j < 7; ++j) {
        EXPECT_NEAR(saved->cells()[14 + j], CdfLower[j], 1e-10) << j;
        EXPECT_NEAR(saved->cells()[21 + j], CdfUpper[j], 1e-10) << j;
    }
    std::unique_ptr<Graph> survivor(cdfPlotView(*g, Options({"S", "O=SURV"}).get(), "X"));
    ASSERT_TRUE(survivor);
    auto* surv = dynamic_cast<Matrix*>(wf_->findObject("SURV", 0, false));
    ASSERT_NE(surv, nullptr);
    EXPECT_EQ(surv->cells()[7], 1.0);
    // "A" with one series: CDF, survivor and quantile graphs on one page,
    // 3 x 4 columns saved (3 x 2 without bounds).
    std::unique_ptr<Graph> all(cdfPlotView(*g, Options({"A", "O=ALL"}).get(), "X"));
    ASSERT_TRUE(all);
    EXPECT_EQ(all->memberCount(), 3);
    EXPECT_EQ(dynamic_cast<Matrix*>(wf_->findObject("ALL", 0, false))->columnCount(), 12);
    std::unique_ptr<Graph> plain(cdfPlotView(*g, Options({"A", "N", "O=PLAIN"}).get(), "X"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(dynamic_cast<Matrix*>(wf_->findObject("PLAIN", 0, false))->columnCount(), 6);
}

TEST_F(DistributionGraphsTest, BoundsStopAfterTwentyFiveHundredObservations) {
    for (int n : {2500, 2501}) {
        std::vector<double> v(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            v[std::size_t(i)] = (i * 7919) % n;
        series_list* g = groupOf(v, "X");
        std::unique_ptr<Graph> graph(cdfPlotView(*g, nullptr, "X"));
        ASSERT_TRUE(graph) << pendingErrorCode();
        EXPECT_EQ(graph->series(2) != nullptr, n == 2500) << n;
    }
}

TEST_F(DistributionGraphsTest, ScatterMatrixGridsAndErrors) {
    std::vector<double> v = {1, 2, 3, 4, 5};
    series_list* g = groupOf(v, "X");
    addSeries("Y", {5, 3, 4, 1, 2});
    group_->addNames(vstring("Y"), 0, 0, 0, 0, 0);
    std::unique_ptr<Graph> page(scatterMatrixView(*g));
    ASSERT_TRUE(page) << pendingErrorCode();
    EXPECT_EQ(page->memberCount(), 4);
    series_list one(1);
    one.addNames(vstring("X"), 0, 0, 0, 0, 0);
    EXPECT_EQ(scatterMatrixView(one), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NeedsSeveralSeries);
    clearError();
    // 35 members: the first 30 make 30 x 30 graphs.
    series_list many(35);
    std::string names;
    for (int i = 0; i < 35; ++i) {
        const std::string name = "S" + std::to_string(i);
        addSeries(name.c_str(), v);
        names += name + " ";
    }
    many.addNames(vstring(names.c_str()), 0, 0, 0, 0, 0);
    ASSERT_EQ(many.count(), 35);
    std::unique_ptr<Graph> big(scatterMatrixView(many));
    ASSERT_TRUE(big) << pendingErrorCode();
    EXPECT_EQ(big->memberCount(), 900);
}

} // namespace
