// beta_functions.cpp - the beta function, the incomplete beta integral and its inverse.
//
// incompleteBeta is Majumder and Bhattacharjee's AS 63: Soper's reduction
// series on the tail where it converges fastest, the other tail by
// symmetry. inverseIncompleteBeta is Cran, Martin and Thomas's AS 109: a
// normal-deviate or power starting value, then a damped Newton-Raphson on
// I_x whose step is cut by thirds until it shrinks and stays inside (0, 1).
#include "numeric/beta_functions.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"

#include <algorithm>
#include <cmath>

double logBeta(double a, double b) {
    if (errorPending()) return NA;
    double la = logGamma(a);
    double lb = logGamma(b);
    double lab = logGamma(a + b);
    if (errorPending() || isNA(la) || isNA(lb) || isNA(lab)) return NA;
    return la + lb - lab;
}

double betaFunction(double a, double b) {
    double l = logBeta(a, b);
    if (isNA(l) || errorPending()) return NA;
    if (l < -300.0) return 0.0;
    if (l > 300.0) raiseErrorIfNone(err::Overflow);
    return std::exp(l);
}

double incompleteBeta(double x, double a, double b) {
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(x)) return NA;
    if (x == 0.0 || x == 1.0) return x;
    constexpr double Accuracy = 1e-17;
    double s = a + b;
    bool swapped = s * x > a;
    double xx = swapped ? 1.0 - x : x;
    double cx = swapped ? x : 1.0 - x;
    double pp = swapped ? b : a;
    double qq = swapped ? a : b;
    double beta = logBeta(a, b);
    if (isNA(beta)) return NA;
    long ns = static_cast<long>(qq + cx * s);
    double rx = ns == 0 ? xx : xx / cx;
    double term = 1.0, ai = 1.0, sum = 1.0, temp = qq - 1.0;
    for (;;) {
        term = term * temp * rx / (pp + ai);
        sum += term;
        double t = std::fabs(term);
        if (t <= Accuracy && t <= Accuracy * sum) break;
        ai += 1.0;
        --ns;
        if (ns >= 0) {
            temp = qq - ai;
            if (ns == 0) rx = xx;
        } else {
            temp = s;
            s += 1.0;
        }
    }
    if (errorPending()) return NA;
    double result = sum * std::exp(pp * std::log(xx) + (qq - 1.0) * std::log(cx) - beta) / pp;
    return swapped ? 1.0 - result : result;
}

double inverseIncompleteBeta(double p, double a, double b) {
    if (checkPositiveArg(a) || checkPositiveArg(b) || checkProbabilityArg(p)) return NA;
    if (p == 0.0 || p == 1.0) return p;
    constexpr double Fpu = 1e-308;
    bool swapped = p > 0.5;
    double alpha = swapped ? 1.0 - p : p;
    double pp = swapped ? b : a;
    double qq = swapped ? a : b;
    double beta = logBeta(a, b);
    if (isNA(beta) || errorPending()) return NA;

    double r = std::sqrt(-2.0 * std::log(alpha));
    double y = r - (2.30753 + 0.27061 * r) / (1.0 + (0.99229 + 0.04481 * r) * r);
    double x;
    if (pp <= 1.0 || qq <= 1.0) {
        r = 2.0 * qq;
        double t = 1.0 / (9.0 * qq);
        t = r * std::pow(1.0 - t + y * std::sqrt(t), 3.0);
        if (isNA(t)) return NA;
        if (t <= 0.0) {
            x = 1.0 - std::exp((std::log((1.0 - alpha) * qq) + beta) / qq);
        } else {
            t = (4.0 * pp + r - 2.0) / t;
            if (isNA(t)) return NA;
            x = t > 1.0 ? 1.0 - 2.0 / (t + 1.0) : std::exp((std::log(alpha * pp) + beta) / pp);
        }
    } else {
        r = (y * y - 3.0) / 6.0;
        double s = 1.0 / (2.0 * pp - 1.0);
        double t = 1.0 / (2.0 * qq - 1.0);
        double h = 2.0 / (s + t);
        double w = y * std::sqrt(h + r) / h - (t - s) * (r + 5.0 / 6.0 - 2.0 / (3.0 * h));
        x = pp / (pp + qq * std::exp(2.0 * w));
    }

    r = 1.0 - pp;
    double t = 1.0 - qq;
    double yprev = 0.0, sq = 1.0, prev = 1.0;
    if (isNA(x)) return NA;
    x = std::clamp(x, 1e-8, 0.99999999);
    double iex = std::max(-5.0 / (pp * pp) - 1.0 / (alpha * alpha) - 13.0, -308.0);
    double acu = std::pow(10.0, std::trunc(iex));

    while (!errorPending()) {
        y = incompleteBeta(x, pp, qq);
        if (errorPending() || isNA(y)) return NA;
        y = (y - alpha) * std::exp(beta + r * std::log(x) + t * log1pSafe(-x));
        if (isNA(y) || isNA(yprev) || errorPending()) return NA;
        if (y * yprev <= 0.0) prev = std::max(sq, Fpu);
        double g = 1.0;
        for (;;) {
            double adj = g * y;
            sq = adj * adj;
            if (sq >= prev) {
                g /= 3.0;
                continue;
            }
            double tx = x - adj;
            if (isNA(tx)) return NA;
            if (tx < 0.0 || tx > 1.0) {
                g /= 3.0;
                continue;
            }
            if (prev <= acu || y * y <= acu || (tx == x && tx != 0.0 && tx != 1.0))
                return swapped ? 1.0 - x : x;
            if (tx == 0.0 || tx == 1.0) {
                g /= 3.0;
                continue;
            }
            x = tx;
            yprev = y;
            break;
        }
    }
    return NA;
}
