// instrument_lists_test.cpp - the instruments of TSLS and GMM: the lags of the dependent
// variable and the regressors that ARMA terms add to a list specification (none for an
// explicit equation), PDL terms among the instruments and PDL(*), and their errors. Each
// equation is compared with the same equation whose instruments are written out.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "table/dense_table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int N = 60;

class InstrumentLists : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqUndated, vstring("1"), vstring(std::to_string(N).c_str())), 1);
        double* z = make("Z");
        double* z2 = make("Z2");
        double* x = make("X");
        double* y = make("Y");
        double* p11 = make("P11");
        double* p12 = make("P12");
        double e1 = 0;
        for (int t = 0; t < N; ++t) {
            z[t] = std::sin(0.7 * t) + 0.01 * t;
            z2[t] = std::cos(1.3 * t);
            const double e = 0.4 * std::sin(2.3 * t) + 0.3 * std::cos(3.1 * t);
            x[t] = z[t] + 0.5 * z2[t] + 0.6 * e + 0.2 * std::sin(5.0 * t);
            y[t] = 1 + 0.8 * x[t] + e + 0.5 * e1;
            e1 = e;
        }
        // PDL(Z,2,1): abscissas -1, 0, 1 of lags 0 to 2; powers 0 and 1.
        for (int t = 0; t < N; ++t) {
            p11[t] = t < 2 ? NA : z[t] + z[t - 1] + z[t - 2];
            p12[t] = t < 2 ? NA : -z[t] + z[t - 2];
        }
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        clearError();
    }
    double* make(const char* name) {
        auto* s = new series(vstring(name), 1, 1);
        return s->values();
    }
    static std::unique_ptr<Equation> estimate(int method, const char* spec, const char* listed) {
        auto eq = std::make_unique<Equation>();
        vstring words[EquationOptionCount];
        words[0] = "C=1E-12";
        const vstring instruments(listed);
        eq->setSpecificationAndEstimate(method, vstring(spec), words, &instruments, nullptr,
                                        nullptr);
        return eq;
    }
    workfile* wf_ = nullptr;
};

// The list's own instruments against the same ones written out: equal
// coefficients, observations and J-statistic.
TEST_F(InstrumentLists, ArmaTermsAddTheLagsTheyReach) {
    struct Case {
        const char* name;
        int method;
        const char* spec;
        const char* given;
        const char* writtenOut;
    } cases[] = {
        // AR lags 1, 4 and 5 from x at lag -1 and y at lag 0.
        {"AR(1) SAR(4)", MethodCode::TwoStage, "Y C X(-1) AR(1) SAR(4)", "C Z Z2",
         "C Z Z2 X(-2) X(-5) X(-6) Y(-1) Y(-4) Y(-5)"},
        // MA lag 1: lags a - 1 and a - 2.
        {"MA(1)", MethodCode::TwoStage, "Y C X MA(1)", "C Z Z2", "C Z Z2 X(-1) X(-2) Y(-1) Y(-2)"},
        // A listed pair is not listed again (twice it would be collinear).
        {"listed pair", MethodCode::TwoStage, "Y C X AR(1)", "C Z Z2 X(-1)",
         "C Z Z2 X(-1) Y(-1)"},
        {"GMM AR(1)", MethodCode::Gmm, "Y C X AR(1)", "C Z Z2", "C Z Z2 X(-1) Y(-1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto own = estimate(c.method, c.spec, c.given);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        const auto full = estimate(c.method, c.spec, c.writtenOut);
        ASSERT_FALSE(errorPending()) << errorMessageText().text();
        ASSERT_NE(own->estimates, nullptr);
        ASSERT_NE(full->estimates, nullptr);
        EXPECT_EQ(own->estimates->statistics->value(Stat::Observations),
                  full->estimates->statistics->value(Stat::Observations));
        for (int i = 0; i < full->estimates->length(); ++i) {
            const double want = full->estimates->elements()[i];
            EXPECT_NEAR(own->estimates->elements()[i], want, 1e-8 * (1 + std::fabs(want))) << i;
        }
        if (c.method == MethodCode::Gmm) {
            const double j = full->estimates->statistics->value(Stat::JStatistic);
            EXPECT_GT(j, 1e-6);
            EXPECT_NEAR(own->estimates->statistics->value(Stat::JStatistic), j, 1e-8 * j);
        }
    }
}

// An explicit equation adds no instruments: with as many instruments as
// coefficients GMM fits exactly (J nil), while the list with the same
// instruments is overidentified by the lags it adds; the output tables say
// which.
TEST_F(InstrumentLists, AnExplicitEquationAddsNone) {
    const auto written = estimate(MethodCode::Gmm, "Y = C(1) + C(2)*X + [AR(1)=C(3)]", "C Z Z2");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const auto list = estimate(MethodCode::Gmm, "Y C X AR(1)", "C Z Z2");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_LT(written->estimates->statistics->value(Stat::JStatistic), 1e-10);
    EXPECT_GT(list->estimates->statistics->value(Stat::JStatistic), 1e-6);
    const struct {
        const Equation& eq;
        const char* note;
    } notes[] = {{*written, "Lagged dependent variable & regressors not added to instrument list"},
                 {*list, "Lagged dependent variable & regressors added to instrument list"}};
    for (const auto& [eq, note] : notes) {
        int row = 0;
        std::unique_ptr<DenseTable> table(buildEstimationOutputTable(eq, nullptr, row));
        ASSERT_NE(table, nullptr) << errorMessageText().text();
        bool found = false;
        for (const std::string& line : table->textLines())
            found = found || line.find(note) != std::string::npos;
        EXPECT_TRUE(found) << note;
    }
}

TEST_F(InstrumentLists, PdlTermsAmongTheInstruments) {
    // PDL(Z,2,1) is the pair of series PDL11 and PDL12 written out here.
    const auto pdl = estimate(MethodCode::TwoStage, "Y C X", "C Z2 PDL(Z,2,1)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const auto series = estimate(MethodCode::TwoStage, "Y C X", "C Z2 P11 P12");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    EXPECT_EQ(pdl->estimates->statistics->value(Stat::Observations), N - 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_NEAR(pdl->estimates->elements()[i], series->estimates->elements()[i], 1e-10) << i;

    // PDL(*) repeats the PDL regressors: with the constant they are every
    // regressor, so the first stage fits them exactly and TSLS is least
    // squares.
    const auto repeated = estimate(MethodCode::TwoStage, "Y C PDL(X,3,2)", "C PDL(*)");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    Equation ls;
    ls.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring("Y C PDL(X,3,2)"), nullptr,
                                   nullptr, nullptr, nullptr);
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(repeated->estimates->elements()[i], ls.estimates->elements()[i], 1e-9) << i;

    // PDL(*) without PDL regressors, and a PDL term without lags, are
    // incomplete PDL terms.
    for (const char* listed : {"C Z PDL(*)", "C Z PDL(Z,0,1)"}) {
        SCOPED_TRACE(listed);
        const auto refused = estimate(MethodCode::TwoStage, "Y C X", listed);
        EXPECT_EQ(pendingErrorCode(), err::IncompletePdlSpecification);
        clearError();
    }
}

} // namespace
