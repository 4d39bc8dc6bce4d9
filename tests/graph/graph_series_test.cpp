// graph_series_test.cpp - coding a column into 16-bit codes, reading it back, stacking, scaling.
//
// Each case loads a small vector into a line graph over an undated or
// annual sample. Expected codes and values are worked out by hand from the
// coding rule: code = floor((x - min) / ((max - min) / 61439)), read back as
// min + code * (max - min) / 61439.
#include "graph/graph_object.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<Vector> column(const std::vector<double>& values) {
    auto v = std::make_unique<Vector>(static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        v->cells()[i] = values[i];
    return v;
}

// A line graph over an undated sample of n observations with the series loaded.
struct Loaded {
    explicit Loaded(const std::vector<std::vector<double>>& columns, int type = GraphTypeLine)
        : graph(type) {
        const int n = columns.empty() ? 0 : static_cast<int>(columns[0].size());
        sample s(FreqUndated, "1", n);
        graph.setSample(s);
        graph.setSeriesCount(static_cast<int>(columns.size()));
        for (std::size_t i = 0; i < columns.size(); ++i) {
            data.push_back(column(columns[i]));
            graph.series(static_cast<int>(i))->loadData(graph, *data.back(), 0, nullptr);
            graph.series(static_cast<int>(i))->bind();
        }
    }
    GrSeries& operator[](int i) { return *graph.series(i); }
    Graph graph;
    std::vector<std::unique_ptr<Vector>> data;
};

TEST(GraphSeriesTest, ValuesAreCodedAndReadBack) {
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<int> codes;
        std::vector<double> readBack;
        double tolerance;
    };
    const double na = NA;
    const std::vector<Case> cases = {
        {"0 5 10", {0, 5, 10}, {0, 30719, 61439}, {0, 4.99992, 10}, 5e-6},
        {"constant", {7, 7, 7}, {0, 0, 0}, {7, 7, 7}, 0},
        {"NA inside", {1, na, 3}, {0, 0xF000, 61439}, {1, na, 3}, 1e-12},
        {"one observation", {3.0}, {0}, {3.0}, 0},
        {"infinity is missing", {1, HUGE_VAL, 2}, {0, 0xF000, 61439}, {1, na, 2}, 1e-12},
        {"near the ends of the double range",
         {-1e308, 0, 1e308},
         {0, 30719, 61439},
         {-1e308, -1.6276e303, 1e308},
         1e304},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded g({c.values});
        ASSERT_EQ(g[0].valueCount, static_cast<int>(c.values.size()));
        for (std::size_t k = 0; k < c.codes.size(); ++k) {
            EXPECT_EQ(g[0].codes()[k], c.codes[k]) << k;
            const double v = g[0].value(static_cast<int>(k));
            if (isNA(c.readBack[k])) {
                EXPECT_TRUE(isNA(v)) << k;
            } else {
                EXPECT_NEAR(v, c.readBack[k], c.tolerance) << k;
                EXPECT_TRUE(std::isfinite(v));
            }
        }
        EXPECT_TRUE(std::isfinite(g[0].mean));
        EXPECT_TRUE(std::isfinite(g[0].standardDeviation));
        EXPECT_TRUE(std::isfinite(g[0].rawUnit));
    }
}

TEST(GraphSeriesTest, StatisticsAreExact) {
    Loaded g({{0, 5, 10}});
    EXPECT_EQ(g[0].minimum, 0);
    EXPECT_EQ(g[0].maximum, 10);
    EXPECT_EQ(g[0].mean, 5);
    EXPECT_DOUBLE_EQ(g[0].standardDeviation, 5); // sqrt(50 / 2)
    EXPECT_DOUBLE_EQ(g[0].rawUnit, 10.0 / 61439);

    // Near the double range: mean 0, sd sqrt(2e616 / 2) = 1e308, all finite.
    Loaded big({{-1e308, 0, 1e308}});
    EXPECT_EQ(big[0].mean, 0);
    EXPECT_NEAR(big[0].standardDeviation / 1e308, 1, 1e-12);

    // One observation: the sum of squares is 0, so the deviation is 1.
    Loaded one(std::vector<std::vector<double>>{{3.0}});
    EXPECT_EQ(one[0].standardDeviation, 1);
}

TEST(GraphSeriesTest, BadInputGivesAClearEmptySeries) {
    // All NA: the empty marker, deviation 1, every code NA, nothing placed.
    Loaded g({{NA, NA, NA}});
    EXPECT_TRUE(g[0].isEmpty());
    EXPECT_EQ(g[0].minimum, 61440);
    EXPECT_EQ(g[0].maximum, 61440);
    EXPECT_EQ(g[0].mean, 61440);
    EXPECT_EQ(g[0].standardDeviation, 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(g[0].codes()[k], 0xF000);
        EXPECT_TRUE(isNA(g[0].value(k)));
        EXPECT_TRUE(isNoPosition(g[0].position(k)));
    }
    EXPECT_TRUE(isNACode(0xF000));
    EXPECT_TRUE(isNACode(0x1234F000u));
    EXPECT_FALSE(isNACode(61439));

    // No series at all.
    Loaded none(std::vector<std::vector<double>>{});
    EXPECT_EQ(none.graph.seriesCount, 0);
    EXPECT_EQ(none.graph.series(0), nullptr);

    // A column the matrix does not have loads as empty, and raises nothing.
    Loaded h({{1, 2}});
    h[0].loadData(h.graph, *h.data[0], 5, nullptr);
    EXPECT_TRUE(h[0].isEmpty());
    EXPECT_FALSE(errorPending());
}

