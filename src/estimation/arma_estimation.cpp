// arma_estimation.cpp - least squares and TSLS of a list specification with ARMA error terms.
//
// The model is y(t) = x(t)'b + u(t) with the ARMA error of its terms
// (expr/arma_terms.h). For given coefficients the structural residuals u
// are filtered through the AR polynomial into w and the MA polynomial is
// inverted into the innovations e (with backcast presample innovations
// unless the option Z is given); the estimates minimise the sum of e(t)^2
// over the sample (of w(t)e(t))^2 under weights) with the shared optimiser
// in its Marquardt sum-of-squares mode. TSLS minimises the sum of squares
// of the instrumented innovations instead: those of the same filters with
// the first-stage fitted regressors at t and the actual ones at the lags,
// so that its steps (whose regression columns take the fitted regressors)
// and its acceptance test share one objective. GMM minimises e'Z W Z'e in two
// steps instead, W = (Z'Z)^-1 and then S^-1 of the first step's moments.
// TSLS of an explicit equation that is not linear in its coefficients is
// that first step alone, e'Z (Z'Z)^-1 Z'e of the filtered equation's
// innovations (the criterion of nonlinear TSLS without AR terms): the
// fitted value of a nonlinear right side is not the right side of the
// fitted regressors, so the instrumented innovations of a list do not
// carry over. Its derivatives are formed again at every step, and their
// projection on the instruments with them.
//
// The derivatives the optimiser steps with: a regression coefficient's
// column is its regressor filtered through the AR polynomial (for TSLS the
// first-stage fitted regressor at t, the actual one at the lags), an AR
// coefficient's column the lagged structural residual with the seasonal
// product terms; both are then filtered through the inverted MA
// polynomial, which is linear in its input. The MA coefficients are
// differenced numerically: central differences of step h (two filterings),
// refined by one Richardson step with h/2 unless fast derivatives were
// asked for (four filterings).
#include "estimation/eq_handler.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/equation.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/iterative_estimation.h"
#include "estimation/method_codes.h"
#include "numeric/dense_kernels.h"
#include "numeric/maximizer.h"
#include "platform/lane_dot.h"
#include "workfile/series.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// GMM with ARMA errors: the moments Z'v of a column v (indexed by
// observation, or by the sample's rows when `byRow`), then their quadratic
// form under the weighting matrix W (q x q, column-major) of the handler's
// `instrumentInverse`. Under weights (TSLS) each product takes w^2, as the
// residuals, the derivatives and the instruments all carry the weight.
void instrumentMoments(const EqHandler& handler, const double* v, bool byRow, double* g) {
    const sample& over = *handler.estimationSample;
    const int q = static_cast<int>(handler.instruments.size());
    std::fill(g, g + q, 0.0);
    int r = 0;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double x = (byRow ? v[r++] : v[t]) * handler.squaredWeightAt(t);
        for (int i = 0; i < q; ++i)
            g[i] += handler.instruments[static_cast<std::size_t>(i)].at(t) * x;
    }
}

double weightedForm(const std::vector<double>& w, const double* a, const double* b, int q) {
    double sum = 0.0;
    for (int j = 0; j < q; ++j) {
        double inner = 0.0;
        for (int i = 0; i < q; ++i)
            inner += a[i] * w[static_cast<std::size_t>(j) * q + i];
        sum += inner * b[j];
    }
    return sum;
}

// Nonlinear TSLS: a column (indexed from the sample's first observation)
// replaced by its fit on the instruments, Z (Z'W^2 Z)^-1 Z'W^2 x.
void projectOnInstruments(const EqHandler& handler, DataColumn& column) {
    const sample& over = *handler.estimationSample;
    const int q = static_cast<int>(handler.instruments.size());
    std::vector<double> g(static_cast<std::size_t>(q), 0.0), h(static_cast<std::size_t>(q), 0.0);
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double v = column.at(t) * handler.squaredWeightAt(t);
        for (int i = 0; i < q; ++i)
            g[static_cast<std::size_t>(i)] += handler.instruments[static_cast<std::size_t>(i)].at(t) * v;
    }
    for (int i = 0; i < q; ++i)
        for (int l = 0; l < q; ++l)
            h[static_cast<std::size_t>(i)] +=
                handler.instrumentInverse[static_cast<std::size_t>(l) * q + i] * g[static_cast<std::size_t>(l)];
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        double fitted = 0.0;
        for (int i = 0; i < q; ++i)
            fitted += handler.instruments[static_cast<std::size_t>(i)].at(t) * h[static_cast<std::size_t>(i)];
        column.owned[static_cast<std::size_t>(t - over.first)] = fitted;
    }
}

// TSLS of an explicit equation not linear in its coefficients: the moment
// criterion of GMM's first step.
bool nonlinearInstrumentRun(const EqHandler& handler) {
    return handler.familyCode == MethodCode::TwoStage && handler.isExpression && !handler.isLinear;
}

bool armaGmmRun(const EqHandler& handler) {
    return (handler.familyCode == MethodCode::Gmm || nonlinearInstrumentRun(handler)) &&
           !handler.instrumentInverse.empty();
}

bool armaTslsRun(const EqHandler& handler) {
    return handler.familyCode == MethodCode::TwoStage && !handler.instrumentFit.empty();
}

