// var_svar_test.cpp - the structural factorisation A e = B u of a VAR(2) of three series:
// options, pattern and text restrictions with their messages, the scoring estimates and
// their standard errors, the output table, the structural impulses and members, record 52.
//
// The reference values come from tests/var/var_svar_reference_values.py (run offline): a
// scipy maximisation of the same likelihood and the inverse Fisher information of the
// implied covariance model, an independent road to the scoring formulas.
#include "core/eval_value.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/record_classes.h"
#include "core/text_object.h"
#include "numeric/matrix.h"
#include "numeric/random.h"
#include "numeric/scalar.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_svar.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>

namespace {

#include "var_impulse_reference_values.inc"

constexpr int K = 3;

// var_svar_reference_values.py
const double RefSigma[3][3] = {{0.5078234569580687, 0.03265964222258183, -0.005613889380870082},
                               {0.03265964222258183, 0.28129520365544425, -0.01005967333264234},
                               {-0.005613889380870082, -0.01005967333264234, 0.12718283637394648}};
const double RefLogLSigma = -107.87742336901863;
const double RecTheta[6] = {-0.06431298348132974, 0.00882070666957883, 0.03473785446584498,
                            0.7126173234826686,   0.5283888403792398,  0.3560672187574874};
const double RecSE[6] = {0.10702288211929478, 0.07239065834548962,  0.09726525661083289,
                         0.07273120101372146, 0.053928460195145383, 0.03634095833761643};
const double OverTheta[5] = {-0.06431297972459886, 0.011054802646768946, 0.7126173322023495,
                             0.5283888381691405, 0.3565400052828913};
const double OverSE[5] = {0.10702288036210922, 0.07221564040232892, 0.07273120190412229,
                          0.05392845996921767, 0.036389211910324105};
const double OverLogL = -107.94111525752432;
const double OverLR = 0.12738377701136017;
const double LrTheta[6] = {1.2938686205285892, 0.03604509277642212,  -0.18097979083687543,
                           0.9209996531146328, 0.007961129225844764, 1.3597519644129648};
const double LrSE[6] = {0.13205491311187384, 0.1329857437059445,  0.1971339237380554,
                        0.09399913347269047, 0.19626497260116316, 0.13877910374039681};
const double LrB[3][3] = {{0.6977239345164039, 0.07209720757933365, 0.12572493851680236},
                          {0.005699961887394914, 0.5252819847039133, -0.07308589740697846},
                          {-0.07378572899578795, 0.030015880556071937, 0.3476169584845535}};

class VarSvarTest : public WorkfileFileTest {
  protected:
    VarSvarTest() : WorkfileFileTest("quarix-var-svar-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2000");
        auto* y1 = new series(vstring("Y1"), 1, 1);
        auto* y2 = new series(vstring("Y2"), 1, 1);
        auto* y3 = new series(vstring("Y3"), 1, 1);
        for (int t = 0; t < 50; ++t) {
            y1->values()[t] = std::sin(1.3 * t) + 0.05 * t;
            y2->values()[t] = std::cos(0.7 * t) + 0.5 * std::sin(0.37 * t * t);
            y3->values()[t] = 0.8 * std::sin(0.45 * t + 1) + 0.3 * std::cos(0.91 * t * t);
        }
        var.reset(new VAR);
        var->specifyAndEstimate(0, vstring("1 2 Y1 Y2 Y3"), nullptr);
        ASSERT_EQ(pendingErrorCode(), 0);
    }
    // A named pattern matrix; NA cells are free.
    void pattern(const char* name, std::initializer_list<double> rowsFirst, int n = K) {
        auto* m = new Matrix(vstring(name), n, n, 1, 1);
        int i = 0;
        for (double x : rowsFirst) {
            *m->cellAddress(i % n, i / n) = x;
            ++i;
        }
    }
    void recursivePatterns(int n = K) {
        if (n == K) {
            pattern("PA", {1, 0, 0, NA, 1, 0, NA, NA, 1});
            pattern("PB", {NA, 0, 0, 0, NA, 0, 0, 0, NA});
        }
    }
    void text(VAR& v, std::initializer_list<const char*> lines) {
        v.svarRestrictionText = std::make_unique<TextObject>();
        for (const char* l : lines)
            v.svarRestrictionText->appendLine(vstring(l));
    }
    // Runs SVAR with the options; the error code it leaves (cleared), the
    // message in message.
    int run(std::initializer_list<const char*> opts, VAR* on = nullptr) {
        vstring options[20];
        int i = 0;
        for (const char* o : opts)
            options[i++] = vstring(o);
        VAR& v = on != nullptr ? *on : *var;
        v.svarEntry(opts.size() > 0 ? options : nullptr);
        const int code = pendingErrorCode();
        message = code != 0 ? std::string(errorMessageText().text()) : std::string();
        clearError();
        return code;
    }
    const SVARresults& results() const { return *var->svarResults; }
    double estimate(int i) const { return results().estimates->elements()[i]; }
    double se(int i) const { return std::sqrt(*results().estimateCovariance->cellAddress(i, i)); }
    static double cell(const Matrix& m, int r, int c) { return *m.cellAddress(c, r); }
    // F F' reproduces the residual covariance in a just-identified model.
    void expectFactorReproducesSigma() {
        const Matrix& f = *results().factorMatrix;
        for (int i = 0; i < K; ++i)
            for (int j = 0; j < K; ++j) {
                double x = 0;
                for (int c = 0; c < K; ++c)
                    x += cell(f, i, c) * cell(f, j, c);
                EXPECT_NEAR(x, RefSigma[i][j], 1e-9) << i << "," << j;
            }
    }
    double scalarMember(const char* word) {
        EvalValue v = var->evalMember(vstring(word));
        auto* s = dynamic_cast<Scalar*>(v.value);
        const double x = s != nullptr ? s->value : -12345.0;
        if (v.owned) delete v.value;
        return x;
    }
    // The member's cell (row, column); the value is released.
    double matrixMember(const char* word, int r, int c) {
        EvalValue v = var->evalMember(vstring(word));
        auto* m = dynamic_cast<BaseMatrix*>(v.value);
        const double x = m != nullptr ? *m->cellAddress(c, r) : -12345.0;
        if (v.owned) delete v.value;
        return x;
    }
    std::string tableText(DenseTable& t, int c, int r) {
        vstring out;
        t.getCellText(c, r, 0, out);
        return out.text();
    }
    std::unique_ptr<VAR> var;
    std::string message;
};

