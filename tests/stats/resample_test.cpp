// resample_test.cpp - RESAMPLE of series and groups: pools, blocks, NA handling, weights, names.
//
// The draws are random; the tests check what holds for every draw (values
// come from the pool, blocks are runs of consecutive observations from
// allowed starts, a permutation keeps the values) and that RNDSEED repeats
// them.
#include "stats/resample.h"

#include "stats/procedure_test_fixture.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ResampleUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    std::function<int(ResampleOptions&)> answer;
    int runDialog(std::string_view resource) override {
        if (resource != "BootStrapGroup") return HeadlessUi::runDialog(resource);
        BootStrapDialog* dialog = BootStrapDialog::active();
        if (dialog == nullptr || !answer) return int(ui::IdCancel);
        return answer(dialog->record());
    }
};

class ResampleTest : public ProcedureTest<ResampleUi> {
  protected:
    void SetUp() override {
        ProcedureTest::SetUp();
        ASSERT_EQ(run("create u 10"), 0);
        ASSERT_EQ(run("rndseed 99"), 0);
        ASSERT_EQ(run("series x = @trend + 1"), 0);      // 1 .. 10
        ASSERT_EQ(run("series a = 100 + @trend + 1"), 0); // 101 .. 110
        ASSERT_EQ(run("series b = 200 + @trend + 1"), 0); // 201 .. 210
        ASSERT_EQ(run("group g a b"), 0);
    }
    static std::string lastHistory(const char* name) {
        series* s = find(name);
        return s != nullptr ? ProcedureTest::lastHistory(*s) : std::string();
    }
};

TEST_F(ResampleTest, DefaultDrawsFillTheSampleFromThePool) {
    ASSERT_EQ(run("smpl 3 8"), 0);
    ASSERT_EQ(run("x.resample"), 0) << out_.str();
    const std::vector<double> xb = values("X_B");
    ASSERT_EQ(xb.size(), 10u);
    for (int t : {0, 1, 8, 9})
        EXPECT_TRUE(isNA(xb[std::size_t(t)])) << t;
    for (int t = 2; t < 8; ++t)
        EXPECT_TRUE(xb[std::size_t(t)] >= 3 && xb[std::size_t(t)] <= 8) << t;
    EXPECT_NE(lastHistory("X_B").find("X.resample(outsmpl=\"3 8\",withna)"), std::string::npos)
        << lastHistory("X_B");
}

TEST_F(ResampleTest, PermutationKeepsTheValues) {
    ASSERT_EQ(run("x.resample(permute) xp"), 0) << out_.str();
    std::vector<double> xp = values("XP");
    std::sort(xp.begin(), xp.end());
    EXPECT_EQ(xp, values("X"));
    EXPECT_NE(lastHistory("XP").find(",withna,permute)"), std::string::npos);
}

TEST_F(ResampleTest, BlocksStartWhereAWholeBlockFits) {
    std::set<double> starts;
    for (int repeat = 0; repeat < 30; ++repeat) {
        ASSERT_EQ(run("x.resample(block=3) xb3"), 0) << out_.str();
        const std::vector<double> v = values("XB3");
        for (std::size_t t = 0; t < v.size(); t += 3) {
            starts.insert(v[t]);
            for (std::size_t k = t + 1; k < std::min(t + 3, v.size()); ++k)
                EXPECT_EQ(v[k], v[k - 1] + 1);
        }
    }
    EXPECT_LE(*starts.rbegin(), 8);
    EXPECT_NE(lastHistory("XB3").find(",block=3)"), std::string::npos);
}

TEST_F(ResampleTest, NAsDroppedFromThePoolOrCopied) {
    ASSERT_EQ(run("a(5) = na"), 0);
    // DROPNA, BLOCK=3: observation 5 and the starts 3 and 4 leave the pool,
    // and 9 and 10, where no whole block fits.
    for (int repeat = 0; repeat < 30; ++repeat) {
        ASSERT_EQ(run("g.resample(dropna,block=3) d_*"), 0) << out_.str();
        const std::vector<double> v = values("D_A");
        for (std::size_t t = 0; t < v.size(); t += 3) {
            const double start = v[t] - 100;
            EXPECT_TRUE(start == 1 || start == 2 || start == 6 || start == 7 || start == 8) << start;
        }
        for (double x : v)
            EXPECT_FALSE(isNA(x));
    }
    // FIXNA: the NA row stays where it is and is never drawn.
    ASSERT_EQ(run("g.resample(fixna) f_*"), 0) << out_.str();
    const std::vector<double> fa = values("F_A"), fb = values("F_B");
    EXPECT_TRUE(isNA(fa[4]));
    EXPECT_EQ(fb[4], 205);
    for (int t = 0; t < 10; ++t)
        if (t != 4) {
            EXPECT_FALSE(isNA(fa[std::size_t(t)]));
            EXPECT_EQ(fb[std::size_t(t)] - fa[std::size_t(t)], 100) << "rows drawn whole";
        }
    EXPECT_TRUE(fails("g.resample(fixna,block=2) f_*",
                      "Block bootstrap with gaps in the output sample is not supported."));
}

