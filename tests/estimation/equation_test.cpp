// equation_test.cpp - the equation object: method codes from words and options, option
// normalising, the command form, message slots, completeness, copies, moves and the procedure
// form that keeps the previous results when a new estimation fails.
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "expr/quarterly_workfile_fixture.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EquationObject : public QuarterlyWorkfileTest {
  protected:
    void SetUp() override {
        QuarterlyWorkfileTest::SetUp();
        if (HasFatalFailure()) return;
        makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
        makeSeries("Y", {2, 4, 5, 9, 11, 12, 15, 17});
    }
};

struct OptionList {
    std::vector<const char*> words;
    void fill(vstring* out) const {
        for (std::size_t i = 0; i < words.size(); ++i)
            out[i] = words[i];
    }
};

TEST_F(EquationObject, MethodCodesFromWordsAndOptions) {
    struct Case {
        const char* word;
        OptionList options;
        int code;
    } cases[] = {
        {"LS", {}, 1},
        {"nls", {}, 1},
        {"TSLS", {}, 2},
        {"COUNT", {{"D=B", "V=2"}}, 37},
        {"COUNT", {{"V=2", "D=B"}}, 34},
        {"COUNT", {{"D=B", "V=NA"}}, 34},
        {"COUNT", {}, 33},
        {"COUNT", {{"D=e"}}, 35},
        {"TOBIT", {{"D=L"}}, 28},
        {"CENSORED", {{"D=X"}}, 29},
        {"ORDERED", {}, 30},
        {"BINARY", {}, 4},
        {"BINARY", {{"D=L"}}, 3},
        {"BINARY", {{"D=G"}}, 4},
        {"EXTREME", {}, 26},
        {"SOMETHING", {}, 0},
    };
    for (const Case& c : cases) {
        vstring options[EquationOptionCount];
        c.options.fill(options);
        EXPECT_EQ(methodCodeFromWord(c.word, options), c.code) << c.word;
        EXPECT_EQ(pendingErrorCode(), 0);
    }
    EXPECT_EQ(methodFamily(37), 14);
    EXPECT_EQ(methodFamily(26), 15);
    EXPECT_EQ(methodFamily(29), 12);
    EXPECT_EQ(methodFamily(5), 5);
    EXPECT_STREQ(methodDisplayName(37), "QML - Negative Binomial Count");
    EXPECT_STREQ(methodDisplayName(26), "ML - Binary Extreme Value");
    EXPECT_STREQ(methodDisplayName(2), "Two-Stage Least Squares");
    EXPECT_STREQ(methodDisplayName(11), "");
}

TEST_F(EquationObject, NormalizingDropsEmptyAndBadIterationOptions) {
    Equation eq;
    const char* given[] = {"C=0", "M=-5", "H", "", "D=L", "C=1,000", "M=50", "C=$0.5"};
    for (int i = 0; i < 8; ++i)
        eq.options[i] = given[i];
    eq.normalizeOptions();
    const char* kept[] = {"H", "D=L", "C=1,000", "M=50", "C=$0.5"};
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(eq.options[i].text(), kept[i]) << i;
    for (int i = 5; i < EquationOptionCount; ++i)
        EXPECT_TRUE(eq.options[i].empty()) << i;
}

TEST_F(EquationObject, CommandForm) {
    struct Case {
        int method;
        OptionList options;
        const char* text;
    } cases[] = {
        {1, {}, "LS"},
        {1, {{"H"}}, "LS(H)"},
        {3, {{"M=50"}}, "BINARY(D=L,M=50)"},
        {3, {{"D=L", "M=50"}}, "BINARY(D=L,M=50)"},
        {37, {{"D=B", "V=2"}}, "COUNT(D=B,V=2)"},
        {28, {}, "CENSORED(D=L)"},
        {6, {{"M=10", "C=0.001"}}, "GMM(M=10,C=0.001)"},
    };
    for (const Case& c : cases) {
        Equation eq;
        eq.methodCode = c.method;
        eq.familyCode = methodFamily(c.method);
        c.options.fill(eq.options);
        EXPECT_STREQ(eq.methodCommandText().text(), c.text);
    }
}