TEST_F(VarSvarTest, RecursivePatternEqualsTheReference) {
    recursivePatterns();
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=pa", "bname=PB"}), 0) << message;
    const SVARresults& r = results();
    EXPECT_EQ(r.restrictionType, 1);
    EXPECT_STREQ(r.aPatternName.text(), "PA");
    EXPECT_STREQ(r.bPatternName.text(), "PB");
    EXPECT_EQ(r.convergenceStatus, 0);
    EXPECT_STREQ(r.coefficientNames.text(), "C(1) C(2) C(3) C(4) C(5) C(6) ");
    ASSERT_EQ(r.estimates->rowCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(estimate(i), RecTheta[i], 1e-6) << i;
        EXPECT_NEAR(se(i), RecSE[i], 1e-7) << i;
    }
    // logL = T/2 (-log det S - n log 2 pi - n) for a recursive model.
    EXPECT_NEAR(r.logLikelihood, RefLogLSigma, 1e-8);
    EXPECT_EQ(r.overidDegrees, 0);
    EXPECT_TRUE(isNA(r.overidLR));
    expectFactorReproducesSigma();
    EXPECT_STREQ(r.aPatternText.text(), "1, 0, 0, C(1), 1, 0, C(2), C(3), 1");
    // The coefficient vector keeps the last values.
    auto* c = dynamic_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_DOUBLE_EQ(c->elements()[3], estimate(3));
    // (vec A, vec B) covariance: the variance of A(2,1) is C(1)'s.
    EXPECT_NEAR(*r.abCovariance->cellAddress(1, 1), RecSE[0] * RecSE[0], 1e-9);
    EXPECT_EQ(r.wJacobian->rowCount(), K * K);
    EXPECT_EQ(r.wJacobian->columnCount(), 2 * K * K);
    // A second run without options re-estimates with the stored settings.
    ASSERT_EQ(run({}), 0) << message;
    EXPECT_NEAR(results().estimates->elements()[0], RecTheta[0], 1e-6);
}

TEST_F(VarSvarTest, OverIdentifiedModelHasItsTest) {
    pattern("PA", {1, 0, 0, NA, 1, 0, NA, 0, 1});
    pattern("PB", {NA, 0, 0, 0, NA, 0, 0, 0, NA});
    ASSERT_EQ(run({"RTYPE=PATAB", "ANAME=PA", "BNAME=PB", "C=1e-10"}), 0) << message;
    const SVARresults& r = results();
    ASSERT_EQ(r.estimates->rowCount(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(estimate(i), OverTheta[i], 1e-7) << i;
        EXPECT_NEAR(se(i), OverSE[i], 1e-7) << i;
    }
    EXPECT_NEAR(r.logLikelihood, OverLogL, 1e-8);
    EXPECT_EQ(r.overidDegrees, 1);
    EXPECT_NEAR(r.overidLR, OverLR, 1e-7);
    EXPECT_NEAR(scalarMember("@SVAROVERID"), OverLR, 1e-7);
    EXPECT_EQ(scalarMember("@SVARCVGTYPE"), 0);
    std::unique_ptr<DenseTable> t(svarOutputTable(*var));
    ASSERT_NE(t, nullptr);
    bool found = false;
    for (int row = 0; row < 60; ++row)
        if (tableText(*t, 0, row) == "Chi-square(1) ") {
            found = true;
            EXPECT_EQ(tableText(*t, 3, row), "Probability");
        }
    EXPECT_TRUE(found);
}

TEST_F(VarSvarTest, LongRunRestrictionsByTextAndByPattern) {
    text(*var, {"' lower triangular long-run responses", "", "@lr1(@u2) = 0", "@LR1(@U3)=0",
                "@LR2(@u3)=0", "@LR3()=0"});
    ASSERT_EQ(run({"RTYPE=TEXT"}), 0) << message;
    EXPECT_EQ(results().restrictionType, 4);
    EXPECT_EQ(results().aIsIdentity, 1);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(estimate(i), LrTheta[i], 1e-6) << i;
        EXPECT_NEAR(se(i), LrSE[i], 1e-6) << i;
    }
    for (int r = 0; r < K; ++r)
        for (int c = 0; c < K; ++c) {
            EXPECT_NEAR(cell(*results().bMatrix, r, c), LrB[r][c], 1e-6);
            EXPECT_EQ(cell(*results().aMatrix, r, c), r == c ? 1.0 : 0.0);
        }
    expectFactorReproducesSigma();
    // The same restrictions as a pattern matrix.
    pattern("LRP", {NA, 0, 0, NA, NA, 0, NA, NA, NA});
    ASSERT_EQ(run({"RTYPE=LRPAT", "LRNAME=LRP"}), 0) << message;
    EXPECT_EQ(results().restrictionType, 2);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(estimate(i), LrTheta[i], 1e-6) << i;
    std::unique_ptr<DenseTable> t(svarOutputTable(*var));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tableText(*t, 0, 9), "Restriction Type: long-run pattern matrix");
    EXPECT_EQ(tableText(*t, 0, 10), "Long-run response pattern:");
    EXPECT_EQ(tableText(*t, 0, 11), "C(1)");
    EXPECT_EQ(tableText(*t, 1, 11), "0");
    EXPECT_EQ(tableText(*t, 0, 12), "C(2)");
    EXPECT_EQ(tableText(*t, 1, 12), "C(4)");
}

