// matrix_views_test.cpp - the statistics, covariance and graph views of matrices, cell by cell.
//
// M is 5 x 3 with columns 1 2 3 4 10, 2 NA 5 1 3 and 0.5 -1 2 2 7. Its
// reference numbers come from numpy and scipy (matrix_views_reference.py
// beside this file); the covariance and correlation drop row 2, the one
// with an NA. The symmetric matrix and the row vector are worked by hand.
#include "core/keyword_table.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "graph/graph_object.h"
#include "numeric/matrix.h"
#include "stats/matrixviews.h"
#include "table/table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr double Tolerance = 1e-12;

std::string text(Table& t, int column, int row) {
    vstring out;
    if (!t.getCellText(column, row, 0, out)) return "";
    std::string s(out.text());
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

double valueAt(Table& t, int column, int row) {
    const auto* c = dynamic_cast<const numCell*>(t.cellAt(column, row));
    return c != nullptr ? c->value() : NA;
}

class MatrixViewsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        const double columns[3][5] = {{1, 2, 3, 4, 10}, {2, NA, 5, 1, 3}, {0.5, -1, 2, 2, 7}};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 5; ++r)
                m_.cells()[c * 5 + r] = columns[c][r];
    }
    void TearDown() override { clearError(); }

    Matrix m_{3, 5};
};

// Rows 3 .. 17 of the statistics table: mean, median, maximum, minimum,
// standard deviation, skewness, kurtosis, Jarque-Bera (11), probability
// (12), sum (14), sum of squared deviations (15), observations (17).
struct ColumnCase {
    int column;
    double mean, median, maximum, minimum, stdDev, skewness, kurtosis, jarqueBera, probability,
        sum, sumSqDev;
    int count;
};

const ColumnCase ColumnCases[] = {
    {1, 4.0, 3.0, 10, 1, 3.5355339059327378, 1.1384199576606167, 2.7880000000000003,
     1.0893633333333337, 0.5800263956901164, 20, 50, 5},
    {2, 2.75, 2.5, 5, 1, 1.707825127659933, 0.4346507595746657, 1.8457142857142856,
     0.34801010689990286, 0.8402926512708442, 11, 8.75, 4},
    {3, 2.1, 2.0, 7, -1, 3.0083217912982647, 0.8599215150505891, 2.576943621989561,
     0.6535076556589403, 0.7212612756276581, 10.5, 36.2, 5},
};

TEST_F(MatrixViewsTest, StatisticsByColumnSkipNAAndEqualTheReference) {
    std::unique_ptr<Table> t(columnStatsView(m_));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_EQ(t->columnCount, 4);
    EXPECT_EQ(text(*t, 0, 3), "Mean");
    EXPECT_EQ(text(*t, 0, 17), "Observations");
    for (const ColumnCase& k : ColumnCases) {
        SCOPED_TRACE(k.column);
        EXPECT_EQ(text(*t, k.column, 2), "C" + std::to_string(k.column));
        const double expected[] = {k.mean,     k.median,   k.maximum,  k.minimum, k.stdDev,
                                   k.skewness, k.kurtosis, k.jarqueBera};
        const int rows[] = {3, 4, 5, 6, 7, 8, 9, 11};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(valueAt(*t, k.column, rows[i]), expected[i], Tolerance) << rows[i];
        EXPECT_NEAR(valueAt(*t, k.column, 12), k.probability, Tolerance);
        EXPECT_NEAR(valueAt(*t, k.column, 14), k.sum, Tolerance);
        EXPECT_NEAR(valueAt(*t, k.column, 15), k.sumSqDev, Tolerance);
        EXPECT_EQ(valueAt(*t, k.column, 17), k.count);
    }
}

TEST_F(MatrixViewsTest, NoRowsShowsTheLabelsAlone) {
    Matrix empty(2, 0);
    std::unique_ptr<Table> t(columnStatsView(empty));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_EQ(text(*t, 0, 3), "Mean");
    EXPECT_EQ(text(*t, 1, 2), "");
    EXPECT_TRUE(isNA(valueAt(*t, 1, 3)));
    EXPECT_EQ(text(*t, 1, 17), "");
}

TEST_F(MatrixViewsTest, SymmetricMatrixShowsItsFullCopy) {
    // SYM 2x2 {{4, 1}, {1, 9}}: columns 4 1 and 1 9.
    TriangularMatrix s(2);
    s.cells()[s.cellIndex(0, 0)] = 4;
    s.cells()[s.cellIndex(0, 1)] = 1;
    s.cells()[s.cellIndex(1, 1)] = 9;
    std::unique_ptr<Table> t(columnStatsView(s));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_DOUBLE_EQ(valueAt(*t, 1, 3), 2.5);
    EXPECT_DOUBLE_EQ(valueAt(*t, 2, 3), 5.0);
    EXPECT_DOUBLE_EQ(valueAt(*t, 2, 5), 9.0);
    EXPECT_EQ(valueAt(*t, 2, 17), 2);
}

