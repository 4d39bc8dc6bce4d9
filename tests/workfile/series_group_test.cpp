// series_group_test.cpp - groups: members, data members, listwise covariance, the projection, files.
//
// Each test works in an annual workfile 1990-1999 of its own with two small
// series written out by hand:
//   X = 3 1 4 1 5 9 2 6 5 3
//   Y = 2 NA 1 5 NA 4 3 8 6 7
// The expected counts, covariances and quadratic forms are worked out by
// hand from these values (shown beside each check), never from the code.
#include "core/eval_value.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// NA is set at start-up, so the values are made when a test runs.
const std::vector<double> XValues = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3};
std::vector<double> yValues() {
    return {2, NA, 1, 5, NA, 4, 3, 8, 6, 7};
}

class SeriesGroupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = newWorkfile();
        x_ = makeSeries("X", XValues);
        y_ = makeSeries("Y", yValues());
    }
    void TearDown() override {
        clearError();
        temporaries_.clear();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
    }
    workfile* newWorkfile(int frequency = FreqAnnual, const char* start = "1990",
                          const char* end = "1999") {
        auto* wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        EXPECT_EQ(wf->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
        return wf;
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    // A named group of the workfile (which owns it).
    series_list* namedGroup(const char* name, const char* members) {
        auto* g = new series_list(30);
        g->addNames(vstring(members), 0, 0, 1, 1, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        EXPECT_EQ(g->rename(vstring(name), 1, 1), 1) << pendingErrorCode();
        return g;
    }
    // An unnamed group the test owns; repeats kept with allowDuplicates.
    series_list& tempGroup(const char* members, int allowDuplicates = 0) {
        temporaries_.push_back(std::make_unique<series_list>(30));
        temporaries_.back()->addNames(vstring(members), 0, allowDuplicates, 1, 1, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return *temporaries_.back();
    }
    sample& currentSample() { return *wf_->currentSample(); }
    void setSample(const char* text) {
        ASSERT_EQ(currentSample().setFromText(vstring(text), 0), 1) << pendingErrorCode();
    }
    static std::vector<std::string> labels(const var_list& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.emplace_back(list.memberName(i).text());
        return out;
    }
    // The value of a data member that answers a Scalar; NA with a note when
    // it answers anything else.
    static double scalarMember(series_list& g, const char* word) {
        EvalValue v = g.evalMember(vstring(word));
        auto* s = dynamic_cast<Scalar*>(v.value);
        EXPECT_NE(s, nullptr) << word << " error " << pendingErrorCode();
        EXPECT_TRUE(v.owned) << word;
        const double x = s != nullptr ? s->value : NA;
        if (v.owned) delete v.value;
        return x;
    }
    static std::string stringMember(series_list& g, const char* word) {
        EvalValue v = g.evalMember(vstring(word));
        auto* s = dynamic_cast<vstring*>(v.value);
        EXPECT_NE(s, nullptr) << word << " error " << pendingErrorCode();
        EXPECT_TRUE(v.owned) << word;
        const std::string text = s != nullptr ? s->text() : "";
        if (v.owned) delete v.value;
        return text;
    }

    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    series* y_ = nullptr;
    std::vector<workfile*> made_;
    std::vector<std::unique_ptr<series_list>> temporaries_;
};

// ---------------------------------------------------------------------------
// Construction

TEST_F(SeriesGroupTest, MaterialisedLagBecomesAnOwnedShiftedSeriesWithTheLabel) {
    var_list list(TypeSeries, 4);
    list.addNames(vstring("X X(-1)"), 0, 1, 0, 0, 0);
    ASSERT_EQ(list.count(), 2);

    series_list plain(list, false);
    EXPECT_EQ(labels(plain), (std::vector<std::string>{"X", "X(-1)"}));
    EXPECT_EQ(plain.memberAt(1), x_);
    EXPECT_EQ(plain.memberLag(1), -1);

    series_list copied(list, true);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(copied), (std::vector<std::string>{"X", "X(-1)"}));
    EXPECT_EQ(copied.memberAt(0), x_);
    auto* shifted = dynamic_cast<series*>(copied.memberAt(1));
    ASSERT_NE(shifted, nullptr);
    EXPECT_NE(shifted, x_);
    EXPECT_EQ(copied.memberLag(1), 0);
    EXPECT_FALSE(shifted->isNamed());
    EXPECT_EQ(shifted->counted, 1);
    // Value at t is X(t - 1): NA, then 3 1 4 ... 5.
    EXPECT_TRUE(isNA(shifted->values()[0]));
    for (int t = 1; t < 10; ++t)
        EXPECT_EQ(shifted->values()[t], XValues[std::size_t(t - 1)]) << t;
}

TEST_F(SeriesGroupTest, CopyIsANewGroupOfTheSameMembersUnderTheName) {
    series_list* g = namedGroup("G", "X Y(-2)");
    nobject* made = g->copy(vstring("H"));
    ASSERT_NE(made, nullptr) << pendingErrorCode();
    auto* h = dynamic_cast<series_list*>(wf_->findObject("H", 0, false));
    ASSERT_EQ(h, made);
    EXPECT_EQ(labels(*h), (std::vector<std::string>{"X", "Y(-2)"}));
    EXPECT_EQ(h->memberAt(1), y_);
    EXPECT_EQ(h->memberLag(1), -2);
}

// ---------------------------------------------------------------------------
// Members by name

TEST_F(SeriesGroupTest, DropNamesRemovesTheFirstMemberOfEachLabel) {
    series_list& g = tempGroup("X Y X(-1) Y X(-2)", 1);
    // "X( -1)" loses its blank; NOPE matches nothing; Y goes once.
    g.dropNames(vstring("X( -1) NOPE Y"));
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(g), (std::vector<std::string>{"X", "Y", "X(-2)"}));
}

TEST_F(SeriesGroupTest, AddSeriesFindsOrMakesANamedSeries) {
    series_list& g = tempGroup("X");
    EXPECT_EQ(g.addSeries(vstring("Y"), 1), 1);
    EXPECT_EQ(g.memberAt(1), y_);
    // A new name makes a named NA series of the workfile.
    EXPECT_EQ(g.addSeries(vstring("OUT"), 1), 2);
    auto* out = dynamic_cast<series*>(wf_->findObject("OUT", 0, false));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(g.memberAt(2), out);
    EXPECT_TRUE(isNA(out->values()[0]));
    // A member already there: its index, or error 451 when it must be new.
    EXPECT_EQ(g.addSeries(vstring("X"), 0), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(g.addSeries(vstring("X"), 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::DestinationSameAsSource);
    clearError();
    // A name held by a group is the wrong type.
    namedGroup("G", "X");
    EXPECT_EQ(g.addSeries(vstring("G"), 0), 0);
    EXPECT_EQ(pendingErrorCode(), err::ExistsWithWrongType);
    EXPECT_STREQ(pendingError.argument1.text(), "G");
    clearError();
    EXPECT_EQ(g.count(), 3);
}

TEST_F(SeriesGroupTest, AddEmptySeriesAddsOwnedNASeries) {
    series_list& g = tempGroup("X");
    g.addEmptySeries(2);
    ASSERT_EQ(g.count(), 3);
    for (int i = 1; i <= 2; ++i) {
        auto* s = dynamic_cast<series*>(g.memberAt(i));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isNamed());
        EXPECT_EQ(s->counted, 1);
        EXPECT_EQ(s->observationCount(), 10);
        EXPECT_TRUE(isNA(s->values()[9]));
    }
    EXPECT_NE(g.memberAt(1), g.memberAt(2));
}

TEST_F(SeriesGroupTest, ReplaceMemberKeepsLabelAndLag) {
    struct Case {
        int onlyUnlagged;
        int firstOnly;
        std::vector<bool> replaced; // for the members X, X(-1), Y, X
    };
    const Case cases[] = {
        {0, 0, {true, true, false, true}},
        {1, 0, {true, false, false, true}},
        {0, 1, {true, false, false, false}},
    };
    series* z = makeSeries("Z", {});
    for (const Case& c : cases) {
        series_list& g = tempGroup("X X(-1) Y");
        g.addMember(x_, 0, 0, AtListEnd, 1, nullptr);
        g.replaceMember(x_, z, c.onlyUnlagged, c.firstOnly);
        for (int i = 0; i < 4; ++i) {
            const bool isZ = g.memberAt(i) == z;
            EXPECT_EQ(isZ, c.replaced[std::size_t(i)])
                << "member " << i << " onlyUnlagged " << c.onlyUnlagged << " firstOnly "
                << c.firstOnly;
        }
        EXPECT_EQ(labels(g), (std::vector<std::string>{"X", "X(-1)", "Y", "X"}));
        EXPECT_EQ(g.memberLag(1), -1);
    }
}

TEST_F(SeriesGroupTest, IndexOfConstantIsTheLastMemberLabelledC) {
    EXPECT_EQ(tempGroup("X C Y C", 1).indexOfConstant(), 3);
    EXPECT_EQ(tempGroup("C X").indexOfConstant(), 0);
    EXPECT_EQ(tempGroup("X Y").indexOfConstant(), 0);
}

TEST_F(SeriesGroupTest, CheckIndexCoversMembersAndObservations) {
    series_list* g = namedGroup("G", "X Y X(-1)");
    struct Case {
        int column, row, valid;
    };
    const Case cases[] = {{0, 0, 1},  {2, 9, 1},  {3, 0, 0},
                          {0, 10, 0}, {-1, 0, 0}, {0, -1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(g->checkIndex(c.column, c.row, 0), c.valid) << c.column << "," << c.row;
        EXPECT_FALSE(errorPending());
    }
    // The report gives "(row,column)" 1-based and the group.
    EXPECT_EQ(g->checkIndex(3, 4, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotValidIndex);
    EXPECT_STREQ(pendingError.argument1.text(), "(5,4)");
    EXPECT_STREQ(pendingError.argument2.text(), "group G");
    clearError();
}

// ---------------------------------------------------------------------------
// Redefinition

TEST_F(SeriesGroupTest, RedefineWithABadListLeavesTheGroupAsItWas) {
    series_list* g = namedGroup("G", "X Y(-1)");
    g->redefine(vstring("X NOSUCH"));
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    clearError();
    EXPECT_EQ(labels(*g), (std::vector<std::string>{"X", "Y(-1)"}));
    // A good list replaces the members, lags and groups expanded.
    series_list* h = namedGroup("H", "X(-1)");
    g->redefine(vstring("H Y"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(*g), (std::vector<std::string>{"X(-1)", "Y"}));
    EXPECT_EQ(g->memberLag(0), -1);
    EXPECT_EQ(h->count(), 1);
}

// A group redefined from X Y to Y Z: Y keeps its settings, Z gets the
// defaults, the group's own settings stay. A member repeated takes the old
// settings once; a lag of X is another member than X.
TEST_F(SeriesGroupTest, RedefineKeepsTheReportSettingsOfTheMembersThatStay) {
    makeSeries("Z", XValues);
    series_list* g = namedGroup("G", "X Y");
    g->reportSpecCreating(1)->rowLabels[0] = vstring("Prices");
    g->entryReportSpec(0)->heading = vstring("Level of X");
    ReportEntrySpec& y = *g->entryReportSpec(1);
    y.heading = vstring("Rates");
    y.rowFormat[0] = reportformat::averageThenTransform | reportformat::percentChange;
    y.rowDigits[0] = 3;

    g->redefine(vstring("Y Z Y X(-1)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(*g), (std::vector<std::string>{"Y", "Z", "Y", "X(-1)"}));
    ASSERT_NE(g->getReportSpec(), nullptr);
    EXPECT_STREQ(g->getReportSpec()->rowLabels[0].value_or(vstring("none")).text(), "Prices");
    const ReportEntrySpec* kept = g->storedEntryReportSpec(0);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->heading.value_or(vstring("none")).text(), "Rates");
    EXPECT_EQ(kept->rowFormat[0], reportformat::averageThenTransform | reportformat::percentChange);
    EXPECT_EQ(kept->rowDigits[0], 3);
    const ReportEntrySpec defaults;
    for (int i : {1, 2, 3}) {
        SCOPED_TRACE(i);
        const ReportEntrySpec* fresh = g->storedEntryReportSpec(i);
        ASSERT_NE(fresh, nullptr);
        EXPECT_FALSE(fresh->heading.has_value());
        EXPECT_EQ(fresh->rowFormat[0], defaults.rowFormat[0]);
        EXPECT_EQ(fresh->rowDigits[0], ReportDigitsDefault);
    }
    // A group without report settings gets none from a redefinition.
    series_list* h = namedGroup("H", "X");
    h->redefine(vstring("X Y"));
    EXPECT_EQ(h->getReportSpec(), nullptr);
    EXPECT_EQ(h->storedEntryReportSpec(1), nullptr);
}

// ---------------------------------------------------------------------------
// Data members

TEST_F(SeriesGroupTest, NameCountAndSeriesNames) {
    series_list* g = namedGroup("G", "X Y X(-1)");
    EXPECT_EQ(scalarMember(*g, "@COUNT"), 3);
    EXPECT_EQ(scalarMember(*g, "COUNT"), 3);
    EXPECT_EQ(stringMember(*g, "@NAME"), "G");
    struct Case {
        const char* word;
        const char* label;
    };
    // Without a number the first member is meant.
    const Case names[] = {{"@SERIESNAME(1)", "X"},    {"@SERIESNAME(3)", "X(-1)"},
                          {"@SERIESNAME(2.9)", "Y"},  {"@SERIESNAME", "X"},
                          {"@SERIESNAME(A)", "X"}};
    for (const Case& c : names)
        EXPECT_EQ(stringMember(*g, c.word), c.label) << c.word;
    for (const char* bad : {"@SERIESNAME(0)", "@SERIESNAME(4)", "@SERIESNAME(-2)"}) {
        EvalValue v = g->evalMember(vstring(bad));
        EXPECT_EQ(v.value, nullptr) << bad;
        EXPECT_EQ(pendingErrorCode(), err::InvalidCoefficientOrMatrixIndex) << bad;
        clearError();
    }
    g->evalMember(vstring("@SERIESNAME(-2)"));
    EXPECT_STREQ(pendingError.argument2.text(), "-2");
    clearError();
    EvalValue v = g->evalMember(vstring("@MEAN"));
    EXPECT_EQ(v.value, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotMemberOrProcedure);
    EXPECT_STREQ(pendingError.argument1.text(), "@MEAN");
    EXPECT_STREQ(pendingError.argument2.text(), "G");
    clearError();
}

TEST_F(SeriesGroupTest, ObservationCountsFollowTheSampleAndTheLags) {
    series_list* g = namedGroup("G", "X Y X(-1)");
    struct Case {
        const char* sampleText;
        double maxObs, minObs, comObs;
    };
    const Case cases[] = {
        // All ten: X 10, Y 8 (1991, 1994 NA), X(-1) 9 (none before 1990);
        // common: all but 1990, 1991, 1994.
        {"@ALL", 10, 8, 7},
        // 1991-1995: X 5, Y 3, X(-1) 5; common 1992, 1993, 1995.
        {"1991 1995", 5, 3, 3},
        // 1990 alone: X 1, Y 1, X(-1) 0; nothing in common.
        {"1990 1990", 1, 0, 0},
    };
    for (const Case& c : cases) {
        setSample(c.sampleText);
        EXPECT_EQ(scalarMember(*g, "@MAXOBS"), c.maxObs) << c.sampleText;
        EXPECT_EQ(scalarMember(*g, "@MINOBS"), c.minObs) << c.sampleText;
        EXPECT_EQ(scalarMember(*g, "@COMOBS"), c.comObs) << c.sampleText;
    }
    // An empty group: no largest count (-1), the sample's count as smallest.
    setSample("1991 1995");
    series_list& empty = tempGroup("");
    EXPECT_EQ(scalarMember(empty, "@MAXOBS"), -1);
    EXPECT_EQ(scalarMember(empty, "@MINOBS"), 5);
    EXPECT_EQ(scalarMember(empty, "@COMOBS"), 5);
}

// ---------------------------------------------------------------------------
// Covariance

TEST_F(SeriesGroupTest, CovarianceUsesTheObservationsWhereNoMemberIsMissing) {
    series_list& g = tempGroup("X Y X(-1)");
    std::unique_ptr<TriangularMatrix> c(g.covarianceMatrix(&currentSample()));
    ASSERT_NE(c, nullptr) << pendingErrorCode();
    ASSERT_EQ(c->rowCount(), 3);
    // Common observations 1992 1993 1995-1999 (n = 7):
    //   X      4 1 9 2 6 5 3   sum 30  sum of squares 172
    //   Y      1 5 4 3 8 6 7   sum 34  sum of squares 200
    //   X(-1)  1 4 5 9 2 6 5   sum 32  sum of squares 188
    //   XY 150, X X(-1) 128, Y X(-1) 155.
    // cov(a, b) = (7 sum ab - sum a sum b) / 49.
    const double expected[3][3] = {{304.0 / 49, 30.0 / 49, -64.0 / 49},
                                   {30.0 / 49, 244.0 / 49, -3.0 / 49},
                                   {-64.0 / 49, -3.0 / 49, 292.0 / 49}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(c->cellValueOrNA(i, j), expected[i][j], 1e-13) << i << "," << j;
    // The sample itself is left as it was.
    EXPECT_EQ(currentSample().includedCount, 10);
}

TEST_F(SeriesGroupTest, CovarianceOfIdenticalMembersIsTheVarianceWithDivisorN) {
    // X over 1990-1999: sum 39, sum of squares 207; var = 207/10 - 3.9^2 = 5.49.
    series_list& g = tempGroup("X X", 1);
    std::unique_ptr<TriangularMatrix> c(g.covarianceMatrix(&currentSample()));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_NEAR(c->cellValueOrNA(i, j), 5.49, 1e-13);
    // Through the numeric slot without a sample: the current one.
    std::unique_ptr<TriangularMatrix> viaSlot(static_cast<nvMatrix&>(g).covarianceMatrix(nullptr));
    ASSERT_NE(viaSlot, nullptr);
    EXPECT_NEAR(viaSlot->cellValueOrNA(1, 0), 5.49, 1e-13);
}

TEST_F(SeriesGroupTest, CovarianceOverLongRunsWithAGap) {
    // 1000 undated observations, X(t) = t for t = 0..999, Y = 3X + 1 with
    // t = 500 missing: two runs of 500 and 499 observations. Over the 999
    // left, sum X = 499500 - 500 = 499000 and sum X^2 = 332833500 - 250000
    // = 332583500, so var X = (999 sum X^2 - (sum X)^2) / 999^2, cov(X, Y)
    // = 3 var X and var Y = 9 var X.
    wf_ = newWorkfile(FreqUndated, "1", "1000");
    std::vector<double> t(1000), y(1000);
    for (int i = 0; i < 1000; ++i) {
        t[std::size_t(i)] = i;
        y[std::size_t(i)] = 3.0 * i + 1;
    }
    y[500] = NA;
    makeSeries("X", t);
    makeSeries("Y", y);
    series_list& g = tempGroup("X Y");
    std::unique_ptr<TriangularMatrix> c(g.covarianceMatrix(&currentSample()));
    ASSERT_NE(c, nullptr) << pendingErrorCode();
    const double var = (999.0 * 332583500.0 - 499000.0 * 499000.0) / (999.0 * 999.0);
    EXPECT_NEAR(c->cellValueOrNA(0, 0), var, 1e-9 * var);
    EXPECT_NEAR(c->cellValueOrNA(0, 1), 3 * var, 3e-9 * var);
    EXPECT_NEAR(c->cellValueOrNA(1, 1), 9 * var, 9e-9 * var);
}

TEST_F(SeriesGroupTest, CovarianceWithoutCommonObservationsIsAllNA) {
    // 1991 and 1994 are the NA observations of Y.
    setSample("1991 1991 1994 1994");
    series_list& g = tempGroup("X Y");
    std::unique_ptr<TriangularMatrix> c(g.covarianceMatrix(&currentSample()));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->rowCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_TRUE(isNA(c->cellValueOrNA(i, j)));
    EXPECT_FALSE(errorPending());
}

// ---------------------------------------------------------------------------
// Projection of the unit vector

TEST_F(SeriesGroupTest, QuadFormOfOneSeriesIsTheSquaredSumOverTheSumOfSquares) {
    // X: (39)^2 / 207.
    series_list& g = tempGroup("X");
    EXPECT_NEAR(g.regressionQuadForm(currentSample()), 39.0 * 39.0 / 207.0, 1e-12);
    EXPECT_EQ(labels(g), (std::vector<std::string>{"C", "X"}));
    // A constant series gives n.
    makeSeries("K", std::vector<double>(10, 2.5));
    EXPECT_NEAR(tempGroup("K").regressionQuadForm(currentSample()), 10.0, 1e-10);
}

TEST_F(SeriesGroupTest, QuadFormDropsCollinearMembersFromTheGroup) {
    // 2X is collinear with X: the result is that of X alone and the group
    // loses the later one.
    std::vector<double> twice;
    for (double v : XValues)
        twice.push_back(2 * v);
    makeSeries("X2", twice);
    series_list& g = tempGroup("X X2");
    EXPECT_NEAR(g.regressionQuadForm(currentSample()), 39.0 * 39.0 / 207.0, 1e-9);
    EXPECT_EQ(labels(g), (std::vector<std::string>{"C", "X"}));
}

TEST_F(SeriesGroupTest, QuadFormOfTwoMembersGoesThroughTheInverse) {
    // X and T = 0..9: X'X = [207 198; 198 285], X'1 = (39, 45), det 19791;
    // 1'X(X'X)^-1X'1 = (285 39^2 - 2 198 39 45 + 207 45^2) / 19791
    //                = 157680 / 19791 = 5840 / 733.
    std::vector<double> t;
    for (int i = 0; i < 10; ++i)
        t.push_back(i);
    makeSeries("T", t);
    series_list& g = tempGroup("X T");
    EXPECT_NEAR(g.regressionQuadForm(currentSample()), 5840.0 / 733.0, 1e-12);
    EXPECT_EQ(g.count(), 3);
}

// ---------------------------------------------------------------------------
// Files

class GroupFileTest : public SeriesGroupTest {
  protected:
    void SetUp() override {
        SeriesGroupTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("quarix-group-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        SeriesGroupTest::TearDown();
        fs::remove_all(dir_);
    }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static std::vector<unsigned char> readBytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
    }
    workfile* reopen(const std::string& p) {
        auto* wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        readNative(*wf, vstring(p.c_str()));
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        return wf;
    }
    fs::path dir_;
};

TEST_F(GroupFileTest, SavedGroupComesBackAndSavesAgainToTheSameBytes) {
    namedGroup("G", "Y X(-1) X");
    namedGroup("H", "G(2) Y(1)");
    const std::string first = path("first.wf1");
    ASSERT_EQ(saveToFile(*wf_, vstring(first.c_str())), 1) << pendingErrorCode();
    workfile* back = reopen(first);
    auto* g = dynamic_cast<series_list*>(back->findObject("G", 0, false));
    auto* h = dynamic_cast<series_list*>(back->findObject("H", 0, false));
    ASSERT_NE(g, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(labels(*g), (std::vector<std::string>{"Y", "X(-1)", "X"}));
    EXPECT_EQ(labels(*h), (std::vector<std::string>{"X(-1)", "Y(1)"}));
    EXPECT_EQ(g->memberAt(1), back->findObject("X", 0, false));
    EXPECT_EQ(g->memberLag(1), -1);
    EXPECT_EQ(h->memberLag(1), 1);
    const std::string second = path("second.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    const auto a = readBytes(first);
    const auto b = readBytes(second);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

// A redefined group with report settings saves, reopens with them and
// saves again to the same bytes.
TEST_F(GroupFileTest, ReportSettingsOfARedefinedGroupComeBackAndSaveAgainToTheSameBytes) {
    makeSeries("Z", XValues);
    series_list* g = namedGroup("G", "X Y");
    g->reportSpecCreating(1)->naLabel = vstring("n.a.");
    g->entryReportSpec(1)->heading = vstring("Rates");
    g->redefine(vstring("Y Z"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const std::string first = path("first.wf1");
    ASSERT_EQ(saveToFile(*wf_, vstring(first.c_str())), 1) << pendingErrorCode();
    workfile* back = reopen(first);
    auto* read = dynamic_cast<series_list*>(back->findObject("G", 0, false));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(labels(*read), (std::vector<std::string>{"Y", "Z"}));
    ASSERT_NE(read->getReportSpec(), nullptr);
    EXPECT_STREQ(read->getReportSpec()->naLabel.text(), "n.a.");
    ASSERT_NE(read->storedEntryReportSpec(0), nullptr);
    EXPECT_STREQ(read->storedEntryReportSpec(0)->heading.value_or(vstring("none")).text(), "Rates");
    ASSERT_NE(read->storedEntryReportSpec(1), nullptr);
    EXPECT_FALSE(read->storedEntryReportSpec(1)->heading.has_value());
    const std::string second = path("second.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_TRUE(readBytes(first) == readBytes(second));
}

} // namespace
