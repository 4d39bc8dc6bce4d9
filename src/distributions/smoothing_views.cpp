// smoothing_views.cpp - the KDENSITY, KERFIT, NNFIT and LINEFIT views: observations, the fits,
// their graphs and what they save.
//
// A view's option cycle leaves a valid local record (smoothing_options.cpp).
// The observations are the active workfile's current sample without the
// observations where a used series is NA; the group views sort both
// members on X (ties in the index's order, by Y too for symmetric windows)
// and fit the sorted data. Fitted values go back to observation order
// through the sort index before they are written into series; observations
// outside the sample keep their values.
#include "distributions/smoothing_views.h"

#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "expr/scalar_expression.h"
#include "graph/graph_attributes.h"
#include "graph/graph_kinds.h"
#include "graph/graph_object.h"
#include "numeric/kernel_smoothing.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"
#include "numeric/transforms.h"
#include "platform/worker_pool.h"
#include "workfile/graph_types.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

SmoothingDialogs installedDialogs;

// One record per view for the whole run, cleared at every call.
KernelDensityTransfer densityRecord;
KernelRegressionTransfer regressionRecord;
LocalRegTransfer localRecord;
GlobalRegTransfer globalRecord;

constexpr int SpecialGraphOption = 16;
constexpr int SmoothingGraphKind = 5;
constexpr double TitlePoints = 12;

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A number of a title or legend: the general form in 7 characters, without
// its padding and without trailing zeros after the point ("0.3", not
// " 0.3000").
std::string number7(double x) {
    std::string text = formatNumber(x, -7);
    const std::size_t a = text.find_first_not_of(' ');
    text = a == std::string::npos ? std::string() : text.substr(a);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.find('.') != std::string::npos && text.find_first_of("eE") == std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
}

// Copies the local record into the static one, lets the dialog edit it when
// the view runs from a menu, and validates. 1 when the local record is
// valid; else 0 with 999 (Cancel) or 80 and the detail text pending.
template <class Record>
int optionCycle(Record& local, Record& shared, int (*dialog)(Record&), int (*validate)(Record&),
                const char* detail) {
    shared = local;
    if (isInteractiveMenuCall() && dialog != nullptr) {
        for (;;) {
            if (dialog(shared) != 1 || errorPending()) {
                raiseErrorIfNone(err::SilentStop);
                clearStatusLine();
                return 0;
            }
            if (validate(shared)) break;
        }
        clearStatusLine();
        local = shared;
        return 1;
    }
    clearStatusLine();
    local = shared;
    if (validate(local)) return 1;
    raiseError(err::IncompleteCommandInBatch);
    addErrorDetailText(detail);
    return 0;
}

// The options of a fit view over a group of series, x and y: error 'needs
// several series' for fewer than two, then the options read from the
// command into record and through the option cycle. 1 when they are valid.
template <class Record>
int groupFitOptions(const series_list& g, Record& record, Record& shared,
                    void (*read)(Record&, const vstring*), const vstring* options,
                    int (*dialog)(Record&), int (*validate)(Record&), const char* detail) {
    if (errorPending()) return 0;
    if (g.count() < 2) {
        raiseError(err::NeedsSeveralSeries);
        return 0;
    }
    read(record, options);
    std::memset(&shared, 0, sizeof shared);
    return optionCycle(record, shared, dialog, validate, detail);
}

void setLegend(Graph& g, int i, const std::string& text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = vstring(text.c_str());
}

double* columnOf(Matrix& m, int c) { return m.cells() + std::int64_t(c) * m.rowCount(); }

// The sorted observations of a group's X and Y.
struct SortedData {
    std::unique_ptr<sample> used;
    std::unique_ptr<Vector> x, y;
    std::unique_ptr<Index> order; // sorted position -> position in the sample's order
    int n = 0;
};

series* memberSeries(series_list& g, int i) { return dynamic_cast<series*>(g.memberAt(i)); }

