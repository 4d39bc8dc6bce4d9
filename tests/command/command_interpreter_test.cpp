// command_interpreter_test.cpp - splitting command lines, the frame of a command, option queries
// and prompts.
#include "command/command_interpreter.h"

#include "command/command_dispatch.h"
#include "core/dates.h"
#include "core/engine_services.h"
#include "core/math_errors.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "core/shell_services.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

class CommandInterpreterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(false);
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearError();
        resetErrorLog();
        ui::install(nullptr);
    }
    // Runs the line and answers the code of the error it reported (0: none).
    int run(const std::string& text) {
        resetErrorLog();
        vstring line(text.data(), static_cast<int>(text.size()));
        commandInterpreter.execute(line, nullptr);
        EXPECT_TRUE(line.empty());
        EXPECT_FALSE(errorPending());
        return errorLog.stopCode;
    }
    std::string output() const { return out_.str(); }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

struct SplitCase {
    const char* line;
    const char* word;
    std::vector<const char*> options;    // the upper-cased slots from the first on
    std::vector<const char*> rawOptions; // as typed
    const char* rawArgs;
};

TEST_F(CommandInterpreterTest, LinesSplitIntoWordOptionsAndArguments) {
    const SplitCase cases[] = {
        {"ls(h) y c x", "LS", {"H"}, {"h"}, "y c x"},
        {"LS(H,,N=3) Y", "LS", {"H", "", "N=3"}, {"H", "", "N=3"}, "Y"},
        {"ls( h , n = 3 ) y", "LS", {"H", "N = 3"}, {"h", "n = 3"}, "y"},
        {"LS(D=F(1,2),H) Y", "LS", {"D=F(1,2)", "H"}, {"D=F(1,2)", "H"}, "Y"},
        {"SMPL (1990 2000)", "SMPL", {}, {}, "(1990 2000)"},
        {"LS (H) Y C X", "LS", {}, {}, "(H) Y C X"},
        {"   freeze   Tab1  ", "FREEZE", {}, {}, "Tab1  "},
        {"LS(H)X Y", "LS", {"H"}, {"H"}, "X Y"}, // the group closing the word ends it
        {"GRAPH G1.LINE(M) \"a b\"", "GRAPH", {}, {}, "G1.LINE(M) \"a b\""},
    };
    for (const SplitCase& c : cases) {
        run(c.line);
        EXPECT_STREQ(commandInterpreter.word.text(), c.word) << c.line;
        EXPECT_STREQ(commandInterpreter.rawArgs.text(), c.rawArgs) << c.line;
        for (int i = 0; i < MaxOptions; ++i) {
            const char* want = i < static_cast<int>(c.options.size()) ? c.options[i] : "";
            const char* wantRaw = i < static_cast<int>(c.rawOptions.size()) ? c.rawOptions[i] : "";
            EXPECT_STREQ(commandInterpreter.options[i].text(), want) << c.line << " slot " << i;
            EXPECT_STREQ(commandInterpreter.rawOptions[i].text(), wantRaw)
                << c.line << " slot " << i;
        }
        // Between commands the line and its argument text are empty.
        EXPECT_TRUE(commandInterpreter.line.empty()) << c.line;
        EXPECT_TRUE(commandInterpreter.args.empty()) << c.line;
        EXPECT_EQ(interactiveCallFlag, 0);
    }
}

struct ErrorCase {
    std::string line;
    int code;
};