TEST_F(VarSvarTest, ShortRunTextGivesTheRecursiveModel) {
    text(*var, {"@e1 = C(1)*@u1", "@e2 = C(2)*@e1 + C(3)*@u2",
                "@E3 = c(4)*@e1 + C(5)*@e2 + C(6)*@u3"});
    ASSERT_EQ(run({"RTYPE=TEXT"}), 0) << message;
    const SVARresults& r = results();
    EXPECT_EQ(r.restrictionType, 3);
    EXPECT_STREQ(r.coefficientNames.text(), "C(2) C(4) C(5) C(1) C(3) C(6) ");
    const double expected[6] = {-RecTheta[0], -RecTheta[1], -RecTheta[2],
                                RecTheta[3],  RecTheta[4],  RecTheta[5]};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(estimate(i), expected[i], 1e-6) << i;
        EXPECT_NEAR(se(i), RecSE[i], 1e-7) << i;
    }
    EXPECT_NEAR(r.logLikelihood, RefLogLSigma, 1e-8);
    std::unique_ptr<DenseTable> t(svarOutputTable(*var));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnCount, 5);
    std::string all;
    for (int row = 0; row < 60; ++row)
        all += tableText(*t, 0, row) + "|";
    EXPECT_NE(all.find(" Structural VAR is just-identified|"), std::string::npos) << all;
    EXPECT_NE(all.find("Restriction Type: short-run text form|@e1 = C(1)*@u1|"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("where|@e1 represents Y1 residuals|@e2 represents Y2 residuals|"),
              std::string::npos)
        << all;
    EXPECT_EQ(all.find("LR test"), std::string::npos);
    EXPECT_NE(all.find("Estimated A matrix:|"), std::string::npos);
}

TEST_F(VarSvarTest, HelpTextExampleBuildsItsMatrices) {
    VAR two;
    two.specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    text(two, {"@e1 = C(1)*@u1", "@e2 = C(2)*@e1 + C(3)*@u2"});
    SVARresults r(&two);
    r.restrictionType = 3;
    SVARhandler h(two, r);
    ASSERT_EQ(h.buildRestrictions(), 1);
    ASSERT_EQ(h.checkFixedMatrices(), 1);
    h.collectParameters();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(h.aExpr.cellText(0, 0), "1");
    EXPECT_EQ(h.aExpr.cellText(0, 1), "0");
    EXPECT_EQ(h.aExpr.cellText(1, 0), "-C(2)");
    EXPECT_EQ(h.aExpr.cellText(1, 1), "1");
    EXPECT_EQ(h.bExpr.cellText(0, 0), "C(1)");
    EXPECT_EQ(h.bExpr.cellText(0, 1), "0");
    EXPECT_EQ(h.bExpr.cellText(1, 0), "0");
    EXPECT_EQ(h.bExpr.cellText(1, 1), "C(3)");
    EXPECT_EQ(h.aIsPurePattern, 0);
    EXPECT_EQ(h.bIsPurePattern, 1);
    ASSERT_EQ(h.parameterNames.size(), 3u);
    // A(1,0) = -C(2): the parameter matrix row of that cell.
    EXPECT_EQ(*h.jacobian.cellAddress(0, 1), -1.0);
    // A long-run line sets A to the identity.
    text(two, {"@LR1(@u2)=0"});
    SVARresults lr(&two);
    lr.restrictionType = 3;
    SVARhandler hl(two, lr);
    ASSERT_EQ(hl.buildRestrictions(), 1);
    EXPECT_EQ(lr.restrictionType, 4);
    ASSERT_EQ(hl.checkFixedMatrices(), 1);
    EXPECT_EQ(lr.aIsIdentity, 1);
    EXPECT_EQ(hl.lrExpr.cellText(0, 1), "0");
    EXPECT_EQ(hl.lrExpr.cellText(0, 0), "C(1)");
}

