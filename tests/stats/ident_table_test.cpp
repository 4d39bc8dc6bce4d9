// ident_table_test.cpp - the correlogram: lag counts, the table's cells against statsmodels, bars and errors.
//
// The reference cells are statsmodels' acf, pacf(method="ldb") and
// acorr_ljungbox(model_df=2) over 40 values, made offline by
// correlogram_reference.py beside this file. NumAcc4 is the NIST StRD
// univariate set (10000000.2, then 500 pairs of 10000000.1 and 10000000.3),
// whose certified lag-1 autocorrelation is -0.999. The alternating series
// +1, -1, ... has r_j = (-1)^j (n - j) / n exactly, which checks the kernel
// at the workfile's limit of 4,000,000 observations.
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/distributions.h"
#include "platform/worker_pool.h"
#include "stats/correlogram_dialogs.h"
#include "stats/seriesviews.h"
#include "table/table.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"

#include "undated_series_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::vector<double> Values = {
    2.0,  0.65,  3.49,  3.04,  0.38, 0.37,  -3.71, -1.08, -3.07, 2.09, 0.92, 4.99, 1.81, 2.78,
    -1.34, -1.25, -2.41, -1.14, 1.59, 1.93,  5.41,  1.82,  3.97, -1.98, 0.34, -3.08, 0.3, 1.4,
    2.79, 5.76,  2.2,   4.41, -1.42, 0.28, -1.73, -0.42, 3.25,  2.1,  6.88, 2.76};

struct ReferenceRow {
    int lag;
    double ac, pac, q, prob; // prob -1: none (the two ARMA terms)
};

const ReferenceRow Reference[] = {
    {1, 0.31723787698753914, 0.31723787698753914, 4.3352559641164738, -1},
    {2, 0.33679950045448565, 0.26258627899739212, 9.3502285401885015, -1},
    {3, -0.40032710762089907, -0.67166686045696156, 16.626980226714799, 4.5499159788196922e-05},
    {4, -0.50240290441682955, -0.5797066225368871, 28.406051883816541, 6.7874119245460426e-07},
    {5, -0.5213582412104526, 0.27724408514697418, 41.453143836363253, 5.2408837963036324e-09},
    {6, -0.33502203081546511, 0.053994548347774639, 46.999108504048159, 1.5255675557278742e-09},
    {7, 0.22335147103777289, 0.18507875525078399, 49.538753284434783, 1.7220996314814671e-09},
    {8, 0.31309867174504774, 0.035326803209062681, 54.685369142481726, 5.365562254015511e-10},
    {9, 0.6715066059794329, 0.10268111943912794, 79.122384779525248, 2.0796569561493064e-14},
    {10, 0.27677889233618697, -0.0095613845409451819, 83.412351873124649, 1.0029600898413771e-14},
    {11, 0.19450746768300631, 0.094284954160303955, 85.604065679120708, 1.2356942775514818e-14},
    {12, -0.32651210163313199, -0.029338371997828711, 92.000674829893796, 2.1464072390358008e-15},
};

class IdentTableTest : public UndatedSeriesTest {
  protected:
    static double valueAt(Table& t, int column, int row) {
        const auto* c = dynamic_cast<const numCell*>(t.cellAt(column, row));
        return c != nullptr ? c->value() : NA;
    }
    // The row of lag j (column 2 holds the lag); -1 when none.
    static int rowOfLag(Table& t, int j) {
        for (int r = 0; r < t.rowCount; ++r)
            if (valueAt(t, 2, r) == j) return r;
        return -1;
    }
    static std::string text(Table& t, int column, int row) {
        vstring out;
        if (!t.getCellText(column, row, 0, out)) return "";
        return out.text();
    }
    static const graphCell* barAt(Table& t, int column, int row) {
        return dynamic_cast<const graphCell*>(t.cellAt(column, row));
    }
};

TEST(CorrelogramLagsTest, DefaultsAndCountsFollowTheSampleSize) {
    const struct {
        int n, expected;
    } defaults[] = {{25, 12}, {30, 16}, {40, 20}, {79, 32}, {80, 36}, {100, 36}, {5, 3}, {13, 11}};
    for (const auto& c : defaults)
        EXPECT_EQ(defaultCorrelogramLags(c.n), c.expected) << c.n;

    clearError();
    EXPECT_EQ(correlogramLagCount(0, 100), 36);
    EXPECT_EQ(correlogramLagCount(500, 100), 98);
    EXPECT_EQ(correlogramLagCount(-4, 100), 1);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations) << "a count of 1";
    clearError();
    EXPECT_EQ(correlogramLagCount(0, 3), 1);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations) << "three observations";
    clearError();
    EXPECT_EQ(correlogramLagCount(0, 4), 2);
    EXPECT_FALSE(errorPending());

    EXPECT_EQ(correlogramBarPosition(-1), 5);
    EXPECT_EQ(correlogramBarPosition(0), 127);
    EXPECT_EQ(correlogramBarPosition(1), 249);
}