TEST_F(EquationObject, MessagesStartInSlotThreeAndStopAfterSeven) {
    EqEstimates e(nullptr, 2, 2);
    EXPECT_EQ(e.messageCount, 3);
    for (int i = 1; i <= 8; ++i)
        e.addMessage(vstring(("message " + std::to_string(i)).c_str()));
    EXPECT_STREQ(e.messages[3].text(), "message 1");
    EXPECT_STREQ(e.messages[9].text(), "message 7");
    EXPECT_EQ(e.messageCount, 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(e.messages[i].empty());
    e.clear();
    EXPECT_EQ(e.messageCount, 3);
    EXPECT_TRUE(e.messages[9].empty());
    EXPECT_EQ(e.statistics, nullptr);
}

TEST_F(EquationObject, SummaryStatisticsAndTheirExtras) {
    summary_stat s;
    EXPECT_EQ(s.values.size(), 20u);
    EXPECT_TRUE(isNA(s.value(Stat::R2)));
    s.resizeExtra(2);
    s.setExtra(1, 4.5, vstring("F-statistic"));
    EXPECT_EQ(s.value(21), 4.5);
    EXPECT_STREQ(s.labels[1].text(), "F-statistic");
    EXPECT_TRUE(isNA(s.value(20)));
    s.setExtra(21, 1.0, vstring("x"));
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
}

TEST_F(EquationObject, AnIncompleteEquationCannotBeEstimated) {
    struct Case {
        const char* spec;
        const char* sample;
        int method;
        const char* instruments;
    } cases[] = {
        {"", "1990:1 1991:4", 1, nullptr},
        {"Y C X", "", 1, nullptr},
        {"Y C X", "1990:1 1991:4", 2, nullptr},
        {"Y C X", "1990:1 1991:4", 6, nullptr},
    };
    for (const Case& c : cases) {
        Equation eq;
        vstring sample(c.sample);
        eq.setSpecificationAndEstimate(c.method, vstring(c.spec), nullptr, nullptr, &sample,
                                       nullptr);
        EXPECT_EQ(pendingErrorCode(), err::SpecificationIncomplete) << c.spec << c.method;
        clearError();
        EXPECT_EQ(eq.handler, nullptr);
        EXPECT_EQ(eq.estimates, nullptr);
    }
    // With instruments TSLS is complete, and estimates.
    Equation eq;
    vstring sample("1990:1 1991:4"), instruments("C X");
    eq.setSpecificationAndEstimate(2, vstring("Y C X"), nullptr, &instruments, &sample, nullptr);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(eq.hasEstimates, 1);
    clearError();
    ASSERT_NE(eq.instrumentText, nullptr);
    EXPECT_STREQ(eq.instrumentText->text(), "C X");
}

TEST_F(EquationObject, ParsingAListSetsTheDerivedTexts) {
    Equation eq;
    vstring options[EquationOptionCount];
    options[0] = "H";
    eq.setSpecificationAndCheck(1, vstring("Y C X"), options, nullptr, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_STREQ(eq.sampleText.text(), "1990:1 1991:4");
    ASSERT_NE(eq.coefficientNames, nullptr);
    EXPECT_STREQ(eq.coefficientNames->text(), "C(1) C(2) ");
    ASSERT_NE(eq.dependentText, nullptr);
    EXPECT_STREQ(eq.dependentText->text(), "Y");
    // The estimation equation is a text of its own, and the forecasting
    // equation is that same text; the term names label the output rows.
    EXPECT_FALSE(eq.estimationSpecIsSpecText());
    ASSERT_NE(eq.estimationSpec(), nullptr);
    EXPECT_STREQ(eq.estimationSpec()->text(), "Y = C(1) + C(2)*X");
    EXPECT_EQ(eq.representationSpec(), eq.estimationSpec());
    ASSERT_NE(eq.meanCoefficientNames, nullptr);
    EXPECT_STREQ(eq.meanCoefficientNames->text(), "C X ");
    EXPECT_TRUE(eq.hasRepresentation());
    EXPECT_STREQ(eq.options[0].text(), "H");
    EXPECT_EQ(eq.handler, nullptr);

    // An ARCH text goes to the variance regressors.
    Equation arch;
    vstring variance("X");
    arch.setSpecificationAndCheck(5, vstring("Y C"), nullptr, &variance, nullptr);
    EXPECT_EQ(arch.instrumentText, nullptr);
    ASSERT_NE(arch.varianceText, nullptr);
    EXPECT_STREQ(arch.varianceText->text(), "X");
    clearError();
}

// An equation that holds estimates, made as a successful estimation leaves it.
void giveEstimates(Equation& eq, double first) {
    eq.estimates = new EqEstimates(&eq, 2, 2);
    eq.estimates->elements()[0] = first;
    eq.estimates->addMessage(vstring("Convergence achieved"));
    eq.hasEstimates = 1;
}

TEST_F(EquationObject, CopiesAreDeepAndMovesLeaveNothingBehind) {
    Equation eq;
    eq.setSpecificationAndCheck(3, vstring("Y C X"), nullptr, nullptr, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    giveEstimates(eq, 1.5);

    std::unique_ptr<Equation> copy(new Equation);
    eq.copyInto(copy.get(), vstring());
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(copy->methodCode, 3);
    EXPECT_EQ(copy->familyCode, 15);
    EXPECT_STREQ(copy->specText.text(), "Y C X");
    ASSERT_NE(copy->estimates, nullptr);
    EXPECT_NE(copy->estimates, eq.estimates);
    EXPECT_EQ(copy->estimates->equation, copy.get());
    EXPECT_EQ(copy->estimates->elements()[0], 1.5);
    EXPECT_STREQ(copy->estimates->messages[3].text(), "Convergence achieved");
    EXPECT_EQ(copy->currentView(), 1);
    ASSERT_NE(copy->representationSpec(), nullptr);
    EXPECT_STREQ(copy->representationSpec()->text(), "Y = 1-@LOGIT(-(C(1) + C(2)*X))");
    eq.estimates->elements()[0] = 9;
    EXPECT_EQ(copy->estimates->elements()[0], 1.5);

    std::unique_ptr<Equation> moved(eq.moveInto(nullptr));
    EXPECT_EQ(eq.estimates, nullptr);
    EXPECT_EQ(eq.hasEstimates, 0);
    EXPECT_EQ(eq.coefficientNames, nullptr);
    EXPECT_EQ(eq.estimationSpec(), nullptr);
    EXPECT_EQ(moved->hasEstimates, 1);
    EXPECT_EQ(moved->estimates->equation, moved.get());
    ASSERT_NE(moved->estimationSpec(), nullptr);
    EXPECT_STREQ(moved->estimationSpec()->text(), "Y = 1-@LOGIT(-(C(1) + C(2)*X))");

    // An explicit equation's estimation text is its specification text; the
    // alias moves to the target's own text.
    Equation explicitEq;
    explicitEq.setSpecificationAndCheck(1, vstring("Y = C(1) + C(2)*X"), nullptr, nullptr, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(explicitEq.estimationSpec(), &explicitEq.specText);
    std::unique_ptr<Equation> movedExplicit(explicitEq.moveInto(nullptr));
    ASSERT_NE(movedExplicit->estimationSpec(), nullptr);
    EXPECT_EQ(movedExplicit->estimationSpec(), &movedExplicit->specText);
}

// The default equation may be an untitled one (the last bare LS), held by
// its window only: when it goes, the workfile falls back to its first
// equation, in this workfile and in any other open one, instead of keeping
// a pointer to it.
TEST_F(EquationObject, AnUntitledDefaultEquationThatGoesLeavesNoDefaultBehind) {
    auto* named = new Equation;
    ASSERT_TRUE(named->rename(vstring("EQN"), 1, 1));
    auto* other = new workfile;
    WorkfileList::add(other, nullptr);
    for (workfile* wf : {wf_, other}) {
        auto* untitled = new Equation;
        wf->setDefaultEquation(untitled);
        ASSERT_EQ(wf->defaultEquation(), untitled);
        delete untitled;
        EXPECT_EQ(wf->defaultEquation(), wf == wf_ ? named : nullptr);
    }
    WorkfileList::forget(other);
    delete other;
    setCurrentWorkfile(wf_);
    delete named;
    EXPECT_EQ(wf_->defaultEquation(), nullptr);
}

TEST_F(EquationObject, AFailedProcedureKeepsThePreviousResults) {
    Equation eq;
    eq.setSpecificationAndCheck(1, vstring("Y C X"), nullptr, nullptr, nullptr);
    giveEstimates(eq, 2.5);
    vstring options[EquationOptionCount];
    options[0] = "D=L";
    // The family's code is no ordered method: its error distribution is
    // refused (614).
    eq.runEstimationProc(MethodCode::OrderedFamily, vstring("Y C"), options, nullptr, nullptr,
                         nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IllegalErrorDistribution);
    clearError();
    EXPECT_EQ(eq.methodCode, 1);
    EXPECT_STREQ(eq.specText.text(), "Y C X");
    EXPECT_TRUE(eq.options[0].empty());
    ASSERT_NE(eq.estimates, nullptr);
    EXPECT_EQ(eq.estimates->elements()[0], 2.5);
    EXPECT_EQ(eq.hasEstimates, 1);

    // Without results to keep, the new specification stays, without
    // estimates.
    Equation fresh;
    fresh.runEstimationProc(MethodCode::OrderedFamily, vstring("Y C"), options, nullptr, nullptr,
                            nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IllegalErrorDistribution);
    clearError();
    EXPECT_EQ(fresh.methodCode, MethodCode::OrderedFamily);
    EXPECT_STREQ(fresh.specText.text(), "Y C");
    EXPECT_EQ(fresh.estimates, nullptr);
}

TEST_F(EquationObject, IterationOptionsSetTheRunsSettings) {
    Equation eq;
    eq.options[0] = "M=50";
    eq.options[1] = "C=1e-30";
    eq.applyIterationOptions();
    EXPECT_EQ(iterationLimit, 50);
    EXPECT_EQ(convergenceCriterion, 1e-24);
    eq.options[0] = "M=0";
    eq.options[1] = "C=0.5";
    eq.applyIterationOptions();
    EXPECT_EQ(iterationLimit, 500);
    EXPECT_EQ(convergenceCriterion, 0.2);
    eq.options[0].clear();
    eq.options[1].clear();
    eq.applyIterationOptions();
}

TEST_F(EquationObject, ListSpecificationsAndTheirExplicitForm) {
    EXPECT_STREQ(explicitFormOfList(vstring("Y C X Z(-1)")).text(),
                 "Y = C(1) + C(2)*X + C(3)*Z(-1)");
    EXPECT_STREQ(explicitFormOfList(vstring("LOG(Y) X")).text(), "LOG(Y) = C(1)*X");
    explicitFormOfList(vstring("Y"));
    EXPECT_EQ(pendingErrorCode(), err::NoCoefficientsSpecified);
    clearError();
}

} // namespace