// TSLS: the instrumented innovations of the current coefficients, those of
// the AR-filtered residuals with the first-stage fitted regressors in place
// of the actual ones at t (the lags keep the actual regressors), into the
// work's `wFitted` and `eFitted`; the result is their sum of squares (of the
// weighted ones under weights). The structural residuals u and the filtered
// w of the actual regressors must be those of the current coefficients.
// TSLS minimises this sum: the derivative columns are its derivatives.
double instrumentedInnovations(EqHandler& handler) {
    EqHandler::ArmaWork& work = handler.armaWork;
    const sample& over = *handler.estimationSample;
    const ARMAstruct& terms = *handler.arma;
    const int k = handler.structuralCoefCount;
    work.wFitted.resize(work.w.size());
    work.eFitted.resize(work.w.size());
    std::copy(work.w.begin(), work.w.end(), work.wFitted.begin());
    for (int j = 0; j < k; ++j) {
        const DataColumn& x = handler.variables[static_cast<std::size_t>(j) + 1];
        const DataColumn& fit = handler.instrumentFit[static_cast<std::size_t>(j) + 1];
        const double b = *handler.coefficients[static_cast<std::size_t>(j)].cell();
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double actual = x.constant ? 1.0 : x.at(t);
            const double fitted = fit.constant ? 1.0 : fit.at(t);
            work.wFitted[static_cast<std::size_t>(t)] += b * (actual - fitted);
        }
    }
    if (terms.maExpandedCount > 0) {
        handler.arma->applyMAFilter(work.wFitted.data(), over, work.eFitted.data(), &work.margins);
        if (errorPending()) return NA;
    } else {
        std::copy(work.wFitted.begin() + over.first, work.wFitted.begin() + over.last + 1,
                  work.eFitted.begin() + over.first);
    }
    const DataColumn* weight = handler.hasWeights ? &handler.weightSeries : nullptr;
    double sum = 0.0;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const double e = work.eFitted[static_cast<std::size_t>(t)];
        const double v = weight != nullptr ? weight->at(t) * e : e;
        sum += v * v;
    }
    return isNA(sum) ? NA : sum;
}

// The MA coefficient's difference step: 0.001, and 0.00001 once the
// optimiser has moved past its second iteration with a small change.
double maDifferenceStep(const EqHandler& handler) {
    const Maximizer* optimiser = handler.maximizer;
    return optimiser != nullptr && optimiser->iteration >= 2 && optimiser->change < 0.1 ? 0.00001
                                                                                        : 0.001;
}

// The derivative of the fitted value by an MA coefficient from the
// innovations at beta + h and beta - h (full), refined by one Richardson
// step with those at beta + h/2 and beta - h/2 when accurate.
inline double maDerivative(double plus, double minus, double plusHalf, double minusHalf, double h,
                           bool accurate) {
    const double full = (plus - minus) / (2 * h);
    if (!accurate) return -full;
    const double half = (plusHalf - minusHalf) / h;
    return -(4 * half - full) / 3;
}

// The same from the work's filterings at observation t.
double maDerivativeAt(const EqHandler::ArmaWork& work, std::size_t t, double h, bool accurate) {
    return maDerivative(work.plus[t], work.minus[t], accurate ? work.plusHalf[t] : 0.0,
                        accurate ? work.minusHalf[t] : 0.0, h, accurate);
}

// A single MA(1) coefficient (coefficient `index`): the MA(1) chains of its
// differences, each chain's coefficient and whether it backcasts over n
// observations, and those of the coefficient itself (theta0, backcast0),
// which the regression and AR columns are filtered with. The coefficient
// and the expanded terms are left at their value.
struct Ma1Differences {
    double h = 0.001;
    bool accurate = true;
    int count = 0;
    double theta[4] = {};
    unsigned char backcast[4] = {};
    double theta0 = 0.0;
    unsigned char backcast0 = 0;
};

Ma1Differences ma1Differences(EqHandler& handler, int index, int n) {
    ARMAstruct& terms = *handler.arma;
    Ma1Differences out;
    out.h = maDifferenceStep(handler);
    out.accurate = !handler.fastDerivatives;
    out.count = out.accurate ? 4 : 2;
    double* cell = handler.coefficients[static_cast<std::size_t>(index)].cell();
    const double beta = *cell;
    const double steps[4] = {out.h, -out.h, out.h / 2, -out.h / 2};
    for (int i = 0; i < out.count; ++i) {
        *cell = beta + steps[i];
        terms.expandCoefficients();
        out.theta[i] = terms.expandedCoefficient(terms.arExpandedCount);
        out.backcast[i] = terms.maBackcastAllowed(n) ? 1 : 0;
    }
    *cell = beta;
    terms.expandCoefficients();
    out.theta0 = terms.expandedCoefficient(terms.arExpandedCount);
    out.backcast0 = terms.maBackcastAllowed(n) ? 1 : 0;
    return out;
}