TEST_F(MatrixViewsTest, RowVectorHasOneColumnPerElement) {
    Vector r(3, 0, 0);
    for (int i = 0; i < 3; ++i)
        r.elements()[i] = i + 1.0;
    std::unique_ptr<Table> t(columnStatsView(r));
    ASSERT_NE(t, nullptr) << pendingErrorCode();
    EXPECT_EQ(t->columnCount, 4);
    EXPECT_DOUBLE_EQ(valueAt(*t, 3, 3), 3.0);
    EXPECT_EQ(valueAt(*t, 3, 17), 1);
}

TEST_F(MatrixViewsTest, CovarianceAndCorrelationTablesHaveColumnLabelHeadings) {
    const double cov[3][3] = {{11.25, 0.375, 8.1875}, {0.375, 2.1875, 0.59375},
                              {8.1875, 0.59375, 6.046875}};
    MatrixCovaTable covariance(m_, 0, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(covariance.title().text(), "Covariance Matrix");
    EXPECT_EQ(covariance.columnCount, 4);
    EXPECT_EQ(covariance.rowCount, 4);
    EXPECT_EQ(covariance.cellAt(0, 0), nullptr);
    for (int j = 1; j <= 3; ++j) {
        EXPECT_EQ(text(covariance, j, 0), "C" + std::to_string(j));
        EXPECT_EQ(text(covariance, 0, j), "C" + std::to_string(j));
        for (int i = 1; i <= 3; ++i)
            EXPECT_NEAR(valueAt(covariance, i, j), cov[i - 1][j - 1], Tolerance);
    }
    MatrixCovaTable correlation(m_, 1, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(correlation.title().text(), "Correlation Matrix");
    EXPECT_NEAR(valueAt(correlation, 1, 1), 1.0, Tolerance);
    EXPECT_NEAR(valueAt(correlation, 2, 1), 0.07559289460184544, Tolerance);
    EXPECT_NEAR(valueAt(correlation, 3, 1), 0.9926806496736891, Tolerance);
    EXPECT_NEAR(valueAt(correlation, 3, 2), 0.1632540997050479, Tolerance);
}

// The view numbers through the object protocol.
TEST_F(MatrixViewsTest, ViewsByNumber) {
    struct Case {
        int view;
        bool table;
        bool multiple;
    } cases[] = {{4, true, false},  {5, true, false},  {6, true, false},  {30, false, false},
                 {31, false, false}, {32, false, false}, {38, false, false}, {40, false, true},
                 {43, false, true},  {49, false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.view);
        nobject* view = m_.makeView(k.view, 0);
        ASSERT_NE(view, nullptr) << pendingErrorCode();
        if (k.table) {
            EXPECT_NE(dynamic_cast<Table*>(view), nullptr);
        } else {
            auto* graph = dynamic_cast<Graph*>(view);
            ASSERT_NE(graph, nullptr);
            EXPECT_EQ(graph->isMultiple(), k.multiple);
        }
        view->discard();
    }
}

// LINE with M is the page of view 40; M leaves an error-bar graph single.
TEST_F(MatrixViewsTest, OptionMAsksForAPageBelowErrorBars) {
    vstring options[CommandOptionCount];
    options[0] = "M";
    for (int code : {30, 38}) {
        SCOPED_TRACE(code);
        int asked = code;
        setProcedureView(nullptr);
        EXPECT_EQ(m_.runProc(asked, options, vstring()), 1) << pendingErrorCode();
        std::unique_ptr<nobject, void (*)(nobject*)> view(takeProcedureView(),
                                                          [](nobject* v) {
                                                              if (v) v->discard();
                                                          });
        auto* graph = dynamic_cast<Graph*>(view.get());
        ASSERT_NE(graph, nullptr);
        EXPECT_EQ(graph->isMultiple(), code == 30);
        EXPECT_EQ(asked, code == 30 ? 40 : 38);
    }
}

// MULTIPLE and MULT are words of a matrix (code 37) that build no view,
// raise nothing and ask for no view to be shown.
TEST_F(MatrixViewsTest, MultipleWordsBuildNoView) {
    for (const char* word : {"MULTIPLE", "MULT"}) {
        SCOPED_TRACE(word);
        int code = viewCode(m_, vstring(word));
        EXPECT_EQ(code, 37);
        setProcedureView(nullptr);
        EXPECT_EQ(m_.runProc(code, nullptr, vstring()), 1);
        EXPECT_EQ(code, UnknownViewCode);
        EXPECT_EQ(takeProcedureView(), nullptr);
        EXPECT_EQ(m_.makeView(37, 0), nullptr);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
    }
    EXPECT_EQ(viewCode(m_, vstring("COV")), 6);
    EXPECT_EQ(viewCode(m_, vstring("CORR")), 5);
}

} // namespace
