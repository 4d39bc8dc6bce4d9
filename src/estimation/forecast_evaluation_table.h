// forecast_evaluation_table.h - the "Forecast Evaluation" table of a forecast against its actual values.
//
// `makeForecastEvaluationTable` compares two series of one value per
// workfile observation over the adjusted sample: the root mean squared
// error, the mean absolute and mean absolute percentage errors and, with
// more than one observation, the Theil inequality coefficient with its
// bias, variance and covariance proportions. Every statistic comes from
// fifteen sums of the products of (1, a, f, e, |e|) taken over the
// observations at which neither series is NA; |e/a| is summed apart, only
// where a is not 0, while such an observation still counts in n. The
// forecast procedure of an equation shows the table or puts it in its
// graph as a text box (`forecastEvaluationLines`).
#pragma once

#include "core/vstring.h"

#include <string>
#include <vector>

class DenseTable;
class sample;

// The sums behind the table over the sample's included observations
// (observation t of both arrays; count values each).
struct ForecastEvaluationSums {
    // x = (1, a, f, e, |e|): sums of x_k x_l for k <= l, in row order
    // (00 01 02 03 04 11 12 ... 44).
    double products[15] = {};
    double absolutePercent = 0.0; // sum of |e / a| where a is not 0
    double n() const { return products[0]; }
};
ForecastEvaluationSums forecastEvaluationSums(const sample& over, const double* actual,
                                              const double* forecast, int count);

// The table (owned by the caller), or null: no observation to compare, a
// perfect forecast (no squared error) or an error pending (nothing is
// raised here).
DenseTable* makeForecastEvaluationTable(const sample& forecastSample, const sample& adjustedSample,
                                        const vstring& actualName, const double* actual,
                                        const vstring& forecastName, const double* forecast,
                                        int count);

// The rows of the table as the text box of a forecast graph shows them:
// label, a blank and a tab, the value; "Mean Absolute Percentage Error"
// shortened to "Mean Abs. Percent Error"; a label longer than 30
// characters (37 without a value) cut to 27 (34) and "...". Twelve lines,
// thirteen when the adjusted sample has a row of its own.
std::vector<std::string> forecastEvaluationLines(DenseTable& table);
