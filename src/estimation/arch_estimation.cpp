// arch_estimation.cpp - maximum likelihood estimation of ARCH equations: the variance
// specification, the likelihood of the handler, start values, scores and the
// Bollerslev-Wooldridge covariance.
//
// The handler's part of an ARCH run. `EqHandler::parseVarianceSpec` reads
// the model from the options and appends one coefficient per variance term
// after the mean coefficients (in the coefficient vector of the mean
// equation). `EqHandler::archLikelihood` forms the mean residuals into the
// residual series (the ARMA innovations when the mean equation has ARMA
// terms), the presample variances, and runs the recursion of arch_model.h
// over the estimation sample, which must be continuous.
//
// The estimation drives the shared optimiser in its likelihood mode: the
// objective is the log likelihood; the information callback fills the
// bordered cross products of the scores. Those are analytic (arch_scores.cpp)
// where the derivative setting asks for it and the mean equation has no
// MA or in-mean terms; otherwise, and at coefficients where some
// variance is unusable, they are numeric: one likelihood evaluation per
// side per coefficient, refined by one Richardson step unless fast
// derivatives are asked for, the residuals formed again only when a mean
// coefficient moves (the variance coefficients, which come last, are
// differenced over the residuals of the current estimates). With the
// option H the covariance becomes the Bollerslev-Wooldridge sandwich of the
// expected information and the outer product of the scores, from the
// analytic derivatives of the residuals and variances where the scores
// have them.
#include "estimation/arch_model.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/estimation_option_words.h"
#include "estimation/estimation_options.h"
#include "core/number_format.h"
#include "estimation/estimation_results.h"
#include "estimation/iterative_estimation.h"
#include "estimation/method_codes.h"
#include "expr/stack_evaluator.h"
#include "numeric/maximizer.h"
#include "workfile/series.h"
#include "workfile/workfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

// A whole number: digits with an optional sign.
bool isWholeNumber(const std::string& text, int& value) {
    std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    if (i == text.size() || text.size() - i > 9) return false;
    for (std::size_t j = i; j < text.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(text[j]))) return false;
    value = std::atoi(text.c_str());
    return true;
}

arch::VarianceLayout layoutOf(const EqHandler& h) {
    arch::VarianceLayout lay;
    lay.model = h.archModel;
    lay.q = h.archOrder;
    lay.p = h.garchOrder;
    lay.permanentCount = h.permanentRegressorCount;
    lay.regressorCount = static_cast<int>(h.varianceRegressors.size());
    return lay;
}

// The residuals y - sum b(j) x(j) of a list mean equation over f..l into e
// (a null column is the constant); their sum of squares. A function of its
// own (not inlined), so that the sum stays in a register.
[[gnu::noinline]] double listResiduals(const double* y, const double* const* columns,
                                       const double* b, int k, int f, int l, double* e) {
    double sum = 0.0;
    for (int t = f; t <= l; ++t) {
        double v = y[t];
        for (int j = 0; j < k; ++j)
            v -= b[j] * (columns[j] == nullptr ? 1.0 : columns[j][t]);
        e[t] = v;
        sum += v * v;
    }
    return sum;
}

double archObjective(BaseHandler* base, double* criterion) {
    auto* h = static_cast<EqHandler*>(base);
    const double value = h->archLikelihood(1, nullptr, nullptr, nullptr, 1, nullptr);
    *criterion = errorPending() || !(value > arch::Unusable) ? NoCriterion : value;
    return value;
}

void archCrossProducts(BaseHandler* base, TriangularMatrix& m) {
    auto* h = static_cast<EqHandler*>(base);
    h->archScores();
    if (errorPending()) return;
    const int p = h->coefCount + 1;
    const int n = h->estimationSample->includedCount;
    if (static_cast<int>(h->archScoreColumns.size()) != p * n) {
        if (h->maximizer != nullptr) h->maximizer->derivativesFailed = 1;
        return;
    }
    const double* d = h->archScoreColumns.data();
    if (m.columnCount() != p) m.resizePacked(p, 0.0, 0);
    bool missing = false;
    for (int c = 0; c < p; ++c) {
        const double* a = d + static_cast<std::size_t>(c) * n;
        for (int r = c; r < p; ++r) {
            const double* b = d + static_cast<std::size_t>(r) * n;
            double s0 = 0.0, s1 = 0.0;
            int i = 0;
            for (; i + 2 <= n; i += 2) {
                s0 += a[i] * b[i];
                s1 += a[i + 1] * b[i + 1];
            }
            if (i < n) s0 += a[i] * b[i];
            const double sum = s0 + s1;
            missing = missing || !(sum == sum);
            *m.cellAddress(c, r) = sum;
        }
    }
    if (missing && h->maximizer != nullptr) h->maximizer->derivativesFailed = 1;
}

// The least-squares fit of an explicit mean equation that gives its start
// values: the sum of squared residuals and the cross products of the
// residual and its derivatives with respect to the mean coefficients.
double archMeanObjective(BaseHandler* base, double* criterion) {
    return residualSumCriterion(*static_cast<EqHandler*>(base), criterion);
}

void archMeanCrossProducts(BaseHandler* base, TriangularMatrix& m) {
    std::vector<double> sums;
    int p = 0;
    if (derivativeCrossProducts(*static_cast<EqHandler*>(base), false, sums, p))
        storeCrossProducts(sums, p, m);
}

// The option words of ARCH: the orders (whole numbers in the first two
// places), the model and in-mean words (read by their first letter), Z
// (no backcast), H (robust covariance), B (BHHH steps), S and S= (start
// values), M= and C= (iterations and convergence), DERIV=, SHOWOPTS and P.
// Anything else is error 1014 with the word; the dialog (?) is not built.
void checkArchOptionWords(const vstring* options) {
    for (int i = 0; i < EquationOptionCount && !errorPending(); ++i) {
        const SplitOption w = splitOptionWord(options[i], true);
        if (w.name.empty() && !w.hasValue) continue;
        int order = 0;
        bool known = false;
        if (w.hasValue) {
            if (w.name == "DERIV")
                known = w.value.size() >= 1 && w.value.size() <= 2 &&
                        (w.value[0] == 'F' || w.value[0] == 'A') &&
                        (w.value.size() == 1 || w.value[1] == 'N' || w.value[1] == 'A');
            else if (!w.name.empty() && (w.name[0] == 'M' || w.name[0] == 'C'))
                known = !w.value.empty();
            else if (!w.name.empty() && w.name[0] == 'S')
                known = w.value.empty() || w.value == "NA" || isNumberText(w.value.c_str());
        } else if (i < 2 && isWholeNumber(w.name, order)) {
            known = true;
        } else if (w.name == "?") {
            raiseError(err::NotYetImplemented);
            return;
        } else if (w.name == "SHOWOPTS" || w.name == "+SHOWOPTS" || w.name == "-SHOWOPTS") {
            known = true;
        } else if (w.name.size() == 1) {
            known = std::string("ACETMRVZHBSP").find(w.name[0]) != std::string::npos;
        } else {
            known = std::string("ACETMRV").find(w.name[0]) != std::string::npos;
        }
        if (known) continue;
        vstring word(options[i]);
        trimTextBlanks(word);
        raiseErrorArgs(err::UnrecognizedOption, word, vstring("ARCH"));
    }
}

// The messages of SHOWOPTS: the tolerance, the derivatives and the start
// values.
void reportArchSettings(EqHandler& handler) {
    if (settingsWanted(handler)) addSettingsMessages(handler, archDerivativeWords(handler));
}

} // namespace

std::string archDerivativeWords(const EqHandler& handler) {
    if (handler.archScoresAreAnalytic()) return "analytic";
    return handler.fastDerivatives ? "fast numeric" : "accurate numeric";
}

