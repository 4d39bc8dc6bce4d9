// object_views_test.cpp - object lines: the split rule, display letters, rewritten view lines,
// and DO, DO_, SHOW, PRINT, FREEZE and OUTPUT on the objects of a small workfile.
//
// The workfile is undated with ten observations and holds what every
// workfile has (RESID, C) plus a scalar S = 5 and a 2x2 matrix M declared by
// typed lines. Windows do not open in these tests, so a view that the class
// cannot build ends in error 400; what is checked is the routing before it:
// which object, which word, which error and what is left behind.
#include "command/object_views.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "command/line_runner.h"
#include "core/file_names.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/shell_services.h"
#include "command/startup.h"
#include "shell/window_list.h"
#include "workfile/series_group.h"
#include "workfile/workfile_list.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// ---------------------------------------------------------------------------
// The split of an object line

struct SplitCase {
    const char* line;
    const char* objectName;
    const char* procWord;
    const char* firstOption;
    const char* secondOption;
    const char* rest;
    int error;
};

TEST(SplitObjectProcTest, SplitsAtTheLastDotBeforeALetter) {
    const SplitCase cases[] = {
        {"EQ1.LS Y C X", "EQ1", "LS", "", "", "Y C X", 0},
        {"eq1.ls y", "eq1", "LS", "", "", "y", 0},
        // A dot before a number is part of a number.
        {"X.1", "X.1", "", "OLD", "", "", 0},
        {"2.5E+3", "2.5E+3", "", "OLD", "", "", 0},
        {"2.5E-3 Z", "2.5E-3", "", "OLD", "", "Z", 0},
        // Dots inside parentheses never split.
        {"F(1.5)", "F(1.5)", "", "OLD", "", "", 0},
        {"LOG(X).HIST", "LOG(X)", "HIST", "", "", "", 0},
        {"G1(2).LABEL MY TEXT", "G1(2)", "LABEL", "", "", "MY TEXT", 0},
        // The last qualifying dot wins.
        {"DB::EQ.X.LS", "DB::EQ.X", "LS", "", "", "", 0},
        // The word's options replace the command's.
        {"X.HIST(H,N) REST", "X", "HIST", "H", "N", "REST", 0},
        {"X", "X", "", "OLD", "", "", 0},
        // A word without an object.
        {".LS", "", "LS", "OLD", "", "", err::NoObjectForMethod},
    };
    for (const SplitCase& c : cases) {
        clearError();
        CommandInterpreter ci;
        ci.options[0].assignText("OLD");
        ci.args.assign(vstring(c.line));
        ci.splitObjectProc();
        EXPECT_EQ(pendingErrorCode(), c.error) << c.line;
        if (c.error == 0) {
            EXPECT_STREQ(ci.objectName.text(), c.objectName) << c.line;
        }
        EXPECT_STREQ(ci.procWord.text(), c.procWord) << c.line;
        EXPECT_STREQ(ci.options[0].text(), c.firstOption) << c.line;
        EXPECT_STREQ(ci.options[1].text(), c.secondOption) << c.line;
        EXPECT_STREQ(ci.args.text(), c.rest) << c.line;
    }
    clearError();
}

// ---------------------------------------------------------------------------
// Display-option letters

TEST(DisplayLettersTest, FirstLettersOfThreeOptions) {
    struct Case {
        int byte;
        const char* options[5];
        int first;
        int expected;
    };
    const Case cases[] = {
        {0x00, {"T"}, 0, 0x08},
        {0x00, {"S", "N", "T"}, 0, 0x0D},
        {0x0D, {"A", "L"}, 0, 0x08},
        {0xF5, {"A"}, 0, 0xF4}, // other bits stay
        // Only the first letter counts; other letters are ignored.
        {0x00, {"TABLE", "Q", "s"}, 0, 0x09},
        // Only three options are read, from the first one asked for.
        {0x00, {"X", "X", "X", "T"}, 0, 0x00},
        {0x00, {"T1", "T"}, 1, 0x08},
        {0x00, {"T1", "", "", "", "N"}, 1, 0x00},
    };
    for (const Case& c : cases) {
        vstring options[MaxOptions];
        for (int i = 0; i < 5; ++i)
            if (c.options[i] != nullptr) options[i].assignText(c.options[i]);
        EXPECT_EQ(applyDisplayLetters(c.byte, options, c.first), c.expected)
            << c.byte << " " << c.options[0];
    }
}

// ---------------------------------------------------------------------------
// Lines built by the view commands

TEST(ViewLineTest, WordAndOptionsBecomeAnObjectLine) {
    struct Case {
        const char* target;
        const char* word;
        const char* options[10];
        const char* rest;
        const char* expected;
    };
    const Case cases[] = {
        {"DefaultEq", "WALD", {}, "C(2)=0", "DefaultEq.WALD() C(2)=0"},
        {"X", "HIST", {}, "", "X.HIST() "},
        {"X", "HIST", {"H", "", "N"}, "", "X.HIST(H,N,) "},
        // Only the first nine options are copied.
        {"DefaultGroup",
         "COV",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         "",
         "DefaultGroup.COV(1,2,3,4,5,6,7,8,9,) "},
    };
    for (const Case& c : cases) {
        vstring options[MaxOptions];
        for (int i = 0; i < 10; ++i)
            if (c.options[i] != nullptr) options[i].assignText(c.options[i]);
        const vstring line = objectLineText(c.target, vstring(c.word), options, vstring(c.rest));
        EXPECT_STREQ(line.text(), c.expected);
    }
}

TEST(ViewLineTest, CointSplitsNamesFromLagsAndExogenous) {
    struct Case {
        const char* text;
        const char* names;
        const char* extra;
    };
    const Case cases[] = {
        {"X Y 1 4", "X Y ", "1 4 "},
        {"X 1 Y", "X Y ", "1 "},
        {"X Y 2 @ Z W", "X Y ", "2 @ Z W"},
        {"X Y", "X Y ", ""},
        // A number with a fraction is not a lag count.
        {"X 1.5", "X 1.5 ", ""},
    };
    for (const Case& c : cases) {
        vstring names, extra;
        splitCointArguments(vstring(c.text), names, extra);
        EXPECT_STREQ(names.text(), c.names) << c.text;
        EXPECT_STREQ(extra.text(), c.extra) << c.text;
    }
}

// ---------------------------------------------------------------------------
// Commands on the objects of a workfile

class ObjectViewsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        quarixPrinter() = TQuarixPrinter{};
        // The user accepts the print options that a typed print asks for.
        savedPrintSetup_ = tableServices().runPrintSetup;
        tableServices().runPrintSetup = [](const char*) {
            ++printSetupsAsked;
            return printSetupAnswer;
        };
        printSetupsAsked = 0;
        printSetupAnswer = 1;
        ASSERT_NE(makeNewWorkfile(6, "1", "10", ""), nullptr);
        executeTypedLine(vstring("scalar s = 5"));
        executeTypedLine(vstring("matrix(2,2) m"));
        ASSERT_FALSE(errorPending());
        out_.str("");
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        printAllOutputFlag = 0;
        quarixPrinter() = TQuarixPrinter{};
        tableServices().runPrintSetup = savedPrintSetup_;
        WorkfileList::closeAll();
        ui::install(nullptr);
        clearError();
    }

    // Runs a command line (in a program when asked); the error code it left,
    // which the interpreter has reported into out_.
    static inline int printSetupsAsked = 0;
    static inline int printSetupAnswer = 1;
    int (*savedPrintSetup_)(const char*) = nullptr;

    int run(const char* text, bool inProgram = false) {
        out_.str("");
        clearError();
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text);
        commandInterpreter.setProgramRunning(false);
        return reportedCode(out_.str());
    }

    // The code of the message printed, 0 when nothing was reported.
    static int reportedCode(const std::string& printed) {
        struct Message {
            const char* text;
            int code;
        };
        const Message messages[] = {
            {"No object specified for method or view", err::NoObjectForMethod},
            {"is not a valid view for", err::NotValidView},
            {"Your list contains more than one type of Object", err::MixedObjectTypes},
            {"Incomplete command in batch mode", err::IncompleteCommandInBatch},
            {"No equation in memory", err::NoEquationInMemory},
            {"RESID not allowed", err::ResidNotAllowed},
            {"No object specified", err::NoObjectSpecified},
            {"is an illegal or reserved name", err::IllegalOrReservedName},
            {"Not yet implemented in this version", err::NotYetImplemented},
            {"is not an open database", err::NotOpenDatabase},
            {"Seasonal adjustment is only available", err::SeasonalNeedsQuarterlyOrMonthly},
            {"is not defined", err::NotDefined},
            {"Insufficient number of observations", err::InsufficientObservations},
        };
        for (const Message& m : messages)
            if (printed.find(m.text) != std::string::npos) return m.code;
        return 0;
    }

    static nobject* find(const char* name) { return currentWorkfile()->findObject(name, 0, false); }
    static int formulaCount() { return currentWorkfile()->formulas()->count; }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(ObjectViewsTest, ErrorsOfTheObjectAndTheWord) {
    struct Case {
        const char* line;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"do .ls", err::NoObjectForMethod, "No object specified for method or view\n"},
        {"do nothere.hist", err::NotDefined, "NOTHERE is not defined\n"},
        {"do s.hist", err::NotValidView, "HIST is not a valid view for S\n"},
        {"do resid.ls y c x", err::NotValidView, "LS is not a valid view for RESID\n"},
        // A series expression is a formula series, named by its formula.
        {"do log(resid).cause", err::NotValidView, "CAUSE is not a valid view for LOG(RESID)\n"},
        // Series view commands put the series in front of their word; the
        // unit root test's equation refuses RESID itself (and a failed unit
        // root view shows nothing in its place); the seasonal adjustment
        // checks the workfile's frequency first.
        {"uroot(4) resid", err::ResidNotAllowed,
         "RESID not allowed. Generate another series equal to RESID.\n"},
        {"seas(m) resid", err::SeasonalNeedsQuarterlyOrMonthly,
         "Seasonal adjustment is only available for quarterly and monthly data\n"},
        // Equation view commands need the default equation.
        {"wald c(2)=0", err::NoEquationInMemory, "No equation in memory\n"},
        // "db::" names an open database, and none is open.
        {"do db::.ls", err::NotOpenDatabase, "DB:: is not an open database\n"},
    };
    for (const Case& c : cases) {
        const char* line = c.line;
        vstring typed(line);
        out_.str("");
        clearError();
        // Typed lines go through the line runner, which makes "x.word" a DO_ line.
        if (std::string(line).find("do ") != 0 && std::string(line).find('.') != std::string::npos)
            executeTypedLine(typed);
        else
            executeCommandLine(line);
        EXPECT_EQ(reportedCode(out_.str()), c.code) << line;
        EXPECT_EQ(out_.str(), c.message) << line;
    }
    EXPECT_EQ(formulaCount(), 0); // LOG(RESID) went with its line
}

TEST_F(ObjectViewsTest, ShowOfOneObjectAndOfLists) {
    EXPECT_EQ(run("show s"), 0);
    EXPECT_EQ(out_.str(), "Scalar S = 5\n");
    EXPECT_EQ(run("show s m"), err::MixedObjectTypes);
    EXPECT_EQ(run("show s resid"), err::MixedObjectTypes);
    EXPECT_EQ(run("show nothere"), err::NotDefined);
    // A group of two series shows its spreadsheet, one column per member.
    EXPECT_EQ(run("show resid resid(-1)"), 0) << out_.str();
    EXPECT_NE(out_.str().find("RESID(-1)"), std::string::npos) << out_.str();
    // A list with an expression shows the formula series as a member; the
    // window that shows the group keeps it.
    EXPECT_EQ(run("show resid log(resid)"), 0) << out_.str();
    EXPECT_NE(out_.str().find("LOG(RESID)"), std::string::npos) << out_.str();
    EXPECT_EQ(formulaCount(), 1);
    EXPECT_EQ(run("show", true), err::IncompleteCommandInBatch);
}

