// distribution_draws.cpp - random draws of the continuous families by the inverse transform.
//
// A draw is the family's quantile of one uniform number, so a draw and the
// quantile share their argument checks and errors, and a seeded generator
// gives the same draws again. The generators of numeric/random.h return
// numbers in [0, 1); an exact 0 (one chance in 2^52 or so) is drawn again,
// because the quantiles of the t, logistic, extreme value, Laplace, Cauchy
// and generalized error families are infinite there. 1 never comes.
#include "numeric/distributions.h"

#include "numeric/random.h"

#include <cmath>

namespace {

double openUniform() {
    double u;
    do
        u = uniformDraw();
    while (u <= 0.0);
    return u;
}

} // namespace

double tDraw(double df) {
    return tQuantile(openUniform(), df);
}

double chisqDraw(double df) {
    return chisqQuantile(openUniform(), df);
}

double fDraw(double df1, double df2) {
    return fQuantile(openUniform(), df1, df2);
}

double gammaDraw(double b, double r) {
    return gammaQuantile(openUniform(), b, r);
}

double betaDraw(double a, double b) {
    return betaQuantile(openUniform(), a, b);
}

double lognormalDraw(double mu, double sigma) {
    return std::exp(drawStandardNormal() * sigma + mu);
}

double exponentialDraw(double m) {
    return exponentialQuantile(openUniform(), m);
}

double logisticDraw() {
    return logisticQuantile(openUniform());
}

double extremeValueDraw() {
    return extremeValueQuantile(openUniform());
}

double weibullDraw(double b, double c) {
    return weibullQuantile(openUniform(), b, c);
}

double paretoDraw(double k, double a) {
    return paretoQuantile(openUniform(), k, a);
}

double laplaceDraw() {
    return laplaceQuantile(openUniform());
}

double cauchyDraw(double l, double s) {
    return cauchyQuantile(openUniform(), l, s);
}

double uniformRangeDraw(double a, double b) {
    return uniformQuantile(openUniform(), a, b);
}

double gedDraw(double r) {
    return gedQuantile(openUniform(), r);
}
