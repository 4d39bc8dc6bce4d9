// count_models.cpp - models of a count dependent with the exponential mean m = exp(x'b).
//
// Five methods: Poisson (33), the negative binomial with its log
// dispersion s estimated as the last coefficient (34, variance
// m + exp(s) m^2), and three quasi-likelihoods: the exponential (35), the
// normal with a fixed variance v (36) and the negative binomial with a
// fixed dispersion e (37), v and e from the option V=. The optimiser
// climbs with the analytic information of each; the generalized residual
// (the derivative of an observation's log likelihood by x'b) is kept by
// observation for the information and the residual views.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "expr/scalar_expression.h"
#include "numeric/gamma_functions.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr double HalfLogTwoPi = 0.918938533204672741780329736406;

// The regressor columns and coefficients of the index (the first
// `regressors` coefficients).
struct IndexData {
    std::vector<const double*> x;
    std::vector<double> b;
    const double* y = nullptr;
    int regressors = 0;
    explicit IndexData(const EqHandler& h) {
        regressors = static_cast<int>(h.variables.size()) - 1;
        for (int j = 0; j < regressors; ++j) {
            const DataColumn& c = h.variables[static_cast<std::size_t>(j) + 1];
            x.push_back(c.base + c.shift);
            b.push_back(*h.coefficients[static_cast<std::size_t>(j)].cell());
        }
        y = h.variables[0].base + h.variables[0].shift;
    }
    double index(int t) const {
        double xb = 0.0;
        for (int j = 0; j < regressors; ++j)
            xb += b[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)][t];
        return xb;
    }
};

bool isCountMethod(int method) {
    return method >= MethodCode::CountPoisson && method <= MethodCode::CountNegBinomialQml;
}

// The negative binomial's log likelihood of the count y at the index xb
// (the mean m = exp(xb)) with the dispersion e = 1/q:
//   ln Γ(y + q) - ln Γ(q) - ln y! + y ln(e m) - (y + q) ln(1 + e m),
// with the gamma terms only when `gammaTerms`. Since e q = 1, y ln(e m) is
// y xb - y ln q, and the gamma terms' difference is taken with the y ln q
// as one increase (logGammaIncrease), which stays exact as e goes to 0,
// where the terms tend to the Poisson's y xb - m - ln y!.
// logGammaQ is ln Γ(q).
double negbinLogLikelihood(double y, double xb, double m, double e, double q, double logGammaQ,
                           bool gammaTerms) {
    double l = y * xb - (y + q) * std::log1p(e * m);
    if (gammaTerms) l += logGammaIncrease(q, y, logGammaQ) - logGamma(y + 1);
    return l;
}

} // namespace

double negbinShapeDigamma(double y, double m, double e, double q) {
    return digammaIncrease(q, y) - std::log1p(e * m);
}

void EqHandler::prepareCount() {
    if (errorPending()) return;
    qmlParameter = 1.0;
    countDataChecked = false;
    if (methodCode == MethodCode::CountNormal || methodCode == MethodCode::CountNegBinomialQml) {
        for (const vstring& option : equation->options) {
            const SplitOption w = splitOptionWord(option, true);
            if (!w.hasValue || w.name != "V") continue;
            const vstring text(splitOptionWord(option, false).value.c_str());
            const double v = evalScalarExpression(text.text());
            if (errorPending()) return;
            if (!isNA(v) && v > 0) qmlParameter = v;
        }
    }
    classifyDependent();
    // A count that never varies is still a count.
    if (pendingErrorCode() == err::DependentHasNoVariance) clearError();
}

namespace {

// What the information of an observation needs besides its data: the
// method, the dispersion e (fixed, or exp of the shape) and 1/e, and the
// scale of the generalized residual.
struct CountCurvature {
    int method = 0;
    int k = 0;
    int regressors = 0;
    bool negbin = false;
    int useHessian = 1;
    double e = 1, q = 1, scale = 1;

