// binary_choice.cpp - logit, probit and extreme value models of a 0/1 dependent by maximum
// likelihood.
//
// The probability of the response 1 is p = 1 - F(-x'b) for the link F of
// the method (3 logistic, 4 normal, 26 extreme value, whose p is
// exp(-exp(-x'b))). The likelihood of an observation is p when y = 1 and
// 1 - p otherwise; each is formed from the tail it is, not as a
// difference, so that no probability near 1 loses its complement. The
// optimiser climbs with the analytic information (the Hessian, or the
// outer product of the scores under the option B) from start values that
// solve the probit score equations with the inverse Mills ratios replaced
// by straight lines.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "numeric/dense_kernels.h"
#include "numeric/distribution_derivatives.h"
#include "numeric/distributions.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The pieces of one link at the index: p, the likelihood of the observed
// response, f(-x'b) and f'(-x'b).
struct LinkValues {
    double p, likelihood, density, slope;
};

struct LogitLink {
    static LinkValues at(double xb, bool one) {
        const double p = logisticCdf(xb);
        const double q = logisticCdf(-xb);
        const double f = p * q;
        return {p, one ? p : q, f, f * (1 - 2 * q)};
    }
};

struct ProbitLink {
    static LinkValues at(double xb, bool one) {
        const double p = normalCdf(xb);
        const double q = normalCdf(-xb);
        const double f = normalDensity(xb);
        return {p, one ? p : q, f, xb * f};
    }
};

struct ExtremeLink {
    static LinkValues at(double xb, bool one) {
        const double p = expNegExp(-xb);
        const double q = extremeValueCdf(-xb);
        const double f = extremeValueDensity(-xb);
        return {p, one ? p : q, f, extremeValueDensityDeriv(-xb)};
    }
};

// The regressor columns, coefficients and dependent of a pass.
struct IndexColumns {
    std::vector<const double*> x;
    std::vector<double> b;
    const double* y = nullptr;
    int k = 0;
    explicit IndexColumns(const EqHandler& h) : k(h.coefCount) {
        for (int j = 0; j < k; ++j) {
            const DataColumn& c = h.variables[static_cast<std::size_t>(j) + 1];
            x.push_back(c.base + c.shift);
            b.push_back(*h.coefficients[static_cast<std::size_t>(j)].cell());
        }
        y = h.variables[0].base + h.variables[0].shift;
    }
};

// body(t, xb, one, link values) for the observations lo..hi; a body that
// returns false ends the range.
template <class Link, class Body>
void linkRange(const IndexColumns& c, int lo, int hi, Body&& body) {
    double xbs[limited::KernelBlock];
    for (int from = lo; from <= hi; from += limited::KernelBlock) {
        const int to = std::min(hi, from + limited::KernelBlock - 1);
        limited::indexBlock(c.x.data(), c.b.data(), c.k, from, to - from + 1, xbs);
        for (int t = from; t <= to; ++t) {
            const double xb = xbs[t - from];
            const bool one = c.y[t] == 1.0;
            if (!body(t, xb, one, Link::at(xb, one))) return;
        }
    }
}

// The same for the link of the method, in chunks on the worker pool; one
// Partial per chunk, in chunk order.
template <class Partial, class Body>
std::vector<Partial> linkPass(const EqHandler& h, const Partial& init, Body&& body) {
    const IndexColumns c(h);
    auto run = [&](auto link) {
        using Link = decltype(link);
        return limited::chunkedPass(h.sampleRuns, init, [&](Partial& p, int lo, int hi) {
            linkRange<Link>(c, lo, hi, [&](int t, double xb, bool one, const LinkValues& v) {
                return body(p, t, xb, one, v, c);
            });
        });
    };
    switch (h.methodCode) {
    case MethodCode::Logit:
        return run(LogitLink{});
    case MethodCode::Probit:
        return run(ProbitLink{});
    case MethodCode::ExtremeValue:
        return run(ExtremeLink{});
    default:
        raiseError(err::InternalError);
        return {};
    }
}

} // namespace

double binaryGeneralizedResidual(int methodCode, double xb, bool one) {
    if (isNA(xb)) return NA;
    // The probit's ratios through the normal hazard, finite however far the
    // index lies in a tail: f/F(x'b) for a response 1 and -f/(1 - F(x'b))
    // for a 0.
    if (methodCode == MethodCode::Probit) return one ? normalHazard(-xb) : -normalHazard(xb);
    LinkValues v{};
    switch (methodCode) {
    case MethodCode::Logit:
        v = LogitLink::at(xb, one);
        break;
    case MethodCode::ExtremeValue:
        v = ExtremeLink::at(xb, one);
        break;
    default:
        return NA;
    }
    if (isNA(v.likelihood) || !(v.likelihood > 0)) return NA;
    return (one ? 1.0 : -1.0) * v.density / v.likelihood;
}

