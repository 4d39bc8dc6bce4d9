// evaluator_test.cpp - evaluation of expression lines: arithmetic, relations, names and errors.
//
// Each line is scanned and parsed inside an execution handler that holds
// its symbols, and the root of its tree is given to the evaluator; the
// value is read back from the result. Expected values are worked out by
// hand. A workfile (annual, 1990-1999) is made for the cases with objects.
#include "command/evaluator.h"

#include "expression_line_fixture.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "command/parser.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "core/shell_services.h"
#include "command/startup.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

class EvaluatorTest : public ExpressionLineTest {
  protected:
    // The number of an expression that must succeed.
    double value(const char* line) {
        const int code = run(line);
        EXPECT_EQ(code, 0) << line << ": " << errorMessageText().text();
        EXPECT_EQ(kind_, TypeScalar) << line;
        clearError();
        return number_;
    }
    // The text of a string expression, through the string variable %R.
    std::string text(const char* expression) {
        std::string line = "%r = ";
        line += expression;
        const int code = run(line.c_str());
        EXPECT_EQ(code, 0) << line << ": " << errorMessageText().text();
        clearError();
        const vstring* s = handler_.variables().stringValue("%R");
        return s ? s->text() : "<none>";
    }
    std::string message() const { return errorMessageText().text(); }
};

// ---------------------------------------------------------------------------
// Scalar arithmetic and precedence

TEST_F(EvaluatorTest, ScalarArithmeticFollowsTheGrammarsPrecedence) {
    const struct {
        const char* line;
        double expected;
    } cases[] = {
        {"=1 + 2 * 3", 7},     {"=(1 + 2) * 3", 9},  {"=10 - 4 - 3", 3}, {"=12 / 4 / 3", 1},
        {"=-2^2", 4},          {"=2 ^ 3", 8},        {"=2 ^ -1", 0.5},   {"=7 - -2", 9},
        {"=1.5e2 / 3", 50},    {"=2 ^ 0", 1},        {"=0 ^ 0", 1},      {"=1e-60 + 1e-60", 2e-60},
        {"=1e-60 * 1e-60", 0}, {"=1e-60 / 1e60", 0}, {"=\"3\" * 2", 6},  {"=2 + \"1.5\"", 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_DOUBLE_EQ(value(c.line), c.expected);
    }
}

TEST_F(EvaluatorTest, NAPropagatesAndZeroDivisorAndOverflowAreErrors) {
    for (const char* line : {"=NA ^ 0", "=5 / NA", "=NA + 1", "=NA * 0", "=2 ^ NA"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(isNA(value(line)));
    }
    const struct {
        const char* line;
        int code;
    } errors[] = {{"=5 / 0", err::DivisionByZero},
                  {"=NA / 0", err::DivisionByZero},
                  {"=1e200 * 1e200", err::Overflow},
                  {"=10 ^ 200", err::Overflow},
                  {"=1e160 / 1e-10", err::Overflow}};
    for (const auto& c : errors) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.code);
        EXPECT_EQ(kind_, 0) << "no value with an error";
    }
    // Sums have no overflow check of their own.
    EXPECT_DOUBLE_EQ(value("=1e200 + 1e200"), 2e200);
}

TEST_F(EvaluatorTest, StringsJoinWithPlusAndRefuseOtherOperators) {
    EXPECT_EQ(text("\"ab\" + \"cd\""), "abcd");
    // Two numeric strings are texts, not numbers.
    EXPECT_EQ(text("\"1\" + \"2\""), "12");
    EXPECT_EQ(text("\"\" + \"x\""), "x");

    const struct {
        const char* line;
        int code;
        const char* message;
    } errors[] = {
        {"=\"ab\" - \"c\"", err::SubtractedFrom, "String subtracted from string"},
        {"=\"ab\" * 2", err::MultipliedBy, "String multiplied by scalar"},
        {"=2 / \"ab\"", err::DividedBy, "Scalar divided by string"},
        {"=\"ab\" ^ 2", err::RaisedTo, "String raised to scalar"},
        {"=\"ab\" + 2", err::AddedTo, "String added to scalar"},
    };
    for (const auto& c : errors) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.code);
        EXPECT_EQ(message(), c.message);
    }
}