TEST_F(IdentTableTest, CellsEqualTheReferenceWithTwoArmaTerms) {
    series* x = workfileWith(Values);
    IdentTable table(*x, 12, 0, nullptr, 2);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(table.lagCount, 12);
    EXPECT_STREQ(table.title().text(), "Correlogram of X");
    for (const ReferenceRow& ref : Reference) {
        SCOPED_TRACE(ref.lag);
        const int row = rowOfLag(table, ref.lag);
        ASSERT_GE(row, 0);
        EXPECT_NEAR(valueAt(table, 3, row), ref.ac, 1e-10);
        EXPECT_NEAR(valueAt(table, 4, row), ref.pac, 1e-10);
        EXPECT_NEAR(valueAt(table, 5, row), ref.q, 1e-10);
        if (ref.prob < 0) {
            EXPECT_TRUE(isNA(valueAt(table, 6, row))) << "no probability before the ARMA terms";
            EXPECT_EQ(text(table, 6, row), "");
        } else {
            EXPECT_NEAR(valueAt(table, 6, row), ref.prob, 1e-10);
        }
    }
    // Lag 3 is the first probability, on one degree of freedom.
    EXPECT_NEAR(table.values().prob[2], chisqUpperTail(table.values().q[2], 1), 1e-15);
    bool noted = false;
    for (int r = 0; r < table.rowCount; ++r)
        noted |= text(table, 0, r) == "Q-statistic probabilities adjusted for 2 ARMA term(s)";
    EXPECT_TRUE(noted);
}

