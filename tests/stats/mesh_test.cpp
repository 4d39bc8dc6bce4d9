// mesh_test.cpp - the categorisation mesh: numbering, categorisation, margins, independence,
// statistics per cell and the two layouts.
//
// Numbers are worked by hand or come from tests/stats/mesh_reference.py
// (scipy's chi2_contingency for the independence statistics, numpy's
// quantile methods for the five quantile definitions).
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/sort_index.h"
#include "stats/mesh.h"
#include "table/dense_table.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

class MeshTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// A mesh of n observations with one dimension per category vector.
Mesh meshOf(const std::vector<std::vector<int>>& categories,
            const std::vector<int>& counts) {
    Mesh mesh(static_cast<int>(categories.empty() ? 0 : categories[0].size()));
    for (std::size_t d = 0; d < categories.size(); ++d)
        mesh.addCategoryDimension(categories[d].data(), counts[d]);
    return mesh;
}

// Every combination of a 2 x 3 mesh once, cell c0 + 2 c1 at observation c.
Mesh mesh2x3() {
    return meshOf({{0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 2, 2}}, {2, 3});
}

std::string cellText(Table& table, int column, int row) {
    vstring out;
    if (!table.getCellText(column, row, 0, out)) return std::string();
    std::string s(out.text());
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return std::string();
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// ---------------------------------------------------------------------------
// Numbering

TEST_F(MeshTest, CellAndMarginNumbering) {
    const Mesh m = mesh2x3();
    EXPECT_EQ(m.cellCount(), 6);
    EXPECT_EQ(m.marginCellCount(), 12);
    const int cell12 = 1 + 2 * 2;
    EXPECT_EQ(m.cells()[5], cell12);
    EXPECT_EQ(m.marginCellOf(cell12), 7);
    const std::int16_t firstOnly[] = {1, 0};
    EXPECT_EQ(m.marginCellOfCell(firstOnly, 1), 10);  // category 1 of dimension 0, total of 1
    const std::int16_t none[] = {0, 0};
    EXPECT_EQ(m.subCellCount(none), 1);
    EXPECT_EQ(m.marginCellOfSubCell(none, 0), 11);
    EXPECT_EQ(m.subCellOf(none, cell12), 0);
    const std::int16_t secondOnly[] = {0, 1};
    EXPECT_EQ(m.subCellOf(secondOnly, cell12), 2);
    EXPECT_EQ(m.projectMarginCell(secondOnly, 7), 8);
    EXPECT_EQ(m.meetMarginCells(10, 8), 7);
    EXPECT_EQ(m.meetMarginCells(1, 0), -1);

    // 3 and 4 categories: cell c0 + 3 c1, 4 x 5 margin cells.
    const Mesh m34 = meshOf({{2, 0, 1}, {3, 1, 0}}, {3, 4});
    EXPECT_EQ(m34.cells()[0], 2 + 3 * 3);
    EXPECT_EQ(m34.cells()[1], 0 + 3 * 1);
    EXPECT_EQ(m34.marginCellCount(), 20);

    std::vector<int> order(12);
    m.marginCellOrder(order.data());
    EXPECT_EQ(order[0], 11);                          // the grand total first
    EXPECT_EQ(order[1], 0 + 3 * 3);                   // dimension 0 alone, category 0
    EXPECT_EQ(order[3], 2 + 3 * 0);                   // dimension 1 alone, category 0
    EXPECT_EQ(order[6], 0);                           // then the cells
}

TEST_F(MeshTest, FlagCombinationsInOrder) {
    std::int16_t f[4];
    setFirstFlags(f, 4, 2);
    const char* expected[] = {"1100", "1010", "1001", "0110", "0101", "0011"};
    for (int i = 0; i < 6; ++i) {
        std::string s;
        for (int k = 0; k < 4; ++k) s += char('0' + f[k]);
        EXPECT_EQ(s, expected[i]);
        const int more = nextFlagCombination(f, 4);
        EXPECT_EQ(more, i < 5 ? 1 : 0);
    }
    for (int k = 0; k < 4; ++k) EXPECT_EQ(f[k], 0);
}

TEST_F(MeshTest, TooManyCategoriesLeavesCellsUnchanged) {
    const int n = 65536;
    std::vector<int> cats(n);
    std::iota(cats.begin(), cats.end(), 0);
    Mesh m(n);
    m.addCategoryDimension(cats.data(), n);
    ASSERT_EQ(m.cellCount(), 65536);
    Mesh probe(m);
    EXPECT_FALSE(probe.addDimension(32768));
    EXPECT_EQ(probe.cellCount(), 65536);

    std::vector<double> x(n);
    for (int i = 0; i < n; ++i) x[i] = i % 32767;  // 32767 values: 32768 categories with NA
    const std::vector<int> before(m.cells(), m.cells() + n);
    m.addClassifier(x.data());
    EXPECT_EQ(pendingErrorCode(), err::TooManyCategories);
    EXPECT_EQ(m.dimensionCount(), 1);
    EXPECT_EQ(std::vector<int>(m.cells(), m.cells() + n), before);
}

// ---------------------------------------------------------------------------
// Classifiers and labels

TEST_F(MeshTest, DistinctValuesAndRemovals) {
    const double x[] = {3, NA, 1, 3, 2, 1};
    Mesh m(6);
    std::vector<double> values;
    m.addClassifierValues(values, x);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_TRUE(isNA(values[0]));
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[3], 3);
    EXPECT_EQ(std::vector<int>(m.cells(), m.cells() + 6), (std::vector<int>{3, 0, 1, 3, 2, 1}));
    Mesh dropped(m);
    dropped.dropNACategory();
    EXPECT_EQ(std::vector<int>(dropped.cells(), dropped.cells() + 6),
              (std::vector<int>{2, -1, 0, 2, 1, 0}));
    EXPECT_EQ(dropped.includedCount(), 5);
    m.removeCategory(0, 2);
    EXPECT_EQ(std::vector<int>(m.cells(), m.cells() + 6), (std::vector<int>{2, 0, 1, 2, -1, 1}));
    EXPECT_EQ(m.cellCount(), 3);
    m.removeDimension(0);
    EXPECT_EQ(m.cellCount(), 1);
    EXPECT_EQ(m.cells()[0], 0);
    EXPECT_EQ(m.cells()[4], -1);
}

