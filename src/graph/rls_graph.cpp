// rls_graph.cpp - the graphs of recursive least squares.

#include "graph/rls_graph.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/recursive_ls.h"
#include "graph/graph_attributes.h"
#include "graph/graph_series.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr int OptionLinePattern = 6;
constexpr int OptionCrossingDualScale = 15;
// The band legend: "+ 2 S.E." with the plus-minus sign (0xB1) first.
const char* const BandLegend = "\xB1 2 S.E.";

// A work matrix whose cells its maker writes before they are read.
class UnsetMatrix : public Matrix {
  public:
    UnsetMatrix(int columns, int rows) : Matrix(columns, rows, 0, 0, CellStart::Unset) {}
};

void setLegend(Graph& g, int i, const std::string& text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = vstring(text.c_str());
    g.measured = false;
}

// The statistic (series 0, in style 0) between its two bands (series 1
// and 2, both in style 1); the bands' legend text goes on series 1.
void showBetweenBands(Graph& g, const std::string& statistic, const std::string& bands) {
    setLegend(g, 0, statistic);
    setLegend(g, 1, bands);
    g.setSeriesStyle(0, 0);
    g.setSeriesStyle(1, 1);
    g.setSeriesStyle(2, 1);
}

// The 5% critical value of the CUSUM of squares for t = n/2 + 1.
double cusumOfSquaresCritical(double t) {
    if (t >= 20)
        return 9.301385 / t + 0.044682 - 287.02 / (t * t) + 6886.5 / (t * t * t) -
               93726.0 / std::pow(t, 4) + 531041.0 / std::pow(t, 5);
    return 2.78845 / t + 0.12219 - 12.7339 / (t * t) + 32.522 / (t * t * t) -
           40.3152 / std::pow(t, 4) + 18.0665 / std::pow(t, 5);
}

} // namespace

RLSGraph::RLSGraph(const RecursiveGraphRequest& request, int coefficient, Graph* owner)
    : SeriesGraph(nullptr, GraphTypeLine, owner != nullptr ? owner->rootGraph() : nullptr, nullptr,
                  nullptr),
      request_(&request) {
    if (errorPending() || request.output == nullptr || request.range == nullptr) {
        raiseErrorIfNone(err::InternalError);
        return;
    }
    offset_ = setDatedAxis(*request.range);
    if (errorPending() || graphSample() == nullptr) return;
    for (int i = 0; i < request.output->count(); ++i) {
        auto* s = dynamic_cast<::series*>(request.output->memberAt(i));
        memberValues_.push_back(s != nullptr ? s->values() : nullptr);
        memberLengths_.push_back(s != nullptr ? s->observationCount() : 0);
    }
    if (graphSample()->includedCount == 1) attributes().setGraphType(GraphTypeBar);
    // The recursive residuals' graph sums their squares as it copies them.
    if (request.letter != 'C' && request.letter != 'R') {
        const std::int16_t* flags = graphSample()->flags();
        const MemberColumn w = column(0);
        for (int j = 0; j < graphSample()->obsCount && flags != nullptr; ++j) {
            if (flags[j] == 0) continue;
            const double x = w.at(j);
            if (!isNA(x)) residualSquares_ += x * x;
        }
    }
    setAttributeOption(OptionLinePattern, -1);
    switch (request.letter) {
    case 'Q':
        buildCusum();
        break;
    case 'V':
        buildCusumOfSquares();
        break;
    case 'C':
        buildCoefficient(coefficient);
        break;
    case 'O':
    case 'N':
        buildForecastTest(request.letter == 'N');
        break;
    default:
        buildRecursiveResiduals();
        break;
    }
    if (!errorPending() && work_ != nullptr)
        for (int i = 0; i < seriesCount; ++i)
            if (GrSeries* g = series(i)) g->loadData(*this, *work_, i, nullptr);
    work_.reset();
    request_ = nullptr;
    measured = false;
}

RLSGraph::~RLSGraph() = default;

double RLSGraph::output(int member, int j) const {
    const sample& own = *graphSample();
    if (!own.isIncluded(j)) return NA;
    if (member < 0 || member >= static_cast<int>(memberValues_.size())) return NA;
    const double* v = memberValues_[static_cast<std::size_t>(member)];
    const int t = offset_ + j;
    if (v == nullptr || t < 0 || t >= memberLengths_[static_cast<std::size_t>(member)]) return NA;
    return v[t];
}

