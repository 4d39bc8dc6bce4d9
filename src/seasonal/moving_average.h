// moving_average.h - seasonal adjustment by ratio to, or difference from, a centred moving average.
//
// The method needs no outside program. Around every observation h whose
// centred window fits inside the sample, m(h) is s times the centred
// 2 x s moving average: half of each end, x[h - e] and x[h + e] with
// e = s / 2, and all of the s - 1 values between. The factor of a period
// is the mean over the years of s x[h] / m(h) (ratio) or x[h] - m(h) / s
// (difference); the ratio factors are then scaled to a product of 1, the
// difference factors shifted to a sum of 0. The adjusted series divides
// by (subtracts) its period's factor over the sample; the factor series
// holds the factor of every observation's period over the whole workfile.
//
// The kernels work on plain arrays indexed by observation, in one pass of
// the data plus one per output, and allocate nothing per observation: the
// moving averages are formed a block at a time so that the sums run over
// contiguous memory. Each period's mean adds its years in date order.
#pragma once

class DenseTable;
class nobject;
class sample;
class series;
class series_list;

namespace seasonal {

// The factors of a range (s values, index period - 1). x is indexed by
// observation; first..last is the range, s the periods per year (2 or
// more, even) and firstPeriod (1..s) the period of observation first.
// The range must hold at least 2 s observations so that every period has
// a year; false (nothing written) otherwise.
bool movingAverageFactors(const double* x, int first, int last, int s, int firstPeriod,
                          bool additive, double* factors);

// out[i] = x[i] / factor (ratio) or x[i] - factor (difference) of i's
// period, for i from first to last; out may be x.
void applySeasonalFactors(const double* x, double* out, int first, int last, int s, int firstPeriod,
                          bool additive, const double* factors);

// out[i] = the factor of i's period for i from 0 to count - 1, the period
// of observation first being firstPeriod.
void fillSeasonalFactors(double* out, int count, int first, int s, int firstPeriod,
                         const double* factors);

} // namespace seasonal

// The moving-average method of SEAS: member 0 of the outputs gets the
// adjusted series over the working sample, member 1 (when there is one)
// the factors over the whole workfile. Returns the table of factors, or
// null with the error pending: 405 for fewer than 4 years of observations,
// 404 (under the ratio method, nothing written) for a value not above 0.
nobject* adjustByMovingAverage(series& source, series_list& outputs, int additive,
                               const sample& working);

// Installs the moving-average method, the X11 program and the seasonal
// dialog into the SEAS and X11 procedure of series.
void installSeasonalMethodHooks();
