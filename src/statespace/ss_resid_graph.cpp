// ss_resid_graph.cpp - the residual graphs of a state space object (RESIDS): for each signal its
// one-step-ahead standardized residuals on the left axis, with the actual and predicted
// signal on the right, over the estimation sample; or the smoother's standardized signal
// disturbances with the actual and smoothed signal.
#include "statespace/ss_resid_graph.h"

#include "statespace/kalman_filter.h"
#include "statespace/kalman_smoother.h"
#include "statespace/ss_handler.h"
#include "statespace/state_space.h"
#include "statespace/sspace_parser.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "graph/graph_attributes.h"
#include "graph/graph_series.h"
#include "numeric/matrix.h"
#include "workfile/graph_types.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

SSActFitResidGraph::SSActFitResidGraph(const sample& s, const double* actual,
                                       const double* predicted, const double* standardized,
                                       int first, int rows, double limit, GraphObject* parent)
    : SeriesGraph(nullptr, GraphTypeLine, parent, nullptr, &s) {
    if (errorPending()) return;
    seriesCount = plottedSeriesCount = 3;
    const int offset = setDatedAxis(s);
    if (errorPending() || graphSample() == nullptr) return;
    const sample& own = *graphSample();
    createGrSeries();
    if (errorPending()) return;
    Matrix values(3, own.obsCount);
    if (errorPending()) return;
    double** cell = own.obsCount > 0 ? values.columnTable(0) : nullptr;
    for (int j = 0; cell != nullptr && j < own.obsCount; ++j) {
        for (int c = 0; c < 3; ++c)
            cell[c][j] = NA;
        const int t = offset + j;
        const int r = t - first;
        if (!own.isIncluded(j) || !s.isIncluded(t) || r < 0 || r >= rows) continue;
        cell[0][j] = standardized[r];
        cell[1][j] = actual[r];
        cell[2][j] = predicted[r];
    }
    attributes().setGraphType(GraphTypeLine);
    for (int i = 0; i < 3; ++i)
        setSeriesStyle(i, i);
    const char* legends[3] = {"Std. Residuals", "Actual", "Predicted"};
    for (int i = 0; i < 3; ++i) {
        if (GrSeriesAttr* a = attributes().seriesAttr(i, 1)) {
            a->legendText = vstring(legends[i]);
            if (i > 0) a->requestedAxis = AxisRight;
        }
    }
    setZeroLine(AxisLeft, true);
    if (!std::isnan(limit) && limit > 0) {
        if (std::fabs(limit) > 1e37) {
            raiseError(err::GraphicsOverflow);
            return;
        }
        setScaleRange(AxisLeft, 3, -limit, limit);
    }
    measured = false;
    for (int i = 0; i < 3; ++i)
        if (GrSeries* g = series(i)) g->loadData(*this, values, i, nullptr);
}

Graph* SSHandler::residualGraphs(bool smoothed) {
    if (errorPending()) return nullptr;
    const int n = filter->signals();
    const int rows = observations();
    Matrix predicted(n, rows);
    Matrix standardized(n, rows);
    if (errorPending()) return nullptr;
    if (smoothed) {
        if (smoother == nullptr) smoother = std::make_unique<kalman_smoother>(*filter);
        if (errorPending()) return nullptr;
        smoother->smooth(SmoothBit::Signal | SmoothBit::SignalErrStd);
        smoother->copyMoment(SmoothBit::Signal, predicted, 0);
        smoother->copyMoment(SmoothBit::SignalErrStd, standardized, 0);
    } else {
        filter->copyMoment(KalmanBit::PredSignal, predicted, 0);
        filter->copyMoment(KalmanBit::PredErrStd, standardized, 0);
    }
    if (errorPending()) return nullptr;
    const std::vector<std::string> names = blankSeparatedWords(space.signalDependents.text());
    const int first = estSample->first;
    std::unique_ptr<Graph> page;
    if (n >= 2) page = std::make_unique<Graph>(GraphTypeMultiple);
    std::unique_ptr<Graph> single;
    const auto length = static_cast<std::size_t>(rows);
    std::vector<double> actual(length), fitted(length), residual(length);
    for (int i = 0; i < n && !errorPending(); ++i) {
        for (int r = 0; r < rows; ++r) {
            actual[std::size_t(r)] = *signalData->cellAddress(i, r);
            fitted[std::size_t(r)] = *predicted.cellAddress(i, r);
            residual[std::size_t(r)] = *standardized.cellAddress(i, r);
        }
        auto graph = std::make_unique<SSActFitResidGraph>(*estSample, actual.data(), fitted.data(),
                                                          residual.data(), first, rows, 2.0,
                                                          page.get());
        if (errorPending()) return nullptr;
        const std::string name = std::size_t(i) < names.size() ? names[std::size_t(i)] : "";
        graph->addText(((smoothed ? "Smoothed " : "One-step-ahead ") + name).c_str(), 16, false,
                       false);
        if (smoothed)
            if (GrSeriesAttr* a = graph->attributes().seriesAttr(2, 1)) {
                a->legendText = vstring("Estimates");
                graph->measured = false;
            }
        if (page)
            page->addMember(std::move(graph));
        else
            single = std::move(graph);
    }
    if (errorPending()) return nullptr;
    if (page) {
        page->layoutMembers(-1);
        return page.release();
    }
    return single.release();
}

nobject* StateSpace::residualGraphs(bool smoothed) {
    if (errorPending()) return nullptr;
    if (estimated != 1) {
        raiseErrorArgs(err::EstimatesNotValid, vstring("Sspace"), vstring());
        return nullptr;
    }
    std::unique_ptr<Graph> made;
    if (installEstimatedCoefs(true) != 0 && !errorPending()) {
        SSHandler handler(*this, 0);
        if (!errorPending()) made.reset(handler.residualGraphs(smoothed));
    }
    {
        const GlobalErrorHolder held;
        restoreSavedCoefs();
    }
    if (errorPending()) return nullptr;
    return made.release();
}
