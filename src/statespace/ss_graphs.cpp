// ss_graphs.cpp - the band graph of a state space result and the state and signal graphs.
#include "statespace/ss_graphs.h"

#include "statespace/kalman_filter.h"
#include "statespace/ss_dialogs.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_handler.h"
#include "statespace/ss_series.h"
#include "statespace/state_space.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "graph/graph_attributes.h"
#include "graph/graph_series.h"
#include "numeric/matrix.h"
#include "ui/ui.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int OptionLinePattern = 6;
constexpr int OptionCrossingDualScale = 15;
constexpr int RangeFixedNumbers = 3;
// "+ 2 RMSE" with the plus-minus sign (0xB1) first.
const char* const BandLegend = "\xB1 2 RMSE";

void setLegend(Graph& g, int i, const char* text) {
    if (GrSeriesAttr* a = g.attributes().seriesAttr(i, 1)) a->legendText = vstring(text);
    g.measured = false;
}

// The value of a series at a workfile observation; NA outside it.
double valueAt(const ::series& s, int t) {
    if (t < 0 || t >= s.observationCount()) return NA;
    return s.values()[t];
}

// The line limit of a graph without a band: error 822 beyond 1e37.
bool usableLimit(double limit) {
    if (isNA(limit)) return false;
    if (std::fabs(limit) > 1e37) {
        raiseError(err::GraphicsOverflow);
        return false;
    }
    return limit > 0;
}

// The moments the graphs draw: the type text and the band of each.
struct GraphMoment {
    std::uint32_t bit;
    bool smoother;
    const char* typeText;
    std::uint32_t band;
};

constexpr GraphMoment GraphMoments[] = {
    {SmoothBit::Signal, true, "Signal Estimate", SmoothBit::SignalSe},
    {SmoothBit::SignalErr, true, "Signal Disturbance", SmoothBit::SignalErrSe},
    {SmoothBit::SignalErrStd, true, "Standardized Signal Disturbance", 0},
    {SmoothBit::State, true, "State Estimate", SmoothBit::StateSe},
    {SmoothBit::StateErr, true, "State Disturbance", SmoothBit::StateErrSe},
    {SmoothBit::StateErrStd, true, "Standardized State Disturbance", 0},
    {KalmanBit::PredSignal, false, "Signal Prediction", KalmanBit::PredSignalSe},
    {KalmanBit::PredErr, false, "Signal Residual", KalmanBit::PredErrSe},
    {KalmanBit::PredErrStd, false, "Standardized Signal Residual", 0},
    {KalmanBit::PredStateErr, false, "State Residual", 0},
    {KalmanBit::CurrState, false, "Estimate", KalmanBit::CurrStateSe},
    {KalmanBit::PredState, false, "State Prediction", KalmanBit::PredStateSe},
};

const GraphMoment* graphMoment(std::uint32_t bit, bool smoothed) {
    for (const GraphMoment& g : GraphMoments)
        if (g.bit == bit && g.smoother == smoothed) return &g;
    return nullptr;
}

// The graph of the decoded choice, in the frame of a run at the estimates.
nobject* stateSignalGraph(SSHandler& handler, std::uint32_t bit, bool smoothed) {
    if (errorPending()) return nullptr;
    const GraphMoment* moment = graphMoment(bit, smoothed);
    if (moment == nullptr) {
        raiseError(err::InternalError);
        return nullptr;
    }
    StateSpace& space = handler.space;
    const bool states = smoothed ? (bit == SmoothBit::State || bit == SmoothBit::StateErr ||
                                    bit == SmoothBit::StateErrStd)
                                 : (bit == KalmanBit::PredStateErr || bit == KalmanBit::CurrState ||
                                    bit == KalmanBit::PredState);
    const int k = states ? space.stateCount : space.signalCount;
    const std::string kindText =
        bit == KalmanBit::CurrState && !smoothed ? "Filtered State"
                                                 : (smoothed ? "Smoothed" : "One-step-ahead");
    series_list values(30), bands(30);
    addOutputSeries(values, k, true, false, vstring(), true);
    addOutputSeries(bands, k, true, false, vstring(), true);
    if (errorPending()) return nullptr;
    if (smoothed) {
        fillGroupFromSmoother(handler, bit, values, *handler.estSample, true);
        if (moment->band != 0)
            fillGroupFromSmoother(handler, moment->band, bands, *handler.estSample, true);
    } else {
        fillGroupFromFilter(handler, bit, values, *handler.estSample, true);
        if (moment->band != 0)
            fillGroupFromFilter(handler, moment->band, bands, *handler.estSample, true);
    }
    if (errorPending()) return nullptr;
    sample shown(*handler.estSample);
    if (space.diffuseCount > 0) {
        shown.trimForLags(-space.diffuseCount, 0);
        shown.makeOutputHeader(nullptr);
    }
    std::unique_ptr<Graph> page;
    if (k >= 2) page = std::make_unique<Graph>(GraphTypeMultiple, nullptr, nullptr);
    if (errorPending()) return nullptr;
    const std::vector<std::string> names =
        blankSeparatedWords(states ? space.stateNames.text() : space.signalDependents.text());
    std::unique_ptr<Graph> single;
    for (int i = 0; i < k && !errorPending(); ++i) {
        const auto* v = dynamic_cast<const series*>(values.memberAt(i));
        const auto* b = dynamic_cast<const series*>(bands.memberAt(i));
        if (v == nullptr) {
            raiseError(err::InternalError);
            break;
        }
        auto graph = std::make_unique<SeriesSEGraph>(shown, *v, moment->band != 0 ? b : nullptr,
                                                     2.0, page.get());
        if (errorPending()) break;
        const std::string name = std::size_t(i) < names.size() ? names[std::size_t(i)] : "";
        const std::string title = kindText + " " + name + " " + moment->typeText;
        graph->addText(title.c_str(), 14, false, true);
        setLegend(*graph, 0, name.c_str());
        if (graph->lines() == 3) setLegend(*graph, 1, BandLegend);
        if (page != nullptr)
            page->addMember(std::move(graph));
        else
            single = std::move(graph);
    }
    if (errorPending()) return nullptr;
    if (page == nullptr) return single.release();
    page->layoutMembers(-1);
    return errorPending() ? nullptr : page.release();
}

} // namespace

