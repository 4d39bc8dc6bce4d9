// estimation_output_test.cpp - the estimation output table of equations whose estimates are
// filled by hand: the text as a user saves it, the cells of the coefficient and statistics
// blocks, the z-statistic families, second blocks, counts, roots and the error without estimates.
//
// The probabilities are hand computed: with 2 degrees of freedom the two-sided t probability
// is 1 - |t| / sqrt(2 + t^2) (t = 3: 0.095466, t = 2: 0.183503); the normal ones are the
// published 2(1 - Phi(z)) (z = 3: 0.002700, z = 2: 0.045500).
#include "core/engine_clock.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class OutputTable : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }

    // An equation as a least-squares estimation of Y C X over four
    // observations leaves it.
    static void fillLeastSquares(Equation& eq) {
        eq.specText = "Y C X";
        eq.sampleText = "1990:1 1990:4";
        eq.methodCode = MethodCode::LeastSquares;
        eq.familyCode = MethodCode::LeastSquares;
        eq.dependentText = std::make_unique<vstring>("Y");
        eq.coefficientNames = std::make_unique<vstring>("C(1) C(2)");
        eq.meanCoefficientNames = std::make_unique<vstring>("C X ");
        eq.setEstimationSpec(vstring("Y = C(1) + C(2)*X"));
        eq.setRepresentationSpecToEstimationSpec();
        auto* e = new EqEstimates(&eq, 2, 2);
        e->elements()[0] = 1.5;
        e->elements()[1] = 2.0;
        *e->covariance->cellAddress(0, 0) = 0.25;
        *e->covariance->cellAddress(1, 1) = 1.0;
        *e->covariance->cellAddress(0, 1) = -0.1;
        std::int64_t noon = 0;
        EXPECT_TRUE(parseFixedTime("2000-01-01T12:00:00", noon));
        e->estimationTime = static_cast<std::uint32_t>(noon);
        e->messages[0] = "Sample: 1990:1 1990:4";
        e->messages[1] = "Included observations: 4";
        const double stats[] = {0.9, 10.5, 0.85, 3.2, 1.25,  3.456789, 3.125,
                                3.3, -4.5, 18.0, 2.1, 0.051, NA};
        for (int i = 0; i < 13; ++i)
            e->statistics->setValue(i, stats[i]);
        e->statistics->setValue(Stat::CoefficientCount, 2);
        e->statistics->setValue(Stat::Observations, 4);
        eq.estimates = e;
        eq.hasEstimates = 1;
    }

    static std::unique_ptr<DenseTable> build(const Equation& eq) {
        int row = 0;
        DenseTable* table = buildEstimationOutputTable(eq, nullptr, row);
        EXPECT_EQ(pendingErrorCode(), 0);
        return std::unique_ptr<DenseTable>(table);
    }

    static std::string cellText(Table& table, int column, int row) {
        vstring text;
        table.getCellText(column, row, 0, text);
        return text.text();
    }

    // The row whose column 0 holds the text, -1 when none does.
    static int rowOf(Table& table, const std::string& text) {
        for (int r = 0; r < table.rowCount; ++r)
            if (cellText(table, 0, r) == text) return r;
        return -1;
    }
};

TEST_F(OutputTable, LeastSquaresTextAsSaved) {
    Equation eq;
    fillLeastSquares(eq);
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount, 5);
    EXPECT_EQ(table->totalWidth(-1), 600);
    // Text wider than its column moves the columns after it right, so the
    // wide labels ("Coefficient", "t-Statistic", "    Akaike info
    // criterion") keep one blank from their neighbours: one blank before the
    // statistic column, three before the last.
    const std::string rule(63, '=');
    const std::vector<std::string> expected = {
        rule,
        "Dependent Variable: Y",
        "Method: Least Squares",
        "Date: 01/01/00   Time: 12:00",
        "Sample: 1990:1 1990:4",
        "Included observations: 4",
        rule,
        "     Variable     Coefficient Std. Error t-Statistic    Prob.",
        rule,
        "         C           1.500000   0.500000    3.000000     0.0955",
        "         X           2.000000   1.000000    2.000000     0.1835",
        rule,
        "R-squared            0.900000    Mean dependent var    10.50000",
        "Adjusted R-squared   0.850000    S.D. dependent var    3.200000",
        "S.E. of regression   1.250000    Akaike info criterion 3.456789",
        "Sum squared resid    3.125000    Schwarz criterion     3.300000",
        "Log likelihood      -4.500000    F-statistic           18.00000",
        "Durbin-Watson stat   2.100000    Prob(F-statistic)     0.051000",
        rule,
    };
    EXPECT_EQ(table->textLines(), expected);
}