// ---------------------------------------------------------------------------
// The variance specification

bool archHasInMeanTerm(const Equation& equation) {
    for (const vstring& option : equation.options) {
        vstring trimmed(option);
        trimTextBlanks(trimmed);
        const std::string word(trimmed.text());
        if (word.empty() || word.find('=') != std::string::npos) continue;
        const int letter = std::toupper(static_cast<unsigned char>(word[0]));
        if (letter == 'M' || letter == 'R' || letter == 'V') return true;
    }
    return false;
}

void EqHandler::parseVarianceSpec() {
    if (errorPending() || equation == nullptr) return;
    archModel = arch::Model::Garch;
    archInMean = 0;
    archOrder = 1;
    garchOrder = 1;
    for (int i = 0; i < EquationOptionCount; ++i) {
        vstring trimmed(equation->options[i]);
        trimTextBlanks(trimmed);
        const std::string option(trimmed.text());
        int value = 0;
        // An ARCH order below 1 or a negative GARCH order names no model:
        // refused rather than raised to the nearest order, which would hide
        // a typing error; a count beyond the model's nine terms is brought
        // into range.
        if (i < 2 && isWholeNumber(option, value) && value < (i == 0 ? 1 : 0)) {
            raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(), trimmed);
            return;
        }
        if (i == 0 && isWholeNumber(option, value)) {
            archOrder = std::clamp(value, 1, 9);
            continue;
        }
        if (i == 1 && isWholeNumber(option, value)) {
            garchOrder = std::clamp(value, 0, 9);
            continue;
        }
        if (option.empty() || option.find('=') != std::string::npos) continue;
        switch (std::toupper(static_cast<unsigned char>(option[0]))) {
        case 'A':
            archModel = arch::Model::AsymmetricComponent;
            break;
        case 'C':
            archModel = arch::Model::Component;
            break;
        case 'E':
            archModel = arch::Model::Egarch;
            break;
        case 'T':
            archModel = arch::Model::Threshold;
            break;
        case 'M':
        case 'R':
            archInMean = 1;
            break;
        case 'V':
            archInMean = 2;
            break;
        default:
            break;
        }
    }
    if (archModel == arch::Model::Component || archModel == arch::Model::AsymmetricComponent) {
        archOrder = 1;
        garchOrder = 1;
    }
    const vstring empty;
    const vstring& text = equation->varianceText != nullptr ? *equation->varianceText : empty;
    varianceTerms =
        buildVarianceTerms(archModel, archOrder, garchOrder, text, permanentRegressorCount);
    backcast = hasOptionWord("Z") ? 0 : 1;
    // The in-mean regressor is a member of the variable list.
    if (archInMean != 0 && isExpression) {
        raiseError(err::ArchInMeanNeedsList);
        return;
    }
    // Views of estimated equations evaluate with the estimation's value.
    if (equation->hasEstimates && equation->estimates != nullptr)
        backcastValue = equation->statistic(Stat::ArchBackcast, false);
}

void EqHandler::prepareVarianceRegressors() {
    varianceRegressors.clear();
    if (errorPending() || familyCode != MethodCode::Arch) return;
    if (archInMean != 0 && isListSpec && !variables.empty()) {
        // The in-mean regressor: member 1 of the data, its values made by
        // the start values (0 until then).
        const sample& over = *estimationSample;
        DataColumn column;
        column.own(std::max(0, over.first - columnLagReach), over.last);
        std::fill(column.owned.begin(), column.owned.end(), 0.0);
        column.name = vstring(archInMean == 1 ? "SQR(GARCH)" : "GARCH");
        variables.insert(variables.begin() + 1, std::move(column));
    }
    for (const VarianceTerm& term : varianceTerms) {
        if (term.source != VarianceSource::Regressor) continue;
        varianceRegressors.push_back(termColumn(vstring(term.regressor.c_str()), true));
        if (errorPending()) return;
    }
}

void EqHandler::fillInMeanColumn() {
    if (variables.size() < 2 || isNA(backcastValue)) return;
    const double v = archInMean == 1 ? std::sqrt(std::max(backcastValue, 0.0)) : backcastValue;
    std::vector<double>& g = variables[1].owned;
    std::fill(g.begin(), g.end(), v);
}

void EqHandler::archCoefficientBlocks(int& a, int& g, int& r) const {
    arch::VarianceLayout lay;
    lay.model = archModel;
    lay.q = archOrder;
    lay.p = garchOrder;
    lay.permanentCount = permanentRegressorCount;
    a = meanCoefCount + lay.archEnd();
    g = meanCoefCount + lay.garchEnd();
    r = coefCount - g - 1;
}

// ---------------------------------------------------------------------------
// The likelihood

double EqHandler::presampleVariance(const double* e, int first, int last, double lambda) const {
    if (last < first) return backcastValue;
    return arch::presampleVariance(e + first, last - first + 1, lambda, backcastValue,
                                   backcast != 0);
}

void EqHandler::orderComponents() {
    if (archModel != arch::Model::Component && archModel != arch::Model::AsymmetricComponent)
        return;
    arch::VarianceLayout lay = layoutOf(*this);
    std::vector<double> c(static_cast<std::size_t>(lay.count()));
    for (int i = 0; i < lay.count(); ++i)
        c[static_cast<std::size_t>(i)] = *coefficients[static_cast<std::size_t>(meanCoefCount + i)].cell();
    if (!arch::orderComponents(lay, c.data())) return;
    for (int i = 0; i < lay.count(); ++i)
        *coefficients[static_cast<std::size_t>(meanCoefCount + i)].cell() = c[static_cast<std::size_t>(i)];
}

