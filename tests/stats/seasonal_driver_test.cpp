// seasonal_driver_test.cpp - SEAS and X11 of a series through stub methods: the checks, the
// output names, the X11 steps each option asks for, the history line, and
// what a failing call leaves behind.
#include "stats/seasonal_driver.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/labels.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> steps; // what the stub methods were asked to do
int failWith = 0;               // an error the moving-average stub raises

nobject* stubMovingAverage(series& source, series_list& outputs, int additive, const sample&) {
    steps.push_back(std::string("ma ") + (additive ? "a " : "m ") + std::to_string(outputs.count()));
    if (failWith != 0) {
        raiseError(failWith);
        return nullptr;
    }
    auto* adjusted = dynamic_cast<series*>(outputs.memberAt(0));
    for (int t = 0; adjusted != nullptr && t < adjusted->observationCount(); ++t)
        adjusted->values()[t] = source.values()[t];
    return nullptr;
}

struct StubAdjuster : X11Adjuster {
    void setOptions(int additive, int tradingDay, int holiday, int slidingSpans) override {
        steps.push_back("options " + std::to_string(additive) + std::to_string(tradingDay) +
                        std::to_string(holiday) + std::to_string(slidingSpans));
    }
    void writeInputFiles() override { steps.push_back("write"); }
    void runProgram() override { steps.push_back("run"); }
    nobject* readResults() override {
        steps.push_back("read");
        return nullptr;
    }
};

X11Adjuster* stubAdjuster(series&, series&, series* factors) {
    steps.push_back(factors != nullptr ? "x11 with factors" : "x11");
    return new StubAdjuster;
}

int dialogCalls = 0;
std::string dialogResource;
int stubDialog(SeasonalOptionsRecord& record, const sample&, const char* resource) {
    ++dialogCalls;
    dialogResource = resource;
    record.ratioToMovingAverage = 0;
    record.differenceFromMovingAverage = 1;
    record.adjustedName = vstring("dsa");
    return int(ui::IdOk);
}

const SeasonalMethods Stubs = {stubMovingAverage, stubAdjuster, stubDialog};

class SeasonalDriverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        installSeasonalMethods(&Stubs);
        steps.clear();
        failWith = 0;
        dialogCalls = 0;
        ASSERT_EQ(run("create q 1990 1995"), 0);
        ASSERT_EQ(run("series x = 10 + @trend"), 0);
        ASSERT_EQ(run("series longnamex = x"), 0);
    }
    void TearDown() override {
        installSeasonalMethods(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        clearError();
    }
    int run(const std::string& text, bool inProgram = true) {
        out_.str("");
        clearError();
        commandInterpreter.setProgramRunning(inProgram);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
        int code = pendingErrorCode();
        clearError();
        const std::string said = out_.str();
        for (int reported :
             {int(err::SeasonalNeedsQuarterlyOrMonthly), int(err::BreaksInSampleNotAllowed),
              int(err::DestinationSameAsSource), int(err::NotYetImplemented),
              int(err::SeasonalNeedsFourYears), int(err::ExistsWithWrongType)})
            if (code == 0 && said.find(std::string(errorTableText(reported))) != std::string::npos)
                code = reported;
        return code;
    }
    static nobject* find(const char* name) {
        return currentWorkfile()->findObject(name, 0, false);
    }
    static std::string lastHistory(const char* name) {
        nobject* o = find(name);
        nobLabel* label = o != nullptr ? labelRecord(*o, false) : nullptr;
        if (label == nullptr || label->history.count() == 0) return "";
        return label->history.at(label->history.count() - 1).text();
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(SeasonalDriverTest, DataChecksComeFirst) {
    ASSERT_EQ(run("smpl if @trend <> 5"), 0);
    EXPECT_EQ(run("x.seas(m) xsa"), err::BreaksInSampleNotAllowed);
    EXPECT_EQ(find("XSA"), nullptr);
    // A gap in the series over the sample is a break too.
    ASSERT_EQ(run("smpl @all"), 0);
    ASSERT_EQ(run("x(6) = na"), 0);
    EXPECT_EQ(run("x.seas(m) xsa"), err::BreaksInSampleNotAllowed);
    EXPECT_EQ(find("XSA"), nullptr);
    // Annual data: 403, before any dialog.
    ASSERT_EQ(run("create a 1990 2010"), 0);
    ASSERT_EQ(run("series y = @trend"), 0);
    EXPECT_EQ(run("y.seas", false), err::SeasonalNeedsQuarterlyOrMonthly);
    EXPECT_EQ(dialogCalls, 0);
    EXPECT_TRUE(steps.empty());
}

TEST_F(SeasonalDriverTest, NamesModesAndTheMovingAverageMethod) {
    ASSERT_EQ(run("longnamex.seas(m)"), 0);
    EXPECT_NE(find("LONGNAMSA"), nullptr);
    // H matters to X11 only: M,H is the moving-average method.
    ASSERT_EQ(run("x.seas(m,h) xsa xsf"), 0);
    ASSERT_EQ(run("x.seas(a) xsa2"), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"ma m 1", "ma m 2", "ma a 1"}));
    EXPECT_EQ(lastHistory("XSF"), std::string("Modified: 1990:1 1995:4 // ") + "x.seas(m) xsa xsf");
    EXPECT_EQ(lastHistory("XSA2"), std::string("Modified: 1990:1 1995:4 // ") + "x.seas(a) xsa2");
    // Typed without a mode: the dialog decides (here: difference, DSA).
    ASSERT_EQ(run("x.seas", false), 0);
    EXPECT_EQ(dialogCalls, 1);
    EXPECT_EQ(dialogResource, "SeasXM");
    EXPECT_EQ(steps.back(), "ma a 1");
    EXPECT_NE(find("DSA"), nullptr);
}

