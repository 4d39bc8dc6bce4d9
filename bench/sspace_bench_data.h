// sspace_bench_data.h - the workfiles of the state space benchmarks: a local level and an
// ARMA(1,1) in state space form over n observations, each estimated and checked once.
//
// The data (fixed-seed normal draws, Box-Muller on a linear congruential
// generator): Y a random walk of innovation variance 0.1 plus noise of
// variance 1; YARMA an ARMA(1,1) around 5, u(t) = 0.5 u(t-1) + e(t) +
// 0.4 e(t-1), var e = 1.
#pragma once

#include "bench_check.h"
#include "bench_draws.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include "quiet_engine.h"

#include <cmath>
#include <string>

namespace benchsupport {

inline const StateSpace& stateSpaceNamed(const char* name) {
    nobject* found = currentWorkfile()->findObject(name, 0, false);
    check(found != nullptr && found->typeCode() == TypeSspace, name);
    return *static_cast<const StateSpace*>(found);
}

// A current undated workfile of n observations holding Y.
inline void makeLevelData(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    auto* y = new series(vstring("Y"), 1, 1);
    Draws draws(20261230);
    double a = 0;
    for (int t = 0; t < n; ++t) {
        y->values()[t] = a + draws.normal();
        a += std::sqrt(0.1) * draws.normal();
    }
}

// The line that filters SSF, the local level of Y with its variances given.
inline const std::string LevelFilter = "ssf.ml\r\n";

// makeLevelData(n) with SSF defined and filtered, its likelihood checked.
inline void makeFilteredLevel(int n) {
    makeLevelData(n);
    check(runLines("sspace ssf\r\n"
                   "ssf.append @signal y = sv1 + [var = 1]\r\n"
                   "ssf.append @state sv1 = sv1(-1) + [var = 0.1]\r\n" +
                   LevelFilter),
          "filter");
    const StateSpace& ss = stateSpaceNamed("SSF");
    check(ss.estimated == 1, "filtered");
    // The steady state of a local level at h = 1, q = 0.1 has F = 1.37 and
    // a term of about -(ln 2 pi + ln F + 1) / 2 = -1.58 on average.
    const double perObservation = ss.logLikelihood / n;
    check(perObservation < -1.4 && perObservation > -1.8, "likelihood");
}

// The lines that estimate SSA from fixed starting values.
inline const std::string ArmaEstimate =
    "c(1) = 4\r\nc(2) = 0.2\r\nc(3) = 0\r\nc(4) = 0\r\nssa.ml\r\n";

// A current undated workfile of n observations holding YARMA, with SSA (the
// ARMA(1,1) with a stationary initial state) estimated by ArmaEstimate and
// checked against the values the data were made from.
inline void makeEstimatedArma(int n) {
    check(runLines("create u " + std::to_string(n) + "\r\n"), "workfile");
    auto* y = new series(vstring("YARMA"), 1, 1);
    Draws draws(37);
    double previousE = 0, previousU = 0;
    for (int t = 0; t < n; ++t) {
        const double e = draws.normal();
        const double u = 0.5 * previousU + e + 0.4 * previousE;
        y->values()[t] = 5 + u;
        previousE = e;
        previousU = u;
    }
    check(runLines("sspace ssa\r\n"
                   "ssa.append @signal yarma = c(1) + sv1 + c(3)*sv2\r\n"
                   "ssa.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(4))]\r\n"
                   "ssa.append @state sv2 = sv1(-1)\r\n" +
                   ArmaEstimate),
          "estimation");
    const StateSpace& ss = stateSpaceNamed("SSA");
    check(ss.coefs != nullptr, "estimates");
    const double* b = ss.coefs->elements();
    const double slack = 20 / std::sqrt(double(n));
    check(std::fabs(b[0] - 5) < 10 * slack && std::fabs(b[1] - 0.5) < slack &&
              std::fabs(b[2] - 0.4) < slack && std::fabs(b[3]) < slack,
          "coefficients");
}

} // namespace benchsupport
