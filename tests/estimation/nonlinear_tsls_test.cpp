// nonlinear_tsls_test.cpp - nonlinear two-stage least squares and nonlinear GMM against the
// independent computation of nonlinear_tsls_reference.py (scipy on the same moment conditions).
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(NonlinearTsls, AgreesWithTheReference) {
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    ASSERT_EQ(wf->create(FreqUndated, vstring("1"), vstring("60")), 1);
    auto* x = new series(vstring("X"), 1, 1);
    auto* y = new series(vstring("Y"), 1, 1);
    auto* z1 = new series(vstring("Z1"), 1, 1);
    auto* z2 = new series(vstring("Z2"), 1, 1);
    auto* z3 = new series(vstring("Z3"), 1, 1);
    for (int i = 0; i < 60; ++i) {
        const double t = i + 1;
        x->values()[i] = 1 + t / 10 + 0.3 * std::sin(t);
        y->values()[i] = 1 + 0.5 * std::pow(x->values()[i], 1.5) + 0.2 * std::sin(2.1 * t) +
                         0.1 * std::cos(1.3 * t);
        z1->values()[i] = 1 + t / 10;
        z2->values()[i] = std::sin(0.5 * t);
        z3->values()[i] = (1 + t / 10) * (1 + t / 10);
    }
    auto* c = static_cast<coefficient*>(wf->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 3; ++i)
        c->elements()[i] = 1.0;
    vstring options[EquationOptionCount];
    options[0] = "C=1e-12";
    const vstring instruments("Z1 Z2 Z3");
    Equation eq;
    eq.setSpecificationAndEstimate(MethodCode::TwoStage, vstring("Y = C(1) + C(2)*X^C(3)"),
                                   options, &instruments, nullptr, nullptr);
    ASSERT_FALSE(errorPending());
    const double reference[3] = {0.999239986709382, 0.500895935650976, 1.49891668139493};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(c->elements()[i], reference[i], 1e-8) << i;
    // Nonlinear GMM: the TSLS step, then the weighting matrix of its
    // residuals (White, or the default Bartlett HAC).
    struct GmmCase {
        const char* option;
        double b[3];
        double j;
    } gmm[] = {
        {"W", {0.999249703131226, 0.500893502429031, 1.49891702418095}, 8.35843615823339e-06},
        {"", {0.9992682643203, 0.500886958265116, 1.49892420614118}, 3.18043959812874e-05},
    };
    for (const GmmCase& g : gmm) {
        SCOPED_TRACE(g.option);
        for (int i = 0; i < 3; ++i)
            c->elements()[i] = 1.0;
        vstring words[EquationOptionCount];
        words[0] = "C=1e-12";
        words[1] = g.option;
        Equation e;
        e.setSpecificationAndEstimate(MethodCode::Gmm, vstring("Y = C(1) + C(2)*X^C(3)"), words,
                                      &instruments, nullptr, nullptr);
        ASSERT_FALSE(errorPending());
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c->elements()[i], g.b[i], 1e-8) << i;
        EXPECT_NEAR(e.estimates->statistics->value(Stat::JStatistic), g.j, 1e-10);
    }
    // Weighted: residuals, derivatives and instruments all times the weight
    // series; the coefficients and standard errors of the reference.
    auto* wt = new series(vstring("WT"), 1, 1);
    for (int i = 0; i < 60; ++i)
        wt->values()[i] = 1 + 0.5 * std::sin(0.7 * (i + 1));
    for (int i = 0; i < 3; ++i)
        c->elements()[i] = 1.0;
    vstring weighted[EquationOptionCount];
    weighted[0] = "C=1e-12";
    weighted[1] = "W=WT";
    Equation w;
    w.setSpecificationAndEstimate(MethodCode::TwoStage, vstring("Y = C(1) + C(2)*X^C(3)"), weighted,
                                  &instruments, nullptr, nullptr);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const double wb[3] = {0.973846474520741, 0.511281877398801, 1.48952010073452};
    const double wse[3] = {0.103533412334892, 0.045938807393522, 0.0430958188505768};
    ASSERT_NE(w.estimates->covariance, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c->elements()[i], wb[i], 1e-8) << i;
        EXPECT_NEAR(std::sqrt(*w.estimates->covariance->cellAddress(i, i)), wse[i], 1e-7) << i;
    }

    // Fewer instruments than coefficients: the order condition.
    const vstring one("Z1");
    Equation short_;
    short_.setSpecificationAndEstimate(MethodCode::TwoStage, vstring("Y = C(1) + C(2)*X^C(3)"),
                                       options, &one, nullptr, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::OrderConditionViolated);
    clearError();
    WorkfileList::forget(wf);
    delete wf;
    clearError();
}

} // namespace
