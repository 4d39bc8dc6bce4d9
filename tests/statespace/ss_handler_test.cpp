// ss_handler_test.cpp - the state space handler: signal data and missing values, the
// numeric derivatives of the likelihood contributions and the optimiser's bordered
// cross product, and the derivative kernel at the workfile's observation limit.
//
// The gradient of the AR(1)-plus-noise fixture is statsmodels' log likelihood
// differentiated by a Richardson central difference (tests/programs/
// sspace_ml_reference.py makes the data; the differences come from the same
// model with h = 1e-3).
#include "workfile_file_fixture.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/kalman_filter.h"
#include "statespace/ss_handler.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "ui/headless_ui.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

const double Data[100] = {0.547845, 0.787246, 1.324068, 1.39454, -0.649522, 0.754945, -0.817958, -0.893966, -1.259518, -1.02087, -2.247418, 0.232778, 1.316203, 0.644429, 0.509943, 0.255632, 3.192773, 0.348809, 1.036212, -1.452696, 0.467583, 0.002776, -0.239434, -0.694651, -0.694718, -1.717342, -1.946467, -1.260472, -1.667551, 0.09134, 2.880691, 4.0972, 3.655215, 0.535843, 0.243117, 1.112052, -0.369425, -0.670447, -2.367896, -0.639715, -0.157367, 0.131212, 0.375447, 1.445625, 1.453022, 2.420871, 3.075264, -1.635645, 1.397624, 1.841173, 5.213682, 2.005118, 0.814353, 1.314071, -0.558315, -1.343578, -1.112521, -1.405939, 0.711866, -1.073822, -0.144273, -1.844335, -1.217859, -3.554698, 0.528862, 1.515541, -0.169581, -1.742643, -0.700716, 0.69162, 1.177225, -1.157565, 0.077935, -1.877245, -0.60517, -2.307016, -1.175193, 1.703843, 0.483135, -1.643436, -0.044536, 1.394571, 1.594731, 1.292694, 0.03573, 0.791512, -0.411746, 0.982943, 1.747214, -1.269538, -0.179249, -0.307698, 0.43562, 2.256912, 1.043918, -0.317913, 0.502783, 1.497133, 1.458632, 4.440565};

class SSHandlerTest : public WorkfileFileTest {
  protected:
    SSHandlerTest() : WorkfileFileTest("quarix-ss-handler-") {}
    void setCoefs(std::initializer_list<double> values) {
        auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
        ASSERT_NE(c, nullptr);
        int i = 0;
        for (double v : values)
            c->elements()[i++] = v;
    }
    void setText(const char* text) {
        ss_.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
    }
    StateSpace ss_;
};

const char* Ar1Noise = "@signal y = sv1 + [var = exp(c(1))]\n"
                       "@state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]\n";

TEST_F(SSHandlerTest, GradientSumsEqualTheReferenceGradient) {
    annualWorkfile("1901", "2000");
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < 100; ++t) y->values()[t] = Data[t];
    setCoefs({0.0, 0.5, 0.0});
    setText(Ar1Noise);
    SSHandler handler(ss_, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    handler.prepareRun();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_NEAR(handler.logLikelihood(nullptr), -176.97979720696856, 1e-9);
    const double reference[3] = {-3.643379502510887, 11.42482697581689, 0.8105284008337321};
    // A coefficient at 0 is differenced with the minimum step 1e-9, whose
    // rounding error in a sum of 100 terms is about 1e-5; C(2) = 0.5 takes
    // the relative step 5e-7.
    const double tolerance[3] = {1e-4, 1e-6, 1e-4};
    for (int fast : {0, 1}) {
        ss_.fastDerivs = fast;
        Vector sums(4);
        handler.gradientSums(sums, 1);
        ASSERT_EQ(pendingErrorCode(), 0);
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(sums.elements()[j + 1], reference[j], fast ? 1e-3 : tolerance[j])
                << "fast " << fast << " coefficient " << j;
    }
    // The bordered cross product: the count in the corner, the gradient in
    // the border; the coefficients are back at their values.
    ss_.fastDerivs = 0;
    TriangularMatrix bordered(4);
    handler.gradientCrossProduct(bordered);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(*bordered.cellAddress(0, 0), 100.0);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NEAR(*bordered.cellAddress(0, j + 1), reference[j], tolerance[j]);
        EXPECT_GT(*bordered.cellAddress(j + 1, j + 1), 0.0);
    }
    auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    EXPECT_EQ(c->elements()[1], 0.5);
}

