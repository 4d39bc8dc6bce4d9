// arch_model.cpp - the variance recursions, presample variance and log likelihood of ARCH
// equations, and their variance forecast.
//
// The kernel (`arch::varianceRecursion`) runs over consecutive
// observations indexed from 0: a sequential pass for the variances (each
// depends on the last), then the log likelihood terms in fixed chunks on
// the worker pool, each chunk's sum compensated for its rounding and the
// chunks combined in order (the same value on any number of threads). `EqHandler::archLikelihood` (arch_estimation.cpp) maps
// the estimation sample onto it; `EqHandler::archVarianceForecast` here
// runs the same pass over the estimation sample and on to the end of a
// forecast range, with expected values from the forecast's first
// observation on, and `ForecastHandler::forecastVariance` hands the result
// to the forecast procedures.
#include "estimation/arch_model.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "numeric/compensated_sum.h"
#include "platform/worker_pool.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_results.h"
#include "estimation/forecast_handler.h"
#include "expr/arma_terms.h"
#include "expr/stack_evaluator.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace arch {

void RecursionInput::setData(const double* coefficients, double* residuals, int count,
                             const double* const* columns) {
    coef = coefficients;
    e = residuals;
    n = count;
    x = columns;
}

void RecursionInput::setPresample(double variance, double permanent, double backcast) {
    h0 = variance;
    q0 = permanent;
    floor = 1e-10 * backcast;
    backcastValue = backcast;
}

void RecursionInput::takeArma(const ArmaPolynomials& poly, double* u) {
    arLags = &poly.arLags;
    arCoefs = &poly.arCoefs;
    maLags = &poly.maLags;
    maCoefs = &poly.maCoefs;
    armaU = u;
}

int VarianceLayout::archEnd() const {
    int a = q;
    if (model == Model::Threshold || model == Model::AsymmetricComponent) ++a;
    if (model == Model::Egarch || isComponent()) a += q;
    return a;
}

int VarianceLayout::garchEnd() const {
    const int a = archEnd();
    return isComponent() ? a + 2 * p + permanentCount : a + p;
}