// The regression and AR columns of the ARMA derivatives before the MA
// filter, for `count` rows at the observations obs(0) ... obs(count - 1),
// into out(j)[row] for column j. A regression coefficient's column is its
// regressor through the AR polynomial (under TSLS, `fitted`, the
// first-stage fitted regressor at t and the actual ones at the lags); an
// AR or SAR coefficient's column is the lagged structural residual u with
// the seasonal product terms.
template <class Observation, class Out>
void armaColumns(const EqHandler& handler, const double* u, bool fitted, int arTerms, int count,
                 Observation obs, Out out) {
    const ARMAstruct& terms = *handler.arma;
    const double* c = terms.elements();
    const int k = handler.structuralCoefCount;
    for (int j = 0; j < k; ++j) {
        const DataColumn& x = handler.variables[static_cast<std::size_t>(j) + 1];
        const DataColumn& xt = fitted ? handler.instrumentFit[static_cast<std::size_t>(j) + 1] : x;
        double* into = out(j + 1);
        if (x.constant && xt.constant) {
            // The same value in every row.
            double v = 1.0;
            for (int l = 0; l < terms.arExpandedCount; ++l)
                v -= c[l] * 1.0;
            std::fill(into, into + count, v);
            continue;
        }
        // The sample's observations and their AR lags lie in every column
        // (the exclusion of missing data has tested them).
        for (int r = 0; r < count; ++r) {
            const int t = obs(r);
            double v = xt.constant ? 1.0 : xt.raw(t);
            for (int l = 0; l < terms.arExpandedCount; ++l)
                v -= c[l] * (x.constant ? 1.0 : x.raw(t - terms.lags[l]));
            into[r] = v;
        }
    }
    for (int a = 0; a < arTerms; ++a) {
        double* into = out(k + 1 + a);
        for (int r = 0; r < count; ++r) {
            const int t = obs(r);
            into[r] = t - terms.lags[a] >= 0 ? u[t - terms.lags[a]] : NA;
        }
    }
    for (int i = 0; i < terms.sarCount; ++i)
        for (int j = 0; j < terms.arCount; ++j) {
            const int lag = terms.lags[terms.arCount + i] + terms.lags[j];
            const double phi = c[j], Phi = c[terms.arCount + i];
            double* arColumn = out(k + 1 + j);
            double* sarColumn = out(k + 1 + terms.arCount + i);
            for (int r = 0; r < count; ++r) {
                const int t = obs(r);
                const double v = t - lag >= 0 ? u[t - lag] : NA;
                arColumn[r] -= Phi * v;
                sarColumn[r] -= phi * v;
            }
        }
}

// One pass over low..last of a list: the structural residual u at t with
// the coefficients b, its AR filtering w (NA before the sample and at its
// excluded observations; the lags read are the u already formed, the
// values of ARMAstruct::applyARFilter) and, with `ma1`, the innovation e of
// a single MA(1) term with zero presample innovation (the recursion of
// ARMAstruct::applyMAFilter); the result is then the sum of the squared
// innovations, else 0. The terms' values are copied into locals, so that
// the loop keeps them and the sum in registers.
double residualPass(const EqHandler& handler, const double* b, int low, bool ma1, double* u,
                    double* w, double* e) {
    const sample& over = *handler.estimationSample;
    const ARMAstruct& terms = *handler.arma;
    const int k = handler.structuralCoefCount;
    const int m = terms.arExpandedCount;
    double c[ArmaMaxTerms];
    int lag[ArmaMaxTerms];
    for (int l = 0; l < m; ++l) {
        c[l] = terms.expandedCoefficient(l);
        lag[l] = terms.lags[l];
    }
    const double theta = ma1 ? terms.expandedCoefficient(m) : 0.0;
    const DataColumn& y = handler.variables[0];
    const DataColumn* x = handler.variables.data() + 1;
    const int first = over.first;
    double previous = 0.0, ssr = 0.0;
    for (int t = low; t <= over.last; ++t) {
        double v = y.at(t);
        for (int j = 0; j < k; ++j)
            v -= b[j] * (x[j].constant ? 1.0 : x[j].at(t));
        u[t] = isNA(v) ? NA : v;
        w[t] = m == 0                               ? u[t]
               : t >= first && over.isIncluded(t) ? ARMAstruct::arFilteredValue(c, lag, m, u, t)
                                                  : NA;
        if (ma1 && t >= first) {
            double innovation = w[t] - theta * previous;
            if (isNA(innovation)) innovation = NA;
            previous = innovation;
            e[t] = innovation;
            ssr += innovation * innovation;
        }
    }
    return ssr;
}

double armaObjective(BaseHandler* base, double* criterion) {
    auto* handler = static_cast<EqHandler*>(base);
    EqHandler::ArmaWork& work = handler->armaWork;
    const double ssr = handler->armaResiduals(work.e.data(), work.u.data(), work.w.data());
    if (errorPending() || isNA(ssr)) {
        *criterion = NoCriterion;
        return NA;
    }
    *criterion = -ssr;
    if (armaGmmRun(*handler)) {
        // GMM: the criterion is e'Z W Z'e.
        const int q = static_cast<int>(handler->instruments.size());
        std::vector<double> g(static_cast<std::size_t>(q));
        instrumentMoments(*handler, work.e.data(), false, g.data());
        const double form = weightedForm(handler->instrumentInverse, g.data(), g.data(), q);
        *criterion = isNA(form) ? NoCriterion : -form;
        return ssr;
    }
    if (armaTslsRun(*handler)) {
        const double sum = instrumentedInnovations(*handler);
        *criterion = isNA(sum) || errorPending() ? NoCriterion : -sum;
    }
    return ssr;
}

