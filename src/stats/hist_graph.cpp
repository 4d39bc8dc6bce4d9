// hist_graph.cpp - the histogram of a series with its box of descriptive statistics.
//
// Building runs in one pass: the sample without the series' NA values, the
// statistics over it (error 29 below two observations, 74 for a constant
// series), the bins, the counts, then the graph: the count vector as its
// one bar series, the numbered observation axis (graph/axis_elements.h) in
// BottomAxisSlot and the statistics text to the right of the frame.
#include "stats/seriesviews.h"
#include "stats/series_sample.h"

#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "graph/axis_elements.h"
#include "graph/graph_options.h"
#include "numeric/matrix.h"
#include "stats/matrixviews.h"
#include "stats/view_object.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------------------
// Bins

void splitDecade(double w, double& mantissa, int& exponent) {
    mantissa = w;
    exponent = 0;
    if (!(w > 0) || !std::isfinite(w)) return;
    while (mantissa > 10) {
        mantissa /= 10;
        ++exponent;
    }
    while (mantissa < 1) {
        mantissa *= 10;
        --exponent;
    }
}

namespace {

// s x 10^e, divided by an exact power of ten for negative e so that 0.25
// and 0.5 come out exact.
double scaledByDecade(double s, int e) {
    if (e >= 0) return s * std::pow(10.0, e);
    return s / std::pow(10.0, -e);
}

// The width 1, 2.5 or 5 times a power of ten nearest to w0 as the rounding
// rules have it.
double roundBinWidth(double w0) {
    double m = 0;
    int e = 0;
    splitDecade(w0, m, e);
    double s = std::floor(m + 0.5);
    if (s == 2 || s == 3) {
        s = 2.5;
    } else if (s >= 4 && s <= 8) {
        s = 5;
    } else if (s >= 9) {
        s = 1;
        ++e;
    }
    return scaledByDecade(s, e);
}

} // namespace

HistogramBins chooseHistogramBins(double minimum, double maximum, int n) {
    const int t = n / 3 + 5;
    const int largest = static_cast<int>(std::min(1.1 * t, 40.0));
    HistogramBins bins;
    for (int k = std::min(t, 40); k >= 5; --k) {
        const double w = roundBinWidth((maximum - minimum) / k);
        double a = std::floor((minimum + 1e-6 * w) / w) * w;
        if (a > minimum) a -= w;
        int c = static_cast<int>((maximum - a) / w) + 1;
        if (a + c * 0.99999999 * w < maximum) ++c;
        bins.width = w;
        bins.firstEdge = a;
        bins.count = c;
        if (c <= largest) break;
    }
    return bins;
}

int histogramBinOf(const HistogramBins& bins, double x) {
    const double position = (x - bins.firstEdge) * 1.0000000001 / bins.width;
    // The rules of chooseHistogramBins keep every value inside; the clamp
    // only guards the count vector against a value it was not chosen for.
    if (!(position >= 0)) return 0;
    return std::min(static_cast<int>(position), bins.count - 1);
}

// ---------------------------------------------------------------------------
// Statistics text

namespace {

void appendValueLine(std::string& text, const char* label, double value) {
    text += "\r\n";
    text += label;
    text += '\t';
    text += formatNumber(value, -9);
}

} // namespace

std::string histogramStatsText(const char* seriesName, const char* firstDate,
                               const char* lastDate, const DescriptiveStats& stats) {
    std::string text = "Series: ";
    text += std::string(seriesName ? seriesName : "").substr(0, 22);
    text += "\r\nSample ";
    text += firstDate ? firstDate : "";
    text += ' ';
    text += lastDate ? lastDate : "";
    text += "\r\nObservations ";
    text += std::to_string(stats.count);
    text += "\r\n";
    appendValueLine(text, "Mean      ", stats.mean);
    appendValueLine(text, "Median  ", stats.median);
    appendValueLine(text, "Maximum ", stats.maximum);
    appendValueLine(text, "Minimum ", stats.minimum);
    if (isNA(stats.stdDev)) return text;
    appendValueLine(text, "Std. Dev.  ", stats.stdDev);
    appendValueLine(text, "Skewness  ", stats.skewness);
    appendValueLine(text, "Kurtosis  ", stats.kurtosis);
    text += "\r\n";
    appendValueLine(text, "Jarque-Bera", stats.jarqueBera);
    text += "\r\nProbability\t";
    text += formatNumber(jarqueBeraProbability(stats), 9.6f);
    text += "\n";
    return text;
}