TEST_F(ResampleTest, WeightsDrawTheirObservations) {
    ASSERT_EQ(run("series w = 0"), 0);
    ASSERT_EQ(run("w(3) = 1"), 0);
    ASSERT_EQ(run("x.resample(weight=w) xw"), 0) << out_.str();
    for (double v : values("XW"))
        EXPECT_EQ(v, 3);
    EXPECT_NE(lastHistory("XW").find(",weight=W)"), std::string::npos);
    ASSERT_EQ(run("w(4) = -1"), 0);
    EXPECT_TRUE(fails("x.resample(weight=w) xw",
                      "The weight series must have non-negative and non-missing values in the input sample."));
    ASSERT_EQ(run("series w = 0"), 0);
    EXPECT_TRUE(fails("x.resample(weight=w) xw", "Weights cannot be all zero."));
    EXPECT_TRUE(fails("x.resample(weight=nosuch) xw", "NOSUCH"));
}

TEST_F(ResampleTest, NamesAndGroups) {
    ASSERT_EQ(run("g.resample(name=gb) boot_*"), 0) << out_.str();
    EXPECT_EQ(values("BOOT_A").size(), 10u);
    EXPECT_EQ(values("BOOT_B").size(), 10u);
    nobject* gb = currentWorkfile()->findObject("GB", 0, false);
    ASSERT_NE(gb, nullptr);
    EXPECT_EQ(gb->typeCode(), TypeGroup);
    EXPECT_TRUE(fails("g.resample plain", "Number of names does not match number of series"));
    EXPECT_TRUE(fails("g.resample(name=g) gg_*",
                      "Source and destination group name cannot be the same in resampling"));
    EXPECT_TRUE(fails("x.resample x", "Source and destination series name cannot be the same"));
    ASSERT_EQ(run("scalar sc = 1"), 0);
    EXPECT_TRUE(fails("x.resample sc", "already exists and is of the wrong type"));
    // NAME= on a series is accepted and changes nothing.
    EXPECT_EQ(run("x.resample(name=zz) xz"), 0);
    EXPECT_EQ(currentWorkfile()->findObject("ZZ", 0, false), nullptr);
    ASSERT_EQ(run("group gl x(-1) a"), 0);
    EXPECT_TRUE(fails("gl.resample", "This group contains an auto-series."));
}

TEST_F(ResampleTest, SeedRepeatsAndSamplesAreChecked) {
    ASSERT_EQ(run("rndseed 5"), 0);
    ASSERT_EQ(run("x.resample r1"), 0);
    ASSERT_EQ(run("rndseed 5"), 0);
    ASSERT_EQ(run("x.resample r2"), 0);
    EXPECT_EQ(values("R1"), values("R2"));
    ASSERT_EQ(run("smpl 1 5"), 0);
    EXPECT_TRUE(fails("x.resample(permute,outsmpl=\"1 10\") xp",
                      "Input sample must be at least as large as the output sample"));
    EXPECT_TRUE(fails("x.resample(outsmpl=\"1 3 6 8\",block=2) xp",
                      "Block bootstrap with gaps in the output sample is not supported."));
}

TEST_F(ResampleTest, DialogWithoutReplacementTurnsOffDrawOptions) {
    ResampleOptions record;
    initResampleOptions(record);
    EXPECT_STREQ(record.block.text(), "1");
    EXPECT_EQ(record.includeNA, 1);
    BootStrapDialog dialog(record);
    record.excludeCopy = 1;
    record.includeNA = 0;
    record.withoutReplacement = 1;
    dialog.controlNotified(3558);
    EXPECT_EQ(record.includeNA, 1);
    EXPECT_EQ(record.excludeCopy, 0);
    EXPECT_FALSE(dialog.drawOptionsEnabled());
    // From the series menu (view 29): the dialog's values are used.
    ui_.answer = [](ResampleOptions& r) {
        r.pattern = vstring("menu_*");
        r.withoutReplacement = 1;
        return int(ui::IdOk);
    };
    auto* x = dynamic_cast<series*>(currentWorkfile()->findObject("X", 0, false));
    ASSERT_NE(x, nullptr);
    interactiveCallFlag = 1;
    nobject* view = x->makeView(29, 1);
    interactiveCallFlag = 0;
    if (view != nullptr) view->discard();
    std::vector<double> made = values("MENU_X");
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, values("X")) << out_.str();
    // Cancel: nothing made, nothing said.
    ui_.answer = nullptr;
    interactiveCallFlag = 1;
    view = x->makeView(29, 1);
    interactiveCallFlag = 0;
    if (view != nullptr) view->discard();
    EXPECT_EQ(currentWorkfile()->findObject("X_B", 0, false), nullptr);
}

// Blocks of 5 over 4,000,000 observations (AddressSanitizer in the Debug
// build): every block a run of consecutive values.
TEST(ResampleKernel, BlocksAtTheWorkfileLimit) {
    startEngine(nullptr);
    std::ostringstream out;
    ui::HeadlessUi headless(&out);
    ui::install(&headless);
    commandInterpreter.setProgramRunning(true);
    executeTypedLine(vstring("create u 4000000"));
    executeTypedLine(vstring("series x = @trend"));
    executeTypedLine(vstring("x.resample(block=5) xb"));
    commandInterpreter.setProgramRunning(false);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* xb = dynamic_cast<series*>(currentWorkfile()->findObject("XB", 0, false));
    ASSERT_NE(xb, nullptr);
    for (int t = 0; t + 5 <= 4000000; t += 5)
        for (int k = 1; k < 5; ++k)
            ASSERT_EQ(xb->values()[t + k], xb->values()[t] + k) << t;
    WorkfileList::closeAll();
    setCurrentWorkfile(nullptr);
    ui::install(nullptr);
    clearError();
}

} // namespace
