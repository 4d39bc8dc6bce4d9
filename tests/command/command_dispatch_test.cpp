// command_dispatch_test.cpp - every command word reaches its handler; the commands the dispatch
// carries out.
#include "command/command_dispatch.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/dates.h"
#include "core/engine_clock.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "core/shell_services.h"
#include "shell/text_window.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <sstream>
#include <string>

namespace {

int exitCalls = 0;
int exitCode = -1;
void recordExit(int code) {
    ++exitCalls;
    exitCode = code;
}

std::int64_t clockNow = 946728000; // 2000-01-01 12:00 UTC
std::int64_t testClock() {
    return clockNow;
}

class CommandDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(false);
        previousExit_ = programServices().exitProcess;
        programServices().exitProcess = recordExit;
        exitCalls = 0;
        exitCode = -1;
        int stale = 0;
        takeExitRequest(stale);
        printAllOutputFlag = 0;
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        programServices().exitProcess = previousExit_;
        int stale = 0;
        takeExitRequest(stale);
        commandInterpreter.setProgramRunning(false);
        printAllOutputFlag = 0;
        clearError();
        resetErrorLog();
        ui::install(nullptr);
    }
    int run(const char* text) {
        resetErrorLog();
        vstring line(text);
        commandInterpreter.execute(line, nullptr);
        EXPECT_FALSE(errorPending()) << text;
        return errorLog.stopCode;
    }
    workfile* makeWorkfile() {
        installSeriesServices();
        return makeNewWorkfile(FreqAnnual, "1990", "1999", "");
    }
    double coefficient(int i) {
        auto* c = static_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
        return c != nullptr ? c->cells()[i - 1] : -999.0;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    void (*previousExit_)(int) = nullptr;
};

TEST_F(CommandDispatchTest, CommandTableAndDispatchTableHoldTheSameWords) {
    int count = 0;
    const CommandDispatchRow* rows = commandDispatchRows(count);
    ASSERT_EQ(count, CommandKeywordCount);
    std::set<std::string> dispatchWords;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(dispatchWords.insert(rows[i].word).second) << rows[i].word;
        EXPECT_NE(rows[i].handler, nullptr) << rows[i].word;
        if (i > 0) {
            EXPECT_LE(rows[i - 1].word[0], rows[i].word[0]) << rows[i].word;
        }
    }
    for (int i = 0; i < CommandKeywordCount; ++i) {
        const char* word = commandKeywords[i].word;
        const CommandDispatchRow* row = findCommandRow(word);
        ASSERT_NE(row, nullptr) << word;
        EXPECT_STREQ(row->word, word);
    }
}

