// line_searcher.h - a root searcher for a function of one variable: a bracket, then Brent's method.
//
// A `LineSearcher` finds x with f(x) = 0 for the function its subclass
// gives (`valueAt`). The bracketing step walks out from a start value, in
// both directions with growing steps, until f changes sign (or is 0); its
// two ends are NA when no bracket is found. `brentSolve` then closes the
// bracket by inverse quadratic interpolation, secant steps and bisection
// (Brent's method), keeping a sign change inside at every step, for at most
// `MaxBrentIterations` iterations.
//
// A bracket that closes on a sign change where f is not near 0 (a jump)
// holds no root: the iterations then run out and error 1031 "Unable to find
// solution" is raised, as it is at once for a point inside the bracket
// where f has no value (NA, or infinite as at a pole). A root is never
// reported where there is none.
#pragma once

struct LineBracket {
    double low;  // NA when no bracket was found
    double high; // NA when no bracket was found
};

class LineSearcher {
  public:
    static constexpr int MaxBrentIterations = 5000;
    // Bracketing: the first step is this fraction of |start| (at least
    // MinimumFirstStep); each next step is GrowthFactor times longer, for at
    // most MaxBracketSteps steps each way.
    static constexpr double FirstStepFraction = 0.01;
    static constexpr double MinimumFirstStep = 0.01;
    static constexpr double GrowthFactor = 1.6;
    static constexpr int MaxBracketSteps = 100;

    virtual ~LineSearcher() = default;

    // The function whose root is sought; NA where it cannot be computed.
    // An infinite value counts as none.
    virtual double valueAt(double x) = 0;

    // The bracketing step from start: ends a <= b with f(a) and f(b) of
    // opposite signs or one of them 0 (both start when f(start) is 0); both
    // NA when f(start) is NA or no sign change is found.
    LineBracket bracket(double start);

    // Brent's method over the bracket [a, b] (f(a) and f(b) of opposite
    // signs or one of them 0): a root x where the bracket has closed to
    // within 2 eps |x| + tolerance / 2. NA for an NA end, or ends of the
    // same sign. Error 1031 (and NA) when no root is reached in
    // MaxBrentIterations iterations or f has no value inside. Nothing (NA)
    // while an error is pending.
    double brentSolve(double a, double b, double tolerance = 0.0);

    // The number of function values the last bracket or solve computed.
    int evaluations() const { return evaluations_; }

  protected:
    double f(double x) {
        ++evaluations_;
        return valueAt(x);
    }

  private:
    int evaluations_ = 0;
};