void armaCrossProducts(BaseHandler* base, TriangularMatrix& m) {
    auto* handler = static_cast<EqHandler*>(base);
    EqHandler::ArmaWork& work = handler->armaWork;
    // The optimiser may have tried other coefficients since the residuals
    // were last formed: form them again unless they are those.
    bool same = work.evaluatedAt.size() == handler->coefficientCells.cells.size();
    for (std::size_t i = 0; same && i < work.evaluatedAt.size(); ++i)
        same = work.evaluatedAt[i] == *handler->coefficientCells.cells[i];
    if (!same) handler->armaResiduals(work.e.data(), work.u.data(), work.w.data());
    if (errorPending()) return;
    if (handler->armaCrossProductsInOnePass(m)) return;
    if (armaTslsRun(*handler)) {
        // TSLS steps on the instrumented innovations, the sum it minimises.
        instrumentedInnovations(*handler);
        if (errorPending()) return;
        handler->armaDerivatives(work.u.data(), work.wFitted.data(), work.eFitted.data());
    } else {
        handler->armaDerivatives(work.u.data(), work.w.data(), work.e.data());
    }
    if (errorPending()) return;
    const int p = handler->coefCount + 1;
    const int n = work.rows;
    const double* d = work.derivatives.data();
    if (m.columnCount() != p) m.resizePacked(p, 0.0, 0);
    if (armaGmmRun(*handler)) {
        // GMM: G'WG with G = Z'[e d1 .. dk].
        const int q = static_cast<int>(handler->instruments.size());
        std::vector<double> g(static_cast<std::size_t>(q) * p);
        for (int c = 0; c < p; ++c)
            instrumentMoments(*handler, d + static_cast<std::size_t>(c) * n, true,
                              g.data() + static_cast<std::size_t>(c) * q);
        bool failed = false;
        for (int c = 0; c < p; ++c)
            for (int r = c; r < p; ++r) {
                const double sum =
                    weightedForm(handler->instrumentInverse, g.data() + static_cast<std::size_t>(c) * q,
                                 g.data() + static_cast<std::size_t>(r) * q, q);
                failed = failed || isNA(sum);
                *m.cellAddress(c, r) = sum;
            }
        if (failed && handler->maximizer != nullptr) handler->maximizer->derivativesFailed = 1;
        return;
    }
    // Weighted least squares: each row times its squared weight (the rows
    // are the sample's included observations in order).
    std::vector<double> weighted;
    if (handler->hasWeights) {
        const sample& over = *handler->estimationSample;
        std::vector<double> square;
        square.reserve(static_cast<std::size_t>(n));
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t)) {
                const double w = handler->weightSeries.at(t);
                square.push_back(w * w);
            }
        weighted.resize(static_cast<std::size_t>(p) * n);
        for (int c = 0; c < p; ++c)
            for (int i = 0; i < n; ++i)
                weighted[static_cast<std::size_t>(c) * n + i] =
                    d[static_cast<std::size_t>(c) * n + i] * square[static_cast<std::size_t>(i)];
    }
    // Four partial sums per product; an NA anywhere makes its sums NA.
    bool missing = false;
    for (int c = 0; c < p; ++c) {
        const double* a = weighted.empty() ? d + static_cast<std::size_t>(c) * n
                                           : weighted.data() + static_cast<std::size_t>(c) * n;
        for (int r = c; r < p; ++r) {
            const double sum = laneDot(a, d + static_cast<std::size_t>(r) * n, n);
            missing = missing || isNA(sum);
            *m.cellAddress(c, r) = sum;
        }
    }
    if (missing && handler->maximizer != nullptr) handler->maximizer->derivativesFailed = 1;
}

// The messages of the SHOWOPTS word: the tolerance, the derivatives
// (analytic for the regression and AR coefficients, numeric for the MA
// ones) and the start values.
void reportArmaSettings(EqHandler& handler) {
    if (!settingsWanted(handler)) return;
    const std::string speed = handler.fastDerivatives ? "fast " : "accurate ";
    const std::string derivatives =
        handler.arma->maTermCount > 0 ? speed + "mixed" : std::string("analytic");
    addSettingsMessages(handler, derivatives);
}

} // namespace

double EqHandler::armaResiduals(double* e, double* u, double* w) {
    if (errorPending()) return NA;
    if (arma == nullptr || estimationSample == nullptr) {
        raiseError(err::InternalFault);
        return NA;
    }
    const sample& over = *estimationSample;
    arma->expandCoefficients();
    const int k = structuralCoefCount;
    const int low = std::max(0, over.first - arma->maxARLag);
    const int n = over.includedCount;
    const bool continuous = n > 0 && n == over.last - over.first + 1 && over.isIncluded(over.first);
    double ssr = 0.0;
    bool done = false;
    if (isExpression && !isLinear) {
        // The structural residuals over the sample and the AR lags before
        // it, then through the AR filter.
        explicitStructuralResiduals(u);
        if (errorPending()) return NA;
        std::copy(u + low, u + over.last + 1, w + low);
        if (arma->arExpandedCount > 0) arma->applyARFilter(w, over);
    } else {
        // The residuals and their AR filtering in one pass, with the
        // innovations and their sum for a single MA(1) term with zero
        // presample innovation over a continuous sample without weights.
        std::vector<double> b(static_cast<std::size_t>(k));
        for (int j = 0; j < k; ++j)
            b[static_cast<std::size_t>(j)] = *coefficients[static_cast<std::size_t>(j)].cell();
        done = arma->singleMA1() && !arma->backcastRequested && !hasWeights && continuous;
        ssr = residualPass(*this, b.data(), low, done, u, w, e);
        if (done) {
            ++arma->maFilterPasses;
            arma->backcastUsed = 0;
        }
    }
    if (errorPending()) return NA;
    if (!done) {
        if (arma->maExpandedCount > 0) {
            arma->applyMAFilter(w, over, e, &armaWork.margins);
            if (errorPending()) return NA;
        } else {
            std::copy(w + over.first, w + over.last + 1, e + over.first);
        }
        // Under weights the sum is that of the weighted innovations.
        const DataColumn* weight = hasWeights ? &weightSeries : nullptr;
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double v = weight != nullptr ? weight->at(t) * e[t] : e[t];
            ssr += v * v;
        }
    }
    // The coefficients these residuals belong to (when they are the run's).
    armaWork.evaluatedAt.clear();
    if (e == armaWork.e.data())
        for (double* cell : coefficientCells.cells)
            armaWork.evaluatedAt.push_back(*cell);
    return isNA(ssr) ? NA : ssr;
}

