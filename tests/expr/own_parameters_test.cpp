// own_parameters_test.cpp - the own parameters of a compiled expression (@COEF(i)): the
// compiler's errors, the values both evaluators read, the growth of the vector, its sharing
// with copies and the residual form, the bracket term's @COEF coefficients and the text for
// the symbolic algebra layer. Values are worked out by hand.
//
// The workfile is the quarterly 1990:1 to 1991:4 one with X = 1..8 and Y = 10..80.
#include "core/na.h"
#include "core/pending_error.h"
#include "expr/arma_terms.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/series_generation.h"
#include "expr/stack_evaluator.h"
#include "quarterly_workfile_fixture.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

class OwnParametersTest : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("Y", {10, 20, 30, 40, 50, 60, 70, 80});
    }
    series* found(const char* name) {
        return static_cast<series*>(wf_->findObject(name, 0, false));
    }
};

bool same(double a, double b) {
    return (isNA(a) && isNA(b)) || a == b;
}

std::shared_ptr<OwnParameters> vectorOf(std::vector<double> values) {
    return std::make_shared<OwnParameters>(std::move(values));
}

TEST_F(OwnParametersTest, CompileErrors) {
    struct Case {
        const char* formula;
        int code;
        const char* message; // the error's whole text, or null to skip it
    } cases[] = {
        {"@COEF", err::IndexMissing, "Index missing for @COEF"},
        {"X + @coef()", err::IndexMissing, "Index missing for @COEF"},
        {"@COEF( , 3)", err::IndexMissing, "Index missing for @COEF"},
        {"@COEF(0)", err::NotValidIndex, "0 is not a valid index for @COEF"},
        {"@COEF(1-3)", err::NotValidIndex, "1-3 is not a valid index for @COEF"},
        // An index that evaluates to NA counts as 0.
        {"@COEF(NA)", err::NotValidIndex, nullptr},
        {"@COEF(1, 2, 3)", err::TooManyArguments, nullptr},
        // An operand where an operator belongs.
        {"X @COEF(1)", err::SyntaxError, nullptr},
        {"@COEF(1) @COEF(2)", err::SyntaxError, nullptr},
        // The start value is an expression of the workfile's names.
        {"@COEF(1, NOSUCHNAME)", err::NotDefined, nullptr},
        {"@COEF(1", err::UnmatchedParenthesis, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        RPNequation eq;
        parseAndCompile(eq, vstring(c.formula), 0);
        EXPECT_EQ(pendingErrorCode(), c.code);
        if (c.message != nullptr) {
            EXPECT_STREQ(errorMessageText().text(), c.message);
        }
        clearError();
    }
}

// The value at observation 2 (X = 3, Y = 30) of formulas read without any
// parameter set from outside: a start value, or NA.
TEST_F(OwnParametersTest, ValuesFromStartValues) {
    struct Case {
        const char* formula;
        double value;
        int paramCount;
    } cases[] = {
        {"@COEF(1, 3) + X", 6, 1},
        {"@coef(2)", NA, 2},
        {"@COEF(2) + X", NA, 2},
        {"@COEF(1, NA)", NA, 1},
        // Later references read the element the first one set.
        {"@COEF(1, 2) * @COEF(1)", 4, 1},
        // The last start value written is the one stored.
        {"@COEF(1, 2) + @COEF(1, 5)", 10, 1},
        // The index and the start value are expressions.
        {"@COEF(1 + 1, 4) - @COEF(1, 1)", 3, 2},
        {"@COEF(1.9, 4)", 4, 1},
        // The start value is taken at the first observation of the sample.
        {"@COEF(3, X(1)) * 10", 20, 3},
        {"@COEF(1, -2.5)^2", 6.25, 1},
        // Inside a lag macro the parameter takes no lag.
        {"D(X * @COEF(1, 2))", 2, 1},
        {"(@COEF(1, 1) + @COEF(2, 2)) * (@COEF(3, 3) - Y / 10)", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        RPNequation eq;
        parseAndCompile(eq, vstring(c.formula), 0);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(eq.paramCount, c.paramCount);
        eq.bindData();
        EXPECT_TRUE(same(evaluateAt(eq, 2), c.value)) << evaluateAt(eq, 2);
        // The block evaluator reads the same element.
        double out[8];
        std::uint16_t errors[8];
        evaluateBlock(eq, 0, 8, out, errors);
        EXPECT_TRUE(same(out[2], c.value)) << out[2];
        EXPECT_EQ(errors[2], 0);
    }
}

// The assignment command: Y = @COEF(1, 3) + X over the whole workfile.
TEST_F(OwnParametersTest, SeriesAssignment) {
    ASSERT_EQ(generateSeries(vstring("Z = @COEF(1, 3) + X"), nullptr), 1);
    ASSERT_FALSE(errorPending());
    const double* z = found("Z")->values();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(z[t], t + 4.0) << t;
    ASSERT_EQ(generateSeries(vstring("W = X * @COEF(2)"), nullptr), 1);
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE(isNA(found("W")->values()[t])) << t;
}

// An element at or beyond paramCount is NA even when the vector holds it;
// values set from outside are read at once and survive a recompile.
TEST_F(OwnParametersTest, ParametersSetFromOutside) {
    RPNequation eq;
    parseAndCompile(eq, vstring("@COEF(3, 7) + X"), 0);
    ASSERT_FALSE(errorPending());
    eq.bindData();
    EXPECT_EQ(evaluateAt(eq, 0), 8.0);
    const auto given = vectorOf({1, 2, 3, 4});
    eq.setOwnParams(given, 2);
    EXPECT_EQ(eq.params, given);
    EXPECT_TRUE(isNA(evaluateAt(eq, 0)));
    eq.setOwnParams(given, 3);
    EXPECT_EQ(evaluateAt(eq, 0), 4.0);
    // A count beyond the vector's size is held to the size.
    eq.setOwnParams(given, 9);
    EXPECT_EQ(eq.paramCount, 4);
    // Compiling again keeps the vector and registers into it.
    parseAndCompile(eq, vstring("@COEF(4) * X + @COEF(2, 20)"), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(eq.params, given);
    eq.bindData();
    EXPECT_EQ(evaluateAt(eq, 1), 28.0);
    EXPECT_EQ((*given)[1], 20.0);
    // Releasing the vector: every reference is NA.
    eq.setOwnParams(nullptr, 5);
    EXPECT_EQ(eq.paramCount, 0);
    EXPECT_TRUE(isNA(evaluateAt(eq, 1)));
}

// Making room for element k (0-based): a new vector of max(k, 8) NAs, a
// short one grown to k + min(k, 64), values kept, paramCount at least k + 1.
TEST_F(OwnParametersTest, RoomForAnElement) {
    struct Case {
        bool hasVector;
        std::vector<double> before;
        int count;
        int k;
        std::size_t size;
        int countAfter;
    } cases[] = {
        {false, {}, 0, 0, 8, 1},
        {false, {}, 0, 7, 8, 8},
        {false, {}, 0, 8, 16, 9},
        {false, {}, 0, 100, 164, 101},
        {true, {1, 2, 3}, 3, 1, 3, 3},
        {true, {1, 2, 3}, 1, 2, 3, 3},
        {true, {1, 2, 3}, 3, 3, 6, 4},
        {true, {1, 2, 3, 4, 5, 6, 7, 8}, 8, 20, 40, 21},
        {true, std::vector<double>(100, 1.0), 100, 200, 264, 201},
        // An empty vector still gets room for the element (k + min(k, 64)
        // alone would leave it empty).
        {true, {}, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.k);
        RPNequation eq;
        if (c.hasVector) eq.setOwnParams(vectorOf(c.before), c.count);
        eq.makeRoomForParam(c.k, 0.5);
        ASSERT_NE(eq.params, nullptr);
        EXPECT_EQ(eq.params->size(), c.size);
        EXPECT_EQ(eq.paramCount, c.countAfter);
        EXPECT_EQ((*eq.params)[static_cast<std::size_t>(c.k)], 0.5);
        for (std::size_t i = 0; i < eq.params->size(); ++i) {
            if (static_cast<int>(i) == c.k) continue;
            const double was = i < c.before.size() ? c.before[i] : NA;
            EXPECT_TRUE(same((*eq.params)[i], was)) << i;
        }
    }
    // Growing past 8 elements through the compiler keeps the earlier ones.
    RPNequation eq;
    parseAndCompile(eq, vstring("@COEF(2, 5) + @COEF(9, 1) + @COEF(30)"), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(eq.params->size(), 58u); // 8, then 16 for element 8, then 29 + 29
    EXPECT_EQ(eq.paramCount, 30);
    EXPECT_EQ(eq.ownParam(1), 5.0);
    EXPECT_EQ(eq.ownParam(8), 1.0);
    EXPECT_TRUE(isNA(eq.ownParam(0)));
    EXPECT_TRUE(isNA(eq.ownParam(29)));
    EXPECT_TRUE(isNA(eq.ownParam(30)));
}

// Copies take a reference to the same vector; the residual form reads the
// equation's vector and follows it when the equation gets a new one.
TEST_F(OwnParametersTest, SharedWithCopiesAndTheResidualForm) {
    RPNequation eq;
    parseAndCompile(eq, vstring("Y = @COEF(1, 2) * X"), CompileFlag::SeriesAssignment);
    ASSERT_FALSE(errorPending());
    RPNequation copy(eq);
    EXPECT_EQ(copy.params, eq.params);
    EXPECT_EQ(eq.params.use_count(), 2);
    (*copy.params)[0] = 4;
    eq.bindData();
    EXPECT_EQ(evaluateAt(eq, 1), 8.0);
    // Each keeps its own count: room made through the copy is NA to the
    // original until it registers the element itself.
    copy.makeRoomForParam(1, 9);
    EXPECT_EQ(copy.paramCount, 2);
    EXPECT_EQ(eq.paramCount, 1);
    EXPECT_TRUE(isNA(eq.ownParam(1)));
    EXPECT_EQ(copy.ownParam(1), 9.0);

    // Compiling the residual form registers the start value again.
    compileResidualForm(eq);
    ASSERT_FALSE(errorPending());
    RPNequation& residual = eq.residualForm();
    ASSERT_NE(&residual, &eq);
    EXPECT_EQ(residual.params, eq.params);
    residual.bindData();
    EXPECT_EQ(evaluateAt(residual, 2), 30.0 - 2 * 3);
    // A new vector for the equation: the residual form takes it, the copy
    // keeps the old one.
    const auto old = eq.params;
    eq.setOwnParams(vectorOf({-1}), 1);
    EXPECT_EQ(residual.params, eq.params);
    EXPECT_EQ(copy.params, old);
    EXPECT_EQ(evaluateAt(residual, 2), 30.0 + 3);
    eq.bindData();
    EXPECT_EQ(evaluateAt(eq, 2), -3.0);
    copy.bindData();
    EXPECT_EQ(evaluateAt(copy, 2), 6.0);
}

// "@COEF(" in the bracket term: the element is registered with its start
// value and is the term's coefficient, a fixed value to estimation.
TEST_F(OwnParametersTest, BracketTermCoefficients) {
    RPNequation eq;
    parseAndCompile(eq, vstring("1 + X + [AR(1)=@coef(1, 0.5)]"), 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_TRUE(static_cast<bool>(eq.armaTerms));
    ARMAstruct& terms = *eq.armaTerms.get();
    ASSERT_EQ(terms.coefRefs.size(), 1u);
    EXPECT_EQ(terms.coefRefs[0].object, nullptr);
    EXPECT_EQ(terms.coefRefs[0].cell(), nullptr);
    EXPECT_EQ(terms.coefRefs[0].value(), 0.5);
    EXPECT_EQ(eq.paramCount, 1);
    EXPECT_EQ(eq.ownParam(0), 0.5);
    EXPECT_EQ(terms.expandedCoefficient(0), 0.5);
    // Without a forecast of the error the term adds 0; with one, its value.
    eq.bindData();
    EXPECT_EQ(evaluateAt(eq, 2), 4.0);
    terms.setHistory({0.25}, 2);
    EXPECT_EQ(evaluateAt(eq, 2), 4.25);
    // The coefficient follows the parameters, also after a new vector.
    eq.setOwnParams(vectorOf({0.8}), 1);
    terms.expandCoefficients();
    EXPECT_EQ(terms.expandedCoefficient(0), 0.8);
    RPNequation copy(eq);
    EXPECT_EQ(copy.armaTerms->coefRefs[0].own, eq.params);

    // Several terms, a sign, an element shared with the expression.
    RPNequation more;
    parseAndCompile(more,
                    vstring("X*@COEF(2, 3) + [AR(1)=-@COEF(3, 0.2), MA(1)=@COEF(2), "
                            "AR(4)=@COEF(1)]"),
                    0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ARMAstruct& t = *more.armaTerms.get();
    EXPECT_EQ(t.arCount, 2);
    EXPECT_EQ(t.maCount, 1);
    EXPECT_EQ(more.paramCount, 3);
    ASSERT_EQ(t.coefRefs.size(), 3u);
    EXPECT_DOUBLE_EQ(t.expandedCoefficient(0), -0.2);
    EXPECT_TRUE(isNA(t.expandedCoefficient(1)));
    EXPECT_EQ(t.expandedCoefficient(2), 3.0);

    // The residual form's bracket reads the equation's vector.
    RPNequation withTarget;
    parseAndCompile(withTarget, vstring("Y = X + [AR(1)=@COEF(1, 0.5)]"),
                    CompileFlag::SeriesAssignment);
    ASSERT_FALSE(errorPending());
    compileResidualForm(withTarget);
    ASSERT_FALSE(errorPending());
    RPNequation& residual = withTarget.residualForm();
    ASSERT_TRUE(static_cast<bool>(residual.armaTerms));
    EXPECT_EQ(residual.armaTerms->coefRefs[0].own, withTarget.params);
    withTarget.setOwnParams(vectorOf({0.9}), 1);
    EXPECT_EQ(residual.armaTerms->coefRefs[0].value(), 0.9);

    struct Bad {
        const char* text;
        int code;
    } bad[] = {
        {"X + [AR(1)=@COEF()]", err::IndexMissing},
        {"X + [AR(1)=@COEF(, 0.5)]", err::IndexMissing},
        {"X + [AR(1)=@COEF(0, 0.5)]", err::NotValidIndex},
        {"X + [MA(1)=@COEF(1, 2, 3)]", err::TooManyArguments},
        {"X + [AR(1)=@COEF(1]", err::SyntaxError},
        {"X + [AR(1)=@COEF(1)X]", err::SyntaxError},
        {"X + [AR(1)=@COEF(1)(2)]", err::SyntaxError},
        {"X + [AR(1)=@COEF(1, NOSUCHNAME)]", err::NotDefined},
    };
    for (const Bad& b : bad) {
        RPNequation e;
        parseAndCompile(e, vstring(b.text), 0);
        EXPECT_EQ(pendingErrorCode(), b.code) << b.text;
        clearError();
    }
    // Without an expression to hold them there are no own parameters.
    ARMAstruct alone(0);
    alone.parseTerms(vstring("AR(1)=@COEF(1, 0.5)"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    clearError();
}

// The text for the symbolic algebra layer, written out by hand with the
// parameters -2, NA, 1/3 and 1e20 (paramCount 4).
TEST_F(OwnParametersTest, SymbolicText) {
    struct Case {
        const char* text;
        const char* symbolic;
    } cases[] = {
        {"x+@COEF(1)", "x - 2"},
        {"x-@COEF(1)", "x + 2"},
        {"x - @coef(1)*y", "x + 2*y"},
        {"x*@COEF(1)", "x*-2"},
        {"(@COEF(1))", "(-2)"},
        {"x+@COEF(2)", "x + NA"},
        {"x+@COEF(3)", "x + 0.333333333333333"},
        {"x+@COEF(4)", "x + 1e+20"},
        {"x+@COEF(5)", "x + 0"},
        {"x+@COEF(0)", "x + 0"},
        {"x+@COEF(1 + 2)", "x + 0.333333333333333"},
        {"@COEF(1, 7)/x", "-2/x"},
        {"y = x >= @COEF(1)", "y = x >= -2"},
        {"x>1 and @coef(3)<1", "x > 1 and 0.333333333333333 < 1"},
        {"x+1E-3+@COEF(1)", "x + 1E-3 - 2"},
        {"log(x) + c(1) ' note", "log(x) + c(1)"},
        {"x + [AR(1)=@COEF(1)]", "x + [AR(1) = -2]"},
    };
    for (const Case& c : cases) {
        RPNequation eq;
        eq.text = vstring(c.text);
        eq.setOwnParams(vectorOf({-2, NA, 1.0 / 3.0, 1e20, 5}), 4);
        EXPECT_STREQ(eq.symbolicText().text(), c.symbolic) << c.text;
    }
    // Without own parameters the text is left as it is.
    RPNequation plain;
    plain.text = vstring("x+@COEF(1)");
    EXPECT_STREQ(plain.symbolicText().text(), "x+@COEF(1)");
}

// At the workfile's limit of observations.
TEST(OwnParametersLimit, FourMillionObservations) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    ASSERT_EQ(generateSeries(vstring("X = @TREND"), nullptr), 1);
    ASSERT_EQ(generateSeries(vstring("Y = @COEF(1, 0.5) * X + @COEF(2, 1)"), nullptr), 1);
    ASSERT_EQ(generateSeries(vstring("Z = X + @COEF(2)"), nullptr), 1);
    ASSERT_FALSE(errorPending());
    const double* y = static_cast<series*>(wf->findObject("Y", 0, false))->values();
    const double* z = static_cast<series*>(wf->findObject("Z", 0, false))->values();
    for (int t : {0, 1, 8191, 8192, 2000001, 3999999}) {
        EXPECT_EQ(y[t], 0.5 * t + 1) << t;
        EXPECT_TRUE(isNA(z[t])) << t;
    }
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace
