// workfile_commands_test.cpp - CREATE and SHOW through the command interpreter.
//
// Each case runs a command line the way a typed line or a program line runs
// it, on a headless window layer whose dialog answers are queued by the
// case. The workfile made is checked by its frequency, its first and last
// observation and its name; the ranges are counted by hand.
#include "command/workfile_commands.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/dates.h"
#include "core/pending_error.h"
#include "shell/startup.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "shell/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class WorkfileCommandsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        initRangeDialogRecord(rangeDialogRecord);
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }

    // Runs the line; what it printed (status line and reported errors).
    std::string run(const char* text, bool inProgram = false) {
        out_.str("");
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text);
        commandInterpreter.setProgramRunning(false);
        return out_.str();
    }

    static std::string firstDate() {
        const workfile* wf = currentWorkfile();
        return wf->dateBase()->formatObs(0).text();
    }
    static std::string lastDate() {
        const workfile* wf = currentWorkfile();
        return wf->dateBase()->formatObs(wf->observationCount() - 1).text();
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(WorkfileCommandsTest, FrequencyLetters) {
    struct Case {
        const char* token;
        int code;
    };
    const Case cases[] = {{"A", 0}, {"S", 7}, {"Q", 1},  {"M", 2},   {"W", 3}, {"D", 4},
                          {"7", 5}, {"U", 6}, {"X", -1}, {"AA", -1}, {"", -1}, {"1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(frequencyOfToken(c.token), c.code) << c.token;
}

// The workfile a complete line makes: its frequency, range and name.
TEST_F(WorkfileCommandsTest, CreatesFromTheLine) {
    struct Case {
        const char* line;
        int frequency;
        int count;
        const char* first;
        const char* last;
        const char* name;
    };
    const Case cases[] = {
        {"create q 1990:1 2000:4", 1, 44, "1990:1", "2000:4", "UNTITLED"},
        {"create mywf m 1990:1 1999:12", 2, 120, "1990:01", "1999:12", "MYWF"},
        {"create u 100", 6, 100, "1", "100", "UNTITLED"},
        {"create a 1950 2000", 0, 51, "1950", "2000", "UNTITLED"},
        {"create s 1990:1 1991:2", 7, 4, "1990:1", "1991:2", "UNTITLED"},
        {"create u 5 9", 6, 5, "5", "9", "UNTITLED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const int before = WorkfileList::count();
        EXPECT_EQ(run(c.line), "");
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(WorkfileList::count(), before + 1);
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr);
        EXPECT_EQ(WorkfileList::at(before), wf);
        EXPECT_EQ(wf->dateBase()->frequency, c.frequency);
        EXPECT_EQ(wf->observationCount(), c.count);
        EXPECT_EQ(firstDate(), c.first);
        EXPECT_EQ(lastDate(), c.last);
        EXPECT_STREQ(wf->nameText(), c.name);
    }
}

// A line that lacks the frequency or the end asks: in a program it is
// refused with error 80, interactively the dialog comes (here it is
// cancelled, which is silent); nothing is made either way.
TEST_F(WorkfileCommandsTest, IncompleteLinesAsk) {
    const char* lines[] = {"create", "create 1990 2000", "create m 1990:1",
                           "create(?) a 1950 2000"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        const std::string upper = [&] {
            std::string s(line);
            for (char& ch : s)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            return s;
        }();
        EXPECT_EQ(run(line), "");
        EXPECT_EQ(WorkfileList::count(), 0);
        const bool asksInProgram = std::string(line).find('?') != std::string::npos;
        const std::string expected =
            asksInProgram ? "" : "Incomplete command in batch mode in \"" + upper + "\"\n";
        EXPECT_EQ(run(line, true), expected);
        EXPECT_EQ(WorkfileList::count(), 0);
        EXPECT_EQ(currentWorkfile(), nullptr);
    }
}

// What the dialog is offered: the line's frequency checked and its texts;
// with no frequency on the line everything is cleared and annual checked.
TEST_F(WorkfileCommandsTest, DialogRecordFromTheLine) {
    rangeDialogRecord.startText = "old";
    run("create m 1990:1");
    EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 2);
    EXPECT_EQ(rangeDialogRecord.buttons[3], 1);
    EXPECT_EQ(rangeDialogRecord.buttons[0], 0);
    EXPECT_STREQ(rangeDialogRecord.startText.text(), "1990:1");
    EXPECT_TRUE(rangeDialogRecord.endText.empty());

    run("create");
    EXPECT_EQ(rangeDialogRecord.buttons[0], 1);
    EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 0);
    EXPECT_TRUE(rangeDialogRecord.startText.empty());
    EXPECT_TRUE(rangeDialogRecord.startLabel.empty());
}

// The dialog's entries, confirmed with OK, make the workfile, named as the
// line named it; the frequency is the last checked button in record order.
TEST_F(WorkfileCommandsTest, DialogEntriesMakeTheWorkfile) {
    struct Dialog : ui::HeadlessUi {
        using HeadlessUi::HeadlessUi;
        int runDialog(std::string_view resource) override {
            EXPECT_EQ(resource, "Range");
            EXPECT_EQ(rangeDialogRecord.buttons[0], 1);
            rangeDialogRecord.buttons[2] = 1; // quarterly, after annual
            rangeDialogRecord.startText = "1990:1";
            rangeDialogRecord.endText = "1991:2";
            return ui::IdOk;
        }
    };
    Dialog dialog(&out_);
    ui::install(&dialog);
    EXPECT_EQ(run("create(?) mine a 1950 2000", true), "");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->dateBase()->frequency, 1);
    EXPECT_EQ(currentWorkfile()->observationCount(), 6);
    EXPECT_EQ(firstDate(), "1990:1");
    EXPECT_STREQ(currentWorkfile()->nameText(), "MINE");
}