// A signal regressor that is NA makes that signal missing there; the
// observation stays in the sample, and an observation without signals
// adds nothing to the gradient.
TEST_F(SSHandlerTest, SignalRegressorMissingMakesOnlyItsSignalMissing) {
    annualWorkfile("1951", "1960");
    auto* y = new series(vstring("Y"), 1, 1);
    auto* w = new series(vstring("W"), 1, 1);
    auto* x = new series(vstring("X"), 1, 1);
    for (int t = 0; t < 10; ++t) {
        y->values()[t] = std::sin(t + 1.0);
        w->values()[t] = std::cos(t + 1.0);
        x->values()[t] = t == 3 ? NA : 0.1 * t;
    }
    setCoefs({0.0, 0.0});
    setText("@signal y = sv1 + x + [var = exp(c(1))]\n"
            "@signal w = sv1 + [var = 1]\n"
            "@state sv1 = 0.5*sv1(-1) + [var = exp(c(2))]\n");
    SSHandler handler(ss_, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_EQ(handler.observations(), 10);
    EXPECT_TRUE(isNA(*handler.signalData->cellAddress(0, 3)));
    EXPECT_EQ(*handler.signalData->cellAddress(1, 3), std::cos(4.0));
    EXPECT_EQ(*handler.signalData->cellAddress(0, 4), std::sin(5.0));
    handler.prepareRun();
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(handler.filter->partialObs, 1);
    EXPECT_EQ(handler.filter->validObs, 10);
}

// The derivative kernel at the workfile's observation limit (a local
// level model, one forward difference per coefficient).
TEST_F(SSHandlerTest, FourMillionObservations) {
    workfile* big = activate(new workfile);
    ASSERT_EQ(big->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    auto* y = new series(vstring("Y"), 1, 1);
    double s = 0;
    for (int t = 0; t < 4000000; ++t) {
        s += std::sin(1.3 * t);
        y->values()[t] = s + std::cos(0.37 * double(t) * t);
    }
    setCoefs({0.0, 0.0});
    setText("@signal y = sv1 + [var = exp(c(1))]\n"
            "@state sv1 = sv1(-1) + [var = exp(c(2))]\n");
    SSHandler handler(ss_, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    ss_.fastDerivs = 1;
    handler.prepareRun();
    ASSERT_EQ(pendingErrorCode(), 0);
    TriangularMatrix bordered(3);
    handler.gradientCrossProduct(bordered);
    ASSERT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(*bordered.cellAddress(0, 0), 4000000.0);
    for (int j = 1; j < 3; ++j) {
        EXPECT_FALSE(isNA(*bordered.cellAddress(0, j)));
        EXPECT_GT(*bordered.cellAddress(j, j), 0.0);
    }
}

// The gradient series of MAKEGRADS at the workfile's observation limit: NA
// before the sample, and each series sums to the gradient of the summary.
TEST_F(SSHandlerTest, GradientGroupAtFourMillionObservations) {
    workfile* big = activate(new workfile);
    ASSERT_EQ(big->create(FreqUndated, vstring("1"), vstring("4000000")), 1);
    auto* y = new series(vstring("Y"), 1, 1);
    double s = 0;
    for (int t = 0; t < 4000000; ++t) {
        s += std::sin(1.3 * t);
        y->values()[t] = s + std::cos(0.37 * double(t) * t);
    }
    setCoefs({0.0, 0.0});
    setText("@signal y = sv1 + [var = exp(c(1))]\n"
            "@state sv1 = sv1(-1) + [var = exp(c(2))]\n");
    ss_.sampleText = vstring("2 4000000");
    SSHandler handler(ss_, 0);
    ASSERT_EQ(pendingErrorCode(), 0);
    ss_.fastDerivs = 1;
    handler.prepareRun();
    ASSERT_EQ(pendingErrorCode(), 0);
    Vector sums(3);
    handler.gradientSums(sums, 1);
    std::unique_ptr<series_list> group(handler.makeGradientGroup(vstring("G1"), false));
    ASSERT_EQ(pendingErrorCode(), 0);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->count(), 2);
    EXPECT_STREQ(group->memberAt(0)->nameText(), "G1");
    EXPECT_EQ(std::strncmp(group->memberAt(1)->nameText(), "GRAD", 4), 0);
    for (int j = 0; j < 2; ++j) {
        const double* v = static_cast<series*>(group->memberAt(j))->values();
        EXPECT_TRUE(isNA(v[0]));
        double total = 0;
        for (int t = 1; t < 4000000; ++t) total += isNA(v[t]) ? 0.0 : v[t];
        EXPECT_NEAR(total, sums.elements()[j + 1], 1e-9 * (1 + std::fabs(total)));
    }
}

// A break taken during estimation ends it with the break pending: the
// user's coefficient vector keeps its values, no estimates are kept, and
// the next estimation runs as usual.
TEST_F(SSHandlerTest, BreakDuringEstimationKeepsTheCoefficients) {
    annualWorkfile("1901", "2000");
    auto* y = new series(vstring("Y"), 1, 1);
    for (int t = 0; t < 100; ++t) y->values()[t] = Data[t];
    setCoefs({0.0, 0.5, 0.0});
    setText(Ar1Noise);
    ui::headless().raiseUserBreak();
    ss_.estimate();
    EXPECT_EQ(pendingErrorCode(), err::UserBreak);
    clearError();
    auto* c = static_cast<coefficient*>(currentWorkfile()->findObject("C", 0, false));
    EXPECT_EQ(c->elements()[0], 0.0);
    EXPECT_EQ(c->elements()[1], 0.5);
    EXPECT_EQ(c->elements()[2], 0.0);
    ss_.estimate();
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_NE(c->elements()[1], 0.5);
}

} // namespace