// The columns are formed block by block, each element by the operations
// armaDerivatives forms it with (the MA(1) recursions of the differences
// and of the regression and AR columns run piece by piece from the same
// presample innovations), and their products summed in the lanes of
// laneDot; nothing of n rows is stored.
bool EqHandler::armaCrossProductsInOnePass(TriangularMatrix& m) {
    if (arma == nullptr || estimationSample == nullptr || hasWeights ||
        familyCode == MethodCode::TwoStage || armaGmmRun(*this) ||
        (isExpression && !isLinear))
        return false;
    const sample& over = *estimationSample;
    ARMAstruct& terms = *arma;
    const int k = structuralCoefCount;
    const int arTerms = coefCount > k ? terms.arTermCount : 0;
    const int n = over.includedCount;
    const int columns = k + arTerms; // the columns filtered through the MA polynomial
    if (!terms.singleMA1() || coefCount != columns + 1 || n < 1 ||
        n != over.last - over.first + 1 || columns + 4 > 64)
        return false;
    EqHandler::ArmaWork& work = armaWork;
    const double* u = work.u.data();
    const double* w = work.w.data();
    const double* e = work.e.data();
    terms.expandCoefficients();
    const int f = over.first;
    const int p = coefCount + 1;

    // The MA(1) chains: the differences first, then the columns.
    const Ma1Differences diff = ma1Differences(*this, columns, n);
    const int chains = diff.count + columns;
    terms.maFilterPasses += chains;
    double theta[68];
    unsigned char backcast[68];
    for (int i = 0; i < chains; ++i) {
        theta[i] = i < diff.count ? diff.theta[i] : diff.theta0;
        backcast[i] = i < diff.count ? diff.backcast[i] : diff.backcast0;
    }

    // A block of rows: the regression and AR columns before the MA filter
    // (column j + 1 at block[j]), then the filtered columns and the
    // differences' innovations.
    constexpr int Block = 256;
    std::vector<double> buffer(static_cast<std::size_t>(p + diff.count) * Block);
    auto at = [&](int j) { return buffer.data() + static_cast<std::size_t>(j) * Block; };
    auto fillColumns = [&](int r0, int rows) {
        armaColumns(*this, u, false, arTerms, rows, [&](int i) { return f + r0 + i; }, at);
    };
    // The chains' inputs and outputs in a block: the differences filter w
    // into their own rows of the buffer, the columns are filtered in place.
    const double* in[68];
    double* out[68];
    auto point = [&](int r0) {
        for (int ch = 0; ch < chains; ++ch) {
            const bool difference = ch < diff.count;
            in[ch] = difference ? w + f + r0 : at(ch - diff.count + 1);
            out[ch] = difference ? at(p + ch) : at(ch - diff.count + 1);
        }
    };
    const int blocks = (n + Block - 1) / Block;
    auto rowsOf = [&](int b) { return std::min(Block, n - b * Block); };

    // Backward: the innovations of the reversed process, zero after the
    // sample (a missing value restarts from zero); the presample
    // innovation is theta times the first one.
    double previous[68] = {};
    bool any = false;
    for (int i = 0; i < chains; ++i)
        any = any || backcast[i];
    if (any) {
        double last[68] = {};
        for (int b = blocks - 1; b >= 0; --b) {
            fillColumns(b * Block, rowsOf(b));
            point(b * Block);
            ARMAstruct::ma1ChainsBackward(in, theta, last, chains, rowsOf(b));
        }
        for (int ch = 0; ch < chains; ++ch) {
            const double pre = backcast[ch] ? theta[ch] * last[ch] : 0.0;
            previous[ch] = std::isfinite(pre) ? pre : 0.0;
        }
        const double pre = theta[chains - 1] * last[chains - 1];
        terms.backcastUsed = backcast[chains - 1] && std::isfinite(pre) ? 1 : 0;
    } else {
        terms.backcastUsed = 0;
    }

    // Forward: the filtered columns, the MA derivative and the products.
    std::vector<LaneSums> sums(static_cast<std::size_t>(p) * p);
    for (int b = 0; b < blocks; ++b) {
        const int r0 = b * Block, rows = rowsOf(b);
        fillColumns(r0, rows);
        double* d0 = at(0);
        for (int i = 0; i < rows; ++i)
            d0[i] = e[f + r0 + i];
        point(r0);
        ARMAstruct::ma1ChainsForward(in, out, theta, previous, chains, rows);
        double* derivative = at(p - 1);
        const double* plus = at(p);
        const double* minus = at(p + 1);
        const double* plusHalf = diff.accurate ? at(p + 2) : plus;
        const double* minusHalf = diff.accurate ? at(p + 3) : minus;
        for (int i = 0; i < rows; ++i)
            derivative[i] =
                maDerivative(plus[i], minus[i], plusHalf[i], minusHalf[i], diff.h, diff.accurate);
        for (int col = 0; col < p; ++col)
            for (int row = col; row < p; ++row)
                sums[static_cast<std::size_t>(col) * p + row].add<false>(at(col), at(row), rows);
    }
    if (m.columnCount() != p) m.resizePacked(p, 0.0, 0);
    bool missing = false;
    for (int col = 0; col < p; ++col)
        for (int row = col; row < p; ++row) {
            const double sum = sums[static_cast<std::size_t>(col) * p + row].total();
            missing = missing || isNA(sum);
            *m.cellAddress(col, row) = sum;
        }
    if (missing && maximizer != nullptr) maximizer->derivativesFailed = 1;
    return true;
}