TEST_F(VarSvarTest, RestrictionErrorsAndTheirMessages) {
    VAR two;
    two.specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    const struct {
        std::initializer_list<const char*> lines;
        int code;
        const char* message;
    } cases[] = {
        {{"@e1 = C(1)*@u1 + 1", "@e2 = C(2)*@e1 + C(3)*@u2"},
         err::SyntaxError,
         "Syntax error  in \"@E1 = C(1)*@U1 + 1\". Constant term not allowed in SVAR "
         "restrictions."},
        {{"@e1 = C(1)*@u1*@e2", "@e2 = C(2)*@e1 + C(3)*@u2"},
         err::SyntaxError,
         "Syntax error  in \"@E1 = C(1)*@U1*@E2\". SVAR restriction must be linear in the "
         "variables @e and @u."},
        {{"@e1 C(1)*@u1", "@e2 = C(2)*@e1 + C(3)*@u2"},
         err::SyntaxError,
         "Syntax error in \"@E1 C(1)*@U1\": no equals sign found"},
        {{"@e1 = C(1)*@u1"},
         err::SyntaxError,
         "Syntax error . Number of SR restrictions must be equal to number of endogenous "
         "variables in SVAR."},
        {{"@e1 = C(1)*@u1", "@e2 = C(2)*@e1 + C(3)*@u2", "@e2 = C(4)*@u2"},
         err::InvalidOrDuplicateSpecification,
         "Invalid or duplicate specification"},
        {{"@LR1(@E1)=0"},
         err::SyntaxError,
         "Syntax error  in \"@LR1(@E1)=0\". Impulse must be specified by @u."},
        {{"@LR3(@U1)=0"},
         err::SyntaxError,
         "Syntax error  in \"@LR3(@U1)=0\". Response index out of range."},
        {{"@LR1(@U1)=X"},
         err::SyntaxError,
         "Syntax error in @LR1(@U1)=X. Right-hand side of equals sign must be a fixed number in "
         "long-run restriction specification."},
        {{"@LR1(@U1)=NA"},
         err::SyntaxError,
         "Syntax error in @LR1(@U1)=NA. Right-hand side of equals sign must be a fixed number "
         "in long-run restriction specification."},
        {{"@LR1(@U2)=0", "@LR1(@U2)=1"},
         err::SyntaxError,
         "Syntax error . Long-run restriction for element (1,2) is specified more than once."},
        {{"@LR1(@U2)=0", "@e1 = C(1)*@u1"},
         err::SyntaxError,
         "Syntax error . Cannot mix SR and LR restrictions."},
        {{"@e1 = C(1)*@u1", "@LR1(@U2)=0"}, err::InternalError, "Internal Error 500 "},
        {{"@e1 = C(1)*@u1", "@e2 = C(1)*@e1 + C(3)*@u2"},
         err::IllegalSpecification,
         "Illegal specification . SVAR restrictions must be independent in A and B."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        text(two, c.lines);
        EXPECT_EQ(run({"RTYPE=TEXT"}, &two), c.code);
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(two.svarResults, nullptr);
    }
}

TEST_F(VarSvarTest, ProcedureErrors) {
    EXPECT_EQ(run({"MAXITER=10"}), err::IllegalSpecification);
    EXPECT_EQ(message, "Illegal specification . Restriction type for SVAR not specified.");
    EXPECT_EQ(run({"RTYPE=PATSR", "BNAME=PB"}), err::MissingMatrixName);
    EXPECT_EQ(run({"RTYPE=TEXT"}), err::NoRestriction);
    EXPECT_EQ(run({"RTYPE=PATSR", "ANAME=NOSUCH", "BNAME=PB"}), err::WasNotFound);
    EXPECT_EQ(message, "NOSUCH was not found");
    pattern("SMALL", {NA, 0, 0, NA}, 2);
    EXPECT_EQ(run({"RTYPE=PATSR", "ANAME=SMALL", "BNAME=PB"}), err::MatrixSizeError);
    recursivePatterns();
    EXPECT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "CONV=0"}), err::NonNegativeArgumentExpected);
    // More parameters than n(n+1)/2 = 6.
    pattern("FULL", {NA, 0, 0, NA, NA, 0, NA, NA, NA});
    EXPECT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=FULL"}), err::MessageInArgument);
    EXPECT_EQ(message.rfind("Hessian of Structural VAR likelihood is singular at starting values.", 0),
              0u)
        << message;
    // A start of 0 for B's diagonal.
    EXPECT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "F0=0"}), err::MessageInArgument);
    EXPECT_EQ(message.rfind("Structural VAR matrix B is singular at starting values.", 0), 0u);
    EXPECT_EQ(var->svarResults, nullptr);
    // A good run, then a failed one: the first results stay.
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "MAXITER=-5", "F0=0.5"}), 0) << message;
    EXPECT_EQ(results().maxIterations, 500);
    EXPECT_EQ(results().startValueMethod, 0);
    const double kept = estimate(0);
    EXPECT_EQ(run({"F0=0"}), err::MessageInArgument);
    ASSERT_NE(var->svarResults, nullptr);
    EXPECT_EQ(estimate(0), kept);
    // F0=Q changes nothing; MAXITER=0 stays 0; NA keeps the default criterion.
    EXPECT_EQ(run({"F0=Q", "MAXITER=0", "CONV=NA", "NOSTOP"}), 0) << message;
    EXPECT_EQ(results().maxIterations, 0);
    EXPECT_EQ(results().convergenceCriterion, 0.0001);
    EXPECT_EQ(results().convergenceStatus, 3);
    // Unestimated and VEC.
    VAR fresh;
    EXPECT_EQ(run({"RTYPE=PATSR"}, &fresh), err::EstimatesNotValid);
    EXPECT_EQ(message, "Unrestricted VAR estimates are not valid First estimate the VAR.");
    var->varType = 1;
    EXPECT_EQ(run({"RTYPE=PATSR"}), err::NotYetImplemented);
    var->varType = 0;
    // Re-estimating the VAR drops the results.
    var->specifyAndEstimate(0, vstring("1 2 Y1 Y2 Y3"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(var->svarResults, nullptr);
}

TEST_F(VarSvarTest, StructuralImpulsesAndMembers) {
    vstring options[20];
    options[0] = "T";
    options[1] = "IMP=S";
    delete var->impulseView(vstring(), options, 0);
    EXPECT_EQ(pendingErrorCode(), err::EstimatesNotValid);
    clearError();
    EXPECT_EQ(scalarMember("@SVARCVGTYPE"), 4);
    recursivePatterns();
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB"}), 0) << message;
    options[2] = "MATBYS=RS";
    delete var->impulseView(vstring(), options, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* rs = dynamic_cast<Matrix*>(currentWorkfile()->findObject("RS", 0, false));
    ASSERT_NE(rs, nullptr);
    // Period 1: column i k + l is F(l, i); the recursive F is the Cholesky
    // factor of S.
    const Matrix& f = *results().factorMatrix;
    for (int i = 0; i < K; ++i)
        for (int l = 0; l < K; ++l)
            EXPECT_DOUBLE_EQ(*rs->cellAddress(i * K + l, 0), cell(f, l, i));
    EXPECT_NEAR(cell(f, 0, 0), std::sqrt(RefSigma[0][0]), 1e-8);
    // The recursive factor is the Cholesky factor: its responses, long-run
    // responses and decomposition are statsmodels' orthogonal ones.
    for (int t = 0; t < 3; ++t)
        for (int i = 0; i < K; ++i)
            for (int l = 0; l < K; ++l)
                EXPECT_NEAR(*rs->cellAddress(i * K + l, t), RefChol[t][i][l], 1e-7);
    EXPECT_NEAR(matrixMember("@IMPFACT", 2, 1), RefChol[0][1][2], 1e-7);
    EXPECT_NEAR(matrixMember("@LRRSP", 0, 2), RefLrChol[0][2], 1e-7);
    vstring decomp[20] = {vstring("T"), vstring("IMP=S"), vstring("10"), vstring("MATBYS=DS")};
    delete var->impulseView(vstring(), decomp, 1);
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* ds = dynamic_cast<Matrix*>(currentWorkfile()->findObject("DS", 0, false));
    ASSERT_NE(ds, nullptr);
    for (int t = 0; t < 10; ++t)
        for (int i = 0; i < K; ++i)
            for (int l = 0; l < K; ++l)
                EXPECT_NEAR(*ds->cellAddress(i * K + l, t), RefFevd[t][i][l], 1e-5);
    EXPECT_NEAR(matrixMember("@SVARRCOV", 1, 0), RefSigma[1][0], 1e-9);
    EXPECT_NEAR(matrixMember("@SVARAMAT", 1, 0), RecTheta[0], 1e-6);
    EXPECT_NEAR(matrixMember("@SVARBMAT", 2, 2), RecTheta[5], 1e-6);
}

// The analytic standard errors of the settings' impulses over 4 periods
// (accumulated or not); false with the error pending.
bool analyticErrors(const VAR& v, int factorization, int accumulate, Matrix& se) {
    ImpRsp settings(v, 0);
    settings.periods = 4;
    settings.factorization = factorization;
    settings.accumulate = accumulate;
    settings.seMethod = 1;
    std::vector<int> order;
    Matrix factor, p;
    return settings.orderedCholesky(order, factor) && settings.impactMatrix(p, factor) &&
           settings.analyticSE(order, factor, p, se);
}

// @LRRSPSE of the factorisation, as the VAR answers it from its settings.
void longRunErrors(VAR& v, int factorization, Matrix& out) {
    v.impulseSettings = std::make_unique<ImpRsp>(v, 0);
    v.impulseSettings->factorization = factorization;
    v.impulseSettings->longRunResponseSEMember(out);
}

TEST_F(VarSvarTest, RecursiveStructuralStandardErrorsAreTheCholeskyOnes) {
    // A just-identified recursive model makes F the Cholesky factor of
    // Sigma, a function of Sigma alone: its delta-method standard errors
    // through the covariance of (A, B) are those through vech(Sigma). Three
    // forms: the text (A unit lower triangular, B diagonal), A lower
    // triangular with B = I, and A = I with B lower triangular. The start
    // (-0.1, 0.1, 0.1, 0.1, 0.1, -0.1) makes sign normalisation flip two of
    // B's columns or A's rows; the standard errors stay (in the third form
    // only when the derivative is taken where the Jacobian was).
    text(*var, {"@e1 = C(1)*@u1", "@e2 = C(2)*@e1 + C(3)*@u2",
                "@e3 = C(4)*@e1 + C(5)*@e2 + C(6)*@u3"});
    pattern("PL", {NA, 0, 0, NA, NA, 0, NA, NA, NA});
    pattern("PI", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    auto* coefs = dynamic_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(coefs, nullptr);
    const double mixed[6] = {-0.1, 0.1, 0.1, 0.1, 0.1, -0.1};
    struct Case {
        const char* a;
        const char* b;
        bool flips;
    } cases[] = {{nullptr, nullptr, false},    {nullptr, nullptr, true},
                 {"ANAME=PL", "BNAME=PI", false}, {"ANAME=PL", "BNAME=PI", true},
                 {"ANAME=PI", "BNAME=PL", false}, {"ANAME=PI", "BNAME=PL", true}};
    for (const Case& c : cases) {
        const char* start = c.flips ? "F0=S" : "F0=0.1";
        for (int i = 0; i < 6; ++i)
            coefs->elements()[i] = mixed[i];
        if (c.a == nullptr) {
            ASSERT_EQ(run({"RTYPE=TEXT", "C=1e-12", start}), 0) << message;
        } else {
            ASSERT_EQ(run({"RTYPE=PATSR", c.a, c.b, "C=1e-12", start}), 0) << message;
        }
        for (int accumulate = 0; accumulate < 2; ++accumulate) {
            Matrix structural, cholesky;
            ASSERT_TRUE(analyticErrors(*var, 5, accumulate, structural)) << start;
            ASSERT_TRUE(analyticErrors(*var, 0, accumulate, cholesky)) << start;
            for (int s = 0; s < 4; ++s)
                for (int j = 0; j < K * K; ++j)
                    EXPECT_NEAR(cell(structural, s, j), cell(cholesky, s, j), 1e-6)
                        << (c.a != nullptr ? c.a : "text") << " " << start << " " << accumulate
                        << " " << s << "," << j;
        }
        Matrix structural, cholesky;
        longRunErrors(*var, 5, structural);
        longRunErrors(*var, 0, cholesky);
        ASSERT_EQ(pendingErrorCode(), 0);
        for (int l = 0; l < K; ++l)
            for (int i = 0; i < K; ++i)
                EXPECT_NEAR(cell(structural, l, i), cell(cholesky, l, i), 1e-6) << l << i;
    }
}

TEST_F(VarSvarTest, OverIdentifiedStructuralStandardErrorsByHand) {
    // A(3,2) = 0: A = [1 0 0; C1 1 0; C2 0 1], B = diag(C3, C4, C5), so
    // F = A^-1 B has F(2,1) = -C1 C3, F(3,1) = -C2 C3, F(2,2) = C4 and
    // F(3,2) = 0. Period 1's standard errors are the delta method's on the
    // estimates' covariance V.
    pattern("PA", {1, 0, 0, NA, 1, 0, NA, 0, 1});
    pattern("PB", {NA, 0, 0, 0, NA, 0, 0, 0, NA});
    ASSERT_EQ(run({"RTYPE=PATAB", "ANAME=PA", "BNAME=PB", "C=1e-10"}), 0) << message;
    Matrix se;
    ASSERT_TRUE(analyticErrors(*var, 5, 0, se));
    ASSERT_EQ(pendingErrorCode(), 0);
    auto v = [&](int a, int b) {
        return *results().estimateCovariance->cellAddress(std::min(a, b), std::max(a, b));
    };
    const double c1 = estimate(0), c2 = estimate(1), c3 = estimate(2);
    // Column i k + l: the response of l to shock i.
    EXPECT_NEAR(cell(se, 0, 1), std::sqrt(c3 * c3 * v(0, 0) + 2 * c1 * c3 * v(0, 2) + c1 * c1 * v(2, 2)),
                1e-9);
    EXPECT_NEAR(cell(se, 0, 2), std::sqrt(c3 * c3 * v(1, 1) + 2 * c2 * c3 * v(1, 2) + c2 * c2 * v(2, 2)),
                1e-9);
    EXPECT_NEAR(cell(se, 0, 4), OverSE[3], 1e-7);
    EXPECT_NEAR(cell(se, 0, 5), 0.0, 1e-12);
    for (int s = 1; s < 4; ++s)
        for (int j = 0; j < K * K; ++j)
            EXPECT_TRUE(std::isfinite(cell(se, s, j)) && cell(se, s, j) > 0) << s << "," << j;
}

TEST_F(VarSvarTest, StructuralStandardErrorsThatCannotBeHadAreLeftOutWithTheReason) {
    // Long-run restrictions give no analytic standard errors of the
    // impulses, Monte Carlo ones exist for no structural factorisation and
    // decompositions have no analytic ones: the view is made without them
    // and its first row says why. Bootstrap ones stay not built.
    text(*var, {"@lr1(@u2) = 0", "@lr1(@u3) = 0", "@lr2(@u3) = 0"});
    ASSERT_EQ(run({"RTYPE=TEXT"}), 0) << message;
    struct Case {
        std::vector<const char*> options;
        int kind;
        const char* reason;
    } cases[] = {
        {{"T", "IMP=S", "SE=A"}, 0, " Standard errors not available for long-run restrictions"},
        {{"T", "IMP=S", "SE=MC"}, 0,
         " Monte Carlo standard errors not available for structural impulses"},
        {{"T", "IMP=S", "SE=MC"}, 1, " Standard errors not available for structural decompositions"},
        {{"T", "IMP=S", "SE=A"}, 1, " Standard errors not available for structural decompositions"},
        {{"T", "SE=A"}, 1, " Analytic standard errors not available for variance decompositions"},
    };
    for (const Case& c : cases) {
        vstring options[20];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = vstring(c.options[i]);
        std::unique_ptr<DenseTable> t(
            dynamic_cast<DenseTable*>(var->impulseView(vstring(), options, c.kind)));
        ASSERT_NE(t, nullptr) << c.reason;
        EXPECT_EQ(pendingErrorCode(), 0);
        // The reason may wrap over the first rows of a narrow table.
        std::string head;
        for (int row = 0; row < 3; ++row) {
            std::istringstream words(tableText(*t, 0, row));
            for (std::string w; words >> w;)
                head += " " + w;
        }
        EXPECT_EQ(head, c.reason);
        std::string all;
        for (int row = 0; row < 60; ++row)
            all += tableText(*t, 0, row) + "|";
        // No standard error row: period 1's responses stand one under the other.
        EXPECT_EQ(all.find(" Standard Errors:"), std::string::npos) << all;
        EXPECT_EQ(var->impulseSettings->seMethod, 0);
        clearError();
    }
    // Without SE= nothing is asked and no reason is shown.
    vstring plain[20] = {vstring("T"), vstring("IMP=S")};
    std::unique_ptr<DenseTable> quiet(dynamic_cast<DenseTable*>(var->impulseView(vstring(), plain, 0)));
    ASSERT_NE(quiet, nullptr);
    EXPECT_EQ(tableText(*quiet, 0, 0), "");
    vstring boot[20] = {vstring("T"), vstring("SE=BOOT")};
    std::unique_ptr<nobject> refused(var->impulseView(vstring(), boot, 0));
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotYetImplemented);
    clearError();
    Matrix out;
    longRunErrors(*var, 5, out);
    EXPECT_EQ(pendingErrorCode(), 0);
    for (int l = 0; l < K; ++l)
        for (int i = 0; i < K; ++i)
            EXPECT_TRUE(isNA(cell(out, l, i)));
    // Short-run restrictions: the table shows the analytic standard errors.
    recursivePatterns();
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB"}), 0) << message;
    vstring options[20] = {vstring("T"), vstring("IMP=S"), vstring("SE=A"), vstring("2")};
    std::unique_ptr<DenseTable> t(dynamic_cast<DenseTable*>(var->impulseView(vstring(), options, 0)));
    ASSERT_NE(t, nullptr);
    std::string all;
    for (int row = 0; row < 40; ++row)
        all += tableText(*t, 0, row) + "|";
    EXPECT_NE(all.find(" Standard Errors: Analytic|"), std::string::npos) << all;
}

// Record 36 links the results at 408 (the first link of its tail).
TEST_F(VarSvarTest, RecordSavesLoadsAndSavesTheSameBytes) {
    workfile* wf = currentWorkfile();
    VAR* v = var.release();
    ASSERT_EQ(v->rename(vstring("V"), 1, 1), 1);
    pattern("PA", {1, 0, 0, NA, 1, 0, NA, 0, 1});
    pattern("PB", {NA, 0, 0, 0, NA, 0, 0, 0, NA});
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "FSIGN"}, v), 0) << message;
    text(*v, {"@e1 = C(1)*@u1"});
    const std::string first = path("a.wf1");
    ASSERT_EQ(saveToFile(*wf, vstring(first.c_str())), 1) << pendingErrorCode();
    const Bytes bytes = readBytes(first);
    const std::size_t e = entryOf(bytes, "V");
    ASSERT_NE(e, 0u);
    const std::size_t link = std::size_t(le32(bytes, e + 10)) + 408;
    ASSERT_EQ(le16(bytes, link), RecordClassSvarResults);
    EXPECT_EQ(le32(bytes, link + 2) - le32(bytes, link + 6), SvarRecordSize);
    const std::size_t at = std::size_t(le32(bytes, link + 10));
    const std::size_t shorts = at + 14 * 18 + 24;
    EXPECT_EQ(le16(bytes, shorts + 2), 1);   // restriction type
    EXPECT_EQ(le16(bytes, shorts + 16), 0);  // sign normalisation
    EXPECT_EQ(le16(bytes, shorts + 20), 1);  // over-identifying degrees
    workfile* back = nullptr;
    ASSERT_EQ(open(first, back), 0);
    auto* read = dynamic_cast<VAR*>(back->findObject("V", 0, false));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->svarResults, nullptr);
    const SVARresults& r = *read->svarResults;
    EXPECT_EQ(r.ownerVar, read);
    EXPECT_STREQ(r.aPatternName.text(), "PA");
    EXPECT_STREQ(r.coefficientNames.text(), "C(1) C(2) C(3) C(4) C(5) ");
    EXPECT_NEAR(r.logLikelihood, OverLogL, 1e-8);
    EXPECT_EQ(r.overidDegrees, 1);
    ASSERT_NE(read->svarRestrictionText, nullptr);
    EXPECT_STREQ(read->svarRestrictionText->text(), v->svarRestrictionText->text());
    const std::string second = path("b.wf1");
    ASSERT_EQ(saveToFile(*back, vstring(second.c_str())), 1) << pendingErrorCode();
    EXPECT_EQ(readBytes(second), bytes);

    // Damaged results: the VAR is not read.
    const struct {
        const char* what;
        std::size_t offset;
        std::int16_t value;
    } cases[] = {{"a convergence status of 5", shorts, 5},
                 {"a restriction type of -1", shorts + 2, -1},
                 {"a wrong over-identification count", shorts + 20, 3},
                 {"a record too short", link + 2, 200}};
    const char* seeds = std::getenv("QUARIX_VAR_SEEDS");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = bytes;
        put16(bad, c.offset, c.value);
        if (c.offset == link + 2) put16(bad, link + 4, 0);
        const std::string q = path("bad.wf1");
        writeBytes(q, bad);
        if (seeds != nullptr)
            writeBytes(std::string(seeds) + "/var_svar_record_" + std::to_string(++n) + ".wf1",
                       bad);
        workfile* broken = nullptr;
        EXPECT_NE(open(q, broken), 0);
        clearError();
        EXPECT_EQ(broken->findObject("V", 0, false), nullptr);
    }
}