    // Adds the observation's terms to acc: acc[0] the count, then the
    // gradient (k), the block (k x k by rows from the diagonal on) and k
    // elements of scratch for the scores.
    // mean is exp(xb). When `deferBlock`, a block that is w x x' (the
    // Hessian of a model without the shape) is left to the caller, who adds
    // the returned w through the blocked kernel.
    double add(double* acc, const IndexData& d, int t, double mean, double residual,
               bool deferBlock = false) const {
        const std::size_t kk = static_cast<std::size_t>(k);
        double* gradient = acc + 1;
        double* block = gradient + kk;
        double* score = block + kk * kk;
        const double y = d.y[t];
        const double r = residual * scale;
        acc[0] += 1;
        for (int j = 0; j < regressors; ++j)
            score[j] = r * d.x[static_cast<std::size_t>(j)][t];
        double w = r * r;
        double cross = 0, shapeCurvature = 0;
        if (negbin) {
            const double big = 1 + e * mean;
            const double psi = negbinShapeDigamma(y, mean, e, q);
            score[k - 1] = -q * psi + r;
            if (useHessian) {
                w = mean * (e * y + 1) / (big * big);
                cross = mean * e * (y - mean) / (big * big);
                shapeCurvature = cross - q * psi + q * q * trigammaDrop(q, y) - mean / big;
            }
        } else if (useHessian) {
            switch (method) {
            case MethodCode::CountPoisson:
                w = mean;
                break;
            case MethodCode::CountExponential:
                w = y / mean;
                break;
            case MethodCode::CountNormal:
                w = mean * (2 * mean - y) * scale;
                break;
            default: { // QML negative binomial
                const double big = 1 + e * mean;
                w = mean * (e * y + 1) / (big * big);
                break;
            }
            }
        }
        for (int j = 0; j < k; ++j)
            gradient[j] += score[j];
        if (deferBlock && weighted()) return w;
        if (useHessian) {
            for (int j = 0; j < regressors; ++j) {
                const double xj = d.x[static_cast<std::size_t>(j)][t];
                double* into = block + static_cast<std::size_t>(j) * k;
                for (int l = j; l < regressors; ++l)
                    into[l] += w * xj * d.x[static_cast<std::size_t>(l)][t];
                if (negbin) into[k - 1] += xj * cross;
            }
            if (negbin) block[kk * kk - 1] += shapeCurvature;
        } else {
            for (int j = 0; j < k; ++j) {
                const double sj = score[j];
                double* into = block + static_cast<std::size_t>(j) * k;
                for (int l = j; l < k; ++l)
                    into[l] += sj * score[l];
            }
        }
        return w;
    }

    // Whether the block is the weighted cross product w x x' alone.
    bool weighted() const { return useHessian && !negbin; }
};

// The block terms a pass defers: the weights of a run of up to
// limited::KernelBlock consecutive observations from `from` on, added to the
// block (k x k by rows from the diagonal on) by limited::addRowWeighted.
struct DeferredBlock {
    int from = 0;
    int pending = 0;
    std::vector<double> weights, rows;

    void prepare(int k) {
        weights.assign(limited::KernelBlock, 0.0);
        rows.assign(limited::KernelBlock * static_cast<std::size_t>(k), 0.0);
    }
    void flush(const IndexData& d, double* block, int k) {
        if (pending == 0) return;
        limited::transposeBlock(d.x.data(), d.regressors, from, pending, rows.data());
        limited::addRowWeighted(rows.data(), weights.data(), pending, d.regressors, block, k);
        pending = 0;
    }
    void add(const IndexData& d, double* block, int k, int t, double w) {
        if (pending > 0 && t != from + pending) flush(d, block, k);
        if (pending == 0) from = t;
        weights[static_cast<std::size_t>(pending)] = w;
        if (++pending == limited::KernelBlock) flush(d, block, k);
    }
};

CountCurvature curvatureOf(const EqHandler& h, int useHessian) {
    CountCurvature c;
    c.method = h.methodCode;
    c.k = h.coefCount;
    c.regressors = static_cast<int>(h.variables.size()) - 1;
    c.negbin = c.method == MethodCode::CountNegBinomial;
    c.useHessian = useHessian;
    c.e = c.negbin ? std::exp(*h.coefficients.back().cell()) : h.qmlParameter;
    c.q = 1 / c.e;
    // The normal quasi-likelihood's generalized residual is its score
    // times v; the information takes the score itself.
    c.scale = c.method == MethodCode::CountNormal ? 1 / h.qmlParameter : 1.0;
    return c;
}

} // namespace

