// coint_group_test.cpp - the Johansen test of a list through a temporary VAR: how the option
// letter, the lag and exogenous text and the list's stored settings become the specification,
// the dialog's record and what it stores back, and the test's table.
//
// The data are those of johansen_test.cpp (100 annual observations); the
// trace statistic of case C with lags 1 2 over Y1 Y2 Y3, 86.02833043145014,
// is statsmodels' (tests/coint/johansen_reference_values.py).
#include "coint/coint_group.h"
#include "coint/johansen.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

class CointGroupTest : public WorkfileFileTest {
  protected:
    CointGroupTest() : WorkfileFileTest("quarix-coint-group-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        installCointServices();
        annualWorkfile("1901", "2000");
        const char* names[] = {"Y1", "Y2", "Y3", "X", "Z"};
        series* s[5];
        for (int i = 0; i < 5; ++i)
            s[i] = new series(vstring(names[i]), 1, 1);
        double x1 = 0, x3 = 0;
        for (int t = 0; t < 100; ++t) {
            const double e1 = std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
            const double e2 = std::cos(0.7 * t) + 0.5 * std::sin(0.53 * t * t + 1);
            const double e3 = std::sin(2.1 * t + 0.4) * std::cos(0.11 * t * t);
            x1 += e1;
            x3 += e3;
            s[0]->values()[t] = x1;
            s[1]->values()[t] = 0.5 * x1 + e2;
            s[2]->values()[t] = x3 + 0.3 * e1;
            s[3]->values()[t] = std::sin(0.9 * t);
            s[4]->values()[t] = std::cos(0.4 * t * t);
        }
        group_ = std::make_unique<series_list>(4);
        group_->addNames(vstring("Y1 Y2 Y3"), 0, 1, 1, 0, 0);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    void TearDown() override {
        group_.reset();
        WorkfileFileTest::TearDown();
    }
    static std::vector<vstring> options(std::initializer_list<const char*> words) {
        std::vector<vstring> out(20);
        int i = 0;
        for (const char* w : words)
            out[std::size_t(i++)] = vstring(w);
        return out;
    }
    CointGroupRequest resolve(const char* text, const std::vector<vstring>* o) {
        return resolveCointGroupRequest(*group_, vstring(text), o != nullptr ? o->data() : nullptr,
                                        *activeSample());
    }
    std::unique_ptr<series_list> group_;
};

TEST_F(CointGroupTest, OptionLetterLagAndExogenousText) {
    // Option 2 stores case A (3) over a correlogram part of 14; 100
    // observations make the default lag count 2.
    group_->setDisplayOption(2, 14 + TrendA);
    struct Case {
        std::vector<const char*> options; // empty: no options at all
        const char* text;
        int trendCase;
        bool given;
        const char* lags;
        const char* exogenous;
    } cases[] = {
        {{"F"}, "1 2 @ X Z", TrendSummary, true, "1 2", "X Z"},
        {{"S"}, "1 4", TrendSummary, true, "1 4", ""},
        {{"C"}, "1 1", TrendC, true, "1 1", ""},
        {{"B"}, "2 3 @ C x", TrendB, true, "2 3", "X"},
        {{"Q"}, "1 1", TrendA, false, "1 1", ""},
        {{}, "1 1", TrendC, false, "1 1", ""},
        {{}, "4", TrendC, false, "4", ""},
        {{"E", "3"}, "", TrendE, true, "1 3", ""},
        {{"E", "0"}, "", TrendE, true, "0 0", ""},
        // A second option out of 0 .. 99 leaves the lag to the stored or
        // default count, and the case to the dialog.
        {{"E", "100"}, "", TrendE, false, "1 2", ""},
        {{"E", "-1"}, "@ Z", TrendE, false, "1 2", "Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options.empty() ? "-" : c.options[0]) + " " + c.text);
        std::vector<vstring> o(20);
        for (std::size_t i = 0; i < c.options.size(); ++i)
            o[i] = vstring(c.options[i]);
        const CointGroupRequest r = resolve(c.text, c.options.empty() ? nullptr : &o);
        EXPECT_EQ(r.trendCase, c.trendCase);
        EXPECT_EQ(r.caseGiven, c.given);
        EXPECT_STREQ(r.lagText.text(), c.lags);
        EXPECT_STREQ(r.exogenousText.text(), c.exogenous);
    }
}

TEST_F(CointGroupTest, StoredLagCountOrTheSamplesDefault) {
    const std::vector<vstring> o = options({"D"});
    group_->setDisplayOption(3, 4); // lag count 3 stored
    CointGroupRequest r = resolve("", &o);
    EXPECT_STREQ(r.lagText.text(), "1 3");
    EXPECT_FALSE(r.caseGiven);
    group_->setDisplayOption(3, 1); // lag count 0 stored
    EXPECT_STREQ(resolve("", &o).lagText.text(), "0 0");
    group_->setDisplayOption(3, 0); // none stored: 2 for 100 observations
    EXPECT_STREQ(resolve("", &o).lagText.text(), "1 2");
}

TEST_F(CointGroupTest, DialogRecordStartsFromTheStoredSettings) {
    const sample& current = *activeSample();
    group_->setDisplayOption(2, 7 + TrendB);
    group_->setDisplayOption(3, 0);
    {
        COINTDialog dialog(ui::NoWindow, *group_, nullptr, nullptr, current);
        EXPECT_EQ(dialog.defaultLags(), 2);
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(dialog.record().caseRadio[c], c == TrendB ? 1 : 0) << c;
        EXPECT_STREQ(dialog.record().lagText, "1 2");
        EXPECT_STREQ(dialog.record().exogenousText, "");
    }
    group_->setDisplayOption(2, TrendSummary);
    group_->setDisplayOption(3, 1);
    vstring lags("0 4"), exogenous("X");
    {
        COINTDialog dialog(ui::NoWindow, *group_, &exogenous, &lags, current);
        EXPECT_EQ(dialog.record().caseRadio[0], 1);
        EXPECT_EQ(dialog.record().caseRadio[TrendSummary], 0);
        EXPECT_STREQ(dialog.record().lagText, "0 0");
        EXPECT_STREQ(dialog.record().exogenousText, "X");
    }
    {
        COINTDialog dialog(ui::NoWindow, *group_, nullptr, nullptr, current);
        EXPECT_STREQ(dialog.record().lagText, "0");
    }
}

TEST_F(CointGroupTest, DialogStoresCaseLagAndExogenousBack) {
    const sample& current = *activeSample();
    struct Case {
        int chosen;
        const char* lagField;
        const char* callerLags;
        int option3;
    } cases[] = {
        {TrendD, "1 3", "1 3", 4},
        {TrendE, "1 2", "1 2", 0}, // the default count is stored as 0
        {TrendA, "1 30", "1 30", 0},
        {TrendC, "3", "1 3", 4},
        {TrendB, "0 0", "0 0", 1}, // no lags, stored as the count 0
        {TrendSummary, "", "0 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lagField);
        group_->setDisplayOption(2, 21 + TrendC);
        vstring lags, exogenous;
        COINTDialog dialog(ui::NoWindow, *group_, &exogenous, &lags, current);
        CointDialogRecord& r = dialog.record();
        for (int k = 0; k < 6; ++k)
            r.caseRadio[k] = k == c.chosen ? 1 : 0;
        std::strcpy(r.lagText, c.lagField);
        std::strcpy(r.exogenousText, "x z");
        dialog.storeSettings();
        EXPECT_EQ(group_->displayOption(2), 21 + c.chosen);
        EXPECT_EQ(group_->displayOption(3), c.option3);
        EXPECT_STREQ(lags.text(), c.callerLags);
        EXPECT_STREQ(exogenous.text(), "X Z");
    }
}

TEST_F(CointGroupTest, SingleCaseTableAndTheSummaryNotYetBuilt) {
    const std::vector<vstring> c = options({"C"});
    std::unique_ptr<DenseTable> table(
        cointTestForGroup(*group_, vstring("1 2"), c.data(), *activeSample()));
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    ASSERT_NE(table, nullptr);
    bool found = false;
    for (int r = 0; r < table->rowCount && !found; ++r)
        for (int k = 0; k < table->columnCount && !found; ++k) {
            vstring out;
            table->getCellText(k, r, 0, out);
            found = std::string(out.text()).find("86.02833") != std::string::npos;
        }
    EXPECT_TRUE(found) << "the trace statistic of no relation";
    // The temporary VAR leaves the list's stored settings alone.
    const std::vector<vstring> f = options({"F"});
    table.reset(cointTestForGroup(*group_, vstring("1 2 @ X Z"), f.data(), *activeSample()));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();
}

} // namespace