TEST_F(MeshTest, NiceBinsOfZeroToTen) {
    std::vector<double> x(11);
    std::iota(x.begin(), x.end(), 0.0);
    LabeledMesh m(11);
    m.addBinnedClassifier(x.data(), 5, vstring("X"));
    ASSERT_EQ(m.categoryCount(0), 7);
    const char* labels[] = {"[0, 2)", "[2, 4)", "[4, 6)", "[6, 8)", "[8, 10)", "[10, 12)"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(std::string(m.label(0, k + 1).text().text()), labels[k]);
    std::vector<int> counts(7);
    m.categoryCounts(counts.data(), 0);
    EXPECT_EQ(counts, (std::vector<int>{0, 2, 2, 2, 2, 2, 1}));
    m.removeEmptyCategories();
    EXPECT_EQ(m.categoryCount(0), 6);

    const double constant[] = {4, 4, NA};
    LabeledMesh c(3);
    c.addBinnedClassifier(constant, 5, vstring("C"));
    c.dropNACategory();
    c.removeEmptyCategories();
    ASSERT_EQ(c.categoryCount(0), 1);
    EXPECT_EQ(std::string(c.label(0, 0).text().text()), "[4, 5)");
    EXPECT_EQ(c.includedCount(), 2);
}

TEST_F(MeshTest, LabelKinds) {
    const double fractional[] = {1.5, 2};
    LabeledMesh a(2);
    a.addClassifier(fractional, vstring("A"));
    EXPECT_EQ(a.label(0, 1).kind, 1);
    EXPECT_EQ(a.label(0, 2).kind, 1);
    EXPECT_FALSE(a.label(0, 1).isValue());
    const double whole[] = {1, 2};
    LabeledMesh b(2);
    b.addClassifier(whole, vstring("B"));
    EXPECT_EQ(std::string(b.label(0, 0).text().text()), "NA");
    EXPECT_EQ(std::string(b.label(0, 1).text().text()), "1");
    EXPECT_EQ(std::string(b.label(0, 2).text().text()), "2");
    EXPECT_TRUE(b.label(0, 1).isValue());
}

struct RuleCase {
    const char* what;
    int observations;
    int distinct;
    bool valueLimit;
    bool averageLimit;
    bool binned;
};

TEST_F(MeshTest, CategorisationRuleLimits) {
    const RuleCase cases[] = {
        {"99 values under V=100 stay", 200, 99, true, false, false},
        {"100 values under V=100 are binned", 200, 100, true, false, true},
        {"4 values of 10 observations under A=2 stay", 10, 4, false, true, false},
        {"5 values of 10 observations under A=2 are binned", 10, 5, false, true, true},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> x(static_cast<std::size_t>(c.observations));
        for (int i = 0; i < c.observations; ++i) x[i] = i % c.distinct;
        LabeledMesh m(c.observations);
        CategorizationRequest r;
        r.classifiers = {x.data()};
        r.names = {vstring("X")};
        r.maxValuesApplies = c.valueLimit;
        r.minAverageApplies = c.averageLimit;
        categorizeClassifiers(m, r);
        ASSERT_EQ(pendingErrorCode(), 0);
        EXPECT_EQ(m.label(0, 0).kind == 2, c.binned);
        if (!c.binned) {
            EXPECT_EQ(m.categoryCount(0), c.distinct);
        }
        EXPECT_EQ(m.includedCount(), c.observations);
    }
}

TEST_F(MeshTest, AllNAClassifierLeavesNothing) {
    const double x[] = {NA, NA, NA};
    LabeledMesh m(3);
    CategorizationRequest r;
    r.classifiers = {x};
    r.names = {vstring("X")};
    categorizeClassifiers(m, r);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);

    clearError();
    LabeledMesh kept(3);
    r.keepNA = true;
    categorizeClassifiers(kept, r);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(kept.categoryCount(0), 1);
    EXPECT_EQ(std::string(kept.label(0, 0).text().text()), "NA");
}

