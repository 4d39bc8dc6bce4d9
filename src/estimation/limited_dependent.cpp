// limited_dependent.cpp - what the binary and count estimators share: the data check and the
// categories of the dependent, category statistics, the likelihood statistics block, the
// covariance choice and the optimiser run.
#include "estimation/limited_dependent.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_lists.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/iterative_estimation.h"
#include "estimation/method_codes.h"
#include "numeric/dense_kernels.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/maximizer.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <memory>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <string>

namespace limited {

bool solvePositiveDefinite(std::vector<double> a, std::vector<double>& b, int k, double tolerance) {
    // A pivot keeps at least the share tolerance of its diagonal's size.
    auto accept = [tolerance](double diagonal, double d) {
        return !isNA(d) && d > 0 && d >= tolerance * std::fabs(diagonal);
    };
    if (!dense::choleskyLower<dense::ColumnMajor>(a.data(), k, accept)) return false;
    dense::choleskySolve<dense::ColumnMajor>(a.data(), k, b.data());
    return true;
}

std::vector<double> blockOf(const TriangularMatrix& m, int k) {
    std::vector<double> out(static_cast<std::size_t>(k) * k, NA);
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r) {
            const double v = *m.cellAddress(c + 1, r + 1);
            out[static_cast<std::size_t>(c) * k + r] = v;
            out[static_cast<std::size_t>(r) * k + c] = v;
        }
    return out;
}

void storeSymmetric(TriangularMatrix& target, const std::vector<double>& a, int k) {
    if (target.columnCount() != k) target.resizePacked(k, 0.0, 0);
    if (errorPending()) return;
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *target.cellAddress(c, r) = a[static_cast<std::size_t>(c) * k + r];
}

bool storeInformation(TriangularMatrix& target, const std::vector<double>& info, int k) {
    if (target.columnCount() != k + 1) target.resizePacked(k + 1, 0.0, 0);
    if (errorPending()) return false;
    const std::size_t kk = static_cast<std::size_t>(k);
    bool missing = false;
    *target.cellAddress(0, 0) = info[0];
    for (int j = 0; j < k; ++j) {
        const double g = info[1 + static_cast<std::size_t>(j)];
        missing = missing || isNA(g);
        *target.cellAddress(0, j + 1) = g;
        for (int l = j; l < k; ++l) {
            const double v = info[1 + kk + static_cast<std::size_t>(j) * kk + static_cast<std::size_t>(l)];
            missing = missing || isNA(v);
            *target.cellAddress(j + 1, l + 1) = v;
        }
    }
    return missing;
}

std::vector<double> sandwich(const std::vector<double>& a, const std::vector<double>& b, int k) {
    const std::size_t kk = static_cast<std::size_t>(k);
    std::vector<double> ab(kk * kk, 0.0), out(kk * kk, 0.0);
    for (std::size_t j = 0; j < kk; ++j)
        for (std::size_t l = 0; l < kk; ++l) {
            const double blj = b[j * kk + l];
            for (std::size_t i = 0; i < kk; ++i)
                ab[j * kk + i] += a[l * kk + i] * blj;
        }
    for (std::size_t j = 0; j < kk; ++j)
        for (std::size_t l = 0; l < kk; ++l) {
            const double alj = a[j * kk + l];
            for (std::size_t i = 0; i < kk; ++i)
                out[j * kk + i] += ab[l * kk + i] * alj;
        }
    return out;
}

