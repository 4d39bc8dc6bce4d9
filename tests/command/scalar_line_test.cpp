// scalar_line_test.cpp - number assignments run from their compiled form exactly as the tree walk
// runs them.
//
// Each program runs twice in a fresh workfile, once with compiled lines and
// once with every line walking its tree; what the user saw (each line
// echoed with its status, every error message), the values of the objects
// (bit for bit), the status line and the number of modification stamps
// made must be the same. The values a loop leaves were worked by hand.
#include "command/line_runner.h"
#include "command/program_runner.h"
#include "command/scalar_line.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ScalarLineTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        verboseProgramsFlag = 1;
    }
    void TearDown() override {
        setScalarLinesEnabled(true);
        errorLog.maximum = 1;
        verboseProgramsFlag = 1;
        closeWorkfiles();
        ui::install(nullptr);
        clearError();
    }

    static void closeWorkfiles() {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
    }

    // What one run left: the output, the values of the named objects (the
    // bits of every cell, in order), the status line and the stamps made.
    struct Outcome {
        std::string shown;
        std::vector<std::uint64_t> bits;
        std::string status;
        std::uint32_t stamps = 0;
        bool stopped = false;
    };

    Outcome run(const std::string& body, const std::vector<std::string>& names, bool compiled) {
        closeWorkfiles();
        setScalarLinesEnabled(compiled);
        const std::string text = "create u 1 10\r\n" + body;
        Outcome outcome;
        const std::uint32_t stampsBefore = stampSequenceCounter();
        {
            Program program;
            program.setNameText("TEST.PRG");
            program.setText(text.data(), static_cast<int>(text.size()));
            outcome.stopped = program.run(vstring());
        }
        outcome.stamps = stampSequenceCounter() - stampsBefore;
        outcome.shown = out_.str();
        out_.str("");
        outcome.status = statusLineText();
        for (const std::string& name : names)
            for (double x : values(name))
                outcome.bits.push_back(bitsOf(x));
        return outcome;
    }

    // The cells of a scalar, series or matrix of the current workfile.
    static std::vector<double> values(const std::string& name) {
        nobject* found = named(name.c_str());
        if (found == nullptr) return {};
        if (found->typeCode() == TypeScalar) return {static_cast<Scalar*>(found)->value};
        if (found->typeCode() >= TypeSym) {
            const auto* m = static_cast<const nvMatrix*>(found);
            std::vector<double> cells;
            for (int c = 0; c < m->columnCount(); ++c)
                for (int r = 0; r < m->rowCount(); ++r)
                    cells.push_back(m->cellValueOrNA(c, r));
            return cells;
        }
        return {};
    }

    // The object of the current workfile with the name, null when none.
    static nobject* named(const char* name) {
        workfile* wf = currentWorkfile();
        return wf ? wf->findObject(name, 0, false) : nullptr;
    }

    static std::uint64_t bitsOf(double x) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &x, sizeof bits);
        return bits;
    }

    // The tree of the first statement of a program made of the setup and
    // the line, with compiling it tried.
    bool compiles(const std::string& setup, const std::string& line) {
        closeWorkfiles();
        const std::string prepare = "create u 1 10\r\n" + setup;
        {
            Program program;
            program.setText(prepare.data(), static_cast<int>(prepare.size()));
            program.run(vstring());
        }
        out_.str("");
        Program program;
        program.setText(line.data(), static_cast<int>(line.size()));
        ExecutionHandler handler(&program);
        program.compile(handler);
        handler.compileLine(1, nullptr);
        const bool made = handler.line(1).tree != nullptr;
        clearError();
        if (!made) return false;
        Node* tree = handler.line(1).tree;
        compileScalarLine(tree);
        return hasScalarLine(tree);
    }

    // Runs the program walked and compiled: what was shown, the values, the
    // status line, the end of the run and the stamps agree, and the values
    // are those worked by hand when they are given. Without the echo a loop
    // of compiled lines stamps its objects once, so it makes fewer stamps,
    // and the status line a run left is shown when the next one starts, so
    // what each run shows is taken from its own first line on.
    void expectCompiledAsWalked(const char* body, const std::vector<std::string>& names,
                                const std::vector<double>& byHand) {
        const bool echo = verboseProgramsFlag != 0;
        const Outcome walked = run(body, names, false);
        const Outcome compiled = run(body, names, true);
        auto own = [echo](const std::string& shown) {
            return echo ? shown : shown.substr(shown.find("Workfile: "));
        };
        EXPECT_EQ(own(compiled.shown), own(walked.shown)) << body;
        EXPECT_EQ(compiled.bits, walked.bits) << body;
        EXPECT_EQ(compiled.status, walked.status) << body;
        EXPECT_EQ(compiled.stopped, walked.stopped) << body;
        if (echo)
            EXPECT_EQ(compiled.stamps, walked.stamps) << body;
        else
            EXPECT_LE(compiled.stamps, walked.stamps) << body;
        if (byHand.empty()) return;
        std::vector<std::uint64_t> expected;
        for (double x : byHand)
            expected.push_back(bitsOf(x));
        EXPECT_EQ(compiled.bits, expected) << body;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(ScalarLineTest, NumberAssignmentsAreCompiledAndOtherLinesAreNot) {
    const std::string setup = "scalar x = 1\r\n!v = 2\r\nseries s = 3\r\nmatrix(2,2) m\r\n";
    struct Case {
        const char* line;
        bool compiled;
    } cases[] = {
        {"x = x + 1", true},
        {"!v = !v * 2 - x / 4 ^ 2", true},
        {"s(3) = s(3) + 1", true},
        {"m(2,1) = m(1,2) + s(!v)", true},
        {"x = !v", true},
        {"x = 5", true},
        {"x = -x", false},       // a function word
        {"x = @abs(x)", false},  // a function word
        {"x = x > 1", false},    // a relation
        {"%t = \"a\"", false},   // a string
        {"scalar y = 2", false}, // a declaration
        {"x", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compiles(setup, c.line), c.compiled) << c.line;
}

TEST_F(ScalarLineTest, CompiledLinesDoWhatTheTreeWalkDoes) {
    struct Case {
        const char* body;
        std::vector<std::string> names;
        // The values worked by hand, when they are few (bit for bit).
        std::vector<double> expected;
    } cases[] = {
        // 1000 passes of x + 1 and !v + 2.
        {"scalar x = 0\r\n!v = 0\r\nfor !i = 1 to 1000\r\n  x = x + 1\r\n  !v = !v + 2\r\nnext\r\n"
         "scalar w = !v\r\n",
         {"X", "W"},
         {1000, 2000}},
        // Right operands before left ones, powers and quotients.
        {"scalar x = 2\r\nfor !i = 1 to 5\r\n  x = x * 1.5 - !i ^ 0.5 / 3\r\nnext\r\n", {"X"}, {}},
        // NA in, NA out; an NA program variable and back.
        {"scalar x = na\r\n!y = 2\r\nx = x + !y\r\n!y = x * 2\r\nscalar z = !y\r\n"
         "scalar q = 2 ^ 0\r\n",
         {"X", "Z", "Q"},
         {NA, NA, 1}},
        // A division by zero in the second pass stops the run at its line.
        {"scalar x = 1\r\nfor !i = 1 to 3\r\n  x = x / (2 - !i) + 1\r\nnext\r\n", {"X"}, {2}},
        // An overflow, and an underflow to 0.
        {"scalar x = 1e-60\r\nx = x * x\r\nscalar y = 1e100\r\ny = y * y\r\n", {"X", "Y"}, {}},
        // Cells of a series, read and written; the eleventh is out of range.
        {"series s = 1\r\nfor !i = 1 to 11\r\n  s(!i) = s(!i) * 2 + !i\r\nnext\r\n", {"S"}, {}},
        // Cells of a matrix; a row out of range on the left.
        {"matrix(2,2) m\r\nm(2,1) = 5\r\nm(1,2) = m(2,1) / 4\r\nm(3,1) = 1\r\n",
         {"M"},
         {0, 5, 1.25, 0}},
        // A name alone: another object, the same object, a program variable.
        {"scalar x = 2\r\nscalar y = 3\r\nx = y\r\ny = y\r\n!a = 4\r\nx = !a + 0\r\ny = !a\r\n",
         {"X", "Y"},
         {4, 4}},
        // A program variable that holds no number yet.
        {"!u = !v + 1\r\n", {}, {}},
        // A matrix into a scalar, a cell of a scalar.
        {"matrix(2,2) m = 1\r\nscalar x = 0\r\nx = m\r\n", {"X"}, {}},
        {"scalar x = 1\r\nx(1) = 2\r\n", {"X"}, {}},
        // The object goes and comes back as another type inside the loop.
        {"scalar t = 0\r\nfor !i = 1 to 3\r\n  scalar q = !i\r\n  q = q * 10\r\n  t = t + q\r\n"
         "  delete q\r\n  series q = !i\r\n  q(2) = q(2) + 1\r\n  t = t + q(2)\r\n  delete q\r\n"
         "next\r\n",
         {"T"},
         {69}},
        // Parameters of a subroutine, bound to the caller's variable.
        {"subroutine inc(scalar !p)\r\n  !p = !p + 1\r\nendsub\r\n!q = 1\r\ncall inc(!q)\r\n"
         "call inc(!q)\r\nscalar r = !q\r\n",
         {"R"},
         {3}},
    };
    for (const Case& c : cases)
        expectCompiledAsWalked(c.body, c.names, c.expected);
}

} // namespace

namespace {

// With the echo off, a loop whose body runs from compiled lines goes round
// without the line runner and marks its objects once, at the end: what is
// shown, the values, the status line and the end of the run are those of
// the tree walk, with fewer modification stamps made.
TEST_F(ScalarLineTest, LoopsOfCompiledLinesEndAsTheTreeWalkEnds) {
    verboseProgramsFlag = 0;
    struct Case {
        const char* body;
        std::vector<std::string> names;
        std::vector<double> expected; // worked by hand
    } cases[] = {
        // Two lines taking turns: 1000 passes.
        {"scalar x = 0\r\n!v = 0\r\nfor !i = 1 to 1000\r\n  x = x + 1\r\n  !v = !v + 2\r\nnext\r\n"
         "scalar w = !v\r\n",
         {"X", "W"},
         {1000, 2000}},
        // A division by zero in the third pass stops the run at its line.
        {"scalar x = 1\r\nfor !i = 1 to 5\r\n  x = x + 1 / (3 - !i)\r\nnext\r\n", {"X"}, {2.5}},
        // The counter moved inside the body, and set to NA: the loop stops there.
        {"scalar x = 0\r\nfor !i = 1 to 10\r\n  x = x + !i\r\n  !i = !i + 1\r\nnext\r\n", {"X"}, {25}},
        {"scalar x = 0\r\nfor !i = 1 to 10\r\n  x = x + !i\r\n  !i = na\r\nnext\r\n", {"X"}, {1}},
        // A body line that does not run compiled (a declaration) in the middle.
        {"scalar x = 0\r\nfor !i = 1 to 4\r\n  x = x + 1\r\n  scalar y = x\r\n"
         "  x = x * 2\r\nnext\r\n",
         {"X", "Y"},
         {30, 15}},
        // Nested loops, and a step down.
        {"scalar t = 0\r\nfor !i = 1 to 3\r\n  for !j = 4 to 1 step -1\r\n    t = t + !i * !j\r\n"
         "  next\r\n  t = t + 1\r\nnext\r\n",
         {"T"},
         {63}},
        // Cells read and written, at fixed and at moving indexes; the
        // eleventh observation is out of range and stops the run there.
        {"series s = 1\r\nmatrix(2,2) m\r\nfor !i = 1 to 12\r\n  m(2,1) = m(2,1) + s(3)\r\n"
         "  s(3) = s(3) * 2\r\n  s(!i) = s(!i) + !i\r\nnext\r\n",
         {"S", "M"},
         {},
        },
        {"series s = 0\r\nmatrix(2,3) m = 1\r\nfor !i = 1 to 300\r\n  s(2) = s(2) + m(2,3) / 4\r\n"
         "  m(1,2) = s(2) - !i\r\nnext\r\n",
         {"S", "M"},
         {0, 75, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, -225, 1, 1, 1}},
        // A series that a group follows hears of each changed observation.
        {"series s = 1\r\ngroup g s\r\nfor !i = 1 to 20\r\n  s(2) = s(2) + 1\r\nnext\r\n"
         "scalar y = g(2, 1)\r\n",
         {"S", "Y"},
         {1, 21, 1, 1, 1, 1, 1, 1, 1, 1, 21}},
        // A name alone into a program variable; the counter as a target.
        {"scalar y = 2\r\n!x = 0\r\nfor !i = 1 to 10\r\n  y = y + 1\r\n  !x = y\r\n  !i = !i + 1\r\n"
         "next\r\nscalar z = !x\r\n",
         {"Y", "Z"},
         {7, 7}},
        // The object goes between two runs of the passes and comes back, as
        // a scalar and as a matrix.
        {"scalar t = 0\r\nfor !k = 1 to 2\r\n  scalar x = !k\r\n  for !i = 1 to 100\r\n"
         "    x = x + 1\r\n  next\r\n  t = t + x\r\n  delete x\r\n  matrix(1,1) x = 5\r\n"
         "  for !i = 1 to 10\r\n    x = x + !i\r\n  next\r\n  t = t + x(1,1)\r\n  delete x\r\nnext\r\n",
         {"T"},
         {323}},
        // A string variable: as an operand it is no number to bind, and in
        // a name it is replaced at every pass.
        {"scalar t = 0\r\n%w = \"3\"\r\nfor !i = 1 to 40\r\n  t = t + %w\r\nnext\r\n", {"T"}, {120}},
        {"scalar a = 0\r\nscalar b = 0\r\nscalar t = 0\r\nfor %w a b\r\n  for !i = 1 to 30\r\n"
         "    t = t + !i\r\n    {%w} = {%w} + !i\r\n  next\r\nnext\r\n",
         {"A", "B", "T"},
         {465, 465, 930}},
        // Another workfile between two runs of the passes: the same names
        // are other objects there.
        {"!t = 0\r\nfor !k = 1 to 2\r\n  create u 1 5\r\n  scalar x = 10 * !k\r\n  for !i = 1 to 50\r\n"
         "    x = x + 1\r\n  next\r\n  !t = !t + x\r\nnext\r\nscalar t = !t\r\n",
         {"X", "T"},
         {70, 130}},
        // Enough passes for the messages to be pumped, and the names bound
        // again, many times over.
        {"scalar x = 0\r\n!v = 0\r\nfor !i = 1 to 100000\r\n  x = x + 1\r\n  !v = !v - x\r\nnext\r\n"
         "scalar w = !v\r\n",
         {"X", "W"},
         {100000, -5000050000.0}},
    };
    for (const Case& c : cases)
        expectCompiledAsWalked(c.body, c.names, c.expected);
    verboseProgramsFlag = 1;
}

// With errors allowed to go on (RUN(V, N)), each failing pass is reported
// and the passes go on after it; the third error, an observation out of
// range, ends the run.
TEST_F(ScalarLineTest, LoopsOfCompiledLinesGoOnAfterTheErrorsARunAllows) {
    verboseProgramsFlag = 0;
    errorLog.maximum = 3;
    expectCompiledAsWalked("scalar x = 0\r\nseries s = 0\r\nfor !i = 1 to 9\r\n"
                           "  x = x + 1 / ((3 - !i) * (6 - !i))\r\n  s(!i + 2) = x\r\nnext\r\n",
                           {"X", "S"}, {});
}

// The workfile is marked modified by a loop that runs compiled, and each
// object's stamp is later than before the loop.
TEST_F(ScalarLineTest, ALoopOfCompiledLinesMarksItsWorkfileModified) {
    verboseProgramsFlag = 0;
    run("scalar x = 0\r\n", {"X"}, true);
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    nobject* x = wf->findObject("X", 0, false);
    ASSERT_NE(x, nullptr);
    wf->modifiedFlag = 0;
    const ModificationStamp before = x->modificationStamp();
    const std::string loop = "for !i = 1 to 100\r\n  x = x + 1\r\nnext\r\n";
    Program program;
    program.setText(loop.data(), static_cast<int>(loop.size()));
    EXPECT_FALSE(program.run(vstring()));
    EXPECT_EQ(wf->modifiedFlag, 1);
    EXPECT_GT(x->modificationStamp(), before);
    EXPECT_EQ(static_cast<Scalar*>(x)->value, 100);
    verboseProgramsFlag = 1;
}

// A group hears of each observation a loop gives its member: it is marked
// modified after the member, as when the lines are walked.
TEST_F(ScalarLineTest, AGroupFollowsTheCellsALoopGivesItsMember) {
    verboseProgramsFlag = 0;
    run("series s = 1\r\ngroup g s\r\nfor !i = 1 to 50\r\n  s(2) = s(2) + 1\r\nnext\r\n", {"S"}, true);
    nobject* s = named("S");
    nobject* g = named("G");
    ASSERT_TRUE(s != nullptr && g != nullptr);
    EXPECT_EQ(static_cast<series*>(s)->values()[1], 51);
    EXPECT_GT(g->modificationStamp(), s->modificationStamp());
    verboseProgramsFlag = 1;
}

} // namespace
