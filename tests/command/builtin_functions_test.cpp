// builtin_functions_test.cpp - one-argument built-in functions and unary minus, of numbers and
// of matrix operands.
//
// Function words are looked up in the expression keyword table, so a case
// checks the word's code and the function it computes together. Values are
// worked out by hand. Matrix operands and series live in an active workfile
// made by the fixture.
#include "command/builtin_functions.h"

#include "core/keyword_table.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "numeric/scalar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr double Pi = 3.141592653589793;

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

int codeOf(const char* word) {
    int value = 0;
    EXPECT_EQ(lookupKeywordText(expressionKeywords, word, &value), FunctionToken) << word;
    return value;
}

// ---------------------------------------------------------------------------
// The function of one number

TEST(BuiltinOneArgTest, FunctionWordsComputeTheirFunction) {
    struct Case {
        const char* word;
        double x;
        double expected;
    };
    const Case cases[] = {
        {"@ABS", -2, 2},
        {"ABS", 3.5, 3.5},
        {"@LOG", 1, 0},
        {"LOG", 1, 0},
        {"@LOG10", 1000, 3},
        {"@LOG10", 0.01, -2},
        {"@SQRT", 4, 2},
        {"@SQR", 0, 0},
        {"SQR", 2.25, 1.5},
        {"@EXP", 0, 1},
        {"EXP", 0, 1},
        {"@COS", 0, 1},
        {"COS", Pi, -1},
        {"@SIN", 0, 0},
        {"SIN", 0, 0},
        {"@TAN", 0, 0},
        {"@ATAN", 1, Pi / 4},
        {"@ACOS", 1, 0},
        {"@ACOS", -1, Pi},
        {"@ASIN", 1, Pi / 2},
        {"@ASIN", -1, -Pi / 2},
        {"@CEIL", 1.2, 2},
        {"@CEILING", -1.2, -1},
        {"@FLOOR", 1.8, 1},
        {"@FLOOR", -1.2, -2},
        // Halves away from zero.
        {"@ROUND", 2.5, 3},
        {"@ROUND", -2.5, -3},
        {"@ROUND", 2.4, 2},
        // x + 0.5 would round up to 1 here, and to the next even integer above 2^52.
        {"@ROUND", 0.49999999999999994, 0},
        {"@ROUND", 4503599627370497.0, 4503599627370497.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << "(" << c.x << ")");
        clearError();
        const double y = evalBuiltinOneArg(c.x, codeOf(c.word));
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_DOUBLE_EQ(y, c.expected);
    }
}

TEST(BuiltinOneArgTest, UnaryMinus) {
    struct Case {
        double x;
        double expected;
    };
    const Case cases[] = {{-3, 3}, {3, -3}, {1e-300, -1e-300}, {NA, NA}};
    for (const Case& c : cases) {
        clearError();
        const double y = evalBuiltinOneArg(c.x, BuiltinCode::UnaryMinus);
        EXPECT_FALSE(errorPending());
        // NA keeps its own bit pattern.
        EXPECT_TRUE(sameBits(y, c.expected)) << c.x;
    }
}

TEST(BuiltinOneArgTest, MissingAndInvalidArguments) {
    struct Case {
        const char* word;
        double x;
        int error; // 0: NA without an error
    };
    const Case cases[] = {
        {"@LOG", NA, 0},
        {"@LOG", 0, err::LogOfNonPositive},
        {"@LOG", -1, err::LogOfNonPositive},
        {"@LOG10", NA, 0},
        {"@LOG10", 0, err::LogOfNonPositive},
        {"@SQRT", -1, err::LogOrSqrtOfNegative},
        {"@SQRT", NA, err::LogOrSqrtOfNegative},
        {"@ACOS", 1.5, err::FunctionArgumentOutOfRange},
        {"@ACOS", NA, err::FunctionArgumentOutOfRange},
        {"@ASIN", -1.01, err::FunctionArgumentOutOfRange},
        {"@ASIN", NA, err::FunctionArgumentOutOfRange},
        {"@EXP", NA, 0},
        {"@EXP", 1000, err::Overflow},
        {"@SIN", NA, 0},
        {"@COS", NA, 0},
        {"@TAN", NA, 0},
        {"@ATAN", NA, 0},
        {"@ABS", NA, 0},
        {"@CEIL", NA, 0},
        {"@FLOOR", NA, 0},
        {"@ROUND", NA, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << "(" << c.x << ")");
        clearError();
        const double y = evalBuiltinOneArg(c.x, codeOf(c.word));
        EXPECT_TRUE(sameBits(y, NA));
        EXPECT_EQ(pendingErrorCode(), c.error);
    }
    clearError();
}

