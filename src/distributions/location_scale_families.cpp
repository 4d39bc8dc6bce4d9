// location_scale_families.cpp - normal, logistic, exponential and the two extreme value families.
//
// All five work through z = (x - m)/s. Normal and exponential fit in closed
// form; logistic and the extreme value families start from the moments and
// run the ML driver with the analytic scores and second derivatives here.
#include "core/na.h"
#include "core/pending_error.h"
#include "distributions/dist_families.h"
#include "numeric/distributions.h"
#include "numeric/gamma_functions.h"
#include "numeric/matrix.h"
#include "numeric/random.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double PiValue = 3.14159265358979323846;

// -0.5772..., the derivative of the gamma function at 1.
double eulerG1() {
    static const double g1 = gammaDerivative(1.0);
    return g1;
}

const char* const NormalNames[] = {"mu", "sigma"};
const char* const LogisticNames[] = {"mu", "s"};
const char* const ExponentialNames[] = {"a", "mu"};
const char* const ExtremeNames[] = {"m", "s"};

} // namespace

// ---------------------------------------------------------------------------
// Location-scale bases

int location_scale_base_dist::scaleStartValue(double* c) const {
    const int k = scaleCoefIndex();
    if (k < 0) return 0;
    c[k] *= 10;
    return 1;
}

location_scale_dist::location_scale_dist(double m, double s, const char* const* names)
    : location_scale_base_dist(2, std::vector<double>{m, s}.data(), names) {}

vstring location_scale_dist::invalidParameterText() const {
    if (isNA(p_[0])) return invalidText("alpha = ", p_[0]);
    if (isNA(p_[1]) || !(p_[1] > 0)) return invalidText("beta = ", p_[1]);
    return vstring("()");
}

int location_scale_dist::parametersValid() const {
    return !isNA(p_[0]) && !isNA(p_[1]) && p_[1] > 0 ? 1 : 0;
}

double location_scale_dist::zOf(double x) const {
    if (isNA(p_[1]) || !(p_[1] > 0) || isNA(x)) return NA;
    return (x - p_[0]) / p_[1];
}

double location_scale_dist::scoreFrom(int index, double x, double c) const {
    const double s = p_[1];
    if (isNA(s) || !(s > 0) || isNA(c)) return NA;
    if (index == locationCoefIndex() && index >= 0) return c * (-1 / s);
    if (index == scaleCoefIndex() && index >= 0) return c * (-(x - p_[0]) / (s * s)) - 1 / s;
    return NA;
}

double location_scale_dist::standardCdf(double x, double (*cdf)(double)) const {
    const double z = zOf(x);
    return isNA(z) ? NA : cdf(z);
}

double location_scale_dist::standardDensity(double x, double (*density)(double)) const {
    const double z = zOf(x);
    return isNA(z) ? NA : density(z) / p_[1];
}

double location_scale_dist::score(int index, double x) const {
    return scoreFrom(index, x, dLogDensity(x));
}

double location_scale_dist::pickInformation(int a, int b, const InformationTerms& h) const {
    const int im = locationCoefIndex(), is = scaleCoefIndex();
    const bool am = a == im && im >= 0, as = a == is && is >= 0;
    const bool bm = b == im && im >= 0, bs = b == is && is >= 0;
    if (am && bm) return h.locationLocation;
    if ((am && bs) || (as && bm)) return h.locationScale;
    if (as && bs) return h.scaleScale;
    return NA;
}

// ---------------------------------------------------------------------------
// Normal

normal_dist::normal_dist(double m, double s) : standard_location_scale_dist(m, s, NormalNames) {
    finishConstruction();
}

vstring normal_dist::invalidParameterText() const {
    if (isNA(p_[0])) return invalidText("mu = ", p_[0]);
    if (isNA(p_[1]) || !(p_[1] > 0)) return invalidText("sigma = ", p_[1]);
    return vstring("()");
}

void normal_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    const double n = m.n;
    if (free_[0]) p_[0] = m.mean;
    if (free_[1])
        p_[1] = free_[0] ? m.sd : std::sqrt((m.mean - p_[0]) * (m.mean - p_[0]) + m.variance);
    const double s2 = p_[1] * p_[1];
    if (free_[0]) setCovariance(0, 0, s2 / n);
    if (free_[1]) setCovariance(1, 1, free_[0] ? s2 / (2 * n - 2) : s2 / (2 * n));
    addMessage(vstring(free_[0] && free_[1]
                           ? "Method: Maximum Likelihood - d.f. corrected (Exact Solution)"
                           : "Method: Maximum Likelihood (Exact Solution)"));
    status = 0;
}

// ---------------------------------------------------------------------------
// Logistic

logistic_dist::logistic_dist(double m, double s) : standard_location_scale_dist(m, s, LogisticNames) {
    finishConstruction();
}

double logistic_dist::variance() const {
    return PiValue * PiValue * p_[1] * p_[1] / 3;
}