namespace {

// Up to this many observations the log likelihood terms are summed on the
// calling thread.
constexpr std::size_t SequentialTermLimit = 32768;

// A contribution still to be computed from h(t) and e(t)^2 (no log
// likelihood term comes near it).
constexpr double Pending = 1e300;

// Finishes observation t of the sequential pass: the in-mean correction,
// e(t)^2, the variance into h (the backcast value below the floor) and the
// contribution when the observation is unusable (else Pending).
// Gives the value stored into h (the next lag's variance).
inline double finish(double v, int t, const RecursionInput& in, const RecursionOutput& out,
                     double* terms, RecursionResult& r) {
    if (t < in.expectedFrom) {
        if (in.inMean != 0 && t >= in.inMeanFrom) {
            const double s = v < in.floor ? in.floor : in.inMean == 2 ? v : std::sqrt(v);
            if (in.armaU != nullptr) {
                // The structural residual with the in-mean term at this
                // variance, through the ARMA filter.
                const double u = in.e[t] - in.lambda * s;
                in.armaU[t] = u;
                double w = u;
                for (std::size_t k = 0; k < in.arLags->size(); ++k)
                    w -= (*in.arCoefs)[k] * in.armaU[t - (*in.arLags)[k]];
                for (std::size_t k = 0; k < in.maLags->size(); ++k)
                    w -= (*in.maCoefs)[k] * in.e[t - (*in.maLags)[k]];
                in.e[t] = w;
            } else {
                in.e[t] += in.lambda * (in.inMeanValues[t] - s);
            }
        }
        out.e2[t] = in.e[t] * in.e[t];
    }
    double term = Pending;
    if (!(v == v)) {
        out.h[t] = NA;
        term = Unusable;
        r.problem = true;
    } else if (v > OverflowBound) {
        out.h[t] = v;
        term = Unusable;
        r.problem = true;
        r.overflow = true;
    } else if (!(v >= in.floor)) {
        out.h[t] = in.backcastValue;
        term = Unusable;
        r.problem = true;
    } else {
        out.h[t] = v;
    }
    if (t < in.expectedFrom) terms[t] = term;
    return out.h[t];
}

// The log likelihood terms of the observations the sequential pass left
// Pending, in chunks of fixed size on the worker pool (the logarithms are
// most of the work), summed in chunk order.
void likelihoodTerms(const RecursionOutput& out, double* terms, int count, RecursionResult& r) {
    // Each chunk's sum carries its rounding error (Neumaier's compensated
    // sum), so that the log likelihood of two close coefficient sets
    // differs by what their terms do and not by the rounding of a running
    // sum of thousands: the optimiser compares such values at its last
    // steps.
    struct Partial : CompensatedSum {
        bool problem = false;
    };
    auto chunk = [&](std::size_t begin, std::size_t end) {
        Partial p;
        for (std::size_t t = begin; t < end; ++t) {
            double term = terms[t];
            if (term == Pending) {
                const double h = out.h[t];
                term = -0.5 * (std::log(h) + out.e2[t] / h) - HalfLogTwoPi;
                // A missing residual leaves no usable term either.
                if (!(term == term)) {
                    term = Unusable;
                    p.problem = true;
                }
                terms[t] = term;
            }
            p.add(term);
        }
        return p;
    };
    auto combine = [](Partial a, const Partial& b) {
        a.add(b.sum);
        a.compensation += b.compensation;
        a.problem = a.problem || b.problem;
        return a;
    };
    constexpr std::size_t Grain = 2048;
    const std::size_t n = static_cast<std::size_t>(count);
    Partial total;
    if (n <= SequentialTermLimit) {
        // A short sample costs less than waking the pool; the chunks and
        // their order are the pool's, so the sum is the same.
        for (std::size_t begin = 0; begin < n; begin += Grain)
            total = combine(total, chunk(begin, std::min(n, begin + Grain)));
    } else {
        total = platform::parallelReduce(n, Grain, Partial{}, chunk, combine);
    }
    r.logLikelihood = total.total();
    r.problem = r.problem || total.problem;
}

// The sum of the regressor terms at t for coefficients c[0..count-1] and
// columns x[0..count-1].
inline double regressorSum(const double* c, const double* const* x, int count, int t) {
    double s = 0.0;
    for (int k = 0; k < count; ++k)
        s += c[k] * x[k][t];
    return s;
}

// GARCH(1,1) and TARCH(1,1): the pass of garchPass with the previous
// variance held in a register instead of read back from h (each variance
// waits for the last, so the round trip through memory was most of the
// time). The terms are added in garchPass's order.
void garch11Pass(const RecursionInput& in, const RecursionOutput& out, double* terms,
                 RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double omega = c[0];
    const double alpha = c[1];
    const bool threshold = lay.model == Model::Threshold;
    const double gamma = threshold ? c[2] : 0.0;
    const double beta = c[lay.archEnd() + 1];
    const double* delta = c + lay.garchEnd() + 1;
    const int ef = in.expectedFrom;
    double hPrev = in.h0;
    for (int t = 0; t < in.n; ++t) {
        const int lag = t - 1;
        double v = omega;
        v += alpha * (lag < 0 ? in.h0 : lag >= ef ? hPrev : out.e2[lag]);
        if (threshold) {
            if (lag < 0) {
                if (in.forecasting) v += 0.5 * gamma * in.h0;
            } else if (lag >= ef) {
                v += 0.5 * gamma * hPrev;
            } else if (in.e[lag] < 0) {
                v += gamma * out.e2[lag];
            }
        }
        v += beta * hPrev;
        if (lay.regressorCount > 0) v += regressorSum(delta, in.x, lay.regressorCount, t);
        hPrev = finish(v, t, in, out, terms, r);
    }
}

void garchPass(const RecursionInput& in, const RecursionOutput& out, double* terms,
                RecursionResult& r) {
    if (in.layout.q == 1 && in.layout.p == 1) {
        garch11Pass(in, out, terms, r);
        return;
    }
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double omega = c[0];
    const double* alpha = c + 1;
    const bool threshold = lay.model == Model::Threshold;
    const double gamma = threshold ? c[lay.q + 1] : 0.0;
    const double* beta = c + lay.archEnd() + 1;
    const double* delta = c + lay.garchEnd() + 1;
    const int ef = in.expectedFrom;
    for (int t = 0; t < in.n; ++t) {
        double v = omega;
        for (int i = 1; i <= lay.q; ++i) {
            const int lag = t - i;
            v += alpha[i - 1] * (lag < 0 ? in.h0 : lag >= ef ? out.h[lag] : out.e2[lag]);
        }
        if (threshold) {
            const int lag = t - 1;
            if (lag < 0) {
                if (in.forecasting) v += 0.5 * gamma * in.h0;
            } else if (lag >= ef) {
                v += 0.5 * gamma * out.h[lag];
            } else if (in.e[lag] < 0) {
                v += gamma * out.e2[lag];
            }
        }
        for (int j = 1; j <= lay.p; ++j) {
            const int lag = t - j;
            v += beta[j - 1] * (lag < 0 ? in.h0 : out.h[lag]);
        }
        if (lay.regressorCount > 0) v += regressorSum(delta, in.x, lay.regressorCount, t);
        finish(v, t, in, out, terms, r);
    }
}

void egarchPass(const RecursionInput& in, const RecursionOutput& out, double* terms,
                 RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double* beta = c + lay.archEnd() + 1;
    const double* delta = c + lay.garchEnd() + 1;
    const int ef = in.expectedFrom;
    const double logH0 = std::log(in.h0);
    for (int t = 0; t < in.n; ++t) {
        double v = c[0];
        for (int i = 1; i <= lay.q; ++i) {
            const int lag = t - i;
            const double a = c[2 * i - 1];
            if (lag < 0 || lag >= ef) {
                v += a * ExpectedAbsNormal;
            } else {
                const double z = in.e[lag] / std::sqrt(out.h[lag]);
                v += a * std::fabs(z) + c[2 * i] * z;
            }
        }
        for (int j = 1; j <= lay.p; ++j) {
            const int lag = t - j;
            v += beta[j - 1] * (lag < 0 ? logH0 : std::log(out.h[lag]));
        }
        if (lay.regressorCount > 0) v += regressorSum(delta, in.x, lay.regressorCount, t);
        finish(std::exp(v), t, in, out, terms, r);
    }
}

void componentPass(const RecursionInput& in, const RecursionOutput& out, double* terms,
                    RecursionResult& r) {
    const VarianceLayout& lay = in.layout;
    const double* c = in.coef;
    const double omega = c[0], rho = c[1], phi = c[2];
    const int permanent = lay.permanentCount;
    const double* deltaP = c + 3;
    const bool asymmetric = lay.model == Model::AsymmetricComponent;
    const int g = lay.garchEnd();
    const double alpha = c[asymmetric ? g - 2 : g - 1];
    const double gamma = asymmetric ? c[g - 1] : 0.0;
    const double beta = c[g];
    const double* deltaT = c + g + 1;
    const int transitory = lay.regressorCount - permanent;
    const double* const* xP = in.x;
    const double* const* xT = in.x + permanent;
    const int ef = in.expectedFrom;
    for (int t = 0; t < in.n; ++t) {
        const int lag = t - 1;
        const double qPrev = lag < 0 ? in.q0 : out.q[lag];
        double qt = omega + rho * (qPrev - omega);
        if (lag >= 0 && lag < ef) qt += phi * (out.e2[lag] - out.h[lag]);
        if (permanent > 0) qt += regressorSum(deltaP, xP, permanent, t);
        out.q[t] = qt;
        double v = qt;
        if (lag < 0) {
            const double d = in.h0 - in.q0;
            v += alpha * d + beta * d;
            if (asymmetric && in.forecasting) v += 0.5 * gamma * d;
        } else {
            const double hPrev = out.h[lag];
            const double square = lag >= ef ? hPrev : out.e2[lag];
            v += alpha * (square - qPrev) + beta * (hPrev - qPrev);
            if (asymmetric) {
                if (lag >= ef)
                    v += 0.5 * gamma * (hPrev - qPrev);
                else if (in.e[lag] < 0)
                    v += gamma * (out.e2[lag] - qPrev);
            }
        }
        if (transitory > 0) v += regressorSum(deltaT, xT, transitory, t);
        finish(v, t, in, out, terms, r);
    }
}

} // namespace