// ---------------------------------------------------------------------------
// Relations and logic

TEST_F(EvaluatorTest, RelationsOfNumbersTreatNAAsTheySay) {
    const struct {
        const char* line;
        double expected;
    } cases[] = {
        {"=1 < 2", 1},
        {"=2 < 1", 0},
        {"=2 >= 2", 1},
        {"=3 <= 2", 0},
        {"=1 <> 2", 1},
        {"=1 = 1", 1},
        {"=NA = NA", 1},
        {"=NA = 1", 0},
        {"=NA <> 1", 1},
        {"=NA > 1", 0},
        {"=NA < 1", 0},
        {"=NA >= NA", 0},
        {"=1 and 0", 0},
        {"=1 and 2", 1},
        {"=0 or 3", 1},
        {"=0 or 0", 0},
        {"=NA or 1", 0},
        {"=NA and 1", 0},
        {"=not 0", 1},
        {"=not 5", 0},
        {"=not NA", 1},
        {"=1 + 1 = 2", 1},
        {"=1 < 2 and 3 < 2", 0},
        {"=\"abc\" = \"ABC\"", 1},
        {"=\"abc\" < \"abd\"", 1},
        {"=\"b\" >= \"a\"", 1},
        {"=\"a\" <> \"A\"", 0},
        {"=not \"\"", 1},
        {"=not \"x\"", 0},
        {"=\"\" or \"x\"", 1},
        {"=\"\" and \"x\"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(value(c.line), c.expected);
    }
}

TEST_F(EvaluatorTest, ComparingAStringWithANumberIsATypeError) {
    EXPECT_EQ(run("=\"abc\" = 1"), err::ComparedWith);
    EXPECT_EQ(message(), "String compared with scalar");
    EXPECT_EQ(run("=1 < \"abc\""), err::ComparedWith);
    EXPECT_EQ(message(), "Scalar compared with string");
}

// ---------------------------------------------------------------------------
// Operand type errors

TEST_F(EvaluatorTest, OperandTypeErrorsNameTypesAndObjects) {
    const struct {
        int op, left, right;
        const char* leftName;
        const char* rightName;
        int code;
        const char* first;
        const char* second;
    } cases[] = {
        {'=', TypeScalar, TypeString, "X", "", err::AssignedTo, "Scalar X", "string"},
        {'+', TypeMatrix, TypeString, "", "", err::AddedTo, "Matrix", "string"},
        {'-', TypeScalar, TypeMatrix, "", "", err::SubtractedFrom, "Matrix", "scalar"},
        {'-', TypeVector, TypeScalar, "V", "S", err::SubtractedFrom, "Scalar S", "vector v"},
        {'*', TypeString, TypeSym, "", "", err::MultipliedBy, "String", "sym"},
        {OperandOp::Kronecker, TypeString, TypeSym, "", "", err::MultipliedBy, "String", "sym"},
        {'/', TypeString, TypeScalar, "", "", err::DividedBy, "String", "scalar"},
        {'^', TypeMatrix, TypeMatrix, "", "", err::RaisedTo, "Matrix", "matrix"},
        {OperandOp::FunctionOperand, TypeCoef, TypeMatrix, "C", "", err::SentToFunctionOperatingOn,
         "Coef C", "matrix"},
        {OperandOp::FunctionArgument, TypeString, TypeScalar, "", "", err::SentToFunctionExpecting,
         "String", "scalar"},
        {OperandOp::Convert, TypeMatrix, TypeSym, "M", "", err::ConvertedTo, "Matrix M", "sym"},
        {NodeKind::Or, TypeString, TypeScalar, "", "", err::ComparedWith, "String", "scalar"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        clearError();
        raiseOperandTypeError(c.op, c.left, c.right, c.leftName, c.rightName);
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_EQ(argument1(), c.first);
        EXPECT_EQ(argument2(), c.second);
    }
    clearError();
    raiseOperandTypeError('%', TypeMatrix, TypeMatrix, "", "");
    EXPECT_FALSE(errorPending()) << "an operator without an error raises nothing";
}

// ---------------------------------------------------------------------------
// Matrices

TEST_F(EvaluatorTest, MatrixWithANumberWorksCellByCell) {
    makeWorkfile();
    ASSERT_EQ(run("matrix(2,2) m"), 0) << message();
    ASSERT_EQ(run("m(1,1) = 1"), 0) << message();
    ASSERT_EQ(run("m(1,2) = 2"), 0) << message();
    ASSERT_EQ(run("m(2,1) = 3"), 0) << message();
    ASSERT_EQ(run("m(2,2) = 4"), 0) << message();
    ASSERT_EQ(run("matrix(2,2) r"), 0) << message();
    const struct {
        const char* line;
        double cells[4]; // row by row
    } cases[] = {
        {"r = m * 2", {2, 4, 6, 8}}, {"r = 2 * m", {2, 4, 6, 8}},     {"r = m + 1", {2, 3, 4, 5}},
        {"r = m - 1", {0, 1, 2, 3}}, {"r = m / 2", {0.5, 1, 1.5, 2}},
    };
    auto* r = dynamic_cast<BaseMatrix*>(currentWorkfile()->findObject("R", 0, false));
    ASSERT_NE(r, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(run(c.line), 0) << message();
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(r->cellValueOrNA(i % 2, i / 2), c.cells[i]) << i;
    }
    EXPECT_DOUBLE_EQ(value("=m(2,1)"), 3);
    EXPECT_DOUBLE_EQ(value("=m(1,2) + m(2,2)"), 6);

    EXPECT_EQ(run("=1 - m"), err::SubtractedFrom);
    EXPECT_EQ(argument1(), "Matrix");
    EXPECT_EQ(argument2(), "scalar");
    EXPECT_EQ(run("=m ^ 2"), err::RaisedTo);
    EXPECT_EQ(run("=m / 0"), err::DivisionByZero);
    EXPECT_EQ(run("=m(3,1)"), err::NotValidIndex) << "a cell outside the matrix";
    EXPECT_EQ(run("=m(0,1)"), err::NotValidIndex);
}

TEST_F(EvaluatorTest, MatrixRelationsTestEveryCellAndRefuseNA) {
    makeWorkfile();
    ASSERT_EQ(run("matrix(1,3) m"), 0) << message();
    ASSERT_EQ(run("m = 2"), 0) << message();
    ASSERT_EQ(run("m(1,3) = 5"), 0) << message();
    EXPECT_EQ(value("=m > 0"), 1);
    EXPECT_EQ(value("=m > 2"), 0);
    EXPECT_EQ(value("=m >= 2"), 1);
    EXPECT_EQ(value("=m = 2"), 0);
    EXPECT_EQ(value("=m <> 2"), 1);
    EXPECT_EQ(run("=not m"), err::LogicalFunctionsNotAvailable);
    EXPECT_EQ(run("=m and 1"), err::LogicalFunctionsNotAvailable);
    EXPECT_EQ(run("=m > \"a\""), err::ComparedWith);
    ASSERT_EQ(run("m(1,2) = NA"), 0) << message();
    EXPECT_EQ(run("=m > 0"), err::NAFoundInMatrix);
}

TEST_F(EvaluatorTest, TwoMatricesCompareCellByCell) {
    makeWorkfile();
    // a = [1 2; 3 4], b equal to a but for its cell (2,2), 5; s the
    // symmetric [1 2; 2 4] and f its full expansion.
    for (const char* line :
         {"matrix(2,2) a", "a(1,1) = 1", "a(2,1) = 3", "a(1,2) = 2", "a(2,2) = 4", "matrix(2,2) b",
          "b = a", "b(2,2) = 5", "sym(2) s", "s(1,1) = 1", "s(2,1) = 2", "s(2,2) = 4",
          "matrix(2,2) f", "f = 2", "f(1,1) = 1", "f(2,2) = 4", "matrix(2,3) w"})
        ASSERT_EQ(run(line), 0) << line << ": " << message();
    const struct {
        const char* line;
        double expected;
    } cases[] = {
        {"=a = a", 1}, {"=a = b", 0},  {"=a <> b", 1}, {"=a <> a", 0}, {"=a <= b", 1},
        {"=a < b", 0}, {"=b >= a", 1}, {"=b > a", 0},  {"=s = f", 1},  {"=f = s", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(value(c.line), c.expected);
    }
    EXPECT_EQ(run("=a = w"), err::MatrixFunctionSizeMismatch);
    EXPECT_EQ(kind_, 0) << "no value with an error";
    ASSERT_EQ(run("b(1,2) = NA"), 0) << message();
    EXPECT_EQ(run("=a = b"), err::NAFoundInMatrix);
}

// ---------------------------------------------------------------------------
// Names and program variables

TEST_F(EvaluatorTest, ProgramVariablesAndComputedNames) {
    ASSERT_EQ(run("!x = 12"), 0) << message();
    EXPECT_DOUBLE_EQ(value("=!x / 4"), 3);
    ASSERT_EQ(run("%s = \"ab\""), 0) << message();
    EXPECT_EQ(text("%s + \"c\""), "abc");
    // A name that rebuilds to a number is that number.
    EXPECT_DOUBLE_EQ(value("={!x} + 1"), 13);

    EXPECT_EQ(run("=!never + 1"), err::NotDefined);
    EXPECT_EQ(argument1(), "!NEVER");
    EXPECT_EQ(run("scalar !y = 1"), err::IllegalOrReservedName);
}

TEST_F(EvaluatorTest, NamesNeedAWorkfileAndAnObject) {
    EXPECT_EQ(run("=nothing + 1"), err::NoWorkfile);
    makeWorkfile();
    EXPECT_EQ(run("=nothing + 1"), err::NotDefined);
    EXPECT_EQ(argument1(), "NOTHING");
    ASSERT_EQ(run("scalar s = 4"), 0) << message();
    EXPECT_DOUBLE_EQ(value("=s * s"), 16);
    EXPECT_DOUBLE_EQ(value("=s(1)"), 4);
    ASSERT_EQ(run("%t = \"xy\""), 0) << message();
    EXPECT_EQ(run("=%t(1)"), err::StringElementAccess);
}

TEST_F(EvaluatorTest, ElementsOfAGroupAreItsMembersOrLaggedCopies) {
    makeWorkfile();
    auto* x = new series(vstring("X"), 1, 1);
    auto* g = new series_list();
    ASSERT_EQ(g->rename("G", 1, 1), 1);
    g->addMember(x, 0, 0, AtListEnd, 1, nullptr);
    g->addMember(x, -1, 0, AtListEnd, 1, nullptr);
    ASSERT_FALSE(errorPending());
    // The element reference itself, under the show of the line.
    auto element = [&](const char* line, EvalResult& out) {
        clearError();
        scan_.setText(line);
        scan_.restart();
        ASSERT_EQ(runParser(parser_, scan_), 0);
        Node* tree = takeParserResult();
        ASSERT_NE(tree->child(0), nullptr);
        out = evaluateNode(tree->child(0));
        delete tree;
    };
    EvalResult r;
    element("=g(1)", r);
    EXPECT_EQ(r.value, x);
    EXPECT_FALSE(r.owned);
    // A lagged member is a series of its own, kept by the workfile: X
    // lagged once, NA at the first observation.
    for (int t = 0; t < x->observationCount(); ++t)
        x->values()[t] = 10.0 * (t + 1);
    element("=g(2)", r);
    ASSERT_NE(r.value, nullptr) << errorMessageText().text();
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(r.value->typeCode(), TypeSeries);
    EXPECT_NE(r.value, x);
    EXPECT_FALSE(r.owned);
    auto* lagged = dynamic_cast<series*>(r.value);
    ASSERT_NE(lagged, nullptr);
    ASSERT_EQ(lagged->observationCount(), 10);
    EXPECT_TRUE(isNA(lagged->values()[0]));
    EXPECT_EQ(lagged->values()[1], 10.0);
    EXPECT_EQ(lagged->values()[9], 90.0);
    for (const char* line : {"=g(0)", "=g(3)"}) {
        SCOPED_TRACE(line);
        element(line, r);
        EXPECT_EQ(r.value, nullptr);
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex);
        EXPECT_EQ(argument1(), "");
    }
    EXPECT_EQ(argument2(), "3");
    clearError();
}

// ---------------------------------------------------------------------------
// Functions and show

TEST_F(EvaluatorTest, OneArgumentFunctionsAndLaterOnesThatAreNotAvailable) {
    EXPECT_DOUBLE_EQ(value("=@sqrt(16) + @abs(-3)"), 7);
    EXPECT_DOUBLE_EQ(value("=-@exp(0) * 2"), -2);
    EXPECT_EQ(run("=@log(0)"), err::LogOfNonPositive);
    makeWorkfile();
    ASSERT_EQ(run("matrix(2,2) m"), 0) << message();
    EXPECT_EQ(run("=@inverse(m)"), err::NearSingularMatrix) << "a matrix of zeros is singular";
    // A made matrix is shown as its spreadsheet and kept by nothing.
    EXPECT_EQ(run("=m * m"), 0) << message();
    EXPECT_EQ(run("=m * 2"), 0) << message();
}

// ---------------------------------------------------------------------------
// Dispatch

TEST_F(EvaluatorTest, UnknownNodeKindsAreRefusedAndArgumentsChecked) {
    Node list(NodeKind::ListItem, new Node(NodeKind::Number), new Node(NodeKind::Number));
    EvalResult r = evaluateNode(&list);
    EXPECT_EQ(r.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InvalidParseTreeNode);
    EXPECT_EQ(argument1(), "");
    EXPECT_EQ(argument2(), "node type(291)");

    clearError();
    Node plus('+', new Node(NodeKind::Number));
    r = evaluateNode(&plus);
    EXPECT_EQ(pendingErrorCode(), err::Missing);
    EXPECT_EQ(message(), "Required argument 2 missing");

    clearError();
    Node empty(NodeKind::Empty);
    r = evaluateNode(&empty);
    EXPECT_EQ(r.value, nullptr);
    EXPECT_FALSE(errorPending());

    // A pending error stops evaluation at once.
    raiseError(err::DivisionByZero);
    Node number(NodeKind::Number);
    EXPECT_EQ(evaluateNode(&number).value, nullptr);
    EXPECT_EQ(evaluateNumericArgument(&plus, 0, 7.5, true), 7.5);
    clearError();
}

TEST_F(EvaluatorTest, DeeplyNestedLinesDoNotExhaustTheStack) {
    std::string line = "=";
    for (int i = 0; i < 140; ++i)
        line += "(";
    line += "1";
    for (int i = 0; i < 140; ++i)
        line += "+1)";
    // Either the parser refuses the depth or the value is right.
    if (run(line.c_str()) == 0) {
        EXPECT_DOUBLE_EQ(number_, 141);
    }
    std::string negations = "=";
    for (int i = 0; i < 400; ++i)
        negations += "-";
    negations += "1";
    if (run(negations.c_str()) == 0) {
        EXPECT_DOUBLE_EQ(number_, 1);
    }
    // A long chain of operators nests the tree without deepening the
    // parser's stacks: the longest line the scanner takes.
    std::string chain = "=1";
    for (int i = 0; i < 1000; ++i)
        chain += i % 2 == 0 ? "+2" : "-1";
    EXPECT_DOUBLE_EQ(value(chain.c_str()), 501);
    std::string relations = "=1";
    for (int i = 0; i < 500; ++i)
        relations += "=1";
    if (run(relations.c_str()) == 0) {
        EXPECT_EQ(number_, 1);
    }
}

} // namespace
