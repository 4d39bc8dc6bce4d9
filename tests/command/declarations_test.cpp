// declarations_test.cpp - declaring matrix-language objects and assigning to objects, cells and
// program variables.
//
// Each line goes the way a typed expression line goes: the line scanner and
// the parser build its tree inside an execution handler that holds the
// symbols, and the evaluator walks the tree. A real workfile (annual,
// 1990-1999) is made for the cases that need one; the status line goes to a
// headless window layer. Expected values are worked out by hand.
#include "command/declarations.h"

#include "expression_line_fixture.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "command/parser.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "platform/vmem.h"
#include "core/shell_services.h"
#include "command/startup.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class DeclarationsTest : public ExpressionLineTest {
  protected:
    // Runs a line that must succeed.
    void ok(const char* text) {
        EXPECT_EQ(run(text), 0) << text << ": " << errorMessageText().text();
        clearError();
    }

    nobject* find(const char* name) {
        workfile* wf = currentWorkfile();
        return wf ? wf->findObject(name, 0, false) : nullptr;
    }
    BaseMatrix* matrix(const char* name) { return dynamic_cast<BaseMatrix*>(find(name)); }
    // The cells of a matrix-kind object, row by row.
    std::vector<double> cellsOf(const char* name) {
        std::vector<double> out;
        BaseMatrix* m = matrix(name);
        if (!m) return out;
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                out.push_back(m->cellValueOrNA(c, r));
        return out;
    }
    std::string status() const { return statusLineText(); }
};

// ---------------------------------------------------------------------------
// Declarations

TEST_F(DeclarationsTest, EachTypeWordCreatesItsObjectAndSaysSo) {
    makeWorkfile();
    struct Case {
        const char* line;
        const char* name;
        int type;
        int rows, columns;
        bool columnVector;
    } cases[] = {
        {"matrix m", "M", TypeMatrix, 1, 1, false},
        {"vector v", "V", TypeVector, 1, 1, true},
        {"rowvector r", "R", TypeVector, 1, 1, false},
        {"coef b", "B", TypeCoef, 1, 1, true},
        {"coefficient b2", "B2", TypeCoef, 1, 1, true},
        {"sym s", "S", TypeSym, 1, 1, false},
        {"symmetricmatrix s2", "S2", TypeSym, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setStatusLineText("");
        ok(c.line);
        BaseMatrix* made = matrix(c.name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->typeCode(), c.type);
        EXPECT_EQ(made->rowCount(), c.rows);
        EXPECT_EQ(made->columnCount(), c.columns);
        if (c.type == TypeVector) {
            EXPECT_EQ(made->isColumnVector() != 0, c.columnVector);
        }
        EXPECT_EQ(cellsOf(c.name), std::vector<double>{0.0});
        EXPECT_EQ(status(), std::string(c.name) + " successfully created");
    }

    ok("scalar x");
    auto* x = dynamic_cast<Scalar*>(find("X"));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->value, 0.0);
    EXPECT_EQ(status(), "X successfully created");
}

TEST_F(DeclarationsTest, RedeclaringYieldsTheObjectOrRefusesAnotherType) {
    makeWorkfile();
    ok("matrix m");
    nobject* first = find("M");
    setStatusLineText("");
    ok("matrix m");
    EXPECT_EQ(find("M"), first);
    EXPECT_EQ(status(), "") << "no second creation message";

    ok("vector v");
    ok("rowvector r");
    const struct {
        const char* line;
        const char* name;
    } refused[] = {{"vector m", "M"}, {"scalar m", "M"}, {"rowvector v", "V"},
                   {"vector r", "R"}, {"coef v", "V"},   {"sym m", "M"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), err::ExistsWithDifferentType);
        EXPECT_EQ(argument1(), c.name);
        clearError();
        EXPECT_EQ(find("M"), first) << "after " << c.line;
    }
}

TEST_F(DeclarationsTest, BadNamesAndMissingWorkfileAreRefused) {
    EXPECT_EQ(run("matrix m"), err::NoWorkfile);
    EXPECT_EQ(run("scalar s = 1"), err::NoWorkfile);
    makeWorkfile();
    for (const char* line : {"matrix prn", "scalar com1", "vector(3) untitled"}) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), err::IllegalOrReservedName);
    }
    clearError();
    EXPECT_EQ(find("PRN"), nullptr);
    // A new name needs a type word in front.
    EXPECT_EQ(run("z = 1"), err::NotDefinedOrIllegalCommand);
    clearError();
    EXPECT_EQ(find("Z"), nullptr);
}