RecursionResult varianceRecursion(const RecursionInput& in, const RecursionOutput& out) {
    RecursionResult r;
    for (int t = std::max(in.expectedFrom, 0); t < in.n; ++t)
        out.e2[t] = NA;
    const int count = std::clamp(in.expectedFrom, 0, in.n);
    // The terms of a caller that wants none live in a buffer kept between
    // passes (an estimation makes hundreds of them).
    thread_local std::vector<double> scratch;
    double* terms = out.contributions;
    if (terms == nullptr) {
        if (scratch.size() < static_cast<std::size_t>(count)) scratch.resize(static_cast<std::size_t>(count));
        terms = scratch.data();
    }
    switch (in.layout.model) {
    case Model::Egarch:
        egarchPass(in, out, terms, r);
        break;
    case Model::Component:
    case Model::AsymmetricComponent:
        componentPass(in, out, terms, r);
        break;
    default:
        garchPass(in, out, terms, r);
        break;
    }
    if (in.termsWanted) likelihoodTerms(out, terms, count, r);
    return r;
}

namespace {

// Two doubles side by side (the compiler's vector type): lanes 0 and 1, or
// 2 and 3. Each lane's operations are the scalar IEEE ones.
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));
using LaneMask = long long __attribute__((vector_size(2 * sizeof(double))));

} // namespace

