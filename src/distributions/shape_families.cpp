// shape_families.cpp - gamma, Weibull, chi-square, Pareto and uniform.
//
// Gamma and Weibull have a location (always fixed), a scale and a shape;
// they and chi-square fit through the ML driver. Pareto (a the shape, k the
// lower bound, in that order everywhere) and uniform fit in closed form.
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "distributions/dist_families.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/matrix.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

const char* const GammaNames[] = {"m", "s", "r"};
const char* const WeibullNames[] = {"m", "s", "a"};
const char* const ChisqNames[] = {"nu"};
const char* const ParetoNames[] = {"a", "k"};
const char* const UniformNames[] = {"a", "b"};

bool positive(double v) {
    return !isNA(v) && v > 0;
}

// Error 612 naming the observation that holds the value.
void raiseNonPositive(const EdfSample& data, double value, const char* text) {
    vstring label(data.labelOf(value));
    label.appendText(text);
    raiseErrorArgs(err::NonPositiveLikelihood, vstring(""), label);
}

std::vector<double> freeStart(const basic_dist& d, const double* values, int count) {
    std::vector<double> start(static_cast<std::size_t>(d.freeParameterCount()));
    for (int i = 0; i < count; ++i)
        if (d.coefIndex(i) >= 0) start[static_cast<std::size_t>(d.coefIndex(i))] = values[i];
    return start;
}

} // namespace

// ---------------------------------------------------------------------------
// Shape base

location_shape_base_dist::location_shape_base_dist(double m, double b, double r,
                                                   const char* const* names)
    : location_scale_base_dist(3, std::vector<double>{m, b, r}.data(), names) {}

int location_shape_base_dist::freeParameterPattern() const {
    return (free_[1] ? 1 : 0) | (free_[2] ? 2 : 0) | (free_[0] ? 4 : 0);
}

vstring location_shape_base_dist::invalidParameterText() const {
    if (isNA(p_[0])) return invalidText("alpha = ", p_[0]);
    if (!positive(p_[1])) return invalidText("beta = ", p_[1]);
    if (!positive(p_[2])) return invalidText("shape = ", p_[2]);
    return vstring("()");
}

int location_shape_base_dist::parametersValid() const {
    return !isNA(p_[0]) && positive(p_[1]) && positive(p_[2]) ? 1 : 0;
}

