// hist_graph_test.cpp - the histogram of a series: its bins, counts, statistics box and errors.
//
// Bins and counts are worked by hand from the bin rules (width 1, 2.5 or 5
// times a power of ten, first edge at or below the minimum); the statistics
// of the values 1 to 4 by hand: mean 2.5, sd sqrt(5/3), skewness 0,
// kurtosis 2.5625 / 1.5625 = 1.64, Jarque-Bera 4/6 (1.36^2 / 4) = 0.308267
// and its chi-square(2) probability exp(-JB/2) = 0.857158.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/axis_elements.h"
#include "graph/graph_text.h"
#include "numeric/matrix.h"
#include "stats/matrixviews.h"
#include "stats/seriesviews.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "undated_series_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct BinCase {
    const char* what;
    double minimum, maximum;
    int n;
    double width, firstEdge;
    int count;
};

// 100 values over 0..10: widths 0.25 give 41 bins until the divisor 28,
// whose width 0.357 rounds to 0.5. Two values: one pass with divisor 5. A
// mantissa of 9.5 rounds up to the next decade. Negative values: the edge
// floor(-14.6) x 0.5 lies below the minimum.
const BinCase BinCases[] = {
    {"hundred values over 0..10", 0, 10, 100, 0.5, 0, 21},
    {"two values", 0, 1, 2, 0.25, 0, 5},
    {"mantissa 9.5 becomes the next decade", 0, 9.5, 15, 1, 0, 10},
    {"all negative", -7.3, -1.2, 30, 0.5, -7.5, 13},
};

TEST(HistogramBinsTest, WidthEdgeAndCountFollowTheRoundingRules) {
    for (const BinCase& c : BinCases) {
        SCOPED_TRACE(c.what);
        const HistogramBins bins = chooseHistogramBins(c.minimum, c.maximum, c.n);
        EXPECT_DOUBLE_EQ(bins.width, c.width);
        EXPECT_DOUBLE_EQ(bins.firstEdge, c.firstEdge);
        EXPECT_EQ(bins.count, c.count);
        EXPECT_LE(bins.firstEdge, c.minimum);
        EXPECT_EQ(histogramBinOf(bins, c.minimum), static_cast<int>((c.minimum - c.firstEdge) / c.width));
        EXPECT_EQ(histogramBinOf(bins, c.maximum), c.count - 1);
    }
}

TEST(HistogramBinsTest, SplitDecadeKeepsTheMantissaInOneToTen) {
    double m = 0;
    int e = 0;
    splitDecade(0.0263, m, e);
    EXPECT_NEAR(m, 2.63, 1e-12);
    EXPECT_EQ(e, -2);
    splitDecade(4500, m, e);
    EXPECT_NEAR(m, 4.5, 1e-12);
    EXPECT_EQ(e, 3);
}

// The numbers of a statistics line: the text after the tab.
double valueAfterTab(const std::string& line) {
    const std::size_t tab = line.find('\t');
    EXPECT_NE(tab, std::string::npos) << line;
    return tab == std::string::npos ? 0 : std::strtod(line.c_str() + tab + 1, nullptr);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        lines.push_back(text.substr(start, at - start));
    lines.push_back(text.substr(start));
    return lines;
}

DescriptiveStats oneToFour() {
    DescriptiveStats d;
    initDescriptiveStats(d);
    d.count = 4;
    d.mean = 2.5;
    d.median = 2.5;
    d.maximum = 4;
    d.minimum = 1;
    d.stdDev = 1.2909944487358056;
    d.skewness = 0;
    d.kurtosis = 1.64;
    d.jarqueBera = 0.30826666666666669;
    return d;
}

void expectOneToFourBox(const std::string& text, const char* name, const char* first,
                        const char* last) {
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 14u) << text;
    EXPECT_EQ(lines[0], std::string("Series: ") + name);
    EXPECT_EQ(lines[1], std::string("Sample ") + first + " " + last);
    EXPECT_EQ(lines[2], "Observations 4");
    EXPECT_EQ(lines[3], "");
    struct Row {
        const char* label;
        double value, tolerance;
    };
    const Row rows[] = {
        {"Mean      \t", 2.5, 1e-6},     {"Median  \t", 2.5, 1e-6},
        {"Maximum \t", 4, 1e-6},         {"Minimum \t", 1, 1e-6},
        {"Std. Dev.  \t", 1.290994, 1e-6}, {"Skewness  \t", 0, 1e-6},
        {"Kurtosis  \t", 1.64, 1e-6},
    };
    for (int i = 0; i < 7; ++i) {
        const std::string& line = lines[static_cast<std::size_t>(4 + i)];
        EXPECT_EQ(line.rfind(rows[i].label, 0), 0u) << line;
        EXPECT_NEAR(valueAfterTab(line), rows[i].value, rows[i].tolerance) << line;
    }
    EXPECT_EQ(lines[11], "");
    EXPECT_EQ(lines[12].rfind("Jarque-Bera\t", 0), 0u) << lines[12];
    EXPECT_NEAR(valueAfterTab(lines[12]), 0.308267, 1e-6);
    // The probability in the fixed form 9.6, then the closing line feed.
    EXPECT_EQ(lines[13], "Probability\t 0.857158\n");
}

