// xtab_test.cpp - contingency statistics of a mesh: percentages, cumulative results, expected
// counts and tests of independence per layer.
//
// The independence statistics come from scipy's chi2_contingency
// (tests/stats/mesh_reference.py); the percentages are worked by hand.
#include "core/na.h"
#include "core/pending_error.h"
#include "stats/mesh.h"
#include "stats/xtab.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A mesh whose cells (dimension 0 fastest over the given category counts)
// hold the given numbers of observations.
Mesh meshWithCounts(const std::vector<int>& dims, const std::vector<int>& counts) {
    std::vector<std::vector<int>> categories(dims.size());
    for (std::size_t cell = 0; cell < counts.size(); ++cell)
        for (int k = 0; k < counts[cell]; ++k) {
            std::size_t rest = cell;
            for (std::size_t d = 0; d < dims.size(); ++d) {
                categories[d].push_back(static_cast<int>(rest % dims[d]));
                rest /= dims[d];
            }
        }
    Mesh mesh(static_cast<int>(categories[0].size()));
    for (std::size_t d = 0; d < dims.size(); ++d)
        mesh.addCategoryDimension(categories[d].data(), dims[d]);
    return mesh;
}

struct Tests {
    std::vector<double> pearson, lr;
    std::vector<int> n, df, positive, small, fewest;
    explicit Tests(int layers)
        : pearson(layers), lr(layers), n(layers), df(layers), positive(layers), small(layers),
          fewest(layers) {}
    void run(const ContingencyTable& t, const std::int16_t* layers) {
        t.independenceTests(pearson.data(), lr.data(), n.data(), df.data(), positive.data(),
                            small.data(), fewest.data(), layers);
    }
};

class ContingencyTableTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
};

TEST_F(ContingencyTableTest, TwoByTwo) {
    const Mesh m = meshWithCounts({2, 2}, {10, 20, 30, 40});
    ContingencyTable t(m);
    const double* e = t.overallExpected();
    const double expected[] = {12, 18, 28, 42};
    for (int cell = 0; cell < 4; ++cell) EXPECT_NEAR(e[m.marginCellOf(cell)], expected[cell], 1e-12);
    Tests r(1);
    const std::int16_t none[] = {0, 0};
    r.run(t, none);
    EXPECT_NEAR(r.pearson[0], 0.793650793650794, 1e-12);
    EXPECT_NEAR(r.lr[0], 0.804348646096483, 1e-12);
    EXPECT_EQ(r.df[0], 1);
    EXPECT_EQ(r.n[0], 100);
    EXPECT_EQ(r.positive[0], 4);
    EXPECT_EQ(r.small[0], 0);
    EXPECT_EQ(r.fewest[0], 2);
}

TEST_F(ContingencyTableTest, TwoByThree) {
    const Mesh m = meshWithCounts({2, 3}, {5, 7, 9, 2, 4, 11});
    const ContingencyTable t(m);
    Tests r(1);
    const std::int16_t none[] = {0, 0};
    r.run(t, none);
    EXPECT_NEAR(r.pearson[0], 7.97136363636364, 1e-11);
    EXPECT_NEAR(r.lr[0], 8.44471549917169, 1e-11);
    EXPECT_EQ(r.df[0], 2);
}

TEST_F(ContingencyTableTest, TestsPerLayer) {
    // Layer 0: 10 20 30 40; layer 1: 5 7 9 2.
    const Mesh m = meshWithCounts({2, 2, 2}, {10, 20, 30, 40, 5, 7, 9, 2});
    const ContingencyTable t(m);
    const std::int16_t layers[] = {0, 0, 1};
    ASSERT_EQ(m.subMarginCellCount(layers), 3);
    Tests r(3);
    r.run(t, layers);
    EXPECT_NEAR(r.pearson[0], 0.793650793650794, 1e-12);
    EXPECT_NEAR(r.pearson[1], 3.88449975949976, 1e-11);
    EXPECT_NEAR(r.lr[1], 4.05738304039266, 1e-11);
    EXPECT_NEAR(r.pearson[2], 1.73623571811977, 1e-11);
    EXPECT_NEAR(r.lr[2], 1.75411889672869, 1e-11);
    EXPECT_EQ(r.n[1], 23);
    EXPECT_EQ(r.n[2], 123);
    EXPECT_EQ(r.small[1], 2);  // expected 7.30, 6.70, 4.70 and 4.30
}

TEST_F(ContingencyTableTest, EmptyRowsLeaveTheDegreesOfFreedom) {
    // Three rows, the last one empty: (2 - 1)(3 - 1) = 2 degrees of freedom.
    const Mesh m = meshWithCounts({3, 3}, {4, 6, 0, 5, 5, 0, 7, 2, 0});
    const ContingencyTable t(m);
    Tests r(1);
    const std::int16_t none[] = {0, 0};
    r.run(t, none);
    EXPECT_EQ(r.df[0], 2);
    EXPECT_EQ(r.positive[0], 6);
    EXPECT_EQ(r.fewest[0], 2);
    const Mesh single = meshWithCounts({3, 3}, {4, 0, 0, 5, 0, 0, 7, 0, 0});
    Tests s(1);
    s.run(ContingencyTable(single), none);
    EXPECT_EQ(s.df[0], 0);
}

TEST_F(ContingencyTableTest, Percentages) {
    // Row 0 of dimension 0: 10 and 30; row 1 is empty.
    const Mesh m = meshWithCounts({2, 2}, {10, 0, 30, 0});
    const ContingencyTable t(m);
    std::vector<double> row(9), column(9), total(9), table(9);
    t.rowPercents(row.data());
    t.columnPercents(column.data());
    t.totalPercents(total.data());
    t.tablePercents(table.data());
    EXPECT_DOUBLE_EQ(row[0], 25);
    EXPECT_DOUBLE_EQ(row[0 + 3 * 2], 100);  // the row-total cell of row 0
    EXPECT_TRUE(isNA(row[1]));
    EXPECT_TRUE(isNA(row[1 + 3 * 2]));
    EXPECT_DOUBLE_EQ(column[2 + 3 * 1], 100);
    EXPECT_DOUBLE_EQ(column[1 + 3 * 1], 0);
    EXPECT_DOUBLE_EQ(total[3], 75);
    EXPECT_DOUBLE_EQ(total[8], 100);
    EXPECT_DOUBLE_EQ(table[3], 75);

    Mesh empty(0);
    const int none = 0;
    empty.addCategoryDimension(&none, 2);
    const ContingencyTable nothing(empty);
    std::vector<double> p(3);
    nothing.totalPercents(p.data());
    for (double v : p) EXPECT_TRUE(isNA(v));
}

TEST_F(ContingencyTableTest, CumulativeResultsEndAtTheTotal) {
    const Mesh m = meshWithCounts({3}, {2, 5, 3});
    const ContingencyTable t(m);
    std::vector<double> counts(4), percents(4);
    t.cumulativeCounts(counts.data());
    t.cumulativePercents(percents.data());
    EXPECT_EQ(counts, (std::vector<double>{2, 7, 10, 10}));
    EXPECT_EQ(percents, (std::vector<double>{20, 70, 100, 100}));
}

} // namespace