double EqHandler::archLikelihood(int recompute, std::vector<double>* contributions, series* resid,
                                 double* ssrOut, int reorder, int* problemOut) {
    if (problemOut != nullptr) *problemOut = 1;
    if (errorPending() || pumpMessages() != 0) return arch::Unusable;
    series* into = resid != nullptr ? resid : residuals;
    if (estimationSample == nullptr || into == nullptr || (isListSpec && variables.empty())) {
        raiseError(err::InternalError);
        return arch::Unusable;
    }
    const sample& over = *estimationSample;
    const int f = over.first, l = over.last;
    const int n = l - f + 1;
    if (n <= 0 || l >= into->observationCount() || over.includedCount != n) {
        raiseError(err::ArchNeedsContinuousSample);
        return arch::Unusable;
    }
    if (archInMean != 0) recompute = 1;
    // With ARMA terms the in-mean term lies inside the error's filter: the
    // pass below filters the structural residuals at each observation's own
    // variance.
    const bool inMeanArma = archInMean != 0 && isListSpec && arma != nullptr && variables.size() > 1;
    if (archModel == arch::Model::AsymmetricComponent ||
        (archModel == arch::Model::Component && reorder))
        orderComponents();

    double* e = into->values();
    double ssr = 0.0;
    if (recompute || ssrOut != nullptr) {
        if (arma != nullptr) {
            const std::size_t length = static_cast<std::size_t>(into->observationCount());
            armaWork.u.resize(length, NA);
            armaWork.w.resize(length, NA);
            if (inMeanArma && isNA(backcastValue)) {
                backcastValue = armaResiduals(e, armaWork.u.data(), armaWork.w.data()) / n;
                if (errorPending()) return arch::Unusable;
            }
            if (inMeanArma) fillInMeanColumn();
            ssr = armaResiduals(e, armaWork.u.data(), armaWork.w.data());
        } else if (!isListSpec) {
            ssr = explicitMeanResiduals(e);
        } else {
            const int k = structuralCoefCount;
            coefficientSnapshot.resize(static_cast<std::size_t>(k));
            for (int j = 0; j < k; ++j)
                coefficientSnapshot[static_cast<std::size_t>(j)] =
                    *coefficients[static_cast<std::size_t>(j)].cell();
            // The columns' cells, taken once (null for the constant): the
            // loop then reads no column record.
            thread_local std::vector<const double*> cells;
            cells.resize(static_cast<std::size_t>(k));
            for (int j = 0; j < k; ++j) {
                const DataColumn& x = variables[static_cast<std::size_t>(j) + 1];
                cells[static_cast<std::size_t>(j)] = x.constant ? nullptr : x.base + x.shift;
            }
            const DataColumn& dependent = variables[0];
            const double* y = dependent.base + dependent.shift;
            const double* b = coefficientSnapshot.data();
            ssr = listResiduals(y, cells.data(), b, k, f, l, e);
        }
        if (errorPending()) return arch::Unusable;
        if (isNA(backcastValue)) backcastValue = ssr / n;
    }
    const double h0 = archInMean != 0 ? backcastValue : presampleVariance(e, f, l, 0.7);
    if (isNA(h0) || !(h0 == h0)) {
        raiseError(err::ArchMissingObservations);
        return arch::Unusable;
    }
    const double q0 = presampleVariance(e, f, l, 0.8);

    arch::RecursionInput in;
    in.layout = layoutOf(*this);
    coefficientSnapshot.resize(static_cast<std::size_t>(in.layout.count()));
    for (int i = 0; i < in.layout.count(); ++i)
        coefficientSnapshot[static_cast<std::size_t>(i)] =
            *coefficients[static_cast<std::size_t>(meanCoefCount + i)].cell();
    std::vector<const double*> x;
    for (const DataColumn& c : varianceRegressors)
        x.push_back(c.base + c.shift + f);
    in.setData(coefficientSnapshot.data(), e + f, n, x.data());
    in.setPresample(h0, q0, backcastValue);
    in.expectedFrom = n;
    in.termsWanted = archVarianceOnly == 0;
    if (archInMean != 0 && variables.size() > 1) {
        in.inMean = archInMean;
        in.lambda = *coefficients[0].cell();
        in.inMeanValues = variables[1].base + variables[1].shift + f;
    }
    // With ARMA terms: e(t) becomes the structural residual without the
    // in-mean term, u(t) + lambda g(t); before the sample the structural
    // residuals (AR lags) and the presample innovations (MA lags, the
    // backcast's or zero) that the filter formed.
    ArmaPolynomials poly;
    int reach = 0;
    std::vector<double> structural, innovations;
    if (inMeanArma) {
        poly = arma->polynomials();
        reach = std::max(poly.maxARLag, poly.maxMALag);
        structural.assign(static_cast<std::size_t>(n + reach), NA);
        innovations.assign(static_cast<std::size_t>(n + reach), 0.0);
        const double lambda = in.lambda;
        const DataColumn& g = variables[1];
        for (int t = f - reach; t <= l; ++t) {
            if (t < 0) continue;
            const double u = armaWork.u[static_cast<std::size_t>(t)];
            if (t < f)
                structural[static_cast<std::size_t>(t - f + reach)] = u;
            else
                innovations[static_cast<std::size_t>(t - f + reach)] = u + lambda * g.at(t);
        }
        const int q = poly.maxMALag;
        if (q > 0 && armaWork.margins.size() >= static_cast<std::size_t>(q))
            for (int k = 1; k <= q; ++k)
                innovations[static_cast<std::size_t>(reach - k)] =
                    armaWork.margins[static_cast<std::size_t>(q - k)];
        in.e = innovations.data() + reach;
        in.takeArma(poly, structural.data() + reach);
    }
    varianceFirst = f;
    varianceSeries.resize(static_cast<std::size_t>(n));
    squaredResiduals.resize(static_cast<std::size_t>(n));
    if (in.layout.isComponent()) permanentSeries.resize(static_cast<std::size_t>(n));
    arch::RecursionOutput out;
    out.h = varianceSeries.data();
    out.e2 = squaredResiduals.data();
    out.q = in.layout.isComponent() ? permanentSeries.data() : nullptr;
    if (contributions != nullptr) {
        contributions->resize(static_cast<std::size_t>(n));
        out.contributions = contributions->data();
    }
    const arch::RecursionResult r = arch::varianceRecursion(in, out);
    if (r.overflow) raiseError(err::Overflow);
    if (inMeanArma) std::copy(innovations.begin() + reach, innovations.end(), e + f);
    if (in.inMean != 0) {
        // The sum of squares of the corrected residuals.
        ssr = 0.0;
        for (int t = 0; t < n; ++t)
            ssr += squaredResiduals[static_cast<std::size_t>(t)];
    }
    double logL = r.logLikelihood;
    if (problemOut != nullptr) *problemOut = r.problem ? 1 : 0;
    if (errorPending()) logL = std::min(logL, arch::Unusable);
    if (ssrOut != nullptr) *ssrOut = ssr;
    return logL;
}

double EqHandler::archResiduals(series* resid) {
    if (errorPending() || resid == nullptr || estimationSample == nullptr) return NA;
    double ssr = 0.0;
    archLikelihood(1, nullptr, resid, &ssr, 0, nullptr);
    if (errorPending()) return NA;
    double* v = resid->values();
    const sample& over = *estimationSample;
    std::fill(v, v + over.first, NA);
    std::fill(v + over.last + 1, v + resid->observationCount(), NA);
    return ssr;
}

void EqHandler::releaseVariance(sample*& outSample, series*& outVariance) {
    outSample = nullptr;
    outVariance = nullptr;
    if (errorPending()) return;
    archLikelihood(1, nullptr, nullptr, nullptr, 0, nullptr);
    if (errorPending()) return;
    const int length = residuals->observationCount();
    series* made = series::makeUnnamed(length, NA);
    if (made == nullptr || errorPending()) return;
    double* v = made->values();
    for (std::size_t i = 0; i < varianceSeries.size(); ++i)
        v[static_cast<std::size_t>(varianceFirst) + i] = varianceSeries[i];
    outVariance = made;
    outSample = estimationSample.release();
    varianceSeries.clear();
}

// ---------------------------------------------------------------------------
// Start values

void EqHandler::archVarianceStartingValues(double sigma2) {
    const int m = meanCoefCount;
    int a = 0, g = 0, r = 0;
    archCoefficientBlocks(a, g, r);
    auto set = [this](int i, double v) {
        if (double* cell = coefficients[static_cast<std::size_t>(i)].cell()) *cell = v;
    };
    if (arma != nullptr) {
        const int k = structuralCoefCount;
        for (int i = k; i < m; ++i)
            set(i, 0.005);
        for (int i = k + arma->arCount; i < k + arma->arTermCount; ++i)
            set(i, 0.01);
        for (int i = k + arma->arTermCount + arma->maCount; i < m; ++i)
            set(i, 0.01);
    }
    const int q = archOrder, p = garchOrder;
    const bool component =
        archModel == arch::Model::Component || archModel == arch::Model::AsymmetricComponent;
    if (archModel == arch::Model::Egarch) {
        for (int i = m + 1; i < coefCount; ++i)
            set(i, 0.01);
        set(m, std::log(sigma2));
    } else {
        const double c = component ? 1.0 : 0.0;
        const double s = 0.4 / ((c + 1) * (q + p) + 6);
        for (int i = m + 2; i <= g; ++i)
            set(i, s);
        if (component) {
            set(m + 1, 0.5);
            set(g, 0.4 * s);
            set(m, sigma2);
        } else {
            if (p > 0) set(a + 1, 12 * s);
            set(m + 1, 3 * s);
            set(m, r > 0 ? sigma2 : (1 - (p + 6) * s) * sigma2);
        }
    }
    for (int i = g + 1; i < coefCount; ++i)
        set(i, 0.0);
    if (component)
        for (int i = 0; i < permanentRegressorCount; ++i)
            set(m + 3 + i, 0.0);
}