double millsRatioLinearization(double r0, double& c0, double& c1, double& a0, double& a1) {
    double h0 = 0.0;
    if (r0 != 0.5) {
        const double q = r0 < 0.5 ? r0 : 1 - r0;
        const double t = std::sqrt(-2 * std::log(q));
        const double z = t - (2.30753 + 0.27061 * t) / (1 + 0.99229 * t + 0.04481 * t * t);
        h0 = r0 < 0.5 ? z : -z;
    }
    double s0 = 0, s1 = 0, s2 = 0, sy0 = 0, sy1 = 0, shy0 = 0, shy1 = 0;
    for (int i = 1; i <= 21; ++i) {
        const double d = 0.2 * (i - 11);
        const double h = h0 + d;
        const double w = 0.39894226 * std::exp(-d * d / 2);
        const double density = normalDensity(h);
        const double lambda1 = density / normalCdf(h);
        const double lambda0 = -density / normalUpperTail(h);
        s0 += w;
        s1 += w * h;
        s2 += w * h * h;
        sy0 += w * lambda0;
        sy1 += w * lambda1;
        shy0 += w * h * lambda0;
        shy1 += w * h * lambda1;
    }
    const double d = s2 * s0 - s1 * s1;
    c0 = (s0 * shy0 - s1 * sy0) / d;
    c1 = (s0 * shy1 - s1 * sy1) / d;
    a0 = (s2 * sy0 - s1 * shy0) / d;
    a1 = (s2 * sy1 - s1 * shy1) / d;
    return h0;
}

double quadraticFormOfOnes(std::vector<double> a, const std::vector<double>& v, int m,
                           double tolerance) {
    auto at = [&a, m](int r, int c) -> double& { return a[static_cast<std::size_t>(c) * m + r]; };
    std::vector<bool> kept(static_cast<std::size_t>(m), false);
    std::vector<double> z(static_cast<std::size_t>(m), 0.0);
    double sum = 0.0;
    bool any = false;
    // Cholesky by columns, a column whose pivot is too small skipped; the
    // forward solve L z = S'1 runs along, and 1'S (S'S)^-1 S'1 = z'z.
    for (int j = 0; j < m; ++j) {
        const double diagonal = at(j, j);
        double d = diagonal;
        for (int l = 0; l < j; ++l)
            if (kept[static_cast<std::size_t>(l)]) d -= at(j, l) * at(j, l);
        if (isNA(d) || !(diagonal > 0) || !(d > tolerance * diagonal)) continue;
        d = std::sqrt(d);
        at(j, j) = d;
        kept[static_cast<std::size_t>(j)] = true;
        for (int i = j + 1; i < m; ++i) {
            double x = at(i, j);
            for (int l = 0; l < j; ++l)
                if (kept[static_cast<std::size_t>(l)]) x -= at(i, l) * at(j, l);
            at(i, j) = x / d;
        }
        double w = v[static_cast<std::size_t>(j)];
        for (int l = 0; l < j; ++l)
            if (kept[static_cast<std::size_t>(l)]) w -= at(j, l) * z[static_cast<std::size_t>(l)];
        z[static_cast<std::size_t>(j)] = w / d;
        sum += z[static_cast<std::size_t>(j)] * z[static_cast<std::size_t>(j)];
        any = true;
    }
    return any ? sum : NA;
}

void raiseNonPositive(const EqHandler& h, int t) {
    raiseErrorArgs(err::NonPositiveLikelihood, vstring(), h.estimationSample->formatObs(t));
}

bool passCompleted(const EqHandler& h, int failed) {
    if (errorPending()) return false;
    if (failed < 0) return true;
    raiseNonPositive(h, failed);
    return false;
}

void residualFitStatistics(EqHandler& h) {
    double ssr = 0.0;
    const double* e = h.residuals->values();
    for (const double part : chunkedPass(h.sampleRuns, 0.0, [e](double& sum, int lo, int hi) {
             for (int t = lo; t <= hi; ++t)
                 sum += e[t] * e[t];
         }))
        ssr += part;
    h.presetSSR = ssr > 0 ? ssr : 1e-300;
    h.computeFitStatistics();
    h.presetSSR = 0.0;
}

summary_stat* likelihoodFitStatistics(EqHandler& h, double ll, std::initializer_list<int> absent) {
    residualFitStatistics(h);
    if (errorPending()) return nullptr;
    summary_stat& s = *h.equation->estimates->statistics;
    s.setValue(Stat::LogLikelihood, ll);
    for (int i : absent)
        s.setValue(i, NA);
    h.residuals->markModified();
    return &s;
}

} // namespace limited