double logistic_dist::dLogDensity(double x) const {
    const double F = logistic_dist::cdf(x);
    return isNA(F) ? NA : 1 - 2 * F;
}

double logistic_dist::informationTerm(int a, int b, double x) const {
    const double s = p_[1];
    const double z = zOf(x);
    if (isNA(z)) return NA;
    const double f0 = logisticDensity(z);
    const double t = 1 - 2 * logisticCdf(z);
    const double v = -(x - p_[0]) / (s * s);
    return pickInformation(a, b,
                           {2 * f0 / (s * s), -(t / (s * s) + 2 * f0 * v / s),
                            -(1 / (s * s) - 2 * v * (t / s + v * f0))});
}

// log f(z)/s with e = exp(-|z|): -|z| - 2 log(1 + e) - log s.
double logistic_dist::logDensitySum(const double* x, int count, int& bad) const {
    const double m = p_[0], s = p_[1];
    cache_.x = nullptr;
    if (isNA(s) || !(s > 0) || isNA(m)) {
        bad = 0;
        return NA;
    }
    double* tails = nullptr;
    if (cache_.on && count > 0) {
        if (cache_.tails.size() < static_cast<std::size_t>(count))
            cache_.tails.resize(static_cast<std::size_t>(count));
        tails = cache_.tails.data();
    }
    // The logarithms of 1 + e are taken of products of Block factors, each in (1, 2], so a product stays below
    // 2^Block and one logarithm serves a block.
    constexpr int Block = 256;
    const double inv = 1 / s;
    double absSum = 0, logSum = 0;
    for (int from = 0; from < count; from += Block) {
        const int to = std::min(count, from + Block);
        double product = 1;
        for (int i = from; i < to; ++i) {
            const double az = std::fabs((x[i] - m) * inv);
            const double e = std::exp(-az);
            if (tails != nullptr) tails[i] = e;
            absSum += az;
            product *= 1 + e;
        }
        logSum += std::log(product);
    }
    const double sum = -absSum - 2 * logSum;
    if (!std::isfinite(sum)) {
        bad = 0;
        return NA;
    }
    if (tails != nullptr) {
        cache_.x = x;
        cache_.count = count;
        cache_.m = m;
        cache_.s = s;
    }
    return sum - count * std::log(s);
}

// The scores and second derivatives of every observation from one
// exponential: F = 1/(1 + exp(-z)), f0 = F (1 - F).
void logistic_dist::accumulateDerivatives(const double* x, int count, TriangularMatrix& m) const {
    const double mu = p_[0], s = p_[1];
    const int im = locationCoefIndex(), is = scaleCoefIndex();
    const int k = freeParameterCount();
    if (isNA(s) || !(s > 0)) {
        double s4[4][4];
        for (auto& r : s4)
            for (double& v : r)
                v = NA;
        addDerivativeSums(m, s4, k);
        return;
    }
    const double inv = 1 / s, inv2 = inv * inv;
    // The tails of the last likelihood, when it was taken at these
    // parameters over values that include these.
    const double* tails = nullptr;
    if (cache_.x != nullptr && cache_.m == mu && cache_.s == s && x >= cache_.x &&
        x + count <= cache_.x + cache_.count)
        tails = cache_.tails.data() + (x - cache_.x);
    double sm = 0, ss = 0, hmm = 0, hms = 0, hss = 0;
    for (int i = 0; i < count; ++i) {
        const double z = (x[i] - mu) * inv;
        const double e = tails != nullptr ? tails[i] : std::exp(-std::fabs(z));
        const double low = e / (1 + e);
        const double F = z >= 0 ? 1 - low : low;
        const double f0 = low * (1 - low);
        const double t = 1 - 2 * F;
        const double v = -z * inv;
        sm += t * -inv;
        ss += t * v - inv;
        hmm += 2 * f0 * inv2;
        hms += -(t * inv2 + 2 * f0 * v * inv);
        hss += -(inv2 - 2 * v * (t * inv + v * f0));
    }
    double sums[4][4] = {};
    sums[0][0] = count;
    const int pm = im + 1, ps = is + 1;
    if (im >= 0) {
        sums[0][pm] = sm;
        sums[pm][pm] = hmm;
    }
    if (is >= 0) {
        sums[0][ps] = ss;
        sums[ps][ps] = hss;
    }
    if (im >= 0 && is >= 0) sums[std::min(pm, ps)][std::max(pm, ps)] = hms;
    addDerivativeSums(m, sums, k);
}

void logistic_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    if (free_[0]) p_[0] = m.mean;
    if (free_[1]) p_[1] = std::sqrt(3.0) * m.sd / PiValue;
    std::vector<double> start(static_cast<std::size_t>(freeParameterCount()));
    for (int i = 0; i < 2; ++i)
        if (coefIndex(i) >= 0) start[static_cast<std::size_t>(coefIndex(i))] = p_[i];
    cache_.on = true;
    runDriver(data, start);
    cache_ = TailCache{};
}