TEST_F(CommandInterpreterTest, BadLinesRaiseTheirErrorAndRunNothing) {
    std::string twentyOne = "LS(";
    for (int i = 1; i <= 21; ++i)
        twentyOne += "O" + std::to_string(i) + (i < 21 ? "," : ")");
    const ErrorCase cases[] = {
        {"XYZ 1", err::IllegalCommand},
        {"1LS Y C", err::IllegalCommand},
        {"@LS Y", err::IllegalCommand},
        {"   ", err::IllegalCommand},
        {"K", err::IllegalCommand},
        {"ZZ", err::IllegalCommand},
        {"LSX Y", err::IllegalCommand},
        {"L Y", err::IllegalCommand},
        {twentyOne + " Y", err::TooManyArguments},
        {"LS(H Y C", err::UnmatchedParenthesis},
        {"LS) Y", err::UnmatchedParenthesis},
        {"LS\"H Y", err::UnmatchedQuotes},
        // LS itself runs and asks for a workfile (20).
        {std::string("LS\0 Y", 5), err::NoWorkfile}, // the NUL ends the word like a blank
        {"\xC9T\xC9 X", err::IllegalCommand},        // bytes from 128 up separate words like blanks
        {std::string(100000, 'A'), err::IllegalCommand},
        {"LS " + std::string(100000, 'y'), err::NoWorkfile},
    };
    for (const ErrorCase& c : cases)
        EXPECT_EQ(run(c.line), c.code) << c.line.substr(0, 40);
    // Twenty options are allowed.
    std::string twenty = "POFF(";
    for (int i = 1; i <= 20; ++i)
        twenty += "O" + std::to_string(i) + (i < 20 ? "," : ")");
    EXPECT_EQ(run(twenty), 0);
    EXPECT_STREQ(commandInterpreter.options[19].text(), "O20");
}

TEST_F(CommandInterpreterTest, EveryByteInEveryPlaceGivesAnErrorOrRuns) {
    // No byte may crash the splitting: alone, as a word, in an option list
    // and in the arguments.
    for (int b = 0; b < 256; ++b) {
        const std::string c(1, static_cast<char>(b));
        const std::string lines[] = {c,
                                     "POFF" + c,
                                     "POFF(" + c + ")",
                                     "POFF(A," + c + ",B) " + c,
                                     c + "(" + c,
                                     "POFF " + c + "\"" + c + "(" + c};
        for (const std::string& line : lines) {
            const int code = run(line);
            EXPECT_TRUE(code == 0 || code == 2 || code == 23 || code == 102 || code == 400)
                << "byte " << b << ": " << code;
        }
    }
}

TEST_F(CommandInterpreterTest, IllegalCommandNamesTheWord) {
    EXPECT_EQ(run("xyz 1"), err::IllegalCommand);
    EXPECT_NE(output().find("XYZ Illegal command"), std::string::npos) << output();
    vstring line("frob");
    executeCommandLine(line);
    EXPECT_TRUE(line.empty());
    EXPECT_NE(output().find("FROB Illegal command"), std::string::npos) << output();
}

TEST_F(CommandInterpreterTest, TooManyOptionsNameTheWord) {
    std::string line = "ls(";
    for (int i = 0; i < 21; ++i)
        line += i < 20 ? "a," : "a)";
    EXPECT_EQ(run(line), err::TooManyArguments);
    EXPECT_NE(output().find("Too many arguments in ls(a,a,"), std::string::npos) << output();
}

TEST_F(CommandInterpreterTest, PendingErrorIsReportedAndTheLineDoesNotRun) {
    ASSERT_EQ(run("POFF"), 0);
    commandInterpreter.setProgramRunning(true);
    raiseError(err::RangeErrorInSmpl);
    vstring line("PON");
    commandInterpreter.execute(line, nullptr);
    commandInterpreter.setProgramRunning(false);
    EXPECT_TRUE(line.empty());
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(errorLog.stopCode, err::RangeErrorInSmpl);
    EXPECT_EQ(printAllOutputFlag, 0); // PON did not run
    // An empty line runs nothing and raises nothing.
    EXPECT_EQ(run(""), 0);
}

