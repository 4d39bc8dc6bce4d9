// ordered_choice.cpp - ordered probit, logit and extreme value models by maximum likelihood.
//
// The dependent takes J ordered integer values. Observation t falls into
// category j with probability F(mu_j - x_t'b) - F(mu_(j-1) - x_t'b), F the
// normal, logistic or (minimum) extreme value distribution function, b the
// regression coefficients (no constant) and mu_1 < ... < mu_(J-1) the limit
// points, which follow b among the coefficients. The optimiser climbs with
// the analytic information (minus the Hessian, or the outer product of the
// scores under the option B). Start values come from a binary model of the
// dependent split at its median, and limit points from the cumulative
// category shares.
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/error_distributions.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_results.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>

namespace {

constexpr double FailureValue = -DBL_MAX;
constexpr double LimitStep = 1e-8;
constexpr int MostCoefficients = 750;

// The data of a pass: regressor columns, coefficients, limit points and the
// 0-based category of each observation.
struct OrderedData {
    std::vector<const double*> x;
    std::vector<double> b;
    std::vector<double> mu;
    const int* category = nullptr;
    int m = 0;
    int limits = 0;
    explicit OrderedData(const EqHandler& h) {
        m = h.orderedRegressorCount;
        limits = h.coefCount - m;
        for (int j = 0; j < m; ++j) {
            const DataColumn& c = h.variables[static_cast<std::size_t>(j) + 1];
            x.push_back(c.base + c.shift);
            b.push_back(*h.coefficients[static_cast<std::size_t>(j)].cell());
        }
        for (int j = 0; j < limits; ++j)
            mu.push_back(*h.coefficients[static_cast<std::size_t>(m + j)].cell());
        category = h.orderedCategory.data();
    }
    double index(int t) const {
        double xb = 0.0;
        for (int j = 0; j < m; ++j)
            xb += b[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)][t];
        return xb;
    }
    // The first limit point not above its predecessor, or -1.
    int firstNotAscending() const {
        for (int j = 1; j < limits; ++j)
            if (!(mu[static_cast<std::size_t>(j)] > mu[static_cast<std::size_t>(j - 1)])) return j;
        return -1;
    }
};

// The pieces of one observation in category j (0-based) at index xb: the
// probability P, and f, f' at the upper and the lower limit, each divided
// by P (0 beyond the outer categories).
struct CategoryTerms {
    double p, fu, fl, du, dl;
};

template <class Dist>
CategoryTerms categoryTerms(const OrderedData& d, int j, double xb) {
    const bool top = j >= d.limits;
    const bool bottom = j == 0;
    const double zu = top ? 0.0 : d.mu[static_cast<std::size_t>(j)] - xb;
    const double zl = bottom ? 0.0 : d.mu[static_cast<std::size_t>(j - 1)] - xb;
    double p;
    // Both limits in the upper half: the difference of the upper tails
    // keeps its digits.
    if (!bottom && zl > 0)
        p = Dist::sf(zl) - (top ? 0.0 : Dist::sf(zu));
    else
        p = (top ? 1.0 : Dist::cdf(zu)) - (bottom ? 0.0 : Dist::cdf(zl));
    CategoryTerms c{p, 0.0, 0.0, 0.0, 0.0};
    if (!(p > 0)) return c;
    if (!top) {
        c.fu = Dist::pdf(zu) / p;
        c.du = Dist::slope(zu) / p;
    }
    if (!bottom) {
        c.fl = Dist::pdf(zl) / p;
        c.dl = Dist::slope(zl) / p;
    }
    return c;
}

// body(dist) with the distribution of the method; error 500 for another
// method (the result then default-made).
template <class Body>
auto withDistribution(int method, Body&& body) {
    return limited::withErrorDistribution(method, MethodCode::OrderedProbit,
                                          MethodCode::OrderedLogit, MethodCode::OrderedExtreme,
                                          err::InternalError, body);
}

const char* distributionText(int method) {
    switch (method) {
    case MethodCode::OrderedProbit:
        return limited::NormalError::Text;
    case MethodCode::OrderedLogit:
        return limited::LogisticError::Text;
    case MethodCode::OrderedExtreme:
        return limited::ExtremeError::Text;
    default:
        return nullptr;
    }
}

int binaryMethodOf(int method) {
    switch (method) {
    case MethodCode::OrderedLogit:
        return MethodCode::Logit;
    case MethodCode::OrderedExtreme:
        return MethodCode::ExtremeValue;
    default:
        return MethodCode::Probit;
    }
}

std::string integerText(double v) {
    return numberToString(v).text();
}

} // namespace