namespace {

// The optimiser asks for the derivatives at the point it evaluated last:
// each evaluation forms the information in the same pass over the
// observations, and the derivatives take it when the point is the same.
double limitedObjective(BaseHandler* base, double* criterion) {
    auto* handler = static_cast<EqHandler*>(base);
    const double value = handler->limitedLikelihoodAndInformation(handler->hasOptionWord("B") ? 0 : 1);
    *criterion = errorPending() || isNA(value) ? NoCriterion : value;
    return value;
}

void limitedDerivatives(BaseHandler* base, TriangularMatrix& m) {
    auto* handler = static_cast<EqHandler*>(base);
    const int useHessian = handler->hasOptionWord("B") ? 0 : 1;
    if (!handler->takeFusedInformation(m, useHessian)) handler->limitedInformation(m, useHessian);
}

} // namespace

bool EqHandler::hasConstantRegressor() const {
    for (std::size_t i = 1; i < listTerms.size(); ++i)
        if (upperCased(listTerms[i].text()) == "C") return true;
    return false;
}

void EqHandler::checkLimitedOptionWords() {
    if (errorPending() || equation == nullptr) return;
    const bool count = familyCode == MethodCode::CountFamily;
    const bool censored = familyCode == MethodCode::CensoredFamily;
    // The covariance of the GLM variance factor belongs to binary and count
    // models.
    const bool glm = familyCode == MethodCode::CountFamily || familyCode == MethodCode::BinaryFamily;
    for (const vstring& option : equation->options) {
        const SplitOption w = splitOptionWord(option, true);
        if (w.name.empty() && !w.hasValue) continue;
        bool known = false;
        if (w.hasValue) {
            const char letter = w.name.empty() ? '\0' : w.name[0];
            known = w.name == "D" || ((letter == 'M' || letter == 'C') && !w.value.empty()) ||
                    (letter == 'S' && !isShowOptions(w.name)) || (count && w.name == "V") ||
                    (censored && (letter == 'L' || letter == 'R') && !w.value.empty());
        } else {
            const char letter = w.name.empty() ? '\0' : w.name[0];
            known = w.name == "B" || w.name == "R" || w.name == "H" || (glm && w.name == "G") ||
                    w.name == "S" || w.name == "P" || w.name == "Q" ||
                    (censored && (letter == 'I' || letter == 'T'));
            // Every family of this optimiser shows its settings messages.
            if (isShowOptions(w.name)) known = true;
        }
        if (known) continue;
        vstring word(option);
        trimTextBlanks(word);
        raiseErrorArgs(err::UnrecognizedOption, word, vstring(familyCommandWord(familyCode)));
        return;
    }
}