SeriesSEGraph::SeriesSEGraph(const sample& over, const ::series& values, const ::series* band,
                             double limit, Graph* parent)
    : SeriesGraph(nullptr, 0, parent != nullptr ? parent->rootGraph() : nullptr, nullptr,
                  nullptr) {
    if (errorPending()) return;
    lines_ = band != nullptr ? 3 : 1;
    const int offset = setDatedAxis(over);
    const sample* own = graphSample();
    if (errorPending() || own == nullptr) return;
    seriesCount = plottedSeriesCount = lines_;
    createGrSeries();
    if (errorPending()) return;
    const int rows = std::max(1, own->obsCount);
    Matrix data(lines_, rows);
    if (errorPending()) return;
    for (int c = 0; c < lines_; ++c) std::fill_n(data.cellAddress(c, 0), rows, NA);
    for (int j = 0; j < own->obsCount; ++j) {
        if (!own->isIncluded(j)) continue;
        const double v = valueAt(values, offset + j);
        *data.cellAddress(0, j) = v;
        if (band == nullptr) continue;
        const double b = valueAt(*band, offset + j);
        const bool known = !isNA(v) && !isNA(b);
        *data.cellAddress(1, j) = known ? v - 2.0 * b : NA;
        *data.cellAddress(2, j) = known ? v + 2.0 * b : NA;
    }
    attributes().setGraphType(GraphTypeLine);
    setSeriesStyle(0, 0);
    if (band != nullptr) {
        setLegend(*this, 1, "\xB1 2 S.E.");
        setSeriesStyle(1, 1);
        setSeriesStyle(2, 1);
    } else if (usableLimit(limit)) {
        setScaleRange(AxisLeft, RangeFixedNumbers, -limit, limit);
    }
    // An overflowing limit leaves the range unset; the graph is still made.
    if (pendingErrorCode() == err::GraphicsOverflow) clearError();
    setAttributeOption(OptionLinePattern, -1);
    measured = false;
    for (int i = 0; i < lines_; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, data, i, nullptr);
}

SSActFitResidGraph::SSActFitResidGraph(const sample& over, const ::series& actual,
                                       const ::series& predicted, const ::series& standardized,
                                       double limit, Graph* parent)
    : SeriesGraph(nullptr, 0, parent != nullptr ? parent->rootGraph() : nullptr, nullptr,
                  nullptr) {
    if (errorPending()) return;
    const int offset = setDatedAxis(over);
    const sample* own = graphSample();
    if (errorPending() || own == nullptr) return;
    seriesCount = plottedSeriesCount = 3;
    createGrSeries();
    if (errorPending()) return;
    const int rows = std::max(1, own->obsCount);
    Matrix data(3, rows);
    if (errorPending()) return;
    const ::series* columns[3] = {&standardized, &actual, &predicted};
    for (int c = 0; c < 3; ++c) {
        double* column = data.cellAddress(c, 0);
        std::fill_n(column, rows, NA);
        for (int j = 0; j < own->obsCount; ++j)
            if (own->isIncluded(j)) column[j] = valueAt(*columns[c], offset + j);
    }
    attributes().setGraphType(GraphTypeLine);
    const char* legends[3] = {"Std. Residuals", "Actual", "Predicted"};
    for (int i = 0; i < 3; ++i) {
        setSeriesStyle(i, i);
        setLegend(*this, i, legends[i]);
        if (i > 0)
            if (GrSeriesAttr* a = attributes().seriesAttr(i, 1)) a->requestedAxis = AxisRight;
    }
    setAttributeOption(OptionCrossingDualScale, 0);
    setZeroLine(AxisLeft, true);
    if (usableLimit(limit)) setScaleRange(AxisLeft, RangeFixedNumbers, -limit, limit);
    if (pendingErrorCode() == err::GraphicsOverflow) clearError();
    measured = false;
    for (int i = 0; i < 3; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, data, i, nullptr);
}

nobject* stateSignalGraphs(StateSpace& space, bool states, const vstring* options) {
    if (errorPending()) return nullptr;
    if (space.estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    SSelectTransfer record;
    resetSeriesSelection(record);
    parseSeriesSelection(record, options, nullptr);
    if (errorPending()) return nullptr;
    if (options == nullptr && !programRunning()) {
        const char* resource = states ? "SStateSelectGraph" : "SSignalSelectGraph";
        if (runModalDialog(new SSelectDialog(ui::NoWindow, resource, record), false) !=
            ui::IdOk) {
            clearStatusLine();
            return nullptr;
        }
    }
    bool smoothed = false;
    const std::uint32_t bit = decodeSeriesSelection(record, states, smoothed);
    if (errorPending()) return nullptr;
    if (graphMoment(bit, smoothed) == nullptr) {
        // A standard-error type has no graph of its own.
        vstring detail("for state space series type ");
        detail.append(seriesSelectionWord(record));
        raiseErrorArgs(err::InvalidArgument, vstring(), detail);
        return nullptr;
    }
    nobject* made = nullptr;
    runAtEstimates(space, [&](SSHandler& handler) { made = stateSignalGraph(handler, bit, smoothed); });
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}
