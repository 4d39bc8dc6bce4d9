// member_list_test.cpp - member lists and the name-list language.
//
// Each test works in an annual workfile 1990-1999 of its own, made active for
// the test, with small series whose values are written out by hand. The
// expected members, labels and values are worked out from the words of the
// list, not taken from the code.
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/string_array.h"
#include "core/wildcard.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using member_list_detail::nextListWord;
using member_list_detail::splitTrailingOptions;

// ---------------------------------------------------------------------------
// Wildcard patterns

struct WildcardCase {
    const char* name;
    const char* pattern;
    int ignoreCase;
    int expected;
};

TEST(WildcardMatch, PatternsAgainstNames) {
    const std::string longName(130, 'A');
    const std::string pattern128(128, 'A');
    const WildcardCase cases[] = {
        {"", "*", 1, 1},
        {"GDP", "*", 1, 1},
        {"", "?", 1, 0},
        {"A", "A*", 1, 1},
        {"AB", "A*B*B", 1, 0},
        {"ABAB", "*AB", 1, 1},
        {"ABC", "AB", 1, 0},
        {"ABC", "a?c", 1, 1},
        {"ABC", "a?c", 0, 0},
        {"AXYB", "A*B", 1, 1},
        {"AXYBC", "A*B", 1, 0},
        {"XAB", "*A*B", 1, 1},
        {"ABBC", "A*B*C", 1, 1},
        {"ACB", "A*B*C", 1, 0},
        {"A", "A B", 1, 1},
        {"AB", "A B", 1, 0},
        {longName.c_str(), pattern128.c_str(), 1, 1},
        {"X1", "X?", 1, 1},
        {"X12", "X?", 1, 0},
        {"gdp_us", "GDP*", 1, 1},
    };
    for (const WildcardCase& c : cases)
        EXPECT_EQ(matchWildcard(c.name, c.pattern, c.ignoreCase), c.expected)
            << "name " << c.name << " pattern " << c.pattern << " ignore case " << c.ignoreCase;
    EXPECT_EQ(matchWildcardNoCase("m1", "M?"), 1);
}

// ---------------------------------------------------------------------------
// Words of a list and trailing groups

std::vector<std::string> wordsOf(const char* text) {
    std::vector<std::string> words;
    int position = 0;
    for (int guard = 0; guard < 50; ++guard) {
        const vstring word = nextListWord(vstring(text), position);
        if (errorPending() || word.empty()) break;
        words.emplace_back(word.text());
    }
    return words;
}

