// sample_test.cpp - SMPL texts, date offsets, conditions, set operations, index arrays, display.
//
// Most cases run in a quarterly workfile 1990:1 to 2000:4 (44 observations,
// 1995:1 is observation 20). Conditions come from a small stand-in compiler
// whose conditions read fixed columns of values, so that the sample's own
// handling of lags, NA and failures is what is tested. A stand-in series
// lets the workfile be created.
#include "core/engine_services.h"
#include "core/sample.h"

#include "core/eval_value.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TestSeries : public nobject {
  public:
    explicit TestSeries(int n) { allocData(8LL * n); }
    int typeCode() const override { return TypeSeries; }
};

// Columns the stand-in conditions read, by observation.
std::vector<double> columnX, columnZ;

class TestCondition : public SampleCondition {
  public:
    TestCondition(const vstring& text, int lag) : text_(text), lag_(lag) {}
    const vstring& normalizedText() const override { return text_; }
    int minLag() const override { return lag_; }
    void bindData() override {}
    double evaluateAt(int obs) override {
        const std::string t = text_.text();
        if (t == "X>0") return columnX[obs] > 0;
        if (t == "Z>1") return columnZ[obs] > 1;
        if (t == "X") return columnX[obs];
        if (t == "X(-2)>0") return 1;
        if (t == "FAILS") {
            raiseError(err::LogOfNonPositive);
            return NA;
        }
        return NA;
    }

  private:
    vstring text_;
    int lag_;
};

// Compiles the known conditions; anything else does not compile (error 2).
SampleCondition* compileTest(const vstring& condition, const vstring&) {
    const std::string t = condition.text();
    if (t == "X>0" || t == "Z>1" || t == "X" || t == "FAILS")
        return new TestCondition(condition, 0);
    if (t == "X(-2)>0") return new TestCondition(condition, -2);
    if (t == "X > 0") return new TestCondition("X>0", 0); // normalised by the compiler
    raiseError(err::IllegalCommand);
    return nullptr;
}

class SampleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        seriesServices().makeSeries = [](int n, double) -> nobject* { return new TestSeries(n); };
        wf_ = makeNewWorkfile(FreqQuarterly, "1990:1", "2000:4", "");
        ASSERT_NE(wf_, nullptr);
        current_ = wf_->currentSample();
        columnX.assign(44, 1.0);
        columnZ.assign(44, 0.0);
    }
    void TearDown() override {
        delete wf_;
        expressionServices().compileSampleCondition = nullptr;
        seriesServices() = {};
        ui::install(nullptr);
        clearError();
    }
    sample* namedSample(const char* name, const char* text) {
        auto* s = new sample();
        EXPECT_EQ(s->rename(name, 1, 1), 1);
        if (text) {
            EXPECT_EQ(s->setFromText(text, 0), 1) << text;
        }
        return s;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    workfile* wf_ = nullptr;
    sample* current_ = nullptr;
};

// ---------------------------------------------------------------------------
// Date pairs

struct SmplCase {
    const char* text;
    int error; // 0 when accepted
    int first, last, included, gaps;
    const char* normalized;
};

TEST_F(SampleTest, DatePairsGiveTheirObservations) {
    const SmplCase cases[] = {
        {"1995:1 @last", 0, 20, 43, 24, 0, "1995:1 2000:4"},
        {"1990:1 1991:4 1993:1 1993:4", 0, 0, 15, 12, 1, "1990:1 1991:4  1993:1 1993:4"},
        {"@ALL", 0, 0, 43, 44, 0, "1990:1 2000:4"},
        {"@first @first", 0, 0, 0, 1, 0, "1990:1 1990:1"},
        {"1990:1+4 1990:1+8", 0, 4, 8, 5, 0, "1991:1 1992:1"},
        {"1990:1 + 4 @LAST", 0, 4, 43, 40, 0, "1991:1 2000:4"},
        {"1990:1 +2*2 @last-4", 0, 4, 39, 36, 0, "1991:1 1999:4"},
        {"@FIRST+4 @LAST - 2 * 2", 0, 4, 39, 36, 0, "1991:1 1999:4"},
        {"1990:1 1990:1 1990:2 1990:2 1990:4 1990:4", 0, 0, 3, 3, 1,
         "1990:1 1990:1  1990:2 1990:2  1990:4 1990:4"},
        {"1995Q1 1995Q4", 0, 20, 23, 4, 0, "1995:1 1995:4"},
    };
    for (const SmplCase& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(current_->setFromText(c.text, 0), 1);
        EXPECT_EQ(current_->first, c.first);
        EXPECT_EQ(current_->last, c.last);
        EXPECT_EQ(current_->includedCount, c.included);
        EXPECT_EQ(current_->gaps, c.gaps);
        EXPECT_STREQ(current_->text.text(), c.normalized);
        int flagged = 0;
        for (int i = 0; i < 44; ++i)
            flagged += current_->flags()[i];
        EXPECT_EQ(flagged, c.included);
    }
}

