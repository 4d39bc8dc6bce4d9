// expression_test.cpp - the expression compiler and both evaluators, checked by hand-computed
// values.
//
// Each test works in a quarterly workfile 1990:1 to 1991:4 of its own with
// X = 1..8 and a series N that has NAs. Values are computed by hand.
#include "core/io_specification.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/scalar_expression.h"
#include "expr/series_generation.h"
#include "expr/stack_evaluator.h"
#include "numeric/discrete_distributions.h"
#include "numeric/distributions.h"
#include "numeric/random.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include "quarterly_workfile_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class ExpressionTest : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        x_ = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("N", {1, NA, 3, 0, 5, NA, 7, 8});
    }
    // The value of a formula at an observation.
    double at(const char* formula, int obs) {
        RPNequation eq;
        parseAndCompile(eq, vstring(formula), 0);
        if (errorPending()) return -999;
        eq.bindData();
        return evaluateAt(eq, obs);
    }
    series* found(const char* name) {
        return static_cast<series*>(wf_->findObject(name, 0, false));
    }

    series* x_ = nullptr;
};

bool same(double a, double b) {
    return (isNA(a) && isNA(b)) || a == b || std::fabs(a - b) < 1e-12 * std::max(1.0, std::fabs(b));
}

// @SEAS(p, j) is the dummy of period p - j (j = 0 when absent), over
// 1990:1 to 1991:4, whose periods are 1 2 3 4 1 2 3 4.
TEST_F(ExpressionTest, SeasonalDummyWithItsShift) {
    struct Case {
        const char* formula;
        double values[8];
    } cases[] = {
        {"@SEAS(1)", {1, 0, 0, 0, 1, 0, 0, 0}},
        {"@SEAS(3, 0)", {0, 0, 1, 0, 0, 0, 1, 0}},
        {"@SEAS(4, )", {0, 0, 0, 1, 0, 0, 0, 1}},
        {"@SEAS(3, 1)", {0, 1, 0, 0, 0, 1, 0, 0}},
        {"@SEAS(1, -1)", {0, 1, 0, 0, 0, 1, 0, 0}},
        {"@SEAS(4, 3)", {1, 0, 0, 0, 1, 0, 0, 0}},
        {"@SEAS(3, 1 + 1)", {1, 0, 0, 0, 1, 0, 0, 0}},
        {"@SEAS(2, 2)", {0, 0, 0, 0, 0, 0, 0, 0}}, // period 0: none
        {"@SEAS(2, 2147483647) + @SEAS(2, -2147483647)", {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        for (int obs = 0; obs < 8; ++obs) {
            EXPECT_EQ(at(c.formula, obs), c.values[obs]) << "at " << obs;
            EXPECT_EQ(pendingErrorCode(), 0);
            clearError();
        }
    }
    // A generated series has the same dummies.
    ASSERT_EQ(generateSeries(vstring("Z = @SEAS(3, 1)"), nullptr), 1) << pendingErrorCode();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found("Z")->values()[t], t % 4 == 1 ? 1.0 : 0.0) << t;
}

TEST_F(ExpressionTest, OperatorsAndPrecedence) {
    struct Case {
        const char* formula;
        int obs;
        double value;
    } cases[] = {
        {"-2^2", 0, -4},
        {"2^3^2", 0, 64},
        {"1+2*3", 0, 7},
        {"(1+2)*3", 0, 9},
        {"-X*2", 2, -6},
        {"10-4-3", 0, 3},
        {"12/3/2", 0, 2},
        {"1 OR 0 AND 0", 0, 0}, // (1 OR 0) AND 0
        {"X >= 3", 2, 1},
        {"X => 3", 1, 0},
        {"X > = 3", 2, 1},
        {"X <> 3", 2, 0},
        {"X >< 3", 3, 1},
        {"1D-3 = 1E-3", 0, 1},
        {"1E+3", 0, 1000},
        {"X*2 'a comment", 1, 4},
        {"X(-1)", 3, 3},
        {"X(+2)", 3, 6},
        {"X(-1)", 0, NA},
        {"X(2)", 7, NA},
        {"D(X)", 3, 1},
        {"D(X,2)", 3, 0},
        {"D(X,0,4)", 6, 4},
        {"DLOG(X)", 1, std::log(2.0)},
        {"@PCH(X)", 1, 1},
        {"@PCY(X)", 4, 400},   // 100 (5/1 - 1)
        {"@PCA(X)", 1, 1500},  // 100 ((2/1)^4 - 1)
        {"@MOVAV(X,3)", 2, 2}, // (3 + 2 + 1) / 3
        {"@MOVSUM(X,2)", 7, 15},
        {"@TREND", 5, 5},
        {"@SEAS(2)", 5, 1},
        {"@YEAR", 4, 1991},
        {"@QUARTER", 6, 3},
        {"@MEAN(X)", 0, 4.5},
        {"@SUM(X, 1990:1 1990:4)", 0, 10},
        {"@OBS(N)", 0, 6},
        // Two-series statistics over the pairs where neither is NA; population moments.
        {"@CROSS(X, X)", 0, 204},
        {"@INNER(X, N)", 0, 148},
        {"@CROSS(X, X, 1990:1 1990:2)", 0, 5},
        {"@COV(X, 2 * X)", 0, 10.5},
        {"@COR(X, -X)", 0, -1},
        {"@COV(X, N)", 0, 6},
        {"@QUANTILE(X, 0.5)", 0, 4.5},
        {"@ELEM(X, 1990:3) * 10", 5, 30},
        {"@ROUND(-2.5)", 0, -3},
        {"@NAN(N, -1)", 1, -1},
        {"@RECODE(X > 4, 1, 2)", 5, 1},
        {"@MOD(7, 3)", 0, 1},
        {"@LOGX(8, 2)", 0, 3},
        {"LOG(@SQRT(EXP(4)))", 0, 2},
        {"@INV(4)", 0, 0.25},
        {"ABS(-3)", 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const double v = at(c.formula, c.obs);
        EXPECT_EQ(pendingErrorCode(), 0);
        EXPECT_TRUE(same(v, c.value)) << v << " for " << c.value;
        clearError();
    }
}

TEST_F(ExpressionTest, MissingValueRules) {
    struct Case {
        const char* formula;
        double value;
        int error;
    } cases[] = {
        {"1 OR NA", 1, 0},
        {"0 OR NA", NA, 0},
        {"0 AND NA", NA, 0},
        {"NA^0", 1, 0},
        {"0^0", 1, 0},
        {"X > NA", NA, 0},
        {"X = NA", 0, 0},
        {"NA = NA", 1, 0},
        {"X <> NA", 1, 0},
        {"NA/0", NA, 0},
        {"1/0", NA, err::DivisionByZero},
        {"LOG(0)", NA, err::LogOfNonPositive},
        {"LOG(0)/0", NA, err::LogOfNonPositive},
        {"1E-200", 0, 0},
        {"1E200", NA, err::Overflow},
        {"EXP(351)", NA, err::Overflow},
        {"@SQRT(-1)", NA, err::SquareRootOfNegative},
        {"10^400", NA, err::Overflow},
        {"NA+1", NA, 0},
        // A negative base has a power only for whole exponents.
        {"(-8)^0.5", NA, err::NegativeToNonIntegerPower},
        {"(-X)^(1/3)", NA, err::NegativeToNonIntegerPower},
        {"(-8)^2", 64, 0},
        {"(-2)^-1", -0.5, 0},
        {"(-8)^NA", NA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const double v = at(c.formula, 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_TRUE(same(v, c.value)) << v;
        clearError();
    }
}

TEST_F(ExpressionTest, CompileErrors) {
    std::string deep29 = std::string(29, '(') + "1" + std::string(29, ')');
    std::string deep30 = std::string(30, '(') + "1" + std::string(30, ')');
    std::string deepTwoArgs = std::string(28, '(') + "@MOD(5,3)" + std::string(28, ')');
    struct Case {
        std::string formula;
        int error;
    } cases[] = {
        {deep29, 0},
        {deep30, err::EquationTooComplex},
        {deepTwoArgs, err::EquationTooComplex}, // a two-argument function counts two levels
        {"X (1)", err::SyntaxError},
        {"1 +", err::SyntaxError},
        {"* 2", err::SyntaxError},
        {"(1", err::UnmatchedParenthesis},
        {"1)", err::UnmatchedParenthesis},
        {"NOSUCH + 1", err::NotDefined},
        {"@NOSUCH(X)", err::NotGenrFunction},
        {"@MOVAV(X,0)", err::IllegalMovingLength},
        {"@MOVAV(X,401)", err::IllegalMovingLength},
        {"D(X,-1)", err::IllegalDifferenceSpecification},
        {"D()", err::EquationTooComplex},
        {"X(-1000000000)", err::OverflowOrIllegalFunctionCall},
        // A lag or a difference order that has no value is no 0 or 1.
        {"X(NA)", err::IllegalLagSpecificationNamed},
        {"X()", err::IllegalLagSpecificationNamed},
        {"X( )", err::IllegalLagSpecificationNamed},
        {"X(ALLNA)", err::IllegalLagSpecificationNamed},
        {"X(X(-1))", err::IllegalLagSpecificationNamed}, // X(-1) is NA at the first observation
        {"X(N(-2)+1)", err::IllegalLagSpecificationNamed},
        {"D(X,NA)", err::IllegalDifferenceSpecification},
        {"D(X,1,NA)", err::IllegalDifferenceSpecification},
        {"DLOG(X,ALLNA)", err::IllegalDifferenceSpecification},
        {"@PCH(X,NA)", err::IllegalDifferenceSpecification},
        {"@MOVAV(X,NA)", err::IllegalMovingSpecification},
        {"D(X,1,1,1)", err::TooManyArguments},
        {"@TREND(1990:1,2,3)", err::TooManyArguments},
        {"@SEAS(1,2,3)", err::TooManyArguments},
        {"LOG(1,2)", err::TooManyArguments},
        {"@MOD(1)", err::MoreArgumentsRequired},
        {"(1,2)", err::SyntaxError},
        {"@CNORM((1,2))", err::SyntaxError},
        // Lags and orders that do have values.
        {"X(1-2)", 0},
        {"X(N-2)", 0}, // N is 1 at the first observation: the lag is -1
        {"D(X,2,4)", 0},
        {"D(X,,4)", 0},
        {"@TREND(1990:1,2)", 0},
    };
    makeSeries("ALLNA", std::vector<double>(8, NA));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        RPNequation eq;
        parseAndCompile(eq, vstring(c.formula.c_str()), 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
    }
}

// Every road by which a compilation starts another (the lag of a series, a
// difference macro's fragments, a statistic's argument, function arguments,
// the order of a difference, a sample condition) counts the levels open
// around it: nesting 10,000 deep is too complex, never a deeper call stack.
TEST_F(ExpressionTest, DeepNestingOnEveryRoadIsTooComplex) {
    installExpressionServices();
    auto nest = [](const std::string& open, const std::string& inner, const std::string& close) {
        std::string text;
        for (int i = 0; i < 10000; ++i)
            text += open;
        text += inner;
        for (int i = 0; i < 10000; ++i)
            text += close;
        return text;
    };
    const std::string roads[] = {
        nest("X(", "-1", ")"),
        nest("D(", "X", ")"),
        nest("@PCH(", "X", ")"),
        nest("@MOVAV(", "X", ",2)"),
        nest("@MEAN(", "X", ")"),
        nest("@ABS(", "X", ")"),
        nest("@RECODE(X>0,", "X", ",1)"),
        "D(X," + nest("X(", "1", ")") + ")",
        "X(" + nest("(", "-1", ")") + ")",
        nest("X(D(", "X", "))"),
    };
    for (const std::string& formula : roads) {
        SCOPED_TRACE(formula.substr(0, 24));
        RPNequation eq;
        parseAndCompile(eq, vstring(formula.c_str()), 0);
        EXPECT_EQ(pendingErrorCode(), err::EquationTooComplex);
        clearError();
        RPNequation condition;
        compileCondition(condition, vstring(formula.c_str()), vstring(""));
        EXPECT_EQ(pendingErrorCode(), err::EquationTooComplex);
        clearError();
    }
    // Shallow nesting on the same roads still compiles: X = 1..8.
    EXPECT_DOUBLE_EQ(at("D(D(X))", 3), 0.0);
    EXPECT_DOUBLE_EQ(at("X(-(1))", 3), 3.0);
    EXPECT_DOUBLE_EQ(at("@ABS(@ABS(-X))", 3), 4.0);
    EXPECT_DOUBLE_EQ(at("D(X, (1))", 3), 1.0);
    EXPECT_FALSE(errorPending());
}

TEST_F(ExpressionTest, LongFormulasCompileWithoutDeepRecursion) {
    std::string terms = "X";
    for (int i = 1; i < 10000; ++i)
        terms += "+X";
    EXPECT_DOUBLE_EQ(at(terms.c_str(), 1), 20000.0);
    EXPECT_FALSE(errorPending());
    std::string longText(100000, ' ');
    longText += "1";
    EXPECT_DOUBLE_EQ(at(longText.c_str(), 0), 1.0);
    std::string longWord(300, 'A');
    at(longWord.c_str(), 0);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    clearError();
}

TEST_F(ExpressionTest, AssignmentsAndTheirTargets) {
    ASSERT_EQ(generateSeries(vstring("Y = X * 2"), nullptr), 1);
    EXPECT_EQ(found("Y")->values()[3], 8);
    ASSERT_EQ(generateSeries(vstring("LOG(Z) = LOG(X) + 1"), nullptr), 1) << pendingErrorCode();
    EXPECT_TRUE(same(found("Z")->values()[1], 2 * std::exp(1.0)));
    ASSERT_EQ(generateSeries(vstring("2 * W - 1 = X"), nullptr), 1);
    EXPECT_DOUBLE_EQ(found("W")->values()[2], 2.0);
    ASSERT_EQ(generateSeries(vstring("10 / V = X"), nullptr), 1);
    EXPECT_DOUBLE_EQ(found("V")->values()[4], 2.0);
    EXPECT_EQ(generateSeries(vstring("Y * Y = X"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToNormalize);
    clearError();
    EXPECT_EQ(generateSeries(vstring("ABS(Y) = X"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnableToNormalize);
    clearError();
    // Self-reference runs one observation at a time.
    ASSERT_EQ(generateSeries(vstring("X = X + 1"), nullptr), 1);
    EXPECT_EQ(x_->values()[0], 2);
    ASSERT_EQ(generateSeries(vstring("S = 0"), nullptr), 1);
    sample later(-1, nullptr);
    ASSERT_EQ(later.setFromText(vstring("1990:2 1991:4"), 0), 1);
    ASSERT_EQ(generateSeries(vstring("S = S(-1) + 1"), &later), 1);
    EXPECT_EQ(found("S")->values()[7], 7);
}

// Random draws follow the observations in order, one draw per word per
// observation, whichever way the formula is written: the same seed gives
// the same stream as the generator itself.
TEST_F(ExpressionTest, RandomDrawsFollowTheObservations) {
    seedRandom(4711);
    std::vector<double> u(16), z(8);
    for (double& v : u)
        v = uniformDraw();
    seedRandom(4711);
    for (double& v : z)
        v = drawStandardNormal();

    seedRandom(4711);
    ASSERT_EQ(generateSeries(vstring("U = RND * 10"), nullptr), 1);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found("U")->values()[t], u[t] * 10) << t;
    // Two draws in one formula: both at observation t before any at t + 1.
    seedRandom(4711);
    ASSERT_EQ(generateSeries(vstring("DIF = RND() - @RND"), nullptr), 1);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found("DIF")->values()[t], u[2 * t] - u[2 * t + 1]) << t;
    seedRandom(4711);
    ASSERT_EQ(generateSeries(vstring("G = NRND + 0 * @RNORM"), nullptr), 1);
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(found("G")->values()[t], z[2 * t]) << t;
    // Only the observations of the sample draw.
    sample later(-1, nullptr);
    ASSERT_EQ(later.setFromText(vstring("1991:1 1991:4"), 0), 1);
    seedRandom(4711);
    ASSERT_EQ(generateSeries(vstring("V = RND"), &later), 1);
    EXPECT_TRUE(isNA(found("V")->values()[3]));
    EXPECT_EQ(found("V")->values()[4], u[0]);
    EXPECT_EQ(found("V")->values()[7], u[3]);
}

TEST_F(ExpressionTest, StatisticArgumentErrors) {
    struct Case {
        const char* formula;
        int code;
    } cases[] = {
        {"@COV(X)", err::MoreArgumentsRequired},
        {"@COV(X, )", err::SyntaxError},
        {"@QUANTILE(X)", err::SyntaxError},
        {"@ELEM(X)", err::MoreArgumentsRequired},
        {"@ELEM(X, \"1990:2\", 3)", err::TooManyArguments},
        {"@COR(X, X, X)", err::IllegalSampleSpecification}, // the third is the sample
        {"@QUANTILE(X, 0.5, 9)", err::InvalidArgument},
        {"@QUANTILE(X, 0.5, 1.5)", err::InvalidArgument},
        {"@ELEM(X, 1995:1)", err::MessageInArgument},
    };
    for (const Case& c : cases) {
        at(c.formula, 0);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.formula;
        clearError();
    }
}

// Every @-function of the keyword table, called with one argument more than
// it takes and, where it needs more than one, with one fewer.
TEST_F(ExpressionTest, EveryFunctionCountsItsArguments) {
    auto call = [](const char* word, int count, const char* argument) {
        std::string text = std::string("@") + word + "(";
        for (int i = 0; i < count; ++i)
            text += (i > 0 ? std::string(",") : std::string()) + argument;
        return text + ")";
    };
    int words = 0;
    for (std::int32_t code = firstFunctionCode(); code <= lastFunctionCode(); ++code) {
        const char* word = functionWordOf(code);
        if (word[0] == '\0') continue;
        ++words;
        // Most, fewest, the code for too few (0: not checked) and the argument text.
        int most = functionArity(code), fewest = most, fewError = err::MoreArgumentsRequired;
        const char* argument = "1";
        if ((code >= op::Pch && code <= op::Pcy) || code == op::Movav || code == op::Movsum) {
            most = 3; // x, order, span
            fewest = 1;
            argument = "X";
        } else if (code >= op::FirstStatistic) {
            argument = "X";
            fewest = 1;
            most = 2; // x, sample
            if (code == op::StatCov || code == op::StatCor || code == op::StatCross ||
                code == op::StatInner) {
                fewest = 2;
                most = 3; // x, y, sample
            } else if (code == op::StatElem) {
                fewest = most = 2; // x, date
            } else if (code == op::StatQuantile) {
                fewest = 2;
                most = 4; // x, q, type, sample
                fewError = err::SyntaxError;
            }
        }
        SCOPED_TRACE(word);
        RPNequation eq;
        parseAndCompile(eq, vstring(call(word, most + 1, argument).c_str()), 0);
        EXPECT_EQ(pendingErrorCode(), err::TooManyArguments) << call(word, most + 1, argument);
        clearError();
        if (fewest > 1) {
            RPNequation few;
            parseAndCompile(few, vstring(call(word, fewest - 1, argument).c_str()), 0);
            EXPECT_EQ(pendingErrorCode(), fewError) << call(word, fewest - 1, argument);
            clearError();
        }
    }
    EXPECT_GT(words, 100); // the walk reached the table
}

TEST_F(ExpressionTest, FailuresFinishTheSampleAndReportOnce) {
    EXPECT_EQ(generateSeries(vstring("L = LOG(N)"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive);
    EXPECT_STREQ(pendingError.argument2.text(), "- Missing data generated");
    clearError();
    series* l = found("L");
    ASSERT_NE(l, nullptr);
    EXPECT_DOUBLE_EQ(l->values()[7], std::log(8.0)) << "the sample is finished";
    EXPECT_TRUE(isNA(l->values()[3]));
    EXPECT_EQ(generateSeries(vstring("M = LOG(N) + 1/(X-2)"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::OverflowOrIllegalFunctionCall) << "two different failures";
    clearError();
    // NA from NA data or lags is no failure.
    EXPECT_EQ(generateSeries(vstring("K = N(-1) * 2"), nullptr), 1);
    EXPECT_FALSE(errorPending());
}

// Both evaluators over random data with NAs, zeros and negative values give
// the same bits and the same failures. H adds magnitudes near the overflow
// and underflow limits (squares of them overflow to infinities, which count
// as NA inside an operation but raise 60 as a result). The observation
// count is no multiple of the block or lane sizes, so the tail of the last
// block runs too.
TEST_F(ExpressionTest, ColumnAndObservationPathsAgreeBitForBit) {
    delete wf_;
    wf_ = new workfile;
    WorkfileList::forget(nullptr);
    WorkfileList::add(wf_, nullptr);
    setCurrentWorkfile(wf_);
    constexpr int Count = 5003;
    ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("5003")), 1);
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> u(-3, 3);
    for (const char* name : {"A", "B", "C2"}) {
        auto* s = new series(vstring(name), 1, 1);
        for (int t = 0; t < Count; ++t) {
            const int kind = static_cast<int>(random() % 10);
            s->values()[t] = kind == 0 ? NA : kind == 1 ? 0.0 : u(random);
        }
    }
    const double extremes[] = {NA, 0.0, -0.0, 1e200, -1e200, 1e-200, 1e150, 1e-150, 1e75, -2.5};
    auto* h = new series(vstring("H"), 1, 1);
    for (int t = 0; t < Count; ++t)
        h->values()[t] = random() % 3 == 0 ? extremes[random() % 10] : u(random);
    const char* formulas[] = {
        "A + B * C2 - 1",
        "A / B",
        "LOG(A) + @SQRT(B)",
        "A ^ B",
        "(A > B) OR (C2 = NA)",
        "A AND B",
        "@NAN(A, B) * 2",
        "EXP(A * 200)",
        "D(A) + @MOVAV(B, 3)",
        "A(-1) / A(1)",
        "@RECODE(A, B, C2)",
        "ABS(A) ^ 0.5 + 1E-160",
        "@LOGX(A, B)",
        "@INV(A) - @ROUND(B)",
        // the operations with lane kernels, each operand shape
        "A - B",
        "2 - A",
        "A - 2",
        "-A * 0.5 + B",
        "A / 2",
        "2 / A",
        "H ^ 2",
        "(H * H) ^ 2",
        "(H * H * 1E-300) ^ 2",
        "(H * H * 1E-300) / 2",
        "LOG(H * H * 1E-300)",
        "SQR(H * H * 1E-300)",
        "EXP(-H * H)",
        "H * H > 0",
        "A ^ 0",
        "H * H",
        "H * 1E-100",
        "H / 1E-100",
        "ABS(H) + 1",
        "LOG(H)",
        "LOG(ABS(H * H))",
        "SQR(H) + SQR(A)",
        "EXP(H)",
        "EXP(A) / EXP(-A)",
        "1 / H",
        "@INV(H * H)",
        "H > A",
        "A < 0.5",
        "A >= B",
        "H <= 0",
        "A = B",
        "H <> 0",
        "A AND H",
        "A OR H",
        "(A > 0) AND (B < 0)",
        "1 + 0.5*A - 0.25*B + LOG(ABS(C2)+1) + H^2 + A",
        // functions of the numerical library, which fail per observation
        "@CNORM(A) + @QNORM(ABS(B) / 3)",
        "@GAMMALOG(A) - @FACT(ABS(B))",
        "@CHISQ(ABS(A), 3) + @QTDIST(ABS(B) / 3, C2)",
        "@CBETA(ABS(A) / 3, 2, ABS(C2))",
        "@CFDIST(H, 2, 3)",
    };
    for (const char* formula : formulas) {
        SCOPED_TRACE(formula);
        std::vector<double> results[2];
        int errors[2];
        for (int mode = 1; mode <= 2; ++mode) {
            RPNequation eq;
            parseAndCompile(eq, vstring((std::string("R = ") + formula).c_str()),
                            CompileFlag::SeriesAssignment);
            ASSERT_FALSE(errorPending()) << pendingErrorCode();
            assignOverSample(eq, *wf_->currentSample(), mode);
            errors[mode - 1] = pendingErrorCode();
            clearError();
            const series* r = found("R");
            results[mode - 1].assign(r->values(), r->values() + Count);
        }
        EXPECT_EQ(errors[0], errors[1]);
        for (int t = 0; t < Count; ++t)
            if (std::memcmp(&results[0][t], &results[1][t], sizeof(double)) != 0) {
                ADD_FAILURE() << "observation " << t << ": " << results[0][t] << " and "
                              << results[1][t];
                break;
            }
    }
}

// The special functions and distributions in series expressions, against
// published values and closed forms; both evaluators give them.
TEST_F(ExpressionTest, LibraryFunctions) {
    struct Case {
        const char* formula;
        double value;
    } cases[] = {
        {"@CNORM(1.959963984540054)", 0.975},
        {"@QNORM(0.975)", 1.959963984540054},
        {"@DNORM(0)", 0.3989422804014327},
        {"@ERF(-0.5)", -0.520499877813047},
        {"@ERFC(0)", 1.0},
        {"@GAMMALOG(0.5)", 0.5723649429247001},
        {"@GAMMA(5)", 24.0},
        {"@FACT(5)", 120.0},
        {"@DIGAMMA(1)", -0.5772156649},
        {"@QCHISQ(0.95, 1)", 3.841458820694124},
        {"@CHISQ(3.841458820694124, 1)", 0.05},
        {"@CCHISQ(2, 2)", 1 - std::exp(-1.0)},
        {"@TDIST(1, 1)", 0.5},
        {"@CTDIST(0, 5)", 0.5},
        {"@QTDIST(0.75, 1)", 1.0},
        {"@GAMMAINC(2, 1)", 1 - std::exp(-2.0)},
        {"@GAMMAINCINV(0.5, 1)", std::log(2.0)},
        {"@CEXP(1, 1)", 1 - std::exp(-1.0)},
        {"@CFDIST(1.5, 3, 7) + @FDIST(1.5, 3, 7)", 1.0},
        {"@CLOGNORM(1, 0, 1)", 0.5},
        {"@BETAINC(0.5, 2, 2)", 0.5},
        {"@CBETA(0.5, 3, 3)", 0.5},
        {"@QUNIF(0.5, 2, 4)", 3.0},
        {"@CLAPLACE(0)", 0.5},
        {"@QLOGISTIC(0.5)", 0.0},
        {"@LOGIT(0)", 0.5},
        {"@CEXTREME(0)", 1 - std::exp(-1.0)},
        {"@CLOGLOG(1 - EXP(-1))", 0.0},
        {"@CWEIB(1, 1, 1)", 1 - std::exp(-1.0)},
        {"@BINOMIAL(10, 3)", 120.0},
        {"@BETA(2, 3)", 1.0 / 12},
        {"@DPOISSON(0, 2)", std::exp(-2.0)},
        {"@CPOISSON(1, 2)", 3 * std::exp(-2.0)},
        {"@QPOISSON(0.5, 0.1)", 0.0},
        {"@DBINOM(3, 10, 0.5)", 120.0 / 1024},
        {"@CBINOM(10, 10, 0.3)", 1.0},
        {"@QNEGBIN(0.95, 4, 0.6)", 7.0},
        {"@DNEGBIN(0, 2, 0.5)", 0.25},
        {"@BETAINCDER(0.5, 2, 2, 1)", 1.5},
        {"@GAMMAINCDER(2, 1, 1.9)", std::exp(-2.0)}, // selector 1: dP/dx
    };
    for (const Case& c : cases) {
        const double v = at(c.formula, 0);
        EXPECT_FALSE(errorPending()) << c.formula << ": " << pendingErrorCode();
        clearError();
        EXPECT_NEAR(v, c.value, 1e-9 * std::max(1.0, std::fabs(c.value))) << c.formula;
        ASSERT_EQ(generateSeries(vstring((std::string("F = ") + c.formula).c_str()), nullptr), 1)
            << c.formula;
        EXPECT_EQ(found("F")->values()[5], v) << c.formula;
    }
    // An argument the function refuses fails that observation only; the
    // rest of the sample is finished.
    makeSeries("P", {0.5, 1.5, 0.975, NA, 0.5, 0.5, 0.5, 0.5});
    EXPECT_EQ(generateSeries(vstring("Q = @QNORM(P)"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::ProbabilityOutOfRange);
    EXPECT_STREQ(pendingError.argument2.text(), "- Missing data generated");
    clearError();
    EXPECT_TRUE(isNA(found("Q")->values()[1]));
    EXPECT_NEAR(found("Q")->values()[2], 1.959963984540054, 1e-12);
    EXPECT_TRUE(isNA(found("Q")->values()[3]));
    EXPECT_EQ(generateSeries(vstring("G = @GAMMALOG(X - 2)"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::NonNegativeArgumentExpected);
    clearError();
    EXPECT_EQ(found("G")->values()[2], 0.0) << "logGamma(1)";
}

// The draws of the families come from the same stream as the library's
// own draws, one observation after the other.
TEST_F(ExpressionTest, DistributionDrawsFollowTheObservations) {
    seedRandom(99);
    std::vector<double> expected(8);
    for (double& v : expected)
        v = chisqDraw(3) + exponentialDraw(2) + poissonDraw(4);
    seedRandom(99);
    ASSERT_EQ(generateSeries(vstring("R = @RCHISQ(3) + @REXP(2) + @RPOISSON(4)"), nullptr), 1);
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found("R")->values()[t], expected[t]) << t;
    // The column evaluator takes draws one observation at a time as well.
    RPNequation eq;
    parseAndCompile(eq, vstring("@RUNIF(1, 2) + @RLOGISTIC"), 0);
    ASSERT_FALSE(errorPending());
    eq.bindData();
    seedRandom(5);
    std::vector<double> one(8);
    for (int t = 0; t < 8; ++t)
        one[t] = evaluateAt(eq, t);
    seedRandom(5);
    std::vector<double> block(8);
    std::vector<std::uint16_t> errors(8);
    EXPECT_FALSE(evaluateBlock(eq, 0, 8, block.data(), errors.data()));
    EXPECT_EQ(one, block);
}

// With drawRandom cleared every draw gives the equation's last draw again,
// whatever its arguments, and the generator does not move; set again, the
// draws go on with the stream's next value.
TEST_F(ExpressionTest, DrawRandomZeroRepeatsTheLastDraw) {
    struct Case {
        const char* formula;
        double (*draw)();
    } cases[] = {
        {"RND", [] { return uniformDraw(); }},
        {"NRND", [] { return drawStandardNormal(); }},
        {"@REXTREME", [] { return extremeValueDraw(); }},
        {"@RTDIST(5)", [] { return tDraw(5); }},
        {"@RUNIF(1, 2)", [] { return uniformRangeDraw(1, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        seedRandom(321);
        const double first = c.draw(), second = c.draw(), third = c.draw();
        ASSERT_NE(first, second);
        // X (1 at observation 0, 4 at observation 3) under the draw shows
        // that the draw leaves one value for its arguments.
        RPNequation eq;
        parseAndCompile(eq, vstring((std::string("X + ") + c.formula).c_str()), 0);
        ASSERT_FALSE(errorPending());
        eq.bindData();
        seedRandom(321);
        EXPECT_EQ(evaluateAt(eq, 0), 1 + first);
        eq.drawRandom = 0;
        EXPECT_EQ(evaluateAt(eq, 0), 1 + first);
        EXPECT_EQ(evaluateAt(eq, 3), 4 + first);
        EXPECT_EQ(eq.lastDraw, first);
        eq.drawRandom = 1;
        EXPECT_EQ(evaluateAt(eq, 0), 1 + second);
        EXPECT_EQ(evaluateAt(eq, 0), 1 + third);
        EXPECT_FALSE(errorPending());
    }
}

// Named subexpressions before the main text: each is computed at the
// observation and read back by its name.
TEST_F(ExpressionTest, Subexpressions) {
    ASSERT_EQ(generateSeries(vstring("S = X * 2 -> T = S + 1 -> Y = S * T"), nullptr), 1)
        << pendingErrorCode();
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ(found("Y")->values()[t], 2.0 * (t + 1) * (2.0 * (t + 1) + 1)) << t;
    // A slot without "=" ends the subexpressions there.
    ASSERT_EQ(generateSeries(vstring("X * 2 -> Z = X + 1"), nullptr), 1) << pendingErrorCode();
    EXPECT_EQ(found("Z")->values()[0], 2.0);
    // Ten at most.
    std::string eleven;
    for (int k = 0; k < 11; ++k)
        eleven += "S" + std::to_string(k) + " = " + std::to_string(k) + " -> ";
    EXPECT_EQ(generateSeries(vstring((eleven + "W = 1").c_str()), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::TooManySubexpressions);
    clearError();
    // Both evaluators agree.
    RPNequation eq;
    parseAndCompile(eq, vstring("Q = LOG(X) -> Q * Q + N"), 0);
    ASSERT_FALSE(errorPending());
    eq.bindData();
    std::vector<double> one(8), block(8);
    for (int t = 0; t < 8; ++t) {
        one[t] = evaluateAt(eq, t);
        clearError();
    }
    std::vector<std::uint16_t> errors(8);
    evaluateBlock(eq, 0, 8, block.data(), errors.data());
    for (int t = 0; t < 8; ++t)
        EXPECT_TRUE(same(one[t], block[t])) << t;
    EXPECT_NEAR(one[2], std::log(3.0) * std::log(3.0) + 3, 1e-12);
    EXPECT_TRUE(isNA(one[1]));
}

TEST_F(ExpressionTest, IntegerAndScalarTexts) {
    struct Case {
        const char* text;
        int value;
        int error;
    } cases[] = {{" 12", 12, 0},
                 {"2.7", 2, 0},
                 {"-2.5", -3, 0},
                 {"2^23", 0, err::OverflowOrIllegalFunctionCall},
                 {"NA", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evalIntegerExpression(vstring(c.text)), c.value);
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
    }
    EXPECT_DOUBLE_EQ(evalScalarExpression("X(1) * 10"), 20.0);
}

TEST_F(ExpressionTest, SampleConditions) {
    sample& s = *wf_->currentSample();
    ASSERT_EQ(s.setFromText(vstring("1990:1 1991:4 IF X > 2 AND N <> NA"), 0), 1)
        << pendingErrorCode();
    EXPECT_EQ(s.includedCount, 5); // 1990:3, 1990:4, 1991:1, 1991:3, 1991:4
    EXPECT_EQ(s.first, 2);
    ASSERT_EQ(s.setFromText(vstring("@ALL"), 0), 1);
    EXPECT_EQ(s.includedCount, 8);
}

// Generated series (values, NAs from lags and from failures) come back from
// a saved workfile with the same bits, and saving the loaded workfile again
// writes the same bytes.
TEST_F(ExpressionTest, GeneratedSeriesSurviveSaveAndReload) {
    ASSERT_EQ(generateSeries(vstring("G = X(-1) / 3 + 0.1"), nullptr), 1);
    EXPECT_EQ(generateSeries(vstring("L = LOG(N - 1)"), nullptr), 0); // NA where N <= 1
    clearError();
    ASSERT_EQ(generateSeries(vstring("T = @TREND * 1E-300 + N"), nullptr), 1);
    std::vector<std::uint8_t> first, second;
    writeNative(*wf_, std::make_unique<MemorySpecification>(first), vstring("gen.wf1"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();

    auto* back = new workfile;
    WorkfileList::add(back, nullptr);
    setCurrentWorkfile(back);
    readNative(*back, std::make_unique<MemorySpecification>(first.data(), first.size()),
               vstring("gen.wf1"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    for (const char* name : {"G", "L", "T"}) {
        SCOPED_TRACE(name);
        const auto* saved = static_cast<series*>(wf_->findObject(name, 0, false));
        const auto* loaded = static_cast<series*>(back->findObject(name, 0, false));
        ASSERT_NE(loaded, nullptr);
        for (int t = 0; t < 8; ++t) {
            const double a = saved->values()[t], b = loaded->values()[t];
            EXPECT_TRUE(isNA(a) ? isNA(b) : std::memcmp(&a, &b, sizeof a) == 0)
                << "observation " << t << ": " << a << " and " << b;
        }
    }
    EXPECT_DOUBLE_EQ(static_cast<series*>(back->findObject("G", 0, false))->values()[1],
                     1.0 / 3 + 0.1);
    writeNative(*back, std::make_unique<MemorySpecification>(second), vstring("gen.wf1"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_TRUE(first == second) << "a second save writes other bytes";
    WorkfileList::forget(back);
    delete back;
    setCurrentWorkfile(wf_);
}

} // namespace
