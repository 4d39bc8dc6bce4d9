// control_flow_test.cpp - loops and calls of running programs that a program test cannot show.
//
// Programs run quietly here (no line is echoed), so a run of a million passes
// or ten thousand calls shows only the message that ends it: the errors of
// calls, the call depth limit, the maximum number of errors and the user
// break that stops an endless loop between lines.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/program_runner.h"
#include "command/startup.h"
#include "core/engine_clock.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "numeric/scalar.h"
#include "platform/signals.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

namespace {

class ControlFlowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        verboseProgramsFlag = 0;
    }
    void TearDown() override {
        verboseProgramsFlag = 1;
        errorLog.maximum = 1;
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        ui::install(nullptr);
        clearError();
    }

    std::string runProgram(const std::string& text, bool* stopped = nullptr) {
        Program program;
        program.setNameText("TEST.PRG");
        program.setText(text.data(), static_cast<int>(text.size()));
        const bool s = program.run(vstring());
        if (stopped) *stopped = s;
        std::string shown = out_.str();
        out_.str("");
        return shown;
    }

    // Runs an endless program until a break arrives from another thread.
    std::string runUntilBreak(const std::string& text, bool* stopped);

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(ControlFlowTest, CallsThatCannotBindRaiseTheirErrors) {
    const std::string sub = "subroutine two(scalar !a, string %b)\r\nendsub\r\n";
    struct Case {
        const char* program;
        const char* message;
    } cases[] = {
        {"call nothere(1)\r\n", "NOTHERE is not a defined subroutine in \"call nothere(1)\"\n"},
        {"call two(1)\r\n", "More arguments required in \"call two(1)\"\n"},
        {"call two(1, \"b\", 3)\r\n", "Too many arguments in \"call two(1, \"b\", 3)\"\n"},
        {"call two(\"a\", \"b\")\r\n",
         "Type mismatch at argument 1 in \"call two(\"a\", \"b\")\"\n"},
        {"return\r\n", "Internal error - invalid return in \"return\"\n"},
        {"call two(1, \"b\")\r\nsubroutine bad(list x)\r\nendsub\r\ncall bad(1)\r\n",
         "X can not be created with the invalid type LIST defined by subroutine bad(list x) "
         "in \"call bad(1)\"\n"},
    };
    for (const Case& c : cases) {
        bool stopped = false;
        EXPECT_EQ(runProgram(sub + c.program, &stopped), c.message) << c.program;
        EXPECT_TRUE(stopped) << c.program;
    }
}

TEST_F(ControlFlowTest, EndlessRecursionStopsAtTheCallDepthLimit) {
    // The language sets no limit; without one the frames would grow until
    // memory runs out.
    bool stopped = false;
    const std::string shown = runProgram(
        "!n = 0\r\nsubroutine deeper\r\n!n = !n + 1\r\ncall deeper\r\nendsub\r\ncall deeper\r\n",
        &stopped);
    EXPECT_EQ(shown,
              "Subroutine calls nested more than 10000 deep at DEEPER  in \"call deeper\"\n");
    EXPECT_TRUE(stopped);
    // A recursion inside the limit runs to its end and unwinds.
    EXPECT_EQ(runProgram("subroutine down(scalar !k)\r\nif !k > 0 then\r\ncall down(!k - 1)\r\n"
                         "endif\r\nendsub\r\ncall down(2000)\r\n",
                         &stopped),
              "");
    EXPECT_FALSE(stopped);
}

TEST_F(ControlFlowTest, DeeplyNestedBlocksCloseOnTheirOwnOpeners) {
    // 3,000 levels of IF with an ELSE, FOR and WHILE in turn, the pass
    // through the innermost line counted once; each closer must find its own
    // opener past the inner blocks it closed before.
    constexpr int Levels = 3000;
    std::string open, close;
    for (int k = 0; k < Levels; ++k) {
        const std::string n = std::to_string(k);
        switch (k % 3) {
        case 0:
            open += "if 1 then\r\n";
            close = "else\r\n!bad = 1\r\nendif\r\n" + close;
            break;
        case 1:
            open += "for !i" + n + " = 1 to 1\r\n";
            close = "next\r\n" + close;
            break;
        default:
            open += "!w" + n + " = 1\r\nwhile !w" + n + "\r\n!w" + n + " = 0\r\n";
            close = "wend\r\n" + close;
            break;
        }
    }
    bool stopped = true;
    EXPECT_EQ(runProgram("create u 1 2\r\n!n = 0\r\n!bad = 0\r\n" + open + "!n = !n + 1\r\n" +
                             close + "scalar y = !n * 10 + !bad\r\n",
                         &stopped),
              "Workfile: UNTITLED\n Range:  1 2  Filter: *  Default Eq: None\n Sample: 1 2\n"
              "c  resid\n");
    EXPECT_FALSE(stopped);
    nobject* y = currentWorkfile() ? currentWorkfile()->findObject("Y", 0, false) : nullptr;
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(static_cast<Scalar*>(y)->value, 10.0);
}

