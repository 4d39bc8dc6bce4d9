// ss_resid_graph.h - the graph of one signal's one-step-ahead standardized residuals with its
// actual and predicted values.
#pragma once

#include "graph/graph_kinds.h"

class sample;

class SSActFitResidGraph : public SeriesGraph {
  public:
    // Over the sample s (a workfile sample): the three arrays hold rows
    // observations from the workfile observation first. The standardized
    // residuals go on the left axis with a zero line and, for a positive
    // limit, a scale of at least -limit to limit (error 822 beyond 1e37);
    // the actual and predicted values go on the right axis.
    SSActFitResidGraph(const sample& s, const double* actual, const double* predicted,
                       const double* standardized, int first, int rows, double limit,
                       GraphObject* parent);

    // The graph keeps its own sample: later changes of the workfile's do
    // not move it.
    bool dependsOnSample() const override { return false; }
};
