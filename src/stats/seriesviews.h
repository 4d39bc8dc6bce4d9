// seriesviews.h - the histogram and statistics view of a series.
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
#pragma once

#include "graph/graph_object.h"

#include <cstdint>
#include <memory>
#include <string>

class Vector;
class sample;
class series;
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
    HistGraph(const ::series& x, const sample* s);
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