bool garch11Lanes(const RecursionInput& in, const double* const coef[4], double* const h[4],
                  double* e2) {
    const VarianceLayout& lay = in.layout;
    const bool threshold = lay.model == Model::Threshold;
    const int betaAt = lay.archEnd() + 1;
    const int deltaAt = lay.garchEnd() + 1;
    const int regressors = lay.regressorCount;
    auto pairOf = [&](int first, int at) { return LanePair{coef[first][at], coef[first + 1][at]}; };
    const LanePair omegaA = pairOf(0, 0), omegaB = pairOf(2, 0);
    const LanePair alphaA = pairOf(0, 1), alphaB = pairOf(2, 1);
    const LanePair gammaA = threshold ? pairOf(0, 2) : LanePair{0, 0};
    const LanePair gammaB = threshold ? pairOf(2, 2) : LanePair{0, 0};
    const LanePair betaA = pairOf(0, betaAt), betaB = pairOf(2, betaAt);
    LanePair hA = {in.h0, in.h0}, hB = hA;
    const LanePair floor = {in.floor, in.floor};
    const LanePair bound = {OverflowBound, OverflowBound};
    const double* e = in.e;
    double* h0 = h[0];
    double* h1 = h[1];
    double* h2 = h[2];
    double* h3 = h[3];
    for (int t = 0; t < in.n; ++t) {
        const double square = t == 0 ? in.h0 : e2[t - 1];
        LanePair vA = omegaA + alphaA * square;
        LanePair vB = omegaB + alphaB * square;
        if (threshold && t > 0 && e[t - 1] < 0) {
            vA += gammaA * square;
            vB += gammaB * square;
        }
        vA += betaA * hA;
        vB += betaB * hB;
        if (regressors > 0) {
            vA += LanePair{regressorSum(coef[0] + deltaAt, in.x, regressors, t),
                           regressorSum(coef[1] + deltaAt, in.x, regressors, t)};
            vB += LanePair{regressorSum(coef[2] + deltaAt, in.x, regressors, t),
                           regressorSum(coef[3] + deltaAt, in.x, regressors, t)};
        }
        // A NaN fails both comparisons.
        const LaneMask usable = (vA >= floor) & (vA <= bound) & (vB >= floor) & (vB <= bound);
        if ((usable[0] & usable[1]) == 0) return false;
        hA = vA;
        hB = vB;
        h0[t] = vA[0];
        h1[t] = vA[1];
        h2[t] = vB[0];
        h3[t] = vB[1];
        e2[t] = e[t] * e[t];
    }
    return true;
}