bool location_shape_base_dist::checkDataAboveLocation(const EdfSample& data,
                                                      const char* family) const {
    if (free_[0]) {
        raiseError(err::InternalError);
        return false;
    }
    if (data.count() > 0 && !(data.sorted.front() > p_[0])) {
        std::string text = ": data must be positive for ";
        text += family;
        text += " distribution";
        raiseNonPositive(data, data.sorted.front(), text.c_str());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Gamma

gamma_dist::gamma_dist(double m, double b, double r)
    : shifted_shape_dist(m, b, r, GammaNames) {
    finishConstruction();
}

double gamma_dist::score(int index, double x) const {
    const double b = p_[1], r = p_[2];
    if (isNA(x) || !positive(b)) return NA;
    if (index >= 0 && index == scaleCoefIndex()) return ((x - p_[0]) / b - r) / b;
    if (index >= 0 && index == shapeCoefIndex()) {
        if (!(x > p_[0]) || !positive(r)) return NA;
        return std::log(x - p_[0]) - std::log(b) - digamma(r);
    }
    return NA;
}

double gamma_dist::informationTerm(int a, int c, double x) const {
    const double b = p_[1], r = p_[2];
    if (isNA(x) || !positive(b) || !positive(r)) return NA;
    const int is = scaleCoefIndex(), ir = shapeCoefIndex();
    const bool as = a == is && is >= 0, ar = a == ir && ir >= 0;
    const bool cs = c == is && is >= 0, cr = c == ir && ir >= 0;
    if (as && cs) return (2 * (x - p_[0]) / b - r) / (b * b);
    if ((as && cr) || (ar && cs)) return 1 / b;
    if (ar && cr) return trigamma(r);
    return NA;
}

void gamma_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    if (!hasOption("S")) {
        const double M = m.mean - p_[0];
        if (!positive(M)) {
            raiseError(err::CannotComputeLikelihood);
            return;
        }
        if (free_[2]) p_[2] = std::sqrt(m.variance / M);
        if (free_[1]) p_[1] = M / p_[2];
    }
    if (!checkDataAboveLocation(data, "Gamma")) return;
    runDriver(data, freeStart(*this, p_, 3));
}

// ---------------------------------------------------------------------------
// Weibull

weibull_dist::weibull_dist(double m, double b, double c)
    : shifted_shape_dist(m, b, c, WeibullNames) {
    finishConstruction();
}

double weibull_dist::mean() const {
    return p_[0] + p_[1] * gammaFunction(1 + 1 / p_[2]);
}

double weibull_dist::variance() const {
    const double g1 = gammaFunction(1 + 1 / p_[2]);
    return p_[1] * p_[1] * (gammaFunction(1 + 2 / p_[2]) - g1 * g1);
}

double weibull_dist::score(int index, double x) const {
    const double b = p_[1], c = p_[2];
    if (isNA(x) || !positive(b) || !positive(c)) return NA;
    const double z = (x - p_[0]) / b;
    if (!(z > 0)) return NA;
    const double zc = std::pow(z, c);
    if (index >= 0 && index == scaleCoefIndex()) return -(c / b) * (1 - zc);
    if (index >= 0 && index == shapeCoefIndex()) return 1 / c + std::log(z) * (1 - zc);
    return NA;
}

double weibull_dist::informationTerm(int a, int d, double x) const {
    const double b = p_[1], c = p_[2];
    if (isNA(x) || !(x > 0) || !positive(b) || !positive(c)) return NA;
    const double z = (x - p_[0]) / b;
    if (!(z > 0)) return NA;
    const double zc = std::pow(z, c), lz = std::log(z);
    const int is = scaleCoefIndex(), ic = shapeCoefIndex();
    const bool as = a == is && is >= 0, ac = a == ic && ic >= 0;
    const bool ds = d == is && is >= 0, dc = d == ic && ic >= 0;
    if (as && ds) return (c * c * zc - c * (1 - zc)) / (b * b);
    if ((as && dc) || (ac && ds)) return (1 - zc) / b - c * zc * lz / b;
    if (ac && dc) return 1 / (c * c) + zc * lz * lz;
    return NA;
}

bool weibull_dist::regressionStartValues(const EdfSample& data, double& b, double& c) const {
    const int count = data.count();
    if (count == 0) return false;
    double my = 0, mu = 0;
    std::vector<double> y(static_cast<std::size_t>(count)), u(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const std::size_t j = static_cast<std::size_t>(i - 1);
        y[j] = std::log(std::log(1 / (1 - static_cast<double>(i) / (count + 1))));
        u[j] = std::log(data.sorted[j] - p_[0]);
        my += y[j];
        mu += u[j];
    }
    my /= count;
    mu /= count;
    if (!std::isfinite(my) || !std::isfinite(mu)) return false;
    double sxy = 0, sxx = 0;
    for (std::size_t j = 0; j < y.size(); ++j) {
        sxy += (u[j] - mu) * (y[j] - my);
        sxx += (u[j] - mu) * (u[j] - mu);
    }
    const double slope = sxy / sxx;
    if (!(slope > 0) || !std::isfinite(slope)) return false;
    c = slope;
    b = std::exp(mu - my / slope);
    return true;
}

void weibull_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    if (!checkDataAboveLocation(data, "Weibull")) return;
    if (!hasOption("S") && (free_[1] || free_[2])) {
        double b = NA, c = NA;
        if (regressionStartValues(data, b, c)) {
            if (free_[1]) p_[1] = b;
            if (free_[2]) p_[2] = c;
        } else {
            if (free_[1]) p_[1] = 0.1;
            if (free_[2]) p_[2] = 0.1;
        }
    }
    runDriver(data, freeStart(*this, p_, 3));
}

// ---------------------------------------------------------------------------
// Chi-square

chisq_dist::chisq_dist(double nu) : basic_dist(1, &nu, ChisqNames) {
    finishConstruction();
}

vstring chisq_dist::invalidParameterText() const {
    if (!positive(p_[0])) return invalidText("nu = ", p_[0]);
    return vstring("()");
}

int chisq_dist::parametersValid() const {
    return positive(p_[0]) ? 1 : 0;
}

double chisq_dist::cdf(double x) const {
    if (isNA(x)) return NA;
    return chisqCdf(x, p_[0]);
}

double chisq_dist::density(double x) const {
    if (isNA(x)) return NA;
    return chisqDensity(x, p_[0]);
}

double chisq_dist::quantile(double p) const {
    return chisqQuantile(p, p_[0]);
}

double chisq_dist::draw() const {
    return chisqDraw(p_[0]);
}

double chisq_dist::score(int index, double x) const {
    if (index != 0 || !positive(x) || !positive(p_[0])) return NA;
    return 0.5 * std::log(x) - 0.5 * std::log(2.0) - 0.5 * digamma(p_[0] / 2);
}

double chisq_dist::informationTerm(int a, int b, double x) const {
    if (a != 0 || b != 0 || !positive(x) || !positive(p_[0])) return NA;
    return 0.25 * trigamma(p_[0] / 2);
}

void chisq_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    if (data.count() > 0 && !(data.sorted.front() > 0)) {
        raiseNonPositive(data, data.sorted.front(), ": data must be positive for Chi-Square distribution");
        return;
    }
    const DistMoments m = distMoments(data);
    p_[0] = m.mean;
    runDriver(data, std::vector<double>{p_[0]});
}