TEST_F(MeshTest, QuantileGroupsWithinCells) {
    const int cell[] = {0, 0, 0, 0, 1, 1};
    const double x[] = {4, 1, NA, 3, 9, 8};
    Mesh m(6);
    m.addCategoryDimension(cell, 2);
    m.addQuantileClassifier(x, 2);
    // Cell 0 ranks 1, 3, 4 (t = 0, 1, 2 of 3) get groups 1, 1, 2; NA stays 0.
    EXPECT_EQ(std::vector<int>(m.cells(), m.cells() + 6),
              (std::vector<int>{0 + 2 * 2, 0 + 2 * 1, 0, 0 + 2 * 1, 1 + 2 * 2, 1 + 2 * 1}));
}

// A break taken while the rule pumps messages stops it with the break pending.
TEST_F(MeshTest, BreakStopsTheCategorisation) {
    std::ostringstream out;
    ui::HeadlessUi ui(&out);
    ui::install(&ui);
    std::vector<double> x(100000);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = double(i % 10);
    LabeledMesh m(static_cast<int>(x.size()));
    CategorizationRequest r;
    r.classifiers = {x.data(), x.data()};
    r.names = {vstring("A"), vstring("B")};
    ui.raiseUserBreak();
    categorizeClassifiers(m, r);
    ui::install(nullptr);
    EXPECT_NE(pendingErrorCode(), 0);
    EXPECT_EQ(m.dimensionCount(), 0);
}

