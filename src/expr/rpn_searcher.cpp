// rpn_searcher.cpp - the line searcher of a compiled equation at one observation.
#include "expr/rpn_searcher.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "expr/compiled_code.h"
#include "expr/stack_evaluator.h"

double RPNSearcher::valueAt(double x) {
    eq_.targetData[obs_] = x;
    const double value = evaluateAt(eq_, obs_);
    if (errorPending()) {
        // A trial value outside the equation's domain (a log of a negative
        // number, an overflow) is a point where the function has no value.
        clearError();
        return NA;
    }
    return isNA(value) ? NA : x - value;
}

int RPNSearcher::solve() {
    if (errorPending() || eq_.targetKind != 1) return 0;
    eq_.bindData();
    if (eq_.targetData == nullptr || obs_ < 0 || obs_ >= eq_.observationCount) return 0;
    double& element = eq_.targetData[obs_];
    const double kept = element;
    const LineBracket ends = bracket(isNA(kept) ? 0.0 : kept);
    if (isNA(ends.low) || isNA(ends.high)) {
        element = kept;
        return 0;
    }
    const double root = brentSolve(ends.low, ends.high);
    if (errorPending() || isNA(root)) {
        element = kept;
        return 0;
    }
    element = root;
    return 1;
}
