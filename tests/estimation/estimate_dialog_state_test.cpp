// estimate_dialog_state_test.cpp - the estimation dialogs' choices as method codes and option words.
//
// Each case opens a family's record from an equation, changes controls as
// a user would, closes it and writes the options, and compares the codes
// and words with the ones the dialogs are defined to give.
#include "estimation/estimate_dialog_state.h"

#include "estimation/equation.h"
#include "estimation/method_codes.h"

#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> wordsOf(const Equation& e) {
    std::vector<std::string> out;
    for (const vstring& o : e.options)
        if (!o.empty()) out.emplace_back(o.text());
    return out;
}

void setOptions(Equation& e, std::initializer_list<const char*> words) {
    int i = 0;
    for (vstring& o : e.options) o.clear();
    for (const char* w : words) e.options[i++] = vstring(w);
}

TEST(EstimateDialogState, ComboIndexAndMethodCode) {
    const std::vector<std::pair<int, int>> families = {{1, 0},  {2, 1},  {3, 4},  {4, 4},
                                                       {15, 4}, {26, 4}, {5, 2},  {6, 3},
                                                       {12, 6}, {13, 5}, {14, 7}, {11, 0}};
    for (const auto& [family, index] : families)
        EXPECT_EQ(comboIndexFromFamily(family), index) << family;
    const std::vector<int> codes = {1, 2, 5, 6, 3, 13, 12, 14};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(methodFromComboIndex(i), codes[i]) << i;
    EXPECT_EQ(methodFromComboIndex(8), 1);
    EXPECT_EQ(methodFromComboIndex(-1), 1);
    // Every family's combo entry gives a code of that family back.
    for (int family : {1, 2, 5, 6, 12, 13, 14, 15})
        EXPECT_EQ(methodFamily(methodFromComboIndex(comboIndexFromFamily(family))), family);
}

struct DialogCase {
    const char* what;
    int family;
    int method;
    std::vector<const char*> optionsBefore;
    std::function<void(EqSpecRecord&)> change;
    int methodAfter;
    std::vector<std::string> words;
};

TEST(EstimateDialogState, ChoicesBecomeCodesAndWords) {
    const std::vector<DialogCase> cases = {
        {"GMM HAC quadratic Andrews prewhitened", 6, 6, {},
         [](EqSpecRecord& r) {
             r.gmmWeighting = 756;
             r.kernel = 762;
             r.bandwidthButton = 764;
             r.prewhitening = 1;
         },
         6, {"Q", "B=A", "N"}},
        {"GMM White weighting writes W alone", 6, 6, {"Q", "B=A", "N"},
         [](EqSpecRecord& r) { r.gmmWeighting = 759; }, 6, {"W"}},
        {"GMM fixed bandwidth", 6, 6, {},
         [](EqSpecRecord& r) {
             r.bandwidthButton = 763;
             r.bandwidthText = vstring("4");
         },
         6, {"B=4"}},
        {"GMM fixed Newey-West writes no bandwidth", 6, 6, {"B=3"},
         [](EqSpecRecord& r) {
             r.bandwidthButton = 763;
             r.bandwidthText = vstring("NW");
         },
         6, {}},
        {"ARCH 1/1 TARCH in variance", 5, 5, {},
         [](EqSpecRecord& r) {
             r.archModelButton = 622;
             r.archInMeanButton = 632;
         },
         5, {"T", "V"}},
        {"ARCH 2/1 TARCH in variance", 5, 5, {},
         [](EqSpecRecord& r) {
             r.archOrderText = vstring("2");
             r.archModelButton = 622;
             r.archInMeanButton = 632;
         },
         5, {"2", "1", "T", "V"}},
        {"ARCH kept from its words", 5, 5, {"3", "2", "E", "M"}, [](EqSpecRecord&) {}, 5,
         {"3", "2", "E", "M"}},
        {"binary extreme value: the code, no D= word", 15, 4, {"D=N"},
         [](EqSpecRecord& r) { r.distribution = 636; }, 26, {}},
        {"binary logit", 15, 4, {}, [](EqSpecRecord& r) { r.distribution = 602; }, 3, {}},
        {"ordered extreme value", 13, 30, {}, [](EqSpecRecord& r) { r.distribution = 636; }, 32,
         {}},
        {"tobit default censoring writes no limits", 12, 27, {}, [](EqSpecRecord&) {}, 27, {}},
        {"tobit 0 and 10", 12, 27, {},
         [](EqSpecRecord& r) { r.rightText = vstring("10"); }, 27, {"L=0", "R=10"}},
        {"tobit logistic, indicator, truncated", 12, 27, {},
         [](EqSpecRecord& r) {
             r.distribution = 602;
             r.censorKind = 641;
             r.truncated = 1;
             r.leftText = vstring("lo");
         },
         28, {"L=LO", "I", "T"}},
        {"count Poisson with variance 1", 14, 33, {},
         [](EqSpecRecord& r) { r.countVarianceText = vstring("1"); }, 33, {}},
        {"count normal QML with variance 2.5", 14, 33, {},
         [](EqSpecRecord& r) {
             r.countMethod = 656;
             r.countVarianceText = vstring("2.5");
         },
         36, {"V=2.5"}},
        {"count variance that is no number stays", 14, 37, {"V=3"},
         [](EqSpecRecord& r) { r.countVarianceText = vstring("1+"); }, 37, {"V=3"}},
        {"least squares writes no word", 1, 1, {"W"}, [](EqSpecRecord&) {}, 1, {}},
    };
    for (const DialogCase& c : cases) {
        clearError();
        Equation e;
        e.familyCode = c.family;
        e.methodCode = c.method;
        setOptions(e, {});
        int i = 0;
        for (const char* w : c.optionsBefore) e.options[i++] = vstring(w);
        readDialogOptions(e);
        EqSpecRecord r;
        openEqSpecRecord(e, vstring(), r);
        c.change(r);
        closeEqSpecRecord(e, r);
        writeDialogOptions(e);
        EXPECT_FALSE(errorPending()) << c.what;
        EXPECT_EQ(e.methodCode, c.methodAfter) << c.what;
        EXPECT_EQ(wordsOf(e), c.words) << c.what;
    }
    clearError();
}

