// var_spec_sheet_test.cpp - the "VAR Specification" sheet's record, page behaviour and loop,
// with a scripted sheet in place of the window layer's.
#include "var/var_spec_sheet.h"

#include "core/pending_error.h"
#include "core/text_object.h"
#include "var/var.h"
#include "var/var_johansen_spec.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace {

// What the scripted sheet does on each showing: edits the record and
// answers 1 (OK) or 2 (Cancel).
std::deque<std::function<int(VarSpecRecord&)>> script;
int shown = 0;

int scriptedSheet(VarSpecRecord& record, const VAR&) {
    ++shown;
    if (script.empty()) return 2;
    auto step = std::move(script.front());
    script.pop_front();
    return step(record);
}

template <std::size_t N> void put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

class VarSpecSheetTest : public WorkfileFileTest {
  protected:
    VarSpecSheetTest() : WorkfileFileTest("quarix-var-spec-sheet-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1901", "2000");
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        double level = 0;
        for (int t = 0; t < 100; ++t) {
            level += std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
            y1->values()[t] = level;
            y2->values()[t] = 0.5 * level + std::cos(0.7 * t);
        }
        script.clear();
        shown = 0;
        installVarSpecSheet(scriptedSheet);
    }
    void TearDown() override {
        installVarSpecSheet(nullptr);
        script.clear();
        WorkfileFileTest::TearDown();
    }
    static std::string upper(const char* text) {
        std::string s(text);
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
};

TEST_F(VarSpecSheetTest, AVecsSettingsGoToTheRecordAndBack) {
    VAR v;
    v.johansenSpec = std::make_unique<JohansenSpec>(&v);
    v.johansenSpec->trendCase = 2;
    v.johansenSpec->restrict = 1;
    v.johansenSpec->maxIterations = 50;
    v.johansenSpec->convergence = 1e-6;
    const vstring exogenous("C X");
    v.setSpecification(vstring("Y1 Y2"), vstring("1 1"), 1, &exogenous, 2, 1, nullptr);
    v.cointRestrictionText = std::make_unique<TextObject>();
    v.cointRestrictionText->windowOwned = 0;
    v.cointRestrictionText->setText("B(1,1)=1\r\n", 10);
    ASSERT_EQ(pendingErrorCode(), 0);
    auto record = std::make_unique<VarSpecRecord>();
    ASSERT_TRUE(v.fillSpecificationRecord(*record));
    EXPECT_EQ(record->vectorErrorCorrection, 1);
    EXPECT_EQ(record->unrestrictedVar, 0);
    EXPECT_EQ(upper(record->exogenousText), "X ") << "a VEC's list shows no C";
    EXPECT_STREQ(record->lagText, "1 1");
    EXPECT_EQ(record->trendE, 1);
    EXPECT_EQ(record->trendA + record->trendB + record->trendC + record->trendD, 0);
    EXPECT_STREQ(record->rankText, "1");
    EXPECT_EQ(record->restrictFlag, 1);
    EXPECT_STREQ(record->maxIterationsText, "50");
    EXPECT_STREQ(record->convergenceText, "1e-06");
    EXPECT_STREQ(record->restrictionText, "B(1,1)=1\r\n");

    // Each trend button gives its code; none gives C.
    struct Trend {
        std::int32_t VarSpecRecord::*radio;
        int code;
    };
    const Trend trends[] = {{&VarSpecRecord::trendA, 3}, {&VarSpecRecord::trendB, 4},
                            {&VarSpecRecord::trendC, 0}, {&VarSpecRecord::trendD, 1},
                            {&VarSpecRecord::trendE, 2}, {nullptr, 0}};
    for (const Trend& t : trends) {
        record->trendA = record->trendB = record->trendC = record->trendD = record->trendE = 0;
        if (t.radio != nullptr) (*record).*(t.radio) = 1;
        put(record->rankText, "1");
        put(record->maxIterationsText, "0");
        put(record->convergenceText, "-1");
        put(record->restrictionText, "A(1,1)=0");
        record->restrictFlag = 0;
        VAR back;
        ASSERT_EQ(back.applySpecificationRecord(*record), 1) << errorMessageText().text();
        EXPECT_EQ(back.varType, 1);
        EXPECT_EQ(back.trendCase, t.code);
        ASSERT_NE(back.johansenSpec, nullptr);
        EXPECT_EQ(back.johansenSpec->trendCase, t.code);
        EXPECT_EQ(back.johansenSpec->restrict, 0);
        EXPECT_EQ(back.cointRank, 1);
        EXPECT_STREQ(back.exogenousText.text(), "X ");
        ASSERT_NE(back.cointRestrictionText, nullptr);
        EXPECT_EQ(std::string(back.cointRestrictionText->text(),
                              back.cointRestrictionText->textLength()),
                  "A(1,1)=0");
        // Unreadable iteration settings take the defaults.
        EXPECT_GE(back.johansenSpec->maxIterations, 1);
        EXPECT_GT(back.johansenSpec->convergence, 0);
    }
}

TEST_F(VarSpecSheetTest, ARestrictionTextLongerThanItsFieldIsRefused) {
    VAR v;
    v.cointRestrictionText = std::make_unique<TextObject>();
    v.cointRestrictionText->windowOwned = 0;
    const std::string text(2400, 'B');
    v.cointRestrictionText->setText(text.data(), std::uint32_t(text.size()));
    auto record = std::make_unique<VarSpecRecord>();
    EXPECT_FALSE(v.fillSpecificationRecord(*record));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    const std::string message = errorMessageText().text();
    EXPECT_NE(message.find("CLEARTEXT"), std::string::npos) << message;
    EXPECT_NE(message.find("APPEND"), std::string::npos) << message;
    clearError();
    EXPECT_EQ(v.cointRestrictionText->textLength(), 2400u) << "the VAR keeps its text";
    // One byte less fits.
    v.cointRestrictionText->setText(text.data(), 2399);
    EXPECT_TRUE(v.fillSpecificationRecord(*record));
    EXPECT_EQ(std::strlen(record->restrictionText), 2399u);
}