TEST(GraphSeriesTest, LookupsInAnyOrder) {
    Loaded g({{0, 5, 10, 2.5}});
    const double expected[] = {0, 30719 * (10.0 / 61439), 10, 15359 * (10.0 / 61439)};
    for (int k = 3; k >= 0; --k)
        EXPECT_DOUBLE_EQ(g[0].value(k), expected[k]) << k;
    for (int k : {2, 0, 3, 1})
        EXPECT_DOUBLE_EQ(g[0].value(k), expected[k]) << k;
    // Outside the sample.
    EXPECT_TRUE(isNA(g[0].value(-1)));
    EXPECT_TRUE(isNA(g[0].value(4)));
}

TEST(GraphSeriesTest, ObservationsOutsideTheGraphSampleHaveNoCode) {
    Graph graph(GraphTypeLine);
    sample s(FreqUndated, "1", 5);
    s.flags()[1] = 0;
    s.recount();
    graph.setSample(s);
    ASSERT_EQ(graph.observationCount, 4);
    graph.setSeriesCount(1);
    auto v = column({1, 100, 2, 3, 4});
    graph.series(0)->loadData(graph, *v, 0, nullptr);
    graph.series(0)->bind();
    GrSeries& g = *graph.series(0);
    // 100 is excluded, so the range is 1..4.
    EXPECT_EQ(g.maximum, 4);
    EXPECT_EQ(g.valueCount, 4);
    EXPECT_TRUE(isNA(g.value(1)));
    EXPECT_DOUBLE_EQ(g.value(4), 4);
    EXPECT_DOUBLE_EQ(g.value(0), 1);
}

TEST(GraphSeriesTest, DataSampleOffsetsByDate) {
    // The data run from 1990, the graph shows 1992 to 1994.
    Graph graph(GraphTypeLine);
    sample shown(FreqAnnual, "1992", 3);
    sample data(FreqAnnual, "1990", 6);
    ASSERT_FALSE(errorPending());
    graph.setSample(shown);
    graph.setSeriesCount(1);
    auto v = column({100, 100, 1, 2, 3, 100});
    graph.series(0)->loadData(graph, *v, 0, &data);
    graph.series(0)->bind();
    EXPECT_EQ(graph.series(0)->minimum, 1);
    EXPECT_EQ(graph.series(0)->maximum, 3);
    EXPECT_DOUBLE_EQ(graph.series(0)->value(2), 3);
}

TEST(GraphSeriesTest, StackedSeriesAddTheRawValuesBelow) {
    Loaded g({{1, NA, 3}, {10, 20, 30}}, GraphTypeStackedLine);
    ASSERT_TRUE(g.graph.isStacked());
    EXPECT_EQ(g[1].mode & SeriesStacked, SeriesStacked);
    EXPECT_DOUBLE_EQ(g[1].value(0), 11);
    // The first is NA there; 20 is coded 30719 of 20 / 61439 each.
    EXPECT_DOUBLE_EQ(g[1].value(1), 10 + 30719 * (20.0 / 61439));
    EXPECT_DOUBLE_EQ(g[1].value(2), 33);
    EXPECT_DOUBLE_EQ(g[1].rangeMin(), 11);
    EXPECT_DOUBLE_EQ(g[1].rangeMax(), 33);
    // A series on another axis does not stack on the first.
    g.graph.attributes().seriesAttr(1, 1)->axis = AxisRight;
    g[1].bind();
    EXPECT_DOUBLE_EQ(g[1].value(0), 10);
}

TEST(GraphSeriesTest, NormAxisStandardises) {
    Loaded g({{0, 5, 10}});
    g.graph.attributes().axes[0].scaleKind = ScaleNorm;
    g[0].bind();
    EXPECT_EQ(g[0].mode, SeriesStandardised);
    // Mean 5, deviation 5.
    EXPECT_DOUBLE_EQ(g[0].value(0), -1);
    EXPECT_NEAR(g[0].value(2), 1, 1e-12);
    EXPECT_DOUBLE_EQ(g[0].rangeMin(), -1);
    EXPECT_DOUBLE_EQ(g[0].rangeMax(), 1);
    // The raw value ignores the standardisation.
    EXPECT_DOUBLE_EQ(g[0].rawValue(0), 0);
}

TEST(GraphSeriesTest, PositionsFollowTheAxisTransform) {
    Loaded g({{0, 5, NA}});
    AxisScale& axis = g.graph.attributes().axes[0];
    axis.computed.scaleFactor = -2; // two pixels per unit, upwards
    axis.computed.scaleOffset = 100;
    g[0].bind();
    EXPECT_EQ(g[0].position(0), 100);
    // 30719 codes of 5 / 61439 each: 4.99992 units, 9.9998 pixels up.
    EXPECT_EQ(g[0].position(1), 90);
    EXPECT_TRUE(isNoPosition(g[0].position(2)));
    // On a log axis a value must be positive.
    axis.scaleKind = ScaleLog;
    axis.computed.isLog = 1;
    g[0].bind();
    EXPECT_TRUE(isNoPosition(g[0].position(0)));
}

TEST(GraphSeriesTest, CopiesKeepTheCodes) {
    Loaded g({{0, 5, 10}});
    Graph other(GraphTypeLine);
    other.setSample(*g.graph.graphSample());
    other.setSeriesCount(1);
    other.series(0)->copyFrom(other, g[0]);
    EXPECT_EQ(other.series(0)->codes()[1], 30719);
    EXPECT_NE(other.series(0)->codes(), g[0].codes());
    EXPECT_DOUBLE_EQ(other.series(0)->value(2), 10);
}

} // namespace