void EqHandler::prepareBinary() {
    if (errorPending()) return;
    // Only observations whose dependent is exactly 0 or 1 are modelled.
    sample& over = *estimationSample;
    const DataColumn& y = variables[0];
    int dropped = 0;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double v = y.raw(t);
        if (v == 0.0 || v == 1.0) continue;
        over.flags()[t] = 0;
        ++dropped;
    }
    countDroppedObservations(dropped);
    classifyDependent();
}

namespace {

// One partial of a pass: the log likelihood, the first observation
// without a positive likelihood, and, when wanted, the information terms:
// acc[0] the count, then the gradient (k), then the block (k x k by rows,
// each from its diagonal on). The block takes the curvature weights of a
// run of up to limited::KernelBlock consecutive observations at a time
// (kept in weights from observation `from` on), their rows side by side;
// flushInformation adds the rest.
struct BinaryPartial {
    double sum = 0.0;
    int failed = -1;
    int pending = 0;
    int from = 0;
    std::vector<double> acc, weights, rows;

    void prepare(int k) {
        const std::size_t kk = static_cast<std::size_t>(k);
        acc.assign(1 + kk + kk * kk, 0.0);
        weights.assign(limited::KernelBlock, 0.0);
        rows.assign(limited::KernelBlock * kk, 0.0);
    }
};

void flushInformation(BinaryPartial& p, const IndexColumns& c) {
    if (p.pending == 0) return;
    const int k = c.k;
    limited::transposeBlock(c.x.data(), k, p.from, p.pending, p.rows.data());
    double* block = p.acc.data() + 1 + k;
    // Observation after observation, each cell (j, l) taking (w x_l) x_j.
    for (int i = 0; i < p.pending; ++i) {
        const double* row = p.rows.data() + static_cast<std::size_t>(i) * k;
        const double w = p.weights[static_cast<std::size_t>(i)];
        for (int j = 0; j < k; ++j)
            limited::addScaled(block + static_cast<std::size_t>(j) * k + j, row + j, w, row[j],
                               k - j);
    }
    p.pending = 0;
}

// The information terms of one observation.
inline void addInformation(BinaryPartial& p, const IndexColumns& c, int t, bool one,
                           const LinkValues& v, int useHessian) {
    const int k = c.k;
    const double sign = one ? 1.0 : -1.0;
    const double lambda = sign * v.density / v.likelihood;
    double w = lambda * lambda;
    if (useHessian) w += sign * v.slope / v.likelihood;
    p.acc[0] += 1;
    double* gradient = p.acc.data() + 1;
    const double* const* x = c.x.data();
    for (int j = 0; j < k; ++j)
        gradient[j] += lambda * x[j][t];
    if (p.pending > 0 && t != p.from + p.pending) flushInformation(p, c);
    if (p.pending == 0) p.from = t;
    p.weights[static_cast<std::size_t>(p.pending)] = w;
    if (++p.pending == limited::KernelBlock) flushInformation(p, c);
}

} // namespace

double EqHandler::binaryPass(std::vector<double>* information, int useHessian) {
    if (errorPending() || residuals == nullptr) return NA;
    double* e = residuals->values();
    const std::size_t length = static_cast<std::size_t>(residuals->observationCount());
    std::fill(e, e + length, NA);
    sizeIndexValues(length);
    const int k = coefCount;
    const std::size_t size = 1 + static_cast<std::size_t>(k) + static_cast<std::size_t>(k) * k;
    BinaryPartial init;
    if (information != nullptr) init.prepare(k);
    double* index = indexValues.data();
    double* fitted = familyValues.data();
    std::vector<BinaryPartial> parts = linkPass(
        *this, init,
        [&](BinaryPartial& p, int t, double xb, bool one, const LinkValues& v,
            const IndexColumns& c) {
            if (p.failed >= 0) return false;
            index[t] = xb;
            fitted[t] = v.p;
            e[t] = c.y[t] - v.p;
            if (isNA(v.likelihood) || !(v.likelihood > 0)) {
                p.failed = t;
                return false;
            }
            p.sum += std::log(v.likelihood);
            if (information != nullptr) addInformation(p, c, t, one, v, useHessian);
            return true;
        });
    if (errorPending()) return NA;
    double sum = 0.0;
    if (information != nullptr) information->assign(size, 0.0);
    const IndexColumns columns(*this);
    for (BinaryPartial& p : parts) {
        if (p.failed >= 0) {
            limited::raiseNonPositive(*this, p.failed);
            return NA;
        }
        sum += p.sum;
        if (information == nullptr) continue;
        flushInformation(p, columns);
        for (std::size_t i = 0; i < size; ++i)
            (*information)[i] += p.acc[i];
    }
    return sum;
}