// ---------------------------------------------------------------------------
// Pareto: p_[0] = a (shape), p_[1] = k (lower bound)

pareto_dist::pareto_dist(double a, double k)
    : basic_dist(2, std::vector<double>{a, k}.data(), ParetoNames) {
    finishConstruction();
}

vstring pareto_dist::parameterListText() const {
    std::string text = "(";
    for (int i = 0; i < 2; ++i) {
        if (i > 0) text += ", ";
        if (free_[i]) {
            text += formatNumber(p_[i], -9);
            text += '*';
        } else {
            text += numberToString(p_[i]).text();
        }
    }
    text += ')';
    return vstring(text.c_str());
}

vstring pareto_dist::invalidParameterText() const {
    if (!positive(p_[0])) return invalidText("a = ", p_[0]);
    if (!positive(p_[1])) return invalidText("k = ", p_[1]);
    return vstring("()");
}

int pareto_dist::parametersValid() const {
    return positive(p_[0]) && positive(p_[1]) ? 1 : 0;
}

double pareto_dist::mean() const {
    const double a = p_[0], k = p_[1];
    return a > 1 ? a * k / (a - 1) : NA;
}

double pareto_dist::variance() const {
    const double a = p_[0], k = p_[1];
    return a > 2 ? k * k * a / ((a - 1) * (a - 1) * (a - 2)) : NA;
}

double pareto_dist::median() const {
    return p_[1] * std::pow(2.0, 1 / p_[0]);
}

double pareto_dist::cdf(double x) const {
    if (isNA(x)) return NA;
    return paretoCdf(x, p_[1], p_[0]);
}

double pareto_dist::density(double x) const {
    if (isNA(x)) return NA;
    return paretoDensity(x, p_[1], p_[0]);
}

double pareto_dist::quantile(double p) const {
    return paretoQuantile(p, p_[1], p_[0]);
}

double pareto_dist::draw() const {
    return paretoDraw(p_[1], p_[0]);
}

void pareto_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    const double n = m.n;
    if (free_[1]) p_[1] = m.minimum;
    const double k = p_[1];
    if (free_[0]) {
        double sum = 0;
        int count = 0;
        for (double x : data.sorted) {
            if (!(x > 0) || !positive(k)) {
                raiseNonPositive(data, x,
                                 ": possible domain error for data or parameters from assumed "
                                 "distribution");
                return;
            }
            sum += std::log(x / k);
            ++count;
        }
        p_[0] = sum != 0 ? count / sum : NA;
    }
    const double a = p_[0];
    if (free_[1]) {
        const double e1 = k * std::exp(logGamma(n + 1) + logGamma(n - 1 / a) -
                                       logGamma(n + 1 - 1 / a) - logGamma(n));
        const double e2 = k * k * std::exp(logGamma(n + 1) + logGamma(n - 2 / a) - logGamma(n) -
                                           logGamma(n + 1 - 2 / a));
        setCovariance(1, 1, isNA(a) ? NA : e2 - e1 * e1);
        clearError();
    }
    if (free_[0]) setCovariance(0, 0, n > 3 ? a * a * n * n / ((n - 2) * (n - 2) * (n - 3)) : NA);
    addMessage(vstring("Method: Maximum Likelihood (Exact Solution)"));
    status = 0;
}

// ---------------------------------------------------------------------------
// Uniform

uniform_dist::uniform_dist(double a, double b)
    : basic_dist(2, std::vector<double>{a, b}.data(), UniformNames) {
    finishConstruction();
}

vstring uniform_dist::invalidParameterText() const {
    const double a = p_[0], b = p_[1];
    if (isNA(a) || (!isNA(b) && a >= b)) return invalidText("a = ", a);
    if (isNA(b)) return invalidText("b = ", b);
    return vstring("()");
}

int uniform_dist::parametersValid() const {
    return !isNA(p_[0]) && !isNA(p_[1]) && p_[0] < p_[1] ? 1 : 0;
}

double uniform_dist::cdf(double x) const {
    return uniformCdf(x, p_[0], p_[1]);
}

double uniform_dist::density(double x) const {
    return uniformDensity(x, p_[0], p_[1]);
}

double uniform_dist::quantile(double p) const {
    return uniformQuantile(p, p_[0], p_[1]);
}

double uniform_dist::draw() const {
    return uniformRangeDraw(p_[0], p_[1]);
}

void uniform_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    const double n = m.n;
    const double v = (m.maximum - m.minimum) * (m.maximum - m.minimum) / ((n + 1) * (n + 1) * (n + 2));
    if (free_[0]) {
        p_[0] = m.minimum;
        setCovariance(0, 0, n * v);
    }
    if (free_[1]) {
        p_[1] = m.maximum;
        setCovariance(1, 1, n * v);
    }
    setCovariance(0, 1, free_[0] && free_[1] ? v : 0);
    addMessage(vstring("Method: Maximum Likelihood (Exact Solution)"));
    status = 0;
}
