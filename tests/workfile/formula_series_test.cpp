// formula_series_test.cpp - formula and link series: the computable range, recomputation after a
// whole or a one-observation change, renames, deletions and returns of a source, links.
//
// Formula series are made the way lists make them, through the workfile's
// findOrMakeAutoSeries, so they live in the workfile's formula list and go
// with it. X holds 0, 1, 2, ... unless a case says otherwise.
#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "workfile/formula_series.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

class FormulaSeriesTest : public ::testing::Test {
  protected:
    void open(const char* first, const char* last) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring(first), vstring(last)), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        clearError();
    }
    series* makeTrend(const char* name) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (int t = 0; t < s->observationCount(); ++t)
            s->values()[t] = t;
        return s;
    }
    series* formula(const char* text) {
        nobject* made = wf_->findOrMakeAutoSeries(vstring(text), true, false, false);
        EXPECT_FALSE(errorPending()) << pendingErrorCode() << " for " << text;
        return dynamic_cast<series*>(made);
    }
    static seriesDependencySpec& record(const series& s) { return *seriesRecordOf(s); }

    workfile* wf_ = nullptr;
};

TEST_F(FormulaSeriesTest, ALagOfTwoAndALeadOfOneComputeObservationsTwoToNinetyEight) {
    open("1", "100");
    series* x = makeTrend("X");
    series* f = formula("X(-2)+X(1)");
    ASSERT_NE(f, nullptr);
    // Linked both ways: X is its one source, it is X's one dependent.
    EXPECT_EQ(sourcesCount(*f), 1);
    EXPECT_EQ(dependentsCount(*x), 1);
    EXPECT_EQ(record(*f).kind, FormulaKind::Formula);
    EXPECT_EQ(record(*f).first, 2);
    EXPECT_EQ(record(*f).last, 98);
    const double* v = f->values();
    EXPECT_TRUE(isNA(v[0]));
    EXPECT_TRUE(isNA(v[1]));
    EXPECT_EQ(v[2], 0.0 + 3.0);
    EXPECT_EQ(v[50], 48.0 + 51.0);
    EXPECT_EQ(v[98], 96.0 + 99.0);
    EXPECT_TRUE(isNA(v[99]));
    EXPECT_EQ(f->isLinked(), 0);
    // The same expression is the same series.
    EXPECT_EQ(formula("X(-2)+X(1)"), f);
}

TEST_F(FormulaSeriesTest, OneChangedObservationRecomputesOnlyTheObservationThatReadsIt) {
    open("1", "20");
    series* x = makeTrend("X");
    series* f = formula("X(-2)*10");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->values()[12], 100.0);
    // Observation 11 changes unnoticed; only observation 10 is announced.
    x->values()[10] = 7;
    x->values()[11] = 8;
    x->markModified();
    notifyValueChanged(*x, 10, 0);
    EXPECT_EQ(f->values()[12], 70.0);
    EXPECT_EQ(f->values()[13], 110.0); // not recomputed
    // A change of the whole series recomputes every observation.
    notifyDependents(*x, 0);
    EXPECT_EQ(f->values()[13], 80.0);
    EXPECT_TRUE(isNA(f->values()[1]));
}

TEST_F(FormulaSeriesTest, AStatisticOfASourceFollowsEveryChange) {
    open("1", "3");
    series* x = makeTrend("X"); // 0 1 2, mean 1
    series* f = formula("X-@MEAN(X)");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->values()[0], -1.0);
    // X becomes 0 1 5, mean 2: the observations that did not read X(2)
    // change too.
    x->values()[2] = 5;
    x->markModified();
    notifyValueChanged(*x, 2, 0);
    EXPECT_EQ(f->values()[0], -2.0);
    EXPECT_EQ(f->values()[1], -1.0);
    EXPECT_EQ(f->values()[2], 3.0);
}