double EqHandler::binaryLogLikelihood() {
    return binaryPass(nullptr, 0);
}

void EqHandler::binaryInformation(TriangularMatrix& m, int useHessian) {
    if (errorPending()) return;
    const int k = coefCount;
    const std::size_t size = 1 + static_cast<std::size_t>(k) + static_cast<std::size_t>(k) * k;
    BinaryPartial init;
    init.prepare(k);
    std::vector<BinaryPartial> parts = linkPass(
        *this, init,
        [&](BinaryPartial& q, int t, double, bool one, const LinkValues& v, const IndexColumns& c) {
            if (q.failed >= 0) return false;
            if (isNA(v.likelihood) || !(v.likelihood > 0)) {
                q.failed = t;
                return false;
            }
            addInformation(q, c, t, one, v, useHessian);
            return true;
        });
    if (errorPending()) return;
    std::vector<double> total(size, 0.0);
    const IndexColumns columns(*this);
    for (BinaryPartial& q : parts) {
        if (q.failed >= 0) {
            limited::raiseNonPositive(*this, q.failed);
            return;
        }
        flushInformation(q, columns);
        for (std::size_t i = 0; i < size; ++i)
            total[i] += q.acc[i];
    }
    limited::storeInformation(m, total, k);
}

void EqHandler::checkPerfectPrediction() {
    if (errorPending()) return;
    const int k = coefCount;
    if (k < 1 || (k == 1 && hasConstantRegressor())) return;
    const double* y = variables[0].base + variables[0].shift;
    // The smallest and largest value of each regressor among the zeros and
    // among the ones: per regressor low0, low1, high0, high1.
    std::vector<const double*> columns;
    for (int j = 1; j <= k; ++j) {
        const DataColumn& x = variables[static_cast<std::size_t>(j)];
        columns.push_back(x.base + x.shift);
    }
    const std::vector<std::vector<double>> parts = limited::chunkedPass(
        sampleRuns, std::vector<double>(4 * static_cast<std::size_t>(k), NA),
        [&](std::vector<double>& bounds, int lo, int hi) {
            for (int j = 0; j < k; ++j) {
                const double* x = columns[static_cast<std::size_t>(j)];
                double* low = bounds.data() + 4 * static_cast<std::size_t>(j);
                double* high = low + 2;
                for (int t = lo; t <= hi; ++t) {
                    const int g = y[t] == 1.0 ? 1 : 0;
                    const double v = x[t];
                    if (isNA(low[g]) || v < low[g]) low[g] = v;
                    if (isNA(high[g]) || v > high[g]) high[g] = v;
                }
            }
        });
    for (int j = 1; j <= k; ++j) {
        double low[2] = {NA, NA}, high[2] = {NA, NA};
        for (const std::vector<double>& bounds : parts)
            for (int g = 0; g < 2; ++g) {
                const double* b = bounds.data() + 4 * static_cast<std::size_t>(j - 1);
                if (!isNA(b[g]) && (isNA(low[g]) || b[g] < low[g])) low[g] = b[g];
                if (!isNA(b[2 + g]) && (isNA(high[g]) || b[2 + g] > high[g])) high[g] = b[2 + g];
            }
        if (isNA(low[0]) || isNA(low[1])) continue;
        const char* response = nullptr;
        double bound = NA;
        if (high[0] < low[1]) {
            response = "success";
            bound = low[1];
        } else if (low[0] > high[1]) {
            response = "failure";
            bound = high[1];
        }
        if (response == nullptr) continue;
        vstring text(listTerms[static_cast<std::size_t>(j)]);
        text.appendChar('>');
        text.append(numberToString(bound));
        raiseErrorArgs(err::PerfectlyPredicts, text, vstring(response));
        return;
    }
}