TEST(BuiltinOneArgTest, CodesWithoutAOneArgumentFunction) {
    struct Case {
        int code;
        int error;
        const char* detail;
    };
    const Case cases[] = {
        {9999, err::BadDistribution, "distribution(9999)"},
        {codeOf("@KRONECKER"), err::BadDistribution, "distribution(1300)"},
        // A word of two arguments is not a function of one.
        {codeOf("@MOD"), err::BadDistribution, "distribution(771)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        clearError();
        EXPECT_TRUE(sameBits(evalBuiltinOneArg(1.0, c.code), NA));
        EXPECT_EQ(pendingErrorCode(), c.error);
        EXPECT_STREQ(pendingError.argument1.text(), "");
        EXPECT_STREQ(pendingError.argument2.text(), c.detail);
    }
    clearError();
}

// Every word of one argument is a function of this evaluator: computed, or
// refused as not yet available, never a code it does not know.
TEST(BuiltinOneArgTest, EveryOneArgumentWordIsKnown) {
    const char* const expressionWords[] = {
        "ABS",       "@ABS",       "@ACOS",     "@ASIN",     "@ATAN",      "@CEIL",    "@CEILING",
        "COS",       "@COS",       "@CEXTREME", "@CLAPLACE", "@CLOGISTIC", "@LOGIT",   "@CNORM",
        "@DEXTREME", "@DIGAMMA",   "@PSI",      "@DLAPLACE", "@DLOGISTIC", "@DNORM",   "@ERF",
        "@ERFC",     "EXP",        "@EXP",      "@FACT",     "@FACTLOG",   "@FLOOR",   "@GAMMA",
        "@GAMMALOG", "@GAMMADER",  "LOG",       "@LOG",      "@LOG10",     "@CLOGLOG", "@QEXTREME",
        "@QLAPLACE", "@QLOGISTIC", "@QNORM",    "@ROUND",    "SIN",        "@SIN",     "SQR",
        "@SQR",      "@SQRT",      "@TAN",      "@TRIGAMMA", "@RCHISQ",    "@REXP",    "@RGED",
        "@RPOISSON", "@RNDINT",    "@RTDIST",
    };
    std::vector<int> codes;
    for (const char* word : expressionWords)
        codes.push_back(codeOf(word));
    // The fill statements with one parameter draw through the same evaluator.
    for (const char* word : {"RCHISQ", "REXP", "RGED", "RPOISSON", "RNDINT", "RTDIST"}) {
        int value = 0;
        EXPECT_EQ(lookupKeywordText(programKeywords, word, &value), MatProcToken) << word;
        codes.push_back(value);
    }
    seedRandom(12345);
    for (int code : codes) {
        clearError();
        EXPECT_EQ(builtinArity(code), 1) << code;
        // An argument outside a function's domain raises that function's
        // error; only an unknown code raises 281.
        evalBuiltinOneArg(0.5, code);
        EXPECT_NE(pendingErrorCode(), err::BadDistribution) << code;
    }
    clearError();
}

TEST(BuiltinOneArgTest, PendingErrorGivesNAAndStays) {
    raiseError(err::NotDefined);
    EXPECT_TRUE(sameBits(evalBuiltinOneArg(4.0, BuiltinCode::Sqrt), NA));
    EXPECT_TRUE(sameBits(evalBuiltinOneArg(-1.0, BuiltinCode::Log), NA));
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    clearError();
}

// ---------------------------------------------------------------------------
// The handler

class Builtin1Test : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(0, vstring("1990"), vstring("1993")), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        clearError();
    }

    static EvalValue call(int code, EvalValue argument) {
        EvalValue args[1] = {argument};
        EvalValue result = evalBuiltin<1>(code, args, 1);
        EXPECT_EQ(args[0].value, nullptr);
        return result;
    }
    static std::vector<double> cellsOf(const BaseMatrix& m) {
        return std::vector<double>(m.cells(), m.cells() + m.cellCount());
    }

    workfile* wf_ = nullptr;
};

TEST_F(Builtin1Test, ScalarArgumentGivesATemporaryScalar) {
    // The argument is itself a ring entry: it is read before the result's entry is taken.
    Scalar* argument = nextTempScalar(-3.0);
    EvalValue r = call(BuiltinCode::UnaryMinus, {argument, false});
    ASSERT_NE(r.value, nullptr) << pendingErrorCode();
    EXPECT_FALSE(r.owned);
    EXPECT_EQ(isTempScalar(r.value), 1);
    EXPECT_EQ(static_cast<Scalar*>(r.value)->value, 3.0);
    EXPECT_EQ(argument->value, -3.0);

    // A named scalar of the workfile is left as it is.
    Scalar x(16.0);
    r = call(codeOf("@SQRT"), {&x, false});
    ASSERT_NE(r.value, nullptr);
    EXPECT_EQ(static_cast<Scalar*>(r.value)->value, 4.0);
    EXPECT_EQ(x.value, 16.0);
}

TEST_F(Builtin1Test, ScalarErrorGivesNoResult) {
    Scalar x(-1.0);
    EvalValue r = call(codeOf("@LOG"), {&x, false});
    EXPECT_EQ(r.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive);
}

