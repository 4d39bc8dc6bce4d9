// forecast_evaluation.h - how well a forecast series matches the actual series over a sample.
//
// `ForecastStatistics` is a plain record filled by one computation from a
// group of exactly two members, the actual series first and the forecast
// second: root mean squared error, mean absolute error, mean absolute
// percentage error, Theil's inequality coefficient, and the split of the
// mean squared error into bias, variance and covariance proportions.
//
// The statistics run over the observations of the sample at which both
// series have values; n counts them. Means, the Theil norms and the moments
// all divide by that n, so a forecast missing where the actual is present
// cannot shrink the errors. The percentage error and the three proportions
// are NA as soon as either series is missing anywhere in the sample; the
// percentage error is NA too where an actual value is 0; the proportions
// are NA when the mean squared error is 0. With no pair of values nothing
// is computed: n stays 0, the statistics NA and `computed` 0.
#pragma once

#include "core/vstring.h"

#include <cstdint>

class sample;
class var_list;

class ForecastStatistics {
  public:
    // Empty names, n 0, every statistic NA, computed 0.
    ForecastStatistics();

    // The statistics of the group's two members over the sample (the active
    // workfile's current sample when none is given; error 41 when there is
    // none). A group without exactly two members is error 297 and gives the
    // initial record. The workfile's current sample is not changed.
    static ForecastStatistics compute(const var_list& group, const sample* s);

    vstring actualName;   // member 0's label, "Untitled Original" when empty
    vstring forecastName; // member 1's label, "Untitled Forecast" when empty
    std::int32_t n = 0;   // observations with both values in the sample
    double rmse;
    double mae;
    double mape; // in percent
    double theil;
    double biasProportion;
    double varianceProportion;
    double covarianceProportion;
    std::int32_t computed = 0; // 1 when the computation ended without an error
};