double presampleVariance(const double* e, int count, double lambda, double sigma2, bool backcast) {
    if (!backcast) return sigma2;
    const int reach = std::min(count, BackcastReach);
    int m = 0;
    while (m < reach && !isNA(e[m]) && e[m] == e[m])
        ++m;
    double v = sigma2;
    for (int t = m - 1; t >= 0; --t)
        v = lambda * v + (1 - lambda) * e[t] * e[t];
    return v;
}

bool orderComponents(const VarianceLayout& layout, double* coef) {
    if (!layout.isComponent()) return false;
    const int g = layout.garchEnd();
    const int alphaAt = layout.model == Model::AsymmetricComponent ? g - 2 : g - 1;
    const double rho = coef[1], phi = coef[2], alpha = coef[alphaAt], beta = coef[g];
    if (!(alpha + beta > rho && alpha + beta < 1 && rho < 1)) return false;
    coef[1] = alpha + beta;
    coef[alphaAt] = phi;
    coef[g] = rho - phi;
    coef[2] = alpha;
    return true;
}

} // namespace arch

// ---------------------------------------------------------------------------
// The variance forecast

void EqHandler::archVarianceForecast(const sample& forecast) {
    if (errorPending() || pumpMessages() != 0) return;
    if (estimationSample == nullptr || residuals == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    // The residuals, squared residuals and variances of the estimation
    // sample at the estimates.
    archLikelihood(1, nullptr, nullptr, nullptr, 0, nullptr);
    if (errorPending()) return;
    const int f = estimationSample->first, l = estimationSample->last;
    const int s = std::max(forecast.first, f);
    const int end = forecast.last;
    if (end < s) return;
    double* e = residuals->values();
    const int length = residuals->observationCount();
    if (end >= length) {
        raiseError(err::InternalError);
        return;
    }
    // With an in-mean term the estimation started the recursion from the
    // mean squared residual; the fitted variances stay those.
    const double h0 =
        archInMean != 0 ? backcastValue : presampleVariance(e, f, std::min(end, l), 0.7);
    const double q0 = presampleVariance(e, f, std::min(end, l), 0.8);
    if (isNA(h0) || !(h0 == h0)) {
        raiseError(err::ArchMissingObservations);
        return;
    }
    // Residuals after the estimation sample up to the forecast's start
    // are the actual ones.
    const int lastActual = s - 1;
    // With an in-mean term and ARMA terms the residuals after the
    // estimation sample continue the ARMA recursion of the estimation's
    // residuals and innovations, the in-mean term at each observation's own
    // variance: the pass below filters them.
    const bool inMeanArma = archInMean != 0 && isListSpec && arma != nullptr && lastActual > l;
    if (lastActual > l) {
        if (inMeanArma) {
            for (int t = l + 1; t <= lastActual; ++t) {
                double v = variables[0].at(t);
                for (int j = 1; j < structuralCoefCount; ++j) {
                    const DataColumn& x = variables[static_cast<std::size_t>(j) + 1];
                    v -= *coefficients[static_cast<std::size_t>(j)].cell() *
                         (x.constant ? 1.0 : x.at(t));
                }
                e[t] = v;
            }
        } else if (arma != nullptr) {
            std::unique_ptr<sample> kept = std::move(estimationSample);
            estimationSample = std::make_unique<sample>(*kept);
            estimationSample->setRange(f, lastActual);
            armaWork.u.resize(static_cast<std::size_t>(length), NA);
            armaWork.w.resize(static_cast<std::size_t>(length), NA);
            armaResiduals(e, armaWork.u.data(), armaWork.w.data());
            estimationSample = std::move(kept);
            if (errorPending()) return;
        } else if (!isListSpec) {
            dependentCode->bindData();
            residualCode->bindData();
            for (int t = l + 1; t <= lastActual; ++t) {
                const double y = evaluateAt(*dependentCode, t);
                const double fitted = evaluateAt(*residualCode, t);
                e[t] = isNA(y) || isNA(fitted) ? NA : y - fitted;
            }
        } else {
            // With an in-mean term its regressor (member 1, coefficient 0)
            // is left out here: the pass below adds lambda times the term's
            // value at the variance it computes for each observation.
            for (int t = l + 1; t <= lastActual; ++t) {
                double v = variables[0].at(t);
                for (int j = archInMean != 0 ? 1 : 0; j < structuralCoefCount; ++j) {
                    const DataColumn& x = variables[static_cast<std::size_t>(j) + 1];
                    v -= *coefficients[static_cast<std::size_t>(j)].cell() *
                         (x.constant ? 1.0 : x.at(t));
                }
                e[t] = v;
            }
        }
    }

    arch::RecursionInput in;
    in.layout.model = archModel;
    in.layout.q = archOrder;
    in.layout.p = garchOrder;
    in.layout.permanentCount = permanentRegressorCount;
    in.layout.regressorCount = static_cast<int>(varianceRegressors.size());
    std::vector<double> coef(static_cast<std::size_t>(in.layout.count()));
    for (int i = 0; i < in.layout.count(); ++i)
        coef[static_cast<std::size_t>(i)] =
            *coefficients[static_cast<std::size_t>(meanCoefCount + i)].cell();
    const int n = end - f + 1;
    std::vector<std::vector<double>> columns;
    std::vector<const double*> x;
    for (const DataColumn& c : varianceRegressors) {
        std::vector<double> values(static_cast<std::size_t>(n));
        for (int t = f; t <= end; ++t)
            values[static_cast<std::size_t>(t - f)] = c.constant ? 1.0 : c.at(t);
        columns.push_back(std::move(values));
    }
    for (const auto& c : columns)
        x.push_back(c.data());
    // With in-mean and ARMA terms the residuals and innovations reach back
    // over the largest lag: the structural residuals of the estimation
    // (with the data before the sample) and its presample innovations.
    const ArmaPolynomials poly = inMeanArma ? arma->polynomials() : ArmaPolynomials();
    const int reach = inMeanArma ? std::max(poly.maxARLag, poly.maxMALag) : 0;
    std::vector<double> actual(static_cast<std::size_t>(n + reach), NA);
    for (int t = f; t < s; ++t)
        actual[static_cast<std::size_t>(t - f + reach)] = e[t];
    std::vector<double> structural;
    if (inMeanArma) {
        // Inside the sample the structural residuals take the in-mean term
        // at the estimated variances: u(t) + lambda (g(t) - s(t)), g the
        // in-mean regressor the residuals were formed with.
        structural.assign(static_cast<std::size_t>(n + reach), NA);
        const double lambda = *coefficients[0].cell();
        for (int t = f - reach; t <= l; ++t) {
            if (t < 0 || static_cast<std::size_t>(t) >= armaWork.u.size()) continue;
            double v = armaWork.u[static_cast<std::size_t>(t)];
            if (t >= f && static_cast<std::size_t>(t - f) < varianceSeries.size()) {
                const double h = varianceSeries[static_cast<std::size_t>(t - f)];
                v += lambda * (variables[1].at(t) - (archInMean == 2 ? h : std::sqrt(h)));
            }
            structural[static_cast<std::size_t>(t - f + reach)] = v;
        }
        const int q = poly.maxMALag;
        if (q > 0 && armaWork.margins.size() >= static_cast<std::size_t>(q))
            for (int k = 1; k <= q; ++k)
                actual[static_cast<std::size_t>(reach - k)] = armaWork.margins[static_cast<std::size_t>(q - k)];
    }
    in.setData(coef.data(), actual.data() + reach, n, x.data());
    in.setPresample(h0, q0, backcastValue);
    in.expectedFrom = s - f;
    in.forecasting = true;
    std::vector<double> noInMean;
    if (archInMean != 0 && isListSpec && lastActual > l) {
        // The residuals after the estimation sample up to the start take the
        // in-mean term of their own variance: e(t) - lambda s(t), filtered
        // with ARMA terms.
        noInMean.assign(static_cast<std::size_t>(n), 0.0);
        in.inMean = archInMean;
        in.lambda = *coefficients[0].cell();
        in.inMeanValues = noInMean.data();
        in.inMeanFrom = l + 1 - f;
        if (inMeanArma) in.takeArma(poly, structural.data() + reach);
    }
    varianceFirst = f;
    varianceSeries.assign(static_cast<std::size_t>(n), NA);
    squaredResiduals.assign(static_cast<std::size_t>(n), NA);
    permanentSeries.assign(in.layout.isComponent() ? static_cast<std::size_t>(n) : 0, NA);
    arch::RecursionOutput out;
    out.h = varianceSeries.data();
    out.e2 = squaredResiduals.data();
    out.q = in.layout.isComponent() ? permanentSeries.data() : nullptr;
    const arch::RecursionResult r = arch::varianceRecursion(in, out);
    if (r.overflow) raiseError(err::Overflow);
}

void ForecastHandler::forecastVariance() {
    if (errorPending()) return;
    workfile* wf = currentWorkfile();
    if (wf == nullptr || forecastSample == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    const int length = wf->observationCount();
    // A handler of its own parses the estimated specification; the
    // forecasting equation the forecast compiles stays as it was.
    const vstring* representation = equation->representationSpec();
    const bool aliased = equation->representationSpecIsEstimationSpec();
    const vstring kept = representation != nullptr ? *representation : vstring();
    std::unique_ptr<series> scratch(series::makeUnnamed(length, NA));
    {
        EqHandler work(*equation, 1, 0, 0);
        if (aliased)
            equation->setRepresentationSpecToEstimationSpec();
        else if (representation != nullptr)
            equation->setRepresentationSpec(kept);
        if (errorPending()) return;
        work.residuals = scratch.get();
        work.prepareEstimation();
        if (errorPending()) return;
        work.backcastValue = equation->statistic(Stat::ArchBackcast, false);
        work.archVarianceForecast(*forecastSample);
        if (errorPending()) return;
        innovationVariance.assign(static_cast<std::size_t>(length), NA);
        for (std::size_t i = 0; i < work.varianceSeries.size(); ++i) {
            const std::size_t t = static_cast<std::size_t>(work.varianceFirst) + i;
            if (t < innovationVariance.size()) innovationVariance[t] = work.varianceSeries[i];
        }
    }
    if (inMeanSeries != nullptr) {
        // The in-mean regressor's variance; the forecasting equation takes
        // its square root for the standard-deviation form.
        double* g = inMeanSeries->values();
        const int count = inMeanSeries->observationCount();
        std::fill(g, g + count, NA);
        std::copy(innovationVariance.begin(),
                  innovationVariance.begin() + std::min(length, count), g);
        inMeanSeries->markModified();
    }
    if (varianceName.empty()) return;
    series* out = outputSeries(varianceName);
    if (errorPending() || out == nullptr) return;
    if (out == dependentSeries || out == forecastSeries || out == seSeries) {
        raiseError(err::ForecastNameSameAsDependent);
        return;
    }
    double* v = out->values();
    std::copy(innovationVariance.begin(),
              innovationVariance.begin() + std::min(length, out->observationCount()), v);
    out->markModified();
}
