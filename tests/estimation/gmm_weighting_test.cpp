// gmm_weighting_test.cpp - the GMM weighting options (White, the Bartlett and
// quadratic-spectral kernels, fixed, Andrews and variable Newey-West bandwidths,
// VAR(1) prewhitening) against the independent computation of gmm_reference.py;
// GMM with an AR(1) error term against gmm_arma_reference.py.
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class GmmWeighting : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring("80")), 1);
        auto* x = new series(vstring("X"), 1, 1);
        auto* z1 = new series(vstring("Z1"), 1, 1);
        auto* z2 = new series(vstring("Z2"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        for (int t = 0; t < 80; ++t) {
            x->values()[t] = std::sin(0.9 * t) + 0.02 * t;
            z1->values()[t] = std::cos(0.4 * t);
            z2->values()[t] = std::sin(0.9 * t + 0.3);
            const double u = 0.5 * std::sin(1.7 * t) + std::cos(2.9 * t) + 0.3 * std::sin(0.9 * t);
            y->values()[t] = 1 + 2 * x->values()[t] + u;
        }
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    workfile* wf_ = nullptr;
};

TEST_F(GmmWeighting, OptionSetsAgainstTheReference) {
    struct Case {
        std::vector<const char*> options;
        double b0, b1, j;
        const char* message;
    } cases[] = {
        {{"W"}, 0.773122929661464, 2.29608251854457, 0.000122883885757238, nullptr},
        {{"Q", "B=A", "N"},
         0.769993741228766,
         2.30030726228064,
         0.000807361321085623,
         "Quadratic-spectral kernel, Andrews bandwidth = 1.53670"},
        {{"B=V"},
         0.770431031472731,
         2.29678481171515,
         0.000793892269433328,
         "Bartlett kernel, Newey-West variable bandwidth = 11.0854"},
        {{"B=3"},
         0.771872545710446,
         2.29622887783917,
         0.000418302781898667,
         "Bartlett kernel, fixed bandwidth = 4.00000"},
        {{"Q"},
         0.769423522220166,
         2.29826103879359,
         0.00070933444738432,
         "Quadratic-spectral kernel, Newey-West fixed bandwidth = 4.00000"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.options[0]));
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < k.options.size(); ++i)
            words[i] = k.options[i];
        const vstring instruments("C Z1 Z2");
        Equation eq;
        eq.setSpecificationAndEstimate(MethodCode::Gmm, vstring("Y C X"), words, &instruments,
                                       nullptr, nullptr);
        ASSERT_FALSE(errorPending());
        EXPECT_NEAR(eq.estimates->elements()[0], k.b0, 1e-8);
        EXPECT_NEAR(eq.estimates->elements()[1], k.b1, 1e-8);
        EXPECT_NEAR(eq.estimates->statistics->value(Stat::JStatistic), k.j, 1e-10);
        bool found = k.message == nullptr;
        for (int i = 0; i < eq.estimates->messageCount; ++i) {
            if (k.message != nullptr && std::string(eq.estimates->messages[i].text()) == k.message)
                found = true;
            if (k.message == nullptr) {
                EXPECT_EQ(std::string(eq.estimates->messages[i].text()).find("kernel"),
                          std::string::npos);
            }
        }
        EXPECT_TRUE(found) << (k.message != nullptr ? k.message : "");
        bool prewhitened = false;
        for (int i = 0; i < eq.estimates->messageCount; ++i)
            prewhitened = prewhitened ||
                          std::string(eq.estimates->messages[i].text()) == "VAR(1) prewhitening";
        EXPECT_EQ(prewhitened, k.options.size() == 3);
    }
}

TEST_F(GmmWeighting, AutoregressiveErrorAgainstTheReference) {
    // y2 = 1 + 2x + w with w(t) = 0.6 w(t-1) + u(t); the two-step GMM of
    // y2 on C and X with an AR(1) term and the instruments C Z1 Z2 X(-1)
    // Y2(-1) over observations 3..80 (the instruments too are read at the
    // AR lag).
    auto* y2 = new series(vstring("Y2"), 1, 1);
    double w = 0.0;
    for (int t = 0; t < 80; ++t) {
        const double u = 0.5 * std::sin(1.7 * t) + std::cos(2.9 * t) + 0.3 * std::sin(0.9 * t);
        w = t == 0 ? u : 0.6 * w + u;
        y2->values()[t] = 1 + 2 * (std::sin(0.9 * t) + 0.02 * t) + w;
    }
    struct Case {
        const char* option;
        double b[3], se[3], j;
    } cases[] = {
        {"W",
         {0.824764871605097, 2.25927492347993, -0.460444674803857},
         {0.0512593357956971, 0.0449249272126189, 0.0763766091861001},
         0.0525852818904456},
        {"B=3",
         {0.828457028735772, 2.25739963123273, -0.44945624796056},
         {0.0489259714417821, 0.0388432907290682, 0.0657169475383889},
         0.0630190450745434},
    };
    // The list, the list whose AR term adds X(-1) and Y2(-1) to its
    // instruments itself, and the equation written out with its AR term in
    // a bracket (which adds none).
    const struct {
        const char* spec;
        const char* instruments;
    } specs[] = {{"Y2 C X AR(1)", "C Z1 Z2 X(-1) Y2(-1)"},
                 {"Y2 C X AR(1)", "C Z1 Z2"},
                 {"Y2 = C(1) + C(2)*X + [AR(1)=C(3)]", "C Z1 Z2 X(-1) Y2(-1)"}};
    for (const auto& [spec, listed] : specs) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(spec) + " @ " + listed + " " + k.option);
            vstring words[EquationOptionCount];
            words[0] = k.option;
            words[1] = "C=1E-12";
            const vstring instruments(listed);
            Equation eq;
            eq.setSpecificationAndEstimate(MethodCode::Gmm, vstring(spec), words,
                                           &instruments, nullptr, nullptr);
            ASSERT_FALSE(errorPending());
            ASSERT_NE(eq.estimates, nullptr);
            EXPECT_EQ(eq.estimates->statistics->value(Stat::Observations), 78);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(eq.estimates->elements()[i], k.b[i], 1e-8) << i;
                EXPECT_NEAR(std::sqrt(*eq.estimates->covariance->cellAddress(i, i)), k.se[i], 1e-7) << i;
            }
            EXPECT_NEAR(eq.estimates->statistics->value(Stat::JStatistic), k.j, 1e-10);
        }
    }
}

} // namespace