TEST(HistogramStatsTextTest, BoxOfOneToFour) {
    expectOneToFourBox(histogramStatsText("X", "1", "4", oneToFour()), "X", "1", "4");
}

TEST(HistogramStatsTextTest, WithoutStandardDeviationStopsAfterTheMinimum) {
    DescriptiveStats d = oneToFour();
    d.stdDev = NA;
    const std::string text = histogramStatsText("X", "1", "4", d);
    const std::vector<std::string> lines = linesOf(text);
    ASSERT_EQ(lines.size(), 8u) << text;
    EXPECT_EQ(lines[7].rfind("Minimum \t", 0), 0u);
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.find("Std. Dev."), std::string::npos);
}

TEST(HistogramStatsTextTest, NameIsCutAtTwentyTwoCharacters) {
    const std::string text =
        histogramStatsText("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "1", "4", oneToFour());
    EXPECT_EQ(linesOf(text)[0], "Series: ABCDEFGHIJKLMNOPQRSTUV");
}

using HistGraphTest = UndatedSeriesTest;

TEST_F(HistGraphTest, HundredValuesGiveTwentyOneBinsOfHalfWidth) {
    std::vector<double> values;
    for (int i = 0; i < 100; ++i)
        values.push_back(i * 10.0 / 99);
    series* x = workfileWith(values);
    HistGraph graph(*x, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();

    EXPECT_DOUBLE_EQ(graph.bins().width, 0.5);
    EXPECT_DOUBLE_EQ(graph.bins().firstEdge, 0);
    EXPECT_EQ(graph.bins().count, 21);
    ASSERT_NE(graph.counts(), nullptr);
    ASSERT_EQ(graph.counts()->length(), 21);
    const double* c = graph.counts()->elements();
    double total = 0;
    for (int j = 0; j < 21; ++j)
        total += c[j];
    EXPECT_EQ(total, 100);
    EXPECT_EQ(c[0], 5);  // i = 0..4 lie below 0.5
    EXPECT_EQ(c[20], 1); // 10 alone in [10, 10.5)

    EXPECT_EQ(graph.attributes().typeCode, 0x300000);
    EXPECT_TRUE(graph.isBarGraph());
    EXPECT_TRUE(graph.dependsOnSample());
    EXPECT_EQ(graph.seriesCount, 1);
    EXPECT_EQ(graph.observationCount, 21);
    const auto* axis = dynamic_cast<UserScaleObject*>(graph.children().at(2));
    ASSERT_NE(axis, nullptr);
    EXPECT_DOUBLE_EQ(axis->startValue, 0);
    EXPECT_DOUBLE_EQ(axis->valueStep, 0.5);
    EXPECT_EQ(axis->extraObs, 1);
    bool textFound = false;
    for (int i = 0; i < graph.children().count(); ++i)
        if (auto* t = dynamic_cast<GrTextObject*>(graph.children().at(i)))
            textFound = textFound || std::string(t->text.text()) == graph.statsText();
    EXPECT_TRUE(textFound);
}

TEST_F(HistGraphTest, BoxOfOneToFourSkipsMissingValues) {
    series* x = workfileWith({1, NA, 2, 3, NA, 4});
    HistGraph graph(*x, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    expectOneToFourBox(graph.statsText(), "X", "1", "6");
    double total = 0;
    for (int j = 0; j < graph.counts()->length(); ++j)
        total += graph.counts()->elements()[j];
    EXPECT_EQ(total, 4);
}

TEST_F(HistGraphTest, ConstantAndSingleObservationAreErrors) {
    struct Case {
        const char* what;
        std::vector<double> values;
        int code;
    };
    const Case cases[] = {
        {"constant series", {3, 3, 3, 3}, err::ZeroVariance},
        {"one observation", {NA, 5, NA}, err::InsufficientObservations},
        {"no observation", {NA, NA}, err::InsufficientObservations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        series* x = workfileWith(c.values);
        {
            HistGraph graph(*x, nullptr);
            EXPECT_EQ(pendingErrorCode(), c.code);
        }
        clearError();
    }
}

} // namespace