TEST_F(DeclarationsTest, ComputedNamesAreRebuiltFromProgramVariables) {
    makeWorkfile();
    ok("!i = 3");
    ok("%p = \"pre\"");
    ok("matrix(2,2) mat!i");
    BaseMatrix* m = matrix("MAT3");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(status(), "MAT3 successfully sized");
    ok("vector {%p}x");
    EXPECT_NE(matrix("PREX"), nullptr);

    ok("%p = \"\"");
    EXPECT_EQ(run("matrix {%p}"), err::EmptySubstitution);
    ok("%p = \"1bad\"");
    EXPECT_EQ(run("matrix {%p}"), err::IllegalOrReservedName);
}

TEST_F(DeclarationsTest, TablesAreUserTablesOfOneCell) {
    makeWorkfile();
    ok("table t");
    nobject* t = find("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->typeCode(), TypeTable);
    ok("table(4,2) t");
    EXPECT_EQ(find("T"), t);
    EXPECT_EQ(run("matrix t"), err::ExistsWithDifferentType);
}

// ---------------------------------------------------------------------------
// Sized declarations

TEST_F(DeclarationsTest, SizedDeclarationsGiveTheirShapes) {
    makeWorkfile();
    struct Case {
        const char* line;
        const char* name;
        int rows, columns;
    } cases[] = {
        {"matrix(3,2) m", "M", 3, 2},  {"matrix(4) m4", "M4", 4, 1}, {"vector(5) v", "V", 5, 1},
        {"rowvector(3) r", "R", 1, 3}, {"sym(4) s", "S", 4, 4},      {"coef(6) b", "B", 6, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        ok(c.line);
        BaseMatrix* m = matrix(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rowCount(), c.rows);
        EXPECT_EQ(m->columnCount(), c.columns);
        EXPECT_EQ(status(), std::string(c.name) + " successfully sized");
    }
}

TEST_F(DeclarationsTest, ResizingKeepsTheValuesAndPadsWithZero) {
    makeWorkfile();
    ok("vector(2) v");
    ok("v(1) = 7");
    ok("v(2) = 8");
    ok("vector(4) v");
    EXPECT_EQ(cellsOf("V"), (std::vector<double>{7, 8, 0, 0}));

    ok("matrix(2,2) m");
    ok("m(1,1) = 1");
    ok("m(2,1) = 2");
    ok("m(1,2) = 3");
    ok("m(2,2) = 4");
    ok("matrix(3,2) m");
    EXPECT_EQ(cellsOf("M"), (std::vector<double>{1, 3, 2, 4, 0, 0}));
}

TEST_F(DeclarationsTest, BadSizesGiveErrorsNotCrashes) {
    makeWorkfile();
    struct Case {
        const char* line;
        int error;
    } cases[] = {
        {"matrix(-1,2) m", err::NonPositiveMatrixDimension},
        {"vector(0) v", err::NonPositiveMatrixDimension},
        {"matrix(1e12,1) m2", err::MatrixSizeError},
        {"matrix(100000,100000) m3", err::MatrixSizeError},
        {"vector(na) v2", err::MatrixSizeError},
        {"sym(-3) s", err::NonPositiveMatrixDimension},
        {"matrix(1,2,3) m4", err::SyntaxError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.error) << errorMessageText().text();
    }
}

// Cells the memory cannot hold are refused with error 4 before anything is
// made or announced; an existing object keeps its size.
TEST_F(DeclarationsTest, SizesBeyondTheMemoryAreRefusedBeforeTheObjectIsMade) {
    makeWorkfile();
    ok("vector(10) kept");
    constexpr std::size_t MiB = std::size_t(1) << 20;
    platform::setCommitLimit(platform::committedBytes() + 64 * MiB);
    const char* lines[] = {
        "vector(20000000) big",     // 160 MB of cells
        "rowvector(20000000) big",
        "matrix(5000, 5000) big",   // 200 MB
        "sym(5000) big",            // 12,502,500 cells, 100 MB
        "vector(20000000) kept",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        setStatusLineText("");
        EXPECT_EQ(run(line), err::OutOfMemory);
        clearError();
        EXPECT_EQ(find("BIG"), nullptr);
        EXPECT_EQ(status().find("successfully"), std::string::npos) << status();
    }
    ASSERT_NE(matrix("KEPT"), nullptr);
    EXPECT_EQ(matrix("KEPT")->rowCount(), 10);
    // What fits is still made: a sym of 2000 holds 2,001,000 cells (16 MB).
    ok("sym(2000) fits");
    EXPECT_NE(matrix("FITS"), nullptr);
    platform::setCommitLimit(0);
}

// ---------------------------------------------------------------------------
// Element assignments

TEST_F(DeclarationsTest, ElementAssignmentsUseOneBasedIndexes) {
    makeWorkfile();
    ok("matrix(2,3) m");
    ok("m(2,3) = 1.5");
    ok("m(1,2) = -4");
    EXPECT_EQ(cellsOf("M"), (std::vector<double>{0, -4, 0, 0, 0, 1.5}));

    ok("vector(3) v");
    ok("v(3) = 9");
    EXPECT_EQ(cellsOf("V"), (std::vector<double>{0, 0, 9}));

    // A symmetric matrix keeps one cell for (i, j) and (j, i).
    ok("sym(2) s");
    ok("s(1,2) = 5");
    EXPECT_EQ(cellsOf("S"), (std::vector<double>{0, 5, 5, 0}));

    // A program variable's number as an index.
    ok("scalar k = 2");
    ok("v(k) = 6");
    EXPECT_EQ(cellsOf("V"), (std::vector<double>{0, 6, 9}));
}

TEST_F(DeclarationsTest, ElementAssignmentErrors) {
    makeWorkfile();
    ok("matrix(2,3) m");
    ok("vector(3) v");
    ok("scalar x = 1");
    struct Case {
        const char* line;
        int error;
    } cases[] = {
        {"m(3,1) = 1", err::NotValidIndex},
        {"m(1,4) = 1", err::NotValidIndex},
        {"m(0,1) = 1", err::NotValidIndex},
        {"m(-5,1) = 1", err::NotValidIndex},
        {"v(4) = 1", err::NotValidIndex},
        {"v(1e300) = 1", err::NotValidIndex},
        {"v(0.5) = 1", err::NotValidIndex},
        {"v(na) = 1", err::NotValidIndex},
        {"m(2,3) = \"a\"", err::NonNumericalArgument},
        {"x(1) = 2", err::NoIndividualElements},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.error) << errorMessageText().text();
    }
    clearError();
    EXPECT_EQ(cellsOf("M"), std::vector<double>(6, 0.0));
    ok("scalar y = x");
    EXPECT_EQ(dynamic_cast<Scalar*>(find("X"))->value, 1.0);
}

// Every index of an element reference or element assignment is checked on
// its own against its own bound, for every class with elements: an index
// pair whose sum is an element (v(0,4) of a vector of 3) names no element.
// A refused write changes no cell anywhere, and the message names the
// indexes as they were written.
TEST_F(DeclarationsTest, EachIndexIsCheckedAgainstItsOwnBound) {
    makeWorkfile(); // RESID has 10 observations, C 751 elements
    ok("vector(3) v");
    ok("rowvector(3) r");
    ok("matrix(2,3) m");
    ok("sym(2) s");
    ok("coef(4) b");
    const char* objects[] = {"V", "R", "M", "S", "B", "RESID", "C"};
    std::vector<std::vector<double>> before;
    for (const char* name : objects)
        before.push_back(cellsOf(name));

    struct Case {
        const char* element;
        const char* message; // the refusal, "" for an element that exists
    };
    const Case cases[] = {
        {"v(3)", ""},
        {"v(3,1)", ""},
        {"v(0,4)", "(0,4) is not a valid index for vector-series-coefficient V"},
        {"v(-2,6)", "(-2,6) is not a valid index for vector-series-coefficient V"},
        {"v(-100000,100002)",
         "(-100000,100002) is not a valid index for vector-series-coefficient V"},
        {"v(1,2)", "(1,2) is not a valid index for vector-series-coefficient V"},
        {"v(4)", "4 is not a valid index for vector-series-coefficient V"},
        {"v(2147483647)", "2147483647 is not a valid index for vector-series-coefficient V"},
        {"v(1e12)", "1e+12 is not a valid index for vector-series-coefficient V"},
        {"v(na)", "NA is not a valid index for vector-series-coefficient V"},
        {"v(0.5)", "0.5 is not a valid index for vector-series-coefficient V"},
        {"r(3)", ""},
        {"r(1,3)", ""},
        {"r(0,4)", "(0,4) is not a valid index for vector-series-coefficient R"},
        {"r(2,2)", "(2,2) is not a valid index for vector-series-coefficient R"},
        {"r(4)", "4 is not a valid index for vector-series-coefficient R"},
        {"b(4)", ""},
        {"b(0,5)", "(0,5) is not a valid index for vector-series-coefficient B"},
        {"b(5)", "5 is not a valid index for vector-series-coefficient B"},
        {"c(751)", ""},
        {"c(0,752)", "(0,752) is not a valid index for vector-series-coefficient C"},
        {"resid(10)", ""},
        {"resid(0,11)", "(0,11) is not a valid index for vector-series-coefficient RESID"},
        {"resid(-5,16)", "(-5,16) is not a valid index for vector-series-coefficient RESID"},
        {"resid(11)", "11 is not a valid index for vector-series-coefficient RESID"},
        {"m(2,3)", ""},
        {"m(0,4)", "(0,4) is not a valid index for matrix M"},
        {"m(3,1)", "(3,1) is not a valid index for matrix M"},
        {"m(2147483647,1)", "(2147483647,1) is not a valid index for matrix M"},
        {"m(1,na)", "(1,NA) is not a valid index for matrix M"},
        {"s(1,2)", ""},
        {"s(0,3)", "(0,3) is not a valid index for matrix S"},
        {"s(3,1)", "(3,1) is not a valid index for matrix S"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        const std::string read = std::string("=") + c.element;
        const std::string write = std::string(c.element) + " = 7";
        if (*c.message == '\0') {
            EXPECT_EQ(run(read.c_str()), 0) << errorMessageText().text();
            EXPECT_EQ(kind_, TypeScalar);
            continue;
        }
        for (const std::string& line : {read, write}) {
            SCOPED_TRACE(line);
            EXPECT_EQ(run(line.c_str()), err::NotValidIndex);
            EXPECT_STREQ(errorMessageText().text(), c.message);
        }
    }
    clearError();
    for (std::size_t k = 0; k < std::size(objects); ++k) {
        SCOPED_TRACE(objects[k]);
        const std::vector<double> after = cellsOf(objects[k]);
        ASSERT_EQ(after.size(), before[k].size());
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i] == before[k][i] || (isNA(after[i]) && isNA(before[k][i]))) << i;
    }
    // The elements that exist take the value and give it back.
    for (const Case& c : cases) {
        if (*c.message != '\0') continue;
        SCOPED_TRACE(c.element);
        ok((std::string(c.element) + " = 7").c_str());
        EXPECT_EQ(run((std::string("=") + c.element).c_str()), 0);
        EXPECT_EQ(number_, 7.0);
    }
}