void EqHandler::classifyDependent() {
    if (errorPending()) return;
    if (coefCount == 0 && familyCode != MethodCode::OrderedFamily) {
        raiseError(err::NoCoefficientsSpecified);
        return;
    }
    if (obsCount < coefCount) {
        raiseError(err::InsufficientObservations);
        if (familyCode == MethodCode::BinaryFamily)
            addErrorDetailText("after excluding missing and non-(0-1) observations");
        return;
    }
    const DataColumn& y = variables[0];
    // The distinct values with their counts, kept sorted while they are
    // few (a dependent of a handful of categories, the usual case, takes
    // one pass); past FewValues distinct values the rest are sorted.
    // Small counts 0 .. SmallValues - 1, the usual dependent, are counted
    // in a table.
    constexpr std::size_t FewValues = 64;
    constexpr int SmallValues = 1024;
    categoryValues.clear();
    categoryCounts.clear();
    std::vector<double> rest;
    std::vector<int> small(SmallValues, 0);
    std::size_t last = 0;
    for (const auto& [first, end] : sampleRuns)
        for (int t = first; t <= end; ++t) {
            const double v = y.raw(t);
            if (isNA(v)) continue;
            if (std::floor(v) != v) {
                raiseErrorArgs(err::DependentMustBeInteger, vstring(),
                               estimationSample->formatObs(t));
                return;
            }
            if (v >= 0 && v < SmallValues) {
                ++small[static_cast<std::size_t>(v)];
                continue;
            }
            if (last < categoryValues.size() && categoryValues[last] == v) {
                ++categoryCounts[last];
                continue;
            }
            const auto at = std::lower_bound(categoryValues.begin(), categoryValues.end(), v);
            last = static_cast<std::size_t>(at - categoryValues.begin());
            if (at != categoryValues.end() && *at == v) {
                ++categoryCounts[last];
            } else if (categoryValues.size() < FewValues) {
                categoryValues.insert(at, v);
                categoryCounts.insert(categoryCounts.begin() + static_cast<std::ptrdiff_t>(last), 1);
            } else {
                rest.push_back(v);
                last = categoryValues.size();
            }
        }
    if (!rest.empty()) {
        for (std::size_t i = 0; i < categoryValues.size(); ++i)
            rest.insert(rest.end(), static_cast<std::size_t>(categoryCounts[i]), categoryValues[i]);
        std::sort(rest.begin(), rest.end());
        categoryValues.clear();
        categoryCounts.clear();
        for (std::size_t i = 0; i < rest.size();) {
            std::size_t j = i;
            while (j < rest.size() && rest[j] == rest[i])
                ++j;
            categoryValues.push_back(rest[i]);
            categoryCounts.push_back(static_cast<int>(j - i));
            i = j;
        }
    }
    // The small counts come before every other value at least SmallValues
    // and after the negative ones.
    std::size_t negatives = 0;
    while (negatives < categoryValues.size() && categoryValues[negatives] < 0)
        ++negatives;
    std::vector<double> values(categoryValues.begin(), categoryValues.begin() + static_cast<std::ptrdiff_t>(negatives));
    std::vector<int> counts(categoryCounts.begin(), categoryCounts.begin() + static_cast<std::ptrdiff_t>(negatives));
    for (int v = 0; v < SmallValues; ++v)
        if (small[static_cast<std::size_t>(v)] > 0) {
            values.push_back(v);
            counts.push_back(small[static_cast<std::size_t>(v)]);
        }
    values.insert(values.end(), categoryValues.begin() + static_cast<std::ptrdiff_t>(negatives), categoryValues.end());
    counts.insert(counts.end(), categoryCounts.begin() + static_cast<std::ptrdiff_t>(negatives), categoryCounts.end());
    categoryValues = std::move(values);
    categoryCounts = std::move(counts);
    categoryCount = static_cast<int>(categoryValues.size());
    if (categoryCount < 2) raiseError(err::DependentHasNoVariance);
}