TEST_F(OutputTable, CellsOfTheCoefficientAndStatisticBlocks) {
    Equation eq;
    fillLeastSquares(eq);
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    const int header = rowOf(*table, "Variable");
    ASSERT_GT(header, 0);
    struct Cell {
        int column, row;
        const char* text;
    } cells[] = {
        {1, header, "Coefficient"},  {2, header, "Std. Error"},
        {3, header, "t-Statistic"},  {4, header, "Prob.  "},
        {0, header + 2, "C"},        {1, header + 2, "1.500000"},
        {2, header + 2, "0.500000"}, {3, header + 2, "3.000000"},
        {4, header + 2, "0.0955"},   {0, header + 3, "X"},
        {4, header + 3, "0.1835"},   {0, header + 5, "R-squared"},
        {1, header + 5, "0.900000"}, {2, header + 5, "    Mean dependent var"},
        {4, header + 5, "10.50000"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(cellText(*table, c.column, c.row), c.text) << c.column << "," << c.row;
    EXPECT_NE(table->rowFlags(header - 1) & rowflag::rowRule, 0);
    EXPECT_NE(table->rowFlags(header + 1) & rowflag::rowRule, 0);
    EXPECT_NE(table->rowFlags(header + 4) & rowflag::rowRule, 0);
}

TEST_F(OutputTable, MissingStatisticsCloseUpTheTwoColumnFlow) {
    Equation eq;
    fillLeastSquares(eq);
    eq.estimates->statistics->setValue(Stat::DurbinWatson, NA);
    eq.estimates->statistics->resizeExtra(1);
    eq.estimates->statistics->setExtra(0, 1.75, vstring("Hannan-Quinn criter."));
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    const int last = rowOf(*table, "Prob(F-statistic)");
    ASSERT_GT(last, 0);
    EXPECT_EQ(rowOf(*table, "Durbin-Watson stat"), -1);
    EXPECT_EQ(cellText(*table, 1, last), "0.051000");
    EXPECT_EQ(cellText(*table, 2, last), "    Hannan-Quinn criter.");
    EXPECT_EQ(cellText(*table, 4, last), "1.750000");
    EXPECT_EQ(cellText(*table, 0, last - 1), "Log likelihood");
}

TEST_F(OutputTable, ZStatisticFamiliesAndBinaryCounts) {
    Equation eq;
    fillLeastSquares(eq);
    eq.methodCode = MethodCode::Probit;
    eq.familyCode = MethodCode::BinaryFamily;
    eq.estimates->elements()[0] = 3.0;
    *eq.estimates->covariance->cellAddress(0, 0) = 1.0;
    eq.estimates->auxiliaryMatrix = new Matrix(1, 2);
    eq.estimates->auxiliaryMatrix->cells()[0] = 3;
    eq.estimates->auxiliaryMatrix->cells()[1] = 5;
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cellText(*table, 0, 1), "Method: ML - Binary Probit (Quadratic hill climbing)");
    const int header = rowOf(*table, "Variable");
    ASSERT_GT(header, 0);
    EXPECT_EQ(cellText(*table, 3, header), "z-Statistic");
    EXPECT_EQ(cellText(*table, 4, header + 2), "0.0027");
    EXPECT_EQ(cellText(*table, 4, header + 3), "0.0455");
    const int zeros = rowOf(*table, "Obs with Dep=0");
    ASSERT_GT(zeros, 0);
    EXPECT_NE(table->rowFlags(zeros - 1) & rowflag::rowRule, 0);
    EXPECT_EQ(cellText(*table, 1, zeros), "3");
    EXPECT_EQ(cellText(*table, 2, zeros), "     Total obs");
    EXPECT_EQ(cellText(*table, 4, zeros), "8");
    EXPECT_EQ(cellText(*table, 0, zeros + 1), "Obs with Dep=1");
    EXPECT_EQ(cellText(*table, 1, zeros + 1), "5");

    eq.options[0] = "b";
    table = build(eq);
    EXPECT_EQ(cellText(*table, 0, 1), "Method: ML - Binary Probit (BHHH)");
}

TEST_F(OutputTable, VarianceBlockOfAnArchEquation) {
    Equation eq;
    fillLeastSquares(eq);
    eq.methodCode = MethodCode::Arch;
    eq.familyCode = MethodCode::Arch;
    eq.meanCoefficientNames = std::make_unique<vstring>("C ");
    eq.varianceCoefficientNames = std::make_unique<vstring>("Perm:C Tran:[ARCH-Q] ");
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cellText(*table, 0, 1), "Method: ML - ARCH (Marquardt)");
    int title = -1;
    for (int r = 0; r < table->rowCount; ++r)
        if (cellText(*table, 1, r) == "       Variance Equation") title = r;
    ASSERT_GT(title, 0);
    EXPECT_EQ(cellText(*table, 0, title - 2), "C");
    EXPECT_NE(table->rowFlags(title - 1) & rowflag::rowRule, 0);
    EXPECT_NE(table->rowFlags(title + 1) & rowflag::rowRule, 0);
    EXPECT_EQ(cellText(*table, 0, title + 2), "Perm: C");
    EXPECT_EQ(cellText(*table, 1, title + 2), "2.000000");
    EXPECT_EQ(cellText(*table, 0, title + 3), "Tran: [ARCH-Q]");
    // No "Variable" heading over labels that are not the term names alone.
    EXPECT_EQ(rowOf(*table, "Variable"), -1);
    const int header = title - 4;
    EXPECT_EQ(cellText(*table, 3, header), "z-Statistic");
}