TEST_F(FormulaSeriesTest, ARenamedSourceIsRenamedEverywhereInTheFormula) {
    open("1", "10");
    makeTrend("X");
    series* f = formula("X+X(-1)");
    ASSERT_NE(f, nullptr);
    const std::string before = f->name().c_str();
    ASSERT_EQ(wf_->renameObject("X", vstring("Y"), 1), 1) << pendingErrorCode();
    std::string expected = before;
    for (std::size_t at; (at = expected.find('X')) != std::string::npos;)
        expected[at] = 'Y';
    EXPECT_EQ(std::string(f->name().c_str()), expected);
    EXPECT_EQ(expected.find('X'), std::string::npos);
    EXPECT_EQ(std::count(expected.begin(), expected.end(), 'Y'), 2);
    // It still computes from the renamed series: 3 + 2 at observation 3.
    EXPECT_EQ(f->values()[3], 5.0);
}

TEST_F(FormulaSeriesTest, ADeletedSourceMakesItNAUntilTheNameReturns) {
    open("1", "6");
    makeTrend("X");
    series* f = formula("X*2");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->values()[3], 6.0);
    ASSERT_EQ(wf_->deleteObject("X", TypeSeries, true), 1) << pendingErrorCode();
    EXPECT_EQ(record(*f).active, 0);
    for (int t = 0; t < 6; ++t)
        EXPECT_TRUE(isNA(f->values()[t])) << t;
    auto* back = new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    for (int t = 0; t < 6; ++t)
        back->values()[t] = 10 + t;
    // Naming the series happened before its values: a change tells the formula.
    notifyDependents(*back, 0);
    EXPECT_EQ(record(*f).active, 1);
    EXPECT_EQ(f->values()[3], 26.0);
}

TEST_F(FormulaSeriesTest, ARangeChangeTakesTheNewEndOfTheComputableRange) {
    open("1", "10");
    series* x = makeTrend("X");
    series* f = formula("X(1)-X");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(record(*f).last, 8);
    ASSERT_EQ(wf_->changeRange(vstring("1"), vstring("12"), 0), 1) << pendingErrorCode();
    EXPECT_EQ(record(*f).last, 10);
    EXPECT_EQ(f->observationCount(), 12);
    EXPECT_EQ(f->values()[8], 1.0);
    EXPECT_TRUE(isNA(f->values()[9])); // X is NA at observation 10 of the new range
    x->values()[10] = 10;
    x->values()[11] = 11;
    notifyDependents(*x, 0);
    EXPECT_EQ(f->values()[10], 1.0);
    EXPECT_TRUE(isNA(f->values()[11]));
}

TEST_F(FormulaSeriesTest, ATextThatDoesNotCompileLeavesNoRecord) {
    open("1", "5");
    makeTrend("X");
    const struct {
        const char* text;
        int code;
    } cases[] = {{"LOG(NOTHERE)", err::NotDefined}, {"X+", err::SyntaxError}};
    for (const auto& c : cases) {
        clearError();
        series s(3, vstring(c.text));
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        EXPECT_EQ(dependencyRecord(s), nullptr) << c.text;
        clearError();
    }
    EXPECT_EQ(wf_->formulas()->count, 0);
}

TEST_F(FormulaSeriesTest, LinksWithoutTheirObjectOrDatabaseRaiseTheirFault) {
    open("1", "5");
    const struct {
        const char* text;
        int kind;
        int code;
    } cases[] = {
        // A plain name is a link; automatic search is off, so it is not found.
        {"GDP", FormulaKind::Automatic, err::WasNotFound},
        {"GDP", FormulaKind::Link, err::WasNotFound},
        // There is no default database; a named one that does not exist
        // reports itself.
        {"::GDP", FormulaKind::Automatic, err::WasNotFound},
        {"MACRO::GDP", FormulaKind::Automatic, err::DatabaseNotFound},
    };
    for (const auto& c : cases) {
        clearError();
        series s(c.kind, vstring(c.text));
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        clearError();
    }
    // A database part whose name holds a blank makes the text a formula.
    series s(3, vstring("MY DB::GDP"));
    EXPECT_TRUE(errorPending());
    EXPECT_NE(pendingErrorCode(), err::WasNotFound);
    EXPECT_NE(pendingErrorCode(), err::DatabaseNotFound);
    clearError();
}

} // namespace