Matrix* EqHandler::categoryStatistics(int meansOnly, int countsOnly) {
    if (errorPending()) return nullptr;
    const int n = categoryCount;
    const int regressors = static_cast<int>(variables.size()) - 1;
    const int rows = countsOnly ? 1 : 1 + regressors;
    const int columns = countsOnly || meansOnly ? n + 1 : 2 * n + 2;
    auto* m = new Matrix(columns, rows);
    if (errorPending()) {
        delete m;
        return nullptr;
    }
    int total = 0;
    for (int j = 0; j < n; ++j) {
        *m->cellAddress(j, 0) = categoryCounts[static_cast<std::size_t>(j)];
        total += categoryCounts[static_cast<std::size_t>(j)];
    }
    *m->cellAddress(n, 0) = total;
    if (!countsOnly) {
        for (int c = n + 1; c < columns; ++c)
            *m->cellAddress(c, 0) = NA;
    }
    if (countsOnly) return m;
    // Sums and sums of squared deviations by regressor and category (the
    // last of each regressor's n + 1 cells for all observations), by chunk
    // on the worker pool and folded in chunk order.
    const DataColumn& y = variables[0];
    const double* dependent = y.base + y.shift;
    std::vector<const double*> data;
    for (int i = 1; i <= regressors; ++i) {
        const DataColumn& x = variables[static_cast<std::size_t>(i)];
        data.push_back(x.base + x.shift);
    }
    const std::size_t width = static_cast<std::size_t>(n) + 1;
    const std::size_t cells = width * static_cast<std::size_t>(regressors);
    const std::vector<double>& values = categoryValues;
    // The category of each observation from .. to of a block, once per block.
    auto blockCategories = [&values, dependent](int from, int to, std::size_t* out) {
        for (int t = from; t <= to; ++t)
            out[t - from] = static_cast<std::size_t>(
                std::lower_bound(values.begin(), values.end(), dependent[t]) - values.begin());
    };
    // The cells of every regressor, summed by chunk on the worker pool and
    // folded in chunk order: for each block the categories once, then
    // add(into, x, mean, from, to, categories) for each regressor i, with
    // x its data, mean its means (once known) and into its n + 1 cells
    // (every cell still takes its observations in order).
    auto categorySums = [&](const std::vector<double>& means, auto add) {
        const std::vector<std::vector<double>> parts = limited::chunkedPass(
            sampleRuns, std::vector<double>(cells, 0.0),
            [&](std::vector<double>& part, int lo, int hi) {
                std::size_t categories[limited::KernelBlock];
                for (int from = lo; from <= hi; from += limited::KernelBlock) {
                    const int to = std::min(hi, from + limited::KernelBlock - 1);
                    blockCategories(from, to, categories);
                    for (int i = 0; i < regressors; ++i) {
                        const std::size_t at = static_cast<std::size_t>(i) * width;
                        add(part.data() + at, data[static_cast<std::size_t>(i)],
                            means.empty() ? nullptr : means.data() + at, from, to, categories);
                    }
                }
            });
        std::vector<double> total(cells, 0.0);
        for (const std::vector<double>& part : parts)
            for (std::size_t c = 0; c < cells; ++c)
                total[c] += part[c];
        return total;
    };
    const std::vector<double> sums =
        categorySums({}, [n](double* into, const double* x, const double*, int from, int to,
                             const std::size_t* categories) {
            for (int t = from; t <= to; ++t) {
                const double v = x[t];
                into[categories[t - from]] += v;
                into[n] += v;
            }
        });
    std::vector<double> means(cells);
    for (int i = 0; i < regressors; ++i)
        for (int j = 0; j <= n; ++j) {
            const double c = j < n ? categoryCounts[static_cast<std::size_t>(j)] : total;
            const std::size_t at = static_cast<std::size_t>(i) * width + static_cast<std::size_t>(j);
            means[at] = c > 0 ? sums[at] / c : NA;
            *m->cellAddress(j, i + 1) = means[at];
        }
    if (meansOnly) return m;
    const std::vector<double> squares =
        categorySums(means, [n](double* into, const double* x, const double* mean, int from,
                                int to, const std::size_t* categories) {
            for (int t = from; t <= to; ++t) {
                const double v = x[t];
                const std::size_t j = categories[t - from];
                const double d = v - mean[j];
                const double e = v - mean[n];
                into[j] += d * d;
                into[n] += e * e;
            }
        });
    for (int i = 0; i < regressors; ++i)
        for (int j = 0; j <= n; ++j) {
            const double c = j < n ? categoryCounts[static_cast<std::size_t>(j)] : total;
            *m->cellAddress(n + 1 + j, i + 1) =
                c < 2 ? NA
                      : std::sqrt(squares[static_cast<std::size_t>(i) * width +
                                          static_cast<std::size_t>(j)] /
                                  (c - 1));
        }
    return m;
}