bool sortedGroupData(series_list& g, bool tiesByY, SortedData& d) {
    if (g.count() < 2) {
        raiseError(err::NeedsSeveralSeries);
        return false;
    }
    series* xs = memberSeries(g, 0);
    series* ys = memberSeries(g, 1);
    const sample* active = activeSample();
    if (xs == nullptr || ys == nullptr || active == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return false;
    }
    d.used = std::make_unique<sample>(*active);
    d.used->excludeNAOfSeries(sampleMemberOf(*ys, g.memberLag(1)));
    d.used->excludeNAOfSeries(sampleMemberOf(*xs, g.memberLag(0)));
    if (errorPending()) return false;
    d.x.reset(xs->valuesInSample(*d.used, 0, g.memberLag(0)));
    d.y.reset(ys->valuesInSample(*d.used, 0, g.memberLag(1)));
    if (errorPending() || !d.x || !d.y) return false;
    d.n = d.x->length();
    if (d.n < 1 || d.y->length() != d.n) {
        raiseErrorIfNone(err::InsufficientObservations);
        return false;
    }
    d.order = std::make_unique<Index>(d.n);
    d.order->sortByKey(d.x->cells(), 0, TieMode::ByPosition);
    if (tiesByY) d.order->sortByKey(d.y->cells(), 0, TieMode::ByPosition);
    Vector::reorderByIndex(*d.x, *d.order);
    Vector::reorderByIndex(*d.y, *d.order);
    return !errorPending();
}