TEST_F(ObjectViewsTest, ShowWithTSetsBitThreeBeforeTheDefaultView) {
    nobject* resid = find("RESID");
    ASSERT_NE(resid, nullptr);
    resid->setDisplayOption(0, 0x00);
    run("show(t) resid");
    EXPECT_EQ(resid->displayOption(0), 0x08);
    // A series sheet of the sample's rows only is one column, and says so
    // in the byte it writes back.
    resid->setDisplayOption(0, 0x01);
    run("show(t) resid");
    EXPECT_EQ(resid->displayOption(0), 0x01);
    // FREEZE takes its first option as the new name and reads letters after it.
    resid->setDisplayOption(0, 0x00);
    run("freeze(t,t) resid");
    EXPECT_EQ(resid->displayOption(0), 0x08);
    // Every data object counts (type codes above 36), matrices and
    // symmetric matrices as much as series: the letters act even when the
    // view itself cannot be shown yet.
    nobject* m = find("M");
    m->setDisplayOption(0, 0x00);
    run("show(t) m");
    EXPECT_EQ(m->displayOption(0), 0x08);
    executeTypedLine(vstring("sym(2) y"));
    nobject* y = find("Y");
    ASSERT_NE(y, nullptr);
    y->setDisplayOption(0, 0x05);
    run("show(a,l) y");
    EXPECT_EQ(y->displayOption(0), 0x00);
    // A scalar is no data object of that kind: its byte stays.
    nobject* s = find("S");
    const int before = s->displayOption(0);
    EXPECT_EQ(run("show(t) s"), 0);
    EXPECT_EQ(s->displayOption(0), before);
}

TEST_F(ObjectViewsTest, ProceduresRunWithoutAWindow) {
    nobject* s = find("S");
    ASSERT_NE(s, nullptr);
    // Typed, as DO_, and through DO: the label procedures of every object.
    executeTypedLine(vstring("s.displayname Five Units"));
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(displayName(*s).text(), "Five Units");
    EXPECT_EQ(run("do m.displayname Matrix Two"), 0);
    EXPECT_STREQ(displayName(*find("M")).text(), "Matrix Two");
    EXPECT_EQ(out_.str(), "");
    // DO of the label view without a window shows nothing and keeps the view number.
    s->setCurrentView(3);
    EXPECT_EQ(run("do s.label"), 0);
    EXPECT_EQ(s->currentView(), 3);
}

TEST_F(ObjectViewsTest, GroupMembersByIndex) {
    auto* group = new series_list(4);
    group->addNames(vstring("RESID RESID(-1)"), 0, 1, 1, 0, 0);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(group->rename(vstring("G1"), 1, 1), 1);
    ASSERT_EQ(group->count(), 2);
    EXPECT_EQ(run("do g1(1).displayname First"), 0);
    EXPECT_STREQ(displayName(*find("RESID")).text(), "First");
    // A lagged member, or one beyond the members, is tried as an expression:
    // the lagged one is RESID(-1), a temporary series that takes the label;
    // there is no third member.
    EXPECT_EQ(run("do g1(2).displayname Lagged"), 0);
    EXPECT_NE(run("do g1(3).displayname Beyond"), 0);
    EXPECT_STREQ(displayName(*find("RESID")).text(), "First");
}

TEST_F(ObjectViewsTest, GroupViewCommandsBuildTheDefaultGroup) {
    // RESID holds nothing but NA, so the cross tabulation fails: no window
    // took the group, and the group is gone.
    EXPECT_EQ(run("xtab resid resid(-1)"), err::InsufficientObservations);
    EXPECT_EQ(out_.str(), "Insufficient number of observations\n");
    EXPECT_EQ(defaultGroup, nullptr);
    EXPECT_NE(run("xtab resid log(resid)"), 0);
    EXPECT_EQ(defaultGroup, nullptr);
    EXPECT_EQ(formulaCount(), 0);
    EXPECT_EQ(run("cor nothere"), err::NotDefined);
    EXPECT_EQ(defaultGroup, nullptr);
    // A view the group has: its window keeps the group.
    out_.str("");
    EXPECT_EQ(run("cov resid resid(-1)"), 0);
    EXPECT_NE(out_.str().find("Covariance Matrix"), std::string::npos) << out_.str();
    EXPECT_NE(defaultGroup, nullptr);
    // In a program the group view runs through DO.
    EXPECT_EQ(run("xtab resid", true), err::InsufficientObservations);
    EXPECT_EQ(run("stats resid", true), 0);
}