TEST_F(CommandDispatchTest, EveryCommandWordRunsItsHandlerOrIsNotAvailable) {
    // What a bare word does outside a program and inside one; every other
    // word answers error 400.
    struct Expected {
        const char* word;
        int outside;
        int inside;
    };
    const Expected own[] = {
        {"CLOSEALL", 0, 0}, {"EDIT", 0, 0},       {"EXIT", 0, 0}, {"FREMEM", 0, 0}, {"PON", 424, 0},
        {"POFF", 0, 0},     {"STATUSLINE", 0, 0}, {"TIC", 0, 0},  {"TOC", 0, 0},    {"PARAM", 0, 0},
        // Without arguments CREATE asks for the range and SHOW for the names:
        // the headless question is cancelled (999), a program refuses (80);
        // SHOW first needs a workfile (20).
        {"CREATE", 999, 80}, {"SHOW", 20, 80},
        // WORKFILE without arguments creates, and asks like CREATE.
        {"WF", 999, 80}, {"WORKFILE", 999, 80},
        // LOAD and OPEN without a name ask for a file, and the headless
        // answer (Cancel) ends them quietly; a program may not ask OPEN's
        // question (465). CD and CLOSE without names do nothing.
        {"LOAD", 0, 0}, {"OPEN", 0, 465}, {"CD", 0, 0}, {"CHDIR", 0, 0}, {"CLOSE", 0, 0},
        // COPY without names asks for them (cancelled headless), which a
        // program cannot; DELETE and RENAME without names do nothing.
        {"COPY", 999, 0}, {"D", 0, 0}, {"DELETE", 0, 0}, {"R", 0, 0}, {"RENAME", 0, 0},
        // OUTPUT without a target names no valid table (17).
        {"OUTPUT", 17, 17},
        // Everything else that works on the workfile or its objects first
        // needs a workfile (20).
        {"SAVE", 20, 20}, {"RANGE", 20, 20}, {"EXPAND", 20, 20}, {"SORT", 20, 20},
        {"READ", 20, 20}, {"WRITE", 20, 20}, {"DO", 20, 20}, {"DO_", 20, 20},
        {"PRINT", 20, 20}, {"FREEZE", 20, 20}, {"FIX", 20, 20},
        {"GENR", 20, 20}, {"SMPL", 20, 20}, {"SERIES", 20, 20}, {"TEXT", 20, 20},
        {"MTOS", 20, 20}, {"STOM", 20, 20}, {"STOMNA", 20, 20},
        {"EQUATION", 20, 20}, {"GROUP", 20, 20}, {"GRAPH", 20, 20}, {"DATA", 20, 20},
        {"SAMPLE", 20, 20}, {"VAR", 20, 20}, {"VAREST", 20, 20},
        // The declarations of likelihood, state space, model, pool and
        // system objects first need a workfile as well.
        {"LOGL", 20, 20}, {"MODEL", 20, 20}, {"POOL", 20, 20}, {"SSPACE", 20, 20},
        {"STATESPACE", 20, 20}, {"SYSTEM", 20, 20},
        // SYS runs a system's estimation word and SOLVE a model's SOLVE;
        // both first need a workfile.
        {"SYS", 20, 20}, {"SOLVE", 20, 20},
        // NEW without a type and without a workfile makes a workfile, and
        // asks like CREATE; PROGRAM opens an untitled program window.
        {"NEW", 999, 80}, {"PROGRAM", 0, 0},
        // the graph commands
        {"LINE", 20, 20}, {"BAR", 20, 20}, {"SCAT", 20, 20}, {"XY", 20, 20},
        {"PIE", 20, 20}, {"HILO", 20, 20}, {"ERRBAR", 20, 20}, {"PLOT", 20, 20},
        {"MERGE", 20, 20},
        // the estimation commands
        {"ARCH", 20, 20}, {"BINARY", 20, 20}, {"CENSORED", 20, 20}, {"COUNT", 20, 20},
        {"EST", 20, 20}, {"ESTIMATE", 20, 20}, {"EXTREME", 20, 20}, {"GMM", 20, 20},
        {"LS", 20, 20}, {"LOGIT", 20, 20}, {"NLS", 20, 20}, {"ORDERED", 20, 20},
        {"PROBIT", 20, 20}, {"TSLS", 20, 20}, {"TOBIT", 20, 20},
        // the equation views
        {"ADD", 20, 20}, {"ARCHTEST", 20, 20}, {"AUTO", 20, 20}, {"BREAK", 20, 20},
        {"CHOW", 20, 20}, {"COEFCOV", 20, 20}, {"DROP", 20, 20}, {"RESET", 20, 20},
        {"RESIDS", 20, 20}, {"RLS", 20, 20}, {"SPEC", 20, 20}, {"TEST", 20, 20},
        {"WALD", 20, 20}, {"WHITE", 20, 20}, {"FIT", 20, 20}, {"FORCST", 20, 20},
        {"FORECAST", 20, 20},
        // the series views
        {"ADF", 20, 20}, {"HIST", 20, 20}, {"HPF", 20, 20}, {"IDENT", 20, 20},
        {"ONEWAY", 20, 20}, {"SEAS", 20, 20}, {"SMOOTH", 20, 20}, {"TABULATE", 20, 20},
        {"UROOT", 20, 20}, {"X11", 20, 20},
        // the group views
        {"CAUSE", 20, 20}, {"COINT", 20, 20}, {"COR", 20, 20}, {"COV", 20, 20},
        {"CROSS", 20, 20}, {"CROSSTAB", 20, 20}, {"STATS", 20, 20}, {"XTAB", 20, 20},
        // the database words: no database named, no default database, no
        // workfile; outside a program DB, DBCREATE and DBOPEN ask in the
        // specification dialog (cancelled)
        {"DB", 0, 476}, {"DBCREATE", 0, 476}, {"DBOPEN", 0, 476},
        {"DBDELETE", 801, 801}, {"DBPACK", 801, 801}, {"FETCH", 20, 20}, {"STORE", 20, 20},
        // DBCOPY and DBRENAME ask for the destination and the new name
        // (cancelled); a program needs a destination (476) and cannot be
        // asked for a name (80); the others without their words do nothing
        {"DBCOPY", 0, 476}, {"DBRENAME", 0, 80}, {"DBSELECT", 0, 0}, {"DBPASSWORD", 0, 0},
        {"DBREBUILD", 0, 0},
        {"UPDATE", 0, 0},
        // the DRI words: no databank directory beside the program; DRICONVERT
        // without a database does nothing
        {"CFETCH", 182, 182}, {"CLABEL", 182, 182}, {"CCOPY", 182, 182}, {"DRICONVERT", 0, 0},
        // the TSD words: no workfile; TSDLOAD without a name asks for a file
        // (cancelled) and in a program does nothing
        {"TSDFETCH", 20, 20}, {"TSDSAVE", 20, 20}, {"TSDSTORE", 20, 20}, {"TSDLOAD", 0, 0},
        // CBOC: no workfile
        {"CBOC", 20, 20},
        // the Haver words: HFETCH needs a workfile; HLABEL without names
        // asks in the HAVER dialog (cancelled) and in a program does
        // nothing; HCONVERT without a destination does nothing
        {"HFETCH", 20, 20}, {"HLABEL", 0, 0}, {"HCONVERT", 0, 0},
        // RNDSEED without a seed seeds the current generator with 0.
        {"RNDSEED", 0, 0},
        // RUN without a name asks in the Run Program dialog, which a run
        // without a display cancels (no error); a program cannot answer it.
        {"RUN", 0, 80},
    };
    for (int program = 0; program <= 1; ++program) {
        for (int i = 0; i < CommandKeywordCount; ++i) {
            const char* word = commandKeywords[i].word;
            int want = 400;
            for (const Expected& e : own)
                if (std::strcmp(e.word, word) == 0) want = program ? e.inside : e.outside;
            commandInterpreter.setProgramRunning(program == 1);
            EXPECT_EQ(run(word), want) << word << (program ? " in a program" : "");
            commandInterpreter.setProgramRunning(false);
        }
    }
    EXPECT_EQ(exitCalls, 2);
}

