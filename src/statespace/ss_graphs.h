// ss_graphs.h - graphs of state space results: a result series with its band of plus and
// minus two standard errors, a signal's actual, predicted and standardized residual
// series, and the SIGNALGRAPHS and STATEGRAPHS views.
//
// Both graph classes are line graphs over their own sample (the given
// sample's span and selection); they keep copies of their values and do
// not follow later changes of the workfile sample. Its rows are the included
// observations; an NA value is NA in every line, an NA band only in the
// two band lines.
#pragma once

#include "graph/graph_kinds.h"

class StateSpace;
class series;

class SeriesSEGraph : public SeriesGraph {
  public:
    // values and band (null for none) are series of the workfile; limit
    // fixes the left axis at -limit .. limit when there is no band (error
    // 822 beyond 1e37). parent: the page the graph joins, or null.
    SeriesSEGraph(const sample& over, const ::series& values, const ::series* band, double limit,
                  Graph* parent);

    bool dependsOnSample() const override { return false; }
    // The number of lines: 3 with a band, 1 without.
    int lines() const { return lines_; }

  private:
    int lines_ = 1;
};

// The actual, predicted and standardized residual series of a signal: the
// residuals on the left axis (with its zero line), actual and predicted on
// the right; limit fixes the left axis at -limit .. limit (error 822 beyond
// 1e37, the graph is still made).
class SSActFitResidGraph : public SeriesGraph {
  public:
    SSActFitResidGraph(const sample& over, const ::series& actual, const ::series& predicted,
                       const ::series& standardized, double limit, Graph* parent);

    bool dependsOnSample() const override { return false; }
};

// SIGNALGRAPHS (states false) and STATEGRAPHS with the T= option (null
// from the menu): one graph per signal or state, on a page when there are
// two or more. Null with the error pending.
nobject* stateSignalGraphs(StateSpace& space, bool states, const vstring* options);