RLSGraph::MemberColumn RLSGraph::column(int member) const {
    MemberColumn c;
    if (member < 0 || member >= static_cast<int>(memberValues_.size())) return c;
    c.values = memberValues_[static_cast<std::size_t>(member)];
    if (c.values == nullptr) return c;
    c.offset = offset_;
    c.from = std::max(0, -offset_);
    c.to = std::max(c.from, memberLengths_[static_cast<std::size_t>(member)] - offset_);
    return c;
}

void RLSGraph::startSeries(int count, bool fill) {
    seriesCount = plottedSeriesCount = count;
    createGrSeries();
    if (errorPending()) return;
    work_ = std::make_unique<UnsetMatrix>(count, std::max(1, graphSample()->obsCount));
    if (errorPending()) return;
    // Columns are contiguous: column c starts at its row 0.
    workColumns_.clear();
    for (int c = 0; c < count; ++c) {
        double* column = work_->cellAddress(c, 0);
        workColumns_.push_back(column);
        if (fill) std::fill(column, column + graphSample()->obsCount, NA);
    }
}

void RLSGraph::buildRecursiveResiduals() {
    // One pass writes every cell and sums the squares of the residuals.
    startSeries(3, false);
    if (errorPending()) return;
    const sample& own = *graphSample();
    const std::int16_t* flags = own.flags();
    const MemberColumn residuals = column(0), errors = column(1);
    double* values = workColumns_[0];
    double* lower = workColumns_[1];
    double* upper = workColumns_[2];
    double squares = 0;
    for (int j = 0; j < own.obsCount; ++j) {
        double w = NA, low = NA, high = NA;
        if (flags != nullptr && flags[j] != 0) {
            const double x = residuals.at(j);
            if (!isNA(x)) {
                w = x;
                squares += x * x;
                const double s = errors.at(j);
                if (!isNA(s)) {
                    low = -2.0 * s;
                    high = 2.0 * s;
                }
            }
        }
        values[j] = w;
        lower[j] = low;
        upper[j] = high;
    }
    residualSquares_ = squares;
    showBetweenBands(*this, "Recursive Residuals", BandLegend);
    setZeroLine(AxisLeft, true);
}

void RLSGraph::buildCusum() {
    startSeries(3);
    if (errorPending()) return;
    const sample& own = *graphSample();
    // The standard deviation of w over the included observations.
    double n = 0, sum = 0;
    for (int j = 0; j < own.obsCount; ++j)
        if (own.isIncluded(j)) {
            ++n;
            const double w = output(0, j);
            if (!isNA(w)) sum += w;
        }
    const double mean = n > 0 ? sum / n : NA;
    double squares = 0;
    for (int j = 0; j < own.obsCount; ++j) {
        const double w = output(0, j);
        if (!isNA(w)) squares += (w - mean) * (w - mean);
    }
    const double sigma = n > 1 ? std::sqrt(squares / (n - 1)) : NA;
    const double a = 0.948 * std::sqrt(n);
    double cusum = 0;
    int r = 0;
    for (int j = 0; j < own.obsCount; ++j) {
        if (!own.isIncluded(j)) continue;
        const double w = output(0, j);
        const double line = n > 1 ? a + r * 2.0 * a / (n - 1) : a;
        ++r;
        if (isNA(w) || isNA(sigma) || sigma == 0) continue;
        cusum += w / sigma;
        workCell(0, j) = cusum;
        workCell(1, j) = -line;
        workCell(2, j) = line;
    }
    showBetweenBands(*this, "CUSUM", "5% Significance");
    setZeroLine(AxisLeft, true);
}

void RLSGraph::buildCusumOfSquares() {
    startSeries(3);
    if (errorPending()) return;
    const sample& own = *graphSample();
    const double total = sumSquaredResiduals();
    const double n = own.includedCount;
    const double c0 = cusumOfSquaresCritical(0.5 * n + 1.0);
    double running = 0;
    int r = 0;
    for (int j = 0; j < own.obsCount; ++j) {
        const double w = output(0, j);
        if (isNA(w) || !(total > 0)) continue;
        running += w * w;
        ++r;
        workCell(0, j) = running / total;
        workCell(1, j) = r / n - c0;
        workCell(2, j) = r / n + c0;
    }
    showBetweenBands(*this, "CUSUM of Squares", "5% Significance");
    setZeroLine(AxisLeft, true);
}