TEST_F(CommandInterpreterTest, ProgramRunRecordsTheFirstFailingLineAsWritten) {
    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(run("frob  x(1)"), err::IllegalCommand);
    EXPECT_NE(output().find("FROB Illegal command in \"frob  x(1)\""), std::string::npos)
        << output();
    // The line as its writer wrote it, not the text the runner made of it.
    out_.str("");
    commandInterpreter.shownLine.assignText("eq1.frob Out.csv");
    EXPECT_NE(run("DO_ eq1.frob Out.csv"), 0);
    EXPECT_NE(output().find(" in \"eq1.frob Out.csv\""), std::string::npos) << output();
    EXPECT_TRUE(commandInterpreter.shownLine.empty());
    // A failing command already recorded by the runner is kept.
    resetErrorLog();
    vstring line("frob2");
    raiseError(0);
    pendingError.failingCommand.assignText("OUTER LINE");
    commandInterpreter.execute(line, nullptr);
    EXPECT_NE(output().find("OUTER LINE"), std::string::npos) << output();
    EXPECT_EQ(output().find("FROB2\""), std::string::npos) << output();
    // Outside a program no line is named.
    commandInterpreter.setProgramRunning(false);
    out_.str("");
    EXPECT_EQ(run("frob3"), err::IllegalCommand);
    EXPECT_EQ(output().find(" in \""), std::string::npos) << output();
}

TEST_F(CommandInterpreterTest, BreakKeyDuringACommandIsReportedAfterIt) {
    ui_.raiseUserBreak();
    EXPECT_EQ(run("POFF"), err::UserBreak);
    EXPECT_NE(output().find("User Break"), std::string::npos) << output();
    // The wait cursor is pushed and popped around every command.
    EXPECT_EQ(BusyCursor::count(), 0);
    EXPECT_EQ(ui_.cursor(), ui::CursorShape::Arrow);
    EXPECT_EQ(run("POFF"), 0);
}

// Command handlers that trap: EXIT hands over to the process-exit hook,
// which these replace with a division by zero.
__attribute__((no_sanitize("undefined"))) void integerDivisionByZero(int) {
    volatile int numerator = 7;
    volatile int zero = 0;
    volatile int result = numerator / zero;
    (void)result;
}
void floatDivisionByZero(int) {
    feenableexcept(FE_DIVBYZERO);
    volatile double zero = 0.0;
    volatile double result = 1.0 / zero;
    (void)result;
}

TEST_F(CommandInterpreterTest, FloatingPointTrapInACommandIsItsErrorAndTheSessionGoesOn) {
    installFpeHandler();
    for (auto* trap : {integerDivisionByZero, floatDivisionByZero}) {
        const auto previous = programServices().exitProcess;
        programServices().exitProcess = trap;
        out_.str("");
        EXPECT_EQ(run("exit"), err::DivisionByZero);
        programServices().exitProcess = previous;
        EXPECT_EQ(output(), "Division by zero\n");
        EXPECT_EQ(BusyCursor::count(), 0);
        // The next command runs, with the traps of the floating-point unit
        // masked again.
        EXPECT_EQ(fetestexcept(FE_ALL_EXCEPT), 0);
        volatile double zero = 0.0;
        EXPECT_TRUE(std::isinf(1.0 / zero));
        EXPECT_EQ(run("statusline after"), 0);
        EXPECT_EQ(output(), "Division by zero\nafter\n");
    }
}

TEST_F(CommandInterpreterTest, FinalLineFeedLeavesTheArguments) {
    // PARAM reads the upper-cased argument text: a line feed left in it would
    // make the last value unreadable (error 88).
    installSeriesServices();
    ASSERT_NE(makeNewWorkfile(FreqAnnual, "1990", "1999", ""), nullptr);
    EXPECT_EQ(run("param c(2) 1.5\n"), 0);
    auto* c = static_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->cells()[1], 1.5);
}

TEST_F(CommandInterpreterTest, WorkfileAsObjectMeansNoCurrentObject) {
    installSeriesServices();
    workfile* wf = makeNewWorkfile(FreqAnnual, "1990", "1999", "");
    ASSERT_NE(wf, nullptr);
    nobject* c = wf->findObject("C", 0, false);
    executeCommandOn("POFF", c);
    EXPECT_EQ(commandInterpreter.currentObject, c);
    executeCommandOn("POFF", wf);
    EXPECT_EQ(commandInterpreter.currentObject, nullptr);
}