// Past 10000 cells the user is asked once, past 100000 twice; No stops silently.
TEST_F(MeshTest, SizeQuestions) {
    struct {
        int cells;
        std::vector<int> answers;
        int questions;
        int error;
    } cases[] = {
        {10000, {}, 0, 0},
        {10001, {6}, 1, 0},
        {10001, {7}, 1, err::SilentStop},
        {100001, {6, 6}, 2, 0},
        {100001, {6, 7}, 2, err::SilentStop},
        {100001, {7}, 1, err::SilentStop},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cells);
        clearError();
        std::ostringstream out;
        ui::HeadlessUi ui(&out);
        ui::install(&ui);
        for (int a : c.answers) ui.queueAnswer(a);
        std::vector<int> categories(static_cast<std::size_t>(c.cells));
        std::iota(categories.begin(), categories.end(), 0);
        Mesh m(c.cells);
        m.addCategoryDimension(categories.data(), c.cells);
        EXPECT_EQ(m.confirmCellCount(10000, 100000, "Categorization"), c.error == 0);
        ui::install(nullptr);
        EXPECT_EQ(pendingErrorCode(), c.error);
        const std::string text = out.str();
        int asked = 0;
        for (std::size_t at = text.find("Do you wish"); at != std::string::npos;
             at = text.find("Do you wish", at + 1))
            ++asked;
        for (std::size_t at = text.find("REALLY"); at != std::string::npos;
             at = text.find("REALLY", at + 1))
            ++asked;
        EXPECT_EQ(asked, c.questions) << text;
        if (c.questions > 0) {
            EXPECT_NE(text.find("Categorization contains " + std::to_string(c.cells) +
                                " unique observations. Do you wish to continue?"),
                      std::string::npos);
        }
    }
}

// ---------------------------------------------------------------------------
// Margins and independence

TEST_F(MeshTest, ExpectedCountsAndChiSquare) {
    // Counts 10, 20, 30, 40 in cells 0 .. 3 of a 2 x 2 mesh.
    std::vector<int> c0, c1;
    const int counts[] = {10, 20, 30, 40};
    for (int cell = 0; cell < 4; ++cell)
        for (int k = 0; k < counts[cell]; ++k) {
            c0.push_back(cell % 2);
            c1.push_back(cell / 2);
        }
    const Mesh m = meshOf({c0, c1}, {2, 2});
    std::vector<double> e(4);
    std::vector<int> nonEmpty(2);
    m.independenceExpected(e.data(), nonEmpty.data());
    const double expected[] = {12, 18, 28, 42};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], expected[i], 1e-12);
    std::vector<double> em(9);
    const std::int16_t none[] = {0, 0};
    m.expectedCounts(em.data(), none);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(em[m.marginCellOf(i)], expected[i], 1e-12);
    EXPECT_NEAR(em[8], 100, 1e-12);
    double pearson = 0, yates = 0;
    int df = -1;
    m.chiSquareIndependence(pearson, yates, df);
    EXPECT_NEAR(pearson, 0.793650793650794, 1e-12);
    EXPECT_NEAR(yates, 0.446428571428571, 1e-12);
    EXPECT_EQ(df, 1);

    std::vector<int> margins(9);
    m.marginCounts(margins.data());
    EXPECT_EQ(margins, (std::vector<int>{10, 20, 30, 30, 40, 70, 40, 60, 100}));
}