void EqHandler::archStartingValuesList() {
    if (errorPending()) return;
    const double s = startValueScale(equation->options);
    if (s < 0) return;
    const sample& over = *estimationSample;
    const int n = over.includedCount;
    const bool inMean = archInMean != 0 && variables.size() > 1;
    // The fit without the in-mean regressor.
    std::vector<DataColumn> copy;
    for (std::size_t j = 0; j < variables.size(); ++j)
        if (!(inMean && j == 1)) copy.push_back(variables[j]);
    const int k = static_cast<int>(copy.size()) - 1;
    double mean = 0.0;
    for (int t = over.first; t <= over.last; ++t)
        mean += variables[0].raw(t);
    mean /= n;
    // The first count coefficients scaled by s, the constant moved toward
    // the mean of the dependent variable.
    auto scale = [&](int count, const std::vector<DataColumn>& x) {
        if (s >= 1) return;
        for (int j = 0; j < count; ++j) {
            double* cell = coefficients[static_cast<std::size_t>(j)].cell();
            *cell *= s;
            if (x[static_cast<std::size_t>(j) + 1].constant) *cell += (1 - s) * mean;
        }
    };
    auto fit = [&](const std::vector<DataColumn>& x, std::vector<double>& b) {
        const int held = coefCount;
        coefCount = static_cast<int>(x.size()) - 1;
        qrSolve(x, b);
        coefCount = held;
    };
    std::vector<double> b;
    if (k > 0) fit(copy, b);
    if (errorPending()) return;
    if (!inMean) {
        for (int j = 0; j < k; ++j)
            *coefficients[static_cast<std::size_t>(j)].cell() = b[static_cast<std::size_t>(j)];
        scale(k, copy);
    }
    auto residualAt = [&](int t, const std::vector<DataColumn>& x, const double* c, int from) {
        double v = x[0].raw(t);
        for (int j = from; j + 1 < static_cast<int>(x.size()); ++j) {
            const DataColumn& column = x[static_cast<std::size_t>(j) + 1];
            v -= c[j] * (column.constant ? 1.0 : column.raw(t));
        }
        return v;
    };
    std::vector<double> current(static_cast<std::size_t>(structuralCoefCount));
    for (int j = 0; j < structuralCoefCount; ++j)
        current[static_cast<std::size_t>(j)] = *coefficients[static_cast<std::size_t>(j)].cell();
    const double* bc = inMean ? b.data() : current.data();
    double ssr = 0.0;
    std::vector<double>& m = variables.size() > 1 ? variables[1].owned : current;
    const int mShift = inMean ? variables[1].shift : 0;
    // Sums of the regression of e(t)^2 on the previous e^2.
    double sx = 0.0, sy = 0.0, sxy = 0.0, sxx = 0.0, previous = 0.0;
    for (int t = over.first; t <= over.last; ++t) {
        const double e = residualAt(t, copy, bc, 0);
        ssr += e * e;
        if (!inMean) continue;
        m[static_cast<std::size_t>(t + mShift)] = e * e;
        sx += previous;
        sy += e * e;
        sxy += previous * e * e;
        sxx += previous * previous;
        previous = e * e;
    }
    backcastValue = ssr / n;
    if (inMean) {
        double before = 0.0;
        for (int refits = 0;; ++refits) {
            const double sigma2 = backcastValue;
            const double denominator = n * sxx - sx * sx;
            const double slope = denominator != 0.0 ? (n * sxy - sx * sy) / denominator : 0.0;
            const double intercept = (sy - slope * sx) / n;
            auto form = [&](double p) {
                return archInMean == 1 ? std::sqrt(std::max(p, 0.0)) : p;
            };
            // The in-mean regressor rebuilt from the last observation back.
            for (int t = over.last; t >= over.first; --t) {
                double* v = m.data() + mShift;
                double u = sigma2;
                if (t == over.first + 1) u = 0.4 * v[t - 1] + 0.6 * sigma2;
                if (t > over.first + 1) u = 0.4 * v[t - 1] + 0.3 * v[t - 2] + 0.3 * sigma2;
                v[t] = form(intercept + slope * u);
            }
            if (std::fabs(before - sigma2) / (before + sigma2) < 1e-4 || refits == 20) break;
            before = sigma2;
            fit(variables, b);
            if (errorPending()) return;
            for (int j = 0; j < structuralCoefCount; ++j)
                *coefficients[static_cast<std::size_t>(j)].cell() = b[static_cast<std::size_t>(j)];
            double w1 = before, w2 = before;
            sx = sy = sxy = sxx = ssr = 0.0;
            for (int t = over.first; t <= over.last; ++t) {
                const double u = 0.4 * w2 + 0.3 * w1 + 0.3 * before;
                const double p = intercept + slope * u;
                const double e = residualAt(t, variables, b.data(), 1) - b[0] * form(p);
                m[static_cast<std::size_t>(t + mShift)] = e * e;
                sx += u;
                sy += e * e;
                sxy += u * e * e;
                sxx += u * u;
                ssr += e * e;
                w2 = w1;
                w1 = e * e;
            }
            backcastValue = ssr / n;
        }
        scale(structuralCoefCount, variables);
    }
    archVarianceStartingValues(backcastValue);
}

double EqHandler::explicitMeanResiduals(double* e) {
    const sample& over = *estimationSample;
    dependentCode->bindData();
    residualCode->bindData();
    double ssr = 0.0;
    for (int t = over.first; t <= over.last && !errorPending(); ++t) {
        const double y = evaluateAt(*dependentCode, t);
        const double f = evaluateAt(*residualCode, t);
        const double v = isNA(y) || isNA(f) ? NA : y - f;
        e[t] = v;
        ssr += isNA(v) ? 0.0 : v * v;
    }
    return ssr;
}

void EqHandler::archStartingValues() {
    if (errorPending()) return;
    if (startValueScale(equation->options) < 0) return;
    if (isLinear)
        archMeanStartLinear();
    else
        archMeanStartNonlinear();
    if (errorPending()) return;
    const sample& over = *estimationSample;
    std::vector<double> e(static_cast<std::size_t>(residuals->observationCount()), NA);
    const double ssr = explicitMeanResiduals(e.data());
    if (errorPending()) return;
    backcastValue = ssr / over.includedCount;
    archVarianceStartingValues(backcastValue);
}

void EqHandler::archMeanStartLinear() {
    // The mean equation is linear in its coefficients: its residual at 0
    // and the derivatives (the regressors) give the least-squares solution
    // in one solve.
    const int held = coefCount;
    coefCount = structuralCoefCount;
    for (int j = 0; j < structuralCoefCount; ++j)
        *coefficients[static_cast<std::size_t>(j)].cell() = 0.0;
    derivativeMatrix(1);
    coefCount = held;
    if (errorPending()) return;
    const sample& over = *derivativeSample();
    const Matrix& d = *derivatives;
    const int k = structuralCoefCount;
    std::vector<DataColumn> x(static_cast<std::size_t>(k) + 1);
    const int from = over.first;
    for (int j = 0; j <= k; ++j) {
        DataColumn& column = x[static_cast<std::size_t>(j)];
        column.own(from, over.last);
        for (int t = from; t <= over.last; ++t)
            column.owned[static_cast<std::size_t>(t - from)] = *d.cellAddress(j, t - from);
    }
    std::vector<double> b;
    coefCount = k;
    qrSolve(x, b);
    coefCount = held;
    if (errorPending()) return;
    for (int j = 0; j < k; ++j)
        *coefficients[static_cast<std::size_t>(j)].cell() = b[static_cast<std::size_t>(j)];
}