TEST_F(IdentTableTest, BarsStandOnTheZeroLine) {
    // Alternating values: r_1 near -1, its bar from near the left edge to 127.
    std::vector<double> alternating;
    for (int i = 0; i < 50; ++i)
        alternating.push_back(i % 2 == 0 ? 4 : 2);
    series* x = workfileWith(alternating);
    IdentTable table(*x, 4, 0, nullptr, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const int row1 = rowOfLag(table, 1);
    const int row2 = rowOfLag(table, 2);
    ASSERT_GE(row1, 0);
    // cellAt hands out one scratch cell: copies.
    ASSERT_NE(barAt(table, 0, row1), nullptr);
    const graphCell cell1 = *barAt(table, 0, row1);
    ASSERT_NE(barAt(table, 0, row2), nullptr);
    const graphCell cell2 = *barAt(table, 0, row2);
    const graphCell* negative = &cell1;
    const graphCell* positive = &cell2;
    // r_1 = -49/50 at trunc(0.02 x 122 + 5) = 7, r_2 = 48/50 at 244.
    EXPECT_EQ(negative->marks[1], 7);
    EXPECT_EQ(negative->marks[2], 127);
    EXPECT_EQ(positive->marks[1], 127);
    EXPECT_EQ(positive->marks[2], 244);
    // The template's zero line, right edge and two-standard-error bounds.
    EXPECT_EQ(negative->marks[3], 127);
    EXPECT_EQ(negative->marks[4], 253);
    EXPECT_EQ(negative->marks[6], correlogramBarPosition(-2 / std::sqrt(50.0)));
    EXPECT_EQ(negative->marks[7], correlogramBarPosition(2 / std::sqrt(50.0)));
}

TEST_F(IdentTableTest, NumAcc4LagOneReachesNineDigits) {
    std::vector<double> values{10000000.2};
    for (int i = 0; i < 500; ++i) {
        values.push_back(10000000.1);
        values.push_back(10000000.3);
    }
    series* x = workfileWith(values);
    IdentTable table(*x, 2, 0, nullptr, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double r1 = table.values().ac[0];
    EXPECT_GE(-std::log10(std::fabs(r1 + 0.999) / 0.999), 9) << r1;
}

TEST_F(IdentTableTest, GapsCountOnlyPairsOfIncludedObservations) {
    // 1 2 NA 4 5 6: mean 18/5 = 3.6; deviations -2.6 -1.6 . 0.4 1.4 2.4;
    // S_0 = 6.76 + 2.56 + 0.16 + 1.96 + 5.76 = 17.2; the lag-1 pairs
    // (2,1) (5,4) (6,5): 4.16 + 0.56 + 3.36 = 8.08; r_1 = 8.08 / 17.2.
    series* x = workfileWith({1, 2, NA, 4, 5, 6});
    IdentTable table(*x, 2, 0, nullptr, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(table.values().n, 5);
    EXPECT_NEAR(table.values().ac[0], 8.08 / 17.2, 1e-14);
    // Lag 2: (4,2) (5,NA) (6,4): -1.6 x 0.4 = -0.64 ... and 2.4 x 0.4 = 0.96.
    EXPECT_NEAR(table.values().ac[1], (-0.64 + 0.96) / 17.2, 1e-14);
}

TEST_F(IdentTableTest, ErrorsOfTooFewObservationsAndNoVariation) {
    series* x = workfileWith(std::vector<double>(30, 3.0));
    {
        IdentTable table(*x, 5, 0, nullptr, 0);
        EXPECT_EQ(pendingErrorCode(), err::InsufficientVariation);
    }
    clearError();
    x->values()[0] = 1;
    {
        IdentTable table(*x, 1, 0, nullptr, 0);
        EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations) << "a count of 1";
    }
    clearError();
    series* shortX = workfileWith({1, 2, 3});
    {
        IdentTable table(*shortX, 0, 0, nullptr, 0);
        EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations) << "three observations";
    }
    clearError();
}

TEST_F(IdentTableTest, DifferenceAndGroupMemberAreShownByTheirTerms) {
    series* x = workfileWith(Values);
    IdentTable diff(*x, 5, 1, nullptr, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(diff.title().text(), "Correlogram of D(X)");
    EXPECT_EQ(diff.values().n, 39) << "the first difference loses the first observation";

    series_list group(2);
    ASSERT_GE(group.addMember(x, -1, 0, AtListEnd, 1, nullptr), 0);
    IdentTable lagged(group, 5, 0, nullptr, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(lagged.title().text(), "Correlogram of X(-1)");
    EXPECT_EQ(lagged.values().n, 39);
    // X(-1) over observations 2..40 is X over 1..39.
    std::vector<double> head(Values.begin(), Values.end() - 1);
    CorrelogramValues direct;
    computeCorrelogram(head.data(), nullptr, 0, 38, 5, 0, direct);
    ASSERT_FALSE(errorPending());
    for (int j = 0; j < 5; ++j)
        EXPECT_NEAR(lagged.values().ac[j], direct.ac[j], 1e-14);
}

// The kernel at the workfile's limit: the alternating series' exact
// autocorrelations, and the same bits on one thread and on many.
TEST(CorrelogramKernelTest, FourMillionObservationsOnAnyCoreCount) {
    const int n = 4000000;
    std::vector<double> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        v[static_cast<std::size_t>(i)] = i % 2 == 0 ? 1 : -1;
    clearError();
    CorrelogramValues many;
    computeCorrelogram(v.data(), nullptr, 0, n - 1, 36, 0, many);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (int j = 1; j <= 36; ++j) {
        const double expected = (j % 2 == 0 ? 1.0 : -1.0) * (n - j) / n;
        EXPECT_NEAR(many.ac[static_cast<std::size_t>(j - 1)], expected, 1e-12) << j;
    }
    platform::setWorkerCount(1);
    CorrelogramValues one;
    computeCorrelogram(v.data(), nullptr, 0, n - 1, 36, 0, one);
    platform::setWorkerCount(0);
    for (int j = 0; j < 36; ++j) {
        EXPECT_EQ(one.ac[static_cast<std::size_t>(j)], many.ac[static_cast<std::size_t>(j)]);
        EXPECT_EQ(one.pac[static_cast<std::size_t>(j)], many.pac[static_cast<std::size_t>(j)]);
    }
}

// ---- the dialogs' stored answers ----

TEST(CorrelogramDialogRulesTest, TypedCountsAreStoredByTheRules) {
    EXPECT_EQ(storedLagCount(20, 20), 0) << "the default follows the sample";
    EXPECT_EQ(storedLagCount(500, 20), MaxDialogLags);
    EXPECT_EQ(storedLagCount(200, 20), 200);
    EXPECT_EQ(storedLagCount(-3, 20), 0);
    EXPECT_EQ(storedLagCount(7, 20), 7);
    const struct {
        const char* text;
        int limit, expected;
    } texts[] = {
        {"500", IdentSpecTextLimit, 200}, {"20", IdentSpecTextLimit, 0},
        {"7", LagSpecTextLimit, 7},       {"12345", IdentSpecTextLimit, 9} /* too long: kept */,
        {"1234", LagSpecTextLimit, 9},    {"abc", IdentSpecTextLimit, 9} /* no number: kept */,
        {"", LagSpecTextLimit, 9},
    };
    for (const auto& c : texts)
        EXPECT_EQ(lagByteFromText(vstring(c.text), c.limit, 20, 9), c.expected) << c.text;
}

TEST_F(IdentTableTest, IdentDialogStoresItsFieldsWhenDestroyed) {
    series* x = workfileWith(Values); // 40 observations: default 20
    x->setDisplayOption(2, 7 * 2 + 3);
    x->setDisplayOption(1, 0);
    {
        IdentDialog dialog(ui::NoWindow, *x);
        EXPECT_EQ(dialog.defaultLags(), 20);
        EXPECT_EQ(dialog.order[2], 1) << "byte 2 divided by 7";
        EXPECT_STREQ(dialog.lagText.text(), "20");
        dialog.order = {0, 1, 0};
        dialog.lagText = "500";
    }
    EXPECT_EQ(x->displayOption(2), 7 + 3) << "the remainder kept";
    EXPECT_EQ(x->displayOption(1), 200);
    {
        CorrelogramDialog dialog(ui::NoWindow, *x);
        EXPECT_STREQ(dialog.lagText.text(), "200");
        dialog.lagText = "20";
    }
    EXPECT_EQ(x->displayOption(1), 0) << "the default is stored as 0";
}

} // namespace