TEST_F(MeshTest, ChiSquareOfTwoByThree) {
    const int counts[] = {5, 7, 9, 2, 4, 11};  // rows of dimension 0 fastest
    std::vector<int> c0, c1;
    for (int cell = 0; cell < 6; ++cell)
        for (int k = 0; k < counts[cell]; ++k) {
            c0.push_back(cell % 2);
            c1.push_back(cell / 2);
        }
    const Mesh m = meshOf({c0, c1}, {2, 3});
    double pearson = 0, yates = 0;
    int df = 0;
    m.chiSquareIndependence(pearson, yates, df);
    EXPECT_NEAR(pearson, 7.97136363636364, 1e-11);
    EXPECT_EQ(df, 2);

    // One non-empty category of dimension 1: no degree of freedom.
    const Mesh flat = meshOf({{0, 1, 0}, {1, 1, 1}}, {2, 3});
    flat.chiSquareIndependence(pearson, yates, df);
    EXPECT_EQ(df, 0);
}

TEST_F(MeshTest, MarginSumsKeepNA) {
    const Mesh m = mesh2x3();
    std::vector<double> v(12, 0.0);
    const double cells[] = {1, NA, 3, NA, 5, NA};
    m.expandToMargins(v.data(), cells);
    m.marginSums(v.data());
    EXPECT_EQ(v[3 * 0 + 2], 1);      // row totals over dimension 0
    EXPECT_TRUE(isNA(v[1 + 3 * 3])); // category 1 of dimension 0: all NA
    EXPECT_EQ(v[0 + 3 * 3], 9);
    EXPECT_EQ(v[11], 9);
}

// ---------------------------------------------------------------------------
// Statistics per cell

TEST_F(MeshTest, MarginMeansAndVariances) {
    // Observation i in cell i % 6 of the 2 x 3 mesh, values 1 .. 12.
    std::vector<int> c0(12), c1(12);
    std::vector<double> x(12);
    for (int i = 0; i < 12; ++i) {
        c0[i] = (i % 6) % 2;
        c1[i] = (i % 6) / 2;
        x[i] = i + 1;
    }
    x[11] = NA;
    const Mesh m = meshOf({c0, c1}, {2, 3});
    std::vector<double> mean(12);
    meanByMargin(x.data(), m, mean.data());
    EXPECT_DOUBLE_EQ(mean[11], 66.0 / 11);
    // Category 2 of dimension 1: cells 4 and 5, values 5, 11 and 6.
    EXPECT_DOUBLE_EQ(mean[2 + 3 * 2], (5 + 11 + 6) / 3.0);
    std::vector<double> sd(12);
    varianceByMargin(x.data(), m, sd.data(), 1, 1);
    EXPECT_NEAR(sd[2 + 3 * 2], std::sqrt(((5 - 22 / 3.0) * (5 - 22 / 3.0) +
                                          (11 - 22 / 3.0) * (11 - 22 / 3.0) +
                                          (6 - 22 / 3.0) * (6 - 22 / 3.0)) / 2),
                1e-13);
    std::vector<double> var(6);
    varianceByCell(x.data(), m, var.data(), 1, 0);
    EXPECT_TRUE(isNA(var[5]));  // one value (6): no variance with n - 1
    varianceByCell(x.data(), m, var.data(), 0, 0);
    EXPECT_EQ(var[5], 0);
    EXPECT_DOUBLE_EQ(var[0], 9);  // 1 and 7 about 4

    std::vector<int> n(12), na(12);
    countByMargin(x.data(), m, n.data());
    countNAByMargin(x.data(), m, na.data());
    EXPECT_EQ(n[11], 11);
    EXPECT_EQ(na[11], 1);
    EXPECT_EQ(na[5 % 2 + 3 * 2], 1);
    std::vector<double> lo(12), hi(12), sum(12);
    minByMargin(x.data(), m, lo.data());
    maxByMargin(x.data(), m, hi.data());
    sumByMargin(x.data(), m, sum.data());
    EXPECT_EQ(lo[11], 1);
    EXPECT_EQ(hi[11], 11);
    EXPECT_EQ(hi[1 + 3 * 2], 6);
    EXPECT_EQ(sum[11], 66);
}