// Negative starts for B's diagonal converge to negative estimates; the
// stored B is normalised to a positive diagonal, the estimates keep their
// signs. FSIGN keeps B as estimated.
TEST_F(VarSvarTest, SignNormalisationFlipsBColumns) {
    recursivePatterns();
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "F0=-0.1"}), 0) << message;
    for (int i = 3; i < 6; ++i)
        EXPECT_NEAR(estimate(i), -RecTheta[i], 1e-6) << i;
    for (int j = 0; j < K; ++j)
        EXPECT_NEAR(cell(*results().bMatrix, j, j), RecTheta[3 + j], 1e-6) << j;
    expectFactorReproducesSigma();
    ASSERT_EQ(run({"FSIGN", "F0=-0.1"}), 0) << message;
    EXPECT_EQ(results().normalizeSigns, 0);
    EXPECT_NEAR(cell(*results().bMatrix, 0, 0), -RecTheta[3], 1e-6);
}

TEST_F(VarSvarTest, OptionDetails) {
    recursivePatterns();
    vstring options[20] = {vstring("RTYPE=PATSR"), vstring("ANAME=PA"), vstring("BNAME=PB"),
                           vstring("TRACE=0"), vstring("RTYPE=XYZ"), vstring("WHATEVER=1")};
    SVARresults r(var.get());
    SVARhandler h(*var, r);
    ASSERT_EQ(h.parseOptions(options), 1);
    EXPECT_EQ(r.restrictionType, 1);
    EXPECT_EQ(r.traceIterations, 1);
    EXPECT_EQ(h.traceEvery, 10);
    // F0=S keeps the coefficient vector's values as starting values.
    auto* c = dynamic_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 6; ++i)
        c->elements()[i] = RecTheta[i];
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "F0=S"}), 0) << message;
    EXPECT_EQ(results().startValueMethod, 3);
    EXPECT_LE(results().iterationCount, 2);
    // Uniform draws from a seeded generator: the same starting values, the
    // same path, the same estimates.
    seedRandom(12345);
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA", "BNAME=PB", "F0=U", "MAXITER=3", "NOSTOP"}), 0)
        << message;
    EXPECT_EQ(results().startValueMethod, 1);
    const double first = estimate(0);
    const int iterations = results().iterationCount;
    seedRandom(12345);
    ASSERT_EQ(run({}), 0) << message;
    EXPECT_EQ(estimate(0), first);
    EXPECT_EQ(results().iterationCount, iterations);
    // A fixed B goes on once the question is answered Yes (the headless
    // answer): B is the identity and A carries the variances.
    pattern("PI", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    pattern("PAF", {NA, 0, 0, NA, NA, 0, NA, NA, NA});
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PAF", "BNAME=PI", "F0=1", "MAXITER=500"}), 0) << message;
    EXPECT_EQ(results().bIsFixed, 1);
    EXPECT_EQ(results().bIsIdentity, 1);
    expectFactorReproducesSigma();
}