void EqHandler::prepareOrdered() {
    if (errorPending() || orderedPrepared) return;
    orderedRegressorCount = coefCount;
    classifyDependent();
    if (errorPending()) return;
    const int J = categoryCount;
    if (J + coefCount > MostCoefficients) {
        const std::string text =
            std::to_string(J + coefCount) + ">" + std::to_string(MostCoefficients);
        raiseErrorArgs(err::TooManyCoefficients, vstring(), vstring(text.c_str()));
        return;
    }
    // The category of every observation of the sample.
    workfile* wf = currentWorkfile();
    const int n = wf != nullptr ? wf->observationCount() : 0;
    orderedCategory.assign(static_cast<std::size_t>(std::max(n, estimationSample->last + 1)), -1);
    const DataColumn& y = variables[0];
    for (const auto& [first, last] : sampleRuns)
        for (int t = first; t <= last; ++t) {
            const auto at =
                std::lower_bound(categoryValues.begin(), categoryValues.end(), y.raw(t));
            orderedCategory[static_cast<std::size_t>(t)] =
                static_cast<int>(at - categoryValues.begin());
        }
    // The limit points: the next elements of the coefficient vector.
    nobject* vector = coefficients.empty() ? nullptr : coefficients[0].object;
    if (vector == nullptr && wf != nullptr) vector = wf->findObject("C", 0, false);
    if (vector == nullptr || vector->typeCode() != TypeCoef) {
        raiseError(err::NoCoefficientsSpecified);
        return;
    }
    int next = coefficients.empty() ? 0 : coefficients.back().index + 1;
    std::string labels;
    std::vector<std::string> limitNames;
    for (int j = 1; j < J; ++j, ++next) {
        if (!appendCoefficient(vector, next)) return;
        const vstring& name = coefficients.back().name;
        limitNames.emplace_back(name.text());
        if (!labels.empty()) labels += ' ';
        labels += "Limit_" + integerText(categoryValues[static_cast<std::size_t>(j)]) + ":" +
                  name.text();
    }
    coefCount = static_cast<int>(coefficients.size());
    meanCoefCount = coefCount;
    parameterCount = coefCount;
    orderedPrepared = true;
    // The equation's texts: the limit points' names after the regression
    // coefficients, and the labels of the output's second block.
    vstring names;
    for (const EqCoefficient& c : coefficients) {
        if (!names.empty()) names.appendChar(' ');
        names.append(c.name);
    }
    equation->coefficientNames = std::make_unique<vstring>(names);
    equation->varianceCoefficientNames = std::make_unique<vstring>(labels.c_str());
    if (equation->meanCoefficientNames == nullptr)
        equation->meanCoefficientNames = std::make_unique<vstring>("");

    // The representation: the index, then the probability of each
    // category (an estimated equation has it already).
    const char* g = distributionText(methodCode);
    std::string oldText;
    if (!indexRepresentationSource(g, oldText)) return;
    const std::size_t equals = oldText.find('=');
    std::string d = equation->dependentText != nullptr ? equation->dependentText->text() : "";
    d = d.substr(0, 12);
    const std::string index = "I_" + d;
    std::string text = index + " =" +
                       (equals == std::string::npos ? std::string(" 0") : oldText.substr(equals + 1));
    text += "\r\n\r\n";
    auto cdf = [&](int j) {
        return std::string(g) + "(" + limitNames[static_cast<std::size_t>(j)] + "-" + index + ")";
    };
    for (int j = 0; j < J; ++j) {
        text += d + "_" + integerText(categoryValues[static_cast<std::size_t>(j)]) + " = ";
        if (j == 0)
            text += cdf(0);
        else if (j < J - 1)
            text += cdf(j) + " - " + cdf(j - 1);
        else
            text += "1 - " + cdf(J - 2);
        if (j < J - 1) text += "\r\n";
    }
    equation->setEstimationSpec(vstring(text.c_str()));
    equation->setRepresentationSpecToEstimationSpec();
}