TEST_F(ObjectViewsTest, PrintAndFreezeOfTheSpreadsheet) {
    quarixPrinter().orientationOverride = 5;
    EXPECT_EQ(run("print(l) m"), 0) << out_.str();
    EXPECT_EQ(quarixPrinter().orientationOverride, 0);
    // A temporary group made for PRINT is deleted afterwards (no leak).
    EXPECT_EQ(run("print resid resid(-1)"), 0) << out_.str();
    EXPECT_EQ(formulaCount(), 0);
    // FREEZE keeps a user table copied from the view under the name.
    EXPECT_EQ(run("freeze(tab1) m"), 0) << out_.str();
    nobject* frozen = find("TAB1");
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->typeCode(), TypeTable);
    EXPECT_EQ(run("freeze(tab2) nothere"), err::NotDefined);
    EXPECT_EQ(find("TAB2"), nullptr);
}

TEST_F(ObjectViewsTest, ATypedPrintAsksForThePrintOptionsAndAProgramDoesNot) {
    EXPECT_EQ(run("print m"), 0);
    EXPECT_EQ(printSetupsAsked, 1);
    EXPECT_NE(out_.str().find("M"), std::string::npos) << out_.str();
    // Cancel in the print options prints nothing.
    printSetupAnswer = 2;
    EXPECT_EQ(run("print m"), 0);
    EXPECT_EQ(printSetupsAsked, 2);
    EXPECT_EQ(out_.str(), "");
    // A program prints without asking.
    EXPECT_EQ(run("print m", true), 0);
    EXPECT_EQ(printSetupsAsked, 2);
    EXPECT_NE(out_.str(), "");
}

TEST_F(ObjectViewsTest, PrintAllOutputAsksForTheView) {
    // With PON every shown view is printed too: the view is built first.
    printAllOutputFlag = 1;
    EXPECT_EQ(run("do m.label"), 0);
    EXPECT_NE(out_.str().find("Matrix Description"), std::string::npos) << out_.str();
    printAllOutputFlag = 0;
    EXPECT_EQ(run("do m.label"), 0);
    EXPECT_EQ(out_.str(), "");
}