int EqHandler::likelihoodStatistics(int restrictions, double restrictedLogL) {
    if (errorPending() || equation->estimates == nullptr) return 0;
    summary_stat& s = *equation->estimates->statistics;
    const double ll = s.value(Stat::LogLikelihood);
    const int k = coefCount;
    const double n = obsCount;
    s.setValue(Stat::CoefficientCount, k);
    s.setValue(Stat::Observations, n);
    s.setValue(Stat::Akaike, (-2 * ll + 2 * k) / n);
    s.setValue(Stat::Schwarz, (k * std::log(n) - 2 * ll) / n);
    const bool constant = hasConstantRegressor();
    if (!constant) {
        s.setValue(Stat::R2, NA);
        s.setValue(Stat::AdjustedR2, NA);
    }
    s.resizeExtra(6);
    s.setExtra(0, (2 * k * std::log(std::log(n)) - 2 * ll) / n, vstring("Hannan-Quinn criter."));
    int next = 1;
    int a = restrictions;
    const double lr = -2 * (restrictedLogL - ll);
    if (!isNA(restrictedLogL)) {
        if (constant) --a;
        if (a > 0 && a < k && lr >= 0)
            s.setExtra(next++, restrictedLogL, vstring("Restr. log likelihood"));
        else
            a = 0;
    } else {
        a = 0;
    }
    s.setExtra(next++, ll / n, vstring("Avg. log likelihood"));
    if (a > 0) {
        const std::string label = "LR statistic (" + std::to_string(a) + " df)";
        s.setExtra(next++, lr, vstring(label.c_str()));
        s.setExtra(next++, 1 - ll / restrictedLogL,
                   vstring(familyCode == MethodCode::BinaryFamily ? "McFadden R-squared"
                                                                  : "LR index (Pseudo-R2)"));
        s.setExtra(next++, chisqUpperTail(lr, a), vstring("Probability(LR stat)"));
    }
    return next;
}

namespace {

// The messages of SHOWOPTS: the tolerance, the (analytic) derivatives and
// the start values the optimiser climbs from.
void reportLimitedSettings(EqHandler& handler) {
    if (settingsWanted(handler)) addSettingsMessages(handler, "analytic");
}

} // namespace

bool EqHandler::runLimitedOptimiser() {
    if (errorPending()) return false;
    const int k = coefCount;
    if (!bindCoefficientCells(*this, err::InvalidCoefficientOrMatrixIndex)) return false;
    reportLimitedSettings(*this);
    if (errorPending()) return false;
    parameterCount = k;
    BaseHandler::coefficients = &coefficientCells;
    Matrix inverse(k, k);
    BaseHandler::covariance = &inverse;
    {
        Maximizer optimiser(this, limitedObjective, limitedDerivatives);
        if (hasOptionWord("R") || hasOptionWord("B"))
            optimiser.runStepSearch(1.0);
        else
            optimiser.runMarquardt(0.001, 0.001);
    }
    BaseHandler::covariance = nullptr;
    if (errorPending()) return false;
    TriangularMatrix* v = coefCovariance();
    if (v == nullptr) return false;
    if (v->columnCount() != k) v->resizePacked(k, 0.0, 0);
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *v->cellAddress(c, r) = *inverse.cellAddress(c, r);
    // The work arrays at the estimates (the optimiser's last trial may
    // have been elsewhere).
    limitedLogLikelihood();
    return !errorPending();
}

double EqHandler::limitedLogLikelihood() {
    fusedAt.clear();
    switch (familyCode) {
    case MethodCode::BinaryFamily:
        return binaryLogLikelihood();
    case MethodCode::OrderedFamily:
        return orderedLogLikelihood();
    case MethodCode::CensoredFamily:
        return censoredLogLikelihood();
    default:
        return countLogLikelihood();
    }
}

double EqHandler::limitedLikelihoodAndInformation(int useHessian) {
    // Ordered models form their information in a pass of their own
    // (limitedInformation).
    if (familyCode == MethodCode::OrderedFamily) return limitedLogLikelihood();
    fusedAt.clear();
    fusedInformation.clear();
    double value;
    if (familyCode == MethodCode::BinaryFamily)
        value = binaryPass(&fusedInformation, useHessian);
    else if (familyCode == MethodCode::CensoredFamily)
        value = censoredPass(&fusedInformation, useHessian, true);
    else
        value = countPass(&fusedInformation, useHessian);
    // A censored model at a scale not above 0 has a failing value and no
    // information.
    const std::size_t k = static_cast<std::size_t>(coefCount);
    if (errorPending() || isNA(value) || fusedInformation.size() != 1 + k + k * k) return value;
    fusedHessian = useHessian;
    for (const EqCoefficient& c : coefficients) {
        const double* cell = c.cell();
        fusedAt.push_back(cell != nullptr ? *cell : NA);
    }
    return value;
}

