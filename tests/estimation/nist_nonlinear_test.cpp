// nist_nonlinear_test.cpp - nonlinear least squares on four NIST StRD nonlinear regression sets.
//
// NIST's rule for a solver: from both starting points it reaches the
// certified values to about 6 digits, or says that it did not converge. A
// run printed as converged anywhere else is a failure. Each set runs from
// both starts at the default settings and at C=1e-12, M=5000. On the sets
// whose residuals are large (MGH09, Rat43) Gauss-Newton converges only
// linearly, so a step below the default criterion 1e-4 can leave an error
// as large as itself: those runs show that convergence waits for the
// remaining error, not the step.
#include "core/pending_error.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "estimation/nist_sets.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Outcome {
    std::string message;
    std::vector<double> coefficients;
    double ssr = 0;
};

// Estimates the set's model from a starting point in a workfile of its own.
Outcome estimate(const nist::Set& set, const char* model, const std::vector<double>& start,
                 const std::vector<const char*>& options) {
    Outcome run;
    clearError();
    auto* wf = new workfile;
    WorkfileList::add(wf, nullptr);
    setCurrentWorkfile(wf);
    const int n = static_cast<int>(set.data[0].size());
    EXPECT_EQ(wf->create(FreqUndated, vstring("1"), vstring(std::to_string(n).c_str())), 1);
    for (std::size_t j = 0; j < set.columns.size(); ++j) {
        auto* s = new series(vstring(set.columns[j] == "y" ? "Y" : "X"), 1, 1);
        for (int t = 0; t < n; ++t)
            s->values()[t] = set.data[j][static_cast<std::size_t>(t)];
    }
    auto* c = static_cast<coefficient*>(wf->findObject("C", 0, false));
    EXPECT_NE(c, nullptr);
    if (c != nullptr) {
        for (std::size_t i = 0; i < start.size(); ++i)
            c->elements()[i] = start[i];
        vstring words[EquationOptionCount];
        for (std::size_t i = 0; i < options.size(); ++i)
            words[i] = options[i];
        Equation eq;
        eq.setSpecificationAndEstimate(MethodCode::LeastSquares, vstring(model), words, nullptr,
                                       nullptr, nullptr);
        EXPECT_FALSE(errorPending()) << errorMessageText().text();
        if (eq.estimates != nullptr) {
            // The optimiser's message follows the three sample lines.
            if (eq.estimates->messageCount > 3) run.message = eq.estimates->messages[3].text();
            for (std::size_t i = 0; i < start.size(); ++i)
                run.coefficients.push_back(eq.estimates->elements()[i]);
            run.ssr = eq.estimates->statistics->value(Stat::Ssr);
        }
    }
    clearError();
    WorkfileList::forget(wf);
    delete wf;
    return run;
}

bool startsWith(const std::string& text, const char* head) {
    return text.rfind(head, 0) == 0;
}

TEST(NistNonlinearRegression, ConvergedOnlyAtTheCertifiedValues) {
    struct Case {
        const char* name;
        const char* model;
    } cases[] = {
        {"Misra1a", "Y = C(1)*(1-EXP(-C(2)*X))"},
        {"MGH09", "Y = C(1)*(X^2+X*C(2))/(X^2+X*C(3)+C(4))"},
        {"MGH10", "Y = C(1)*EXP(C(2)/(X+C(3)))"},
        {"Rat43", "Y = C(1)/((1+EXP(C(2)-C(3)*X))^(1/C(4)))"},
    };
    const std::vector<std::vector<const char*>> settings = {{}, {"C=1e-12", "M=5000"}};
    for (const Case& c : cases) {
        const nist::Set set = nist::read(c.name);
        ASSERT_FALSE(set.data.empty()) << c.name;
        const std::vector<double> certified = nist::numbers(set.cert.at("nist.cert"));
        const double certifiedSsr = nist::numbers(set.cert.at("nist.rss"))[0];
        for (const char* start : {"start1", "start2"}) {
            for (const auto& options : settings) {
                SCOPED_TRACE(std::string(c.name) + " " + start +
                             (options.empty() ? "" : " C=1e-12"));
                const Outcome run =
                    estimate(set, c.model, nist::numbers(set.cert.at(start)), options);
                ASSERT_EQ(run.coefficients.size(), certified.size());
                if (startsWith(run.message, "Convergence achieved")) {
                    for (std::size_t i = 0; i < certified.size(); ++i)
                        EXPECT_GE(nist::logRelativeError(run.coefficients[i], certified[i]), 6.0)
                            << "C(" << i + 1 << ") = " << run.coefficients[i];
                    EXPECT_GE(nist::logRelativeError(run.ssr, certifiedSsr), 6.0) << run.ssr;
                } else {
                    EXPECT_TRUE(startsWith(run.message, "Convergence not achieved") ||
                                startsWith(run.message, "Failure to improve"))
                        << run.message;
                    // Misra1a is the easy set: it converges from both starts.
                    EXPECT_FALSE(std::string(c.name) == "Misra1a" && options.empty())
                        << run.message;
                }
            }
        }
    }
}

} // namespace