void EqHandler::archMeanStartNonlinear() {
    const int held = coefCount;
    coefCount = structuralCoefCount;
    parameterCount = structuralCoefCount;
    CoefficientCells cells;
    for (int j = 0; j < structuralCoefCount; ++j)
        cells.cells.push_back(coefficients[static_cast<std::size_t>(j)].cell());
    BaseHandler::coefficients = &cells;
    Matrix curvatureInverse(structuralCoefCount, structuralCoefCount);
    BaseHandler::covariance = &curvatureInverse;
    {
        Maximizer optimiser(this, archMeanObjective, archMeanCrossProducts);
        optimiser.minimizeSSR(1.0, 0.001, 0.001, 0);
    }
    BaseHandler::coefficients = nullptr;
    BaseHandler::covariance = nullptr;
    maximizer = nullptr;
    coefCount = held;
    if (errorPending()) return;
    EqEstimates& results = *equation->estimates;
    if (results.messageCount > FirstEstimationMessage)
        results.messages[results.messageCount - 1].appendText(" (for starting values)");
}

// ---------------------------------------------------------------------------
// Numeric scores

void EqHandler::archDerivativeSteps(std::vector<double>& steps) const {
    const int k = coefCount;
    const int m = meanCoefCount;
    const double sigma2 = backcastValue;
    steps.assign(static_cast<std::size_t>(k), 0.0);
    const Maximizer* opt = maximizer;
    bool useDirection = false;
    if (opt != nullptr && opt->direction.length() >= k) {
        const int it = opt->iteration;
        useDirection = (it > 2 && opt->change < 0.5) || (it >= 2 && opt->change < 0.05) || it > 5;
    }
    const double* r = useDirection ? opt->direction.elements() : nullptr;
    const int q = archOrder, p = garchOrder;
    const bool component2 = archModel == arch::Model::Component ||
                            archModel == arch::Model::AsymmetricComponent;
    const int firstEnd = m + q + p + (archModel == arch::Model::Threshold ? 1 : 0);
    const int secondFrom = m + q + p + permanentRegressorCount + 1;
    const int secondEnd =
        m + 2 * q + 2 * p + permanentRegressorCount + (archModel == arch::Model::AsymmetricComponent ? 1 : 0);
    for (int i = 0; i < k; ++i) {
        const double beta = *coefficients[static_cast<std::size_t>(i)].cell();
        double t = 1e-4 * std::fabs(beta);
        if (i == m && archModel != arch::Model::Egarch) {
            t = std::max(10 * t, 1e-6 * sigma2);
            if (r != nullptr) t = std::max(t, 0.01 * std::fabs(r[i]));
            t = std::min(t, 0.001 * sigma2);
        } else {
            t = std::max(t, 1e-10);
            if (r != nullptr) t = std::max(0.01 * t, 0.2 * std::fabs(r[i]));
            const bool inFirst = i >= m + 1 && i <= firstEnd;
            const bool inSecond = component2 && i >= secondFrom && i <= secondEnd;
            if (inFirst || inSecond) {
                t = std::clamp(t, 1e-5, 0.01);
                if (component2) t = std::max(t, 0.001);
            }
        }
        steps[static_cast<std::size_t>(i)] = t;
    }
}

namespace {

// Two doubles side by side (the compiler's vector type).
using Pair = double __attribute__((vector_size(2 * sizeof(double))));
using PairMask = long long __attribute__((vector_size(2 * sizeof(double))));

inline Pair loadPair(const double* p) {
    Pair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline Pair termDifference(Pair a, Pair b, Pair ea, Pair eb, PairMask& wide) {
    const Pair u = (a - b) / (a + b);
    const Pair u2 = u * u;
    Pair s = Pair{1.0 / 17, 1.0 / 17};
    s = s * u2 + 1.0 / 15;
    s = s * u2 + 1.0 / 13;
    s = s * u2 + 1.0 / 11;
    s = s * u2 + 1.0 / 9;
    s = s * u2 + 1.0 / 7;
    s = s * u2 + 1.0 / 5;
    s = s * u2 + 1.0 / 3;
    s = s * u2 + 1.0;
    // |u| <= 0.1 is false for a NaN too.
    const Pair magnitude = (Pair)((PairMask)u & 0x7FFFFFFFFFFFFFFFLL);
    wide |= ~(magnitude <= 0.1);
    return -0.5 * (2 * u * s + (ea * b - eb * a) / (a * b));
}

// The difference of the log likelihood terms of two evaluations at each
// observation, d = -0.5 (log h+ - log h- + e2+ / h+ - e2- / h-), into d.
// The difference of the logarithms is 2 atanh(u), u = (h+ - h-) / (h+ + h-),
// summed as its series where |u| <= 0.1 (the two sides of a difference step
// lie close together; the series is exact to rounding there and needs no
// logarithm), and taken from the logarithms elsewhere. Two observations go
// at a time, without a branch. False when some difference is not a
// finite number (a missing residual, or variances whose product leaves
// the range of doubles).
bool termDifferences(const double* hp, const double* ep, const double* hm, const double* em,
                     double* d, std::size_t n) {
    PairMask wide = {0, 0};
    PairMask unfinite = {0, 0};
    std::size_t r = 0;
    for (; r + 2 <= n; r += 2) {
        const Pair v = termDifference(loadPair(hp + r), loadPair(hm + r), loadPair(ep + r),
                                      loadPair(em + r), wide);
        std::memcpy(d + r, &v, sizeof v);
        unfinite |= ~((Pair)((PairMask)v & 0x7FFFFFFFFFFFFFFFLL) <= 1.7976931348623157e308);
    }
    if (r < n) {
        const Pair v = termDifference(Pair{hp[r], hp[r]}, Pair{hm[r], hm[r]}, Pair{ep[r], ep[r]},
                                      Pair{em[r], em[r]}, wide);
        d[r] = v[0];
        unfinite |= ~((Pair)((PairMask)v & 0x7FFFFFFFFFFFFFFFLL) <= 1.7976931348623157e308);
    }
    if ((wide[0] | wide[1]) != 0) {
        unfinite = PairMask{0, 0};
        for (r = 0; r < n; ++r) {
            const double a = hp[r], b = hm[r];
            if (!(std::fabs((a - b) / (a + b)) <= 0.1))
                d[r] = -0.5 * (std::log(a) - std::log(b) + ep[r] / a - em[r] / b);
            if (!std::isfinite(d[r])) unfinite[0] = -1;
        }
    }
    return (unfinite[0] | unfinite[1]) == 0;
}

} // namespace

bool EqHandler::archScoresAreAnalytic() const {
    // An explicit equation's residual moves only with its right side when
    // the dependent side reads no coefficient.
    const bool meanDerivatives =
        isListSpec || (dependentCode != nullptr && dependentCode->coefList.empty());
    // AR error terms filter the residual's derivatives exactly; MA terms
    // would take them by differences, so those keep the numeric scores.
    const bool armaExact = arma == nullptr || (arma->maTermCount == 0 && arma->maExpandedCount == 0);
    return analyticDerivatives != 0 && meanDerivatives && armaExact && archInMean == 0 &&
           (arma != nullptr || structuralCoefCount == meanCoefCount);
}

bool EqHandler::archAnalyticScores(std::vector<double>* dh, std::vector<double>* slopes) {
    const sample& over = *estimationSample;
    const int f = over.first, n = over.includedCount;
    const std::size_t rows = static_cast<std::size_t>(n);
    const double* e = residuals->values();
    arch::ScoreInput in;
    in.layout = layoutOf(*this);
    const int k = meanCoefCount + in.layout.count();
    if (k != coefCount || varianceSeries.size() != rows) return false;
    coefficientSnapshot.resize(static_cast<std::size_t>(in.layout.count()));
    for (int i = 0; i < in.layout.count(); ++i)
        coefficientSnapshot[static_cast<std::size_t>(i)] =
            *coefficients[static_cast<std::size_t>(meanCoefCount + i)].cell();
    std::vector<const double*> x, meanX;
    for (const DataColumn& c : varianceRegressors)
        x.push_back(c.base + c.shift + f);
    if (arma != nullptr) {
        // The innovations' derivatives (minus them) through the AR filter,
        // one column per mean coefficient after the innovations.
        const int held = coefCount;
        coefCount = meanCoefCount;
        armaDerivatives(armaWork.u.data(), armaWork.w.data(), e);
        coefCount = held;
        if (errorPending() ||
            armaWork.derivatives.size() < static_cast<std::size_t>(meanCoefCount + 1) * rows)
            return false;
        for (int j = 0; j < meanCoefCount; ++j)
            meanX.push_back(armaWork.derivatives.data() + static_cast<std::size_t>(j + 1) * rows);
    } else if (isListSpec) {
        for (int j = 0; j < meanCoefCount; ++j) {
            const DataColumn& c = variables[static_cast<std::size_t>(j) + 1];
            meanX.push_back(c.constant ? nullptr : c.base + c.shift + f);
        }
    } else if (meanCoefCount > 0) {
        // e = y - f(b): the residual moves against the right side, whose
        // derivatives are analytic where the expression has them.
        const bool fresh = archMeanDerivatives == nullptr;
        if (fresh) archMeanDerivatives = std::make_unique<Matrix>(meanCoefCount, n);
        if (errorPending()) return false;
        if (fresh) fillFixedDerivatives(*archMeanDerivatives, over, 0);
        derivativeMatrix(0, archMeanDerivatives.get(), &over);
        if (errorPending()) return false;
        for (int j = 0; j < meanCoefCount; ++j)
            meanX.push_back(archMeanDerivatives->cellAddress(j, 0));
    }
    in.coef = coefficientSnapshot.data();
    in.e = e + f;
    in.h = varianceSeries.data();
    in.n = n;
    in.x = x.data();
    in.h0 = presampleVariance(e, f, over.last, 0.7);
    in.meanCount = meanCoefCount;
    in.meanX = meanX.data();
    in.backcast = backcast != 0;
    if (in.layout.isComponent()) {
        if (permanentSeries.size() != rows) return false;
        in.q = permanentSeries.data();
        in.q0 = presampleVariance(e, f, over.last, 0.8);
    }
    archScoreColumns.assign(static_cast<std::size_t>(k + 1) * rows, 0.0);
    std::fill(archScoreColumns.begin(), archScoreColumns.begin() + static_cast<std::ptrdiff_t>(rows), 1.0);
    if (dh != nullptr) dh->assign(static_cast<std::size_t>(k) * rows, 0.0);
    if (slopes != nullptr) {
        slopes->assign(static_cast<std::size_t>(meanCoefCount) * rows, 1.0);
        for (int j = 0; j < meanCoefCount; ++j)
            if (meanX[static_cast<std::size_t>(j)] != nullptr)
                std::copy(meanX[static_cast<std::size_t>(j)], meanX[static_cast<std::size_t>(j)] + n,
                          slopes->begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(j) * rows));
    }
    return arch::scoreColumns(in, archScoreColumns.data() + rows, dh != nullptr ? dh->data() : nullptr);
}