TEST_F(ControlFlowTest, ClosersWithoutAnOpenOpenerAreRefused) {
    struct Case {
        const char* program;
        const char* message;
    } cases[] = {
        // The IF is closed by the first ELSE already.
        {"if 1 then\r\nelse\r\nelse\r\nendif\r\n",
         "Else found outside of loop or IF statement in \"else\"\n"},
        // No block reaches across a subroutine's end, either way.
        {"if 1 then\r\nsubroutine s\r\nendsub\r\nendif\r\n",
         "Endif found outside of loop or IF statement in \"endif\"\n"},
        {"subroutine s\r\nfor !i = 1 to 2\r\nendsub\r\nnext\r\n",
         "Next found outside of loop or IF statement in \"next\"\n"},
        {"subroutine s\r\nnext\r\nendsub\r\n",
         "Next found outside of loop or IF statement  inside S in \"next\"\n"},
        // NEXT closes the FOR past an open WHILE, which is then refused.
        {"for !i = 1 to 2\r\nwhile 1\r\nnext\r\n",
         "While statement unterminated in \"while 1\"\n"},
    };
    for (const Case& c : cases) {
        bool stopped = false;
        EXPECT_EQ(runProgram(c.program, &stopped), c.message) << c.program;
        EXPECT_TRUE(stopped) << c.program;
    }
}

TEST_F(ControlFlowTest, ObjectsGoingInsideAndAfterADeepRecursionAreForgotten) {
    // A local recursion's series go with each return; afterwards a series
    // deleted two calls down is forgotten by the alias of the frame below,
    // whose parameter then names nothing.
    bool stopped = false;
    EXPECT_EQ(runProgram("create u 1 4\r\nseries g = 1\r\n"
                         "subroutine local down(scalar !k)\r\nseries t = !k\r\n"
                         "if !k > 1 then\r\ncall down(!k - 1)\r\nendif\r\nendsub\r\n"
                         "call down(1000)\r\nseries h = 2\r\n"
                         "subroutine outer(series s)\r\ncall down(5)\r\ncall inner\r\n"
                         "series u = s\r\nendsub\r\n"
                         "subroutine inner\r\ndelete h\r\nendsub\r\ncall outer(h)\r\n",
                         &stopped),
              "Workfile: UNTITLED\n Range:  1 4  Filter: *  Default Eq: None\n Sample: 1 4\n"
              "c  resid\nS is not defined in \"series u = s\"\n");
    EXPECT_TRUE(stopped);
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    EXPECT_NE(wf->findObject("G", 0, false), nullptr);
    EXPECT_EQ(wf->findObject("T", 0, false), nullptr);
    EXPECT_EQ(wf->findObject("H", 0, false), nullptr);
}

TEST_F(ControlFlowTest, LoopStopsAtTheMaximumNumberOfErrors) {
    const std::string loop = "!n = 0\r\nfor !i = 1 to 1000000\r\n!n = !n + 1\r\n"
                             "!bad = 1 / \"text\"\r\nnext\r\n";
    const std::string message = "Scalar divided by string in \"!bad = 1 / \"text\"\"\n";
    // Below the maximum an error goes to the error log (one line each) and
    // the run goes on; the error that reaches it is logged too (above a
    // maximum of 1), shown and stops the run, and printed once.
    struct Case {
        unsigned maximum;
        int printed;
    } cases[] = {{1, 1}, {5, 5}};
    for (const Case& c : cases) {
        errorLog.maximum = c.maximum;
        bool stopped = false;
        std::string expected;
        for (int i = 0; i < c.printed; ++i)
            expected += message;
        EXPECT_EQ(runProgram(loop, &stopped), expected) << c.maximum;
        EXPECT_TRUE(stopped);
    }
}