void EqHandler::armaDerivatives(const double* u, const double* w, const double* e) {
    if (errorPending()) return;
    if (arma == nullptr) {
        raiseError(err::InternalFault);
        return;
    }
    // A nonlinear explicit equation: its derivatives at these coefficients
    // are the regressors.
    if (isExpression && !isLinear) {
        refreshExplicitColumns();
        if (errorPending()) return;
    }
    const sample& over = *estimationSample;
    ARMAstruct& terms = *arma;
    terms.expandCoefficients();
    const int n = over.includedCount;
    const int p = coefCount + 1;
    ArmaWork& work = armaWork;
    work.rows = n;
    work.derivatives.assign(static_cast<std::size_t>(p) * n, 0.0);
    auto column = [&](int j) { return work.derivatives.data() + static_cast<std::size_t>(j) * n; };
    std::vector<int> rows; // the observation of each row
    rows.reserve(static_cast<std::size_t>(n));
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t)) rows.push_back(t);
    double* d0 = column(0);
    for (int r = 0; r < n; ++r)
        d0[r] = e[rows[static_cast<std::size_t>(r)]];

    // AR terms fixed at numbers (an explicit equation's bracket) have no column.
    const int arTerms = coefCount > structuralCoefCount ? terms.arTermCount : 0;
    const int k = structuralCoefCount;
    const bool fitted = familyCode == MethodCode::TwoStage && !instrumentFit.empty();
    armaColumns(*this, u, fitted, arTerms, n, [&](int r) { return rows[static_cast<std::size_t>(r)]; },
                column);
    if (terms.maExpandedCount == 0) return;

    // MA coefficients: numeric differences of the innovations.
    const std::size_t length = work.u.size();
    work.plus.resize(length);
    work.minus.resize(length);
    const double h = maDifferenceStep(*this);
    const bool accurate = !fastDerivatives;
    if (accurate) {
        work.plusHalf.resize(length);
        work.minusHalf.resize(length);
    }
    if (terms.singleMA1() && coefCount == k + arTerms + 1 && n == over.last - over.first + 1) {
        // A single MA(1) coefficient: its differences and the regression
        // and AR columns are filtered together, their recursions
        // interleaved. The columns are indexed by row, which for the
        // continuous sample is the observation less the first one.
        const int m = k + arTerms;
        const Ma1Differences diff = ma1Differences(*this, m, n);
        std::vector<double>* into[4] = {&work.plus, &work.minus, &work.plusHalf, &work.minusHalf};
        const int chains = diff.count + m;
        std::vector<const double*> in(static_cast<std::size_t>(chains));
        std::vector<double*> out(static_cast<std::size_t>(chains));
        std::vector<double> theta(static_cast<std::size_t>(chains));
        std::vector<unsigned char> backcast(static_cast<std::size_t>(chains));
        for (int i = 0; i < diff.count; ++i) {
            in[static_cast<std::size_t>(i)] = w + over.first;
            out[static_cast<std::size_t>(i)] = into[i]->data() + over.first;
            theta[static_cast<std::size_t>(i)] = diff.theta[i];
            backcast[static_cast<std::size_t>(i)] = diff.backcast[i];
        }
        for (int j = 1; j <= m; ++j) {
            const std::size_t i = static_cast<std::size_t>(diff.count + j - 1);
            in[i] = column(j);
            out[i] = column(j);
            theta[i] = diff.theta0;
            backcast[i] = diff.backcast0;
        }
        terms.applyMA1Chains(in.data(), out.data(), theta.data(), backcast.data(), chains, n);
        if (errorPending()) return;
        double* derivative = column(m + 1);
        for (int r = 0; r < n; ++r) {
            const std::size_t t = static_cast<std::size_t>(over.first + r);
            derivative[r] = maDerivativeAt(work, t, h, accurate);
        }
        return;
    }
    work.column.resize(length);
    work.filtered.resize(length);
    for (int m = k + arTerms; m < coefCount; ++m) {
        double* cell = coefficients[static_cast<std::size_t>(m)].cell();
        const double beta = *cell;
        auto filterAt = [&](double value, std::vector<double>& into) {
            *cell = value;
            terms.applyMAFilter(w, over, into.data(), &work.margins);
        };
        filterAt(beta + h, work.plus);
        filterAt(beta - h, work.minus);
        if (accurate) {
            filterAt(beta + h / 2, work.plusHalf);
            filterAt(beta - h / 2, work.minusHalf);
        }
        *cell = beta;
        if (errorPending()) return;
        double* out = column(m + 1);
        for (int r = 0; r < n; ++r) {
            const std::size_t t = static_cast<std::size_t>(rows[static_cast<std::size_t>(r)]);
            out[r] = maDerivativeAt(work, t, h, accurate);
        }
    }
    terms.expandCoefficients();
    // The regression and AR columns through the inverted MA polynomial (it
    // is linear in its input, backcast included).
    for (int j = 1; j <= k + arTerms; ++j) {
        double* col = column(j);
        for (int r = 0; r < n; ++r)
            work.column[static_cast<std::size_t>(rows[static_cast<std::size_t>(r)])] = col[r];
        terms.applyMAFilter(work.column.data(), over, work.filtered.data(), &work.margins);
        if (errorPending()) return;
        for (int r = 0; r < n; ++r)
            col[r] = work.filtered[static_cast<std::size_t>(rows[static_cast<std::size_t>(r)])];
    }
}