struct SignCase {
    std::vector<const char*> options;
    char letter;
    int sign;
};

TEST(OptionQueryTest, OptionWordsLettersValuesAndSigns) {
    vstring options[MaxOptions];
    options[0] = "H";
    options[2] = "N = 3 ";
    options[3] = "NOPRINT";
    options[4] = "M=X=1";
    EXPECT_TRUE(hasOptionWord("H", options));
    EXPECT_FALSE(hasOptionWord("h", options));
    EXPECT_FALSE(hasOptionWord("NOPR", options));
    EXPECT_TRUE(hasOptionLetter('N', options));
    EXPECT_FALSE(hasOptionLetter('Z', options));
    EXPECT_STREQ(getOptionValue('N', options).text(), "3");
    EXPECT_STREQ(getOptionValue('M', options).text(), "X=1");
    EXPECT_STREQ(getOptionValue('H', options).text(), ""); // no "="
    EXPECT_FALSE(hasOptionWord("H", nullptr));
    EXPECT_FALSE(hasOptionLetter('H', nullptr));
    EXPECT_STREQ(getOptionValue('H', nullptr).text(), "");
    EXPECT_EQ(getOptionSign('H', nullptr), 0);

    const SignCase signs[] = {
        {{"-X", "Y"}, 'X', -1}, {{"-X", "Y"}, 'Y', 1}, {{"-X", "Y"}, 'Z', 0},
        {{"+-Q"}, 'Q', -1},     {{"+Q"}, 'Q', 1},      {{"", "Q"}, 'Q', 1},
        {{"\x01Q"}, 'Q', 1},    {{"--Q"}, 'Q', 0},     {{"-"}, '-', 0},
    };
    for (const SignCase& c : signs) {
        vstring list[MaxOptions];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            list[i] = c.options[i];
        EXPECT_EQ(getOptionSign(c.letter, list), c.sign) << c.options[0] << " " << c.letter;
    }
}

TEST_F(CommandInterpreterTest, TakeOptionConsumesOneOption) {
    run("POFF(P,x)");
    EXPECT_TRUE(commandInterpreter.hasOption("P"));
    EXPECT_TRUE(commandInterpreter.takeOption("P"));
    EXPECT_FALSE(commandInterpreter.hasOption("P"));
    EXPECT_FALSE(commandInterpreter.takeOption("P"));
    EXPECT_TRUE(commandInterpreter.hasOption("X"));
}

TEST_F(CommandInterpreterTest, ParseOptionsReadsTheLineAsTyped) {
    commandInterpreter.line.assignText("cboc(Series=a,B) x y");
    vstring* typed = commandInterpreter.parseOptions();
    EXPECT_STREQ(typed[0].text(), "Series=a");
    EXPECT_STREQ(typed[1].text(), "B");
    EXPECT_STREQ(typed[2].text(), "");
    commandInterpreter.line.assignText("");
}

struct SplitOptionsCase {
    const char* text;
    const char* word;
    std::vector<const char*> options;
};

