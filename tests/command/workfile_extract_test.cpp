// workfile_extract_test.cpp - workfile extraction: the new workfile, its objects and values.
//
// Each case builds a small quarterly workfile through command lines, extracts
// from it with settings filled in by the case (or through the dialog, whose
// answer is queued) and checks the new workfile's range and the values that
// arrived, worked out by hand from X = 10 * @TREND (0, 10, ..., 190).
#include "command/workfile_extract.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/scalar.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class WorkfileExtractTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(true);
        run("create src q 1990:1 1994:4");
        source_ = currentWorkfile();
        run("series x = 10 * @trend");
        run("series y = x + 1");
        run("scalar s = 2");
        run("matrix(2,2) m = 1");
        run("group g x y(-1)");
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        setCurrentWorkfileWindow(nullptr);
        commandInterpreter.setProgramRunning(false);
        ui::install(nullptr);
        clearError();
    }
    void run(const char* text) { executeTypedLine(vstring(text)); }

    // Extracts from the source workfile; the new workfile, or null.
    workfile* extract(ExtractSettings settings) {
        extractWithSettings(*source_, settings);
        return currentWorkfile() != source_ ? currentWorkfile() : nullptr;
    }
    static ExtractSettings settingsFor(const char* sampleText, const char* keep = "*") {
        ExtractSettings settings;
        settings.sampleText = vstring(sampleText);
        settings.keepList = vstring(keep);
        return settings;
    }
    static std::vector<double> valuesOf(workfile* wf, const char* name) {
        auto* s = dynamic_cast<series*>(wf->findObject(name, 0, false));
        if (s == nullptr) return {};
        return std::vector<double>(s->values(), s->values() + s->observationCount());
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    workfile* source_ = nullptr;
};

