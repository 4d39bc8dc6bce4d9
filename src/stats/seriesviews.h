// seriesviews.h - the histogram and statistics view and the correlogram of a series.
//
// Series view 3 (HIST, HISTOGRAM) is a `HistGraph`: a bar graph of the bin
// counts of the series over a sample, beside a text box of its descriptive
// statistics (mean, median, extremes, standard deviation, skewness,
// kurtosis, Jarque-Bera and its probability). The residual histogram of an
// equation builds the same graph from the residual series and sample.
//
// The graph chooses its own bins: the width is always 1, 2.5 or 5 times a
// power of ten, the first edge a multiple of the width at or below the
// minimum, and the count near a third of the observations (between 5 and
// 40). The bin choice and the statistics text are free functions so that
// they can be checked on their own; the graph only puts them together.
// The graph keeps copies (the count vector, the text); it never keeps the
// series or the sample.
//
// Series view 4 (CORRELOGRAM, CORREL, IDENT) and group view 5 are an
// `IdentTable`: the autocorrelations and partial autocorrelations of a
// series (a group's first member), of its first or second difference, as
// text bars and numbers, with the Ljung-Box Q-statistic and its
// probability at each lag. Residual correlograms pass their number of ARMA
// terms, which the probabilities lose as degrees of freedom. The numbers
// come from `computeCorrelogram`, a kernel over a demeaned copy of the
// values in which every observation outside the sample is 0, so that a
// cross product counts only pairs whose two observations are included.
#pragma once

#include "graph/graph_object.h"
#include "table/dense_table.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Vector;
class sample;
class series;
class series_list;
class nobject;
struct DescriptiveStats;

// The graph kind of a histogram; the attributes treat it as a bar kind.
constexpr int HistGraphKind = GraphTypeHistogram;

// The bins of a histogram: `count` bins of `width` from `firstEdge`.
struct HistogramBins {
    double width = 0;
    double firstEdge = 0;
    int count = 0;
};

// The bins for n observations between minimum and maximum (minimum below
// maximum, n at least 2).
HistogramBins chooseHistogramBins(double minimum, double maximum, int n);
// w written as mantissa x 10^exponent with the mantissa in [1, 10].
void splitDecade(double w, double& mantissa, int& exponent);
// The bin of a value (0 .. count-1 for a value between the first edge and
// the maximum the bins were chosen for).
int histogramBinOf(const HistogramBins& bins, double x);

// The statistics box: lines separated by CR LF, each value after a tab,
// values under the digits setting -9 and the probability as 9.6. Without a
// standard deviation the text ends after the minimum.
std::string histogramStatsText(const char* seriesName, const char* firstDate,
                               const char* lastDate, const DescriptiveStats& stats);

class HistGraph : public Graph {
  public:
    // The whole graph of the series over the sample (the active one when
    // null). With an error pending (29 for fewer than two observations, 74
    // for a constant series) the graph is left unfinished and the caller
    // destroys it.
    // shownName: the name the graph and its statistics text give the
    // series (null: its own).
    HistGraph(const ::series& x, const sample* s, const char* shownName = nullptr);
    ~HistGraph() override;

    bool dependsOnSample() const override { return true; }

    // What the graph was built from, for the view's callers and tests.
    const HistogramBins& bins() const { return bins_; }
    const Vector* counts() const { return counts_.get(); }
    const std::string& statsText() const { return statsText_; }

  private:
    HistogramBins bins_;
    std::unique_ptr<Vector> counts_;
    std::string statsText_;
};

// Installs the histogram as the series' Histogram view builder.
void installHistogramViewBuilder();

// ---------------------------------------------------------------------------
// Correlogram

// The default lag count over n included observations: 12 + 4 trunc((n -
// 20) / 10), at least 12, at most n - 2 and at most 36.
int defaultCorrelogramLags(int n);
int defaultCorrelogramLags(const sample& s);
// The count used: the request (0 for the default) within 1 .. n - 2; below
// 2, error 29 and 1.
int correlogramLagCount(int requested, int n);
int correlogramLagCount(int requested, const sample& s);
// The cointegration tests' default: 1 up to 60 observations, 2 up to 100, 4 above.
int defaultCointLags(const sample& s);

// The numbers of a correlogram. ac, pac, q and prob hold lags 1 .. lags at
// index lag - 1; prob is NA for lags up to the ARMA terms.
struct CorrelogramValues {
    int n = 0;
    int lags = 0;
    double mean = 0;
    std::vector<double> ac, pac, q, prob;
};

// The correlogram of values[first .. last] over the observations of the
// flags (null: all) to the lag count (at least 1): errors 413 for no
// variation and 15 when the partial autocorrelations cannot be factored,
// with the result left partly filled. The cross products run on the worker
// pool in fixed chunks, so the result is the same on every core count.
void computeCorrelogram(const double* values, const std::int16_t* flags, int first, int last,
                        int lags, int armaTerms, CorrelogramValues& out);

// The column-0 and column-1 bar position of a value in [-1, 1] on the 0 ..
// 253 scale: trunc((v + 1) x 122 + 5).
int correlogramBarPosition(double v);
// Cell (column, row) of the table: the template's bar from 0 to the
// value's position (a missing value at -1).
void putCorrelogramBar(DenseTable& table, const graphCell& templ, int column, int row, double v);

class IdentTable : public DenseTable {
  public:
    // The whole table of the series (its difference of the order) over the
    // sample (the active one when null); the error is pending on failure.
    IdentTable(const ::series& x, int requestedLags, int difference, const sample* s,
               int armaTerms);
    // The same of the group's first member.
    IdentTable(series_list& group, int requestedLags, int difference, const sample* s,
               int armaTerms);
    ~IdentTable() override;

    bool dependsOnSample() const override { return true; }

    // The requested lag count; once built, the count used.
    int lagCount = 0;
    const CorrelogramValues& values() const { return values_; }
    const sample* givenSample() const { return given_.get(); }

  private:
    void build(series_list& shown, int requestedLags, const sample* s, int armaTerms);

    CorrelogramValues values_;
    std::unique_ptr<sample> given_;
};

// series::correlogramView and series_list::correlogramView: the "IdentSpec"
// dialog first when dialogs may be shown (anything but OK: no view, no
// error), then the table from display bytes 1 (lags) and 2 (order x 7).
IdentTable* correlogramView(nobject& object, const sample* s, int armaTerms = 0);

// Installs the correlogram of series and groups as their view builders.
void installCorrelogramViewBuilder();
