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

// The L D L' factor of I + lambda K'K for n observations (L unit lower
// triangular with two subdiagonals). Away from the ends the matrix is a
// constant band, and the factor's recursion settles on a fixed point: once
// a column repeats the one before it exactly (in floating point), every
// column up to the last two is that same column, so only the columns
// before it and the last two are kept. The memory is then small and
// independent of n, and the solve runs without divisions in its chains
// over the settled stretch; the numbers are those of the full recursion,
// bit for bit.
class HpBandFactor {
  public:
    // False when a pivot is not positive (a negative lambda). A pivot of
    // magnitude below 1e-20 is taken as 1e-20.
    bool factor(int n, double lambda);
    // y (n values) := the solution of the factored system.
    void solve(double* y) const;
    int size() const { return n_; }
    // The number of columns kept before the settled stretch.
    int keptColumns() const { return kept_; }

  private:
    struct Column {
        double l1 = 0, l2 = 0, d = 0; // L(j, j-1), L(j, j-2), D(j)
    };
    Column at(int j) const;
    int n_ = 0;
    int settled_ = -1; // columns settled_ .. n - 3 equal column settled_ - 1
    int kept_ = 0;
    // Room for n columns, never initialised: a factor that settles
    // touches only the first pages.
    std::unique_ptr<double[]> l1_, l2_, d_;
    Column tail_[2];  // columns n - 2 and n - 1 after a settled stretch
};

// The transfer record of "HPfilterSpec": edit 481, the trend's name, and
// edit 482, the smoothing parameter's text.
struct HpFilterRecord {
    vstring name;
    vstring parameterText;
};

// "HPfilterSpec", caption "Hodrick-Prescott Filter", centred; it edits the
// caller's record, which outlives it.
class HPfilterDialog : public ResourceDialog {
  public:
    explicit HPfilterDialog(HpFilterRecord& record);
    int execute() override;
    HpFilterRecord& record() const { return record_; }

  private:
    HpFilterRecord& record_;
};

// HPF on a series: the graph of the source and its trend, or null with the
// error pending (999 when the dialog was cancelled). options null: the
// menu view (no options looked at); arguments: the trend's name, if any.
nobject* hpFilterProc(series& source, const vstring* options, const vstring* arguments);
// The same without the graph: the trend series written, or null.
series* hpFilterTrend(series& source, const vstring* options, const vstring* arguments);

void installHpFilterViewBuilder();
