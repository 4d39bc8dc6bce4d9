// conversions_test.cpp - assignment between numeric kinds, series and groups over samples,
// promotion, column copies and means.
//
// Matrices are written out by hand in storage order (column by column). The
// workfile tests use an annual workfile 2001-2010: observation t is the year
// 2001 + t.
#include "workfile/series_conversions.h"

#include "core/dates.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<double> storedCells(const BaseMatrix& m) {
    return std::vector<double>(m.cells(), m.cells() + m.cellCount());
}

void setCells(BaseMatrix& m, const std::vector<double>& values) {
    ASSERT_EQ(static_cast<int>(values.size()), m.cellCount());
    for (std::size_t i = 0; i < values.size(); ++i)
        m.cells()[i] = values[i];
}

// Element-wise equality where NA equals only NA.
void expectCells(const double* got, const std::vector<double>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(got[i])) << "cell " << i << " is " << got[i];
        else
            EXPECT_EQ(got[i], expected[i]) << "cell " << i;
    }
}

void expectShape(const BaseMatrix& m, int columns, int rows) {
    EXPECT_EQ(m.columnCount(), columns);
    EXPECT_EQ(m.rowCount(), rows);
}

std::string message() {
    return errorMessageText().text();
}

class MatrixConversions : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

// ---------------------------------------------------------------------------
// Between matrix kinds