bool EqHandler::takeFusedInformation(TriangularMatrix& m, int useHessian) {
    if (errorPending() || fusedAt.size() != coefficients.size() || fusedHessian != useHessian)
        return false;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const double* cell = coefficients[i].cell();
        // Bit for bit: the point the information was formed at.
        if (cell == nullptr || std::memcmp(cell, &fusedAt[i], sizeof(double)) != 0) return false;
    }
    const bool missing = limited::storeInformation(m, fusedInformation, coefCount);
    if (errorPending()) return true;
    if (missing && familyCode == MethodCode::CountFamily && maximizer != nullptr)
        maximizer->derivativesFailed = 1;
    return true;
}

void EqHandler::limitedInformation(TriangularMatrix& m, int useHessian) {
    switch (familyCode) {
    case MethodCode::BinaryFamily:
        binaryInformation(m, useHessian);
        break;
    case MethodCode::OrderedFamily:
        orderedInformation(m, useHessian);
        break;
    case MethodCode::CensoredFamily:
        censoredInformation(m, useHessian);
        break;
    default:
        countInformation(m, useHessian);
        break;
    }
}

void EqHandler::chooseCovariance() {
    if (errorPending() || coefCovariance() == nullptr) return;
    const bool given = hasOptionWord("G");
    if (hasOptionWord("H") ||
        ((methodCode == MethodCode::CountExponential || methodCode == MethodCode::CountNormal) &&
         !given)) {
        qmlCovariance();
        return;
    }
    if (given) glmCovariance();
    if (errorPending()) return;
    vstring message("Covariance matrix computed using ");
    message.appendText(hasOptionWord("B") ? "first" : "second");
    message.appendText(" derivatives");
    equation->estimates->addMessage(message);
}

void EqHandler::qmlCovariance() {
    if (errorPending()) return;
    TriangularMatrix* v = coefCovariance();
    if (v == nullptr) return;
    const int k = coefCount;
    limitedLogLikelihood();
    TriangularMatrix hessian(k + 1), outer(k + 1);
    limitedInformation(hessian, 1);
    limitedInformation(outer, 0);
    if (errorPending()) return;
    std::vector<double> a = limited::blockOf(hessian, k);
    const std::vector<double> b = limited::blockOf(outer, k);
    if (dense::invertSymmetricThroughMatrix(a.data(), k)) limited::storeSymmetric(*v, limited::sandwich(a, b, k), k);
    equation->estimates->addMessage(vstring("QML (Huber/White) standard errors & covariance"));
}

void EqHandler::glmCovariance() {
    if (errorPending() || methodCode == MethodCode::CountNegBinomial) return;
    TriangularMatrix* v = coefCovariance();
    if (v == nullptr || residuals == nullptr) return;
    std::vector<double> work(static_cast<std::size_t>(residuals->observationCount()), NA);
    const double statistic = limitedResiduals(work.data(), 1);
    if (errorPending() || isNA(statistic)) return;
    const double factor = statistic / (obsCount - coefCount);
    const int k = v->columnCount();
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *v->cellAddress(c, r) *= factor;
    equation->estimates->addMessage(vstring("GLM Robust Standard Errors & Covariance"));
    vstring message("Variance factor estimate = ");
    message.append(formatValue(factor, "%.10g"));
    equation->estimates->addMessage(message);
}