// The equation view commands work on the equation estimated last: printed
// into a text file (OUTPUT(T), PON) each gives the bytes its named form
// gives, for the earlier equation as long as it was the last estimated and
// for the later one after it.
TEST_F(ObjectViewsTest, EquationViewCommandsPrintAsTheNamedFormOfTheLastEquation) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("QUARIX_HOME")) / "default_equation";
    std::filesystem::create_directories(folder);
    const auto printed = [&](const std::string& line, const char* base) {
        const std::string file = (folder / base).string();
        EXPECT_EQ(run(("output(t) " + file).c_str()), 0);
        EXPECT_EQ(run("pon", true), 0);
        EXPECT_EQ(run(line.c_str(), true), 0) << line << ": " << out_.str();
        EXPECT_EQ(run("poff", true), 0);
        EXPECT_EQ(run("output off"), 0);
        std::ifstream in(file + ".TXT", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    ASSERT_EQ(run("series x = @trend"), 0);
    ASSERT_EQ(run("series y = x + @sin(x)"), 0);
    ASSERT_EQ(run("series z = @cos(x)"), 0);
    const struct {
        const char* word;
        const char* arguments;
        const char* heading;
    } cases[] = {
        {"wald", "c(2)=1", "Wald Test:"},
        {"chow", "5", "Chow Breakpoint Test: 5"},
        {"auto", "1", "Breusch-Godfrey Serial Correlation LM Test:"},
        {"white", "", "White Heteroskedasticity Test:"},
    };
    for (const char* equation : {"EQ1", "EQ2"}) {
        const std::string spec = std::string(equation) == "EQ1" ? " y c x" : " y c x z";
        ASSERT_EQ(run(("equation " + std::string(equation) + ".ls" + spec).c_str(), true), 0);
        for (const auto& c : cases) {
            const std::string tail = std::string(" ") + c.arguments;
            const std::string bare = printed(c.word + tail, "BARE");
            const std::string named =
                printed("do " + std::string(equation) + "." + c.word + tail, "NAMED");
            EXPECT_NE(bare.find(c.heading), std::string::npos) << c.word << ": " << bare;
            EXPECT_EQ(bare, named) << equation << " " << c.word;
        }
    }
    // The Wald test names the equation it ran on: the later one.
    EXPECT_NE(printed("wald c(2)=1", "LAST").find("Equation: EQ2"), std::string::npos);
    std::filesystem::remove_all(folder);
}

// TEST alone, typed, shows the default equation and pops up its View menu
// for the user to pick a test; the choice runs on it. A program pops up
// nothing.
TEST_F(ObjectViewsTest, TestAlonePopsUpTheDefaultEquationsViewMenu) {
    ASSERT_EQ(run("series x = @trend"), 0);
    ASSERT_EQ(run("series y = x + @sin(x)"), 0);
    ASSERT_EQ(run("equation eq1.ls y c x", true), 0);
    EXPECT_EQ(run("test", true), 0);
    EXPECT_TRUE(ui_.lastPopup().empty());

    // Nothing chosen: the popup held the equation's views; then its item
    // for the coefficient covariance (view 4) is chosen.
    EXPECT_EQ(run("test"), 0) << out_.str();
    const std::vector<ui::PopupItem> items = ui_.lastPopup();
    int covariance = 0;
    for (const ui::PopupItem& item : items)
        if (item.text == "Co&variance Matrix") covariance = item.id;
    ASSERT_NE(covariance, 0) << items.size();
    ui_.queuePopupChoice(covariance);
    EXPECT_EQ(run("test"), 0) << out_.str();
    EXPECT_EQ(find("EQ1")->currentView(), 4);
}

TEST_F(ObjectViewsTest, OutputRedirection) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("QUARIX_HOME")) / "object_views";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "RESULT").string();
    const std::string line = "output(t) " + file;
    EXPECT_EQ(run(line.c_str()), 0);
    EXPECT_EQ(out_.str(), "Output(T) = RESULT.TXT\n");
    TQuarixPrinter& printer = quarixPrinter();
    EXPECT_TRUE(printer.fileOutput);
    EXPECT_FALSE(printer.printToPrinter);
    EXPECT_FALSE(printer.freezeOutput);
    EXPECT_STREQ(printer.outputPath.text(), (file + ".TXT").c_str());
    EXPECT_TRUE(std::filesystem::exists(file + ".TXT"));
    EXPECT_EQ(std::filesystem::file_size(file + ".TXT"), 0u);

    EXPECT_EQ(run("output mytab"), 0);
    EXPECT_EQ(out_.str(), "Output = MYTAB\n");
    EXPECT_TRUE(printer.freezeOutput);
    EXPECT_FALSE(printer.fileOutput);
    EXPECT_STREQ(printer.freezeBaseName.text(), "MYTAB");

    // A bad name leaves the redirection as it was.
    EXPECT_EQ(run("output 1bad"), err::IllegalOrReservedName);
    EXPECT_TRUE(printer.freezeOutput);
    EXPECT_STREQ(printer.freezeBaseName.text(), "MYTAB");

    EXPECT_EQ(run("output off"), 0);
    EXPECT_TRUE(printer.printToPrinter);
    EXPECT_FALSE(printer.freezeOutput);
    EXPECT_FALSE(printer.fileOutput);
    EXPECT_TRUE(printer.statusText.empty());
    std::filesystem::remove_all(folder);
}

} // namespace

// ---------------------------------------------------------------------------
// Printing and freezing a view that a class builds

// A view of two lines of text; the live count catches views left behind.
class TextView : public viewObject {
  public:
    TextView() {
        allocData(0);
        ++live;
    }
    ~TextView() override { --live; }
    int typeCode() const override { return TypeText; }
    static inline int live = 0;
};