double EqHandler::orderedLogLikelihood() {
    if (errorPending()) return NA;
    const OrderedData d(*this);
    if (d.firstNotAscending() >= 0) return FailureValue;
    workfile* wf = currentWorkfile();
    const std::size_t length = std::max<std::size_t>(
        orderedCategory.size(), wf != nullptr ? static_cast<std::size_t>(wf->observationCount()) : 0);
    sizeIndexValues(length);
    struct Partial {
        double sum = 0.0;
        int failed = -1;
    };
    double* index = indexValues.data();
    double* probability = familyValues.data();
    const std::vector<Partial> parts = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        return limited::chunkedPass(sampleRuns, Partial{}, [&](Partial& q, int lo, int hi) {
            // The indices a block at a time, then the observations' terms.
            for (int from = lo; from <= hi && q.failed < 0; from += limited::KernelBlock) {
                const int to = std::min(hi, from + limited::KernelBlock - 1);
                limited::indexBlock(d.x.data(), d.b.data(), d.m, from, to - from + 1, index + from);
                for (int t = from; t <= to; ++t) {
                    const double xb = index[t];
                    const CategoryTerms c = categoryTerms<Dist>(d, d.category[t], xb);
                    probability[t] = c.p;
                    if (isNA(c.p) || !(c.p > 0)) {
                        q.failed = t;
                        break;
                    }
                    q.sum += std::log(c.p);
                }
            }
        });
    });
    if (errorPending()) return NA;
    double sum = 0.0;
    for (const Partial& q : parts) {
        if (q.failed >= 0) {
            limited::raiseNonPositive(*this, q.failed);
            return NA;
        }
        sum += q.sum;
    }
    return sum;
}

void EqHandler::orderedInformation(TriangularMatrix& m, int useHessian) {
    if (errorPending()) return;
    const int k = coefCount;
    const int p = k + 1;
    if (m.columnCount() != p) m.resizePacked(p, 0.0, 0);
    if (errorPending()) return;
    const OrderedData d(*this);
    const int r = d.m;
    struct Partial {
        double count = 0;
        int failed = -1;
        std::vector<double> gradient, block;
    };
    Partial init;
    init.gradient.assign(static_cast<std::size_t>(k), 0.0);
    init.block.assign(static_cast<std::size_t>(k) * k, 0.0);
    const std::vector<Partial> parts = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        return limited::chunkedPass(sampleRuns, init, [&](Partial& q, int lo, int hi) {
            double* g = q.gradient.data();
            double* h = q.block.data();
            // The regressor by regressor weights of a block of observations
            // go to limited::addRowWeighted together.
            constexpr int Block = limited::KernelBlock;
            double xbs[Block], wxxs[Block];
            std::vector<double> rows(static_cast<std::size_t>(Block) * static_cast<std::size_t>(r));
            for (int from = lo; from <= hi && q.failed < 0; from += Block) {
            const int to = std::min(hi, from + Block - 1);
            limited::indexBlock(d.x.data(), d.b.data(), r, from, to - from + 1, xbs);
            for (int t = from; t <= to && q.failed < 0; ++t) {
                const int j = d.category[t];
                const double xb = xbs[t - from];
                const CategoryTerms c = categoryTerms<Dist>(d, j, xb);
                if (isNA(c.p) || !(c.p > 0)) {
                    q.failed = t;
                    break;
                }
                const double lambda = c.fu - c.fl;
                // The pieces of the observation's information (or of its
                // score's outer product): regressor by regressor, regressor
                // by the upper and the lower limit, and the limits.
                double wxx, cu, cl, huu, hul, hll;
                if (useHessian) {
                    wxx = lambda * lambda - (c.du - c.dl);
                    cu = c.du - c.fu * lambda;
                    cl = c.fl * lambda - c.dl;
                    huu = c.fu * c.fu - c.du;
                    hul = -c.fl * c.fu;
                    hll = c.fl * c.fl + c.dl;
                } else {
                    wxx = lambda * lambda;
                    cu = -lambda * c.fu;
                    cl = lambda * c.fl;
                    huu = c.fu * c.fu;
                    hul = -c.fu * c.fl;
                    hll = c.fl * c.fl;
                }
                const bool top = j >= d.limits;
                const bool bottom = j == 0;
                const int u = r + j;     // the upper limit's coefficient
                const int l = r + j - 1; // the lower limit's
                q.count += 1;
                wxxs[t - from] = wxx;
                for (int i = 0; i < r; ++i) {
                    const double xi = d.x[static_cast<std::size_t>(i)][t];
                    g[i] -= xi * lambda;
                    double* column = h + static_cast<std::size_t>(i) * k;
                    if (!top) column[u] += xi * cu;
                    if (!bottom) column[l] += xi * cl;
                }
                if (!top) {
                    g[u] += c.fu;
                    h[static_cast<std::size_t>(u) * k + u] += huu;
                }
                if (!bottom) {
                    g[l] -= c.fl;
                    h[static_cast<std::size_t>(l) * k + l] += hll;
                }
                if (!top && !bottom) h[static_cast<std::size_t>(l) * k + u] += hul;
            }
            if (q.failed >= 0) break;
            limited::transposeBlock(d.x.data(), r, from, to - from + 1, rows.data());
            limited::addRowWeighted(rows.data(), wxxs, to - from + 1, r, h, k);
            }
        });
    });
    if (errorPending()) return;
    double count = 0;
    std::vector<double> gradient(static_cast<std::size_t>(k), 0.0);
    std::vector<double> block(static_cast<std::size_t>(k) * k, 0.0);
    for (const Partial& q : parts) {
        if (q.failed >= 0) {
            limited::raiseNonPositive(*this, q.failed);
            return;
        }
        count += q.count;
        for (std::size_t i = 0; i < gradient.size(); ++i)
            gradient[i] += q.gradient[i];
        for (std::size_t i = 0; i < block.size(); ++i)
            block[i] += q.block[i];
    }
    *m.cellAddress(0, 0) = count;
    for (int j = 0; j < k; ++j) {
        *m.cellAddress(0, j + 1) = gradient[static_cast<std::size_t>(j)];
        for (int l = j; l < k; ++l)
            *m.cellAddress(j + 1, l + 1) = block[static_cast<std::size_t>(j) * k + l];
    }
}

