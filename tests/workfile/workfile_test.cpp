// workfile_test.cpp - creating workfiles, their special objects, look-ups, contents and range
// changes.
//
// The series class is not part of these tests: a small stand-in series (type
// 44, its values in its data block) is installed through seriesServices() and
// adjusts itself to a range change as a series must, through
// shiftToNewRange. Expected values are worked out by hand from the dates.
#include "workfile/workfile.h"

#include "command/command_interpreter.h"
#include "core/engine_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "ui/headless_ui.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// A series as the workfile sees one: n doubles behind the object header.
class TestSeries : public nobject {
  public:
    TestSeries(int n, double value) { resizeTo(n, value); }
    int typeCode() const override { return TypeSeries; }
    int adjustToRange() override {
        const RangeChange* change = rangeChangeInProgress();
        if (change == nullptr) return 1;
        std::vector<double> old(values(), values() + count);
        resizeTo(change->newCount, 0.0);
        shiftToNewRange(old.data(), values(), *change);
        return 1;
    }
    double* values() const { return reinterpret_cast<double*>(data); }
    void resizeTo(int n, double value) {
        if (block == nullptr ? allocData(8LL * n) == nullptr : resizeData(8LL * n) == nullptr)
            return;
        count = n;
        std::fill(values(), values() + n, value);
    }
    std::vector<double> all() const { return {values(), values() + count}; }
    int count = 0;
};

// An object of a given type code, for names and default equations.
class TypedObject : public nobject {
  public:
    explicit TypedObject(int type) : type_(type) { allocData(0); }
    int typeCode() const override { return type_; }

  private:
    int type_;
};

nobject* makeTestSeries(int n, double value) {
    return new TestSeries(n, value);
}
void fillTestSeries(nobject& s, double value) {
    auto& series = static_cast<TestSeries&>(s);
    std::fill(series.values(), series.values() + series.count, value);
}
// A formula series named after its text; "BAD" does not compile.
nobject* makeTestFormula(const vstring& text, int) {
    if (std::strstr(text.text(), "BAD")) {
        raiseError(err::IllegalCommand);
        return nullptr;
    }
    auto* s = new TestSeries(currentWorkfile()->observationCount(), NA);
    std::strncpy(s->header()->name, text.text(), MaxObjectNameLength);
    return s;
}

class WorkfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        seriesServices() = {makeTestSeries, fillTestSeries, makeTestFormula};
        ui::install(&ui_);
    }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        delete orphan_;
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        ui::install(nullptr);
        clearError();
        seriesServices() = {};
    }
    workfile* make(int freq, const char* start, const char* end) {
        return makeNewWorkfile(freq, start, end, "");
    }
    TestSeries* addSeries(workfile& wf, const char* name, std::vector<double> values) {
        auto* s = new TestSeries(wf.observationCount(), NA);
        std::copy(values.begin(), values.end(), s->values());
        EXPECT_EQ(s->rename(name, 1, 1), 1);
        return s;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    nobject* orphan_ = nullptr;
};

// ---------------------------------------------------------------------------
// Creation

struct RangeCase {
    int frequency;
    const char* start;
    const char* end;
    int count; // 0: the creation fails with `error`
    int error;
};