TEST_F(MeshTest, AllNACellIsEmptyEverywhere) {
    const int cell[] = {0, 0, 1, 1};
    const double x[] = {1, 2, NA, NA};
    Mesh m(4);
    m.addCategoryDimension(cell, 2);
    std::vector<double> v(2);
    std::vector<int> c(2);
    countByCell(x, m, c.data());
    EXPECT_EQ(c[1], 0);
    countNAByCell(x, m, c.data());
    EXPECT_EQ(c[1], 2);
    using Kernel = void (*)(const double*, const Mesh&, double*);
    for (Kernel k : {Kernel(sumByCell), Kernel(meanByCell), Kernel(minByCell), Kernel(maxByCell),
                     Kernel(medianByCell)}) {
        k(x, m, v.data());
        EXPECT_TRUE(isNA(v[1]));
        EXPECT_FALSE(isNA(v[0]));
    }
    quantileByCell(x, m, v.data(), 0.5, 0);
    EXPECT_TRUE(isNA(v[1]));
    varianceByCell(x, m, v.data(), 1, 1);
    EXPECT_TRUE(isNA(v[1]));
}

TEST_F(MeshTest, MediansAndQuantilesPerCell) {
    // Cell 0: 7 1 4 10 2 8 3 (median 4); cell 1: 5 NA 6 1 (median 5).
    const int cell[] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
    const double x[] = {7, 1, 4, 10, 2, 8, 3, 5, NA, 6, 1};
    Mesh m(11);
    m.addCategoryDimension(cell, 2);
    std::vector<double> v(2);
    medianByCell(x, m, v.data());
    EXPECT_EQ(v[0], 4);
    EXPECT_EQ(v[1], 5);
    // Codes 0 .. 4 are sample quantile types 5, 4, 6, 9 and 8. A position
    // outside the order statistics is NA (np of 0.1 x 7 is below the first).
    struct {
        double p;
        double expected[5];
    } rows[] = {{0.25, {2.25, 1.75, 2, 2.1875, 2.16666666666667}},
                {0.5, {4, 3.5, 4, 4, 4}},
                {0.6, {6.1, 4.6, 6.4, 6.175, 6.2}},
                {0.75, {7.75, 7.25, 8, 7.8125, 7.83333333333333}}};
    for (const auto& r : rows)
        for (int code = 0; code < 5; ++code) {
            SCOPED_TRACE("p " + std::to_string(r.p) + " code " + std::to_string(code));
            quantileByCell(x, m, v.data(), r.p, code);
            EXPECT_NEAR(v[0], r.expected[code], 1e-13);
        }
    quantileByCell(x, m, v.data(), 0.1, 1);
    EXPECT_TRUE(isNA(v[0]));
    std::vector<double> margin(3);
    medianByMargin(x, m, margin.data());
    EXPECT_EQ(margin[2], 4.5);  // 1 1 2 3 4 5 6 7 8 10
}

TEST_F(MeshTest, SkewnessAndKurtosisWithNMinusOne) {
    const int cell[] = {0, 0, 0, 0, 1, 2, 2};
    const double x[] = {1, 2, 4, 9, 5, 3, 3};
    Mesh m(7);
    m.addCategoryDimension(cell, 3);
    std::vector<double> skew(3), kurt(3);
    skewKurtByCell(x, skew.data(), kurt.data(), m);
    // Cell 0: mean 4, deviations -3 -2 0 5, s^2 = 38/3.
    const double s2 = 38.0 / 3;
    EXPECT_NEAR(skew[0], (-27 - 8 + 125) / 3.0 / (std::sqrt(s2) * s2), 1e-13);
    EXPECT_NEAR(kurt[0], (81 + 16 + 625) / 3.0 / (s2 * s2), 1e-13);
    EXPECT_TRUE(isNA(skew[1]));  // one value
    EXPECT_TRUE(isNA(kurt[2]));  // no spread
}