bool EqHandler::orderedScores(std::vector<double>& out, std::size_t length) {
    if (errorPending()) return false;
    const int k = coefCount;
    out.assign(static_cast<std::size_t>(k) * length, NA);
    const OrderedData d(*this);
    if (const int j = d.firstNotAscending(); j >= 0) {
        raiseErrorArgs(err::LimitPointsNotAscending, vstring(),
                       numberToString(d.mu[static_cast<std::size_t>(j)]));
        return false;
    }
    const int failed = withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last && static_cast<std::size_t>(t) < length; ++t) {
                const int j = d.category[t];
                const CategoryTerms c = categoryTerms<Dist>(d, j, d.index(t));
                if (isNA(c.p) || !(c.p > 0)) return t;
                auto cell = [&](int column) -> double& {
                    return out[static_cast<std::size_t>(column) * length +
                               static_cast<std::size_t>(t)];
                };
                // The regressors take minus their value times f(z_u) - f(z_l)
                // over P; the limit points +f(z_u) / P above the category,
                // -f(z_l) / P below it and 0 elsewhere.
                const double lambda = c.fu - c.fl;
                for (int i = 0; i < d.m; ++i)
                    cell(i) = -d.x[static_cast<std::size_t>(i)][t] * lambda;
                for (int l = 0; l < d.limits; ++l)
                    cell(d.m + l) = 0.0;
                if (j < d.limits) cell(d.m + j) = c.fu;
                if (j > 0) cell(d.m + j - 1) = -c.fl;
            }
        return -1;
    });
    return limited::passCompleted(*this, failed);
}

double EqHandler::orderedProbability(int j, double xb) const {
    const OrderedData d(*this);
    return withDistribution(methodCode,
                            [&](auto dist) { return categoryTerms<decltype(dist)>(d, j, xb).p; });
}

double EqHandler::orderedGeneralizedResiduals(double* out) {
    if (errorPending()) return NA;
    orderedLogLikelihood();
    if (errorPending()) return NA;
    const OrderedData d(*this);
    double sum = 0.0;
    withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t) {
                const CategoryTerms c = categoryTerms<Dist>(d, d.category[t], indexValues[t]);
                const double v = c.fu - c.fl;
                out[t] = v;
                sum += v * v;
            }
        return 0;
    });
    return sum;
}

