// var_impulse_dialogs_test.cpp - the records of the impulse response sheet, the decomposition
// dialog, the structural factorisation sheet and a VAR's Johansen test sheet: settings into a
// record and back, the impulses field between names and shock numbers, and which controls
// are greyed or hidden.
#include "coint/coint_test_sheet.h"
#include "coint/johansen.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_impulse_dialogs.h"
#include "var/var_svar.h"
#include "var/var_svar_sheet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

template <std::size_t N> void put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

std::string upper(const char* text) {
    std::string s(text);
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

class VarDialogRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        v.endogenousText = "Y1 Y2 Y3";
        v.equationCount = 3;
    }
    void TearDown() override { clearError(); }
    void convergedFactorisation() {
        v.svarResults = std::make_unique<SVARresults>(&v);
        v.svarResults->convergenceStatus = 0;
    }
    VAR v;
};

TEST_F(VarDialogRecords, ImpulseSettingsGoToTheSheetAndBack) {
    struct Case {
        int factorization, seMethod, displayForm, varType;
        bool structuralOffered;
        // what the sheet shows
        int shownFactor;  // the button's id
        int shownErrors;  // the standard-error button's id
        // what comes back after OK
        int factorization2, seMethod2;
    } cases[] = {
        {0, 1, 1, 0, false, 2105, 2108, 0, 1},
        {6, 2, 2, 0, false, 2123, 2109, 6, 2},
        // bootstrap standard errors show as Monte Carlo
        {1, 3, 1, 0, false, 2101, 2109, 1, 2},
        {4, 0, 2, 0, false, 2118, 2107, 4, 0},
        {2, 1, 1, 0, false, 2102, 2108, 2, 1},
        // combined graphs and VECs have no standard errors
        {3, 1, 0, 0, false, 2103, 2107, 3, 0},
        {0, 1, 1, 1, false, 2105, 2107, 0, 0},
        // the structural choice only with a converged factorisation
        {5, 0, 1, 0, true, 2119, 2107, 5, 0},
        {5, 0, 1, 0, false, 2105, 2107, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factorization << "/" << c.seMethod << "/" << c.varType
                                        << "/" << c.structuralOffered);
        v.varType = c.varType;
        v.svarResults.reset();
        if (c.structuralOffered) convergedFactorisation();
        ImpRsp s(v, 0);
        s.factorization = c.factorization;
        s.seMethod = c.seMethod;
        s.displayForm = c.displayForm;
        s.periods = 24;
        s.repetitions = 250;
        s.accumulate = 1;
        s.userMatrixName = "PMAT";
        s.order = "Y3 Y1 Y2";
        s.impulses = "Y2";
        s.responses = "Y1 Y3";
        ImpRspTransfer r;
        r.user = r.table = r.combinedGraphs = 1; // the fill clears what was there
        fillImpulseTransfer(r, s, v);
        const std::pair<int, std::int32_t> factors[] = {
            {2119, r.structural}, {2101, r.residualStdDev}, {2118, r.residualUnit},
            {2102, r.generalized}, {2103, r.user}, {2105, r.cholesky}, {2123, r.choleskyNoDof}};
        int on = 0, which = 0;
        for (const auto& [id, flag] : factors)
            if (flag != 0) ++on, which = id;
        EXPECT_EQ(on, 1);
        EXPECT_EQ(which, c.shownFactor);
        const int errors = r.seNone ? 2107 : r.seAnalytic ? 2108 : r.seMonteCarlo ? 2109 : 0;
        EXPECT_EQ(r.seNone + r.seAnalytic + r.seMonteCarlo, 1);
        EXPECT_EQ(errors, c.shownErrors);
        EXPECT_EQ(r.table + r.multipleGraphs + r.combinedGraphs, 1);
        EXPECT_STREQ(r.periods, "24");
        EXPECT_STREQ(r.repetitions, "250");
        EXPECT_EQ(upper(r.ordering), "Y3 Y1 Y2");
        EXPECT_EQ(upper(r.responses), "Y1 Y3");

        ImpRsp back(v, 1);
        back.order = "UNCHANGED";
        readImpulseTransfer(r, back);
        EXPECT_EQ(back.factorization, c.factorization2);
        EXPECT_EQ(back.seMethod, c.seMethod2);
        EXPECT_EQ(back.displayForm, c.displayForm);
        EXPECT_EQ(back.periods, 24);
        EXPECT_EQ(back.repetitions, 250);
        EXPECT_EQ(back.accumulate, 1);
        EXPECT_EQ(back.viewKind, 0);
        EXPECT_STREQ(back.impulses.text(), "Y2");
        EXPECT_STREQ(back.responses.text(), "Y1 Y3");
        // The ordering comes back with a Cholesky choice only, the matrix
        // name with the user choice only.
        const bool cholesky = c.factorization2 == 0 || c.factorization2 == 6;
        EXPECT_STREQ(back.order.text(), cholesky ? "Y3 Y1 Y2" : "UNCHANGED");
        EXPECT_STREQ(back.userMatrixName.text(), c.factorization2 == 3 ? "PMAT" : "");
    }
}

