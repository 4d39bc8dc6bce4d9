// tabulation_test.cpp - the tabulation request, the frequency and cross tabulation views at the
// workfile's limit, the cross correlations and the median tests.
//
// The program tests oneway, xtab, xtab_layers, cross and teststat show the
// views as text and check their numbers against scipy and numpy (the
// reference scripts beside them). Here: the option rules case by case,
// the refusals of texts too long for their fields, and each kernel over
// 4,000,000 observations, with numbers worked by hand.
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "stats/bystat.h"
#include "stats/groupviews.h"
#include "stats/xtab.h"
#include "table/table.h"
#include "table/table_cells.h"
#include "undated_series_fixture.h"
#include "workfile/series_group.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Limit = 4000000;

struct Options {
    vstring strings[MaxOptions];
    Options(std::initializer_list<const char*> words) {
        int i = 0;
        for (const char* w : words) strings[i++] = vstring(w);
    }
};

std::string cellText(Table& t, int column, int row) {
    vstring out;
    if (!t.getCellText(column, row, 0, out)) return "";
    std::string s(out.text());
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

double cellValue(Table& t, int column, int row) {
    const auto* c = dynamic_cast<const numCell*>(t.cellAt(column, row));
    return c != nullptr ? c->value() : -1e300;
}

int rowOf(Table& t, int column, const std::string& label) {
    for (int r = 0; r < t.rowCount; ++r)
        if (cellText(t, column, r) == label) return r;
    return -1;
}

// ---------------------------------------------------------------------------
// The request

struct OptionCase {
    const char* name;
    bool nWay;
    std::vector<const char*> options;
    // Fields checked after the request.
    int tableForm, listForm, tablePercent, rowPercent, overallExpected, subMargins;
    int limitValues, limitAverage;
    const char* maxValues;
};

class TabulationOptionsTest : public ::testing::TestWithParam<OptionCase> {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

TEST_P(TabulationOptionsTest, RequestGivesTheRecord) {
    const OptionCase& c = GetParam();
    Options o({});
    for (std::size_t i = 0; i < c.options.size(); ++i) o.strings[i] = vstring(c.options[i]);
    CrossTabOptions r;
    if (c.nWay)
        requestCrossTabOptions(r, o.strings);
    else
        requestOneWayTabOptions(r, o.strings);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(r.tableForm, c.tableForm);
    EXPECT_EQ(r.listForm, c.listForm);
    EXPECT_EQ(r.tablePercent, c.tablePercent);
    EXPECT_EQ(r.rowPercent, c.rowPercent);
    EXPECT_EQ(r.overallExpected, c.overallExpected);
    EXPECT_EQ(r.subMargins, c.subMargins);
    EXPECT_EQ(r.limitValues, c.limitValues);
    EXPECT_EQ(r.limitAverage, c.limitAverage);
    EXPECT_STREQ(r.maxValues, c.maxValues);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TabulationOptionsTest,
    ::testing::Values(
        //              form      pct row exp subm  limits  V
        OptionCase{"OneWayDefaults", false, {}, 0, 1, 1, 0, 0, 1, 1, 1, "100"},
        OptionCase{"ZeroValueLimitIsIgnored", false, {"V=0"}, 0, 1, 1, 0, 0, 1, 1, 1, "100"},
        OptionCase{"ValueLimitKeepsItsText", false, {"V=7"}, 0, 1, 1, 0, 0, 1, 1, 1, "7"},
        OptionCase{"NovLeavesTheAverageRule", false, {"NOV"}, 0, 1, 1, 0, 0, 1, 0, 1, "100"},
        OptionCase{"EmptyValueIsIgnored", false, {"V=", "NOA"}, 0, 1, 1, 0, 0, 1, 1, 0, "100"},
        OptionCase{"NopctBeatsTotpct", false, {"TOTPCT", "NOPCT"}, 0, 1, 0, 0, 0, 1, 1, 1, "100"},
        OptionCase{"ColpctKeepsThePercent", false, {"COLPCT"}, 0, 1, 1, 0, 0, 1, 1, 1, "100"},
        OptionCase{"TabmKeepsTheTotalRow", false, {"NOSUBM", "TABM"}, 0, 1, 1, 0, 0, 1, 1, 1,
                   "100"},
        OptionCase{"NosubmDropsIt", false, {"NOSUBM"}, 0, 1, 1, 0, 0, 0, 1, 1, "100"},
        OptionCase{"NWayDefaults", true, {}, 1, 0, 0, 0, 0, 1, 1, 1, "100"},
        OptionCase{"ListThenTable", true, {"LIST", "TABLE"}, 1, 0, 0, 0, 0, 1, 1, 1, "100"},
        OptionCase{"TableThenList", true, {"TABLE", "LIST"}, 0, 1, 0, 0, 0, 1, 1, 1, "100"},
        OptionCase{"ListDropsRowPercentNotExpected", true, {"LIST", "ROWPCT", "TOTPCT", "EXP"}, 0,
                   1, 0, 0, 1, 1, 1, 1, "100"},
        OptionCase{"UnknownWordsAreIgnored", true, {"NOSUCH", "X=3"}, 1, 0, 0, 0, 0, 1, 1, 1,
                   "100"}),
    [](const auto& info) { return std::string(info.param.name); });

class TabulationTest : public UndatedSeriesTest {};

TEST_F(TabulationTest, ValueTextLongerThanItsFieldIsRefused) {
    // 16 characters do not fit the 15 of a number text.
    const Options o({"V=0000000000000012"});
    CrossTabOptions r;
    requestCrossTabOptions(r, o.strings);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_STREQ(r.maxValues, "100");
    clearError();
    const Options fits({"V=000000000000012"});
    requestCrossTabOptions(r, fits.strings);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(r.maxValues, "000000000000012");
    EXPECT_EQ(crossTabMaxValues(r), 12);
}

TEST_F(TabulationTest, ValidationRestoresEachWrongText) {
    CrossTabOptions r;
    requestCrossTabOptions(r, nullptr);
    ASSERT_FALSE(errorPending());
    std::strcpy(r.maxValues, "0");
    std::strcpy(r.minAverage, "-1");
    std::strcpy(r.maxBins, "0");
    EXPECT_FALSE(validateCrossTabOptions(r));
    EXPECT_STREQ(r.maxValues, "100");
    EXPECT_STREQ(r.minAverage, "2");
    EXPECT_STREQ(r.maxBins, "5");
    EXPECT_TRUE(validateCrossTabOptions(r));
    // Without either limit the bin count is not looked at.
    r.limitValues = r.limitAverage = 0;
    std::strcpy(r.maxBins, "0");
    EXPECT_TRUE(validateCrossTabOptions(r));
}

TEST_F(TabulationTest, LayoutFormatFollowsTheRecord) {
    CrossTabOptions r;
    requestCrossTabOptions(r, Options({"NOROWM", "SPARSE", "EXP", "ROWPCT"}).strings);
    MeshLayoutFormat f;
    setMeshLayoutFormat(r, f);
    EXPECT_EQ(f.totalColumn, 0);
    EXPECT_EQ(f.totalRow, 1);
    EXPECT_EQ(f.layerTotals, 1);
    EXPECT_EQ(f.listLayout, 0);
    EXPECT_EQ(f.sparseLabels, 1);
    EXPECT_EQ(f.statCount, 3);
}

// ---------------------------------------------------------------------------
// The views over 4,000,000 observations

TEST_F(TabulationTest, OneWayCountsAtTheWorkfileLimit) {
    // Values 0 .. 4 in turn, every tenth run of five NA: 400,000 NA and
    // 720,000 of each value.
    std::vector<double> v(Limit);
    for (int t = 0; t < Limit; ++t) v[t] = (t / 5) % 10 == 9 ? NA : t % 5;
    series* x = workfileWith(v);
    ASSERT_NE(x, nullptr);
    std::unique_ptr<Table> table(
        dynamic_cast<Table*>(oneWayTabulationView(*x, Options({}).strings)));
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    const int total = rowOf(*table, 0, "Total");
    ASSERT_GT(total, 5);
    EXPECT_EQ(cellValue(*table, 1, total), 3600000);
    EXPECT_NEAR(cellValue(*table, 2, total), 100, 1e-12);
    for (int k = 0; k < 5; ++k) {
        const int row = total - 5 + k;
        EXPECT_EQ(cellText(*table, 0, row), std::to_string(k));
        EXPECT_EQ(cellValue(*table, 1, row), 720000);
        EXPECT_NEAR(cellValue(*table, 2, row), 20, 1e-12);
        EXPECT_EQ(cellValue(*table, 3, row), 720000.0 * (k + 1));
        EXPECT_NEAR(cellValue(*table, 4, row), 20.0 * (k + 1), 1e-9);
    }
    EXPECT_EQ(cellText(*table, 0, rowOf(*table, 0, "Number of categories: 5")),
              "Number of categories: 5");
}

TEST_F(TabulationTest, OneWayOfNothingButNAIsError29) {
    series* x = workfileWith(std::vector<double>(5, NA));
    EXPECT_EQ(oneWayTabulationView(*x, Options({}).strings), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
}

TEST_F(TabulationTest, CrossTabulationAtTheWorkfileLimit) {
    // A = t mod 2, B = (t div 2) mod 2 are independent over every four
    // observations: X2 = 0 with one degree of freedom, phi 0; each cell
    // holds a quarter of the observations.
    std::vector<double> v(Limit);
    for (int t = 0; t < Limit; ++t) v[t] = t % 2;
    series* a = workfileWith(v);
    auto* b = new series(vstring("B"), 1, 1);
    ASSERT_FALSE(errorPending());
    for (int t = 0; t < Limit; ++t) b->values()[t] = (t / 2) % 2;
    series_list g(2);
    ASSERT_GE(g.addMember(a, 0, 0, AtListEnd, 1, nullptr), 0);
    ASSERT_GE(g.addMember(b, 0, 0, AtListEnd, 1, nullptr), 0);
    std::unique_ptr<Table> table(
        dynamic_cast<Table*>(crossTabulationView(g, Options({"EXP"}).strings)));
    ASSERT_NE(table, nullptr) << pendingErrorCode();
    const int pearson = rowOf(*table, 0, "Pearson X2");
    ASSERT_GT(pearson, 0);
    EXPECT_EQ(cellValue(*table, 2, pearson), 1);
    EXPECT_NEAR(cellValue(*table, 3, pearson), 0, 1e-9);
    EXPECT_NEAR(cellValue(*table, 4, pearson), 1, 1e-9);
    const int phi = rowOf(*table, 0, "Phi Coefficient");
    EXPECT_NEAR(cellValue(*table, 2, phi), 0, 1e-9);
    const int count = rowOf(*table, 0, "Overall Expect.");
    ASSERT_GT(count, pearson);
    bool found = false;
    for (int r = count; r < table->rowCount && !found; ++r)
        if (cellValue(*table, 2, r) == 1000000) {
            found = true;
            EXPECT_NEAR(cellValue(*table, 2, r + 1), 1000000, 1e-6);
        }
    EXPECT_TRUE(found);
}

// ---------------------------------------------------------------------------
// Cross correlations

TEST_F(TabulationTest, DefaultCrossCorrelogramLags) {
    const int cases[][2] = {{100, 36}, {80, 36}, {79, 32}, {25, 12}, {20, 12}, {12, 12}, {10, 8}};
    for (const auto& c : cases) EXPECT_EQ(defaultCrossCorrelogramLags(c[0]), c[1]) << c[0];
}

TEST_F(TabulationTest, CrossCorrelogramShowsTheDefaultLagsClippedToNMinus2) {
    // Asked for 0 lags: n = 100, 25, 12 and 10 show lags 0 to 36, 12, 10 and 8.
    const int cases[][2] = {{100, 36}, {25, 12}, {12, 10}, {10, 8}};
    for (const auto& c : cases) {
        std::vector<double> v(static_cast<std::size_t>(c[0]));
        for (int t = 0; t < c[0]; ++t) v[std::size_t(t)] = std::sin(t * 1.3);
        series* x = workfileWith(v);
        auto* y = new series(vstring("Y"), 1, 1);
        ASSERT_FALSE(errorPending());
        for (int t = 0; t < c[0]; ++t) y->values()[t] = std::cos(t * 0.7);
        series_list g(2);
        ASSERT_GE(g.addMember(x, 0, 0, AtListEnd, 1, nullptr), 0);
        ASSERT_GE(g.addMember(y, 0, 0, AtListEnd, 1, nullptr), 0);
        std::unique_ptr<Table> t(crossCorrelogramView(g, nullptr));
        ASSERT_NE(t, nullptr) << pendingErrorCode();
        double last = -1;
        for (int r = 0; r < t->rowCount; ++r)
            if (cellValue(*t, 2, r) > -1e300)
                last = std::max(last, cellValue(*t, 2, r));
        EXPECT_EQ(last, c[1]) << c[0];
        // The default is not stored.
        EXPECT_EQ(g.displayOption(1), 0);
        g.clear();
    }
}

TEST_F(TabulationTest, CrossCorrelogramCaptionsKeepTheLag) {
    const struct {
        const char* name;
        int direction;
        bool expression;
        const char* caption;
    } cases[] = {{"Y", -1, false, "Y(-i)"},      {"Y", +1, false, "Y(+i)"},
                 {"Y(-1)", -1, false, "Y(-1-i)"}, {"Y(-1)", +1, false, "Y(-1+i)"},
                 {"LOG(Y)", +1, true, "LOG(Y)(+i)"}};
    for (const auto& c : cases)
        EXPECT_STREQ(crossCorrelogramLabel(vstring(c.name), c.direction, c.expression).text(),
                     c.caption)
            << c.name;
}

TEST_F(TabulationTest, CrossCorrelationsOfASeriesWithItselfAtTheLimit) {
    // x(t) = (-1)^t: every lag k has (n - k) products of (-1)^k over the
    // full-sample denominator n, so lag(k) = lead(k) = (-1)^k (n - k) / n.
    std::vector<double> x(Limit);
    for (int t = 0; t < Limit; ++t) x[t] = t % 2 == 0 ? 1 : -1;
    std::vector<std::int16_t> included(Limit, 1);
    std::vector<double> lag, lead;
    int n = 0;
    ASSERT_TRUE(crossCorrelations(x.data(), x.data(), included.data(), 0, Limit - 1, 3, lag, lead,
                                  n));
    EXPECT_EQ(n, Limit);
    for (int k = 0; k <= 3; ++k) {
        const double expected = (k % 2 == 0 ? 1.0 : -1.0) * (Limit - k) / Limit;
        EXPECT_NEAR(lag[k], expected, 1e-12) << k;
        EXPECT_EQ(lag[k], lead[k]) << k;
    }
}

TEST_F(TabulationTest, CrossCorrelogramErrors) {
    series* x = workfileWith({1, 2, 4});
    auto* y = new series(vstring("Y"), 1, 1);
    ASSERT_FALSE(errorPending());
    y->values()[0] = 2;
    y->values()[1] = 1;
    y->values()[2] = 3;
    series_list g(2);
    ASSERT_GE(g.addMember(x, 0, 0, AtListEnd, 1, nullptr), 0);
    EXPECT_EQ(crossCorrelogramView(g, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::RequiresTwoSeries);
    clearError();
    ASSERT_GE(g.addMember(y, 0, 0, AtListEnd, 1, nullptr), 0);
    // Three observations leave one lag at most: error 29, whatever is asked.
    g.setDisplayOption(1, 5);
    EXPECT_EQ(crossCorrelogramView(g, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
}

// ---------------------------------------------------------------------------
// The median tests

TEST_F(TabulationTest, MedianTestsAtTheLimit) {
    // 1 + t mod 3 about the median 2: M = 1,333,334 values of 1 below,
    // P = 1,333,333 values of 3 above, 1,333,333 equal to it. Every
    // difference is 1 in absolute value, so all n = P + M ranks tie at
    // (n + 1) / 2 (T = n^3 - n). With n odd and K = (n + 1) / 2 the exact
    // sign probability is 1 and the normal form is 0; the Wilcoxon W = R+
    // lies (n + 1) / 4 below its mean; the scores sum to -q over n q^2.
    std::vector<double> v(Limit);
    for (int t = 0; t < Limit; ++t) v[t] = 1 + t % 3;
    const MedianTests r = medianTests(v, 2);
    EXPECT_EQ(r.total, Limit);
    EXPECT_EQ(r.positive, 1333333);
    EXPECT_EQ(r.negative, 1333334);
    EXPECT_EQ(r.differing, 2666667);
    const double n = r.differing;
    EXPECT_EQ(r.signExact, 1333334);
    EXPECT_LE(r.signExactProb, 1);
    EXPECT_NEAR(r.signExactProb, 1, 1e-8);
    EXPECT_EQ(r.signNormal, 0);
    const double variance = n * (n + 1) * (2 * n + 1) / 24 - (n * n * n - n) / 48;
    EXPECT_NEAR(r.wilcoxon, ((n + 1) / 4 - 0.5) / std::sqrt(variance), 1e-9);
    EXPECT_NEAR(r.positiveRanks / r.positive, (n + 1) / 2, 1e-6);
    EXPECT_NEAR(r.negativeRanks / r.negative, (n + 1) / 2, 1e-6);
    EXPECT_NEAR(r.vanDerWaerden, -1 / std::sqrt(n), 1e-9);
}

TEST_F(TabulationTest, VarianceProbabilityIsTheSmallerTail) {
    for (double ratio : {0.5, 3.0, 9.0, 20.0, 60.0}) {
        const double p = varianceRatioProbability(ratio, 12);
        EXPECT_LE(p, 0.5) << ratio;
        EXPECT_GT(p, 0) << ratio;
    }
    EXPECT_TRUE(isNA(varianceRatioProbability(3.0, 1)));
}

TEST_F(TabulationTest, HypothesisTextLongerThan255IsRefused) {
    workfileWith({1, 2, 3});
    // 1+0+0 ... of 257 characters.
    std::string expression = "1";
    for (int i = 0; i < 128; ++i) expression += "+0";
    const std::string longText = "MEAN=" + expression;
    Options o({longText.c_str()});
    HypothesisTestOptions r;
    parseHypothesisTestOptions(r, o.strings);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_EQ(r.mean[0], '\0');
    clearError();
    const std::string fits = "MEAN=" + std::string(254, '0') + "3";
    parseHypothesisTestOptions(r, Options({fits.c_str()}).strings);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(std::strlen(r.mean), 255u);
}

TEST_F(TabulationTest, HypothesisValidationMessagesClearTheWrongFields) {
    HypothesisTestOptions r;
    std::strcpy(r.mean, "1");
    std::strcpy(r.stdDev, "-2");
    std::strcpy(r.variance, "0");
    EXPECT_FALSE(validateHypothesisTestOptions(r));
    EXPECT_STREQ(r.mean, "1");
    EXPECT_EQ(r.stdDev[0], '\0');
    EXPECT_EQ(r.variance[0], '\0');
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(validateHypothesisTestOptions(r));
}

} // namespace