// A creation that fails outside programs is reported and the dialog asked
// again with the entries last made; OK on corrected entries makes it.
TEST_F(WorkfileCommandsTest, FailedCreationAsksAgain) {
    struct Dialog : ui::HeadlessUi {
        using HeadlessUi::HeadlessUi;
        int calls = 0;
        int runDialog(std::string_view) override {
            ++calls;
            if (calls == 1) {
                EXPECT_STREQ(rangeDialogRecord.startText.text(), "2000");
                EXPECT_STREQ(rangeDialogRecord.endText.text(), "1990");
                rangeDialogRecord.startText = "1990";
                rangeDialogRecord.endText = "2000";
                return ui::IdOk;
            }
            return ui::IdCancel;
        }
    };
    Dialog dialog(&out_);
    ui::install(&dialog);
    const std::string printed = run("create a 2000 1990");
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_NE(printed.find("Range error"), std::string::npos) << printed;
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->observationCount(), 11);
    EXPECT_EQ(firstDate(), "1990");
}

// In a program the failure ends the command: nothing stays open and the
// workfile that was active is active again.
TEST_F(WorkfileCommandsTest, FailureInProgramKeepsThePreviousWorkfile) {
    run("create a 1990 1999");
    workfile* first = currentWorkfile();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(run("create a 2000 1990", true), "Range error in SMPL in \"CREATE A 2000 1990\"\n");
    EXPECT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile(), first);
}

TEST_F(WorkfileCommandsTest, ThirtySecondWorkfileIsRefused) {
    for (int i = 0; i < MaxOpenWorkfiles; ++i)
        ASSERT_EQ(run("create u 3"), "") << i;
    workfile* last = currentWorkfile();
    EXPECT_EQ(run("create u 3"), "Maximum number of Workfiles are already open\n");
    EXPECT_EQ(WorkfileList::count(), MaxOpenWorkfiles);
    EXPECT_EQ(currentWorkfile(), last);
}

TEST_F(WorkfileCommandsTest, ShowOfAScalar) {
    run("create u 10");
    ASSERT_NE(currentWorkfile(), nullptr);
    executeTypedLine(vstring("scalar x = 50"));
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(run("show x"), "Scalar X = 50\n");
}

TEST_F(WorkfileCommandsTest, ShowErrors) {
    EXPECT_EQ(run("show x", true),
              "No workfile exists - Use NEW or OPEN to create or load a workfile. in \"SHOW X\"\n");
    run("create u 10");
    EXPECT_EQ(run("show nothere", true), "NOTHERE is not defined in \"SHOW NOTHERE\"\n");
    EXPECT_EQ(run("show", true), "Incomplete command in batch mode in \"SHOW\"\n");
    EXPECT_EQ(run("show"), ""); // the question is cancelled: silent
}

} // namespace