// ---------------------------------------------------------------------------
// Exponential

exponential_dist::exponential_dist(double a, double mu)
    : location_scale_dist(a, mu, ExponentialNames) {
    finishConstruction();
}

double exponential_dist::median() const {
    return p_[0] + p_[1] * std::log(2.0);
}

double exponential_dist::cdf(double x) const {
    if (isNA(x) || isNA(p_[0])) return NA;
    return exponentialCdf(x - p_[0], p_[1]);
}

double exponential_dist::density(double x) const {
    if (isNA(x) || isNA(p_[0])) return NA;
    return exponentialDensity(x - p_[0], p_[1]);
}

double exponential_dist::quantile(double p) const {
    return p_[0] + exponentialQuantile(p, p_[1]);
}

double exponential_dist::draw() const {
    return p_[0] + exponentialDraw(p_[1]);
}

void exponential_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    const double n = m.n;
    if (free_[0]) p_[0] = m.minimum;
    if (free_[1]) p_[1] = m.mean - p_[0];
    const double mu2 = p_[1] * p_[1];
    if (free_[0]) setCovariance(0, 0, mu2 / (n * n));
    if (free_[1])
        setCovariance(1, 1, free_[0] ? mu2 * (1 / n + 1 / (n * n) + 1 / (n * n * n)) : mu2 / n);
    addMessage(vstring("Method: Maximum Likelihood (Exact Solution)"));
    status = 0;
}

// ---------------------------------------------------------------------------
// Extreme value

extreme_dist::extreme_dist(double m, double s, int sign)
    : location_scale_dist(m, s, ExtremeNames), sign_(sign) {}

double extreme_dist::variance() const {
    return PiValue * PiValue * p_[1] * p_[1] / 6;
}

void extreme_dist::startFromMoments(double mean, double sd) {
    const double scale = std::sqrt(6.0) * sd / PiValue;
    if (free_[1]) p_[1] = scale;
    if (free_[0]) p_[0] = mean + sign_ * eulerG1() * scale;
}

void extreme_dist::fitML(const EdfSample& data) {
    if (errorPending() || valid == 1 || !hasFreeParameters()) return;
    const DistMoments m = distMoments(data);
    startFromMoments(m.mean, m.sd);
    std::vector<double> start(static_cast<std::size_t>(freeParameterCount()));
    for (int i = 0; i < 2; ++i)
        if (coefIndex(i) >= 0) start[static_cast<std::size_t>(coefIndex(i))] = p_[i];
    runDriver(data, start);
}

namespace {

// The standard functions of maxima: those of minima mirrored, z against -z.
double maximaCdf(double z) {
    return 1 - extremeValueCdf(-z);
}
double maximaDensity(double z) {
    return extremeValueDensity(-z);
}
double maximaQuantile(double p) {
    return -extremeValueQuantile(1 - p);
}

} // namespace

template <int Sign> double extreme_value_dist<Sign>::mean() const {
    return p_[0] - Sign * p_[1] * eulerG1();
}

template <int Sign> double extreme_value_dist<Sign>::median() const {
    return p_[0] - Sign * p_[1] * std::log(std::log(2.0));
}

template <int Sign> double extreme_value_dist<Sign>::cdf(double x) const {
    return standardCdf(x, Sign > 0 ? maximaCdf : extremeValueCdf);
}

template <int Sign> double extreme_value_dist<Sign>::density(double x) const {
    return standardDensity(x, Sign > 0 ? maximaDensity : extremeValueDensity);
}

template <int Sign> double extreme_value_dist<Sign>::quantile(double p) const {
    return fromStandard(Sign > 0 ? maximaQuantile(p) : extremeValueQuantile(p));
}

template <int Sign> double extreme_value_dist<Sign>::draw() const {
    return fromStandard(Sign * extremeValueDraw());
}

// Sign (exp(-Sign z) - 1): exp(-z) - 1 for maxima, 1 - exp(z) for minima.
template <int Sign> double extreme_value_dist<Sign>::dLogDensity(double x) const {
    const double z = zOf(x);
    return isNA(z) ? NA : Sign * (std::exp(-Sign * z) - 1);
}

template <int Sign> double extreme_value_dist<Sign>::score(int index, double x) const {
    return scoreFrom(index, x, extreme_value_dist::dLogDensity(x));
}

template <int Sign> double extreme_value_dist<Sign>::informationTerm(int a, int b, double x) const {
    const double s = p_[1];
    const double z = zOf(x);
    if (isNA(z)) return NA;
    const double ez = std::exp(-Sign * z);
    const double t = 1 - ez;
    const double w = -1 / s, v = -(x - p_[0]) / (s * s);
    return pickInformation(a, b,
                           {w * w * ez, v * w * ez + Sign * t / (s * s),
                            v * v * ez - Sign * 2 * t * v / s - 1 / (s * s)});
}

template class extreme_value_dist<1>;
template class extreme_value_dist<-1>;