TEST_F(VarDialogRecords, DecompositionSettingsGoToTheDialogAndBack) {
    struct Case {
        int factorization, seMethod;
        bool structuralOffered;
        int cholesky, structural, monteCarlo;
        int factorization2, seMethod2;
    } cases[] = {
        {0, 2, false, 1, 0, 1, 0, 2},
        {0, 3, false, 1, 0, 1, 0, 2},
        {0, 1, false, 1, 0, 0, 0, 0},
        // other factorisations show as Cholesky and come back as 0
        {6, 0, false, 1, 0, 0, 0, 0},
        {2, 2, false, 1, 0, 1, 0, 2},
        // structural: no standard errors
        {5, 2, true, 0, 1, 0, 5, 0},
        {5, 2, false, 1, 0, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factorization << "/" << c.seMethod << "/"
                                        << c.structuralOffered);
        v.svarResults.reset();
        if (c.structuralOffered) convergedFactorisation();
        ImpRsp s(v, 1);
        s.factorization = c.factorization;
        s.seMethod = c.seMethod;
        s.displayForm = 0;
        s.periods = 12;
        s.repetitions = 40;
        s.order = "Y2 Y1 Y3";
        s.responses = "Y3";
        VDecompTransfer r;
        fillDecompTransfer(r, s, v);
        EXPECT_EQ(r.cholesky, c.cholesky);
        EXPECT_EQ(r.structural, c.structural);
        EXPECT_EQ(r.seMonteCarlo, c.monteCarlo);
        EXPECT_EQ(r.seNone, 1 - c.monteCarlo);
        EXPECT_EQ(r.seAnalytic, 0);
        EXPECT_EQ(r.combinedGraphs, 1);
        EXPECT_STREQ(r.periods, "12");
        EXPECT_EQ(upper(r.decompositionsOf), "Y3");
        ImpRsp back(v, 0);
        readDecompTransfer(r, back);
        EXPECT_EQ(back.factorization, c.factorization2);
        EXPECT_EQ(back.seMethod, c.seMethod2);
        EXPECT_EQ(back.displayForm, 0);
        EXPECT_EQ(back.periods, 12);
        EXPECT_EQ(back.repetitions, 40);
        EXPECT_EQ(back.viewKind, 1);
        EXPECT_STREQ(back.order.text(), "Y2 Y1 Y3");
        EXPECT_STREQ(back.responses.text(), "Y3");
    }
}

