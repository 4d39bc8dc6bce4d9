// update_matrix_test.cpp - expression matrices: cell classification, set and replace rules,
// evaluation on demand, the text forms, symbolic derivatives, linear coefficients and products.
//
// A quarterly workfile 1990:1 to 1991:4 with X = 1..8 and the coefficient vector C. Every
// expected value is worked out by hand from the cell formulas.
#include "core/na.h"
#include "core/pending_error.h"
#include "expr/symbolic_services.h"
#include "expr/update_matrix.h"
#include "numeric/matrix.h"
#include "workfile/series.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class UpdateMatrices : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        c_ = static_cast<coefficient*>(wf_->findObject("C", 0, false))->elements();
        c_[0] = 0.5;
        c_[1] = 2;
    }
    vstring text(const char* t) { return vstring(t); }
    std::string str(const vstring& v) { return std::string(v.text()); }

    MathSymTable table_{0};
    double* c_ = nullptr;
};

// Each text goes where its class says: numbers and constant texts become numbers, a text in
// coefficients only a formula of kind 3, one with a series an observation-dependent formula.
TEST_F(UpdateMatrices, CellsAreClassifiedWhenSet) {
    struct Case {
        const char* text;
        int kind;
        bool formula;
        double value; // after evaluateFormulas at obs 0
    } cases[] = {
        {"2.5", 2, false, 2.5}, {"2*3+1", 2, false, 7}, {"C(1)*4", 3, true, 2},
        {"X", 4, true, 1},      {"X+C(2)", 5, true, 3},
    };
    UpdateMatrix m;
    m.resize(1, 5);
    for (int j = 0; j < 5; ++j)
        EXPECT_EQ(m.setCellText(text(cases[j].text), 0, j, table_, 0), 1) << cases[j].text;
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(m.cells().formulaCount(), 3);
    m.evaluateFormulas();
    for (int j = 0; j < 5; ++j) {
        EXPECT_EQ(m.cellKind(0, j), cases[j].kind) << cases[j].text;
        EXPECT_DOUBLE_EQ(m.value(0, j), cases[j].value) << cases[j].text;
    }
    EXPECT_FALSE(m.isConstant());
    EXPECT_FALSE(m.isTimeInvariant());
    EXPECT_FALSE(m.hasRandom());
    EXPECT_EQ(classifyExpressionText(text("NA"), table_), 0);
    EXPECT_EQ(classifyExpressionText(text("C(1)+1"), table_), 3);
    EXPECT_EQ(classifyExpressionText(text("NRND"), table_), 1);
}

