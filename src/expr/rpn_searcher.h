// rpn_searcher.h - solving a compiled equation for its target at one observation.
//
// An `RPNSearcher` is the line searcher of a bound equation "TARGET =
// expression" at observation t: its function of a trial value is the
// trial value (held in the target's element at t) minus the equation's
// value at t, which may itself read the target. `solve` starts from the
// element's value (0 when NA), brackets a root and refines it by Brent's
// method, leaving the root in the element.
#pragma once

#include "expr/line_searcher.h"

class RPNequation;

class RPNSearcher : public LineSearcher {
  public:
    RPNSearcher(RPNequation& equation, int obs) : eq_(equation), obs_(obs) {}

    double valueAt(double x) override;

    // 1 with the root in the target's element at the observation. 0 when
    // the equation has no series target, the observation lies outside the
    // workfile, or no bracket is found: the element keeps its value. On
    // error 1031 (no root in the bracket) the element keeps its value too.
    int solve();

  private:
    RPNequation& eq_;
    int obs_;
};