// Whether every count of the sample is at least 0 (then no gamma function
// below meets a bad argument), and log y! by observation for the Poisson
// likelihood; both once a run.
void EqHandler::checkCountData() {
    if (countDataChecked || errorPending() || residuals == nullptr) return;
    const double* y = variables[0].base + variables[0].shift;
    const std::size_t length = static_cast<std::size_t>(residuals->observationCount());
    bool nonNegative = true;
    for (const auto& [first, last] : sampleRuns)
        for (int t = first; t <= last; ++t)
            nonNegative = nonNegative && y[t] >= 0;
    if (methodCode == MethodCode::CountPoisson) {
        countLogFactorials.assign(length, NA);
        // The small counts, the usual ones, from a table filled as they
        // are met (the same values as the function gives each time).
        constexpr int SmallCounts = 1024;
        std::vector<double> small(SmallCounts, NA);
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last && !errorPending(); ++t) {
                const double v = y[t];
                double& into = countLogFactorials[static_cast<std::size_t>(t)];
                if (v >= 0 && v < SmallCounts && v == std::floor(v)) {
                    double& known = small[static_cast<std::size_t>(v)];
                    if (isNA(known)) known = logFactorial(v);
                    into = known;
                } else {
                    into = logFactorial(v);
                }
            }
        if (errorPending()) return;
    }
    countDataNonNegative = nonNegative;
    countDataChecked = true;
}

double EqHandler::countLogLikelihood() {
    return countPass(nullptr, 0);
}

double EqHandler::countPass(std::vector<double>* information, int useHessian) {
    if (errorPending() || residuals == nullptr) return NA;
    if (!isCountMethod(methodCode)) {
        raiseError(err::InternalError);
        return NA;
    }
    checkCountData();
    if (errorPending()) return NA;
    double* e = residuals->values();
    const std::size_t length = static_cast<std::size_t>(residuals->observationCount());
    std::fill(e, e + length, NA);
    sizeIndexValues(length);
    const IndexData d(*this);
    const int method = methodCode;
    const double s = method == MethodCode::CountNegBinomial ? *coefficients.back().cell() : 0.0;
    const double dispersion = method == MethodCode::CountNegBinomial ? std::exp(s) : qmlParameter;
    const double q = 1 / dispersion;
    const double v = qmlParameter;
    const double logV = std::log(v) / 2;
    const double logGammaQ = logGamma(q);
    if (errorPending()) return NA;
    const bool gammaTerms = method == MethodCode::CountNegBinomial || dispersion != 1.0;
    const CountCurvature curvature =
        information != nullptr ? curvatureOf(*this, useHessian) : CountCurvature{};
    if (errorPending()) return NA;
    const std::size_t kk = static_cast<std::size_t>(coefCount);
    const std::size_t size = 1 + kk + kk * kk;
    struct Partial {
        double sum = 0.0;
        std::vector<double> acc;
        DeferredBlock deferred;
    };
    Partial init;
    if (information != nullptr) init.acc.assign(size + kk, 0.0);
    const bool defer = information != nullptr && curvature.weighted();
    if (defer) init.deferred.prepare(coefCount);
    double* index = indexValues.data();
    double* family = familyValues.data();
    const double* logFactorials = countLogFactorials.data();
    const std::vector<Partial> parts = limited::chunkedPassOn(
        countDataNonNegative, sampleRuns, init, [&](Partial& part, int lo, int hi) {
            for (int from = lo; from <= hi; from += limited::KernelBlock) {
                const int to = std::min(hi, from + limited::KernelBlock - 1);
                limited::indexBlock(d.x.data(), d.b.data(), d.regressors, from, to - from + 1,
                                    index + from);
                for (int t = from; t <= to; ++t) {
                    const double y = d.y[t];
                    const double xb = index[t];
                    const double m = std::exp(xb);
                    const double u = y - m;
                    e[t] = u;
                    double r = u;
                    double l = 0.0;
                    switch (method) {
                    case MethodCode::CountPoisson:
                        l = y * xb - m - logFactorials[t];
                        break;
                    case MethodCode::CountNegBinomial:
                    case MethodCode::CountNegBinomialQml:
                        r = u / (1 + dispersion * m);
                        l = negbinLogLikelihood(y, xb, m, dispersion, q, logGammaQ, gammaTerms);
                        break;
                    case MethodCode::CountExponential:
                        r = u / m;
                        l = -xb - y / m;
                        break;
                    default: // normal
                        r = u * m;
                        l = -logV - HalfLogTwoPi - u * u / (2 * v);
                        break;
                    }
                    family[t] = r;
                    part.sum += l;
                    if (information == nullptr) continue;
                    const double w = curvature.add(part.acc.data(), d, t, m, r, defer);
                    if (defer) part.deferred.add(d, part.acc.data() + 1 + kk, coefCount, t, w);
                }
            }
            if (defer) part.deferred.flush(d, part.acc.data() + 1 + kk, coefCount);
        });
    if (errorPending()) return NA;
    double sum = 0.0;
    if (information != nullptr) information->assign(size, 0.0);
    for (const Partial& p : parts) {
        sum += p.sum;
        if (information != nullptr)
            for (std::size_t i = 0; i < size; ++i)
                (*information)[i] += p.acc[i];
    }
    return sum;
}