TEST_F(VarSpecSheetTest, RefusedVecEntriesShowTheSheetAgainWithWhatWasTyped) {
    VAR v;
    std::string seen;
    script.push_back([](VarSpecRecord& r) {
        r.unrestrictedVar = 0;
        r.vectorErrorCorrection = 1;
        put(r.endogenousText, "Y1");
        return 1;
    });
    script.push_back([&](VarSpecRecord& r) {
        seen = r.endogenousText;
        put(r.endogenousText, "Y1 Y2");
        put(r.rankText, "2");
        return 1;
    });
    script.push_back([](VarSpecRecord& r) {
        put(r.rankText, "1");
        return 1;
    });
    EXPECT_EQ(v.runSpecificationDialog(), 1) << errorMessageText().text();
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(seen, "Y1");
    EXPECT_EQ(pendingErrorCode(), 0) << "each refusal was reported";
    EXPECT_EQ(v.varType, 1);
    EXPECT_EQ(v.cointRank, 1);
    // Cancel stores nothing.
    VAR untouched;
    script.push_back([](VarSpecRecord& r) {
        put(r.endogenousText, "Y2");
        return 2;
    });
    EXPECT_EQ(untouched.runSpecificationDialog(), 0);
    EXPECT_STREQ(untouched.endogenousText.text(), "");
    EXPECT_EQ(pendingErrorCode(), 0);
}

TEST_F(VarSpecSheetTest, WithoutLagsTheSheetSpecifiesAndCancelRestores) {
    VAR v;
    ASSERT_EQ(v.specifyAndEstimate(0, vstring("1 1 Y1 Y2"), nullptr), 1);
    const int regressors = v.regressorCount;
    script.push_back([](VarSpecRecord& r) {
        EXPECT_EQ(std::string(r.endogenousText).find("Y2"), std::string::npos) << "as typed";
        put(r.lagText, "1 3");
        return 1;
    });
    EXPECT_EQ(v.specifyAndEstimate(0, vstring("Y1"), nullptr), 1) << errorMessageText().text();
    EXPECT_EQ(v.estimated, 1);
    EXPECT_EQ(v.regressorCount, 4) << "three lags of Y1 and C";
    script.push_back([](VarSpecRecord& r) {
        put(r.lagText, "1 5");
        return 2;
    });
    EXPECT_EQ(v.specifyAndEstimate(0, vstring("Y1 Y2"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(v.regressorCount, 4);
    EXPECT_STREQ(v.lagText.text(), "1 3");
    (void)regressors;
    // Without a sheet the road is not available.
    installVarSpecSheet(nullptr);
    EXPECT_EQ(v.specifyAndEstimate(0, vstring("Y1 Y2"), nullptr), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();
}

TEST_F(VarSpecSheetTest, PagesFollowTheTypeAndTheRestrictionsBox) {
    using namespace varspec;
    VAR v;
    VarSpecRecord r;
    put(r.exogenousText, "c x c");
    put(r.endogenousText, "y1 y2");
    r.unrestrictedVar = 1;
    varSpecSyncType(r);
    EXPECT_EQ(upper(r.exogenousText), "C X ");
    VarDialogLayout layout = varSpecSheetLayout(r, v);
    EXPECT_EQ(layout.texts[LagLabel], "&Lag Intervals for Endogenous:");
    EXPECT_EQ(layout.texts[ExogenousNote], "");
    EXPECT_EQ(layout.texts[CointNotice], "Options do not apply to Unrestricted VAR");
    EXPECT_TRUE(layout.disabled.count(TrendFirst) && layout.disabled.count(TrendLast) &&
                layout.disabled.count(Restrict) && layout.disabled.count(Restrictions));
    EXPECT_TRUE(layout.hidden.count(Rank) && layout.hidden.count(RankGroup));
    EXPECT_EQ(layout.texts[Guide], "\r\n      Options do not apply to Unrestricted VARs");

    r.unrestrictedVar = 0;
    r.vectorErrorCorrection = 1;
    varSpecSyncType(r);
    EXPECT_EQ(upper(r.exogenousText), "X ");
    layout = varSpecSheetLayout(r, v);
    EXPECT_EQ(layout.texts[LagLabel], "&Lag Intervals for D( Endogenous ):");
    EXPECT_EQ(layout.texts[ExogenousNote], "Do NOT include C or Trend in VEC's");
    EXPECT_TRUE(layout.hidden.count(CointNotice));
    EXPECT_FALSE(layout.disabled.count(TrendFirst) || layout.disabled.count(Restrict));
    EXPECT_TRUE(layout.disabled.count(Restrictions) && layout.disabled.count(OptimGroup));
    EXPECT_EQ(layout.texts[Guide].rfind("Cointegration restrictions are not applied", 0), 0u);
    r.restrictFlag = 1;
    layout = varSpecSheetLayout(r, v);
    EXPECT_TRUE(layout.disabled.empty());
    EXPECT_EQ(layout.texts[Guide].rfind(
                  "Restrictions may be placed on the coefficients B(r,k) of the r-th", 0),
              0u);
    EXPECT_NE(layout.texts[Guide].find("Y2"), std::string::npos);
}

} // namespace