// The counts at the workfile's limit of 4,000,000 observations, where one
// observation's share of any partial count passes 16 bits many times over:
// every observation, then runs of seven included observations (t mod 10 in
// a window) that start at every position of an eight-flag step.
TEST_F(SampleTest, CountsAtTheObservationLimit) {
    constexpr int n = 4000000;
    sample s(FreqUndated, "1", n);
    ASSERT_NE(s.flags(), nullptr);
    const struct {
        const char* name;
        int firstOn, lastOn; // t mod 10 in firstOn..lastOn is included
        int first, last, included, gaps;
    } cases[] = {
        {"all", 0, 9, 0, n - 1, n, 0},
        {"0..6 of 10", 0, 6, 0, n - 4, 2800000, 399999},
        {"3..9 of 10", 3, 9, 3, n - 1, 2800000, 399999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int t = 0; t < n; ++t)
            s.flags()[t] = static_cast<std::int16_t>(t % 10 >= c.firstOn && t % 10 <= c.lastOn);
        s.first = 0;
        s.last = n - 1;
        s.recount();
        EXPECT_EQ(s.first, c.first);
        EXPECT_EQ(s.last, c.last);
        EXPECT_EQ(s.includedCount, c.included);
        EXPECT_EQ(s.gaps, c.gaps);
    }
}