void RLSGraph::buildCoefficient(int index) {
    startSeries(3);
    if (errorPending()) return;
    for (int j = 0; j < graphSample()->obsCount; ++j) {
        const double b = output(2 * index, j), se = output(2 * index + 1, j);
        if (isNA(b) || isNA(se)) continue;
        workCell(0, j) = b;
        workCell(1, j) = b - 2.0 * se;
        workCell(2, j) = b + 2.0 * se;
    }
    showBetweenBands(*this, "Coef", BandLegend);
}

void RLSGraph::buildForecastTest(bool nStep) {
    startSeries(4);
    if (errorPending()) return;
    const sample& own = *graphSample();
    const double ssr = request_->ssr;
    const double total = request_->observations;
    const double k = request_->coefficientCount;
    double h = ssr - sumSquaredResiduals();
    double g = total - own.includedCount;
    double dof = g - k;
    for (int j = 0; j < own.obsCount; ++j) {
        if (!own.isIncluded(j)) continue;
        const double w = output(0, j), s = output(1, j);
        if (isNA(w)) continue;
        double p = NA;
        if (!nStep && h > 1e-10 && dof != 0) p = fDistUpperTail(dof * w * w / h, 1.0, dof);
        h += w * w;
        g += 1;
        dof += 1;
        if (nStep && g < total && dof > 0)
            p = fDistUpperTail(dof * (ssr - h) / ((total - g) * h), total - g, dof);
        if (!isNA(p) && p > 0.15) p = NA;
        workCell(0, j) = p;
        workCell(1, j) = w;
        workCell(2, j) = isNA(s) ? NA : 2.0 * s;
        workCell(3, j) = isNA(s) ? NA : -2.0 * s;
    }
    setLegend(*this, 0, nStep ? "N-Step Probability" : "One-Step Probability");
    setLegend(*this, 1, "Recursive Residuals");
    setSeriesStyle(1, 0);
    setSeriesStyle(2, 1);
    setSeriesStyle(3, 1);
    // The probabilities as symbols without a line.
    setSeriesLine(0, seriesDefaultColor(0), 0x80, 0.75, 0);
    setScaleType(AxisLeft, ScaleLinearZero, 1);
    setScaleRange(AxisLeft, 2, 0.0, 0.15);
    for (int i = 1; i <= 3; ++i)
        if (GrSeriesAttr* a = attributes().seriesAttr(i, 1)) a->requestedAxis = AxisRight;
    setScaleType(AxisRight, ScaleLinearZero, 0);
    setZeroLine(AxisRight, true);
    setAttributeOption(OptionCrossingDualScale, 0);
}

nobject* buildRecursiveGraphs(const RecursiveGraphRequest& request) {
    if (errorPending()) return nullptr;
    if (request.letter != 'C') {
        auto graph = std::make_unique<RLSGraph>(request, 0, nullptr);
        return errorPending() ? nullptr : graph.release();
    }
    if (request.coefficients.empty()) return nullptr;
    auto legend = [&](Graph& g, std::size_t i) {
        setLegend(g, 0, "Recursive " + request.names[i] + " Estimates");
    };
    if (request.coefficients.size() == 1) {
        auto graph = std::make_unique<RLSGraph>(request, request.coefficients[0], nullptr);
        if (errorPending()) return nullptr;
        legend(*graph, 0);
        return graph.release();
    }
    auto page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    if (errorPending()) return nullptr;
    for (std::size_t i = 0; i < request.coefficients.size() && !errorPending(); ++i) {
        auto member = std::make_unique<RLSGraph>(request, request.coefficients[i], page.get());
        if (errorPending()) return nullptr;
        legend(*member, i);
        page->addMember(std::move(member));
    }
    if (errorPending()) return nullptr;
    page->layoutMembers(-1);
    return errorPending() ? nullptr : page.release();
}

void installRecursiveGraphs() {
    installRecursiveGraphBuilder(buildRecursiveGraphs);
}
