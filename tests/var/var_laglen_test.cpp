// The LAGLEN view of a VAR: criteria against numpy, the selections, the
// saved matrix, the refusals before anything is computed, and the sample
// that drops observations where a lagged series is missing.
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "var/var.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>

namespace {

// var_laglen_reference_values.py: orders 0, 1, 2 with a constant; columns
// LogL, LR, FPE, AIC, SC, HQ.
const double RefCriteria[3][6] = {{-103.69709497300545, NA, 0.28035560900083978, 4.404045623875227,
                                   4.4820123326630563, 4.4335093570112667},
                                  {-101.72414706296712, 3.6992773313218996, 0.3051591853682461,
                                   4.48850612762363, 4.7224062539871161, 4.576897327031749},
                                  {-100.97064523638021, 1.3500241059681803, 0.34977670321382559,
                                   4.6237768848491756, 5.0136104287883194, 4.7710955505293731}};

class VarLagLenTest : public WorkfileFileTest {
  protected:
    VarLagLenTest() : WorkfileFileTest("quarix-varlag-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        annualWorkfile("1951", "2000");
        w1 = new series(vstring("W1"), 1, 1);
        w2 = new series(vstring("W2"), 1, 1);
        for (int t = 0; t < 50; ++t) {
            w1->values()[t] = std::sin(7.13 * t * t + 3.1 * t);
            w2->values()[t] = std::cos(5.71 * t * t + 1.7 * t);
        }
    }
    std::unique_ptr<VAR> estimated(const char* spec) {
        auto v = std::make_unique<VAR>();
        v->specifyAndEstimate(0, vstring(spec), nullptr);
        EXPECT_EQ(pendingErrorCode(), 0) << spec;
        return v;
    }
    int refusal(VAR& v, const char* option) {
        vstring options[20];
        options[0] = vstring(option);
        std::unique_ptr<DenseTable> table(v.lagOrderView(options));
        EXPECT_EQ(table, nullptr) << option;
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
    series* w1 = nullptr;
    series* w2 = nullptr;
};

TEST_F(VarLagLenTest, CriteriaAndSelectionsEqualTheReference) {
    auto v = estimated("1 1 W1 W2");
    vstring options[20];
    options[0] = vstring("2");
    options[1] = vstring("MNAME=CRIT");
    std::unique_ptr<DenseTable> table(v->lagOrderView(options));
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(v->lagCriteriaMaxLag, 2);
    auto* m = dynamic_cast<Matrix*>(currentWorkfile()->findObject("CRIT", 0, false));
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->rowCount(), 4);
    ASSERT_EQ(m->columnCount(), 6);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            const double got = *m->cellAddress(c, r);
            if (isNA(RefCriteria[r][c])) {
                EXPECT_TRUE(isNA(got)) << r << "," << c;
            } else {
                EXPECT_NEAR(got, RefCriteria[r][c], 1e-10 * std::fabs(RefCriteria[r][c]))
                    << r << "," << c;
            }
        }
    // No LR test rejects: 0; the others all pick order 0.
    EXPECT_TRUE(isNA(*m->cellAddress(0, 3)));
    for (int c = 1; c < 6; ++c)
        EXPECT_EQ(*m->cellAddress(c, 3), 0.0) << c;
}

TEST_F(VarLagLenTest, RefusalsComeBeforeAnyComputation) {
    auto v = estimated("1 1 W1 W2");
    EXPECT_EQ(refusal(*v, "NA"), err::LagLengthNotPositive);
    EXPECT_EQ(refusal(*v, "0"), err::LagLengthNotPositive);
    EXPECT_EQ(refusal(*v, "30"), err::InsufficientObservations);
    new Matrix(vstring("TAKEN"), 1, 1, 1, 1);
    vstring options[20];
    options[0] = vstring("2");
    options[1] = vstring("VNAME=TAKEN");
    std::unique_ptr<DenseTable> table(v->lagOrderView(options));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    clearError();
    // An error-correction model has no lag-length tests.
    v->varType = 1;
    EXPECT_EQ(refusal(*v, "2"), err::LagTestsUnrestrictedOnly);
    VAR fresh;
    EXPECT_EQ(refusal(fresh, "2"), err::EstimatesNotValid);
}

TEST_F(VarLagLenTest, CommonSampleShorterThanTheEstimationFails) {
    // The VAR(1) keeps 49 observations; order 23 leaves 27, no more than
    // the 48 regressors and equations of that order.
    auto v = estimated("1 1 W1 W2");
    EXPECT_EQ(refusal(*v, "23"), err::InsufficientObservations);
}

TEST_F(VarLagLenTest, MissingLaggedValueDropsItsObservations) {
    // A missing W1 in 1970 removes 1970 (the dependent), 1971 and 1972 (its
    // lags 1 and 2) from the VAR(2) sample: 48 - 3.
    w1->values()[19] = NA;
    auto v = estimated("1 2 W1 W2");
    EXPECT_EQ(v->estimated, 1);
    EXPECT_EQ(v->observationCount, 45);
}

} // namespace