TEST_F(CommandDispatchTest, WordsOutsideTheTableAreIllegal) {
    const char* words[] = {"KALMAN", "YES", "ZAP", "LSQ", "A", "ADDX", "_LS", "{LS}", "Ls2"};
    for (const char* word : words) {
        EXPECT_EQ(findCommandRow(word), nullptr) << word;
        EXPECT_EQ(run(word), err::IllegalCommand) << word;
    }
    // The dispatch compares the upper-cased word exactly.
    EXPECT_EQ(findCommandRow("ls"), nullptr);
    EXPECT_NE(findCommandRow("LS"), nullptr);
}

TEST_F(CommandDispatchTest, SynonymsShareTheirHandler) {
    const char* pairs[][2] = {
        {"D", "DELETE"},     {"R", "RENAME"},   {"CD", "CHDIR"},    {"FIX", "FREEZE"},
        {"FORECAST", "FIT"}, {"FORCST", "FIT"}, {"WF", "WORKFILE"}, {"SSPACE", "STATESPACE"},
        {"DB", "DBOPEN"},    {"TIC", "TIC"},
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(findCommandRow(pair[0])->handler, findCommandRow(pair[1])->handler) << pair[0];
    const char* different[][2] = {
        {"DO", "DO_"}, {"READ", "WRITE"}, {"STOM", "STOMNA"}, {"PON", "POFF"}, {"TIC", "TOC"},
    };
    for (const auto& pair : different)
        EXPECT_NE(findCommandRow(pair[0])->handler, findCommandRow(pair[1])->handler) << pair[0];
    EXPECT_STREQ(findCommandRow("DO_")->handlerName, "objectLine");
    EXPECT_STREQ(findCommandRow("DO")->handlerName, "execDO");
}

TEST_F(CommandDispatchTest, ObjectLineRunsAsDo) {
    // Without a workfile the object line finds no object: error 20.
    EXPECT_EQ(run("DO_ EQ1.LS Y C"), err::NoWorkfile);
    EXPECT_STREQ(commandInterpreter.word.text(), "DO");
}

TEST_F(CommandDispatchTest, PrintingOnOnlyInPrograms) {
    EXPECT_EQ(run("PON"), err::PonOutsideProgram);
    EXPECT_NE(out_.str().find("PON can only be used in programs"), std::string::npos) << out_.str();
    EXPECT_EQ(printAllOutputFlag, 0);
    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(run("pon"), 0);
    EXPECT_EQ(printAllOutputFlag, 1);
    commandInterpreter.setProgramRunning(false);
    EXPECT_EQ(run("POFF"), 0);
    EXPECT_EQ(printAllOutputFlag, 0);
}

TEST_F(CommandDispatchTest, StatusLineKeepsTheCaseAsTyped) {
    EXPECT_EQ(run("STATUSLINE Hello World"), 0);
    EXPECT_EQ(ui_.statusLine(), "Hello World");
    EXPECT_STREQ(statusLineText(), "Hello World");
    EXPECT_EQ(run("statusline  Mixed \"Quoted\" Text\n"), 0);
    EXPECT_EQ(ui_.statusLine(), "Mixed \"Quoted\" Text");
    // The next command starts with an empty status line.
    EXPECT_EQ(run("POFF"), 0);
    EXPECT_STREQ(statusLineText(), "");
}

TEST_F(CommandDispatchTest, TicAndTocMeasureTheEngineClock) {
    EngineClockHook previous = setEngineClockHook(testClock);
    resetStopwatch();
    clockNow = 946728000;
    EXPECT_EQ(run("TIC"), 0);
    clockNow += 3;
    EXPECT_EQ(run("TOC"), 0);
    EXPECT_EQ(ui_.statusLine(), "Elapsed time in seconds = 3");
    setEngineClockHook(previous);
    resetStopwatch();
}

int closeQueries = 0;
bool closeAnswer = true;
bool answerClose() {
    ++closeQueries;
    return closeAnswer;
}

TEST_F(CommandDispatchTest, ExitEndsTheProcessUnlessAWindowRefusesToClose) {
    // EXIT records the request for the caller of the run and tells the hook.
    int code = -1;
    EXPECT_EQ(run("EXIT"), 0);
    EXPECT_EQ(exitCalls, 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(exitPending());
    EXPECT_TRUE(takeExitRequest(code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(exitPending());

    const auto previous = programServices().closeChildWindows;
    programServices().closeChildWindows = answerClose;
    closeQueries = 0;
    closeAnswer = false;
    EXPECT_EQ(run("EXIT"), 0);
    EXPECT_EQ(run("CLOSEALL"), 0);
    EXPECT_EQ(closeQueries, 2);
    EXPECT_EQ(exitCalls, 1); // still running
    EXPECT_FALSE(takeExitRequest(code));
    closeAnswer = true;
    EXPECT_EQ(run("EXIT"), 0);
    EXPECT_EQ(exitCalls, 2);
    // Without a frame there is nothing to ask.
    ui_.setFrameExists(false);
    closeAnswer = false;
    EXPECT_EQ(run("EXIT"), 0);
    EXPECT_EQ(exitCalls, 3);
    EXPECT_EQ(closeQueries, 3);
    ui_.setFrameExists(true);
    programServices().closeChildWindows = previous;
}

TEST_F(CommandDispatchTest, EditOpensAnEmptyTextWindowAndFrememShowsTheReport) {
    closeAllWindows(); // an untitled text window of an earlier case would make way
    const int windows = openWindowCount();
    EXPECT_EQ(run("EDIT(x) ignored"), 0);
    ASSERT_EQ(openWindowCount(), windows + 1);
    // A text window of the shell's, untitled, with an editing pane.
    auto* text = dynamic_cast<TTextEditWindow*>(openWindowAt(windows));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isUntitled());
    EXPECT_NE(dynamic_cast<TTextSubWindow*>(text->pane()), nullptr);
    out_.str("");
    EXPECT_EQ(run("FREMEM"), 0);
    EXPECT_FALSE(out_.str().empty());
}

TEST_F(CommandDispatchTest, ParamSetsCoefficientsAndReportsAtOnce) {
    ASSERT_NE(makeWorkfile(), nullptr);
    EXPECT_EQ(run("PARAM C(1) .5 C(3) -2"), 0);
    EXPECT_EQ(coefficient(1), 0.5);
    EXPECT_EQ(coefficient(3), -2.0);
    EXPECT_EQ(run("param 2 -1.25e1"), 0); // a bare index addresses C
    EXPECT_EQ(coefficient(2), -12.5);

    struct Bad {
        const char* line;
        int code;
        const char* message;
    };
    const Bad bad[] = {
        {"PARAM C(0) .5", 119, "Matrix-Vector index is out of range in Param statement"},
        {"PARAM C(752) .5", 119, "in Param statement"},
        {"PARAM C(1) ABC", 88, "Error in Param statement"},
        {"PARAM C(X) 1", 88, "Error in Param statement"},
        {"PARAM B(1) 1", 6, "B is not defined"},
        {"PARAM C(1)", 88, "Error in Param statement"},
    };
    for (const Bad& b : bad) {
        out_.str("");
        EXPECT_EQ(run(b.line), b.code) << b.line;
        EXPECT_NE(out_.str().find(b.message), std::string::npos) << b.line << ": " << out_.str();
    }
    // The pair before a bad one is set.
    EXPECT_EQ(run("PARAM C(4) 7 C(0) 1"), err::MatrixIndexOutOfRange);
    EXPECT_EQ(coefficient(4), 7.0);
}

TEST_F(CommandDispatchTest, ForecastReportsItsErrorAtOnce) {
    // Reported inside the handler, the error no longer names the program line.
    makeWorkfile();
    commandInterpreter.setProgramRunning(true);
    errorLog.maximum = 5;
    EXPECT_EQ(run("FORECAST YF"), 0);
    EXPECT_EQ(errorLog.count, 1u);
    EXPECT_EQ(out_.str().find("FORECAST YF\""), std::string::npos);
    errorLog.maximum = 1;
}

} // namespace