double EqHandler::archScores() {
    if (errorPending() || estimationSample == nullptr) return 0.0;
    if (archScoresAreAnalytic()) {
        int problem = 1;
        const double l0 = archLikelihood(1, nullptr, nullptr, nullptr, 0, &problem);
        if (errorPending()) return 0.0;
        // Where some variance is unusable the numeric scores below take
        // over: they shorten their steps around such points.
        if (problem == 0 && archAnalyticScores(nullptr)) return l0;
    }
    const int k = coefCount;
    const int n = estimationSample->includedCount;
    const std::size_t rows = static_cast<std::size_t>(n);
    archScoreColumns.assign(static_cast<std::size_t>(k + 1) * rows, 0.0);
    std::fill(archScoreColumns.begin(), archScoreColumns.begin() + static_cast<std::ptrdiff_t>(rows), 1.0);
    std::vector<double> steps;
    archDerivativeSteps(steps);
    std::vector<char> marked(static_cast<std::size_t>(k), 0);
    std::vector<double> plus, minus, atEstimates;
    const double l0 = archLikelihood(1, &atEstimates, nullptr, nullptr, 0, nullptr);
    if (errorPending()) return 0.0;
    minus = atEstimates;
    const bool fast = fastDerivatives != 0;
    auto column = [&](int i) { return archScoreColumns.data() + static_cast<std::size_t>(i + 1) * rows; };

    // The first difference of coefficient i from whole evaluations, the step
    // halved while either side has an unusable variance. False when the
    // scores end (a break or a pending error).
    auto differenceWhole = [&](int i) {
        double* cell = coefficients[static_cast<std::size_t>(i)].cell();
        const double beta = *cell;
        const int recompute = i < meanCoefCount ? 1 : 0;
        double& h = steps[static_cast<std::size_t>(i)];
        const double firstStep = h;
        int problemPlus = 1, problemMinus = 0;
        if (fast) minus = atEstimates;
        while (h > 1e-5 * firstStep && (problemPlus || problemMinus)) {
            if (pumpMessages() != 0) return false;
            clearError();
            *cell = beta + h;
            archLikelihood(recompute, &plus, nullptr, nullptr, 0, &problemPlus);
            problemMinus = 0;
            if (!fast && !errorPending()) {
                *cell = beta - h;
                archLikelihood(recompute, &minus, nullptr, nullptr, 0, &problemMinus);
            }
            *cell = beta;
            if (problemPlus || problemMinus || errorPending()) h /= 2;
        }
        if (errorPending() || problemPlus || problemMinus) {
            if (maximizer != nullptr) maximizer->derivativesFailed = 1;
            marked[static_cast<std::size_t>(i)] = 1;
            return !errorPending();
        }
        const double d = fast ? h : 2 * h;
        double* out = column(i);
        for (std::size_t r = 0; r < rows; ++r)
            out[r] = (plus[r] - minus[r]) / d;
        if (maximizer == nullptr)
            for (std::size_t r = 0; r < rows; ++r)
                if (plus[r] <= arch::Unusable || minus[r] <= arch::Unusable) out[r] = NA;
        return true;
    };

    // The variances and squared residuals with coefficient i at value, into
    // h and e2; false when some variance is unusable or an error is pending.
    auto sideVariances = [&](int i, double value, int recompute, std::vector<double>& h,
                             std::vector<double>& e2) {
        double* cell = coefficients[static_cast<std::size_t>(i)].cell();
        const double beta = *cell;
        *cell = value;
        archVarianceOnly = 1;
        int problem = 1;
        archLikelihood(recompute, nullptr, nullptr, nullptr, 0, &problem);
        archVarianceOnly = 0;
        *cell = beta;
        if (problem || errorPending()) return false;
        h.swap(varianceSeries);
        e2.swap(squaredResiduals);
        return true;
    };
    // The differences of the terms at beta + step and beta - step into out;
    // false when they cannot be formed from variances alone.
    auto differencePair = [&](int i, double step, int recompute, double* out) {
        const double beta = *coefficients[static_cast<std::size_t>(i)].cell();
        return sideVariances(i, beta + step, recompute, archPlusH, archPlusE2) &&
               sideVariances(i, beta - step, recompute, archMinusH, archMinusE2) &&
               termDifferences(archPlusH.data(), archPlusE2.data(), archMinusH.data(),
                               archMinusE2.data(), out, rows);
    };

    // GARCH(1,1) and TARCH(1,1) without an in-mean term: the four sides of a
    // variance coefficient (the first step and the half step) in one pass
    // over the residuals of the estimates, then both differences. False
    // when some side has an unusable variance (the pair and whole
    // evaluations below take over).
    const bool lanes = !fast && archInMean == 0 && archOrder == 1 && garchOrder == 1 &&
                       (archModel == arch::Model::Garch || archModel == arch::Model::Threshold);
    std::vector<char> extrapolated(static_cast<std::size_t>(k), 0);
    std::vector<double> laneCoefficients;
    std::vector<const double*> laneRegressors;
    auto fourSides = [&](int i) {
        const sample& over = *estimationSample;
        const int f = over.first;
        double* e = residuals->values();
        const double h0 = presampleVariance(e, f, over.last, 0.7);
        if (isNA(h0) || !(h0 == h0)) return false;
        arch::RecursionInput in;
        in.layout = layoutOf(*this);
        const int count = in.layout.count();
        const std::size_t at = static_cast<std::size_t>(i - meanCoefCount);
        laneCoefficients.resize(4 * static_cast<std::size_t>(count));
        for (int l = 0; l < 4; ++l)
            for (int j = 0; j < count; ++j)
                laneCoefficients[static_cast<std::size_t>(l * count + j)] =
                    *coefficients[static_cast<std::size_t>(meanCoefCount + j)].cell();
        const double beta = laneCoefficients[at];
        const double step = steps[static_cast<std::size_t>(i)];
        laneCoefficients[at] = beta + step;
        laneCoefficients[static_cast<std::size_t>(count) + at] = beta - step;
        laneCoefficients[2 * static_cast<std::size_t>(count) + at] = beta + step / 2;
        laneCoefficients[3 * static_cast<std::size_t>(count) + at] = beta - step / 2;
        laneRegressors.clear();
        for (const DataColumn& c : varianceRegressors)
            laneRegressors.push_back(c.base + c.shift + f);
        in.e = e + f;
        in.n = n;
        in.x = laneRegressors.data();
        in.h0 = h0;
        in.floor = 1e-10 * backcastValue;
        in.backcastValue = backcastValue;
        in.expectedFrom = n;
        for (std::vector<double>* v : {&archPlusH, &archMinusH, &archHalfPlusH, &archHalfMinusH,
                                       &archPlusE2, &archPairDifference})
            v->resize(rows);
        const double* c4[4] = {laneCoefficients.data(), laneCoefficients.data() + count,
                               laneCoefficients.data() + 2 * count,
                               laneCoefficients.data() + 3 * count};
        double* const h4[4] = {archPlusH.data(), archMinusH.data(), archHalfPlusH.data(),
                               archHalfMinusH.data()};
        const double* e2 = archPlusE2.data();
        if (!arch::garch11Lanes(in, c4, h4, archPlusE2.data())) return false;
        double* out = column(i);
        if (!termDifferences(h4[0], e2, h4[1], e2, out, rows)) return false;
        for (std::size_t r = 0; r < rows; ++r)
            out[r] /= 2 * step;
        // A half step whose difference cannot be formed leaves the first one.
        double* half = archPairDifference.data();
        if (termDifferences(h4[2], e2, h4[3], e2, half, rows))
            for (std::size_t r = 0; r < rows; ++r)
                out[r] = (4 * half[r] / step - out[r]) / 3;
        extrapolated[static_cast<std::size_t>(i)] = 1;
        return true;
    };

    // The first differences. With central differences both sides come from
    // variance passes alone (the terms' difference needs no likelihood
    // sum); a side with an unusable variance takes whole evaluations, which
    // halve the step.
    for (int i = k - 1; i >= 0; --i) {
        if (lanes && i >= meanCoefCount && fourSides(i)) continue;
        if (!fast) {
            const double h = steps[static_cast<std::size_t>(i)];
            double* out = column(i);
            if (differencePair(i, h, i < meanCoefCount ? 1 : 0, out)) {
                for (std::size_t r = 0; r < rows; ++r)
                    out[r] /= 2 * h;
                continue;
            }
        }
        if (!differenceWhole(i)) return 0.0;
    }
    if (fast) return l0;
    // One Richardson step at half the steps. The first evaluation forms the
    // residuals at the estimates again: the last step above left those of a
    // moved mean coefficient.
    archPairDifference.resize(rows);
    for (int i = k - 1; i >= 0; --i) {
        if (marked[static_cast<std::size_t>(i)] || extrapolated[static_cast<std::size_t>(i)]) continue;
        const int recompute = (i < meanCoefCount || i == k - 1) ? 1 : 0;
        const double h = steps[static_cast<std::size_t>(i)];
        if (differencePair(i, h / 2, recompute, archPairDifference.data())) {
            double* out = column(i);
            const double* half = archPairDifference.data();
            for (std::size_t r = 0; r < rows; ++r)
                out[r] = (4 * half[r] / h - out[r]) / 3;
        } else if (errorPending()) {
            if (pendingErrorCode() == err::UserBreak) return 0.0;
            clearError();
        }
    }
    return l0;
}

