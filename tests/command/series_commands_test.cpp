// SMPL and GENR without a text: the Sample and Generate Series dialogs.
#include "command/series_commands.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

namespace {

// Answers the two dialogs through a function of the case and counts them.
struct DialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(std::string_view resource, int call)> answer;
    int calls = 0;
    int runDialog(std::string_view resource) override {
        if (resource != "Sample" && resource != "SampleOb" && resource != "Genr")
            return HeadlessUi::runDialog(resource);
        ++calls;
        return answer ? answer(resource, calls) : int(ui::IdCancel);
    }
};

class SeriesDialogsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        run("create q 1990 1991");
        ASSERT_NE(currentWorkfile(), nullptr);
        auto* x = new series(vstring("X"), 1, 1);
        for (int t = 0; t < 8; ++t)
            x->values()[t] = t - 3; // -3 .. 4: positive from 1990:4 on
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }
    std::string run(const char* text, bool inProgram = false) {
        out_.str("");
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text);
        commandInterpreter.setProgramRunning(false);
        return out_.str();
    }
    // The line as typed in an object's window: the object is the current one.
    std::string runOn(const char* text, nobject* current) {
        out_.str("");
        vstring line(text);
        commandInterpreter.execute(line, current);
        return out_.str();
    }
    static std::string sampleText() {
        return sample::formatText(*currentWorkfile()->currentSample(), 0, nullptr).text();
    }
    static series* findSeries(const char* name) {
        return static_cast<series*>(currentWorkfile()->findObject(name, TypeSeries, false));
    }

    std::ostringstream out_;
    DialogUi ui_{&out_};
};

TEST(SampleTextSplit, RangeAndCondition) {
    struct Case {
        const char* text;
        const char* range;
        const char* condition;
    } cases[] = {
        {"1990 2000 IF X>0", "1990 2000", "X>0"},
        {"@ALL", "@ALL", ""},
        {"1990:1 1991:4 if x > 0 and y <> na", "1990:1 1991:4", "x > 0 and y <> na"},
        {"DIFFS", "DIFFS", ""}, // IF inside a name is no condition
    };
    for (const Case& c : cases) {
        vstring range, condition;
        splitSampleText(c.text, range, condition);
        EXPECT_STREQ(range.text(), c.range) << c.text;
        EXPECT_STREQ(condition.text(), c.condition) << c.text;
    }
}

TEST_F(SeriesDialogsTest, SmplAsksForTheRangeAndCondition) {
    run("smpl 1990:2 1991:3 if x > 0");
    ui_.answer = [](std::string_view resource, int) {
        EXPECT_EQ(resource, "Sample");
        SampleDialog* up = SampleDialog::active();
        EXPECT_NE(up, nullptr);
        if (up == nullptr) return int(ui::IdCancel);
        EXPECT_STREQ(up->caption().text(), "Sample");
        // The dialog starts from the sample as it is, in dialog case.
        EXPECT_STREQ(sampleDialogRecord.range.text(), "1990:2 1991:3");
        EXPECT_STREQ(sampleDialogRecord.condition.text(), "x > 0");
        sampleDialogRecord.range = "@all";
        sampleDialogRecord.condition = "x>0";
        return int(ui::IdOk);
    };
    EXPECT_EQ(run("smpl"), "");
    EXPECT_EQ(ui_.calls, 1);
    const sample* s = currentWorkfile()->currentSample();
    EXPECT_EQ(s->includedCount, 4); // x > 0 from 1991:1 on
    EXPECT_EQ(sampleText(), "1990:1 1991:4 IF X>0");
}

TEST_F(SeriesDialogsTest, CancelLeavesTheSampleAndTheRecord) {
    run("smpl 1990:3 @last");
    ui_.answer = [](std::string_view, int) {
        sampleDialogRecord.range = "1991:1 1991:1";
        return int(ui::IdCancel);
    };
    EXPECT_EQ(run("smpl"), "");
    EXPECT_EQ(currentWorkfile()->currentSample()->includedCount, 6);
    EXPECT_STREQ(sampleDialogRecord.range.text(), "1990:3 1991:4");
}