TEST_F(OutputTable, ExplicitEquationShowsItsTextAndCoefficientNames) {
    Equation eq;
    fillLeastSquares(eq);
    eq.specText = "Y = C(1) + C(2)*X";
    eq.meanCoefficientNames.reset();
    eq.setEstimationSpecToSpecText();
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cellText(*table, 0, 5), "Y = C(1) + C(2)*X");
    EXPECT_GT(rowOf(*table, "C(1)"), 5);
    EXPECT_GT(rowOf(*table, "C(2)"), 5);
}

TEST_F(OutputTable, InvertedRoots) {
    Equation eq;
    fillLeastSquares(eq);
    eq.estimates->auxiliaryMatrix = new Matrix(4, 2);
    Matrix& roots = *eq.estimates->auxiliaryMatrix;
    roots.fill(0.0);
    *roots.cellAddress(0, 0) = 1.2; // AR: one real root
    *roots.cellAddress(2, 0) = 0.5; // MA: a complex pair
    *roots.cellAddress(3, 0) = 0.3;
    *roots.cellAddress(2, 1) = 0.5;
    *roots.cellAddress(3, 1) = -0.3;
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    const int ar = rowOf(*table, "Inverted AR Roots");
    ASSERT_GT(ar, 0);
    EXPECT_NE(table->rowFlags(ar - 1) & rowflag::rowRule, 0);
    EXPECT_EQ(cellText(*table, 1, ar), "       1.20");
    EXPECT_EQ(cellText(*table, 1, ar + 1), "Estimated AR process is nonstationary");
    const int ma = rowOf(*table, "Inverted MA Roots");
    ASSERT_EQ(ma, ar + 2);
    EXPECT_EQ(cellText(*table, 1, ma), "   .50+.30i");
    EXPECT_EQ(cellText(*table, 2, ma), "   .50 -.30i");
    EXPECT_EQ(cellText(*table, 1, ma + 1), "");
}