void EqHandler::countInformation(TriangularMatrix& m, int useHessian) {
    if (errorPending()) return;
    if (!isCountMethod(methodCode)) {
        raiseError(err::InternalError);
        return;
    }
    const int k = coefCount;
    const CountCurvature curvature = curvatureOf(*this, useHessian);
    checkCountData();
    if (errorPending()) return;
    const IndexData d(*this);
    const std::size_t kk = static_cast<std::size_t>(k);
    const std::size_t size = 1 + kk + kk * kk;
    const double* indexes = indexValues.data();
    const double* family = familyValues.data();
    const std::vector<std::vector<double>> parts = limited::chunkedPassOn(
        countDataNonNegative, sampleRuns, std::vector<double>(size + kk, 0.0),
        [&](std::vector<double>& acc, int lo, int hi) {
            DeferredBlock deferred;
            const bool defer = curvature.weighted();
            if (defer) deferred.prepare(k);
            for (int t = lo; t <= hi; ++t) {
                const double w = curvature.add(acc.data(), d, t, std::exp(indexes[t]), family[t], defer);
                if (defer) deferred.add(d, acc.data() + 1 + kk, k, t, w);
            }
            if (defer) deferred.flush(d, acc.data() + 1 + kk, k);
        });
    if (errorPending()) return;
    std::vector<double> total(size, 0.0);
    for (const std::vector<double>& part : parts)
        for (std::size_t i = 0; i < size; ++i)
            total[i] += part[i];
    if (limited::storeInformation(m, total, k) && maximizer != nullptr)
        maximizer->derivativesFailed = 1;
}

double EqHandler::negbinShapeStart() {
    const IndexData d(*this);
    double top = 0.0, bottom = 0.0;
    for (const auto& [first, last] : sampleRuns)
        for (int t = first; t <= last; ++t) {
            const double m = std::exp(d.index(t));
            const double u = d.y[t] - m;
            top += m * m * (u * u - m);
            bottom += m * m * m * m;
        }
    return bottom == 0.0 ? NA : top / bottom;
}