double EqHandler::limitedResiduals(double* out, int kind) {
    if (errorPending()) return NA;
    if (familyCode == MethodCode::CensoredFamily) return censoredResiduals(out, kind);
    if (familyCode == MethodCode::OrderedFamily) {
        // The residuals of an ordered model are its generalized ones; it
        // has no standardized kind.
        if (kind == 1) {
            raiseError(err::NotAvailableForMethod);
            return NA;
        }
        return orderedGeneralizedResiduals(out);
    }
    limitedLogLikelihood();
    if (errorPending() || residuals == nullptr) return NA;
    const bool binary = familyCode == MethodCode::BinaryFamily;
    const double* e = residuals->values();
    const double shape = methodCode == MethodCode::CountNegBinomial
                             ? std::exp(*coefficients.back().cell())
                             : qmlParameter;
    double sum = 0.0;
    bool missing = false;
    for (const auto& [first, last] : sampleRuns)
        for (int t = first; t <= last; ++t) {
            const double u = e[t];
            const std::size_t i = static_cast<std::size_t>(t);
            double value = u;
            if (kind == 1 && binary) {
                const double p = familyValues[i];
                const double root = isNA(p) || p <= 0 || p >= 1 ? NA : std::sqrt(p - p * p);
                value = isNA(root) || !(root > 0) ? NA : u / root;
            } else if (kind == 1) {
                const double m = std::exp(indexValues[i]);
                double variance = m;
                switch (methodCode) {
                case MethodCode::CountNegBinomial:
                case MethodCode::CountNegBinomialQml:
                    variance = m * (shape * m + 1);
                    break;
                case MethodCode::CountExponential:
                    variance = m * m;
                    break;
                case MethodCode::CountNormal:
                    variance = qmlParameter;
                    break;
                default:
                    break;
                }
                value = isNA(variance) || !(variance > 0) ? NA : u / std::sqrt(variance);
            } else if (kind == 2 && binary) {
                value = isNA(u) ? NA
                                : binaryGeneralizedResidual(methodCode, indexValues[i],
                                                            variables[0].at(t) == 1.0);
            } else if (kind == 2) {
                const double m = std::exp(indexValues[i]);
                switch (methodCode) {
                case MethodCode::CountNegBinomial:
                case MethodCode::CountNegBinomialQml:
                    value = u / (shape * m + 1);
                    break;
                case MethodCode::CountExponential:
                    value = u / m;
                    break;
                case MethodCode::CountNormal:
                    value = u * m;
                    break;
                default:
                    break;
                }
            } else if (kind != 0) {
                raiseError(err::InternalError);
                return NA;
            }
            out[t] = value;
            missing = missing || isNA(value);
            sum += isNA(value) ? 0.0 : value * value;
        }
    return missing ? NA : sum;
}

void EqHandler::prepareLimited() {
    if (familyCode == MethodCode::BinaryFamily)
        prepareBinary();
    else if (familyCode == MethodCode::CountFamily)
        prepareCount();
    // Ordered and censored models prepare with the sample
    // (prepareEstimation).
}

void EqHandler::countDroppedObservations(int dropped) {
    sample& over = *estimationSample;
    if (dropped > 0) {
        over.recount();
        over.excludedCount += dropped;
    }
    obsCount = over.includedCount;
    sampleRuns = includedRuns(over);
}

bool EqHandler::indexRepresentationSource(const char* distribution, std::string& text) const {
    if (distribution == nullptr) {
        raiseError(err::IllegalErrorDistribution);
        return false;
    }
    if (equation->hasEstimates) return false;
    const vstring* spec = equation->estimationSpec();
    text = spec != nullptr ? spec->text() : "";
    return true;
}

void EqHandler::sizeIndexValues(std::size_t length) {
    if (indexValues.size() == length) return;
    indexValues.assign(length, NA);
    familyValues.assign(length, NA);
}

bool EqHandler::limitedResidualsAt(std::vector<double>& out, int kind) {
    if (errorPending()) return false;
    workfile* wf = currentWorkfile();
    const int n = wf != nullptr ? wf->observationCount() : 0;
    prepareLimited();
    if (errorPending()) return false;
    // The work series of the likelihood: a scratch series, never RESID.
    std::unique_ptr<series> scratch(series::makeUnnamed(n, NA));
    if (errorPending() || scratch == nullptr) return false;
    series* kept = residuals;
    residuals = scratch.get();
    out.assign(static_cast<std::size_t>(n), NA);
    limitedResiduals(out.data(), kind);
    residuals = kept;
    return !errorPending();
}