TEST(SplitOptionsTest, OnlyAListClosingAtTheEndIsTaken) {
    const SplitOptionsCase cases[] = {
        {"LS(D,H)", "LS", {"D", "H"}},
        {" LS(A,,B) ", "LS", {"A", "", "B"}},
        {"LS(D) Y", "LS(D) Y", {}},
        {"LS(D", "LS(D", {}},
        {"LS", "LS", {}},
        {"X(F(1,2),3)", "X", {"F(1,2)", "3"}},
    };
    for (const SplitOptionsCase& c : cases) {
        vstring word(c.text);
        vstring slots[MaxOptions];
        slots[5] = "stale";
        splitOptions(word, slots, MaxOptions);
        EXPECT_FALSE(errorPending()) << c.text;
        EXPECT_STREQ(word.text(), c.word) << c.text;
        for (int i = 0; i < MaxOptions; ++i) {
            const char* want = i < static_cast<int>(c.options.size()) ? c.options[i] : "";
            EXPECT_STREQ(slots[i].text(), want) << c.text << " slot " << i;
        }
    }
    // The shared array with room for one: a second option is too many.
    vstring word("X(1,2)");
    splitOptions(word, nullptr, -1);
    EXPECT_EQ(pendingErrorCode(), err::TooManyArguments);
    clearError();
    vstring single("X(-1)");
    EXPECT_STREQ(splitOptions(single, nullptr, -1)[0].text(), "-1");
    EXPECT_STREQ(single.text(), "X");
}

TEST_F(CommandInterpreterTest, PromptReplacesTheArgumentsOrStopsSilently) {
    ui_.queueEditAnswer(ui::IdOk, "y c x");
    EXPECT_EQ(commandInterpreter.promptArguments("OneEdit", 100, ""), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(commandInterpreter.args.text(), "Y C X");
    EXPECT_EQ(commandInterpreter.args.position(), 0);

    ui_.queueEditAnswer(ui::IdOk, "");
    EXPECT_EQ(commandInterpreter.promptArguments("OneEdit", 100, "old"), 2);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();

    EXPECT_EQ(commandInterpreter.promptArguments("OneEdit", 100, ""), 2); // cancelled
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();

    // While an error is pending no dialog shows.
    raiseError(err::RangeErrorInSmpl);
    ui_.queueEditAnswer(ui::IdOk, "z");
    EXPECT_EQ(commandInterpreter.promptArguments("OneEdit", 100, ""), 2);
    clearError();
    ui_.clearAnswers();

    // A running program cannot answer: the command is incomplete.
    commandInterpreter.setProgramRunning(true);
    ui_.queueEditAnswer(ui::IdOk, "z");
    EXPECT_EQ(commandInterpreter.promptArguments("OneEdit", 100, ""), 2);
    EXPECT_EQ(pendingErrorCode(), err::IncompleteCommandInBatch);
    clearError();
    ui_.clearAnswers();
}

// A dialog that records that it ran and answers a fixed button.
class FixedDialog : public ModalDialog {
  public:
    FixedDialog(int answer, int& runs, int& upWhileRunning)
        : answer_(answer), runs_(runs), up_(upWhileRunning) {}
    int execute() override {
        ++runs_;
        up_ = modalDialogUp;
        return answer_;
    }

  private:
    int answer_;
    int& runs_;
    int& up_;
};

TEST_F(CommandInterpreterTest, ModalDialogsAreRefusedWhileAnErrorIsPending) {
    int runs = 0;
    int up = 0;
    EXPECT_EQ(runModalDialog(new FixedDialog(6, runs, up), false), 6);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(up, 1);
    EXPECT_EQ(modalDialogUp, 0);
    EXPECT_EQ(workfileSwitchHold, 0);
    raiseError(err::UserBreak);
    EXPECT_EQ(runModalDialog(new FixedDialog(6, runs, up), false), 2);
    EXPECT_EQ(runs, 1);
    clearError();
    EXPECT_EQ(runModalDialog(nullptr, false), 2);
}

TEST_F(CommandInterpreterTest, ScreenUpdatesAndMenuCalls) {
    EXPECT_TRUE(screenUpdatesOn());
    EXPECT_FALSE(isInteractiveMenuCall()); // no command is running
    commandInterpreter.setProgramRunning(true);
    verboseProgramsFlag = 0;
    EXPECT_FALSE(screenUpdatesOn());
    raiseError(err::RangeErrorInSmpl);
    EXPECT_TRUE(screenUpdatesOn());
    clearError();
    verboseProgramsFlag = 1;
    EXPECT_TRUE(screenUpdatesOn());
}

} // namespace