// The headless window layer, counting the polls for a user break: the first
// flow line of a run polls, and then a flow line once the clock has moved on.
class PollCountingUi : public ui::HeadlessUi {
  public:
    using ui::HeadlessUi::HeadlessUi;
    bool pollUserBreak() override {
        polls.fetch_add(1);
        return ui::HeadlessUi::pollUserBreak();
    }
    std::atomic<int> polls{0};
};

// The break arrives while the loop runs, as the interrupt signal of a
// headless run does; the next flow line takes it. The thread waits for the
// loop's own polls (its opening line once, then its closing line once the
// clock has moved), not for a span of time, so a slow start cannot put the
// break before the loop.
std::string ControlFlowTest::runUntilBreak(const std::string& text, bool* stopped) {
    PollCountingUi counting{&out_};
    ui::install(&counting);
    std::thread breaker([&counting] {
        while (counting.polls.load() < 3)
            std::this_thread::yield();
        platform::noteBreakSignal();
    });
    const std::string shown = runProgram(text, stopped);
    breaker.join();
    ui::install(&ui_);
    return shown;
}

TEST_F(ControlFlowTest, UserBreakStopsAnEndlessLoopBetweenLines) {
    // The break is taken at the WEND.
    bool stopped = false;
    const std::string shown = runUntilBreak("!n = 0\r\nwhile 1\r\n!n = !n + 1\r\nwend\r\n", &stopped);
    EXPECT_EQ(shown, "User Break in \"wend\"\n");
    EXPECT_TRUE(stopped);
}

TEST_F(ControlFlowTest, UserBreakStopsAnEndlessLoopOfNumberAssignments) {
    // A STEP of 0 from 5 to 1 never ends; its body runs from compiled lines
    // with the names resolved once between two polls. The break is taken at
    // a NEXT, with the body's values those of whole passes.
    bool stopped = false;
    const std::string shown = runUntilBreak("create u 1 5\r\nscalar x = 0\r\nseries s = 0\r\n"
                                            "for !i = 5 to 1 step 0\r\n  x = x + 1\r\n"
                                            "  s(2) = s(2) + 2\r\nnext\r\n",
                                            &stopped);
    // After what CREATE shows.
    EXPECT_TRUE(shown.ends_with("\nUser Break in \"next\"\n")) << shown;
    EXPECT_TRUE(stopped);
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    const auto* x = static_cast<const Scalar*>(wf->findObject("X", 0, false));
    const auto* s = static_cast<const series*>(wf->findObject("S", 0, false));
    ASSERT_TRUE(x != nullptr && s != nullptr);
    EXPECT_GE(x->value, 1);
    EXPECT_EQ(s->values()[1], 2 * x->value);
}

TEST_F(ControlFlowTest, TocTimesAShortLoopInMilliseconds) {
    // The real clock (tests fix it otherwise): the loop asks @TOC until the
    // first millisecond has passed, well before a second has.
    std::string fixed;
    if (const char* given = std::getenv("QUARIX_FIXED_TIME")) fixed = given;
    unsetenv("QUARIX_FIXED_TIME");
    resetFixedClock();
    bool stopped = true;
    runProgram("create u 1 2\r\ntic\r\n!t = 0\r\nwhile !t = 0\r\n"
               "  !t = @toc\r\nwend\r\nscalar t = !t\r\n",
               &stopped);
    if (!fixed.empty()) setenv("QUARIX_FIXED_TIME", fixed.c_str(), 1);
    resetFixedClock();
    EXPECT_FALSE(stopped);
    nobject* t = currentWorkfile() ? currentWorkfile()->findObject("T", 0, false) : nullptr;
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->typeCode(), TypeScalar);
    const double seconds = static_cast<Scalar*>(t)->value;
    EXPECT_GT(seconds, 0.0);
    EXPECT_LT(seconds, 0.5);
    EXPECT_NEAR(seconds * 1000, std::round(seconds * 1000), 1e-6);
}

} // namespace