TEST_F(UpdateMatrices, SetRefusesSetCellsAndReplaceRefusesUnsetOnes) {
    UpdateMatrix m;
    m.resize(2, 2);
    // NA leaves the cell unset, so a later set succeeds; an empty text stores NA.
    EXPECT_EQ(m.setCellValue(NA, 0, 0), 0);
    EXPECT_EQ(m.cellKind(0, 0), 0);
    EXPECT_EQ(m.setCellText(text(""), 0, 0, table_, 0), 0);
    EXPECT_EQ(m.setCellValue(3, 0, 0), 1);
    EXPECT_FALSE(errorPending());
    // A second setting of one cell is a duplicate specification, and nothing changes.
    EXPECT_EQ(m.setCellText(text("C(1)"), 0, 0, table_, 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidOrDuplicateSpecification);
    EXPECT_STREQ(errorMessageText().text(), "Invalid or duplicate specification");
    clearError();
    EXPECT_EQ(m.value(0, 0), 3);
    EXPECT_EQ(m.replaceCellValue(4, 1, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::InvalidOrDuplicateSpecification);
    clearError();
    EXPECT_EQ(m.cellKind(1, 1), 0);
    // The put operations choose by state.
    EXPECT_EQ(m.putCellValue(5, 0, 0), 1);
    EXPECT_EQ(m.putCellText(text("C(2)"), 1, 1, table_, 0), 1);
    EXPECT_EQ(m.cellKind(1, 1), 3);
    EXPECT_FALSE(m.allCellsSet());
    EXPECT_TRUE(m.lineAllSet(1, 0) == false && m.lineAllSet(0, 0) == false);
    m.fillUnset(0);
    EXPECT_TRUE(m.allCellsSet());
}

// A text the compiler refuses leaves its error pending with the text as context; one the
// symbolic layer cannot read is a syntax error, not an NA cell.
TEST_F(UpdateMatrices, BadFormulaTextsLeaveTheirErrorAndTheCell) {
    UpdateMatrix m;
    m.resize(1, 2);
    m.setCellText(text("NOSUCH*C(1)"), 0, 0, table_, 0);
    ASSERT_TRUE(errorPending());
    EXPECT_NE(std::string(pendingError.argument2.text()).find(" in \"NOSUCH*C(1)\""),
              std::string::npos)
        << pendingError.argument2.text();
    clearError();
    EXPECT_EQ(m.cellKind(0, 0), 0);
    EXPECT_EQ(m.cells().formulaCount(), 0);
    m.setCellText(text("C(1)*"), 0, 1, table_, 0);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    clearError();
    EXPECT_EQ(m.cellKind(0, 1), 0);
}

// Change a coefficient and re-evaluate: coefficient-only cells follow at offset 0 and through
// evaluateCoefTerms, and keep their value at a positive offset; observation-dependent cells
// move with the offset.
TEST_F(UpdateMatrices, FormulasAreEvaluatedOnDemand) {
    UpdateMatrix m;
    m.resize(1, 3);
    m.setCellText(text("C(1)*10"), 0, 0, table_, 0);
    m.setCellText(text("X*C(2)"), 0, 1, table_, 2); // evaluated at obs 2 + offset
    m.setCellValue(9, 0, 2);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(m.formulaObservation(0, 1), 2);
    EXPECT_EQ(m.evaluateAt(0), 1);
    EXPECT_DOUBLE_EQ(m.value(0, 0), 5);
    EXPECT_DOUBLE_EQ(m.value(0, 1), 3 * 2);
    c_[0] = 0.25;
    c_[1] = 3;
    m.evaluateAt(1);
    EXPECT_DOUBLE_EQ(m.value(0, 0), 5); // unchanged at a positive offset
    EXPECT_DOUBLE_EQ(m.value(0, 1), 4 * 3);
    m.evaluateCoefTerms();
    EXPECT_DOUBLE_EQ(m.value(0, 0), 2.5);
    c_[0] = 1;
    m.evaluateFormulas();
    EXPECT_DOUBLE_EQ(m.value(0, 0), 10);
    EXPECT_DOUBLE_EQ(m.value(0, 1), 3 * 3);
    EXPECT_EQ(m.value(0, 2), 9);
    // An evaluation error is cleared at the end of the pass and leaves NA: X at obs 2 + 6 is
    // outside the workfile.
    m.evaluateAt(6);
    EXPECT_FALSE(errorPending());
    EXPECT_TRUE(isNA(m.value(0, 1)));
}

// Block variants visit the block's cells only.
TEST_F(UpdateMatrices, BlockEvaluationTouchesOnlyTheBlock) {
    UpdateMatrix m;
    m.resize(2, 2);
    m.setCellText(text("C(1)"), 0, 0, table_, 0);
    m.setCellText(text("C(2)"), 1, 1, table_, 0);
    m.setCellText(text("X"), 0, 1, table_, 0);
    m.setCellValue(1, 1, 0);
    List<int> first;
    first.add(0);
    m.evaluateFormulasIn(first, first);
    EXPECT_DOUBLE_EQ(m.value(0, 0), 0.5);
    EXPECT_TRUE(isNA(m.value(1, 1)));
    EXPECT_TRUE(isNA(m.value(0, 1)));
    List<int> both;
    both.add(0);
    both.add(1);
    EXPECT_TRUE(m.isTimeInvariantIn(first, first));
    EXPECT_FALSE(m.isTimeInvariantIn(both, both));
    EXPECT_FALSE(m.isConstantIn(first, first));
    EXPECT_TRUE(m.allCellsSetIn(both, both));
    m.evaluateAtIn(3, both, both); // coefficient cells skipped at a positive offset
    EXPECT_DOUBLE_EQ(m.value(0, 1), 4);
    EXPECT_TRUE(isNA(m.value(1, 1)));
    m.evaluateCoefTermsIn(both, both);
    EXPECT_DOUBLE_EQ(m.value(1, 1), 2);
}

// Removing a formula moves the last one into its place: every other cell keeps its formula.
TEST_F(UpdateMatrices, ReplacingAFormulaKeepsTheOthersAttached) {
    UpdateMatrix m;
    m.resize(1, 3);
    m.setCellText(text("C(1)+1"), 0, 0, table_, 0);
    m.setCellText(text("X*2"), 0, 1, table_, 0);
    m.setCellText(text("C(2)*X"), 0, 2, table_, 0);
    const std::string before1 = str(m.cellText(0, 1)), before2 = str(m.cellText(0, 2));
    EXPECT_EQ(m.replaceCellValue(7, 0, 0), 1);
    EXPECT_EQ(m.cells().formulaCount(), 2);
    EXPECT_EQ(m.cellKind(0, 0), 2);
    EXPECT_EQ(str(m.cellText(0, 0)), "7");
    EXPECT_EQ(str(m.cellText(0, 1)), before1);
    EXPECT_EQ(str(m.cellText(0, 2)), before2);
    EXPECT_EQ(m.cellKind(0, 1), 4);
    EXPECT_EQ(m.cellKind(0, 2), 5);
    m.evaluateFormulas();
    EXPECT_DOUBLE_EQ(m.value(0, 1), 2);
    EXPECT_DOUBLE_EQ(m.value(0, 2), 2);
    // A formula replaced by a formula is compiled again in place.
    EXPECT_EQ(m.replaceCellText(text("C(1)*100"), 0, 2, table_, 0), 1);
    EXPECT_EQ(m.cellKind(0, 2), 3);
    m.evaluateFormulas();
    EXPECT_DOUBLE_EQ(m.value(0, 2), 50);
    EXPECT_TRUE(UpdateMatrix().isTimeInvariant());
    EXPECT_TRUE(UpdateMatrix().isConstant());
}

TEST_F(UpdateMatrices, TransposeMovesFormulasWithTheirCells) {
    UpdateMatrix m;
    m.resize(2, 3);
    m.setCellValue(1, 0, 0);
    m.setCellText(text("C(1)"), 0, 2, table_, 0);
    m.setCellText(text("X"), 1, 1, table_, 0);
    m.transpose();
    ASSERT_EQ(m.rows(), 3);
    ASSERT_EQ(m.cols(), 2);
    EXPECT_EQ(m.cellKind(2, 0), 3);
    EXPECT_EQ(m.cellKind(1, 1), 4);
    EXPECT_EQ(m.cellKind(0, 0), 2);
    EXPECT_EQ(m.cellKind(0, 1), 0);
    m.evaluateFormulas();
    EXPECT_DOUBLE_EQ(m.value(2, 0), 0.5);
    EXPECT_DOUBLE_EQ(m.value(1, 1), 1);
}

// The three text kernels of the general shape on a 2 x 3 matrix.
TEST_F(UpdateMatrices, TextKernels) {
    UpdateMatrix m;
    m.resize(2, 3);
    m.setCellValue(1, 0, 0);
    m.setCellValue(0.25, 1, 0);
    m.setCellText(text("C(1)*2"), 0, 1, table_, 0);
    m.setCellValue(-3, 1, 1);
    m.setCellValue(1.0 / 3.0, 0, 2);
    const vstring sep(";");
    const std::string f = str(m.cellText(0, 1));
    EXPECT_EQ(f, "C(1)*2");
    EXPECT_EQ(str(UpdateMatrix::textByRows(m, sep)), "1;" + f + ";0.3333333333\n0.25;-3;NA");
    EXPECT_EQ(str(UpdateMatrix::textByColumns(m, sep)), "1;0.25;" + f + ";-3;0.3333333333;NA");
    EXPECT_EQ(str(UpdateMatrix::textFlatByRows(m, sep)), "1;" + f + ";0.3333333333;0.25;-3;NA");
    UpdateMatrix empty;
    EXPECT_EQ(str(UpdateMatrix::textByRows(empty, sep)), "");
}

TEST_F(UpdateMatrices, SymmetricAndVectorShapes) {
    UpdateTriangularMatrix s;
    s.resize(3);
    s.setCellValue(1, 0, 0);
    s.setCellValue(2, 1, 0);
    EXPECT_EQ(s.setCellValue(5, 0, 1), 0); // (0, 1) is (1, 0)
    EXPECT_EQ(pendingErrorCode(), err::InvalidOrDuplicateSpecification);
    clearError();
    s.setCellText(text("C(2)"), 1, 1, table_, 0);
    s.setCellValue(4, 2, 1);
    s.setCellValue(6, 2, 2);
    s.evaluateFormulas();
    EXPECT_EQ(s.value(0, 1), 2);
    EXPECT_DOUBLE_EQ(s.value(1, 1), 2);
    EXPECT_EQ(s.cells().formulaCell[0], 1 + 1 * 3); // the column-major index of (1, 1)
    const vstring sep(",");
    EXPECT_EQ(str(s.rowsText(sep)), "1,2,NA\n2,C(2),4\nNA,4,6");
    EXPECT_EQ(str(s.lowerRowsText(sep)), "1\n2,C(2)\nNA,4,6");
    EXPECT_EQ(str(s.lowerColumnsText(sep)), "1,2,NA,C(2),4,6");
    EXPECT_EQ(str(s.upperRowsText(sep)), "1,2,NA,C(2),4,6");
    EXPECT_FALSE(s.allCellsSet());
    EXPECT_FALSE(s.lineAllSet(0));
    EXPECT_TRUE(s.lineAllSet(1));

    UpdateVector v;
    v.resize(3);
    v.setCellText(text("C(1)+X"), 1, table_, 3);
    v.setCellValue(2, 2);
    v.evaluateAt(0);
    EXPECT_DOUBLE_EQ(v.value(1), 0.5 + 4);
    EXPECT_EQ(str(v.toText(sep)).substr(0, 3), "NA,");
    EXPECT_EQ(v.cellKind(0), 0);
    EXPECT_EQ(v.cellKind(2), 2);
}

// d vec(M) / d C(1)' by columns: row i + j x rows. M = [C(1)*X, 2; C(1)^2, unset]: the
// derivatives are X, 2 C(1), 0 and an NA row for the unset cell.
TEST_F(UpdateMatrices, DeriveIntoDifferentiatesTheVectorisedMatrix) {
    UpdateMatrix m;
    m.resize(2, 2);
    m.setCellText(text("C(1)*X"), 0, 0, table_, 0);
    m.setCellText(text("C(1)^2"), 1, 0, table_, 0);
    m.setCellValue(2, 0, 1);
    MathExpr list(table_, "{C(1)}");
    UpdateMatrix d;
    m.deriveInto(list, d, table_, 1);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(d.rows(), 4);
    ASSERT_EQ(d.cols(), 1);
    d.evaluateFormulas();
    EXPECT_EQ(d.cellKind(0, 0), 4);
    EXPECT_DOUBLE_EQ(d.value(0, 0), 1);   // X at obs 0
    EXPECT_DOUBLE_EQ(d.value(1, 0), 1.0); // 2 C(1) = 1
    EXPECT_EQ(d.cellKind(2, 0), 2);
    EXPECT_EQ(d.value(2, 0), 0);
    EXPECT_TRUE(isNA(d.value(3, 0)));
    // By rows the number cell (0, 1) is row 1 and (1, 0) row 2.
    UpdateMatrix r;
    m.deriveInto(list, r, table_, 0);
    r.evaluateFormulas();
    EXPECT_EQ(r.value(1, 0), 0);
    EXPECT_DOUBLE_EQ(r.value(2, 0), 1.0);
    c_[0] = 3;
    r.evaluateCoefTerms();
    EXPECT_DOUBLE_EQ(r.value(2, 0), 6);

    // Cell by cell by one symbol: formula cells only, the number cell ends NA.
    MathExpr x(table_, "X");
    UpdateMatrix byX;
    m.deriveCellsInto(x, byX, table_);
    byX.evaluateFormulas();
    EXPECT_DOUBLE_EQ(byX.value(0, 0), 3); // C(1)
    EXPECT_EQ(byX.value(1, 0), 0);
    EXPECT_TRUE(isNA(byX.value(0, 1)));
}

// The linear coefficients by {C(1), C(2)}: 2 C(1) + 3 C(2) gives 2, 3; a number gives 0, 0.
TEST_F(UpdateMatrices, LinearCoefficientsIntoAndTheNonlinearError) {
    UpdateMatrix m;
    m.resize(2, 2);
    m.setCellText(text("2*C(1)+3*C(2)"), 0, 0, table_, 0);
    m.setCellValue(5, 1, 0);
    m.setCellText(text("C(2)"), 0, 1, table_, 0);
    m.setCellText(text("C(1)-C(2)*X"), 1, 1, table_, 0);
    MathExpr list(table_, "{C(1), C(2)}");
    UpdateMatrix f;
    m.linearCoefficientsInto(list, f, table_, 1);
    ASSERT_FALSE(errorPending());
    f.evaluateFormulas();
    const double expected[4][2] = {{2, 3}, {0, 0}, {0, 1}, {1, -1}}; // X = 1 at obs 0
    for (int g = 0; g < 4; ++g)
        for (int k = 0; k < 2; ++k)
            EXPECT_DOUBLE_EQ(f.value(g, k), expected[g][k]) << g << "," << k;
    EXPECT_EQ(f.cellKind(3, 1), 4); // -X varies with the observation

    UpdateMatrix n;
    n.resize(1, 1);
    n.setCellText(text("C(1)*C(2)"), 0, 0, table_, 0);
    n.linearCoefficientsInto(list, f, table_, 1);
    EXPECT_EQ(pendingErrorCode(), err::IsNonlinear);
    EXPECT_STREQ(errorMessageText().text(), "Specification  is nonlinear");
    clearError();
}

TEST_F(UpdateMatrices, SymbolicProducts) {
    // Zero matrices multiply to the constant 0 in every cell.
    UpdateMatrix z1, z2, p;
    z1.resize(2, 3);
    z1.fillAll(0);
    z2.resize(3, 2);
    z2.fillAll(0);
    UpdateMatrix::multiplyInto(z1, z2, p, table_, 0, 0);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(p.rows(), 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(p.cellKind(i, j), 2);
            EXPECT_EQ(p.value(i, j), 0);
        }
    UpdateMatrix::multiplyInto(z1, z1, p, table_, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixFunctionSizeMismatch);
    clearError();

    // a = [1, C(1); 0, 2], S = diag(2, 3): a S a' = [2 + 3 C(1)^2, 6 C(1); 6 C(1), 12] and
    // a' S a = [2, 2 C(1); 2 C(1), 2 C(1)^2 + 12].
    UpdateMatrix a;
    a.resize(2, 2);
    a.setCellValue(1, 0, 0);
    a.setCellText(text("C(1)"), 0, 1, table_, 0);
    a.setCellValue(0, 1, 0);
    a.setCellValue(2, 1, 1);
    UpdateTriangularMatrix s, q;
    s.resize(2);
    s.setCellValue(2, 0, 0);
    s.setCellValue(0, 1, 0);
    s.setCellValue(3, 1, 1);
    UpdateMatrix::quadraticFormInto(a, s, q, table_, 1);
    ASSERT_FALSE(errorPending());
    q.evaluateFormulas();
    EXPECT_DOUBLE_EQ(q.value(0, 0), 2 + 3 * 0.25);
    EXPECT_DOUBLE_EQ(q.value(1, 0), 3);
    EXPECT_DOUBLE_EQ(q.value(1, 1), 12);
    EXPECT_EQ(q.cellKind(1, 1), 2);
    EXPECT_EQ(q.cellKind(0, 0), 3);
    UpdateMatrix::quadraticFormInto(a, s, q, table_, 0);
    q.evaluateFormulas();
    EXPECT_DOUBLE_EQ(q.value(0, 0), 2);
    EXPECT_DOUBLE_EQ(q.value(1, 0), 1);
    EXPECT_DOUBLE_EQ(q.value(1, 1), 2 * 0.25 + 12);
    c_[0] = 2;
    q.evaluateCoefTerms();
    EXPECT_DOUBLE_EQ(q.value(1, 1), 2 * 4 + 12);

    // Number cells enter a product with every digit: 1/3 x 3 is 1.
    UpdateMatrix third, three, one;
    third.resize(1, 1);
    third.setCellValue(1.0 / 3.0, 0, 0);
    three.resize(1, 1);
    three.setCellValue(3, 0, 0);
    UpdateMatrix::multiplyInto(third, three, one, table_, 0, 0);
    EXPECT_DOUBLE_EQ(one.value(0, 0), 1);
}

TEST_F(UpdateMatrices, SymbolsOfClass) {
    makeSeries("Z", {1, 1, 1, 1, 1, 1, 1, 1});
    UpdateMatrix m;
    m.resize(1, 3);
    m.setCellText(text("Z*C(1)"), 0, 0, table_, 0);
    m.setCellText(text("X+Z"), 0, 1, table_, 0);
    m.setCellValue(1, 0, 2);
    EXPECT_EQ(str(m.symbolsOfClass(TypeSeries, table_, 0)), "X Z");
    EXPECT_EQ(str(m.cellSymbolsOfClass(0, 0, TypeSeries, table_, 0)), "Z");
    EXPECT_EQ(str(m.cellSymbolsOfClass(0, 2, TypeSeries, table_, 0)), "");
}

} // namespace