TEST_F(SeasonalDriverTest, X11StepsByOption) {
    // "options" shows additive, trading day, holiday and sliding spans.
    struct Case {
        const char* command;
        std::vector<std::string> steps;
    };
    const Case cases[] = {
        {"x.x11(m) xsa xsf", {"x11 with factors", "options 0000", "write", "run", "read"}},
        {"x.x11(a,t,i,s) xsa", {"x11", "options 1121", "write", "run", "read"}},
        {"x.x11(m,q,h,w) wsa", {"x11", "options 0210", "write"}},
        {"x.x11(m,r) xsa", {"x11", "options 0000", "read"}},
    };
    for (const Case& c : cases) {
        steps.clear();
        ASSERT_EQ(run(c.command), 0) << c.command;
        EXPECT_EQ(steps, c.steps) << c.command;
    }
    EXPECT_NE(find("WSA"), nullptr); // W keeps its new output, unfilled
    ASSERT_EQ(run("x.x11(m) xsa xsf"), 0);
    EXPECT_EQ(lastHistory("XSA"), std::string("Modified: 1990:1 1995:4 // ") + "x.x11(m) xsa xsf");
    EXPECT_EQ(lastHistory("XSF"), std::string("Modified: 1990:1 1995:4 // ") + "x.x11(m) xsa xsf");
}

TEST_F(SeasonalDriverTest, FailuresLeaveNoNewSeries) {
    ASSERT_EQ(run("series old = 1"), 0);
    struct Case {
        const char* command;
        int error;
        const char* gone;
    };
    const Case cases[] = {
        {"x.seas(m) x", err::DestinationSameAsSource, nullptr},
        {"x.seas(m) new1 new1", err::DestinationSameAsSource, "NEW1"},
        {"x.seas(m) new2 x", err::DestinationSameAsSource, "NEW2"},
        {"x.seas(m) new3 old", err::SeasonalNeedsFourYears, "NEW3"},
    };
    for (const Case& c : cases) {
        if (c.error == err::SeasonalNeedsFourYears) failWith = err::SeasonalNeedsFourYears;
        EXPECT_EQ(run(c.command), c.error) << c.command;
        if (c.gone != nullptr) {
            EXPECT_EQ(find(c.gone), nullptr) << c.command;
        }
    }
    EXPECT_NE(find("OLD"), nullptr);
    EXPECT_NE(find("X"), nullptr);
    // Without installed methods: 400 and nothing left behind.
    installSeasonalMethods(nullptr);
    EXPECT_EQ(run("x.seas(m) nsa"), err::NotYetImplemented);
    EXPECT_EQ(run("x.x11(m) nsa nsf"), err::NotYetImplemented);
    EXPECT_EQ(find("NSA"), nullptr);
    EXPECT_EQ(find("NSF"), nullptr);
}

} // namespace