TEST_F(WorkfileExtractTest, ASampleWithoutGapsKeepsTheFrequencyAndTheDates) {
    workfile* made = extract(settingsFor("1991:1 1992:4"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    const basedate* base = made->currentSample();
    EXPECT_EQ(base->frequency, FreqQuarterly);
    EXPECT_STREQ(base->formatObs(0).text(), "1991:1");
    EXPECT_EQ(made->observationCount(), 8);
    EXPECT_EQ(valuesOf(made, "X"), (std::vector<double>{40, 50, 60, 70, 80, 90, 100, 110}));
}

TEST_F(WorkfileExtractTest, ASampleWithGapsMakesAnUndatedWorkfileOfTheIncludedObservations) {
    // X < 30 or X > 150 holds for 1990:1 to 1990:3 and 1994:1 to 1994:4,
    // seven observations with a gap: CREATE U 1 7.
    ExtractSettings settings = settingsFor("1990:1 1994:4 if x < 30 or x > 150", "x");
    settings.identifierName = vstring("obsid");
    workfile* made = extract(settings);
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(made->currentSample()->frequency, FreqUndated);
    EXPECT_EQ(made->observationCount(), 7);
    EXPECT_STREQ(made->currentSample()->formatObs(0).text(), "1");
    EXPECT_EQ(valuesOf(made, "X"), (std::vector<double>{0, 10, 20, 160, 170, 180, 190}));
    // The source observations taken, counted from 1.
    EXPECT_EQ(valuesOf(made, "OBSID"), (std::vector<double>{1, 2, 3, 17, 18, 19, 20}));
    EXPECT_EQ(made->findObject("Y", 0, false), nullptr);
}

TEST_F(WorkfileExtractTest, AContiguousConditionKeepsTheDates) {
    // X > 120 holds for 1993:2 to 1994:4 without a gap.
    workfile* made = extract(settingsFor("1990:1 1994:4 if x > 120", "x"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(made->currentSample()->frequency, FreqQuarterly);
    EXPECT_STREQ(made->currentSample()->formatObs(0).text(), "1993:2");
    EXPECT_EQ(valuesOf(made, "X"), (std::vector<double>{130, 140, 150, 160, 170, 180, 190}));
}

TEST_F(WorkfileExtractTest, AnEmptySampleIsError29AndMakesNoWorkfile) {
    EXPECT_EQ(extract(settingsFor("1990:1 1994:4 if x > 1000")), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    EXPECT_STREQ(pendingError.argument2.text(), "for workfile extraction procedure");
    EXPECT_EQ(WorkfileList::count(), 1);
}

TEST_F(WorkfileExtractTest, APatternThatMatchesNothingIsError6BeforeAnyWorkfile) {
    for (const char* keep : {"x nothere", "*"}) {
        clearError();
        ExtractSettings settings = settingsFor("1990:1 1990:4", keep);
        if (std::string(keep) == "*") settings.exceptList = vstring("nothere");
        EXPECT_EQ(extract(settings), nullptr) << keep;
        EXPECT_EQ(pendingErrorCode(), err::NotDefined) << keep;
        EXPECT_EQ(WorkfileList::count(), 1) << keep;
    }
}

TEST_F(WorkfileExtractTest, TheKindsAndTheExceptListChooseTheObjects) {
    ExtractSettings settings = settingsFor("1990:1 1990:4");
    settings.exceptList = vstring("y");
    settings.groupsAndSamples = 0;
    workfile* made = extract(settings);
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_NE(made->findObject("X", 0, false), nullptr);
    EXPECT_NE(made->findObject("S", 0, false), nullptr);
    EXPECT_NE(made->findObject("M", 0, false), nullptr);
    EXPECT_EQ(made->findObject("Y", 0, false), nullptr);
    EXPECT_EQ(made->findObject("G", 0, false), nullptr);

    clearError();
    ExtractSettings none = settingsFor("1990:1 1990:4");
    none.series = none.groupsAndSamples = none.graphsTablesText = none.estimation = none.matrices =
        0;
    none.identifierName = vstring("id");
    made = extract(none);
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(made->findObject("X", 0, false), nullptr);
    EXPECT_EQ(made->findObject("S", 0, false), nullptr);
    EXPECT_EQ(valuesOf(made, "ID"), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(made->findObject("M", 0, false), nullptr);
}

TEST_F(WorkfileExtractTest, AGroupBringsItsMembersAndIsMadeAgain) {
    workfile* made = extract(settingsFor("1990:3 1991:2", "g"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(valuesOf(made, "X"), (std::vector<double>{20, 30, 40, 50}));
    EXPECT_EQ(valuesOf(made, "Y"), (std::vector<double>{21, 31, 41, 51}));
    auto* g = dynamic_cast<series_list*>(made->findObject("G", 0, false));
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->count(), 2);
    EXPECT_STREQ(g->memberName(0).text(), "X");
    EXPECT_STREQ(g->memberName(1).text(), "Y(-1)");
    EXPECT_EQ(g->memberAt(1), made->findObject("Y", 0, false));
}

TEST_F(WorkfileExtractTest, ResidGoesIntoTheNewWorkfilesOwnResidual) {
    run("resid = x / 10");
    run("x.setconvert s");
    workfile* made = extract(settingsFor("1990:2 1990:3"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    EXPECT_EQ(valuesOf(made, "RESID"), (std::vector<double>{1, 2}));
    auto* x = dynamic_cast<series*>(made->findObject("X", 0, false));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->conversionMethod(), 0x002);
}

TEST_F(WorkfileExtractTest, TheDialogStartsFromTheSampleAndEverything) {
    run("smpl 1990:1 1990:2");
    ui_.queueAnswer(ui::IdCancel);
    extractWorkfile(*source_);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    EXPECT_EQ(WorkfileList::count(), 1);
    clearError();

    ui_.queueAnswer(ui::IdOk);
    extractWorkfile(*source_);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_STREQ(extractTransfer.keepList.text(), "*");
    workfile* made = currentWorkfile();
    ASSERT_NE(made, source_);
    EXPECT_EQ(made->observationCount(), 2);
    EXPECT_EQ(valuesOf(made, "Y"), (std::vector<double>{1, 11}));
}

} // namespace