TEST_F(MeshTest, TieCubeSum) {
    const double keys[] = {2, 1, 2, 3, 2, 1};
    Index index(6);
    index.sortByKey(keys, 0, TieMode::AsSorted);
    EXPECT_EQ(index.tieCubeSum(), 24 + 6);
    const double edges[] = {1, 2};
    EXPECT_EQ(findBin(NA, edges, 2), 0);
    EXPECT_EQ(findBin(0.5, edges, 2), 1);
    EXPECT_EQ(findBin(1, edges, 2), 2);
    EXPECT_EQ(findBin(7, edges, 2), 3);
}

// The kernels over the workfile's limit of observations, against counts
// taken by hand: x is i % 1000 (NA at every seventh), g is i % 100.
TEST_F(MeshTest, FourMillionObservations) {
    const int n = 4000000;
    std::vector<double> g(n), x(n);
    std::vector<long> histogram(1000, 0);
    long present = 0;
    double sum37 = 0;
    long count37 = 0;
    for (int i = 0; i < n; ++i) {
        g[i] = i % 100;
        x[i] = i % 7 == 0 ? NA : double(i % 1000);
        if (isNA(x[i])) continue;
        ++histogram[i % 1000];
        ++present;
        if (i % 100 == 37) {
            sum37 += x[i];
            ++count37;
        }
    }
    LabeledMesh m(n);
    CategorizationRequest r;
    r.classifiers = {g.data()};
    r.names = {vstring("G")};
    r.maxValuesApplies = false;
    categorizeClassifiers(m, r);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(m.cellCount(), 100);
    std::vector<int> count(101);
    countByMargin(x.data(), m, count.data());
    EXPECT_EQ(count[100], present);
    EXPECT_EQ(count[37], count37);
    // The median of the whole: order statistic (present - 1) / 2 of an odd count.
    ASSERT_EQ(present % 2, 1);
    auto orderStatistic = [&](long k) {
        long seen = 0;
        for (int v = 0; v < 1000; ++v) {
            seen += histogram[v];
            if (seen > k) return double(v);
        }
        return NA;
    };
    const double median = orderStatistic((present - 1) / 2);
    std::vector<double> medians(101), means(101);
    medianByMargin(x.data(), m, medians.data());
    meanByMargin(x.data(), m, means.data());
    EXPECT_EQ(medians[100], median);
    EXPECT_NEAR(means[37], sum37 / count37, 1e-9);
}

// ---------------------------------------------------------------------------
// Layouts

LabeledMesh labeled(const std::vector<std::vector<double>>& classifiers) {
    LabeledMesh m(static_cast<int>(classifiers[0].size()));
    const char* names[] = {"A", "B", "C"};
    for (std::size_t d = 0; d < classifiers.size(); ++d)
        m.addClassifier(classifiers[d].data(), vstring(names[d]));
    m.dropNACategory();
    return m;
}

TEST_F(MeshTest, TwoByThreeTableLayout) {
    const LabeledMesh m = labeled({{1, 2, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 3}});
    MeshLayoutFormat f;
    f.totalLabel = vstring("All");
    EXPECT_EQ(m.layoutRows(f), 5);
    EXPECT_EQ(m.layoutColumns(f), 6);
    DenseTable table(6, 10, 110, 0);
    const int a = 2;
    m.writeLayoutFrame(f, table, a);
    std::vector<double> v(12);
    for (int i = 0; i < 12; ++i) v[i] = 100 + i;
    m.writeMarginValues(f, table, a, v.data(), 0, 5, "Caption");
    EXPECT_EQ(cellText(table, 2, a + 1), "1");
    EXPECT_EQ(cellText(table, 5, a + 1), "All");
    EXPECT_EQ(cellText(table, 1, a + 4), "All");
    EXPECT_EQ(cellText(table, 5, a + 4), "111");  // the grand total
    EXPECT_EQ(cellText(table, 4, a + 3), "107");  // cell (1, 2)
    EXPECT_EQ(cellText(table, 0, a + 1), "Caption");
}