// ---------------------------------------------------------------------------
// Robust covariance

void EqHandler::archRobustOption() {
    if (!errorPending() && hasOptionWord("H")) bollerslevWooldridge();
}

void EqHandler::bollerslevWooldridge() {
    if (errorPending() || estimationSample == nullptr) return;
    const int k = coefCount;
    const int n = estimationSample->includedCount;
    const int f = estimationSample->first;
    const std::size_t rows = static_cast<std::size_t>(n);
    bool failed = false;
    std::vector<double> e0(rows), h0(rows), ep(rows), em(rows), hp(rows), hm(rows);
    // Information columns (two per coefficient) and score columns.
    std::vector<double> infoE(static_cast<std::size_t>(k) * rows), infoH(infoE.size()),
        score(infoE.size());
    auto evaluate = [&](std::vector<double>& e, std::vector<double>& h) {
        archLikelihood(1, nullptr, nullptr, nullptr, 0, nullptr);
        if (errorPending()) return false;
        const double* r = residuals->values() + f;
        std::copy(r, r + n, e.begin());
        std::copy(varianceSeries.begin(), varianceSeries.begin() + n, h.begin());
        return true;
    };
    failed = !evaluate(e0, h0);
    // The analytic derivatives of the residuals (minus the mean regressors)
    // and of the variances where the scores have them.
    bool analytic = false;
    std::vector<double> dh, slopes;
    if (!failed && archScoresAreAnalytic() && archAnalyticScores(&dh, &slopes)) {
        analytic = true;
        for (int j = 0; j < k; ++j) {
            const std::size_t at = static_cast<std::size_t>(j) * rows;
            for (std::size_t t = 0; t < rows; ++t) {
                const double de = j < meanCoefCount ? slopes[at + t] : 0.0;
                score[at + t] = archScoreColumns[at + rows + t];
                infoE[at + t] = de / std::sqrt(h0[t]);
                infoH[at + t] = dh[at + t] / (std::sqrt(2.0) * h0[t]);
            }
        }
    }
    double delta = 0.0;
    for (int j = 0; j < k && !failed; ++j)
        delta += std::max(1e-5 * std::fabs(*coefficients[static_cast<std::size_t>(j)].cell()), 1e-8);
    delta /= k;
    for (int j = 0; j < k && !failed && !analytic; ++j) {
        double* cell = coefficients[static_cast<std::size_t>(j)].cell();
        const double beta = *cell;
        double* de = infoE.data() + static_cast<std::size_t>(j) * rows;
        double* dh = infoH.data() + static_cast<std::size_t>(j) * rows;
        *cell = beta + delta;
        failed = !evaluate(ep, hp);
        *cell = beta - delta;
        failed = failed || !evaluate(em, hm);
        *cell = beta;
        if (failed) break;
        for (std::size_t t = 0; t < rows; ++t) {
            de[t] = -(ep[t] - em[t]) / (2 * delta);
            dh[t] = (hp[t] - hm[t]) / (2 * delta);
        }
        *cell = beta + delta / 2;
        failed = !evaluate(ep, hp);
        *cell = beta - delta / 2;
        failed = failed || !evaluate(em, hm);
        *cell = beta;
        if (failed) break;
        double* s = score.data() + static_cast<std::size_t>(j) * rows;
        for (std::size_t t = 0; t < rows; ++t) {
            de[t] = (4 * (-(ep[t] - em[t]) / delta) - de[t]) / 3;
            dh[t] = (4 * ((hp[t] - hm[t]) / delta) - dh[t]) / 3;
            s[t] = de[t] * e0[t] / h0[t] + 0.5 * dh[t] * (e0[t] * e0[t] - h0[t]) / (h0[t] * h0[t]);
            de[t] /= std::sqrt(h0[t]);
            dh[t] /= std::sqrt(2.0) * h0[t];
        }
    }
    if (!failed) failed = !evaluate(ep, hp);
    TriangularMatrix a(k);
    std::vector<double> b(static_cast<std::size_t>(k) * k, 0.0);
    if (!failed) {
        for (int c = 0; c < k; ++c)
            for (int r = c; r < k; ++r) {
                const double* ec = infoE.data() + static_cast<std::size_t>(c) * rows;
                const double* er = infoE.data() + static_cast<std::size_t>(r) * rows;
                const double* hc = infoH.data() + static_cast<std::size_t>(c) * rows;
                const double* hr = infoH.data() + static_cast<std::size_t>(r) * rows;
                const double* sc = score.data() + static_cast<std::size_t>(c) * rows;
                const double* sr = score.data() + static_cast<std::size_t>(r) * rows;
                double sa = 0.0, sb = 0.0;
                for (std::size_t t = 0; t < rows; ++t) {
                    sa += ec[t] * er[t] + hc[t] * hr[t];
                    sb += sc[t] * sr[t];
                }
                *a.cellAddress(c, r) = sa;
                b[static_cast<std::size_t>(c) * k + r] = sb;
                b[static_cast<std::size_t>(r) * k + c] = sb;
            }
        a.invertSymmetric();
        failed = errorPending();
    }
    std::vector<double> v(static_cast<std::size_t>(k) * k, 0.0);
    if (!failed) {
        // V = A^-1 B A^-1.
        std::vector<double> ai(static_cast<std::size_t>(k) * k), ab(ai.size(), 0.0);
        for (int c = 0; c < k; ++c)
            for (int r = 0; r < k; ++r)
                ai[static_cast<std::size_t>(c) * k + r] = *a.cellAddress(std::min(c, r), std::max(c, r));
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                double sum = 0.0;
                for (int l = 0; l < k; ++l)
                    sum += ai[static_cast<std::size_t>(i) * k + l] * b[static_cast<std::size_t>(l) * k + j];
                ab[static_cast<std::size_t>(i) * k + j] = sum;
            }
        for (int i = 0; i < k; ++i)
            for (int j = 0; j < k; ++j) {
                double sum = 0.0;
                for (int l = 0; l < k; ++l)
                    sum += ab[static_cast<std::size_t>(i) * k + l] * ai[static_cast<std::size_t>(l) * k + j];
                v[static_cast<std::size_t>(i) * k + j] = sum;
            }
        for (int i = 0; i < k && !failed; ++i)
            failed = !(v[static_cast<std::size_t>(i) * k + i] > 1e-90);
    }
    if (failed) {
        if (pendingErrorCode() == err::UserBreak) return;
        clearError();
        setStatusLineText("Unable to compute robust standard errors");
        beepDefault();
        return;
    }
    TriangularMatrix* cov = coefCovariance();
    if (cov == nullptr) return;
    for (int c = 0; c < k; ++c)
        for (int r = c; r < k; ++r)
            *cov->cellAddress(c, r) = 0.5 * (v[static_cast<std::size_t>(c) * k + r] +
                                              v[static_cast<std::size_t>(r) * k + c]);
    equation->estimates->addMessage(vstring("Bollerslev-Wooldrige robust standard errors & covariance"));
}