TEST_F(WorkfileTest, CreatesRangesOfEveryFrequencyAndRefusesBadOnes) {
    const RangeCase cases[] = {
        {FreqAnnual, "1990", "2000", 11, 0},
        {FreqQuarterly, "1990:1", "2000:4", 44, 0},
        {FreqQuarterly, "1990", "1991", 8, 0}, // years complete to the first and last quarter
        {FreqMonthly, "1990:01", "1990:12", 12, 0},
        {FreqSemiannual, "1990:1", "1991:2", 4, 0},
        {FreqWeekly, "1/01/1990", "1/29/1990", 5, 0},
        {FreqDaily5, "1/01/1990", "1/12/1990", 10, 0}, // Monday to Friday of the next week
        {FreqDaily7, "1/01/1990", "1/31/1990", 31, 0},
        {FreqUndated, "1", "100", 100, 0},
        {FreqQuarterly, "1995:3", "1995:3", 1, 0},
        {FreqUndated, "1", "4000000", 4000000, 0},
        {FreqQuarterly, "1995:3", "1995:2", 0, err::RangeErrorInSmpl},
        {FreqUndated, "1", "4000001", 0, err::TooManyObservations},
        {FreqQuarterly, "1995:9", "1996:1", 0, err::IllegalDate},
        {FreqAnnual, "abc", "1999", 0, err::IllegalDate},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end);
        workfile* wf = make(c.frequency, c.start, c.end);
        if (c.count > 0) {
            ASSERT_NE(wf, nullptr);
            EXPECT_EQ(wf->observationCount(), c.count);
            EXPECT_EQ(wf->currentSample()->includedCount, c.count);
            EXPECT_EQ(wf->currentSample()->frequency, c.frequency);
            EXPECT_EQ(pendingErrorCode(), 0);
            delete wf;
        } else {
            EXPECT_EQ(wf, nullptr);
            EXPECT_EQ(pendingErrorCode(), c.error);
            EXPECT_EQ(WorkfileList::count(), 0) << "no partial workfile stays open";
            EXPECT_EQ(currentWorkfile(), nullptr);
            clearError();
        }
    }
}