double EqHandler::armaStartingValues() {
    if (errorPending()) return 0.0;
    const double s = startValueScale(equation->options);
    if (s < 0) {
        arma->expandCoefficients();
        return 0.0;
    }
    const int k = structuralCoefCount;
    if (isExpression && !isLinear) {
        // A nonlinear explicit equation starts from the current values of
        // its coefficients (times the fraction of S=), its AR terms from
        // 0.0025.
        for (int j = 0; j < k; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() *= s;
        for (int i = k; i < coefCount; ++i)
            *coefficients[static_cast<std::size_t>(i)].cell() = 0.0025;
        arma->expandCoefficients();
        return s;
    }
    std::vector<double> b;
    {
        const int held = coefCount;
        coefCount = k;
        const std::vector<DataColumn>& x = regressorsOrInstruments(false);
        if (!errorPending()) qrSolve(x, b);
        coefCount = held;
    }
    if (errorPending()) return 0.0;
    // The regression estimates scaled by s, the constant moved toward the
    // mean of the dependent variable.
    const sample& over = *estimationSample;
    double mean = 0.0;
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t)) mean += variables[0].at(t);
    mean = over.includedCount > 0 ? mean / over.includedCount : 0.0;
    for (int j = 0; j < k; ++j) {
        double v = b[static_cast<std::size_t>(j)] * s;
        if (variables[static_cast<std::size_t>(j) + 1].constant) v += (1 - s) * mean;
        *coefficients[static_cast<std::size_t>(j)].cell() = v;
    }
    // AR and MA coefficients start at 0.0025, SAR and SMA at 0.01.
    const ARMAstruct& terms = *arma;
    for (int i = k; i < coefCount; ++i)
        *coefficients[static_cast<std::size_t>(i)].cell() = 0.0025;
    for (int i = k + terms.arCount; i < k + terms.arTermCount; ++i)
        *coefficients[static_cast<std::size_t>(i)].cell() = 0.01;
    for (int i = k + terms.arTermCount + terms.maCount; i < coefCount; ++i)
        *coefficients[static_cast<std::size_t>(i)].cell() = 0.01;
    arma->expandCoefficients();
    return s;
}

bool EqHandler::resetArmaWork(bool innovations) {
    const std::size_t length = static_cast<std::size_t>(residuals->observationCount());
    if (length <= static_cast<std::size_t>(estimationSample->last)) {
        raiseError(err::InternalError);
        return false;
    }
    armaWork.u.assign(length, NA);
    armaWork.w.assign(length, NA);
    if (innovations) armaWork.e.assign(length, NA);
    return true;
}