TEST_F(SampleTest, InvalidTextsLeaveThePreviousSample) {
    const struct {
        const char* text;
        int error;
    } cases[] = {
        {"", err::IllegalSampleSpecification},
        {"   ", err::IllegalSampleSpecification},
        {"1989:4 1995:1", err::SampleOutsideRange},
        {"1995:1 2001:1", err::SampleOutsideRange},
        {"1995:1 1992:1", err::RangeErrorInSmpl},
        {"1990:1 1995:4 1995:2 1999:4", err::RangeErrorInSmpl}, // overlapping pairs
        {"1990:1 1995:4 1995:4 1999:4",
         err::RangeErrorInSmpl}, // a pair must start after the previous end
        {"1990:1", err::RangeErrorInSmpl},
        {"@ALL 1995:1", err::RangeErrorInSmpl},
        {"1995:9 1996:1", err::IllegalDate},
        {"1995:1 1996:1+Q", err::NotDefined}, // a name in an offset that the workfile does not have
        {"NOSUCH", err::NotDefined},
        {"C", err::NotDefined}, // a word that names something other than a sample
    };
    ASSERT_EQ(current_->setFromText("1992:1 1993:4", 0), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(current_->setFromText(c.text, 0), 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
        EXPECT_STREQ(current_->text.text(), "1992:1 1993:4");
        EXPECT_EQ(current_->first, 8);
        EXPECT_EQ(current_->last, 15);
        EXPECT_EQ(current_->includedCount, 8);
        EXPECT_EQ(current_->flags()[7], 0);
        EXPECT_EQ(current_->flags()[8], 1);
    }
    EXPECT_EQ(current_->setFromText("NOSUCH", 0), 0);
    EXPECT_STREQ(pendingError.argument1.text(), "NOSUCH");
}

TEST_F(SampleTest, MoreThanAHundredPairsAreRefused) {
    // 44 observations hold at most 44 pairs; build 100 pairs in a longer workfile.
    delete wf_;
    wf_ = makeNewWorkfile(FreqUndated, "1", "300", "");
    ASSERT_NE(wf_, nullptr);
    current_ = wf_->currentSample();
    std::string pairs;
    for (int i = 1; i <= 101; ++i)
        pairs += std::to_string(2 * i) + " " + std::to_string(2 * i) + " ";
    EXPECT_EQ(current_->setFromText(pairs.c_str(), 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalSampleSpecification);
    clearError();
    pairs.resize(pairs.rfind("202 202"));
    ASSERT_EQ(current_->setFromText(pairs.c_str(), 0), 1);
    EXPECT_EQ(current_->includedCount, 100);
    EXPECT_EQ(current_->gaps, 99);
}

TEST_F(SampleTest, NamedSampleInSmplText) {
    sample* s1 = namedSample("S1", "1991:1 1999:4");
    ASSERT_EQ(current_->setFromText("s1", 0), 1);
    EXPECT_TRUE(current_->equals(*s1));
    EXPECT_STREQ(current_->text.text(), "1991:1 1999:4");
    EXPECT_EQ(current_->includedCount, 36);
}

// ---------------------------------------------------------------------------
// Conditions

TEST_F(SampleTest, AConditionThatDoesNotCompileKeepsThePreviousSample) {
    ASSERT_EQ(current_->setFromText("1992:1 1993:4", 0), 1);
    EXPECT_EQ(current_->setFromText("1995:1 1996:4 if x>0", 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined) << "the workfile has no X";
    clearError();
    EXPECT_STREQ(current_->text.text(), "1992:1 1993:4");
    EXPECT_EQ(current_->first, 8);
    EXPECT_EQ(current_->includedCount, 8);
    ASSERT_EQ(current_->setFromText("1995:1 1996:4 if x>0", 1), 1) << "a condition ignored";
    EXPECT_STREQ(current_->text.text(), "1995:1 1996:4");
}

TEST_F(SampleTest, ConditionsExcludeWhereNotTrue) {
    expressionServices().compileSampleCondition = compileTest;
    columnX[21] = 0;
    columnX[22] = NA;
    columnX[23] = -1;
    ASSERT_EQ(current_->setFromText("1995:1 1996:4 IF X > 0", 0), 1);
    EXPECT_STREQ(current_->text.text(), "1995:1 1996:4 IF X>0");
    EXPECT_EQ(current_->first, 20);
    EXPECT_EQ(current_->last, 27);
    EXPECT_EQ(current_->includedCount, 5);
    EXPECT_EQ(current_->gaps, 1);

    // IF alone keeps the pairs and drops the condition; a new one replaces it.
    ASSERT_EQ(current_->setFromText("if", 0), 1);
    EXPECT_STREQ(current_->text.text(), "1995:1 1996:4");
    EXPECT_EQ(current_->includedCount, 8);
    ASSERT_EQ(current_->setFromText("if x>0", 0), 1);
    ASSERT_EQ(current_->setFromText("if z>1", 0), 1);
    EXPECT_STREQ(current_->text.text(), "1995:1 1996:4 IF Z>1");
    EXPECT_EQ(current_->includedCount, 0) << "Z is never above 1";
    EXPECT_FALSE(errorPending());
}

TEST_F(SampleTest, LaggedConditionExcludesTheFirstObservations) {
    expressionServices().compileSampleCondition = compileTest;
    ASSERT_EQ(current_->setFromText("@all if x(-2)>0", 0), 1);
    EXPECT_EQ(current_->flags()[0], 0);
    EXPECT_EQ(current_->flags()[1], 0);
    EXPECT_EQ(current_->first, 2);
    EXPECT_EQ(current_->includedCount, 42);
}

TEST_F(SampleTest, ConditionZeroEverywhereGivesAnEmptySample) {
    expressionServices().compileSampleCondition = compileTest;
    columnX.assign(44, 0.0);
    ASSERT_EQ(current_->setFromText("@all if x", 0), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(current_->includedCount, 0);
    EXPECT_EQ(current_->first, current_->last);
    sample copy(*current_);
    EXPECT_EQ(copy.beginIncluded(), -1);
}

TEST_F(SampleTest, FailingConditionRestoresThePreviousText) {
    expressionServices().compileSampleCondition = compileTest;
    ASSERT_EQ(current_->setFromText("1992:1 1993:4", 0), 1);
    for (const char* text : {"1995:1 1996:4 IF NOPE", "@ALL IF FAILS"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(current_->setFromText(text, 0), 0);
        EXPECT_NE(pendingErrorCode(), 0);
        clearError();
        EXPECT_STREQ(current_->text.text(), "1992:1 1993:4");
        EXPECT_EQ(current_->first, 8);
        EXPECT_EQ(current_->last, 15);
        EXPECT_EQ(current_->includedCount, 8);
    }
}

TEST_F(SampleTest, SampleObjectWithAFurtherCondition) {
    expressionServices().compileSampleCondition = compileTest;
    for (int i = 0; i < 44; ++i) {
        columnX[i] = i % 2; // odd observations
        columnZ[i] = i < 30 ? 2 : 0;
    }
    sample* s1 = namedSample("S1", "1991:1 1999:4 if x>0");
    EXPECT_EQ(s1->includedCount, 18);
    ASSERT_EQ(current_->setFromText("s1 if z>1", 0), 1);
    EXPECT_STREQ(current_->text.text(), "1991:1 1999:4 IF (X>0) AND (Z>1)");
    // Odd observations from 5 to 29.
    EXPECT_EQ(current_->first, 5);
    EXPECT_EQ(current_->last, 29);
    EXPECT_EQ(current_->includedCount, 13);

    namedSample("S2", "1991:1 1999:4");
    ASSERT_EQ(current_->setFromText("s2 if z>1", 0), 1);
    EXPECT_STREQ(current_->text.text(), "1991:1 1999:4 IF Z>1");
    EXPECT_EQ(current_->includedCount, 26);

    EXPECT_EQ(current_->setFromText("s2 if nope", 0), 0);
    clearError();
    EXPECT_STREQ(current_->text.text(), "1991:1 1999:4 IF Z>1") << "restored";
    EXPECT_EQ(current_->includedCount, 26);
}

// ---------------------------------------------------------------------------
// Set operations, index arrays, iteration

TEST_F(SampleTest, SetOperationsAndEquality) {
    sample a(44, current_), b(44, current_);
    a.setRange(10, 20);
    b.setRange(15, 30);
    const sample* both[] = {&a, nullptr, &b};
    sample u(44, current_), in(44, current_);
    u.setUnion(both, 3);
    in.setIntersection(both, 3);
    EXPECT_EQ(u.first, 10);
    EXPECT_EQ(u.last, 30);
    EXPECT_EQ(u.includedCount, 21);
    EXPECT_EQ(in.first, 15);
    EXPECT_EQ(in.last, 20);
    EXPECT_EQ(in.includedCount, 6);
    in.setUnion(both, 0);
    EXPECT_EQ(in.includedCount, 0);
    in.setIntersection(both, 0);
    EXPECT_EQ(in.includedCount, 44);

    sample c(a);
    EXPECT_EQ(c.equals(a), 1);
    c.setRange(10, 19);
    EXPECT_EQ(c.equals(a), 0);
    sample annual(FreqAnnual, "1990", 44);
    annual.setRange(10, 20);
    EXPECT_EQ(annual.equals(a), 0) << "another frequency";
}

TEST_F(SampleTest, RangesAreClampedAndReversedRangesAreEmpty) {
    sample s(44, current_);
    s.setRange(-5, 100);
    EXPECT_EQ(s.first, 0);
    EXPECT_EQ(s.last, 43);
    EXPECT_EQ(s.includedCount, 44);
    s.setRange(20, 10);
    EXPECT_EQ(s.includedCount, 0);
    EXPECT_EQ(s.first, 10);
    EXPECT_STREQ(s.text.text(), "1992:3 1992:3");
}

TEST_F(SampleTest, IndexArraysAndIteration) {
    ASSERT_EQ(current_->setFromText("1990:2 1990:3 1991:1 1991:2", 0), 1);
    current_->buildObsIndex();
    EXPECT_EQ(current_->includedObs(0), 1);
    EXPECT_EQ(current_->includedObs(3), 5);
    EXPECT_EQ(current_->includedObs(current_->includedCount), -1);
    EXPECT_EQ(current_->includedObs(-1), -1);
    EXPECT_EQ(current_->positionOfObs(4), 2);
    EXPECT_EQ(current_->positionOfObs(3), -1);
    EXPECT_EQ(current_->positionOfObs(0), -1);
    std::vector<int> seen;
    for (int i = current_->beginIncluded(); i >= 0; i = current_->nextIncluded())
        seen.push_back(i);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
    current_->freeObsIndex();
    EXPECT_EQ(current_->includedObs(0), -1);
}

TEST_F(SampleTest, TextRangeScansTheDates) {
    ASSERT_EQ(current_->setFromText("1991:1 1991:4 1995:1 1996:2", 0), 1);
    int lo = 0, hi = 0;
    current_->textRange(lo, hi);
    EXPECT_EQ(lo, 4);
    EXPECT_EQ(hi, 25);
}

TEST_F(SampleTest, LargeSampleIsSetWithoutPerObservationWork) {
    delete wf_;
    wf_ = makeNewWorkfile(FreqUndated, "1", "4000000", "");
    ASSERT_NE(wf_, nullptr);
    current_ = wf_->currentSample();
    ASSERT_EQ(current_->setFromText("2 1000000 3000001 4000000", 0), 1);
    EXPECT_EQ(current_->includedCount, 999999 + 1000000);
    EXPECT_EQ(current_->gaps, 1);
    EXPECT_EQ(current_->first, 1);
    EXPECT_EQ(current_->last, 3999999);
    sample copy(*current_);
    EXPECT_EQ(copy.equals(*current_), 1);
}

// ---------------------------------------------------------------------------
// Offsets, display, members

TEST(SampleOffsetTest, IntegerExpressions) {
    clearError();
    const struct {
        const char* text;
        int value;
        int error;
    } cases[] = {
        {"", 0, 0},
        {"+4", 4, 0},
        {"-12", -12, 0},
        {"+2*2", 4, 0},
        {"-2^3", -8, 0},
        {"+(1+2)*3", 9, 0},
        {"+7/2", 3, 0},
        {"+1/0", 0, err::DivisionByZero},
        {"+2500*2000", 0, err::OverflowOrIllegalFunctionCall},
        {"+99999999999", 0, err::OverflowOrIllegalFunctionCall},
        {"+N", 0, err::NoWorkfile}, // a name needs a workfile
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(evalIntegerExpression(c.text), c.value);
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
    }
}

TEST_F(SampleTest, DisplayForms) {
    ASSERT_EQ(current_->setFromText("1995:1 1996:4", 0), 1);
    const vstring condition("1995:1 1996:4 IF X>0");
    EXPECT_STREQ(sample::formatText(*current_, 1, &condition).text(), "1995:1 1996:4 if x>0");
    EXPECT_STREQ(sample::formatText(*current_, 0, nullptr).text(), "1995:1 1996:4");
    dateSettings.freqInDateFormat = 1;
    EXPECT_STREQ(sample::formatText(*current_, 0, &condition).text(), "1995Q1 1996Q4 IF X>0");
    const vstring withWord("@FIRST 1996:4");
    EXPECT_STREQ(sample::formatText(*current_, 0, &withWord).text(), "@FIRST 1996Q4");
    dateSettings.freqInDateFormat = 0;

    const vstring named("S1 IF X>0");
    EXPECT_STREQ(displaySampleText(&named).text(), "s1 if x>0");
    EXPECT_STREQ(displaySampleText(nullptr).text(), "1995:1 1996:4");
}

TEST_F(SampleTest, MembersAndProcedures) {
    sample* s = namedSample("S1", "1991:1 1991:4");
    EXPECT_EQ(s->typeCode(), TypeSample);
    EXPECT_STREQ(s->typeName().text(), "SAMPLE");
    s->evalMember("@NOPE");
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    clearError();
    // @OBS is the count of included observations as a new scalar the
    // caller owns: 2 + 3 here, not the 7 quarters from first to last.
    sample* gaps = namedSample("GAPS", "1991:1 1991:2 1992:1 1992:3");
    for (const char* word : {"@OBS", "@obs"}) {
        EvalValue obs = gaps->evalMember(word);
        EXPECT_EQ(pendingErrorCode(), 0) << word;
        ASSERT_NE(obs.value, nullptr) << word;
        EXPECT_TRUE(obs.owned) << word;
        ASSERT_EQ(obs.value->typeCode(), TypeScalar) << word;
        EXPECT_EQ(static_cast<Scalar*>(obs.value)->value, 5.0) << word;
        delete obs.value;
    }
    nobject* copy = s->copy("S2");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(wf_->findObject("S2", TypeSample, false), copy);
    EXPECT_TRUE(static_cast<sample*>(copy)->equals(*s));
    EXPECT_STREQ(static_cast<sample*>(copy)->text.text(), "1991:1 1991:4");
}

} // namespace
