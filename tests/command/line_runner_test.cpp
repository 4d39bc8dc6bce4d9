// line_runner_test.cpp - tests of the line runner and of program statements.
//
// Typed lines and program runs are driven through the headless window layer,
// whose output shows what reaches the user: every error message and
// status-line text, one a line. While a program runs the interpreter names
// the failing command line, prefix included, so the prefix a line was given
// can be read off its error message.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/program_runner.h"
#include "core/pending_error.h"
#include "platform/signals.h"
#include "command/startup.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The statements of a program text, each as its text between its start and
// end offsets (to the end of the text when it continues).
std::vector<std::string> statementTexts(const std::string& text) {
    Program program;
    program.setText(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> found;
    CompileRecord record;
    while (program.nextStatement(record)) {
        int end = record.end > 0 ? record.end : static_cast<int>(text.size());
        found.push_back(text.substr(record.start, end - record.start));
    }
    return found;
}

class LineRunnerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        clearHeldTypedLine();
        ui::install(&ui_);
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearHeldTypedLine();
        ui::install(nullptr);
        clearError();
    }

    // Runs the program text; answers what the user saw.
    std::string runProgram(const std::string& text, bool* stopped = nullptr) {
        Program program;
        program.setNameText("TEST.PRG");
        program.setText(text.data(), static_cast<int>(text.size()));
        bool s = program.run(vstring());
        if (stopped) *stopped = s;
        return take();
    }
    std::string typed(const char* line) {
        executeTypedLine(vstring(line));
        return take();
    }
    // Runs a one-line program as Program::run does; answers the prefix the
    // line was classified with (-1 for no record), and in shown what the
    // user saw.
    int prefixOfLine(const std::string& text, std::string& shown) {
        Program program;
        program.setNameText("TEST.PRG");
        program.setText(text.data(), static_cast<int>(text.size()));
        int prefix = -1;
        {
            ExecutionHandler handler(&program);
            commandInterpreter.setProgramRunning(true);
            program.compile(handler);
            handler.runLines();
            commandInterpreter.setProgramRunning(false);
            reportError();
            if (handler.lineCount() >= 1) prefix = handler.line(1).prefix;
        }
        shown = take();
        return prefix;
    }
    std::string take() {
        std::string s = out_.str();
        out_.str("");
        return s;
    }
    void makeWorkfileWith(const char* seriesName, const char* groupName) {
        ASSERT_NE(makeNewWorkfile(0, "1990", "1999", ""), nullptr);
        auto* s = new series(vstring(seriesName), 1, 1);
        ASSERT_EQ(s->typeCode(), TypeSeries);
        auto* g = new series_list();
        ASSERT_EQ(g->rename(groupName, 1, 1), 1);
        ASSERT_FALSE(errorPending());
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

// ---------------------------------------------------------------------------
// The first word of a line

TEST(LineTargetTest, ReadsTheWordItsStopAndAGroup) {
    struct Case {
        const char* text;
        const char* word;
        char stop;
        bool group;
        int next;
    } cases[] = {
        {"eq1.ls y c x", "eq1", '.', false, 3},
        {"y = x + 1", "y", '=', false, 2},
        {"y=1", "y", '=', false, 1},
        {"g(1) = x", "g", '=', true, 5},
        {"g (1) = x", "g", ' ', false, 2},
        {"ls(h) y c x", "ls", '(', true, 6},
        {"  smpl 1990 1999", "smpl", ' ', false, 7},
        {"x'comment", "x", '\'', false, 1},
        {"x", "x", 0, false, 1},
        {"f(1", "f", '(', false, 1},
        {"", "", 0, false, 0},
    };
    for (const Case& c : cases) {
        LineTarget t = readLineTarget(vstring(c.text));
        EXPECT_STREQ(t.word.text(), c.word) << c.text;
        EXPECT_EQ(t.stop, c.stop) << c.text;
        EXPECT_EQ(t.group, c.group) << c.text;
        EXPECT_EQ(t.next, c.next) << c.text;
    }
}

TEST(NeedsSubstitutionTest, BracesAnywhereAndEmbeddedSigns) {
    struct Case {
        const char* text;
        bool embedded;
        bool expected;
    } cases[] = {
        {"series s_%v", true, true}, {"series s_%v", false, false}, {"%v", true, false},
        {"!x = 1", true, false},     {"x{%a}", false, true},        {"smpl {%s}", false, true},
        {"a!b", true, true},         {"f(1, %a)", true, true},      {"f(1 _", true, false},
        {"", true, false},           {"50% off", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(needsSubstitution(c.text, c.embedded), c.expected) << c.text;
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Typed lines

TEST_F(LineRunnerTest, TypedFlowStatementsAreRefusedAndNothingRuns) {
    for (const char* line :
         {"FOR !i = 1 TO 3", "if x > 1 then", "while 1", "call sub1", "subroutine s",
          "include other", "stop", "wend", "next", "else", "endif", "endsub", "goto 10"}) {
        EXPECT_EQ(typed(line), "Flow of control statement executed from the command line\n")
            << line;
    }
    // RETURN and EXITLOOP are not refused: they are expression lines, which
    // do not parse, and the word is named.
    EXPECT_EQ(typed("return"), "RETURN is not defined or is an illegal command\n");
    EXPECT_EQ(typed("exitloop"), "EXITLOOP is not defined or is an illegal command\n");
}

TEST_F(LineRunnerTest, TypedLineEndingInBlankUnderscoreWaitsForTheNext) {
    EXPECT_EQ(typed("statusline one _"), "");
    EXPECT_TRUE(typedLineContinues());
    EXPECT_EQ(typed("two _"), "");
    EXPECT_EQ(typed("three"), "one two three\n");
    EXPECT_FALSE(typedLineContinues());
    // Without the blank the underscore is part of the line.
    EXPECT_EQ(typed("statusline one_"), "one_\n");
    EXPECT_EQ(typed("_"), "_ is not defined or is an illegal command\n");
    EXPECT_FALSE(typedLineContinues());
}

TEST_F(LineRunnerTest, TypedCommandLinesAreNotSubstituted) {
    // Program variables belong to programs; a typed line keeps its text.
    EXPECT_EQ(typed("statusline a%X {b}"), "a%X {b}\n");
}

TEST_F(LineRunnerTest, ProgramArgumentsBecomeStringVariables) {
    Program program;
    const char* text = "statusline %0 and {%1}\r\n";
    program.setText(text, static_cast<int>(std::strlen(text)));
    EXPECT_FALSE(program.run(vstring("one two")));
    EXPECT_EQ(take(), "statusline one and two\none and two\n");
    // Without arguments the variables are missing and vanish.
    EXPECT_FALSE(program.run(vstring("  ")));
    EXPECT_EQ(take(), "statusline  and\nand\n");
}

TEST_F(LineRunnerTest, EchoOfAnExpressionLineShowsItsLiteralsAsTheyRun) {
    // A double-quoted literal of an expression line is text as written, so
    // "%0" stores %0; its echo shows the literal so too. Outside the quotes
    // the echo shows the variables' values. A command line is substituted
    // whole, quotes and all, before it runs.
    Program program;
    const char* text = "%a = \"%0\" + \"x\"\r\n"
                       "!n = %0 = \"hello\"\r\n"
                       "!m = %a = \"%\" + \"0x\"\r\n"
                       "statusline !n !m \"%0\"\r\n";
    program.setText(text, static_cast<int>(std::strlen(text)));
    EXPECT_FALSE(program.run(vstring("hello")));
    EXPECT_EQ(take(), "%a = \"%0\" + \"x\"\n%A successfully computed\n"
                      "!n = hello = \"hello\"\n!N successfully computed\n"
                      "!m = hellox = \"%\" + \"0x\"\n!M successfully computed\n"
                      "statusline 1 1 \"hello\"\n1 1 \"hello\"\n");
}

TEST_F(LineRunnerTest, TypedLineWithAnErrorPendingOnlyReportsIt) {
    raiseError(err::IllegalCommand);
    EXPECT_EQ(typed("statusline shown"), "Illegal command\n");
    EXPECT_EQ(typed("statusline shown"), "shown\n");
}

TEST_F(LineRunnerTest, TypedLinesOfNothingOrBadBytesGiveErrorsNotCrashes) {
    // An empty line is an empty statement.
    EXPECT_EQ(typed(""), "");
    EXPECT_EQ(typed("   "), "");
    EXPECT_EQ(typed("\xE9t\xE9 1"), "\xE9T\xE9 is not defined or is an illegal command\n");
    std::string longLine(100000, 'x');
    executeTypedLine(vstring(longLine.c_str()));
    EXPECT_FALSE(take().empty());
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Prefixes and kinds of program lines. The failing command of an error
// names the line as written, never the prefix it runs with.

TEST_F(LineRunnerTest, ObjectProcedureLinesGoToTheInterpreterWithDo) {
    std::string shown;
    EXPECT_EQ(prefixOfLine("eq1.ls y c x\r\n", shown), PrefixDo);
    EXPECT_NE(shown.find(" in \"eq1.ls y c x\"\n"), std::string::npos) << shown;
    // An invalid object name before the dot makes an expression line.
    EXPECT_EQ(prefixOfLine("1eq.ls y\r\n", shown), PrefixNone);
    EXPECT_NE(shown.find("1EQ is not defined or is an illegal command in \"1eq.ls y\"\n"),
              std::string::npos)
        << shown;
}

TEST_F(LineRunnerTest, AssignmentToAnExistingSeriesOrGroupBecomesGenr) {
    makeWorkfileWith("Y", "G");
    struct Case {
        const char* line;
        int prefix;
    } cases[] = {
        {"y = x + 1", PrefixGenr},
        {"g(1) = x", PrefixGenr},
        // A group without its parenthesised group, a series with one, and a
        // name no object has are expression lines.
        {"g = x", PrefixNone},
        {"z = 3", PrefixNone},
    };
    for (const Case& c : cases) {
        std::string shown;
        EXPECT_EQ(prefixOfLine(std::string(c.line) + "\r\n", shown), c.prefix) << c.line;
        std::string tail = std::string(" in \"") + c.line + "\"\n";
        ASSERT_GE(shown.size(), tail.size()) << c.line;
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << c.line << ": " << shown;
    }
    // A series with an index is an expression line, which assigns the cell.
    std::string shown;
    EXPECT_EQ(prefixOfLine("y(1) = 2\r\n", shown), PrefixNone);
    EXPECT_EQ(shown, "y(1) = 2\n");
}

TEST_F(LineRunnerTest, DeclarationWordAloneOrWithOneGroupBecomesNew) {
    struct Case {
        const char* line;
        int prefix;
    } cases[] = {
        {"matrix", PrefixNew},
        {"matrix(3,3)", PrefixNew},
        {"matrix (3,3)", PrefixNew},
        {"scalar", PrefixNew},
        // With a name it declares and perhaps assigns: an expression line.
        {"matrix m", PrefixNone},
        {"matrix(2,2) m", PrefixNone},
    };
    for (const Case& c : cases) {
        std::string shown;
        EXPECT_EQ(prefixOfLine(std::string(c.line) + "\r\n", shown), c.prefix) << c.line;
        std::string tail = std::string(" in \"") + c.line + "\"\n";
        ASSERT_GE(shown.size(), tail.size()) << c.line;
        EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << c.line << ": " << shown;
    }
}

// ---------------------------------------------------------------------------
// Substitution in running programs

TEST_F(LineRunnerTest, UndefinedVariablesVanishFromCommandLines) {
    // The status line shows each command line as it runs, substituted.
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"statusline a%X b", "statusline a b\na b\n"},
        {"statusline {%NAME}done", "statusline done\ndone\n"},
        {"statusline 50% off", "statusline 50% off\n50% off\n"},
        {"statusline %1 and %A1B  ", "statusline  and \nand \n"},
        // Names are upper case by the time they are looked up.
        {"statusline %x", "statusline %x\n%x\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runProgram(std::string(c.line) + "\r\n"), c.shown) << c.line;
}

TEST_F(LineRunnerTest, BadBraceGroupsStopTheLine) {
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"statusline {x}",
         "X is not a valid string or automatic scalar name in \"statusline {x}\""},
        {"statusline { %x}",
         "%X is not a valid string or automatic scalar name in \"statusline { %x}\""},
        {"statusline {!n}", "!N is not defined in \"statusline {!n}\""},
        {"statusline {%x", "Unmatched curly braces or bad replacement in statusline {%x in "
                           "\"statusline {%x\""},
        {"statusline }{%x}", "Unmatched curly braces or bad replacement in statusline }{%x} in "
                             "\"statusline }{%x}\""},
    };
    for (const Case& c : cases) {
        bool stopped = false;
        std::string shown = runProgram(std::string(c.line) + "\r\nstatusline after\r\n", &stopped);
        EXPECT_EQ(shown, std::string(c.line) + "\n" + c.message + "\n") << c.line;
        EXPECT_TRUE(stopped) << c.line;
    }
}

TEST_F(LineRunnerTest, DisplayTextKeepsTheTextUpToTheFirstEqualsOrParenthesis) {
    // Only the rest after "=" or "(" is substituted; the letter case is as
    // written.
    EXPECT_EQ(runProgram("zz%A = 1 %B ' note\r\n"),
              "zz%A = 1\nZZ%A is not defined or is an illegal command in \"zz%A = 1\"\n");
    EXPECT_EQ(runProgram("ab = {%s} + 1\r\n"),
              "ab = + 1\nAB is not defined or is an illegal command in \"ab = + 1\"\n");
    EXPECT_EQ(runProgram("q(%A) 1\r\n"),
              "q() 1\nQ is not defined or is an illegal command in \"q() 1\"\n");
}

// ---------------------------------------------------------------------------
// Program runs

TEST_F(LineRunnerTest, FirstErrorStopsTheRunAndNamesTheLine) {
    bool stopped = false;
    std::string shown =
        runProgram("statusline one\r\nfoo bar ' a comment\r\nstatusline two\r\n", &stopped);
    EXPECT_EQ(shown, "statusline one\none\nfoo bar\n"
                     "FOO is not defined or is an illegal command in \"foo bar\"\n");
    EXPECT_TRUE(stopped);
    shown = runProgram("statusline one\r\nstatusline two\r\n", &stopped);
    EXPECT_EQ(shown, "statusline one\none\nstatusline two\ntwo\n");
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(commandInterpreter.programRunning());
}

TEST_F(LineRunnerTest, UserBreakStopsTheRunAfterTheRunningCommand) {
    // The interrupt signal of a headless run and F1 or Escape both arrive as
    // the user break, taken when the command's messages are pumped.
    for (int source = 0; source < 2; ++source) {
        if (source == 0)
            platform::noteBreakSignal();
        else
            ui_.raiseUserBreak();
        bool stopped = false;
        EXPECT_EQ(runProgram("statusline a\r\nstatusline b\r\n", &stopped),
                  "statusline a\na\nUser Break in \"statusline a\"\n")
            << source;
        EXPECT_TRUE(stopped);
    }
}

TEST_F(LineRunnerTest, ClosingLinesFixTheJumpTargetsOfTheirOpeners) {
    // Records: 1 IF, 2 !a=1, 3 ELSE, 4 !a=2, 5 ENDIF, 6 FOR, 7 NEXT, 8 STOP.
    Program program;
    const char text[] = "if 1 then\r\n!a=1\r\nelse\r\n!a=2\r\nendif\r\n"
                        "for !i=1 to 2\r\nnext\r\nstop\r\n";
    program.setText(text, static_cast<int>(sizeof text - 1));
    ExecutionHandler handler(&program);
    program.compile(handler);
    handler.checkBlocks();
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(handler.lineCount(), 8);
    struct Expected {
        int record, type, target, next, line;
    };
    const Expected table[] = {
        {1, FlowIf, 4, 2, 1},    // false: the line after ELSE
        {3, FlowElse, 6, 2, 1},  // ELSE jumps past ENDIF
        {5, FlowEndif, 6, 2, 1}, // ENDIF goes on with the next line
        {6, FlowFor, 8, 7, 6},   // done: the line after NEXT
        {7, FlowNext, 8, 7, 6},  // NEXT knows its FOR
        {8, FlowStop, 9, 9, 8},  // STOP goes past the last record
    };
    for (const Expected& e : table) {
        const FlowRecord* flow = handler.line(e.record).flow.get();
        ASSERT_NE(flow, nullptr) << e.record;
        EXPECT_EQ(flow->type, e.type) << e.record;
        EXPECT_EQ(flow->target, e.target) << e.record;
        EXPECT_EQ(flow->next, e.next) << e.record;
        EXPECT_EQ(flow->line, e.line) << e.record;
    }
}

TEST_F(LineRunnerTest, SubroutineBlocksAreCheckedWhenCompiled) {
    bool stopped = false;
    EXPECT_EQ(runProgram("statusline never\r\nendsub\r\n", &stopped),
              "ENDSUB outside of subroutine in \"endsub\"\n");
    EXPECT_TRUE(stopped);
    EXPECT_EQ(runProgram("subroutine sub1(scalar x)\r\nstatusline x\r\n"),
              "SUB1 does not end before the file ends\n");
    EXPECT_EQ(runProgram("subroutine a\r\nsubroutine b\r\nendsub\r\n"),
              "Nested subroutine in \"subroutine b\"\n");
}

TEST_F(LineRunnerTest, EmptyProgramRunsNothing) {
    bool stopped = true;
    EXPECT_EQ(runProgram(" \r\n\r\n\t\r\n", &stopped), "");
    EXPECT_FALSE(stopped);
    EXPECT_EQ(runProgram("", &stopped), "");
    EXPECT_FALSE(stopped);
}

TEST_F(LineRunnerTest, CompiledProgramsAreRegisteredOnce) {
    ExecutionHandler handler;
    Program program;
    program.setNameText("inc.prg");
    EXPECT_EQ(handler.addCompiledProgram(&program), 0);
    EXPECT_EQ(handler.addCompiledProgram(&program), 1);
    EXPECT_EQ(pendingErrorCode(), err::IncludedMoreThanOnce);
    EXPECT_STREQ(errorMessageText().text(), "INC.PRG included more than once");
    clearError();
    EXPECT_EQ(handler.addCompiledProgram(nullptr), 1);
    EXPECT_EQ(pendingErrorCode(), err::InternalFault);
}

TEST_F(LineRunnerTest, HandlersChainAndUnchain) {
    EXPECT_EQ(runningHandler, nullptr);
    {
        ExecutionHandler outer;
        EXPECT_EQ(runningHandler, &outer);
        {
            ExecutionHandler inner;
            EXPECT_EQ(runningHandler, &inner);
            EXPECT_EQ(inner.previous(), &outer);
        }
        EXPECT_EQ(runningHandler, &outer);
    }
    EXPECT_EQ(runningHandler, nullptr);
}

// ---------------------------------------------------------------------------
// Statements of a program text

TEST(ProgramStatementTest, SplitsLinesCommentsAndOneLineIfs) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"a\r\n\r\nb\r\n", {"a", "b"}},
        {"' comment\r\n@ note\r\n@x 1\r\n", {"@x 1"}},
        {"ls y c x ' fit it\r\n", {"ls y c x "}},
        {"IF x>1 THEN y=2 ELSE y=3 ENDIF\r\n", {"IF x>1 THEN", "y=2 ", "ELSE ", "y=3 ", "ENDIF"}},
        {"IF x>1 THEN\r\ny=2\r\nENDIF\r\n", {"IF x>1 THEN", "y=2", "ENDIF"}},
        // A blank and an underscore at the end continue the statement.
        {"y = 1 _\r\n+ 2\r\nz\r\n", {"y = 1 _\r\n+ 2", "z"}},
        {"y = 1_\r\n+ 2\r\n", {"y = 1_", "+ 2"}},
        {"s \"a 'b\" c\r\n", {"s \"a 'b\" c"}},
        {"a\nb\rc", {"a", "b", "c"}},
        // A NUL byte ends a line for the reader of its text, not a statement.
        {std::string("x\0y\r\n", 5), {std::string("x\0y", 3)}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(statementTexts(c.text), c.expected) << c.text;
}

TEST(ProgramStatementTest, FirstWordAndFirstCharacter) {
    struct Case {
        const char* text;
        const char* word;
        char first;
        bool substitution;
    } cases[] = {
        {"eq1.ls y c x", "eq1", '.', false},
        {"x=3", "x", '=', false},
        {"ls(h) y", "ls", '(', false},
        // Only the first word counts a "!" or "%" after its first character.
        {"series s_%v", "series", 's', false},
        {"s_%v = 1", "s_%v", '=', true},
        {"smpl {%s}", "smpl", '{', true},
        {"%a = 1", "%a", '=', false},
        {"end", "end", 0, false},
    };
    for (const Case& c : cases) {
        Program program;
        program.setText(c.text, static_cast<int>(std::strlen(c.text)));
        CompileRecord record;
        ASSERT_TRUE(program.nextStatement(record)) << c.text;
        EXPECT_STREQ(record.firstWord.text(), c.word) << c.text;
        EXPECT_EQ(record.firstChar, c.first) << c.text;
        EXPECT_EQ(record.needsSubstitution, c.substitution) << c.text;
    }
}

TEST_F(LineRunnerTest, ContinuedProgramLinesAreJoinedWithOneBlank) {
    EXPECT_EQ(runProgram("statusline a _\r\n   b ' note\r\nstatusline c\r\n"),
              "statusline a b\na b\nstatusline c\nc\n");
}

TEST_F(LineRunnerTest, ContinuationGoesAsFarAsTheStatementAndNoFurther) {
    struct Case {
        const char* what;
        const char* text;
        const char* shown;
    } cases[] = {
        {"inside an open quote", "statusline \"a _\r\nstatusline b\r\n",
         "statusline \"a _\n\"a _\nstatusline b\nb\n"},
        {"a blank line between", "statusline a _\r\n\r\n  b\r\nstatusline c\r\n",
         "statusline a b\na b\nstatusline c\nc\n"},
        {"a comment line after", "statusline a _\r\n' note\r\nstatusline c\r\n",
         "statusline a\na\nstatusline c\nc\n"},
        {"the last line", "statusline a _", "statusline a _\na _\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runProgram(c.text), c.shown) << c.what;
}

TEST_F(LineRunnerTest, JoinedLinesLongerThanTheLimitAreALineLengthError) {
    // Joined with one blank: "statusline " (11), 30000 letters, a blank and
    // the next line make exactly 65535 characters, which run.
    auto program = [](int secondLength) {
        return "statusline " + std::string(30000, 'a') + " _\r\n" +
               std::string(static_cast<std::size_t>(secondLength), 'b') +
               "\r\nstatusline after\r\n";
    };
    bool stopped = true;
    std::string shown = runProgram(program(65535 - 11 - 30000 - 1), &stopped);
    EXPECT_FALSE(stopped);
    EXPECT_NE(shown.find("bb\nstatusline after\nafter\n"), std::string::npos);
    // One more and the statement fails whole: nothing of it runs, nor what follows.
    shown = runProgram(program(65535 - 11 - 30000), &stopped);
    EXPECT_TRUE(stopped);
    const std::string message =
        "Maximum line length for matrix expression exceeded (its joined lines hold more than "
        "65535 characters) in \"statusline ";
    ASSERT_EQ(shown.compare(0, message.size(), message), 0) << shown.substr(0, 200);
    EXPECT_EQ(shown.find("after"), std::string::npos);
}

TEST_F(LineRunnerTest, BadBytesInProgramsGiveErrorsNotCrashes) {
    // The reader of a line's text stops at the NUL byte.
    std::string withNul("statusline a\0b\r\nstatusline c\r\n", 30);
    EXPECT_EQ(runProgram(withNul), "statusline a\na\nstatusline c\nc\n");
    EXPECT_EQ(runProgram("statusline a\xE9t\xE9\r\n"), "statusline a\xE9t\xE9\na\xE9t\xE9\n");
    std::string longLine = "statusline " + std::string(100000, 'x') + "\r\n";
    bool stopped = true;
    std::string shown = runProgram(longLine, &stopped);
    EXPECT_FALSE(stopped);
    EXPECT_FALSE(errorPending());
}

} // namespace

// A line nested deeper than the parser's stacks stops at the depth limit with
// error 12, on every road a command-level line takes (assignments, IF, FOR,
// WHILE, declarations, "=" lines, element assignments), also when the line is
// longer than the scanner takes; an ordinary syntax error stays error 14.
TEST_F(LineRunnerTest, NestingDeeperThanTheLimitIsTooComplexOnEveryLineRoad) {
    const std::string open(1000, '(');
    const std::string close(1000, ')');
    const std::string deep = open + "1" + close;
    std::string calls;
    for (int i = 0; i < 1000; ++i)
        calls += "@abs(";
    calls += "1" + close;
    const std::string tooComplex(errorTableText(err::EquationTooComplex));
    const std::string syntax(errorTableText(err::SyntaxError));
    struct Case {
        std::string line;
        const std::string& expected;
    };
    const Case cases[] = {
        {"!x = " + deep, tooComplex},
        {"%s = " + open + "\"a\"" + close, tooComplex},
        {"if " + deep + " then\r\nendif", tooComplex},
        {"for !i = " + deep + " to 2\r\nnext", tooComplex},
        {"for !i = 1 to " + deep + "\r\nnext", tooComplex},
        {"while " + deep + " < 0\r\nwend", tooComplex},
        {"scalar s = " + deep, tooComplex},
        {"matrix m = " + deep, tooComplex},
        {"vector(2) v\r\nv(1) = " + deep, tooComplex},
        {"=" + deep, tooComplex},
        {"!x = " + std::string(1000, '-') + "1", tooComplex},
        {"!x = " + calls, tooComplex}, // 5,000 characters: too long as well
        {"if ((1 then\r\nendif", syntax},
        {"scalar s = (1))", syntax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 40));
        makeWorkfileWith("X", "G");
        bool stopped = false;
        const std::string shown = runProgram(c.line + "\r\n", &stopped);
        EXPECT_TRUE(stopped);
        EXPECT_NE(shown.find(c.expected + " in \""), std::string::npos) << shown.substr(0, 300);
        TearDown();
        SetUp();
    }
}