TEST_F(SeriesDialogsTest, SampleObjectDialogCanSetTheWorkfileSample) {
    auto* s1 = new sample();
    ASSERT_TRUE(s1->rename(vstring("S1"), 1, 1));
    s1->setFromText(vstring("1990:1 1990:4"), 0);
    ASSERT_FALSE(errorPending());
    ui_.answer = [](std::string_view resource, int) {
        EXPECT_EQ(resource, "SampleOb");
        EXPECT_STREQ(SampleDialog::active()->caption().text(), "SAMPLE: S1   WORKFILE: UNTITLED");
        sampleDialogRecord.range = "1991:1 1991:2";
        sampleDialogRecord.setWorkfileSample = 1;
        return int(ui::IdOk);
    };
    runOn("smpl", s1);
    EXPECT_EQ(ui_.calls, 1);
    EXPECT_EQ(s1->includedCount, 2);
    EXPECT_EQ(s1->displayOption(0), 1);
    const sample* current = currentWorkfile()->currentSample();
    EXPECT_EQ(current->includedCount, 2);
    EXPECT_EQ(current->first, 4);
}

TEST_F(SeriesDialogsTest, GenrFromTheDialogOverItsSample) {
    ui_.answer = [](std::string_view resource, int) {
        EXPECT_EQ(resource, "Genr");
        EXPECT_STREQ(genrDialogRecord.sampleText.text(), "1990:1 1991:4");
        GenrDialog* up = GenrDialog::active();
        EXPECT_NE(up, nullptr);
        if (up == nullptr) return int(ui::IdCancel);
        EXPECT_TRUE(up->selectEquationText());
        EXPECT_FALSE(up->selectEquationText()) << "only the first notification selects";
        genrDialogRecord.equation = "y = x * 2";
        genrDialogRecord.sampleText = "1991:1 1991:4";
        return int(ui::IdOk);
    };
    run("genr");
    ASSERT_FALSE(errorPending());
    series* y = findSeries("Y");
    ASSERT_NE(y, nullptr);
    EXPECT_TRUE(isNA(y->values()[3]));
    EXPECT_EQ(y->values()[4], 2.0);
    EXPECT_EQ(y->values()[7], 8.0);
}

TEST_F(SeriesDialogsTest, AFailedEquationFromTheDialogAsksAgain) {
    std::string equations;
    ui_.answer = [&equations](std::string_view, int call) {
        equations += std::string(genrDialogRecord.equation.text()) + ";";
        if (call == 1) {
            genrDialogRecord.equation = "y = lgo(x)";
            return int(ui::IdOk);
        }
        return int(ui::IdCancel);
    };
    const std::string printed = run("genr");
    EXPECT_EQ(ui_.calls, 2);
    // The second dialog shows the failed equation again; the failure was
    // reported at once and nothing stays pending after Cancel.
    EXPECT_EQ(equations, ";Y = LGO(X);");
    EXPECT_NE(printed.find("LGO"), std::string::npos) << printed;
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(findSeries("Y"), nullptr);
}

TEST_F(SeriesDialogsTest, ANumericalErrorDoesNotBringTheDialogBack) {
    ui_.answer = [](std::string_view, int) {
        genrDialogRecord.equation = "z = 1 / (x + 1)"; // x = -1 at 1990:3
        return int(ui::IdOk);
    };
    const std::string printed = run("genr");
    EXPECT_EQ(ui_.calls, 1);
    EXPECT_NE(printed.find("Division by zero"), std::string::npos) << printed;
    series* z = findSeries("Z");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->values()[0], -0.5);
}

TEST_F(SeriesDialogsTest, TheDialogStartsFromTheLatestHistoryLine) {
    run("genr w = x + 1");
    series* w = findSeries("W");
    ASSERT_NE(w, nullptr);
    addHistoryLine(*w, vstring("Smpl 1990:1 1991:4   W = X + 1"));
    ui_.answer = [](std::string_view, int) {
        EXPECT_STREQ(genrDialogRecord.equation.text(), "w=x+1");
        return int(ui::IdCancel);
    };
    runOn("genr", w);
    EXPECT_EQ(ui_.calls, 1);
}

TEST_F(SeriesDialogsTest, InAProgramAnEmptyTextIsIncomplete) {
    for (const char* line : {"smpl", "genr"}) {
        run(line, true);
        EXPECT_EQ(ui_.calls, 0) << line;
        EXPECT_NE(out_.str().find("Incomplete command in batch mode"), std::string::npos)
            << line << ": " << out_.str();
        clearError();
    }
}

} // namespace