void EqHandler::countStartValues() {
    if (errorPending()) return;
    checkCountData();
    if (errorPending()) return;
    const double s0 = startValueScale(equation->options);
    if (isNA(s0) || s0 < 0) return;
    const IndexData d(*this);
    const int k = d.regressors;
    if (s0 > 0) {
        // Least squares of log(y + .5) on the regressors.
        // The moments by chunk: X'z (k) then X'X (k x k); log of a count
        // above -0.5 raises no error, so the chunks may run on the pool.
        const std::size_t kk = static_cast<std::size_t>(k);
        const std::vector<std::vector<double>> parts = limited::chunkedPassOn(
            countDataNonNegative, sampleRuns, std::vector<double>(kk + kk * kk, 0.0),
            [&](std::vector<double>& sums, int lo, int hi) {
                double* xz = sums.data();
                double* cross = xz + kk;
                for (int t = lo; t <= hi; ++t) {
                    const double z = std::log(d.y[t] + 0.5);
                    for (int j = 0; j < k; ++j) {
                        const double xj = d.x[static_cast<std::size_t>(j)][t];
                        xz[j] += xj * z;
                        for (int l = 0; l < k; ++l)
                            cross[static_cast<std::size_t>(l) * kk + static_cast<std::size_t>(j)] +=
                                xj * d.x[static_cast<std::size_t>(l)][t];
                    }
                }
            });
        if (errorPending()) return;
        std::vector<double> xx(kk * kk, 0.0), xy(kk, 0.0);
        for (const std::vector<double>& sums : parts) {
            for (std::size_t i = 0; i < kk; ++i)
                xy[i] += sums[i];
            for (std::size_t i = 0; i < kk * kk; ++i)
                xx[i] += sums[kk + i];
        }
        if (!limited::solvePositiveDefinite(xx, xy, k, 1e-11)) {
            raiseError(err::NearSingularMatrix);
            return;
        }
        for (int j = 0; j < k; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() =
                xy[static_cast<std::size_t>(j)] * s0;
    } else {
        for (int j = 0; j < k; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() = 0.0;
    }
    if (methodCode == MethodCode::CountNegBinomial) {
        const double e = negbinShapeStart();
        *coefficients.back().cell() = isNA(e) || !(e > 0) ? 0.0 : std::log(e);
    }
}

void EqHandler::countStatistics() {
    if (errorPending() || equation->estimates == nullptr) return;
    const double ll = countLogLikelihood();
    if (errorPending()) return;
    summary_stat* fit = limited::likelihoodFitStatistics(
        *this, ll, {Stat::FStatistic, Stat::DurbinWatson, Stat::FProbability});
    if (fit == nullptr) return;
    summary_stat& s = *fit;

    // The model whose mean is the sample mean of the dependent.
    double restricted = NA;
    const int k = coefCount;
    if (hasConstantRegressor() && (k >= 2 || methodCode == MethodCode::CountNegBinomial)) {
        const double mean = s.value(Stat::MeanDep);
        const double n = obsCount;
        const double v = qmlParameter;
        const double q = 1 / v;
        const double logMean = std::log(mean);
        const double logGammaQ = logGamma(q);
        double sum = 0.0;
        const double* y = variables[0].base + variables[0].shift;
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t) {
                const double yt = y[t];
                switch (methodCode) {
                case MethodCode::CountPoisson:
                    sum += yt * logMean - countLogFactorials[static_cast<std::size_t>(t)];
                    break;
                case MethodCode::CountNegBinomial:
                    sum += yt * logMean - logFactorial(yt);
                    break;
                case MethodCode::CountExponential:
                    sum += -yt / mean;
                    break;
                case MethodCode::CountNormal:
                    sum += -std::log(v) / 2 - HalfLogTwoPi - (yt - mean) * (yt - mean) / (2 * v);
                    break;
                default:
                    sum += negbinLogLikelihood(yt, logMean, mean, v, q, logGammaQ, v != 1.0);
                    break;
                }
            }
        if (methodCode == MethodCode::CountPoisson || methodCode == MethodCode::CountNegBinomial)
            sum -= n * mean;
        else if (methodCode == MethodCode::CountExponential)
            sum -= n * logMean;
        restricted = sum;
    }
    likelihoodStatistics(k, restricted);
}

void EqHandler::estimateCount() {
    if (errorPending()) return;
    if (methodCode == MethodCode::CountNormal || methodCode == MethodCode::CountNegBinomialQml) {
        addNumberMessage("QML parameter used in estimation: ", qmlParameter);
    }
    countStartValues();
    if (!runLimitedOptimiser()) return;
    countStatistics();
    chooseCovariance();
}
