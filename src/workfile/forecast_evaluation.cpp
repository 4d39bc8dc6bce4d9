// forecast_evaluation.cpp - the forecast evaluation statistics of an actual and a forecast series.
//
// One pass over the sample collects the pairs (actual, forecast) at which
// both are present and notes whether any value was missing; the statistics
// then come from those pairs, the moments about the means in a second pass
// over them for accuracy. With the moments taken with divisor n,
//   mse = (mF - mA)^2 + (sF - sA)^2 + 2 (sA sF - cov),
// and 2 (sA sF - cov) = 2 (1 - r) sF sA is the covariance proportion's
// numerator. It is computed in the first form, which needs no correlation
// and is 0 (as the identity requires) when either series is constant, so
// the three proportions always sum to 1.
#include "workfile/forecast_evaluation.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "workfile/member_list.h"

#include <cmath>
#include <vector>

namespace {

struct Pair {
    double actual;
    double forecast;
};

// The member's value at the observation (its lag applied); NA outside it.
double memberValue(const var_list& group, int member, int obs) {
    const double* cell = group.cellAddress(member, obs);
    return cell != nullptr ? *cell : NA;
}

double storable(double v) {
    return isNA(v) ? NA : v;
}

} // namespace

ForecastStatistics::ForecastStatistics()
    : rmse(NA), mae(NA), mape(NA), theil(NA), biasProportion(NA), varianceProportion(NA),
      covarianceProportion(NA) {}

ForecastStatistics ForecastStatistics::compute(const var_list& group, const sample* s) {
    ForecastStatistics st;
    if (errorPending()) return st;
    if (group.count() != 2) {
        raiseError(err::ForecastStatisticsNeedsTwoSeries);
        return st;
    }
    st.actualName = group.memberName(0);
    if (st.actualName.empty()) st.actualName = "Untitled Original";
    st.forecastName = group.memberName(1);
    if (st.forecastName.empty()) st.forecastName = "Untitled Forecast";

    if (s == nullptr) s = activeSample();
    if (s == nullptr) {
        raiseError(err::IllegalSampleSpecification);
        return st;
    }

    std::vector<Pair> pairs;
    bool anyMissing = false;
    bool zeroActual = false;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        const double a = memberValue(group, 0, obs);
        const double f = memberValue(group, 1, obs);
        if (isNA(a) || isNA(f)) {
            anyMissing = true;
            continue;
        }
        if (a == 0.0) zeroActual = true;
        pairs.push_back({a, f});
    }
    st.n = static_cast<std::int32_t>(pairs.size());
    if (st.n == 0) return st;
    const double n = st.n;

    double sumE2 = 0, sumAbsE = 0, sumAbsQ = 0, sumA = 0, sumF = 0, sumA2 = 0, sumF2 = 0;
    for (const Pair& p : pairs) {
        const double e = p.forecast - p.actual;
        sumE2 += e * e;
        sumAbsE += std::fabs(e);
        if (p.actual != 0.0) sumAbsQ += std::fabs(e / p.actual);
        sumA += p.actual;
        sumF += p.forecast;
        sumA2 += p.actual * p.actual;
        sumF2 += p.forecast * p.forecast;
    }
    const double mse = sumE2 / n;
    st.rmse = storable(std::sqrt(mse));
    st.mae = storable(sumAbsE / n);
    if (!anyMissing && !zeroActual) st.mape = storable(100.0 * sumAbsQ / n);
    const double normA = std::sqrt(sumA2 / n);
    const double normF = std::sqrt(sumF2 / n);
    if (!isNA(normA) && !isNA(normF) && normA + normF != 0.0 && !isNA(st.rmse))
        st.theil = storable(st.rmse / (normA + normF));

    const double meanA = sumA / n;
    const double meanF = sumF / n;
    double varA = 0, varF = 0, cov = 0;
    for (const Pair& p : pairs) {
        const double da = p.actual - meanA;
        const double df = p.forecast - meanF;
        varA += da * da;
        varF += df * df;
        cov += da * df;
    }
    varA /= n;
    varF /= n;
    cov /= n;
    if (!anyMissing && !isNA(mse) && mse != 0.0) {
        const double sA = std::sqrt(varA);
        const double sF = std::sqrt(varF);
        st.biasProportion = storable((meanF - meanA) * (meanF - meanA) / mse);
        st.varianceProportion = storable((sF - sA) * (sF - sA) / mse);
        st.covarianceProportion = storable(2.0 * (sA * sF - cov) / mse);
    }
    st.computed = errorPending() ? 0 : 1;
    return st;
}