// AR(2) with phi1 = 0, phi2 = -1.21 has the inverted roots +-1.1i, MA(2)
// with theta1 = 0, theta2 = 0.25 the roots +-0.5i: a zero real part ends no
// list, the roots are counted from the terms' lags.
TEST_F(OutputTable, RootsWithZeroRealParts) {
    Equation eq;
    fillLeastSquares(eq);
    eq.meanCoefficientNames = std::make_unique<vstring>("C X AR(1) AR(2) MA(1) MA(2) ");
    eq.estimates->auxiliaryMatrix = new Matrix(4, 3);
    Matrix& roots = *eq.estimates->auxiliaryMatrix;
    roots.fill(0.0);
    *roots.cellAddress(1, 0) = 1.1;
    *roots.cellAddress(1, 1) = -1.1;
    *roots.cellAddress(3, 0) = 0.5;
    *roots.cellAddress(3, 1) = -0.5;
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    const int ar = rowOf(*table, "Inverted AR Roots");
    ASSERT_GT(ar, 0);
    EXPECT_EQ(cellText(*table, 1, ar), "   .00+1.10i");
    EXPECT_EQ(cellText(*table, 1, ar + 1), "Estimated AR process is nonstationary");
    const int ma = rowOf(*table, "Inverted MA Roots");
    ASSERT_EQ(ma, ar + 2);
    EXPECT_EQ(cellText(*table, 1, ma), "   .00+.50i");
    EXPECT_EQ(cellText(*table, 2, ma), "   .00 -.50i");
    EXPECT_EQ(cellText(*table, 3, ma), "");
}

TEST_F(OutputTable, RootCellTexts) {
    struct Case {
        double re, im;
        const char* text;
    } cases[] = {
        {0.5, 0.3, "   .50+.30i"},   {-0.25, 0.0, "      -.25"},  {0.5, -0.3, "   .50 -.30i"},
        {1.2, 0.009, "       1.20"}, {-0.9, 0.01, "  -.90+.01i"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(formatSignedNumber(c.re, c.im).text()), c.text) << c.re;
}

TEST_F(OutputTable, NoEstimatesIsErrorFiftyThreeAndTheTableIsHandedBack) {
    Equation eq;
    fillLeastSquares(eq);
    eq.hasEstimates = 0;
    int row = 0;
    EXPECT_EQ(buildEstimationOutputTable(eq, nullptr, row), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    clearError();
    auto* given = new DenseTable(5, 3, 110, 0);
    EXPECT_EQ(buildEstimationOutputTable(eq, given, row), given);
    EXPECT_EQ(pendingErrorCode(), err::EquationEstimatesNotValid);
    EXPECT_EQ(row, 0);
    clearError();
    delete given;
}

TEST_F(OutputTable, TwoStageShowsTheInstrumentList) {
    Equation eq;
    fillLeastSquares(eq);
    eq.methodCode = MethodCode::TwoStage;
    eq.familyCode = MethodCode::TwoStage;
    eq.instrumentText = std::make_unique<vstring>("C Z");
    eq.meanCoefficientNames = std::make_unique<vstring>("C X AR(1) ");
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(cellText(*table, 0, 1), "Method: Two-Stage Least Squares");
    const int list = rowOf(*table, "Instrument list: C Z");
    ASSERT_GT(list, 0);
    EXPECT_EQ(cellText(*table, 0, list + 1),
              "Lagged dependent variable & regressors added to instrument list");
}

} // namespace

namespace {

// With a PDL lag distribution the table has six columns: the narrow lag
// column 2, the standard errors in column 3.
TEST_F(OutputTable, SixColumnsWithALagDistribution) {
    Equation eq;
    fillLeastSquares(eq);
    eq.estimates->pdlResults = new Matrix(1, 4);
    auto table = build(eq);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->columnCount, 6);
    const int widths[] = {190, 100, 20, 90, 110, 90};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(table->columnWidth(k), widths[k]) << k;
    const int header = rowOf(*table, "Variable");
    ASSERT_GT(header, 0);
    EXPECT_EQ(cellText(*table, 3, header), "Std. Error");
    EXPECT_EQ(cellText(*table, 4, header), "t-Statistic");
    EXPECT_EQ(cellText(*table, 3, header + 2), "0.500000");
    EXPECT_EQ(cellText(*table, 5, header + 2), "0.0955");
    // The second statistic of a pair has no leading blanks with six columns.
    EXPECT_EQ(cellText(*table, 3, header + 5), "Mean dependent var");
}

} // namespace