// Six series: the table has n + 1 columns; a fixed B shows its warning.
TEST_F(VarSvarTest, SixSeriesTableHasSevenColumns) {
    std::string names;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "Z" + std::to_string(i);
        auto* z = new series(vstring(name.c_str()), 1, 1);
        for (int t = 0; t < 50; ++t)
            z->values()[t] = std::sin(0.3 * i * t + i) + 0.2 * std::cos(1.7 * t * i);
        names += " " + name;
    }
    VAR six;
    six.specifyAndEstimate(0, vstring(("1 1" + names).c_str()), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    auto* a = new Matrix(vstring("PA6"), 6, 6, 1, 1);
    auto* b = new Matrix(vstring("PB6"), 6, 6, 1, 1);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            *a->cellAddress(c, r) = r == c ? 1.0 : r > c ? NA : 0.0;
            *b->cellAddress(c, r) = r == c ? NA : 0.0;
        }
    ASSERT_EQ(run({"RTYPE=PATSR", "ANAME=PA6", "BNAME=PB6"}, &six), 0) << message;
    ASSERT_NE(six.svarResults, nullptr);
    EXPECT_EQ(six.svarResults->estimates->rowCount(), 21);
    EXPECT_EQ(six.svarResults->overidDegrees, 0);
    std::unique_ptr<DenseTable> t(svarOutputTable(six));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->columnCount, 7);
    six.svarResults->bIsFixed = 1;
    t.reset(svarOutputTable(six));
    std::string all;
    for (int row = 0; row < 40; ++row)
        all += tableText(*t, 0, row) + "|";
    // After the six rows of B's pattern.
    const std::size_t warning = all.find("|WARNING: B matrix is fixed (structural innovation "
                                         "variances not estimated)!!!|");
    ASSERT_NE(warning, std::string::npos) << all;
    const std::size_t head = all.rfind("B = |", warning);
    ASSERT_NE(head, std::string::npos);
    EXPECT_EQ(std::count(all.begin() + std::ptrdiff_t(head) + 5, all.begin() + std::ptrdiff_t(warning), '|'), 5)
        << all;
}