TEST_F(WorkfileTest, FailedCreationRestoresThePreviousActiveWorkfile) {
    workfile* first = make(FreqAnnual, "1990", "1999");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(make(FreqAnnual, "1999", "1990"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::RangeErrorInSmpl);
    clearError();
    EXPECT_EQ(currentWorkfile(), first);
    EXPECT_EQ(WorkfileList::count(), 1);
    EXPECT_NE(first->findObject("RESID", 0, false), nullptr);
}

TEST_F(WorkfileTest, WithoutTheSeriesClassCreationIsNotAvailable) {
    seriesServices() = {};
    EXPECT_EQ(make(FreqAnnual, "1990", "1999"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
}

TEST_F(WorkfileTest, NewWorkfileHoldsItsSpecialObjects) {
    workfile* wf = makeNewWorkfile(FreqQuarterly, "1990:1", "1990:4", "macro");
    ASSERT_NE(wf, nullptr);
    EXPECT_STREQ(wf->nameText(), "MACRO");
    EXPECT_EQ(wf->typeCode(), TypeWorkfile);

    nobject* resid = wf->findObject("RESID", 0, false);
    ASSERT_NE(resid, nullptr);
    EXPECT_EQ(resid->typeCode(), TypeSeries);
    EXPECT_EQ(resid->isListed(), 1);
    EXPECT_TRUE(isNA(static_cast<TestSeries*>(resid)->values()[0]));

    auto* c = dynamic_cast<coefficient*>(wf->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->length(), 751);

    auto* constant = static_cast<TestSeries*>(wf->findObject("&&Const", 0, false));
    ASSERT_NE(constant, nullptr);
    EXPECT_EQ(constant->header()->listed, 0);
    EXPECT_EQ(constant->all(), std::vector<double>(4, 1.0));
    EXPECT_EQ(wf->countFiltered(), 2) << "C and RESID are listed, &&Const is not";
}

TEST_F(WorkfileTest, RequireWorkfileAndTheLimitOfOpenWorkfiles) {
    EXPECT_EQ(requireWorkfile(), 1);
    EXPECT_EQ(pendingErrorCode(), err::NoWorkfile);
    clearError();
    for (int i = 0; i < MaxOpenWorkfiles; ++i)
        ASSERT_NE(make(FreqAnnual, "1990", "1991"), nullptr) << i;
    EXPECT_EQ(requireWorkfile(), 0);
    EXPECT_EQ(make(FreqAnnual, "1990", "1991"), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::TooManyWorkfiles);
    EXPECT_EQ(WorkfileList::count(), MaxOpenWorkfiles);
}

// ---------------------------------------------------------------------------
// Objects: naming, look-up, deletion

TEST_F(WorkfileTest, NamesThatClashAreReservedOrTooLongAreRefused) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    addSeries(*wf, "X", {});
    addSeries(*wf, "ABCDEFGHIJKLMNOPQRSTUVWX", {});
    struct Case {
        const char* name;
        int error;
    } cases[] = {
        {"X", err::AlreadyExists},
        {"RESID", err::AlreadyExists},
        {"LOG", err::IllegalOrReservedName},
        {"1ABC", err::IllegalOrReservedName},
        {"", 0}, // nothing to name: refused without an error
        // A longer name is cut to its first 24 characters, which are taken.
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", err::AlreadyExists},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* s = new TestSeries(5, NA);
        EXPECT_EQ(s->rename(c.name, 1, 1), 0);
        EXPECT_EQ(pendingErrorCode(), c.error);
        clearError();
        delete s;
    }
}

TEST_F(WorkfileTest, RenamesAndDeletesObjects) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    TestSeries* x = addSeries(*wf, "X", {});
    EXPECT_EQ(wf->renameObject("X", "Y", 1), 1);
    EXPECT_EQ(wf->findObject("X", 0, false), nullptr);
    EXPECT_EQ(wf->findObject("Y", 0, false), x);

    EXPECT_EQ(wf->renameObject("NOPE", "Z", 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_STREQ(pendingError.argument1.text(), "NOPE");
    clearError();

    EXPECT_EQ(wf->deleteObject("Y", 0, true), 1);
    EXPECT_EQ(wf->findObject("Y", 0, false), nullptr);
    EXPECT_EQ(wf->deleteObject("RESID", 0, true), 0);
    EXPECT_EQ(pendingErrorCode(), err::CannotRenameOrDelete);
    clearError();
    EXPECT_NE(wf->findObject("RESID", 0, false), nullptr);
}

TEST_F(WorkfileTest, FindObjectSelectsByClassAndReports) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    addSeries(*wf, "X", {});
    EXPECT_NE(wf->findObject("X", TypeSeries, false), nullptr);
    EXPECT_NE(wf->findObject("X", TypeAnyData, false), nullptr);
    EXPECT_NE(wf->findObject("C", TypeAnyData, false), nullptr);
    EXPECT_EQ(wf->findObject("X", TypeSample, false), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(wf->findObject("X", TypeSample, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
}

TEST_F(WorkfileTest, FindSeriesFollowsTheRulesForNamesAndFormulas) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    TestSeries* x = addSeries(*wf, "X", {});

    EXPECT_EQ(wf->findSeries("X(3)", false, true), x);
    EXPECT_EQ(wf->findSeries("C", false, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotASeries);
    clearError();
    EXPECT_EQ(wf->findSeries("ZZ", false, false), nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(wf->findSeries("ZZ", true, true), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined)
        << "a plain name makes no formula without database search";
    clearError();

    nobject* log1 = wf->findSeries("LOG(X)", true, true);
    ASSERT_NE(log1, nullptr);
    EXPECT_EQ(wf->findSeries("LOG(X)", true, true), log1) << "one series per expression";
    EXPECT_EQ(wf->formulas()->count, 1);

    // "X::DB" is a link to the object DB of the database X, made once.
    nobject* link = wf->findSeries("X::DB", true, true);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(wf->findSeries("X::DB", true, true), link) << "one series per link";
    EXPECT_EQ(wf->formulas()->count, 2);
    EXPECT_EQ(wf->findSeries("BAD+1", true, false), nullptr);
    EXPECT_FALSE(errorPending()) << "without report the formula's error is dropped";
    EXPECT_EQ(wf->formulas()->count, 2);
}

// View 80 of a workfile is its label view, which the tables module makes
// for the workfile; any other view is the workfile itself.
nobject* labelTableOf = nullptr;
nobject* testLabelTable(nobject& object) {
    labelTableOf = &object;
    return new TypedObject(TypeTable);
}

TEST_F(WorkfileTest, LabelViewIsMadeForTheWorkfile) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    auto* const installed = tableServices().makeLabelTable;
    tableServices().makeLabelTable = testLabelTable;
    nobject* view = wf->makeView(80, 0);
    tableServices().makeLabelTable = installed;
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(labelTableOf, wf);
    EXPECT_EQ(view->typeCode(), TypeTable);
    delete view;
    EXPECT_EQ(wf->makeView(0, 0), wf);
}

TEST_F(WorkfileTest, DefaultNamesAndTheDefaultEquation) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    TestSeries probe(5, NA);
    EXPECT_STREQ(defaultObjectName(probe).text(), "SER01");
    addSeries(*wf, "SER01", {});
    EXPECT_STREQ(defaultObjectName(probe).text(), "SER02");
    TypedObject graph(TypeGraph);
    EXPECT_STREQ(defaultObjectName(graph).text(), "GRAPH01");

    EXPECT_EQ(wf->setDefaultEquation(nullptr), nullptr);
    auto* eqB = new TypedObject(TypeEquation);
    auto* eqA = new TypedObject(TypeEquation);
    EXPECT_STREQ(defaultObjectName(*eqA).text(), "EQ01");
    ASSERT_EQ(eqB->rename("EQB", 1, 1), 1);
    ASSERT_EQ(eqA->rename("EQA", 1, 1), 1);
    EXPECT_EQ(wf->setDefaultEquation(nullptr), eqA) << "the first in name order";
    EXPECT_EQ(wf->setDefaultEquation(eqB), eqB);
    EXPECT_EQ(wf->setDefaultEquation(&graph), eqB) << "not an equation: the default stays";
}

TEST_F(WorkfileTest, CollectObjectsLeavesOutTheSpecialObjectsUnlessAsked) {
    workfile* wf = make(FreqAnnual, "1990", "1994");
    ASSERT_NE(wf, nullptr);
    addSeries(*wf, "X1", {});
    addSeries(*wf, "X2", {});
    objectList found(0, true);
    wf->collectObjects(found, "*", false, false);
    EXPECT_STREQ(found.namesText(false, true).text(), "X1 X2 ");
    wf->collectObjects(found, "*", false, true);
    EXPECT_STREQ(found.namesText(false, true).text(), "C RESID X1 X2 ");
    wf->collectObjects(found, "*", true, true);
    EXPECT_STREQ(found.namesText(false, true).text(), "RESID X1 X2 ");
}

// ---------------------------------------------------------------------------
// Range changes

TEST_F(WorkfileTest, RangeChangesCutAndPadSeries) {
    workfile* wf = make(FreqQuarterly, "1990:1", "1990:4");
    ASSERT_NE(wf, nullptr);
    TestSeries* x = addSeries(*wf, "X", {1, 2, 3, 4});
    auto* constant = static_cast<TestSeries*>(wf->findObject("&&Const", 0, false));

    // Before the start and after the end.
    ASSERT_EQ(wf->changeRange("1989:3", "1991:2", 1), 1);
    EXPECT_EQ(wf->observationCount(), 8);
    const std::vector<double> grown = x->all();
    ASSERT_EQ(grown.size(), 8u);
    for (int i : {0, 1, 6, 7})
        EXPECT_TRUE(isNA(grown[i])) << i;
    EXPECT_EQ(std::vector<double>(grown.begin() + 2, grown.begin() + 6),
              (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(constant->all(), std::vector<double>(8, 1.0));
    EXPECT_STREQ(wf->currentSample()->formatObs(0).text(), "1989:3");

    // Shorter at both ends; inside a program nothing is asked.
    commandInterpreter.setProgramRunning(true);
    ASSERT_EQ(wf->changeRange("1990:2", "1990:3", 1), 1);
    EXPECT_EQ(x->all(), (std::vector<double>{2, 3}));
    EXPECT_EQ(out_.str().find("Data will be truncated"), std::string::npos);
}

TEST_F(WorkfileTest, CuttingTheRangeAsksFirstOutsidePrograms) {
    workfile* wf = make(FreqAnnual, "1990", "1999");
    ASSERT_NE(wf, nullptr);
    ui_.queueAnswer(ui::IdNo);
    EXPECT_EQ(wf->changeRange("1992", "1999", 1), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(wf->observationCount(), 10);
    EXPECT_NE(out_.str().find("1992 to 1999 excludes part of the current workfile range. Data "
                              "will be truncated."),
              std::string::npos);
    EXPECT_EQ(wf->changeRange("1992", "1999", 1), 1) << "the default answer is Yes";
    EXPECT_EQ(wf->observationCount(), 8);
}

TEST_F(WorkfileTest, ExtendRangeOnlyGrows) {
    workfile* wf = make(FreqAnnual, "1990", "1999");
    ASSERT_NE(wf, nullptr);
    TestSeries* x = addSeries(*wf, "X", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_EQ(wf->extendRange("1992", "1995"), 1);
    EXPECT_EQ(wf->observationCount(), 10);
    ASSERT_EQ(wf->extendRange("1988", "1995"), 1);
    EXPECT_EQ(wf->observationCount(), 12);
    EXPECT_EQ(x->values()[2], 0.0);
    EXPECT_EQ(x->values()[11], 9.0);
}

TEST_F(WorkfileTest, ResizeRefusesTooManyObservations) {
    workfile* wf = make(FreqUndated, "1", "10");
    ASSERT_NE(wf, nullptr);
    EXPECT_EQ(wf->resize("1", MaxWorkfileObservations + 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::TooManyObservations);
    clearError();
    EXPECT_EQ(wf->resize("1", -1), 0);
    EXPECT_EQ(pendingErrorCode(), err::TooManyObservations);
    clearError();
    EXPECT_EQ(wf->observationCount(), 10);
}

TEST_F(WorkfileTest, SamplesTakeTheNewRange) {
    workfile* wf = make(FreqQuarterly, "1990:1", "2000:4");
    ASSERT_NE(wf, nullptr);
    auto* s1 = new sample();
    ASSERT_EQ(s1->rename("S1", 1, 1), 1);
    ASSERT_EQ(s1->setFromText("1999:1 2000:4", 0), 1);
    auto* s2 = new sample();
    ASSERT_EQ(s2->rename("S2", 1, 1), 1);
    ASSERT_EQ(s2->setFromText("1991:1 1991:4", 0), 1);
    ASSERT_EQ(wf->currentSample()->setFromText("1995:1 1996:4", 0), 1);

    commandInterpreter.setProgramRunning(true);
    ASSERT_EQ(wf->changeRange("1991:1", "1997:4", 1), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(s1->obsCount, 28);
    EXPECT_EQ(s1->includedCount, 28) << "pairs outside the range: the whole range, silently";
    EXPECT_STREQ(s1->text.text(), "1991:1 1997:4");
    EXPECT_EQ(s2->obsCount, 28);
    EXPECT_EQ(s2->first, 0);
    EXPECT_EQ(s2->last, 3);
    EXPECT_STREQ(s2->text.text(), "1991:1 1991:4");
    const sample* current = wf->currentSample();
    EXPECT_EQ(current->first, 16);
    EXPECT_EQ(current->last, 23);
    EXPECT_EQ(out_.str().find("Error"), std::string::npos) << "nothing was reported";
}

TEST_F(WorkfileTest, ShiftToNewRangeCutsAndPads) {
    const double old[] = {1, 2, 3, 4};
    struct Case {
        int offset, newCount;
        std::vector<double> expected; // -1 for NA
    } cases[] = {
        {0, 4, {1, 2, 3, 4}}, {1, 2, {2, 3}},    {-2, 7, {-1, -1, 1, 2, 3, 4, -1}},
        {5, 2, {-1, -1}},     {-3, 2, {-1, -1}}, {3, 3, {4, -1, -1}},
    };
    for (const Case& c : cases) {
        RangeChange change;
        change.offset = c.offset;
        change.oldCount = 4;
        change.newCount = c.newCount;
        std::vector<double> got(c.newCount, 99.0);
        shiftToNewRange(old, got.data(), change);
        for (int i = 0; i < c.newCount; ++i) {
            if (c.expected[i] < 0)
                EXPECT_TRUE(isNA(got[i])) << c.offset << " " << i;
            else
                EXPECT_EQ(got[i], c.expected[i]) << c.offset << " " << i;
        }
    }
}

} // namespace