TEST_F(MatrixConversions, SameStorageKindsCopyCellForCell) {
    Matrix column(1, 3);
    setCells(column, {1, 2, 3});
    Vector v(3);
    assignFrom(&v, &column, 0, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(storedCells(v), (std::vector<double>{1, 2, 3}));

    coefficient beta(3);
    assignFrom(&beta, &v, 0, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(storedCells(beta), (std::vector<double>{1, 2, 3}));

    Matrix back(1, 3);
    assignOverSample(back, beta);
    EXPECT_EQ(storedCells(back), (std::vector<double>{1, 2, 3}));

    TriangularMatrix s(2), t(2);
    setCells(s, {1, 2, 3});
    assignOverSample(t, s);
    EXPECT_EQ(storedCells(t), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(MatrixConversions, ResizingToTheSourceShape) {
    // One row of three values makes the vector a row vector of three.
    Matrix row(3, 1);
    setCells(row, {4, 5, 6});
    Vector v(5);
    assignFrom(&v, &row, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(v, 3, 1);
    EXPECT_FALSE(v.isColumnVector());
    EXPECT_EQ(storedCells(v), (std::vector<double>{4, 5, 6}));

    Matrix big(3, 2);
    setCells(big, {1, 2, 3, 4, 5, 6});
    Matrix small(1, 1);
    assignFrom(&small, &big, 1, nullptr, nullptr, nullptr, 1);
    expectShape(small, 3, 2);
    EXPECT_EQ(storedCells(small), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

TEST_F(MatrixConversions, ShapeErrorsLeaveTheTargetUntouched) {
    struct Case {
        const char* what;
        std::unique_ptr<BaseMatrix> source, target;
        int resize, error;
    };
    Case cases[] = {
        {"matrix of another shape without resize", std::make_unique<Matrix>(3, 3),
         std::make_unique<Matrix>(2, 2), 0, err::MatrixResizeNotAllowed},
        {"two-dimensional matrix into a vector", std::make_unique<Matrix>(3, 2),
         std::make_unique<Vector>(2), 1, err::MatrixIsTwoDimensional},
        {"two-dimensional matrix into a coefficient vector", std::make_unique<Matrix>(2, 2),
         std::make_unique<coefficient>(2), 1, err::MatrixIsTwoDimensional},
        {"matrix that is not square into a symmetric one", std::make_unique<Matrix>(3, 2),
         std::make_unique<TriangularMatrix>(2), 1, err::TriangularOrAsymmetric},
        {"larger square matrix into a symmetric one without resize", std::make_unique<Matrix>(3, 3),
         std::make_unique<TriangularMatrix>(2), 0, err::MatrixResizeNotAllowed},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        c.source->fill(1);
        c.target->fill(7);
        const std::vector<double> before = storedCells(*c.target);
        const int columns = c.target->columnCount(), rows = c.target->rowCount();
        assignFrom(c.target.get(), c.source.get(), c.resize, nullptr, nullptr, nullptr, 1);
        EXPECT_EQ(pendingErrorCode(), c.error);
        expectShape(*c.target, columns, rows);
        EXPECT_EQ(storedCells(*c.target), before);
    }
}

TEST_F(MatrixConversions, FullMatrixGivesItsLowerTriangleToASymmetricOne) {
    // Rows (1 2 3), (4 5 6), (7 8 9): not symmetric, and the lower triangle wins.
    Matrix m(3, 3);
    setCells(m, {1, 4, 7, 2, 5, 8, 3, 6, 9});
    TriangularMatrix s(2);
    assignFrom(&s, &m, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(s, 3, 3);
    EXPECT_EQ(storedCells(s), (std::vector<double>{1, 4, 7, 5, 8, 9}));
    EXPECT_EQ(*s.cellAddress(2, 0), 7); // row 1, column 3 mirrors row 3, column 1
}

TEST_F(MatrixConversions, SymmetricMatrixExpandsIntoBothTriangles) {
    TriangularMatrix s(3);
    setCells(s, {1, 2, 3, 4, 5, 6});
    Matrix m(1, 1);
    assignFrom(&m, &s, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(m, 3, 3);
    EXPECT_EQ(storedCells(m), (std::vector<double>{1, 2, 3, 2, 4, 5, 3, 5, 6}));

    std::unique_ptr<Matrix> made(expandToMatrix(s, nullptr));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(storedCells(*made), storedCells(m));
}

TEST_F(MatrixConversions, PairsWithoutAConversionAreTypeErrors) {
    TriangularMatrix s(1);
    Vector v(1);
    assignFrom(&v, &s, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::AssignedTo);
    EXPECT_EQ(message(), "SYM assigned to VECTOR");
}

TEST_F(MatrixConversions, NoSourceSelfAssignmentAndAPendingError) {
    Matrix m(1, 1);
    m.cells()[0] = 3;
    assignFrom(&m, nullptr, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::NoSourceToAssign);
    clearError();

    assignFrom(&m, &m, 0, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(m.cells()[0], 3);

    Matrix other(1, 1);
    other.cells()[0] = 8;
    raiseError(err::MatrixSizeError);
    assignFrom(&m, &other, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    EXPECT_EQ(m.cells()[0], 3);
    // The 158 of a missing source never hides the first cause.
    assignFrom(&m, nullptr, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
}

TEST_F(MatrixConversions, OneDimensionalMatricesBecomeVectors) {
    Matrix row(3, 1), column(1, 3), square(2, 2);
    setCells(row, {1, 2, 3});
    setCells(column, {4, 5, 6});
    std::unique_ptr<Vector> r(toVector(row)), c(toVector(column));
    ASSERT_NE(r, nullptr);
    ASSERT_NE(c, nullptr);
    expectShape(*r, 3, 1);
    EXPECT_FALSE(r->isColumnVector());
    EXPECT_EQ(storedCells(*r), (std::vector<double>{1, 2, 3}));
    expectShape(*c, 1, 3);
    EXPECT_TRUE(c->isColumnVector());
    EXPECT_EQ(storedCells(*c), (std::vector<double>{4, 5, 6}));

    EXPECT_EQ(toVector(square), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MatrixIsTwoDimensional);
}

TEST_F(MatrixConversions, VectorShapeGivesAColumnOrARowMatrix) {
    Vector column(3), row(2, 0, 0);
    setCells(column, {1, 2, 3});
    setCells(row, {4, 5});
    std::unique_ptr<Matrix> c(fromVectorShape(column)), r(fromVectorShape(row));
    ASSERT_NE(c, nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(c->typeCode(), TypeMatrix);
    expectShape(*c, 1, 3);
    expectShape(*r, 2, 1);
    EXPECT_EQ(storedCells(*c), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(storedCells(*r), (std::vector<double>{4, 5}));
}

TEST_F(MatrixConversions, SymmetryCheckBeforeTakingTheTriangle) {
    struct Case {
        const char* what;
        int columns, rows;
        std::vector<double> cells;
        int error;
    };
    const Case cases[] = {
        {"mirror cells within 1e-10", 2, 2, {1, 2 + 1e-11, 2, 1}, 0},
        {"mirror cells 0.001 apart", 2, 2, {1, 2.001, 2, 1}, err::TriangularOrAsymmetric},
        {"a pair holding NA passes", 2, 2, {1, 5, NA, 1}, 0},
        {"not square", 3, 2, {1, 2, 3, 4, 5, 6}, err::TriangularOrAsymmetric},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearError();
        Matrix m(c.columns, c.rows);
        setCells(m, c.cells);
        TriangularMatrix result(2);
        result.fill(7);
        EXPECT_EQ(toTriangularMatrix(m, &result, 1), &result);
        EXPECT_EQ(pendingErrorCode(), c.error);
        if (c.error == 0)
            expectCells(result.cells(), {1, c.cells[1], 1});
        else
            EXPECT_EQ(storedCells(result), (std::vector<double>{7, 7, 7}));
    }
    // Without the check any square matrix gives its lower triangle.
    clearError();
    Matrix m(2, 2);
    setCells(m, {1, 2.001, 2, 1});
    std::unique_ptr<TriangularMatrix> made(toTriangularMatrix(m, nullptr, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(storedCells(*made), (std::vector<double>{1, 2.001, 1}));
}

TEST_F(MatrixConversions, PromotionToFullMatrices) {
    Matrix m(2, 2);
    Vector v(2);
    coefficient b(2);
    TriangularMatrix s(2);
    setCells(s, {1, 2, 3});
    EXPECT_EQ(asFullMatrix(&m, 1), &m);
    EXPECT_EQ(asFullMatrix(&v, 1), &v);
    EXPECT_EQ(asFullMatrix(&b, 1), &b);
    EXPECT_EQ(asFullMatrix(&s, 0), &s);
    std::unique_ptr<BaseMatrix> full(asFullMatrix(&s, 1));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->typeCode(), TypeMatrix);
    EXPECT_EQ(storedCells(*full), (std::vector<double>{1, 2, 2, 3}));
    EXPECT_EQ(pendingErrorCode(), 0);
}

// ---------------------------------------------------------------------------
// Series and groups over samples

class SampleConversions : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqAnnual, vstring("2001"), vstring("2010")), 1)
            << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    Vector* makeVector(const char* name, const std::vector<double>& values) {
        auto* v = new Vector(vstring(name), int(values.size()), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        setCells(*v, values);
        return v;
    }
    // Every history line of the object's label, oldest first.
    static std::vector<std::string> historyLines(nobject& object) {
        std::vector<std::string> lines;
        if (const nobLabel* label = labelRecord(object, false))
            for (int i = 0; i < label->history.count(); ++i)
                lines.emplace_back(label->history.at(i).text());
        return lines;
    }
    sample& current() { return *wf_->currentSample(); }
    void smpl(const char* text) { ASSERT_EQ(current().setFromText(vstring(text), 0), 1); }

    workfile* wf_ = nullptr;
};

TEST_F(SampleConversions, VectorFillsTheIncludedObservationsInOrder) {
    // Eight included observations with a gap: 2001-2003 and 2006-2010.
    smpl("2001 2003 2006 2010");
    series* y = makeSeries("Y", {});
    Vector* five = makeVector("V5", {1, 2, 3, 4, 5});
    assignFrom(y, five, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectCells(y->values(), {1, 2, 3, NA, NA, 4, 5, NA, NA, NA});
    // The sample's text (two blanks between its pairs) and the line make 55
    // characters, so the sample takes a line of its own, continued by the
    // command.
    EXPECT_EQ(historyLines(*y), (std::vector<std::string>{"Modified: 2001 2003  2006 2010 =>",
                                                          "Converted from the matrix/vector V5"}));

    // A row matrix goes the same way, into a new series when none is given.
    Matrix row(2, 1);
    setCells(row, {8, 9});
    std::unique_ptr<series> made(toSeries(row, &current(), nullptr, nullptr));
    ASSERT_NE(made, nullptr);
    expectCells(made->values(), {8, 9, NA, NA, NA, NA, NA, NA, NA, NA});
}

TEST_F(SampleConversions, ConversionsIntoASeriesThatFail) {
    smpl("2002 2009");
    series* y = makeSeries("Y", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Vector* nine = makeVector("V9", {1, 2, 3, 4, 5, 6, 7, 8, 9});
    assignFrom(y, nine, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::NotSampleLength);
    EXPECT_EQ(message(), "V9 is not the same length as the sample");
    clearError();

    Matrix square(2, 2);
    assignFrom(y, &square, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::NotOneDimensional);
    clearError();

    Vector one(1);
    const int lag = -1;
    assignFrom(y, &one, 1, nullptr, nullptr, &lag, 1);
    EXPECT_EQ(pendingErrorCode(), err::LagInConversion);
    clearError();

    auto* beta = new coefficient(vstring("BETA"), 10, 1, 1);
    assignFrom(y, beta, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), err::AssignedTo);
    EXPECT_EQ(message(), "COEF BETA assigned to SERIES Y");
    clearError();

    // Without resize a vector shorter than the series is a size error.
    Vector three(3);
    assignOverSample(*y, three);
    EXPECT_EQ(pendingErrorCode(), err::MatrixResizeNotAllowed);
    clearError();
    expectCells(y->values(), {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
}

TEST_F(SampleConversions, SeriesBecomesAVectorOfItsValuesOverTheSample) {
    series* x = makeSeries("X", {1, 2, NA, 4, 5, 6, 7, 8, 9, 10});
    smpl("2001 2005");
    struct Case {
        const char* what;
        int dropNA;
        const int* lag;
        std::vector<double> values;
    };
    const int back = -1;
    const Case cases[] = {
        {"NA dropped", 1, nullptr, {1, 2, 4, 5}},
        {"NA kept", 0, nullptr, {1, 2, NA, 4, 5}},
        // X(-1) over 2001-2005 is NA, 1, 2, NA, 4.
        {"lagged, NA dropped", 1, &back, {1, 2, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vector v(1);
        assignFrom(&v, x, 1, &current(), c.lag, nullptr, c.dropNA);
        EXPECT_EQ(pendingErrorCode(), 0);
        ASSERT_EQ(v.length(), int(c.values.size()));
        expectCells(v.cells(), c.values);
    }
    Matrix m(1, 1);
    assignFrom(&m, x, 1, nullptr, nullptr, nullptr, 1);
    expectShape(m, 1, 4);
    expectCells(m.cells(), {1, 2, 4, 5});

    std::unique_ptr<BaseMatrix> full(asFullMatrix(x, 0));
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->typeCode(), TypeMatrix);
    expectCells(full->cells(), {1, 2, 4, 5});
}

TEST_F(SampleConversions, GroupColumnsWithLagsOverTheSample) {
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    series* y = makeSeries("Y", {10, 20, 30, 40, NA, 60, 70, 80, 90, 100});
    series_list g;
    g.addMember(x, 0, 0, AtListEnd, 1, nullptr);
    g.addMember(y, -1, 0, AtListEnd, 1, nullptr);
    g.addMember(y, 1, 0, AtListEnd, 1, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);

    // 2001-2004 and 2007-2010: Y(-1) has no value in 2001, Y(1) none in 2010,
    // and Y(1) is NA in 2004.
    smpl("2001 2004 2007 2010");
    Matrix all(1, 1);
    toMatrixOverSample(all, g, &current(), 0, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(all, 3, 8);
    expectCells(all.cells(), {1,  2,  3,  4,  7,  8,  9,   10,   // X
                              NA, 10, 20, 30, 60, 70, 80,  90,   // Y(-1)
                              20, 30, 40, NA, 80, 90, 100, NA}); // Y(1)

    // Dropping NA keeps 2002, 2003, 2007, 2008 and 2009.
    Matrix complete(1, 1);
    assignFrom(&complete, &g, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(complete, 3, 5);
    expectCells(complete.cells(), {2, 3, 7, 8, 9, 10, 20, 60, 70, 80, 30, 40, 80, 90, 100});
    // The current sample itself is not changed.
    EXPECT_EQ(current().includedCount, 8);
}

TEST_F(SampleConversions, AppendingColumnsAndTheErrorsOfTheColumnFill) {
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    smpl("2008 2010");
    Matrix m(1, 3);
    setCells(m, {-1, -2, -3});
    fillMatrixOverSample(m, *x, &current(), 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectShape(m, 2, 3);
    EXPECT_EQ(storedCells(m), (std::vector<double>{-1, -2, -3, 8, 9, 10}));

    Matrix wrongRows(1, 2);
    fillMatrixOverSample(wrongRows, *x, &current(), 1);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeErrorOnAppend);
    clearError();

    Matrix notAList(1, 10);
    fillMatrixOverSample(m, notAList, &current(), 0);
    EXPECT_EQ(pendingErrorCode(), err::NeedsSeriesOrGroup);
    clearError();

    sample none(current());
    none.selectEmptyAt(2);
    fillMatrixOverSample(m, *x, &none, 0);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    expectShape(m, 2, 3);
}

TEST_F(SampleConversions, MatrixColumnsGoIntoTheMembersOfAGroup) {
    series* a = makeSeries("A", {});
    series* b = makeSeries("B", {});
    series_list g;
    g.addMember(a, 0, 0, AtListEnd, 1, nullptr);
    g.addMember(b, 0, 0, AtListEnd, 1, nullptr);
    smpl("2009 2010");
    Matrix m(2, 2);
    setCells(m, {1, 2, 3, 4});
    assignFrom(&g, &m, 1, nullptr, nullptr, nullptr, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    expectCells(a->values(), {NA, NA, NA, NA, NA, NA, NA, NA, 1, 2});
    expectCells(b->values(), {NA, NA, NA, NA, NA, NA, NA, NA, 3, 4});
    for (series* s : {a, b}) {
        EXPECT_EQ(
            historyLines(*s),
            (std::vector<std::string>{"Modified: 2009 2010 // Converted from a matrix or vector"}));
    }
}

TEST_F(SampleConversions, ColumnCopyOverTheSampleWithAnOffset) {
    Matrix target(2, 10), source(2, 10);
    target.fill(0);
    for (int i = 0; i < 20; ++i)
        source.cells()[i] = i + 1;
    smpl("2004 2006");
    // Rows 2 to 5 (the sample's first, 3, less the offset 1) of source column 2.
    copyColumnOverSample(target, source, current(), 0, 1, 1);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(storedCells(target), (std::vector<double>{0, 0, 13, 14, 15, 16, 0, 0, 0, 0,
                                                        0, 0, 0,  0,  0,  0,  0, 0, 0, 0}));

    struct Case {
        const char* what;
        int targetColumn, sourceColumn, offset;
    };
    const Case bad[] = {
        {"no such target column", 2, 0, 0},
        {"no such source column", 0, -1, 0},
        {"rows before the first", 0, 0, 4},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        clearError();
        copyColumnOverSample(target, source, current(), c.targetColumn, c.sourceColumn, c.offset);
        EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
    }
    clearError();
    Matrix shortTarget(1, 5);
    copyColumnOverSample(shortTarget, source, current(), 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
}

TEST_F(SampleConversions, ColumnMeansOverTheIncludedObservations) {
    Matrix m(3, 10);
    for (int t = 0; t < 10; ++t) {
        m.cells()[t] = t + 1;            // 1..10
        m.cells()[10 + t] = 2 * (t + 1); // 2..20
        m.cells()[20 + t] = t == 5 ? NA : 1;
    }
    // 2002, 2003 and 2006: rows 1, 2 and 5.
    smpl("2002 2003 2006 2006");
    dblArray means(2);
    columnMeansOverSample(m, &means, &current());
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_DOUBLE_EQ(means.elements()[0], (2 + 3 + 6) / 3.0);
    EXPECT_DOUBLE_EQ(means.elements()[1], (4 + 6 + 12) / 3.0);

    dblArray three(4);
    three.fill(-1);
    columnMeansOverSample(m, &three, &current());
    EXPECT_TRUE(isNA(three.elements()[2])) << "an NA makes the mean NA";
    EXPECT_EQ(three.elements()[3], -1) << "only as many columns as the matrix has";

    Matrix shortMatrix(1, 4);
    columnMeansOverSample(shortMatrix, &means, &current());
    EXPECT_EQ(pendingErrorCode(), err::MatrixSizeError);
}

} // namespace