TEST(NameListWords, WordsKeepTheirParenthesisedGroups) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"Y C X(-1) AR(1)", {"Y", "C", "X(-1)", "AR(1)"}},
        {"LOG(X)*2 Z", {"LOG(X)*2", "Z"}},
        {"  X(-1 TO -4)   Y ", {"X(-1 TO -4)", "Y"}},
        {"F(X) Y", {"F(X)", "Y"}},
        {"A \"B C\" D", {"A", "\"B C\"", "D"}},
        {"X @ Y", {"X"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        clearError();
        EXPECT_EQ(wordsOf(c.text), c.words) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST(NameListWords, UnbalancedTextsRaiseTheirErrors) {
    const struct {
        const char* text;
        int code;
    } cases[] = {{"X(-1", err::UnmatchedParenthesis},
                 {"X) Y", err::UnmatchedParenthesis},
                 {"\"AB", err::UnmatchedQuotes}};
    for (const auto& c : cases) {
        clearError();
        wordsOf(c.text);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
    }
    clearError();
}

TEST(NameListWords, AWordIsCutAfter2000Characters) {
    clearError();
    const std::string text(2500, 'A');
    int position = 0;
    const vstring first = nextListWord(vstring(text.c_str()), position);
    const vstring second = nextListWord(vstring(text.c_str()), position);
    EXPECT_EQ(first.length(), 2000);
    EXPECT_EQ(second.length(), 500);
}

TEST(TrailingOptions, SplitsOnlyAClosedFinalGroup) {
    struct Case {
        const char* word;
        bool split;
        const char* head;
        std::vector<std::string> options;
    } cases[] = {
        {"LS(D,H)", true, "LS", {"D", "H"}},
        {"LS(D) Y", false, "LS(D) Y", {}},
        {"LS(D", false, "LS(D", {}},
        {"LS(A,,B)", true, "LS", {"A", "", "B"}},
        {"D(X(-1), 2)", true, "D", {"X(-1)", "2"}},
        {"X(-1 TO -4)", true, "X", {"-1 TO -4"}},
        {"(X+Y)", true, "", {"X+Y"}},
        {"X", false, "X", {}},
    };
    for (const Case& c : cases) {
        clearError();
        vstring word(c.word);
        std::vector<vstring> options;
        EXPECT_EQ(splitTrailingOptions(word, options, 20), c.split) << c.word;
        EXPECT_STREQ(word.text(), c.head) << c.word;
        std::vector<std::string> got;
        for (const vstring& o : options)
            got.emplace_back(o.text());
        EXPECT_EQ(got, c.options) << c.word;
    }
}

TEST(TrailingOptions, MoreOptionsThanRoomRaise216) {
    clearError();
    vstring word("LS(1,2,3)");
    std::vector<vstring> options;
    EXPECT_FALSE(splitTrailingOptions(word, options, 2));
    EXPECT_EQ(pendingErrorCode(), err::TooManyArguments);
    EXPECT_STREQ(pendingError.argument2.text(), "in LS(1,2,3)");
    clearError();
}

// ---------------------------------------------------------------------------
// Lists in a workfile

const double Missing = std::numeric_limits<double>::quiet_NaN();

class MemberListTest : public ::testing::Test {
  protected:
    void SetUp() override { open(FreqAnnual, "1990", "1999"); }
    void open(int frequency, const char* start, const char* end) {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
    }
    void TearDown() override {
        clearError();
        lists_.clear();
        if (wf_ != nullptr) {
            WorkfileList::forget(wf_);
            delete wf_;
        }
        seriesServices().makeFormulaSeries = savedFormulaService_;
        clearError();
    }
    series* makeSeries(const char* name, const std::vector<double>& values = {}) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size() && int(i) < s->observationCount(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    var_list& newList(int memberClass = TypeSeries) {
        lists_.push_back(std::make_unique<var_list>(memberClass, 0));
        return *lists_.back();
    }
    std::vector<std::string> labels(const var_list& list) {
        std::vector<std::string> out;
        for (int i = 0; i < list.count(); ++i)
            out.emplace_back(list.memberName(i).text());
        return out;
    }
    std::vector<int> lags(const var_list& list) {
        std::vector<int> out;
        for (int i = 0; i < list.count(); ++i)
            out.push_back(list.memberLag(i));
        return out;
    }
    nobject* constantSeries() {
        return static_cast<nobject*>(wf_->objects()->findByName(ConstantSeriesName));
    }

    workfile* wf_ = nullptr;
    std::vector<std::unique_ptr<var_list>> lists_;
    decltype(seriesServices().makeFormulaSeries) savedFormulaService_ =
        seriesServices().makeFormulaSeries;
};

// A formula series as the expression compiler will make it: unnamed,
// counted with no reference yet, its formula in its dependency record, kept
// in the workfile's formula list.
nobject* makeTestFormulaSeries(const vstring& text, int kind) {
    series* s = series::makeUnnamed(activeObservationCount(), 0.0);
    s->counted = 1;
    s->references = 0;
    s->makeDependencySpec(text, kind);
    currentWorkfile()->formulas()->insert(s);
    return s;
}

TEST_F(MemberListTest, ALaggedNameAddsTheSeriesWithItsLagOnce) {
    series* x = makeSeries("X");
    var_list& list = newList();
    EXPECT_EQ(list.addName(vstring("X(-1)")), 0);
    EXPECT_EQ(list.memberAt(0), x);
    EXPECT_EQ(list.memberLag(0), -1);
    EXPECT_EQ(labels(list), std::vector<std::string>{"X(-1)"});
    // Without duplicates the same word answers the first index.
    EXPECT_EQ(list.addName(vstring("X(-1)")), 0);
    EXPECT_EQ(list.count(), 1);
    // With duplicates it is added again; X(-2) is another member.
    EXPECT_EQ(list.addName(vstring("X(-1)"), {.allowDuplicates = true}), 1);
    EXPECT_EQ(list.addName(vstring("X(-2)")), 2);
    EXPECT_FALSE(errorPending());
}

TEST_F(MemberListTest, TheSampleAdjustmentReadsTheMembersAtTheirLags) {
    // Annual 1990 to 1999: Y is NA in 1995, X(+1) reads past 1999.
    series* y = makeSeries("Y", {1, 2, 3, 4, 5, NA, 7, 8, 9, 10});
    makeSeries("X", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    var_list& list = newList();
    list.addName(vstring("Y(-1)"));
    list.addName(vstring("X(1)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const SampleDataList data = sampleDataOf(list);
    ASSERT_EQ(data.count(), 2);
    EXPECT_EQ(data.members[0].offset, -1);
    EXPECT_EQ(data.members[0].source, y);
    EXPECT_TRUE(isNA(data.members[0].at(6))); // Y in 1995
    EXPECT_EQ(data.members[0].at(7), 7.0);
    EXPECT_EQ(data.minLag(), -1);
    EXPECT_EQ(data.maxLag(), 1);
    sample over(10, wf_->dateBase());
    // 1990 for the lag, 1999 for the lead, 1996 for Y(-1) = NA.
    EXPECT_EQ(over.excludeNA(data, nullptr, 0, 0, 9999), 3);
    EXPECT_EQ(over.includedCount, 7);
    EXPECT_FALSE(over.isIncluded(6));
}

TEST_F(MemberListTest, LagRangesAddOneMemberPerLagInTheirDirection) {
    makeSeries("X");
    const struct {
        const char* word;
        std::vector<std::string> labels;
        std::vector<int> lags;
    } cases[] = {
        {"X(-1 TO -3)", {"X(-1)", "X(-2)", "X(-3)"}, {-1, -2, -3}},
        {"X(3 TO 1)", {"X(3)", "X(2)", "X(1)"}, {3, 2, 1}},
        {"X(TO 2)", {"X", "X(1)", "X(2)"}, {0, 1, 2}},
        {"X(-1 TO 1)", {"X(-1)", "X", "X(1)"}, {-1, 0, 1}},
    };
    for (const auto& c : cases) {
        var_list& list = newList();
        list.addNames(vstring(c.word), 0, 0, 0, 0, 0);
        EXPECT_FALSE(errorPending()) << c.word << " " << pendingErrorCode();
        EXPECT_EQ(labels(list), c.labels) << c.word;
        EXPECT_EQ(lags(list), c.lags) << c.word;
        clearError();
    }
}

TEST_F(MemberListTest, SeveralMembersAddedAtAPositionKeepTheirOrder) {
    makeSeries("A");
    makeSeries("B");
    makeSeries("X");
    var_list& list = newList();
    list.addNames(vstring("A B"), 0, 0, 0, 0, 0);
    list.addName(vstring("X(1 TO 2)"), {.position = 1});
    EXPECT_EQ(labels(list), (std::vector<std::string>{"A", "X(1)", "X(2)", "B"}));
}

TEST_F(MemberListTest, TheConstantIsAddedOnlyWhenAllowed) {
    makeSeries("X");
    var_list& list = newList();
    list.addNames(vstring("X"), 0, 0, 0, 0, 0);
    EXPECT_EQ(list.addName(vstring("C"), {.allowC = false}), 0);
    EXPECT_EQ(list.count(), 1);
    EXPECT_EQ(list.addName(vstring("C")), 1);
    EXPECT_EQ(list.memberAt(1), constantSeries());
    EXPECT_EQ(labels(list), (std::vector<std::string>{"X", "C"}));
    // addMember labels the constant "C" too.
    var_list& other = newList();
    other.addMember(constantSeries(), 0, 0, AtListEnd, 1, nullptr);
    EXPECT_EQ(labels(other), std::vector<std::string>{"C"});
}

class GroupNames : public MemberListTest {
  protected:
    void SetUp() override {
        MemberListTest::SetUp();
        x_ = makeSeries("X");
        y_ = makeSeries("Y");
        group_ = new series_list();
        group_->addNames(vstring("X Y(-1)"), 0, 0, 0, 0, 0);
        ASSERT_EQ(group_->rename(vstring("G"), 1, 1), 1) << pendingErrorCode();
    }
    series* x_ = nullptr;
    series* y_ = nullptr;
    series_list* group_ = nullptr; // the workfile owns it
};

TEST_F(GroupNames, AGroupNameAddsAllItsMembersWithTheirLags) {
    var_list& list = newList();
    list.addNames(vstring("G"), 0, 0, 0, 0, 0);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(list), (std::vector<std::string>{"X", "Y(-1)"}));
    EXPECT_EQ(list.memberAt(1), y_);
    EXPECT_EQ(list.memberLag(1), -1);
}

TEST_F(GroupNames, AnElementOfAGroupAddsThatMemberOnly) {
    var_list& list = newList();
    list.addNames(vstring("G(2)"), 0, 0, 0, 0, 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(labels(list), std::vector<std::string>{"Y(-1)"});
    for (const char* bad : {"G(0)", "G(3)", "G(A)"}) {
        clearError();
        var_list& other = newList();
        other.addNames(vstring(bad), 0, 0, 0, 0, 0);
        EXPECT_EQ(pendingErrorCode(), err::NotValidIndex) << bad;
        EXPECT_EQ(other.count(), 0);
    }
    clearError();
}

TEST_F(GroupNames, AGroupHoldingTheScratchSeriesRaises1036) {
    group_->addName(vstring("GONE"), {.keepMissing = true});
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(group_->memberAt(2), wf_->scratchSeries());
    var_list& list = newList();
    list.addNames(vstring("G"), 0, 0, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::ContainsDeletedSeries);
    EXPECT_STREQ(pendingError.argument1.text(), "G");
    EXPECT_STREQ(pendingError.argument2.text(), "GONE");
    clearError();
    var_list& element = newList();
    element.addNames(vstring("G(3)"), 0, 0, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::ContainsDeletedSeries);
    clearError();
}

TEST_F(MemberListTest, UnknownAndWrongNamesRaiseTheirErrors) {
    makeSeries("X");
    auto* m = new Matrix(vstring("M"), 2, 2, 1, 1);
    ASSERT_FALSE(errorPending());
    (void)m;
    const struct {
        const char* word;
        int create;
        int code;
        const char* argument1;
    } cases[] = {
        {"Q", 0, err::NotDefined, "Q"},       {"Q(-1)", 0, err::NotDefined, "Q"},
        {"Q(A)", 0, err::NotDefined, "Q(A)"}, {"1Q", 0, err::NotDefined, "1Q"},
        {"1Q", 1, err::IllegalOrReservedName, "1Q"},    {"M", 0, err::NotASeries, "M"},
        {"X(A)", 0, err::NotValidIndex, "A"}, {"C(A)", 0, err::NotValidIndex, "A"},
    };
    for (const auto& c : cases) {
        clearError();
        var_list& list = newList();
        EXPECT_EQ(list.addName(vstring(c.word), {.create = c.create != 0}), 0);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.word;
        EXPECT_STREQ(pendingError.argument1.text(), c.argument1) << c.word;
        EXPECT_EQ(list.count(), 0) << c.word;
    }
    clearError();
}

TEST_F(MemberListTest, CreateMakesANamedSeriesAndKeepMissingTheScratchSeries) {
    var_list& list = newList();
    list.addNames(vstring("NEWS"), 1, 0, 0, 0, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    nobject* made = wf_->findObject("NEWS", TypeSeries, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(list.memberAt(0), made);
    EXPECT_EQ(made->counted, 0); // named objects are never owned by a list

    list.addNames(vstring("LATER(-1)"), 0, 0, 0, 0, 1);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(list.memberAt(1), wf_->scratchSeries());
    EXPECT_EQ(labels(list), (std::vector<std::string>{"NEWS", "LATER(-1)"}));
}

TEST_F(MemberListTest, AListStopsAtTheFirstErrorAndKeepsWhatCameBefore) {
    makeSeries("X");
    makeSeries("Y");
    var_list& list = newList();
    list.addNames(vstring("X Q Y"), 0, 0, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_EQ(labels(list), std::vector<std::string>{"X"});
    clearError();
}

TEST_F(MemberListTest, LongListsAreBrokenByTheUserEvery500Words) {
    makeSeries("X");
    std::string text;
    for (int i = 0; i < 700; ++i)
        text += "X ";
    var_list& list = newList();
    ui::headless().raiseUserBreak();
    list.addNames(vstring(text.c_str()), 0, 1, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    EXPECT_EQ(list.count(), 500);
    clearError();
}

TEST_F(MemberListTest, WildcardsAddEveryMatchingSeries) {
    makeSeries("X1");
    makeSeries("X2");
    makeSeries("Y");
    var_list& list = newList();
    list.addNames(vstring("X*(-1)"), 0, 0, 0, 1, 0);
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(list), (std::vector<std::string>{"X1(-1)", "X2(-1)"}));
    EXPECT_EQ(lags(list), (std::vector<int>{-1, -1}));
    // Without wildcards the pattern is an undefined name.
    var_list& plain = newList();
    plain.addNames(vstring("X*"), 0, 0, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_STREQ(pendingError.argument1.text(), "X*");
    clearError();
}

TEST_F(MemberListTest, AnExpressionBecomesAnOwnedFormulaSeries) {
    makeSeries("X");
    seriesServices().makeFormulaSeries = makeTestFormulaSeries;
    {
        var_list list(TypeSeries, 0);
        list.addNames(vstring("X LOG(X)"), 0, 0, 1, 0, 0);
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
        ASSERT_EQ(list.count(), 2);
        nobject* formula = list.memberAt(1);
        EXPECT_EQ(formula->isUnnamedDependent(), 1);
        EXPECT_EQ(list.memberLag(1), 0);
        EXPECT_EQ(labels(list), (std::vector<std::string>{"X", "LOG(X)"}));
        EXPECT_EQ(formula->references, 1);
        // The same expression again is the same series.
        list.addNames(vstring("LOG(X)"), 0, 0, 1, 0, 0);
        EXPECT_EQ(list.count(), 2);
        // Without all, formula series are left out of the names.
        EXPECT_STREQ(list.namesText(0, 0).text(), "X ");
        EXPECT_STREQ(list.namesText(1, 0).text(), "X LOG(X) ");
        EXPECT_EQ(wf_->formulas()->count, 1);
    }
    // The list held the last reference.
    EXPECT_EQ(wf_->formulas()->count, 0);
}

TEST_F(MemberListTest, DistinctExpressionsAreDistinctFormulaSeries) {
    makeSeries("X");
    seriesServices().makeFormulaSeries = makeTestFormulaSeries;
    var_list list(TypeSeries, 0);
    list.addNames(vstring("LOG(X) EXP(X) LOG(X)"), 0, 0, 1, 0, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(list.count(), 2);
    EXPECT_NE(list.memberAt(0), list.memberAt(1));
    EXPECT_EQ(labels(list), (std::vector<std::string>{"LOG(X)", "EXP(X)"}));
    EXPECT_EQ(wf_->formulas()->count, 2);
}

TEST_F(MemberListTest, WithoutFormulaSeriesAnExpressionEndsAsAnUndefinedName) {
    makeSeries("X");
    seriesServices().makeFormulaSeries = nullptr;
    var_list& list = newList();
    // LOG(X) reads as the name LOG lagged by the value of X (NA, so 0).
    list.addNames(vstring("LOG(X)"), 0, 0, 1, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_STREQ(pendingError.argument1.text(), "LOG");
    clearError();
}

TEST_F(MemberListTest, ADatabaseReferenceReportsTheUnreachableDatabase) {
    var_list& list = newList();
    list.addNames(vstring("MACRO::GDP"), 0, 0, 1, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::DatabaseNotFound);
    clearError();
    // Without formulas it is a name the workfile does not hold.
    list.addNames(vstring("MACRO::GDP"), 0, 0, 0, 0, 0);
    EXPECT_EQ(pendingErrorCode(), err::NotDefined);
    EXPECT_STREQ(pendingError.argument1.text(), "MACRO::GDP");
    EXPECT_EQ(list.count(), 0);
    clearError();
}

TEST_F(MemberListTest, CountedMembersLiveAsLongAsTheLastList) {
    makeSeries("X");
    seriesServices().makeFormulaSeries = makeTestFormulaSeries;
    nobject* shared = makeTestFormulaSeries(vstring("X+1"), 3);
    auto first = std::make_unique<var_list>(TypeSeries, 0);
    auto second = std::make_unique<var_list>(TypeSeries, 0);
    first->addMember(shared, 0, 0, AtListEnd, 1, nullptr);
    second->addMember(shared, 0, 0, AtListEnd, 1, nullptr);
    EXPECT_EQ(shared->references, 2);
    first.reset();
    EXPECT_EQ(shared->references, 1);
    EXPECT_EQ(wf_->formulas()->count, 1);
    second->removeAt(0);
    EXPECT_EQ(wf_->formulas()->count, 0);

    // A named series added with the own flag becomes counted; disowning it
    // hands it back to the workfile.
    series* named = makeSeries("KEEP");
    second->addMember(named, 0, 1, AtListEnd, 1, nullptr);
    EXPECT_EQ(named->counted, 1);
    second->disownEntry(0);
    EXPECT_EQ(named->counted, 0);
    second.reset();
    EXPECT_EQ(wf_->findObject("KEEP", TypeSeries, false), named);
}

TEST_F(MemberListTest, LagExtremesNeverCrossZero) {
    makeSeries("X");
    const struct {
        const char* words;
        int minLag;
        int maxLag;
    } cases[] = {{"X(1) X(2)", 0, 2}, {"X(-1) X(-3)", -3, 0}, {"X(-2) X(4)", -2, 4}, {"", 0, 0}};
    for (const auto& c : cases) {
        var_list& list = newList();
        list.addNames(vstring(c.words), 0, 0, 0, 0, 0);
        EXPECT_EQ(list.minLag(), c.minLag) << c.words;
        EXPECT_EQ(list.maxLag(), c.maxLag) << c.words;
        EXPECT_EQ(list.minRowOffset(), c.minLag) << c.words;
    }
}

TEST_F(MemberListTest, ColumnsReadTheSeriesShiftedByTheirLags) {
    series* x = makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    var_list& list = newList();
    list.addNames(vstring("X X(-1) X(1)"), 0, 0, 0, 0, 0);
    EXPECT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.rowCount(), 10);
    EXPECT_EQ(list.cellAddress(1, 0), nullptr);
    EXPECT_EQ(list.cellAddress(1, 1), x->values());
    EXPECT_EQ(list.cellAddress(2, 9), nullptr);
    EXPECT_EQ(list.cellAddress(2, 8), x->values() + 9);
    double** table = list.columnTable(2);
    EXPECT_EQ(table[0][0], 3.0);
    EXPECT_EQ(table[1][0], 2.0);
    EXPECT_EQ(table[2][0], 4.0);
    EXPECT_EQ(table[1][3], 5.0);
}

TEST_F(MemberListTest, AnObservationRowGoesToEachMemberAtItsLag) {
    series* x = makeSeries("X", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    series* y = makeSeries("Y", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    var_list& list = newList();
    list.addNames(vstring("X(-1) Y(2)"), 0, 0, 0, 0, 0);
    ASSERT_EQ(list.count(), 2);
    Vector v(2);
    v.elements()[0] = 7;
    v.elements()[1] = 8;
    var_list::putObservationRow(list, v, 3);
    EXPECT_EQ(x->values()[2], 7.0);
    EXPECT_EQ(y->values()[5], 8.0);
    // At observation 0 the lag of X points before the data: X is left alone.
    v.elements()[0] = 5;
    v.elements()[1] = 6;
    var_list::putObservationRow(list, v, 0);
    EXPECT_EQ(y->values()[2], 6.0);
    for (int t = 0; t < 10; ++t)
        EXPECT_EQ(x->values()[t], t == 2 ? 7.0 : 0.0) << t;
    EXPECT_FALSE(errorPending());
}

TEST_F(MemberListTest, NamesTextEndsEveryLabelWithABlank) {
    makeSeries("X");
    makeSeries("Y");
    var_list& list = newList();
    list.addNames(vstring("X Y(-1)"), 0, 0, 0, 0, 0);
    EXPECT_STREQ(list.namesText(1, 0).text(), "X Y(-1) ");
    list.addNames(vstring("X Y(-1) Y"), 0, 1, 0, 0, 0);
    EXPECT_STREQ(list.namesText(1, 1).text(), "X Y(-1) Y ");
    EXPECT_STREQ(newList().namesText(1, 0).text(), "");
}

TEST_F(MemberListTest, ColumnLabelsShowTheDisplayNameOfMembersWithoutLag) {
    series* x = makeSeries("X");
    setLabelField(*x, LabelDisplayName, vstring("Output gap"));
    var_list& list = newList();
    list.addNames(vstring("X X(-1)"), 0, 0, 0, 0, 0);
    EXPECT_STREQ(list.columnLabel(0).text(), "Output gap");
    EXPECT_STREQ(list.columnLabel(1).text(), "X(-1)");
    EXPECT_STREQ(list.memberName(0).text(), "X");
}

TEST_F(MemberListTest, StackingJoinsTheMembersOverTheSample) {
    makeSeries("X", {1, 2, Missing, 4, 5, 6, 7, 8, 9, 10});
    var_list& list = newList();
    list.addNames(vstring("X X(-1)"), 0, 0, 0, 0, 0);
    sample s;
    ASSERT_EQ(s.setFromText(vstring("1990 1994"), 0), 1);
    Vector counts;
    vstringArray names;
    std::unique_ptr<Vector> kept(list.stackValues(s, 0, &counts, &names));
    ASSERT_NE(kept, nullptr) << pendingErrorCode();
    // X over 1990-1994: 1 2 NA 4 5; X(-1): NA 1 2 NA 4.
    const std::vector<double> expected = {1, 2, 4, 5, 1, 2, 4};
    ASSERT_EQ(kept->length(), int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(kept->elements()[i], expected[i]) << i;
    ASSERT_EQ(counts.length(), 2);
    EXPECT_EQ(counts.elements()[0], 4.0);
    EXPECT_EQ(counts.elements()[1], 3.0);
    ASSERT_EQ(names.count(), 2);
    EXPECT_STREQ(names.at(1).text(), "X(-1)");

    std::unique_ptr<Vector> all(list.stackValues(s, 1, nullptr, nullptr));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->length(), 10);
    EXPECT_TRUE(isNA(all->elements()[5]));
}

TEST_F(MemberListTest, StackingWithoutValuesRaises29) {
    makeSeries("E");
    var_list& list = newList();
    list.addNames(vstring("E"), 0, 0, 0, 0, 0);
    sample s;
    EXPECT_EQ(list.stackValues(s, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
    EXPECT_EQ(newList().stackValues(s, 1, nullptr, nullptr), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::InsufficientObservations);
    clearError();
}

TEST(MemberListStackLimit, MoreThanFourMillionCellsRaise627) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring("1500000")), 1);
    {
        new series(vstring("A"), 1, 1);
        new series(vstring("B"), 1, 1);
        new series(vstring("E"), 1, 1);
        var_list list(TypeSeries, 0);
        list.addNames(vstring("A B E"), 0, 0, 0, 0, 0);
        EXPECT_EQ(list.stackValues(*wf->currentSample(), 1, nullptr, nullptr), nullptr);
        EXPECT_EQ(pendingErrorCode(), err::TooManyObservationsToJoin);
        clearError();
    }
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

TEST_F(MemberListTest, AMatrixGoesRowByRowToTheIncludedObservations) {
    series* x = makeSeries("X");
    series* y = makeSeries("Y");
    var_list& list = newList();
    list.addNames(vstring("X Y(1)"), 0, 0, 0, 0, 0);
    sample s;
    ASSERT_EQ(s.setFromText(vstring("1991 1992 1995 1995"), 0), 1);
    Matrix m(2, 3);
    const double cells[2][3] = {{1, 2, 3}, {10, 20, 30}};
    for (int c = 0; c < 2; ++c)
        for (int r = 0; r < 3; ++r)
            *m.cellAddress(c, r) = cells[c][r];
    list.assignFromMatrix(m, s);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(x->values()[1], 1.0);
    EXPECT_EQ(x->values()[2], 2.0);
    EXPECT_EQ(x->values()[5], 3.0);
    EXPECT_TRUE(isNA(x->values()[3]));
    // Y(1) at observation t is Y at t + 1.
    EXPECT_EQ(y->values()[2], 10.0);
    EXPECT_EQ(y->values()[3], 20.0);
    EXPECT_EQ(y->values()[6], 30.0);

    Matrix wide(3, 3);
    list.assignFromMatrix(wide, s);
    EXPECT_EQ(pendingErrorCode(), err::ColumnsNotSeriesCount);
    clearError();
    Matrix tall(2, 4);
    list.assignFromMatrix(tall, s);
    EXPECT_EQ(pendingErrorCode(), err::NotSampleLength);
    clearError();
}

// ---------------------------------------------------------------------------
// Coefficient lists and cells of matrices

class CoefficientLists : public MemberListTest {
  protected:
    coefficient* coefficients() {
        return dynamic_cast<coefficient*>(wf_->findObject("C", TypeCoef, false));
    }
};

TEST_F(CoefficientLists, ElementsOfCAreMembersAtTheirIndex) {
    coef_list list(vstring("C(1) C(3)"));
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(list.typeCode(), TypeCoefList);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"C(1)", "C(3)"}));
    EXPECT_EQ(lags(list), (std::vector<int>{0, 2}));
    EXPECT_EQ(list.memberAt(0), coefficients());

    coef_list elements(0);
    elements.addCoefElements(3, 1);
    EXPECT_EQ(labels(elements), (std::vector<std::string>{"C(1)", "C(2)", "C(3)"}));
}

TEST_F(CoefficientLists, ValuesMoveBetweenAVectorAndTheCoefficients) {
    coef_list list(vstring("C(2) C(5)"));
    coefficients()->elements()[1] = 0.5;
    coefficients()->elements()[4] = -2.0;
    Vector now;
    list.getValues(now);
    ASSERT_EQ(now.length(), 2);
    EXPECT_EQ(now.elements()[0], 0.5);
    EXPECT_EQ(now.elements()[1], -2.0);

    Vector estimates(2);
    estimates.elements()[0] = 7.0;
    estimates.elements()[1] = 8.0;
    Vector old;
    EXPECT_EQ(list.assignValues(estimates, 0, &old), 2);
    EXPECT_EQ(coefficients()->elements()[1], 7.0);
    EXPECT_EQ(coefficients()->elements()[4], 8.0);
    EXPECT_EQ(old.elements()[1], -2.0);
    // With mark the workfile is flagged modified and the result is 0.
    wf_->modifiedFlag = 0;
    EXPECT_EQ(list.assignValues(old, 1, nullptr), 0);
    EXPECT_EQ(wf_->modifiedFlag, 1);
    EXPECT_EQ(coefficients()->elements()[4], -2.0);
}

TEST_F(CoefficientLists, IncreasingValuesAreCheckedAndFixed) {
    coef_list list(0);
    list.addCoefElements(4, 1);
    const double values[] = {1, 3, 2, 5};
    for (int i = 0; i < 4; ++i)
        coefficients()->elements()[i] = values[i];
    double firstBad = 0;
    EXPECT_EQ(list.checkIncreasing(0, 10, 0, &firstBad, 0.5), 0);
    EXPECT_EQ(firstBad, 2.0);
    EXPECT_EQ(coefficients()->elements()[2], 2.0);
    EXPECT_EQ(list.checkIncreasing(-3, 3, 1, &firstBad, 0.5), 0);
    EXPECT_EQ(coefficients()->elements()[2], 3.5);
    EXPECT_EQ(list.checkIncreasing(0, 3, 0, nullptr, 0.5), 1);
}

TEST_F(CoefficientLists, CellsOfMatricesAndVectorsAndTheirErrors) {
    auto* m = new Matrix(vstring("M"), 3, 2, 1, 1); // 3 columns, 2 rows
    auto* v = new Vector(vstring("V"), 4, 1, 1);
    makeSeries("X", {5, 6, 7});
    ASSERT_FALSE(errorPending());
    *m->cellAddress(2, 1) = 42.0;
    v->elements()[3] = 9.0;
    var_list list(TypeAnyData, 0);
    list.addEntries(vstring("M(2,3) V(4) X(1)"), 0, 0, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(labels(list), (std::vector<std::string>{"M(2,3)", "V(4)", "X(1)"}));
    EXPECT_EQ(*list.cellAddress(0, 0), 42.0);
    EXPECT_EQ(*list.cellAddress(1, 0), 9.0);
    EXPECT_EQ(*list.cellAddress(2, 0), 6.0);

    const struct {
        const char* word;
        int code;
    } errors[] = {{"M(3,1)", err::NotValidIndex},
                  {"V(5)", err::NotValidIndex},
                  {"X(1,2)", err::IllegalLagSpecificationNamed},
                  {"NOPE(1)", err::NotDefined}};
    for (const auto& e : errors) {
        clearError();
        EXPECT_EQ(list.addObjectName(vstring(e.word), 0, 0, AtListEnd), 0);
        EXPECT_EQ(pendingErrorCode(), e.code) << e.word;
    }
    clearError();
    coef_list coefs(vstring("C(0)"));
    EXPECT_EQ(pendingErrorCode(), err::NotValidIndex);
    clearError();
}

// ---------------------------------------------------------------------------
// Members, links and copies

TEST_F(MemberListTest, MembersAreLinkedToTheListsDependencyRecord) {
    series* x = makeSeries("X");
    series* y = makeSeries("Y");
    var_list& list = newList();
    updateGroupDependencySpec(list, list);
    list.addNames(vstring("X Y X(-1)"), 0, 0, 0, 0, 0);
    EXPECT_EQ(dependentsCount(*x), 1);
    EXPECT_EQ(dependentsCount(*y), 1);
    list.removeAt(0); // X(-1) still holds X
    EXPECT_EQ(dependentsCount(*x), 1);
    list.removeAt(1);
    EXPECT_EQ(dependentsCount(*x), 0);
    list.clear();
    EXPECT_EQ(dependentsCount(*y), 0);
    EXPECT_EQ(list.count(), 0);
}

TEST_F(MemberListTest, RemovingABadIndexIsAnInternalError) {
    var_list& list = newList();
    list.removeAt(0);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();
}

TEST_F(MemberListTest, ResidIsFoundAndRefusedWhenAsked) {
    makeSeries("X");
    var_list& list = newList();
    list.addNames(vstring("X"), 0, 0, 0, 0, 0);
    EXPECT_EQ(list.containsResidual(1), 0);
    list.addNames(vstring("RESID"), 0, 0, 0, 0, 0);
    EXPECT_EQ(list.containsResidual(0), 1);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(list.containsResidual(1), 1);
    EXPECT_EQ(pendingErrorCode(), err::ResidNotAllowed);
    clearError();
}

TEST_F(MemberListTest, CopiesAndLookupsByLabel) {
    series* x = makeSeries("X");
    makeSeries("Y");
    var_list& list = newList();
    list.addNames(vstring("X Y(-1)"), 0, 0, 0, 0, 0);
    var_list& copy = newList(TypeCoef);
    copy.copyFrom(list);
    EXPECT_EQ(copy.memberClass(), TypeSeries);
    EXPECT_EQ(labels(copy), (std::vector<std::string>{"X", "Y(-1)"}));
    EXPECT_EQ(copy.indexOfName(vstring("Y(-1)")), 1);
    EXPECT_EQ(copy.indexOfName(vstring("y(-1)")), -1);
    EXPECT_EQ(copy.containsMember(x, 0), 1);
    EXPECT_EQ(copy.containsMember(x, -1), 0);
    copy.appendList(copy);
    EXPECT_EQ(copy.count(), 4);
    EXPECT_EQ(copy.addMemberFrom(list, 1), 4);
    EXPECT_STREQ(copy.memberName(4).text(), "Y(-1)");
}

TEST_F(MemberListTest, RoomGrowsByAFifthAndShrinksAfterAList) {
    makeSeries("X");
    var_list& list = newList();
    EXPECT_EQ(list.capacity(), 0);
    list.addName(vstring("X"), {.allowDuplicates = true});
    EXPECT_EQ(list.capacity(), 24);
    for (int i = 1; i < 30; ++i)
        list.addName(vstring("X"), {.allowDuplicates = true});
    EXPECT_EQ(list.capacity(), 48); // 24 + max(24 / 5, 24)
    list.addNames(vstring("X"), 0, 1, 0, 0, 0);
    EXPECT_EQ(list.capacity(), 31);
}

} // namespace