// ---------------------------------------------------------------------------
// The run

void EqHandler::estimateARCH() {
    if (errorPending()) return;
    const sample& over = *estimationSample;
    if (over.includedCount != over.last - over.first + 1) {
        raiseError(err::ArchNeedsContinuousSample);
        return;
    }
    checkArchOptionWords(equation->options);
    if (errorPending()) return;
    if (!bindCoefficientCells(*this, err::InternalError)) return;
    if (!resetArmaWork(false)) return;
    backcastValue = NA;
    if (isListSpec)
        archStartingValuesList();
    else
        archStartingValues();
    if (arma != nullptr) arma->expandCoefficients();
    reportArchSettings(*this);
    if (errorPending()) return;

    const int k = coefCount;
    parameterCount = k;
    BaseHandler::coefficients = &coefficientCells;
    Matrix curvatureInverse(k, k);
    BaseHandler::covariance = &curvatureInverse;
    const double savedTolerance = convergenceCriterion;
    convergenceCriterion *= 0.8333333333333334;
    {
        Maximizer optimiser(this, archObjective, archCrossProducts);
        if (hasOptionWord("B"))
            optimiser.runStepSearch(0.2);
        else
            optimiser.runMarquardt(1.0, 0.001);
    }
    convergenceCriterion = savedTolerance;
    BaseHandler::covariance = nullptr;
    maximizer = nullptr;
    if (errorPending()) return;

    double ssr = 0.0;
    const double logL = archLikelihood(1, nullptr, nullptr, &ssr, 0, nullptr);
    if (errorPending()) return;
    double* values = residuals->values();
    std::fill(values, values + over.first, NA);
    std::fill(values + over.last + 1, values + residuals->observationCount(), NA);
    presetSSR = ssr > 0 ? ssr : 1e-300;
    computeFitStatistics();
    presetSSR = 0.0;
    if (errorPending()) return;
    summary_stat& stats = *equation->estimates->statistics;
    const int n = over.includedCount;
    stats.setValue(Stat::LogLikelihood, logL);
    stats.setValue(Stat::Akaike, (-2 * logL + 2 * k) / n);
    stats.setValue(Stat::Schwarz, (k * std::log(static_cast<double>(n)) - 2 * logL) / n);
    stats.setValue(Stat::ArchBackcast, backcastValue);
    // F-statistic and its probability belong to least squares.
    stats.setValue(Stat::FStatistic, NA);
    stats.setValue(Stat::FProbability, NA);
    if (!covarianceFromCurvature(curvatureInverse, k)) return;
    archRobustOption();
    if (errorPending()) return;
    if (arma != nullptr) {
        delete equation->estimates->auxiliaryMatrix;
        equation->estimates->auxiliaryMatrix = arma->invertedRoots(false).release();
        arma->firstObservation = over.first;
    }
    const char* variance = backcast ? "Variance backcast: ON" : "Variance backcast: OFF";
    if (arma != nullptr && arma->maTermCount > 0) {
        EqEstimates& results = *equation->estimates;
        const int before = results.messageCount;
        addBackcastMessages();
        if (results.messageCount > before) {
            vstring& last = results.messages[results.messageCount - 1];
            last.appendText(", ");
            last.appendText(variance);
        }
    } else {
        equation->estimates->addMessage(vstring(variance));
    }
    armaWork = ArmaWork();
}
