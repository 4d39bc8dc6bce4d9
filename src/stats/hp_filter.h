// hp_filter.h - the Hodrick-Prescott filter of a series (HPF and the series menu's filter view).
//
// The trend tau minimises sum (y - tau)^2 + lambda sum (second difference
// of tau)^2 over the estimation sample: the current sample without the
// source's NAs, cut to its last unbroken run. tau solves (I + lambda K'K)
// tau = y, K the second-difference matrix; the system is a band of five
// diagonals, solved in linear time and memory. The trend goes into a new
// or existing series; the procedure shows a line graph of the source and
// the trend.
//
// A failing run changes nothing: the trend is computed apart and written
// only when it exists, and a series the run created is removed again.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"
#include "numeric/band_factor.h"

#include <memory>
#include <vector>

class nobject;
class series;

// Edit limits of "HPfilterSpec", the terminating null included.
constexpr int HpTrendNameLimit = 16;
constexpr int HpLambdaTextLimit = 8;

// The default smoothing parameter of a frequency: 100 annual, 1600
// quarterly, 14400 otherwise (the dialog's initial text).
int hpDefaultLambda(int frequency);
// The parameter that replaces a negative one: 1600 quarterly, 14400
// monthly, 100 otherwise.
int hpNegativeLambda(int frequency);

// The five diagonals of the symmetric I + lambda K'K for n observations:
// the main one and the two above it, three cells per column in band
// storage (cell (i, j), i <= j <= i + 2, at 2 + i - j + 3 j).
void hpFillBandMatrix(int n, double lambda, std::vector<double>& band);
// The trend of the n values y: replaces y by tau, through the band's
// L D L' factor in linear time (the matrix is positive definite for
// lambda >= 0, so no pivoting is needed). False when a pivot is not
// positive (a negative lambda).
bool hpTrend(double* y, int n, double lambda);

// The L D L' factor of I + lambda K'K for n observations, kept small once
// its recursion settles (see SettlingBandFactor). False when a pivot is
// not positive (a negative lambda).
bool hpFactor(SettlingBandFactor& factor, int n, double lambda);

// The transfer record of "HPfilterSpec": edit 481, the trend's name, and
// edit 482, the smoothing parameter's text.
struct HpFilterRecord {
    vstring name;
    vstring parameterText;
};

// "HPfilterSpec", caption "Hodrick-Prescott Filter", centred; it edits the
// caller's record, which outlives it.
class HPfilterDialog : public RecordResourceDialog<HpFilterRecord> {
  public:
    explicit HPfilterDialog(HpFilterRecord& record);
    int execute() override;

};

// HPF on a series: the graph of the source and its trend, or null with the
// error pending (999 when the dialog was cancelled). options null: the
// menu view (no options looked at); arguments: the trend's name, if any.
nobject* hpFilterProc(series& source, const vstring* options, const vstring* arguments);
// The same without the graph: the trend series written, or null.
series* hpFilterTrend(series& source, const vstring* options, const vstring* arguments);

void installHpFilterViewBuilder();