TEST_F(VarDialogRecords, ImpulsesTurnBetweenNamesAndShockNumbers) {
    const std::vector<std::string> names = {"Y1", "Y2", "DB::Y3"};
    struct Case {
        bool structural;
        const char* field;
        const char* shown;
    } cases[] = {
        {true, "y2 y1", "2 1 "},
        // a database entry matches its bare name; unknown names drop out
        {true, "Y3 Z Y1", "3 1 "},
        // already numbers: left alone
        {true, "2 3", "2 3"},
        {false, "2 1", "Y2 Y1 "},
        // numbers outside 1 .. m and words that are not integers drop out
        {false, "3 0 4 x 1", "DB::Y3 Y1 "},
        // already names: left alone
        {false, "Y2 y3", "Y2 y3"},
        {true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ImpRspTransfer r;
        r.structural = c.structural ? 1 : 0;
        r.cholesky = c.structural ? 0 : 1;
        put(r.impulses, c.field);
        impulseFieldForFactor(r, names);
        EXPECT_EQ(upper(r.impulses), upper(c.shown));
    }
}

TEST_F(VarDialogRecords, GreyedAndHiddenControlsFollowTheRecord) {
    using namespace imprsp;
    ImpRspTransfer r;
    r.cholesky = 1;
    r.seAnalytic = 1;
    r.multipleGraphs = 1;
    VarDialogLayout l = impulseSheetLayout(r, v);
    EXPECT_EQ(l.disabled, (std::set<int>{Structural, UserMatrix, Repetitions, RepetitionsLabel}));
    EXPECT_EQ(l.hidden, std::set<int>{VecNotice});

    r.cholesky = 0;
    r.user = 1;
    r.seAnalytic = 0;
    r.seMonteCarlo = 1;
    convergedFactorisation();
    l = impulseSheetLayout(r, v);
    EXPECT_EQ(l.disabled, std::set<int>{Ordering});

    r.multipleGraphs = 0;
    r.combinedGraphs = 1;
    l = impulseSheetLayout(r, v);
    EXPECT_EQ(l.disabled, (std::set<int>{Ordering, SeGroup, SeNone, SeAnalytic, SeMonteCarlo,
                                         Repetitions, RepetitionsLabel}));

    v.varType = 1;
    l = impulseSheetLayout(r, v);
    EXPECT_EQ(l.hidden, (std::set<int>{SeGroup, SeNone, SeAnalytic, SeMonteCarlo, Repetitions,
                                       RepetitionsLabel}));
    EXPECT_EQ(l.texts[VecNotice], "Impulse response standard errors are not available for VECs");

    VDecompTransfer d;
    d.cholesky = 1;
    d.seNone = 1;
    d.table = 1;
    v.svarResults.reset();
    VarDialogLayout dl = decompDialogLayout(d, v);
    EXPECT_EQ(dl.hidden, std::set<int>{vdecomp::SeAnalytic});
    EXPECT_EQ(dl.disabled, (std::set<int>{vdecomp::Structural, vdecomp::Repetitions}));
    d.cholesky = 0;
    d.structural = 1;
    convergedFactorisation();
    dl = decompDialogLayout(d, v);
    EXPECT_EQ(dl.disabled, (std::set<int>{vdecomp::SeGroup, vdecomp::SeNone, vdecomp::SeMonteCarlo,
                                          vdecomp::Repetitions, vdecomp::RepetitionsLabel}));
}

TEST_F(VarDialogRecords, TheStructuralSheetOpensOnTheStoredKind) {
    using namespace svarsheet;
    struct Case {
        int kind;
        int text, matrix, longRun, shortRun;
        std::set<int> disabled;
        bool textShown;
    } cases[] = {
        {0, 1, 0, 0, 1, {}, true},
        {3, 1, 0, 0, 1, {}, true},
        {1, 0, 1, 0, 1, {LRName, LRLabel}, false},
        {2, 0, 1, 1, 0, {AName, BName, ALabel, BLabel}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        auto r = std::make_unique<SVARTransfer>();
        r->textChosen = c.kind == 1 || c.kind == 2 ? 0 : 1;
        r->patternChosen = c.kind == 1 || c.kind == 2 ? 1 : 0;
        svarSheetSetup(*r, c.kind);
        EXPECT_EQ(r->textChosen, c.text);
        EXPECT_EQ(r->patternChosen, c.matrix);
        EXPECT_EQ(r->longRunPatternChosen, c.longRun);
        EXPECT_EQ(r->shortRunPatternChosen, c.shortRun);
        const VarDialogLayout l = svarSheetLayout(*r);
        EXPECT_EQ(l.disabled, c.disabled);
        EXPECT_EQ(l.hidden.count(RestrictionText) == 0, c.textShown);
        EXPECT_EQ(l.hidden.count(AName) == 0, !c.textShown);
    }
}

TEST_F(VarDialogRecords, TheJohansenSheetRecordGoesBothWays) {
    v.cointRestrictionText = std::make_unique<TextObject>();
    v.cointRestrictionText->windowOwned = 0;
    const std::string restriction = "B(1,1) = 1";
    v.cointRestrictionText->setText(restriction.data(), std::uint32_t(restriction.size()));
    Johansen run(&v, 1);
    run.trendCase = 4; // B
    run.exogenousText = "C X1 c";
    run.lagText = "1 3";
    run.restrict = 1;
    run.maxIterations = 80;
    run.convergence = 1e-6;
    auto r = std::make_unique<CointTestTransfer>();
    ASSERT_TRUE(run.fillDialogRecord(*r, v.cointRestrictionText.get()));
    EXPECT_EQ(r->trendB, 1);
    EXPECT_EQ(r->trendA + r->trendC + r->trendD + r->trendE + r->summary, 0);
    EXPECT_EQ(upper(r->exogenousText), "X1 ");
    EXPECT_STREQ(r->lagText, "1 3");
    EXPECT_EQ(r->restrictFlag, 1);
    EXPECT_STREQ(r->restrictionText, "B(1,1) = 1");
    EXPECT_STREQ(r->maxIterationsText, "80");
    EXPECT_STREQ(r->convergenceText, "1e-06");

    // The summary and a new restriction come back; a blank restriction
    // field keeps the flag as it was.
    r->trendB = 0;
    r->summary = 1;
    put(r->exogenousText, "x2 c");
    put(r->restrictionText, "A(2,1) = 0");
    put(r->maxIterationsText, "12");
    put(r->convergenceText, "0.001");
    Johansen back(&v, 1);
    back.readDialogRecord(*r);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(back.trendCase, 5);
    EXPECT_STREQ(back.exogenousText.text(), "X2 ");
    EXPECT_EQ(back.restrict, 1);
    EXPECT_EQ(std::string(v.cointRestrictionText->text(), v.cointRestrictionText->textLength()),
              "A(2,1) = 0");
    EXPECT_EQ(back.maxIterations, 12);
    EXPECT_DOUBLE_EQ(back.convergence, 0.001);
    put(r->restrictionText, "  ");
    back.restrict = 0;
    back.readDialogRecord(*r);
    EXPECT_EQ(back.restrict, 0);
    r->restrictFlag = 0;
    back.restrict = 1;
    back.readDialogRecord(*r);
    EXPECT_EQ(back.restrict, 0);

    // No trend case set is an internal error.
    r->summary = 0;
    back.readDialogRecord(*r);
    EXPECT_EQ(pendingErrorCode(), err::InternalError);
    clearError();

    // A restriction text longer than the field is refused, and kept.
    const std::string longText(2400, 'x');
    v.cointRestrictionText->setText(longText.data(), std::uint32_t(longText.size()));
    EXPECT_FALSE(run.fillDialogRecord(*r, v.cointRestrictionText.get()));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    clearError();
    EXPECT_EQ(v.cointRestrictionText->textLength(), 2400u);

    // The restrictions page greys its controls while the box is clear.
    r->restrictFlag = 0;
    VarDialogLayout l = cointTestSheetLayout(*r, v);
    EXPECT_EQ(l.disabled.count(cointsheet::Restrictions), 1u);
    EXPECT_FALSE(l.texts[cointsheet::Guide].empty());
    r->restrictFlag = 1;
    l = cointTestSheetLayout(*r, v);
    EXPECT_TRUE(l.disabled.empty());
}

} // namespace