// An object with one view word (SHEET, view 1) and one procedure (MAKE, 100).
class ViewSource : public nobject {
  public:
    ViewSource() { allocData(0); }
    int typeCode() const override { return TypeObject; }
    const NobAttr& viewProcTable() const override {
        static const KeywordEntry words[] = {
            {"SHEET", 1, 1}, {"MAKE", 100, 100}, {nullptr, -1, -1}};
        static const NobAttr attributes(words, nullptr, 810, nullptr, nullptr, nullptr);
        return attributes;
    }
    nobject* makeView(int n, int) override { return n == 1 ? new TextView : nullptr; }
    int runProc(int& code, const vstring* options, const vstring& arguments) override {
        if (code == 100) {
            ++procedureRuns;
            lastArguments.assign(arguments);
            lastOption.assign(options[0]);
        }
        return nobject::runProc(code, options, arguments);
    }
    int procedureRuns = 0;
    vstring lastArguments, lastOption;
};

bool twoLines(viewObject&, vstring& text) {
    text.assignText("line one\r\nline two");
    return true;
}

class ObjectViewsPrintTest : public ObjectViewsTest {
  protected:
    void SetUp() override {
        ObjectViewsTest::SetUp();
        source_ = new ViewSource;
        ASSERT_EQ(source_->rename(vstring("T1"), 1, 1), 1);
        savedText_ = tableServices().viewOutputText;
        tableServices().viewOutputText = twoLines;
        TextView::live = 0;
    }
    void TearDown() override {
        tableServices().viewOutputText = savedText_;
        ObjectViewsTest::TearDown();
    }
    ViewSource* source_ = nullptr;
    bool (*savedText_)(viewObject&, vstring&) = nullptr;
};

TEST_F(ObjectViewsPrintTest, PrintWritesTheViewAndDropsIt) {
    EXPECT_EQ(run("print t1.sheet"), 0);
    EXPECT_EQ(out_.str(), "line one\nline two\n");
    EXPECT_EQ(TextView::live, 0);
}

// A procedure that makes nothing to show prints and freezes nothing and is
// no failure; a view word the object gives no view for is no view of it.
TEST_F(ObjectViewsPrintTest, NothingToPrintOrFreeze) {
    struct Case {
        const char* line;
        int error;
        int procedureRuns;
    };
    const Case cases[] = {
        {"print t1.make", 0, 1},
        {"freeze(f1) t1.make", 0, 1},
        {"print t1", err::NotValidView, 0},
        {"freeze(f2) t1", err::NotValidView, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        source_->procedureRuns = 0;
        EXPECT_EQ(run(c.line), c.error);
        EXPECT_EQ(source_->procedureRuns, c.procedureRuns);
        EXPECT_EQ(out_.str().find("line"), std::string::npos) << out_.str();
        if (c.error != 0) {
            EXPECT_NE(out_.str().find("DEFAULT is not a valid view for T1"), std::string::npos);
        }
        EXPECT_EQ(find("F1"), nullptr);
        EXPECT_EQ(find("F2"), nullptr);
        EXPECT_EQ(TextView::live, 0);
    }
}

TEST_F(ObjectViewsPrintTest, DoKeepsTheViewNumberAndPrintsUnderPon) {
    EXPECT_EQ(run("do t1.sheet"), 0);
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(source_->currentView(), 0);
    printAllOutputFlag = 1;
    EXPECT_EQ(run("do t1.sheet"), 0);
    EXPECT_EQ(out_.str(), "line one\nline two\n");
    EXPECT_EQ(run("do(p) t1.sheet"), 0); // "P" asks for the same
    EXPECT_EQ(TextView::live, 0);
}

TEST_F(ObjectViewsPrintTest, ProceduresGetTheirOptionsAndArguments) {
    EXPECT_EQ(run("do t1.make(a) x y"), 0);
    EXPECT_EQ(source_->procedureRuns, 1);
    EXPECT_STREQ(source_->lastArguments.text(), "X Y");
    EXPECT_STREQ(source_->lastOption.text(), "A");
    // Typed, the procedure line opens no window either.
    executeTypedLine(vstring("t1.make z"));
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(source_->procedureRuns, 2);
    EXPECT_STREQ(source_->lastArguments.text(), "Z");
}

TEST_F(ObjectViewsPrintTest, RedirectedPrintGoesToTheTextFile) {
    const std::filesystem::path folder =
        std::filesystem::path(std::getenv("QUARIX_HOME")) / "object_print";
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "OUT").string();
    EXPECT_EQ(run(("output(t) " + file).c_str()), 0);
    EXPECT_EQ(run("print t1.sheet"), 0);
    EXPECT_EQ(run("print t1.sheet"), 0);
    EXPECT_EQ(out_.str().find("line one"), std::string::npos); // not on the screen
    std::string bytes;
    if (std::FILE* f = std::fopen((file + ".TXT").c_str(), "rb")) {
        char buffer[256];
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, f);
        bytes.assign(buffer, n);
        std::fclose(f);
    }
    const std::string one = "line one\r\nline two\r\n\r\n\r\n";
    EXPECT_EQ(bytes, one + one);
    EXPECT_EQ(TextView::live, 0);
    std::filesystem::remove_all(folder);
}