void EqHandler::estimateARMA() {
    if (errorPending()) return;
    const sample& over = *estimationSample;
    const bool hasMA = arma->maTermCount > 0;
    if (hasMA && over.includedCount != over.last - over.first + 1) {
        raiseError(err::MaNeedsContinuousSample);
        return;
    }
    double lambda = hasMA ? 0.01001 : 0.00001;
    const bool moments = familyCode == MethodCode::Gmm || nonlinearInstrumentRun(*this);
    if (familyCode == MethodCode::TwoStage && !moments) buildInstruments(variables);
    if (errorPending()) return;
    if (!bindCoefficientCells(*this, err::InternalError)) return;
    const double s = armaStartingValues();
    if (errorPending()) return;
    if (s < 0.9) lambda = std::max(lambda, 0.05);
    initialMarquardt = lambda;
    reportArmaSettings(*this);
    if (errorPending()) return;

    if (!resetArmaWork(true)) return;

    const int k = coefCount;
    parameterCount = k;
    BaseHandler::coefficients = &coefficientCells;
    Matrix curvatureInverse(k, k);
    BaseHandler::covariance = &curvatureInverse;
    const bool gmm = familyCode == MethodCode::Gmm;
    const int q = static_cast<int>(instruments.size());
    instrumentInverse.clear();
    if (moments) {
        // GMM: the first step weights the moments by (Z'Z)^-1 (Z'W^2 Z
        // under weights).
        if (!weightInstrumentsByCrossProduct(k)) return;
    }
    {
        Maximizer optimiser(this, armaObjective, armaCrossProducts);
        if (moments)
            optimiser.minimizeSSR(1.0, 0.001, 0.001, 1);
        else
            optimiser.minimizeSSR(lambda, 0.0, 1.0, 0);
    }
    if (gmm && !errorPending()) {
        // The second step: S^-1 of the first step's innovations, and the
        // optimiser again from the first step's estimates.
        armaResiduals(armaWork.e.data(), armaWork.u.data(), armaWork.w.data());
        std::vector<double> first(static_cast<std::size_t>(over.last - over.first + 1), 0.0);
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t))
                first[static_cast<std::size_t>(t - over.first)] = armaWork.e[static_cast<std::size_t>(t)];
        if (!errorPending())
            gmmSecondStep(gmmWeightingMatrix(first, readGmmWeighting(equation->options)),
                          armaObjective, armaCrossProducts);
    }
    BaseHandler::covariance = nullptr;
    if (errorPending()) {
        instrumentInverse.clear();
        return;
    }

    // The innovations and derivatives at the estimates.
    const double ssr = armaResiduals(armaWork.e.data(), armaWork.u.data(), armaWork.w.data());
    if (errorPending()) return;
    if (armaTslsRun(*this)) {
        // The derivatives of the instrumented innovations TSLS minimised;
        // column 0 keeps the innovations of the actual regressors.
        instrumentedInnovations(*this);
        if (errorPending()) return;
        armaDerivatives(armaWork.u.data(), armaWork.wFitted.data(), armaWork.eFitted.data());
        if (errorPending()) return;
        int r = 0;
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t))
                armaWork.derivatives[static_cast<std::size_t>(r++)] =
                    armaWork.e[static_cast<std::size_t>(t)];
    } else {
        armaDerivatives(armaWork.u.data(), armaWork.w.data(), armaWork.e.data());
    }
    if (errorPending()) return;
    double* values = residuals->values();
    std::fill(values, values + residuals->observationCount(), NA);
    for (int t = over.first; t <= over.last; ++t)
        if (over.isIncluded(t)) values[t] = armaWork.e[static_cast<std::size_t>(t)];

    // The derivatives at the solution are the regressors of the robust
    // covariances (nonlinear TSLS: projected on the instruments).
    std::vector<DataColumn> gradient;
    for (int j = 0; j <= k; ++j) {
        DataColumn column;
        column.own(over.first, over.last);
        int r = 0;
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t))
                column.owned[static_cast<std::size_t>(t - over.first)] =
                    armaWork.derivatives[static_cast<std::size_t>(j) * armaWork.rows +
                                         static_cast<std::size_t>(r++)];
        gradient.push_back(std::move(column));
    }
    if (!gmm && armaGmmRun(*this)) {
        for (int j = 1; j <= k; ++j)
            projectOnInstruments(*this, gradient[static_cast<std::size_t>(j)]);
        instrumentInverse.clear();
    }
    // The statistics read the first-stage fit (TSLS) before the gradient
    // takes its place.
    presetSSR = ssr > 0 ? ssr : 1e-300;
    computeFitStatistics();
    presetSSR = 0.0;
    instrumentFit = std::move(gradient);
    regressorData = &instrumentFit;
    if (!covarianceFromCurvature(curvatureInverse, k)) {
        instrumentInverse.clear();
        return;
    }
    if (gmm) {
        // The covariance is (D'Z S^-1 Z'D)^-1 itself; J = (1/n) e'Z S^-1 Z'e.
        std::vector<double> g(static_cast<std::size_t>(q));
        instrumentMoments(*this, armaWork.e.data(), false, g.data());
        const double j = weightedForm(instrumentInverse, g.data(), g.data(), q);
        instrumentInverse.clear();
        equation->estimates->statistics->setValue(Stat::JStatistic,
                                                  obsCount > 0 && !isNA(j) ? j / obsCount : NA);
    } else {
        finishCovariance(1);
    }
    if (errorPending()) return;
    delete equation->estimates->auxiliaryMatrix;
    equation->estimates->auxiliaryMatrix = arma->invertedRoots(false).release();
    arma->firstObservation = over.first;
    addBackcastMessages();
    armaWork = ArmaWork();
}

void EqHandler::addBackcastMessages() {
    if (errorPending() || arma == nullptr || arma->maTermCount == 0) return;
    EqEstimates& results = *equation->estimates;
    const sample& over = *estimationSample;
    const basedate* base = &over;
    // The representation carries the backcast setting and the first date.
    const vstring* spec = equation->representationSpec();
    const std::string firstDate =
        base != nullptr ? std::string(base->formatObs(over.first).text()) : std::string();
    if (spec != nullptr) {
        std::string text(spec->text());
        if (!text.empty() && text.back() == ']' && text.find("BACKCAST") == std::string::npos &&
            text.find("INITMA") == std::string::npos) {
            text.pop_back();
            text += arma->backcastUsed ? ",BACKCAST=" : ",INITMA=";
            text += firstDate + "]";
            equation->setRepresentationSpec(vstring(text.c_str()));
        }
    }
    std::string message = "OFF";
    if (arma->backcastUsed && base != nullptr) {
        const int q = arma->maxMALag;
        message = std::string(base->formatObs(over.first - q).text());
        if (q > 1) message += " " + std::string(base->formatObs(over.first - 1).text());
    } else if (arma->backcastRequested) {
        message += " (Roots of MA process too large)";
    }
    results.addMessage(vstring(("MA backcast: " + message).c_str()));
}