TEST_F(MeshTest, ThreeStatisticsTakeFourRowsPerGroup) {
    const LabeledMesh m = labeled({{1, 2, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 3}});
    MeshLayoutFormat f;
    f.statCount = 3;
    // HS 3, W 4, R 3: 3 + 12 + 2 - 1 - 2 rows.
    EXPECT_EQ(m.layoutRows(f), 14);
    DenseTable table(6, 20, 110, 0);
    m.writeLayoutFrame(f, table, 0);
    const char* captions[] = {"First", "Second", "Third"};
    const std::vector<double> v(6, 1.0);
    for (int b = 0; b < 3; ++b) m.writeCellValues(f, table, 0, v.data(), b, 5, captions[b]);
    const int body = 3;
    for (int b = 0; b < 3; ++b) EXPECT_EQ(cellText(table, 0, body - 3 + b), captions[b]);
    EXPECT_NE(table.cellFlags(0, body - 1) & 0x10, 0);
    EXPECT_EQ(table.cellFlags(0, body - 2) & 0x10, 0);
    EXPECT_EQ(cellText(table, 1, body + 4), "2");  // the second row group
    EXPECT_EQ(cellText(table, 2, body + 4 + 2), "1");
    EXPECT_EQ(cellText(table, 2, body + 3), "");
}

TEST_F(MeshTest, LayerTablesAndTheirTitles) {
    std::vector<double> a, b, c;
    for (int i = 0; i < 12; ++i) {
        a.push_back(i % 2);
        b.push_back((i / 2) % 2);
        c.push_back(i / 4);
    }
    const LabeledMesh m = labeled({a, b, c});
    MeshLayoutFormat f;
    // Tables of 4 + 2 + 3 + 2 rows: G = 11.
    EXPECT_EQ(m.layoutRows(f), 4 * 11 - 2);
    DenseTable table(6, 60, 110, 0);
    m.writeLayoutFrame(f, table, 0);
    EXPECT_EQ(cellText(table, 0, 0), "Table 1: Conditional table for C=0:");
    EXPECT_EQ(cellText(table, 0, 33), "Table 4: Unconditional table:");
    EXPECT_NE(table.rowFlags(3) & 0x10, 0);
    EXPECT_EQ(m.layoutLayerEndRow(f, 3), 4 * 11 - 2);

    f.layerTotals = 0;
    EXPECT_EQ(m.layoutRows(f), 3 * 11 - 2);
    DenseTable plain(6, 60, 110, 0);
    m.writeLayoutFrame(f, plain, 0);
    EXPECT_EQ(cellText(plain, 0, 22), "Table 3: Conditional table for C=2:");
    EXPECT_EQ(m.layoutLayerEndRow(f, 3 * 3 * 3), -1);  // the total layer
}

TEST_F(MeshTest, SparseListLayout) {
    const LabeledMesh m = labeled({{1, 2, 1, 2, 1, 2}, {1, 1, 2, 2, 3, 3}});
    MeshLayoutFormat f;
    f.listLayout = 1;
    EXPECT_EQ(m.layoutRows(f), 7);
    EXPECT_EQ(m.layoutColumns(f), 3);
    DenseTable table(3, 7, 110, 0);
    m.writeLayoutFrame(f, table, 0);
    EXPECT_EQ(cellText(table, 0, 0), "B");
    EXPECT_EQ(cellText(table, 1, 0), "A");
    for (int row = 1; row <= 6; ++row) {
        EXPECT_EQ(cellText(table, 0, row), row % 2 == 1 ? std::to_string((row + 1) / 2) : "");
        EXPECT_EQ(cellText(table, 1, row), row % 2 == 1 ? "1" : "2");
    }
    EXPECT_NE(table.cellFlags(1, 3) & 0x80, 0);
    EXPECT_NE(table.cellFlags(2, 0) & 0x10, 0);
}

} // namespace