TEST_F(ObjectViewsPrintTest, FreezeNamesTheViewOrSetsTheNamingErrorAside) {
    EXPECT_EQ(run("freeze(tab1) t1.sheet"), 0);
    nobject* frozen = find("TAB1");
    ASSERT_NE(frozen, nullptr);
    EXPECT_EQ(frozen->typeCode(), TypeText);
    EXPECT_EQ(TextView::live, 1);
    // TAB1 is taken: the new view cannot have the name and is shown untitled
    // instead; showing is not available here, so that error is the one seen
    // and the unnamed view is not left behind.
    EXPECT_EQ(run("freeze(tab1) t1.sheet"), err::NotYetImplemented);
    EXPECT_EQ(find("TAB1"), frozen);
    EXPECT_EQ(TextView::live, 1);
    // An illegal name with no way to show: the same.
    EXPECT_EQ(run("freeze(1tab) t1.sheet"), err::NotYetImplemented);
    EXPECT_EQ(TextView::live, 1);
}

TEST_F(ObjectViewsPrintTest, ViewsOpenTheObjectsWindowAndDoUsesIt) {
    TWindowList windows;
    // Typed, a view word always shows: T1's window opens on view 1.
    executeTypedLine(vstring("t1.sheet"));
    EXPECT_FALSE(errorPending());
    TBaseWindow* window = windows.findObjectWindow(currentWorkfile(), source_, WindowKindObject);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(source_->currentView(), 1);
    EXPECT_EQ(TextView::live, 1);
    // DO of an object with a window shows there; the pane keeps one view.
    EXPECT_EQ(run("do t1.sheet"), 0);
    EXPECT_EQ(windows.findObjectWindow(currentWorkfile(), source_, WindowKindObject), window);
    EXPECT_EQ(TextView::live, 1);
    // A procedure refreshes the window and leaves its view.
    EXPECT_EQ(run("do t1.make q"), 0);
    EXPECT_EQ(source_->procedureRuns, 1);
    EXPECT_EQ(TextView::live, 1);
}

namespace {

// A unit root view as the test's stand-in: the object's label table.
nobject* labelTableAsUnitRootView(const ViewRequest& request) {
    return tableServices().makeLabelTable(*request.object);
}

} // namespace

// A view that a procedure builds from its options is the one shown, and the
// code it leaves becomes the object's current view.
TEST_F(ObjectViewsTest, ViewBuiltByAProcedureIsShown) {
    installViewBuilder(ViewKind::UnitRoot, labelTableAsUnitRootView);
    auto* resid = find("RESID");
    ASSERT_NE(resid, nullptr);
    resid->setCurrentView(3);
    out_.str("");
    executeTypedLine(vstring("resid.uroot(adf)"));
    installViewBuilder(ViewKind::UnitRoot, nullptr);
    EXPECT_EQ(reportedCode(out_.str()), 0) << out_.str();
    EXPECT_NE(out_.str().find("Last Update"), std::string::npos) << out_.str();
    EXPECT_EQ(out_.str().find("   1        NA"), std::string::npos) << out_.str(); // no spreadsheet
    EXPECT_EQ(resid->currentView(), 0);
}