// ---------------------------------------------------------------------------
// The graph

namespace {

// The statistics text sits a quarter inch to the right of the frame.
constexpr std::int32_t StatsTextGap = LayoutUnitsPerInch / 4;
constexpr double StatsTextPoints = 12;
constexpr int StatsTextJustification = 1;
constexpr int HistogramSpecialKind = 3;

// The sample without the observations at which x is NA.
std::unique_ptr<sample> withoutMissing(const series& x, const sample& s) {
    auto used = std::make_unique<sample>(s);
    if (errorPending()) return nullptr;
    series_list one(1);
    if (errorPending()) return nullptr;
    // A borrowed member (own 0): the list never deletes the series.
    one.addMember(const_cast<series*>(&x), 0, 0, -1, 1, nullptr);
    if (errorPending()) return nullptr;
    excludeMissingMembers(*used, one);
    if (errorPending()) return nullptr;
    return used;
}

} // namespace

HistGraph::HistGraph(const ::series& x, const sample* s, const char* shownName) : Graph(HistGraphKind, nullptr, nullptr) {
    if (errorPending()) return;
    s = viewSample(s);
    if (s == nullptr) return;
    const std::unique_ptr<sample> used = withoutMissing(x, *s);
    if (errorPending()) return;
    const int n = used->includedCount;
    if (n < 2) {
        raiseError(err::InsufficientObservations);
        return;
    }

    DescriptiveStats stats;
    initDescriptiveStats(stats);
    columnHigherMoments(stats, x, used.get(), 0, 0, 0);
    if (errorPending()) return;
    if (isNA(stats.minimum) || isNA(stats.maximum) || stats.minimum == stats.maximum) {
        raiseError(err::ZeroVariance);
        return;
    }
    columnOrderStats(stats, x, used.get(), 0, 0, 0);
    if (errorPending()) return;

    bins_ = chooseHistogramBins(stats.minimum, stats.maximum, n);
    counts_ = std::make_unique<Vector>(bins_.count);
    if (errorPending()) return;
    double* bin = counts_->elements();
    std::fill(bin, bin + bins_.count, 0.0);
    const double* values = x.values();
    for (int t = used->first; t <= used->last; ++t)
        if (used->isIncluded(t)) bin[histogramBinOf(bins_, values[t])] += 1;

    const vstring name(shownName != nullptr ? shownName : x.nameText());
    setSeries(counts_.get(), &name, activeSample());
    if (errorPending()) return;
    setScaleType(0, ScaleLinearZero, 0);
    setAttributeOption(GraphOptionLegend, 0);
    setAttributeOption(GraphOptionIndent, 1);
    setAttributeOption(GraphOptionSpaceBars, 0);
    setAttributeOption(GraphOptionSpecialKind, HistogramSpecialKind);
    if (errorPending()) return;
    // Numbered from the first edge by the bin width, with one observation
    // more than there are bins so that the last edge is labelled too.
    children().setAt(BottomAxisSlot,
                     std::make_unique<UserScaleObject>(this, bins_.firstEdge, bins_.width, 1));

    const std::string first = used->formatObs(used->first).text();
    const std::string last = used->formatObs(used->last).text();
    statsText_ = histogramStatsText(name.text(), first.c_str(), last.c_str(), stats);
    addTextAt(statsText_.c_str(), frameWidth() + StatsTextGap, 0, StatsTextPoints, true,
              StatsTextJustification, false);
}

HistGraph::~HistGraph() = default;

// ---------------------------------------------------------------------------
// View builder

namespace {

nobject* histogramView(const ViewRequest& request) {
    const auto* x = requestedObject<const series>(request);
    if (x == nullptr) return nullptr;
    // An equation's residuals come with the name they are shown under.
    const char* shown = request.arguments != nullptr ? request.arguments->text() : nullptr;
    auto graph = std::make_unique<HistGraph>(*x, request.range, shown);
    if (errorPending()) return nullptr;
    return graph.release();
}

} // namespace

void installHistogramViewBuilder() {
    installViewBuilder(ViewKind::Histogram, histogramView);
}