// The sheet's record: the settings go out and come back; the help text
// for two series; a restriction text beyond its field is refused, a help
// text beyond its field is cut after a whole line.
TEST_F(VarSvarTest, SheetRecordCarriesTheSettings) {
    VAR two;
    two.specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    SVARresults r(&two);
    r.restrictionType = 1;
    r.aPatternName = vstring("PA");
    r.bPatternName = vstring("PB");
    r.maxIterations = 77;
    r.convergenceCriterion = 1e-7;
    r.startValueMethod = 0;
    SVARhandler h(two, r);
    h.fixedStartValue = 0.25;
    auto t = std::make_unique<SVARTransfer>();
    std::memset(t.get(), 0, sizeof(SVARTransfer));
    ASSERT_TRUE(h.fillTransfer(*t));
    EXPECT_STREQ(t->helpText,
                 "Endogenous variable list:\r\n@e1 for Y1 residuals\r\n@e2 for Y2 residuals\r\n"
                 "\r\nShort-run example:\r\n@e1 = C(1)*@u1\r\n@e2 = C(2)*@e1 + C(3)*@u2\r\n"
                 "\r\nLong-run example:\r\n@LR2(@u1) = 0\r\n");
    EXPECT_EQ(t->patternChosen, 1);
    EXPECT_EQ(t->shortRunPatternChosen, 1);
    // Names go out in the dialog's letter case.
    EXPECT_STREQ(t->aPatternName, dialogLowerCase ? "pa" : "PA");
    EXPECT_STREQ(t->maxIterations, "77");
    EXPECT_STREQ(t->convergence, "1e-07");
    EXPECT_STREQ(t->fixedStart, "0.25");
    // Back, as the sheet would hand it: the text form with a new text.
    t->patternChosen = 0;
    t->textChosen = 1;
    std::strcpy(t->restrictionText, "@e1 = C(1)*@u1\r\n@e2 = C(2)*@e1 + C(3)*@u2\r\n");
    std::strcpy(t->fixedStart, "0.5");
    t->startFixed = 1;
    h.readTransfer(*t);
    EXPECT_EQ(r.restrictionType, 3);
    ASSERT_NE(two.svarRestrictionText, nullptr);
    EXPECT_EQ(two.svarRestrictionText->countLines(), 2);
    EXPECT_EQ(r.maxIterations, 77);
    EXPECT_EQ(h.fixedStartValue, 0.5);
    ASSERT_EQ(h.buildRestrictions(), 1);
    // A text that does not fit its field.
    std::string longText;
    while (longText.size() < SvarTextFieldSize)
        longText += "' a comment line of the restriction text\r\n";
    two.svarRestrictionText->setText(longText.data(), std::uint32_t(longText.size()));
    std::memset(t.get(), 0, sizeof(SVARTransfer));
    EXPECT_FALSE(h.fillTransfer(*t));
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    EXPECT_NE(std::string(errorMessageText().text()).find("CLEARTEXT and APPEND"),
              std::string::npos);
    clearError();
    // Thirty series: the help text is cut after its last whole line.
    VAR wide;
    std::string names;
    for (int i = 1; i <= 30; ++i)
        names += "SERIES" + std::to_string(i) + " ";
    wide.endogenousText = vstring(names.c_str());
    wide.equationCount = 30;
    SVARresults rw(&wide);
    SVARhandler hw(wide, rw);
    ASSERT_GT(hw.helpText().size(), std::size_t(SvarTextFieldSize));
    std::memset(t.get(), 0, sizeof(SVARTransfer));
    ASSERT_TRUE(hw.fillTransfer(*t));
    const std::string cut(t->helpText);
    EXPECT_LT(cut.size(), std::size_t(SvarTextFieldSize));
    EXPECT_EQ(cut.substr(cut.size() - 2), "\r\n");
    EXPECT_EQ(hw.helpText().compare(0, cut.size(), cut), 0);
}

} // namespace