// Writes the fitted values (sorted order) into the series of that name
// (found or made), at the sample's observations; the history line is the
// group's name, "." and the command text, in lower case.
void saveFitted(series_list& g, const std::string& name, const double* fitted,
                const SortedData& d, const std::string& command, bool mustGrow) {
    if (errorPending()) return;
    series_list temporary(30);
    const int at = temporary.addSeries(vstring(upper(name).c_str()), mustGrow ? 1 : 0);
    if (errorPending()) return;
    auto* target = dynamic_cast<series*>(temporary.memberAt(at));
    if (target == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    std::vector<double> inObservationOrder(std::size_t(d.n));
    for (int p = 0; p < d.n; ++p)
        inObservationOrder[std::size_t(d.order->order()[p])] = fitted[p];
    const Index observations(d.used.get());
    const int count = std::min(observations.size(), d.n);
    double* values = target->values();
    for (int k = 0; k < count; ++k)
        values[observations.order()[k]] = inObservationOrder[std::size_t(k)];
    std::string history(g.name().text());
    if (!history.empty()) history += ".";
    history += command;
    appendLabelHistory(*target, vstring(lower(history).c_str()), d.used.get());
    clearError();
    notifyDependents(*target, 1);
}

// The scatter of Y on X with the fitted curves after them.
Graph* scatterFitGraph(Matrix& data, series_list& g, const std::string& title) {
    auto graph = std::make_unique<MatrixGraph>(&data, GraphTypeXYLine, nullptr);
    if (errorPending()) return nullptr;
    // The type's defaults and the template first, so that the styles below
    // are not replaced when the graph is shown.
    graph->syncWithTemplate(0);
    graph->setAttributeOption(SpecialGraphOption, SmoothingGraphKind);
    // Line attributes count the plotted series after the X column: the
    // data as symbols, the first fit as a red line.
    graph->setSeriesLine(2, 0x0000FF, 0, 0.75, 128);
    graph->setSeriesLine(1, seriesDefaultColor(0), 128, 0.75, 0);
    graph->attributes().setFrameSize(3, 3, -1);
    setLegend(*graph, 0, g.memberDisplayName(0).text());
    setLegend(*graph, 1, g.memberDisplayName(1).text());
    setLegend(*graph, 2, "");
    graph->addText(title.c_str(), TitlePoints, false, false);
    if (errorPending()) return nullptr;
    return graph.release();
}

double kernelFactor(int kernel) {
    switch (kernel) {
    case KernelCode::Epanechnikov: return 2.214;
    case KernelCode::Uniform: return 1.74;
    case KernelCode::Triangular: return 2.432;
    case KernelCode::Biweight: return 2.623;
    case KernelCode::Triweight: return 2.978;
    case KernelCode::Cosinus: return 2.288;
    default: return 1.0;
    }
}

// Values per chunk of the passes below on the worker pool. Each pass gives
// the bits one pass in order gives: extremes and counts do not depend on the
// order, and the values a selection gathers are joined in chunk order.
constexpr std::size_t ValueChunk = 1 << 16;

// The least and the greatest of v[0..n-1] (n >= 1), as std::min and
// std::max taken in order from v[0] give them.
void valueRange(const double* v, int n, double& lo, double& hi) {
    struct Range {
        double lo = 0, hi = 0;
        bool any = false;
    };
    const Range r = platform::parallelReduce(
        std::size_t(n), ValueChunk, Range{},
        [v](std::size_t b, std::size_t e) {
            Range c{v[b], v[b], true};
            for (std::size_t i = b + 1; i < e; ++i) {
                c.lo = std::min(c.lo, v[i]);
                c.hi = std::max(c.hi, v[i]);
            }
            return c;
        },
        [](Range a, const Range& c) {
            if (!a.any) return c;
            a.lo = std::min(a.lo, c.lo);
            a.hi = std::max(a.hi, c.hi);
            return a;
        });
    lo = r.lo;
    hi = r.hi;
}

// The values at the 1-based ranks (ascending) of n values between lo and
// hi, by selection: a histogram of the values over equal bins (the bin is a
// monotone function of the value, so bins hold consecutive ranks), then a
// selection inside the few bins that hold the ranks asked for. Two passes
// over the data, whatever its order, each in chunks on the worker pool.
void orderStatistics(const double* v, int n, double lo, double hi, const int* ranks, int count,
                     double* out) {
    if (!(hi > lo)) {
        for (int r = 0; r < count; ++r)
            out[r] = lo;
        return;
    }
    constexpr int Bins = 1 << 16;
    const double scale = Bins / (hi - lo);
    auto binOf = [lo, scale](double x) {
        const double t = (x - lo) * scale;
        return t >= Bins - 1 ? Bins - 1 : t <= 0 ? 0 : int(t);
    };
    // Counts per chunk of four value chunks (a histogram is 256 KB), added.
    constexpr std::size_t CountChunk = 4 * ValueChunk;
    const std::size_t countChunks = platform::chunkCount(std::size_t(n), CountChunk);
    std::vector<std::vector<std::int32_t>> partial(countChunks);
    platform::parallelFor(std::size_t(n), CountChunk, [&](std::size_t b, std::size_t e) {
        std::vector<std::int32_t>& c = partial[b / CountChunk];
        c.assign(Bins, 0);
        for (std::size_t i = b; i < e; ++i)
            ++c[std::size_t(binOf(v[i]))];
    });
    std::vector<std::int32_t> counts(std::move(partial[0]));
    for (std::size_t k = 1; k < countChunks; ++k)
        for (int b = 0; b < Bins; ++b)
            counts[std::size_t(b)] += partial[k][std::size_t(b)];
    // The bin of each rank and the rank's place inside it.
    const auto size = static_cast<std::size_t>(count);
    std::vector<int> bin(size), place(size);
    for (int r = 0; r < count; ++r) {
        std::int64_t below = 0;
        int b = 0;
        while (below + counts[std::size_t(b)] < ranks[r])
            below += counts[std::size_t(b++)];
        bin[std::size_t(r)] = b;
        place[std::size_t(r)] = int(ranks[r] - below - 1);
    }
    // The members of those bins per chunk, joined in chunk order: the
    // sequence one pass in order makes.
    const std::size_t chunks = platform::chunkCount(std::size_t(n), ValueChunk);
    std::vector<std::vector<std::vector<double>>> found(chunks);
    platform::parallelFor(std::size_t(n), ValueChunk, [&](std::size_t b, std::size_t e) {
        std::vector<std::vector<double>>& f = found[b / ValueChunk];
        f.resize(size);
        for (std::size_t i = b; i < e; ++i) {
            const int k = binOf(v[i]);
            for (std::size_t r = 0; r < size; ++r)
                if (k == bin[r]) f[r].push_back(v[i]);
        }
    });
    for (std::size_t r = 0; r < size; ++r) {
        std::vector<double> m;
        m.reserve(std::size_t(counts[std::size_t(bin[r])]));
        for (const auto& f : found)
            m.insert(m.end(), f[r].begin(), f[r].end());
        std::nth_element(m.begin(), m.begin() + place[r], m.end());
        out[r] = m[std::size_t(place[r])];
    }
}

// The first and third quartiles of type 1 (Vector::empiricalQuantiles with
// 4 points: position g = i n / 4, x(1) up to g < 2, x(n) from g >= n, else
// between x(floor g) and the next).
void quartiles(const double* v, int n, double lo, double hi, double& q1, double& q3) {
    int ranks[4];
    double weights[2], values[4];
    int count = 0;
    int first[2];
    for (int q = 0; q < 2; ++q) {
        const double g = (q == 0 ? 1 : 3) * (n / 4.0);
        const double whole = std::floor(g);
        const double f = g - whole;
        int k = whole <= 1 ? 1 : whole >= n ? n : int(whole);
        weights[q] = whole <= 1 || whole >= n ? 0 : f;
        first[q] = count;
        ranks[count++] = k;
        ranks[count++] = std::min(k + 1, n);
    }
    orderStatistics(v, n, lo, hi, ranks, count, values);
    const double a1 = values[first[0]], b1 = values[first[0] + 1];
    const double a3 = values[first[1]], b3 = values[first[1] + 1];
    q1 = weights[0] == 0 ? a1 : (1 - weights[0]) * a1 + weights[0] * b1;
    q3 = weights[1] == 0 ? a3 : (1 - weights[1]) * a3 + weights[1] * b3;
}

// ---------------------------------------------------------------------------
// KDENSITY

Graph* densityGraph(Matrix& result, series& x, const KernelSettings& s, double h, double lo,
                    double hi) {
    auto graph = std::make_unique<MatrixGraph>(&result, GraphTypeXYLine, nullptr);
    if (errorPending()) return nullptr;
    graph->setScaleRange(2, RangeMinMax, lo, hi);
    setLegend(*graph, 0, x.displayName().text());
    graph->setAttributeOption(SpecialGraphOption, SmoothingGraphKind);
    setLegend(*graph, 1, "");
    std::string title = "Kernel Density (" + s.kernelName;
    if (!s.bracket) {
        title += ", h = " + number7(h);
    } else {
        const double m[] = {0.5, 1.0, 1.5};
        for (int j = 0; j < 3; ++j)
            setLegend(*graph, j + 1, "h = " + number7(m[j] * h));
    }
    title += ")";
    graph->addText(title.c_str(), TitlePoints, false, false);
    if (errorPending()) return nullptr;
    return graph.release();
}

void saveDensityMatrix(const Matrix& result, series& x, const KernelSettings& s,
                       const char* name) {
    auto saved = std::make_unique<Matrix>(*static_cast<const nobject*>(&result));
    if (errorPending()) return;
    if (!saved->rename(vstring(upper(name).c_str()), 1, 1) || errorPending()) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    Matrix* kept = saved.release();
    std::string history = std::string(x.name().text()) + ".kdensity(" + kernelOptionText(s) + ")";
    appendLabelHistory(*kept, vstring(lower(history).c_str()));
    notifyDependents(*kept, 1);
}

// ---------------------------------------------------------------------------
// Builders

nobject* densityBuilder(const ViewRequest& request) {
    auto* x = dynamic_cast<series*>(request.object);
    if (x == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return kernelDensityView(*x, request.options);
}

template <Graph* (*View)(series_list&, const vstring*)>
nobject* groupBuilder(const ViewRequest& request) {
    auto* g = dynamic_cast<series_list*>(request.object);
    if (g == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    return View(*g, request.options);
}

} // namespace

double automaticKernelBandwidth(const double* v, int n, int kernel) {
    if (errorPending()) return NA;
    double h = NA;
    if (n >= 1) {
        // The sums in order, on one thread: their bits are those of the
        // bandwidth and of every density computed with it.
        double mean = 0, lo = 0, hi = 0;
        for (int i = 0; i < n; ++i)
            mean += v[i];
        valueRange(v, n, lo, hi);
        mean /= n;
        double ss = 0;
        for (int i = 0; i < n; ++i)
            ss += (v[i] - mean) * (v[i] - mean);
        const double s = std::sqrt(ss / n);
        double q1 = 0, q3 = 0;
        quartiles(v, n, lo, hi, q1, q3);
        const double r = (q3 - q1) * 0.7462686567164178;
        const double spread = r == 0 ? s : std::min(s, r);
        h = 0.9 * spread * std::pow(double(n), -0.2);
    }
    if (isNA(h) || std::isnan(h) || !(h > 0)) {
        raiseErrorArgs(err::ZeroVariance, vstring(""),
                       vstring("or automatic bandwidth cannot be computed"));
        return NA;
    }
    return h * kernelFactor(kernel);
}

Graph* kernelDensityView(series& x, const vstring* options) {
    if (errorPending()) return nullptr;
    KernelDensityTransfer record;
    readKernelDensityOptions(record, options);
    std::memset(&densityRecord, 0, sizeof densityRecord);
    if (!optionCycle(record, densityRecord, installedDialogs.kernelDensity,
                     validateKernelDensityOptions, "Kernel density options may be invalid."))
        return nullptr;
    KernelSettings s;
    makeKernelDensitySettings(record, s);
    if (errorPending()) return nullptr;

    const sample* active = activeSample();
    if (active == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    sample used(*active);
    used.excludeNAOfSeries(sampleMemberOf(x, 0));
    std::unique_ptr<Vector> values(x.valuesInSample(used, 0, 0));
    if (errorPending() || !values) return nullptr;
    const int n = values->length();
    if (n < 1) {
        raiseError(err::InsufficientObservations);
        return nullptr;
    }
    double lo = 0, hi = 0;
    valueRange(values->cells(), n, lo, hi);
    double h = s.bandwidth;
    if (!s.userBandwidth) {
        h = automaticKernelBandwidth(values->cells(), n, s.kernel);
        if (errorPending()) return nullptr;
    }
    s.bandwidth = h;
    const double e = s.kernel == KernelCode::Normal ? 2 * h : h;
    s.lower = lo - e;
    s.upper = hi + e;
    Matrix result;
    if (s.binned)
        values->kernelDensityBinned(result, s.kernel, s.points, s.bracket, h, s.lower, s.upper);
    else
        values->kernelDensityExact(result, s.kernel, s.points, s.bracket, h, s.lower, s.upper);
    if (errorPending() || pumpMessages() != 0) return nullptr;
    std::unique_ptr<Graph> graph(densityGraph(result, x, s, h, lo, hi));
    if (errorPending()) return nullptr;
    if (record.matrixName[0] != '\0') {
        saveDensityMatrix(result, x, s, record.matrixName);
        if (errorPending()) return nullptr;
    }
    return graph.release();
}

Graph* kernelFitView(series_list& g, const vstring* options) {
    KernelRegressionTransfer record;
    if (!groupFitOptions(g, record, regressionRecord, readKernelRegressionOptions, options,
                         installedDialogs.kernelRegression, validateKernelRegressionOptions,
                         "Kernel regression scatterplot options may be invalid."))
        return nullptr;
    KernelSettings s;
    makeKernelRegressionSettings(record, s);
    SortedData d;
    if (errorPending() || !sortedGroupData(g, false, d)) return nullptr;
    const int n = d.n, fits = s.bracket ? 3 : 1;
    const double lo = d.x->cells()[0], hi = d.x->cells()[n - 1];
    double h = s.bandwidth;
    if (!s.userBandwidth) h = std::max(0.15 * (hi - lo), 0.000001);
    s.bandwidth = h;
    const std::string command = "kerfit(" + kernelOptionText(s);
    Matrix grid;
    if (s.binned)
        d.y->kernelRegressionBinned(grid, *d.x, s.kernel, s.points, s.bracket, h, lo, hi, s.degree);
    else
        d.y->kernelRegressionExact(grid, *d.x, s.kernel, s.points, s.bracket, h, lo, hi, s.degree);
    if (errorPending()) return nullptr;
    Matrix data(fits + 2, n);
    if (errorPending()) return nullptr;
    std::copy(d.x->cells(), d.x->cells() + n, columnOf(data, 0));
    std::copy(d.y->cells(), d.y->cells() + n, columnOf(data, 1));
    if (pumpMessages() != 0) return nullptr;
    const int points = grid.rowCount();
    Vector gridX(points), gridValues(points), fitted(n);
    std::copy(grid.cells(), grid.cells() + points, gridX.cells());
    const Index gridIndex(points), dataIndex(n);
    static const char* const Suffix[] = {"_L", "_M", "_H"};
    for (int j = 0; j < fits && !errorPending() && pumpMessages() == 0; ++j) {
        std::copy(columnOf(grid, j + 1), columnOf(grid, j + 1) + points, gridValues.cells());
        interpolateFitFromGrid(gridValues, fitted, *d.x, dataIndex, gridX, gridIndex, 0, n);
        if (errorPending()) break;
        std::copy(fitted.cells(), fitted.cells() + n, columnOf(data, j + 2));
        if (record.fittedName[0] != '\0') {
            const std::string base = upper(record.fittedName);
            saveFitted(g, s.bracket ? base + Suffix[j] : base, fitted.cells(), d,
                       command + ",s=" + base + ")", false);
        }
    }
    if (errorPending()) return nullptr;
    std::string title = "Kernel Fit (" + s.kernelName;
    if (!s.bracket) title += ", h=" + number7(h);
    if (s.degree >= 2) title += ", degree = " + std::to_string(s.degree);
    title += ")";
    std::unique_ptr<Graph> graph(scatterFitGraph(data, g, title));
    if (!graph) return nullptr;
    if (s.bracket) {
        const double m[] = {0.5, 1.0, 1.5};
        for (int j = 0; j < 3; ++j)
            setLegend(*graph, j + 2, "h =" + number7(m[j] * h));
    }
    return graph.release();
}

Graph* nearestNeighborFitView(series_list& g, const vstring* options) {
    LocalRegTransfer record;
    if (!groupFitOptions(g, record, localRecord, readLocalRegOptions, options,
                         installedDialogs.localRegression, validateLocalRegOptions,
                         "Local regression scatterplot options may be invalid."))
        return nullptr;
    const double span = evalScalarExpression(upper(record.span).c_str());
    const int degree = evalIntegerExpression(vstring(upper(record.degree).c_str()));
    const int passes =
        record.robust ? evalIntegerExpression(vstring(upper(record.iterations).c_str())) : 0;
    const int points = evalIntegerExpression(vstring(upper(record.points).c_str()));
    if (errorPending()) return nullptr;
    if (isNA(span) || !(span > 0)) {
        // The exact method does not validate the span; no window size follows
        // from one that is not a positive number.
        raiseError(err::IncompleteCommandInBatch);
        addErrorDetailText("Local regression scatterplot options may be invalid.");
        return nullptr;
    }
    std::string command = std::string("nnfit(b=") + record.span + ",d=" + std::to_string(degree);
    if (!record.tricube) command += ",u";
    if (record.symmetric) command += ",s";
    if (record.bracket) command += ",b";
    // The word that sets the passes, so the line replays.
    if (passes >= 1) command += ",m=" + std::to_string(passes);

    SortedData d;
    if (!sortedGroupData(g, record.symmetric != 0, d)) return nullptr;
    const int n = d.n, fits = record.bracket ? 3 : 1;
    double spans[3] = {span, span, span};
    if (record.bracket) {
        spans[0] = 0.5 * span;
        spans[2] = 1.5 * span;
    }
    Matrix data(fits + 2, n);
    if (errorPending()) return nullptr;
    std::copy(d.x->cells(), d.x->cells() + n, columnOf(data, 0));
    std::copy(d.y->cells(), d.y->cells() + n, columnOf(data, 1));
    double delta = 0;
    if (record.subsampling)
        delta = (d.x->cells()[n - 1] - d.x->cells()[0]) / (points - 1 < 1 ? 1 : points - 1);
    const Index identity(n);
    Vector fitted(n);
    static const char* const Suffix[] = {"_L", "_M", "_H"};
    for (int j = 0; j < fits && !errorPending() && pumpMessages() == 0; ++j) {
        const double kk = std::floor(n * spans[j] + 0.5);
        const int k = int(std::clamp(kk, 1.0, double(n)));
        d.y->loessFit(fitted, *d.x, degree, k, passes, record.tricube, delta, identity,
                      record.symmetric);
        if (errorPending()) break;
        std::copy(fitted.cells(), fitted.cells() + n, columnOf(data, j + 2));
        if (record.fittedName[0] != '\0') {
            const std::string base = upper(record.fittedName);
            saveFitted(g, fits == 3 ? base + Suffix[j] : base, fitted.cells(), d,
                       command + ",s=" + base + ")", false);
        }
    }
    if (errorPending()) return nullptr;
    std::string title = record.tricube ? "LOESS Fit " : "Nearest Neighbor Fit ";
    title += "(degree = " + std::to_string(degree);
    if (!record.bracket) title += ", span =" + number7(span);
    if (record.symmetric) title += ", symmetric";
    if (passes > 0) title += ", iters = " + std::to_string(passes);
    title += ")";
    std::unique_ptr<Graph> graph(scatterFitGraph(data, g, title));
    if (!graph) return nullptr;
    if (record.bracket)
        for (int j = 0; j < 3; ++j)
            setLegend(*graph, j + 2, "span =" + number7(spans[j]));
    return graph.release();
}

Graph* lineFitView(series_list& g, const vstring* options) {
    GlobalRegTransfer record;
    if (!groupFitOptions(g, record, globalRecord, readGlobalRegOptions, options,
                         installedDialogs.globalRegression, validateGlobalRegOptions,
                         "Regression scatterplot options may be invalid."))
        return nullptr;
    GlobalFitSettings s;
    makeGlobalFitSettings(record, s);
    SortedData d;
    if (errorPending() || !sortedGroupData(g, false, d)) return nullptr;
    const int n = d.n;
    Matrix data(3, n);
    if (errorPending()) return nullptr;
    std::copy(d.x->cells(), d.x->cells() + n, columnOf(data, 0));
    std::copy(d.y->cells(), d.y->cells() + n, columnOf(data, 1));
    Vector ty(n), tx(n), fitted(n);
    std::copy(d.y->cells(), d.y->cells() + n, ty.cells());
    std::copy(d.x->cells(), d.x->cells() + n, tx.cells());
    // A value the transformation cannot take becomes NA and stays in the fit.
    ty.applyTransform(s.yTransform, s.yParameter, nullptr);
    clearError();
    if (s.xTransform != TransformType::Identity && s.xTransform != 5)
        tx.applyTransform(s.xTransform, s.xParameter, nullptr);
    clearError();
    const Index identity(n);
    ty.robustPolynomialFit(fitted, tx, s.degree, s.iterations, identity);
    if (errorPending()) return nullptr;
    fitted.applyInverseTransform(s.yTransform, s.yParameter, nullptr);
    clearError();
    std::copy(fitted.cells(), fitted.cells() + n, columnOf(data, 2));
    std::string title = transformedAxisLabel(s, 0, g.memberDisplayName(1).text()) + " vs. " +
                        transformedAxisLabel(s, 1, g.memberDisplayName(0).text());
    if (s.iterations > 0) title += " (iters = " + std::to_string(s.iterations) + ")";
    if (errorPending()) return nullptr;
    std::unique_ptr<Graph> graph(scatterFitGraph(data, g, title));
    if (!graph) return nullptr;
    if (record.fittedName[0] != '\0') {
        const std::string text = globalFitOptionText(s);
        const std::string base = upper(record.fittedName);
        std::string command = "linefit(" + text;
        if (!text.empty()) command += ",";
        command += "s=" + base + ")";
        saveFitted(g, base, fitted.cells(), d, command, true);
        if (errorPending()) return nullptr;
    }
    return graph.release();
}

void installSmoothingDialogs(const SmoothingDialogs& dialogs) {
    installedDialogs = dialogs;
}

void installSmoothingViews() {
    installViewBuilder(ViewKind::KernelDensity, densityBuilder);
    installViewBuilder(ViewKind::KernelFit, groupBuilder<kernelFitView>);
    installViewBuilder(ViewKind::NearestNeighborFit, groupBuilder<nearestNeighborFitView>);
    installViewBuilder(ViewKind::LineFit, groupBuilder<lineFitView>);
}