TEST_F(Builtin1Test, MatrixOperandsGiveATransformedCopyOfTheirKind) {
    Matrix m(2, 2); // columns, rows
    const double mv[] = {-1, 2, -3.5, 0};
    std::copy(std::begin(mv), std::end(mv), m.cells());
    Vector row(3, 0, 0); // a row vector
    const double rv[] = {1, -2, NA};
    std::copy(std::begin(rv), std::end(rv), row.cells());
    TriangularMatrix sym(2); // stores (0,0), (1,0), (1,1)
    const double sv[] = {-4, 5, -6};
    std::copy(std::begin(sv), std::end(sv), sym.cells());
    std::unique_ptr<series> x(series::makeUnnamed(4, -0.5));
    x->values()[2] = NA;

    struct Case {
        BaseMatrix* operand;
        int code;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {&m, codeOf("@ABS"), {1, 2, 3.5, 0}},
        {&m, BuiltinCode::UnaryMinus, {1, -2, 3.5, -0.0}},
        {&row, BuiltinCode::UnaryMinus, {-1, 2, NA}},
        {&sym, codeOf("@ABS"), {4, 5, 6}},
        {x.get(), codeOf("@ABS"), {0.5, 0.5, NA, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operand->typeCode());
        const std::vector<double> before = cellsOf(*c.operand);
        EvalValue r = call(c.code, {c.operand, false});
        ASSERT_NE(r.value, nullptr) << pendingErrorCode();
        EXPECT_TRUE(r.owned);
        auto* made = dynamic_cast<BaseMatrix*>(r.value);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, c.operand);
        EXPECT_EQ(made->typeCode(), c.operand->typeCode());
        EXPECT_EQ(made->rowCount(), c.operand->rowCount());
        EXPECT_EQ(made->columnCount(), c.operand->columnCount());
        EXPECT_EQ(made->isColumnVector(), c.operand->isColumnVector());
        const std::vector<double> got = cellsOf(*made);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(sameBits(got[i], c.expected[i])) << i << ": " << got[i];
        // The operand is unchanged.
        const std::vector<double> after = cellsOf(*c.operand);
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(sameBits(after[i], before[i]));
        made->discard();
    }
}

TEST_F(Builtin1Test, ACellErrorDiscardsTheCopy) {
    Matrix m(1, 3);
    m.cells()[0] = 1;
    m.cells()[1] = 0;
    m.cells()[2] = 2;
    EvalValue r = call(codeOf("@LOG"), {&m, false});
    EXPECT_EQ(r.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::LogOfNonPositive);
    EXPECT_EQ(m.cells()[1], 0.0);
}

TEST_F(Builtin1Test, OperandsThatAreNotMatricesRaise247) {
    auto* c = new coefficient(vstring("BETA"), 2, 1, 1);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    vstring numericText("2");
    struct Case {
        object* operand;
        const char* first;
    };
    const Case cases[] = {{c, "Coef BETA"}, {&numericText, "String"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.first);
        clearError();
        EvalValue r = call(codeOf("@ABS"), {k.operand, false});
        EXPECT_EQ(r.value, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::SentToFunctionOperatingOn);
        EXPECT_STREQ(pendingError.argument1.text(), k.first);
        EXPECT_STREQ(pendingError.argument2.text(), "matrix");
    }
    clearError();
}

TEST_F(Builtin1Test, ArgumentCounts) {
    struct Case {
        int count;
        int error;
    };
    const Case cases[] = {
        {0, err::MoreArgumentsRequired}, {2, err::TooManyArguments}, {3, err::TooManyArguments}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        clearError();
        Scalar a(1.0), b(2.0), d(3.0);
        EvalValue args[3] = {{&a, false}, {&b, false}, {&d, false}};
        EvalValue r = evalBuiltin<1>(BuiltinCode::Abs, args, c.count);
        EXPECT_EQ(r.value, nullptr);
        EXPECT_EQ(pendingErrorCode(), c.error);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(args[i].value, nullptr) << i;
    }
    // An argument that yielded nothing.
    clearError();
    EXPECT_EQ(call(BuiltinCode::Abs, {nullptr, false}).value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MoreArgumentsRequired);
    clearError();
}

TEST_F(Builtin1Test, OwnedArgumentsAreReleased) {
    // A counted series with a second reference loses one reference and lives on.
    std::unique_ptr<series> x(series::makeUnnamed(4, 2.0));
    x->counted = 1;
    x->references = 2;
    EvalValue r = call(BuiltinCode::UnaryMinus, {x.get(), true});
    ASSERT_NE(r.value, nullptr) << pendingErrorCode();
    EXPECT_EQ(x->references, 1);
    EXPECT_EQ(static_cast<series*>(r.value)->values()[0], -2.0);
    static_cast<series*>(r.value)->discard();

    // Released also when the call fails: the series passed twice with an
    // error pending loses two of its three references.
    x->references = 3;
    raiseError(err::NotDefined);
    EvalValue args[2] = {{x.get(), true}, {x.get(), true}};
    EXPECT_EQ(evalBuiltin<1>(BuiltinCode::Abs, args, 2).value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(x->references, 1);
    EXPECT_EQ(args[0].value, nullptr);
    EXPECT_EQ(args[1].value, nullptr);
    x->counted = 0;
    clearError();
}

} // namespace