// ---------------------------------------------------------------------------
// Whole assignments

TEST_F(DeclarationsTest, ScalarAssignmentsTakeScalarsOnly) {
    makeWorkfile();
    ok("scalar s = 50");
    auto* s = dynamic_cast<Scalar*>(find("S"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value, 50.0);
    ok("s = s * 2 + 1");
    EXPECT_EQ(s->value, 101.0);

    // A numeric string is still a string.
    EXPECT_EQ(run("s = \"1\""), err::AssignedTo);
    EXPECT_EQ(s->value, 101.0);
    ok("matrix m");
    EXPECT_EQ(run("s = m"), err::AssignedTo);
}

TEST_F(DeclarationsTest, MatrixAssignmentsFillCopyAndConvert) {
    makeWorkfile();
    ok("matrix(2,3) m");
    ok("m = 5");
    EXPECT_EQ(cellsOf("M"), std::vector<double>(6, 5.0));
    EXPECT_EQ(matrix("M")->rowCount(), 2);
    EXPECT_EQ(matrix("M")->columnCount(), 3);

    // A new matrix takes the shape of its source.
    ok("m(2,3) = 7");
    ok("matrix n = m");
    EXPECT_EQ(matrix("N")->rowCount(), 2);
    EXPECT_EQ(matrix("N")->columnCount(), 3);
    EXPECT_EQ(cellsOf("N"), (std::vector<double>{5, 5, 5, 5, 5, 7}));

    // A vector into a matrix and back.
    ok("vector(3) v");
    ok("v(2) = 4");
    ok("matrix w = v");
    EXPECT_EQ(cellsOf("W"), (std::vector<double>{0, 4, 0}));
    ok("vector u = w");
    EXPECT_EQ(matrix("U")->rowCount(), 3);

    // A matrix shown in a window keeps its shape: a source of another shape
    // is refused, one of the same shape is copied in.
    ok("matrix(2,2) shown");
    ok("matrix(2,2) same = 3");
    alignas(8) static char windowStandIn[8];
    matrix("SHOWN")->header()->window = reinterpret_cast<TBaseWindow*>(windowStandIn);
    EXPECT_EQ(run("shown = m"), err::MatrixResizeNotAllowed);
    clearError();
    ok("shown = same");
    matrix("SHOWN")->header()->window = nullptr;
    EXPECT_EQ(cellsOf("SHOWN"), std::vector<double>(4, 3.0));

    // Assigning an object to itself changes nothing.
    ok("m = m");
    EXPECT_EQ(cellsOf("M"), (std::vector<double>{5, 5, 5, 5, 5, 7}));
}

TEST_F(DeclarationsTest, WholeAssignmentErrors) {
    makeWorkfile();
    new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    ok("matrix(2,2) m");
    ok("vector(3) v");
    struct Case {
        const char* line;
        int error;
    } cases[] = {
        {"m = \"text\"", err::AssignedTo},
        {"v = m", err::MatrixIsTwoDimensional}, // a two-dimensional matrix cannot become a vector
        {"x = m", err::SeriesFromMatrix}, // the line runner sends these to GENR; one that gets here
                                          // is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), c.error) << errorMessageText().text();
    }
    EXPECT_EQ(run("matrix(2,2) x = m"), err::ExistsWithDifferentType);
    clearError();
    // Without a window on it, a matrix takes the shape of its source.
    ok("m = v");
    EXPECT_EQ(matrix("M")->rowCount(), 3);
    EXPECT_EQ(matrix("M")->columnCount(), 1);
}

TEST_F(DeclarationsTest, ComputedMessageWhileAProgramRuns) {
    makeWorkfile();
    ok("matrix(2,2) m");
    setStatusLineText("");
    ok("m = 3");
    EXPECT_EQ(status(), "") << "no message outside a program";

    // A program that is not verbose: the frame still keeps the message.
    commandInterpreter.setProgramRunning(true);
    verboseProgramsFlag = 0;
    ok("m = 4");
    EXPECT_EQ(status(), "M successfully computed");
    // Declarations stay quiet there.
    setStatusLineText("");
    ok("matrix q");
    EXPECT_NE(find("Q"), nullptr);
    EXPECT_EQ(status(), "");
}

// ---------------------------------------------------------------------------
// Program variables

TEST_F(DeclarationsTest, ProgramVariablesTakeNumbersAndTexts) {
    makeWorkfile();
    ok("!n = 5");
    const double* n = handler_.variables().numberValue("!N");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(*n, 5.0);
    ok("!n = !n * 3");
    EXPECT_EQ(*handler_.variables().numberValue("!N"), 15.0);

    ok("%s = \"text\"");
    const vstring* s = handler_.variables().stringValue("%S");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->text(), "text");

    EXPECT_EQ(run("%s = 1"), err::AssignedTo);
    EXPECT_EQ(run("!n = \"a\""), err::AssignedTo);
    EXPECT_EQ(run("%s(1) = \"b\""), err::StringElementAccess);

    commandInterpreter.setProgramRunning(true);
    ok("!n = 2");
    EXPECT_EQ(status(), "!N successfully computed");
}

// ---------------------------------------------------------------------------
// Showing

TEST_F(DeclarationsTest, ShowingAScalarPutsItOnTheStatusLine) {
    makeWorkfile();
    ok("scalar x = 50");
    ok("= x");
    EXPECT_EQ(status(), "Scalar X = 50");
}

} // namespace