void EqHandler::orderedStartValues() {
    if (errorPending()) return;
    const int r = orderedRegressorCount;
    const int k = coefCount;
    const double s = startValueScale(equation->options);
    const bool computed = !isNA(s) && s >= 0;
    if (computed && r > 0) {
        if (s > 0) {
            // A binary model of the dependent split near its median.
            std::vector<double> y;
            y.reserve(static_cast<std::size_t>(obsCount));
            for (const auto& [first, last] : sampleRuns)
                for (int t = first; t <= last; ++t)
                    y.push_back(variables[0].raw(t));
            std::sort(y.begin(), y.end());
            const std::size_t n = y.size();
            const double median = n % 2 == 1 ? y[n / 2] : (y[n / 2 - 1] + y[n / 2]) / 2;
            double split = std::ceil(median);
            if (split == y.front()) split = std::ceil((y.front() + y.back()) / 2);
            std::string spec = "(" + std::string(listTerms[0].text()) + ")>=" + integerText(split);
            for (std::size_t i = 1; i < listTerms.size(); ++i)
                spec += " " + std::string(listTerms[i].text());
            spec += " C";
            workfile* wf = currentWorkfile();
            std::unique_ptr<series> scratch(
                series::makeUnnamed(wf != nullptr ? wf->observationCount() : 0, NA));
            if (!errorPending()) {
                Equation binary;
                binary.setSpecificationAndEstimate(binaryMethodOf(methodCode),
                                                   vstring(spec.c_str()), nullptr, nullptr,
                                                   &equation->sampleText, scratch.get());
            }
            if (errorPending()) {
                clearError();
                raiseError(err::NoAutomaticStartingValues);
                return;
            }
        } else {
            for (int j = 0; j < r; ++j)
                *coefficients[static_cast<std::size_t>(j)].cell() = 0.0;
        }
    }
    if (computed) {
        // Limit points from the cumulative shares, shifted by the index at
        // the regressors' means.
        double mx = 0.0;
        if (r > 0) {
            std::unique_ptr<Matrix> means(categoryStatistics(1, 0));
            if (errorPending() || means == nullptr) return;
            for (int j = 0; j < r; ++j)
                mx += *coefficients[static_cast<std::size_t>(j)].cell() *
                      *means->cellAddress(categoryCount, j + 1);
        }
        double cumulative = 0.0;
        for (int j = 0; j + 1 < categoryCount; ++j) {
            cumulative += categoryCounts[static_cast<std::size_t>(j)];
            const double share = cumulative / obsCount;
            const double q = withDistribution(methodCode, [&](auto dist) {
                return decltype(dist)::quantile(share);
            });
            if (errorPending()) return;
            *coefficients[static_cast<std::size_t>(r + j)].cell() = q + mx;
        }
    }
    // The limit points must ascend: computed ones are spread, the user's
    // stop the estimation.
    for (int j = r + 1; j < k; ++j) {
        double* cell = coefficients[static_cast<std::size_t>(j)].cell();
        const double before = *coefficients[static_cast<std::size_t>(j - 1)].cell();
        if (*cell > before) continue;
        if (computed) {
            *cell = before + LimitStep;
            continue;
        }
        raiseErrorArgs(err::LimitPointsNotAscending, vstring(), numberToString(*cell));
        return;
    }
}

void EqHandler::orderedStatistics() {
    if (errorPending() || equation->estimates == nullptr || residuals == nullptr) return;
    double* e = residuals->values();
    std::fill(e, e + residuals->observationCount(), NA);
    const double ssr = orderedGeneralizedResiduals(e);
    if (errorPending()) return;
    const double ll = orderedLogLikelihood();
    if (errorPending()) return;
    setStatusLineText("RESID contains the generalized residuals");
    presetSSR = ssr > 0 ? ssr : 1e-300;
    computeFitStatistics();
    presetSSR = 0.0;
    if (errorPending()) return;
    summary_stat& st = *equation->estimates->statistics;
    st.setValue(Stat::LogLikelihood, ll);
    for (int i : {Stat::StdError, Stat::Ssr, Stat::FStatistic, Stat::DurbinWatson,
                  Stat::FProbability, Stat::R2, Stat::AdjustedR2})
        st.setValue(i, NA);
    residuals->markModified();
    double restricted = NA;
    if (orderedRegressorCount > 0) {
        restricted = 0.0;
        for (int c : categoryCounts)
            restricted += c * std::log(static_cast<double>(c) / obsCount);
    }
    likelihoodStatistics(orderedRegressorCount, restricted);
}

void EqHandler::estimateOrdered() {
    if (errorPending()) return;
    addNumberMessage("Number of ordered indicator values: ", categoryCount);
    orderedStartValues();
    if (!runLimitedOptimiser()) return;
    orderedStatistics();
    chooseCovariance();
}

std::vector<double> EqHandler::orderedPredictionCounts() {
    const int J = categoryCount;
    std::vector<double> out(static_cast<std::size_t>(2 * J), 0.0);
    if (errorPending()) return out;
    orderedLogLikelihood();
    if (errorPending()) return out;
    const OrderedData d(*this);
    std::vector<double> p(static_cast<std::size_t>(J));
    withDistribution(methodCode, [&](auto dist) {
        using Dist = decltype(dist);
        for (const auto& [first, last] : sampleRuns)
            for (int t = first; t <= last; ++t) {
                int best = 0;
                for (int j = 0; j < J; ++j) {
                    p[static_cast<std::size_t>(j)] = categoryTerms<Dist>(d, j, indexValues[t]).p;
                    out[static_cast<std::size_t>(j)] += p[static_cast<std::size_t>(j)];
                    if (p[static_cast<std::size_t>(j)] > p[static_cast<std::size_t>(best)])
                        best = j;
                }
                out[static_cast<std::size_t>(J + best)] += 1;
            }
        return 0;
    });
    return out;
}