void EqHandler::probitStartValues(const Matrix& means) {
    if (errorPending()) return;
    const int k = coefCount;
    const double* y = variables[0].base + variables[0].shift;
    std::vector<double> a0(static_cast<std::size_t>(k) * k, 0.0), a1(a0.size(), 0.0);
    std::vector<const double*> x(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j) {
        const DataColumn& c = variables[static_cast<std::size_t>(j) + 1];
        x[static_cast<std::size_t>(j)] = c.base + c.shift;
    }
    // The cross products of the zeros (first k*k) and the others, by chunk.
    const std::size_t kk = static_cast<std::size_t>(k) * k;
    const std::vector<std::vector<double>> parts = limited::chunkedPass(
        sampleRuns, std::vector<double>(2 * kk, 0.0), [&](std::vector<double>& a, int lo, int hi) {
            // A block's rows side by side, then observation after
            // observation into the cross product of its response.
            constexpr int Block = limited::KernelBlock;
            std::vector<double> rows(Block * kk);
            for (int from = lo; from <= hi; from += Block) {
                const int n = std::min(hi, from + Block - 1) - from + 1;
                limited::transposeBlock(x.data(), k, from, n, rows.data());
                for (int i = 0; i < n; ++i) {
                    double* into = a.data() + (y[from + i] == 0.0 ? 0 : kk);
                    const double* row = rows.data() + static_cast<std::size_t>(i) * k;
                    for (int j = 0; j < k; ++j)
                        limited::addScaled(into + static_cast<std::size_t>(j) * k + j, row + j,
                                           1.0, row[j], k - j);
                }
            }
        });
    for (const std::vector<double>& a : parts)
        for (std::size_t i = 0; i < kk; ++i) {
            a0[i] += a[i];
            a1[i] += a[kk + i];
        }
    const double n0 = *means.cellAddress(0, 0);
    const double n1 = *means.cellAddress(1, 0);
    const double r0 = n0 / *means.cellAddress(2, 0);
    double c0 = 0, c1 = 0, i0 = 0, i1 = 0;
    limited::millsRatioLinearization(r0, c0, c1, i0, i1);
    std::vector<double> h(a0.size());
    for (int j = 0; j < k; ++j)
        for (int l = j; l < k; ++l) {
            const std::size_t at = static_cast<std::size_t>(j) * k + l;
            const double v = -(c0 * a0[at] + c1 * a1[at]);
            h[at] = v;
            h[static_cast<std::size_t>(l) * k + j] = v;
        }
    std::vector<double> g(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        g[static_cast<std::size_t>(j)] =
            i0 * n0 * *means.cellAddress(0, j + 1) + i1 * n1 * *means.cellAddress(1, j + 1);
    if (!limited::solvePositiveDefinite(h, g, k, 1e-11)) {
        raiseError(err::NearSingularMatrix);
        return;
    }
    for (int j = 0; j < k; ++j)
        *coefficients[static_cast<std::size_t>(j)].cell() = g[static_cast<std::size_t>(j)];
}

void EqHandler::binaryStartValues() {
    if (errorPending()) return;
    const int k = coefCount;
    const double s = startValueScale(equation->options);
    if (s > 0) {
        std::unique_ptr<Matrix> means(categoryStatistics(1, 0));
        if (errorPending() || means == nullptr) return;
        probitStartValues(*means);
        if (errorPending()) return;
        if (methodCode != MethodCode::Probit)
            for (int j = 0; j < k; ++j)
                *coefficients[static_cast<std::size_t>(j)].cell() *= 1.6;
        binaryLogLikelihood();
        if (errorPending()) return;
        TriangularMatrix information(k + 1);
        binaryInformation(information, 1);
        if (errorPending()) return;
        std::vector<double> block = limited::blockOf(information, k);
        if (!dense::invertSymmetricThroughMatrix(block.data(), k)) {
            clearError();
            zeroCoefficients();
        }
    }
    if (s >= 0)
        for (int j = 0; j < k; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() *= s;
}

void EqHandler::binaryStatistics() {
    if (errorPending() || equation->estimates == nullptr) return;
    const double ll = binaryLogLikelihood();
    if (errorPending()) return;
    if (limited::likelihoodFitStatistics(*this, ll,
                                         {Stat::R2, Stat::AdjustedR2, Stat::FStatistic,
                                          Stat::DurbinWatson, Stat::FProbability}) == nullptr)
        return;
    const double n0 = categoryCounts[0];
    const double n1 = categoryCounts[1];
    const double p = n1 / (n0 + n1);
    likelihoodStatistics(coefCount, n1 * std::log(p) + n0 * std::log(1 - p));
}

void EqHandler::estimateBinary() {
    if (errorPending()) return;
    checkPerfectPrediction();
    binaryStartValues();
    if (!runLimitedOptimiser()) return;
    EqEstimates& results = *equation->estimates;
    delete results.auxiliaryMatrix;
    results.auxiliaryMatrix = categoryStatistics(0, 1);
    binaryStatistics();
    chooseCovariance();
}