TEST(EstimateDialogState, RecordShowsTheEquation) {
    Equation e;
    e.familyCode = 12;
    e.methodCode = 29;
    e.specText = vstring("Y C X");
    setOptions(e, {"L=2", "I"});
    readDialogOptions(e);
    EqSpecRecord r;
    openEqSpecRecord(e, vstring("1990Q1 1999Q4"), r);
    EXPECT_EQ(r.comboIndex, 6);
    EXPECT_EQ(r.distribution, 636);
    EXPECT_EQ(r.censorKind, 641);
    EXPECT_STREQ(r.leftText.text(), "2");
    EXPECT_STREQ(r.rightText.text(), "");
    // Without a sample of its own the equation shows the workfile's.
    EXPECT_STREQ(r.sampleText.text(), "1990Q1 1999Q4");

    Equation g;
    g.familyCode = 6;
    g.methodCode = 6;
    setOptions(g, {"B=7", "N"});
    readDialogOptions(g);
    openEqSpecRecord(g, vstring(), r);
    EXPECT_EQ(r.bandwidthButton, 763);
    EXPECT_STREQ(r.bandwidthText.text(), "7");
    EXPECT_EQ(r.prewhitening, 1);
    setOptions(g, {});
    readDialogOptions(g);
    openEqSpecRecord(g, vstring(), r);
    EXPECT_STREQ(r.bandwidthText.text(), "NW");
}

TEST(EstimateDialogState, EnabledControlsFollowTheButtons) {
    EqSpecRecord r;
    struct Count {
        int button;
        bool enabled;
    };
    for (const Count& c : std::vector<Count>{{654, false}, {655, false}, {656, true}, {657, true},
                                             {658, false}}) {
        r.countMethod = c.button;
        EXPECT_EQ(countVarianceEnabled(r), c.enabled) << c.button;
    }
    struct Gmm {
        int weighting, bandwidth;
        bool hac, fixed;
    };
    for (const Gmm& c : std::vector<Gmm>{
             {756, 763, true, true}, {756, 764, true, false}, {759, 763, false, false}}) {
        r.gmmWeighting = c.weighting;
        r.bandwidthButton = c.bandwidth;
        EXPECT_EQ(gmmHacEnabled(r), c.hac);
        EXPECT_EQ(gmmBandwidthEnabled(r), c.fixed);
    }
}

TEST(EstimateDialogState, CancelKeepsTheOptionsButUpperCasesTheTexts) {
    Equation e;
    e.familyCode = 2;
    e.methodCode = 2;
    e.specText = vstring("y c x");
    e.sampleText = vstring("1990q1 1995q4");
    setOptions(e, {"W"});
    readDialogOptions(e);
    EqSpecRecord r;
    openEqSpecRecord(e, vstring(), r);
    r.instruments = vstring("c z");
    // Cancel: the record is written back, the options are not.
    closeEqSpecRecord(e, r);
    EXPECT_STREQ(e.specText.text(), "Y C X");
    EXPECT_STREQ(e.sampleText.text(), "1990Q1 1995Q4");
    ASSERT_NE(e.instrumentText, nullptr);
    EXPECT_STREQ(e.instrumentText->text(), "C Z");
    EXPECT_EQ(wordsOf(e), std::vector<std::string>{"W"});
}

} // namespace
