// derivative_views.cpp - the gradient and derivative tables, their series as a spreadsheet, a
// graph or a named group (GRADS, DERIVS, MAKEGRADS, MAKEDERIVS).
//
// Every view runs in a fresh handler made with coefficient mode 1: the
// handler writes the equation's estimates into its coefficients and puts
// the values it found back when it goes, so the views read the estimates
// whatever C holds meanwhile; an equation without estimates is read at the
// coefficients' current values.
//
// Per-observation terms, one column per coefficient over the rows of the
// estimation sample (row 0 its first observation, NA where it excludes):
//   least squares (LS, TSLS)  gradient -2 w e x w with e the residual, w the
//                             weight (1 without) and x the regressor (the
//                             first-stage fit for TSLS) or the derivative of
//                             the right side of a nonlinear equation;
//   binary                    the generalized residual times the regressor;
//   count                     the count model's residual factor times the
//                             regressor (the information routine's score);
//   ordered, censored         the scores the information routine sums;
//   ARCH                      the numeric scores of the likelihood;
//   derivatives               minus the regressor or the derivative of the
//                             right side (the derivative of the residual).
// The gradient table sums the terms (the likelihood families take the
// information routine's gradient) and shows the Newton direction: the step
// to the optimum of the local quadratic model, H^-1 g for a likelihood
// with H its information block, H^-1 X'w^2 e (= -H^-1 g / 2) for least
// squares with H the cross products of the regressor columns; NA everywhere
// when H is not positive definite.
#include "estimation/derivative_views.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/limited_dependent.h"
#include "estimation/method_codes.h"
#include "expr/equation_array.h"
#include "expr/symbolic_services.h"
#include "numeric/dense_kernels.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "table/spreadsheet.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace cellalign;

const char* const NoStructuralCoefficients = "in regression portion of specification";

bool leastSquaresFamily(int family) {
    return family == MethodCode::LeastSquares || family == MethodCode::TwoStage ||
           family == MethodCode::Gmm;
}

bool likelihoodFamily(int family) {
    return family == MethodCode::BinaryFamily || family == MethodCode::CountFamily ||
           family == MethodCode::OrderedFamily || family == MethodCode::CensoredFamily;
}

const char* speedWord(const EqHandler& h) {
    return h.fastDerivatives == 1 ? "fast" : "accurate";
}

// The equation's first `count` coefficient names, "" past the last.
std::vector<std::string> coefficientWords(const Equation& eq, int count) {
    std::vector<std::string> names = eq.coefficientNames != nullptr
                                         ? blankSeparatedWords(eq.coefficientNames->text())
                                         : std::vector<std::string>();
    names.resize(static_cast<std::size_t>(std::max(count, 0)));
    return names;
}

// The handler of the equation at its estimates (at the coefficients'
// current values without them) with the data prepared as the estimation
// prepares them; null (and released) on an error. Releasing it puts the
// coefficients' values back.
class ViewHandler {
  public:
    explicit ViewHandler(Equation& equation) : eq_(equation) {
        eq_.newEstimator(1, 0, 1);
        if (errorPending() || eq_.handler == nullptr) return;
        EqHandler& h = *eq_.handler;
        // The likelihoods work in a residual series: a scratch one, never
        // RESID.
        workfile* wf = currentWorkfile();
        scratch_.reset(series::makeUnnamed(wf != nullptr ? wf->observationCount() : 0, NA));
        if (h.residuals == nullptr) h.residuals = scratch_.get();
        h.prepareEstimation();
        if (!errorPending() && likelihoodFamily(h.familyCode)) h.prepareLimited();
        if (!errorPending() && h.estimationSample != nullptr) handler_ = &h;
    }
    ~ViewHandler() {
        if (eq_.handler != nullptr && eq_.handler->residuals == scratch_.get())
            eq_.handler->residuals = nullptr;
        eq_.releaseHandler();
    }
    ViewHandler(const ViewHandler&) = delete;
    ViewHandler& operator=(const ViewHandler&) = delete;
    EqHandler* get() const { return handler_; }

  private:
    Equation& eq_;
    EqHandler* handler_ = nullptr;
    std::unique_ptr<series> scratch_;
};

// Per-observation terms: `columns` columns of the rows first..last.
struct Terms {
    int first = 0;
    int last = -1;
    int columns = 0;
    std::vector<double> cells;
    void size(const sample& over, int k) {
        first = over.first;
        last = over.last;
        columns = k;
        cells.assign(static_cast<std::size_t>(k) * rows(), NA);
    }
    std::size_t rows() const { return last >= first ? std::size_t(last - first + 1) : 0; }
    double& at(int column, int t) {
        return cells[std::size_t(column) * rows() + std::size_t(t - first)];
    }
    double at(int column, int t) const {
        return cells[std::size_t(column) * rows() + std::size_t(t - first)];
    }
};

// The ARMA form of the fit: column 0 of the handler's ARMA derivative data
// the innovations, column j + 1 the derivative of the fitted value by
// coefficient j (the regression, AR and MA coefficients; for TSLS the
// first-stage fit of a regressor at t), one row per included observation.
bool armaColumns(EqHandler& h, std::vector<double>& e, Terms& x) {
    const sample& over = *h.estimationSample;
    workfile* wf = currentWorkfile();
    const int length = wf != nullptr ? wf->observationCount() : 0;
    if (length <= over.last) {
        raiseError(err::InternalError);
        return false;
    }
    if (h.familyCode == MethodCode::TwoStage) h.buildInstruments(h.variables);
    if (errorPending()) return false;
    EqHandler::ArmaWork& work = h.armaWork;
    work.u.assign(std::size_t(length), NA);
    work.w.assign(std::size_t(length), NA);
    work.e.assign(std::size_t(length), NA);
    h.armaResiduals(work.e.data(), work.u.data(), work.w.data());
    h.armaDerivatives(work.u.data(), work.w.data(), work.e.data());
    if (errorPending()) return false;
    const int k = h.coefCount;
    const std::size_t n = std::size_t(work.rows);
    if (work.derivatives.size() < std::size_t(k + 1) * n) {
        raiseError(err::InternalError);
        return false;
    }
    x.size(over, k);
    e.assign(x.rows(), NA);
    std::size_t r = 0;
    for (int t = over.first; t <= over.last && r < n; ++t) {
        if (!over.isIncluded(t)) continue;
        e[std::size_t(t - over.first)] = work.derivatives[r];
        for (int j = 0; j < k; ++j)
            x.at(j, t) = work.derivatives[std::size_t(j + 1) * n + r];
        ++r;
    }
    return true;
}

// Nonlinear TSLS: the derivative columns replaced by their fits on the
// instruments (the objective e'P e has the gradient -2 (P d)'e).
bool projectOnInstruments(EqHandler& h, Terms& x) {
    const sample& over = *h.estimationSample;
    std::vector<DataColumn> columns(std::size_t(x.columns) + 1);
    columns[0].own(over.first, over.last);
    for (int j = 0; j < x.columns; ++j) {
        DataColumn& c = columns[std::size_t(j) + 1];
        c.own(over.first, over.last);
        for (int t = over.first; t <= over.last; ++t)
            c.owned[std::size_t(t - over.first)] = x.at(j, t);
    }
    h.buildInstruments(columns);
    if (errorPending()) return false;
    if (h.instrumentFit.size() < columns.size()) {
        raiseError(err::InternalError);
        return false;
    }
    for (int j = 0; j < x.columns; ++j)
        for (int t = over.first; t <= over.last; ++t)
            if (over.isIncluded(t)) x.at(j, t) = h.instrumentFit[std::size_t(j) + 1].at(t);
    return true;
}

// The least-squares columns of the fit over the sample: the residual e and
// the columns x of regressors (first-stage fits for TSLS unless raw) or
// derivatives of the right side of a nonlinear equation (projected on the
// instruments for TSLS unless raw); with ARMA terms and not raw the ARMA
// form, one column per coefficient, e the innovations.
bool leastSquaresColumns(EqHandler& h, bool raw, std::vector<double>& e, Terms& x) {
    const sample& over = *h.estimationSample;
    if (h.arma != nullptr && !raw && h.isExpression == 0) return armaColumns(h, e, x);
    // The regression coefficients: ARMA and ARCH variance coefficients
    // have no column of their own here.
    const int k = h.variables.empty() || h.arma != nullptr || h.familyCode == MethodCode::Arch
                      ? h.structuralCoefCount
                      : h.coefCount;
    x.size(over, k);
    e.assign(x.rows(), NA);
    if (!h.variables.empty()) {
        const std::vector<DataColumn>& data = h.regressorsOrInstruments(raw);
        if (errorPending() || static_cast<int>(data.size()) < k + 1) {
            raiseErrorIfNone(err::InternalError);
            return false;
        }
        for (int t = over.first; t <= over.last && !errorPending(); ++t) {
            if (!over.isIncluded(t)) continue;
            e[std::size_t(t - over.first)] = h.residualAt(t);
            for (int j = 0; j < k; ++j) {
                const DataColumn& c = data[std::size_t(j) + 1];
                x.at(j, t) = c.constant ? 1.0 : c.at(t);
            }
        }
        return !errorPending();
    }
    Matrix d(1 + k, static_cast<int>(x.rows()));
    if (errorPending()) return false;
    h.derivativeMatrix(1, &d);
    if (errorPending()) return false;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        e[std::size_t(t - over.first)] = *d.cellAddress(0, t - over.first);
        for (int j = 0; j < k; ++j)
            x.at(j, t) = *d.cellAddress(j + 1, t - over.first);
    }
    if (!raw && h.familyCode == MethodCode::TwoStage) return projectOnInstruments(h, x);
    return true;
}

double weightAt(const EqHandler& h, int t) {
    return h.hasWeights ? h.weightSeries.at(t) : 1.0;
}

// The score of the negative binomial's shape coefficient s (the last one)
// at each observation: with a = exp(s), q = 1/a, m the mean and r the
// generalized residual (y - m)/(1 + a m),
//   -q (digamma(y + q) - digamma(q) - log(1 + a m)) + r,
// after the log likelihood has filled the index and residual values.
void negbinShapeScores(const EqHandler& h, Terms& out) {
    const sample& over = *h.estimationSample;
    const int k = h.coefCount;
    if (k < 1 || h.coefficients.empty() || h.coefficients.back().cell() == nullptr) return;
    const double a = std::exp(*h.coefficients.back().cell());
    const double q = 1 / a;
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        const std::size_t i = std::size_t(t);
        if (i >= h.indexValues.size() || i >= h.familyValues.size()) break;
        const double y = h.variables[0].at(t);
        const double m = std::exp(h.indexValues[i]);
        const double r = h.familyValues[i];
        const double psi = negbinShapeDigamma(y, m, a, q);
        const double score = -q * psi + r;
        out.at(k - 1, t) = isNA(score) || !std::isfinite(score) ? NA : score;
    }
}

// The per-observation gradient terms of the objective; x receives the
// columns the curvature is formed from (least squares) or nothing.
bool gradientTerms(EqHandler& h, Terms& out, Terms* x) {
    if (errorPending()) return false;
    const sample& over = *h.estimationSample;
    const int k = h.coefCount;
    if (leastSquaresFamily(h.familyCode)) {
        std::vector<double> e;
        Terms columns;
        if (!leastSquaresColumns(h, false, e, columns)) return false;
        out.size(over, columns.columns);
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double w = weightAt(h, t);
            const double r = w * e[std::size_t(t - over.first)];
            for (int j = 0; j < columns.columns; ++j) {
                const double v = columns.at(j, t);
                out.at(j, t) = isNA(r) || isNA(v) || isNA(w) ? NA : -2 * r * v * w;
                if (!isNA(w) && !isNA(v)) columns.at(j, t) = v * w;
            }
        }
        if (x != nullptr) *x = std::move(columns);
        return true;
    }
    out.size(over, k);
    if (h.familyCode == MethodCode::Arch) {
        h.archScores();
        if (errorPending()) return false;
        const std::size_t n = static_cast<std::size_t>(over.includedCount);
        if (h.archScoreColumns.size() < std::size_t(k + 1) * n) {
            raiseError(err::InternalError);
            return false;
        }
        std::size_t row = 0;
        for (int t = over.first; t <= over.last && row < n; ++t) {
            if (!over.isIncluded(t)) continue;
            for (int j = 0; j < k; ++j)
                out.at(j, t) = h.archScoreColumns[std::size_t(j + 1) * n + row];
            ++row;
        }
        return true;
    }
    if (h.familyCode == MethodCode::BinaryFamily || h.familyCode == MethodCode::CountFamily) {
        const bool binary = h.familyCode == MethodCode::BinaryFamily;
        std::vector<double> residual;
        if (!h.limitedResidualsAt(residual, binary ? 2 : 0)) return false;
        const double scale = h.methodCode == MethodCode::CountNormal ? 1 / h.qmlParameter : 1.0;
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            const double r = binary ? residual[std::size_t(t)]
                                    : h.familyValues[std::size_t(t)] * scale;
            for (int j = 0; j < k && j + 1 < static_cast<int>(h.variables.size()); ++j) {
                const double v = h.variables[std::size_t(j) + 1].at(t);
                out.at(j, t) = isNA(r) || isNA(v) ? NA : r * v;
            }
        }
        if (!binary && h.methodCode == MethodCode::CountNegBinomial) negbinShapeScores(h, out);
        return true;
    }
    if (h.familyCode == MethodCode::OrderedFamily || h.familyCode == MethodCode::CensoredFamily) {
        workfile* wf = currentWorkfile();
        const std::size_t length = std::size_t(std::max(
            wf != nullptr ? wf->observationCount() : 0, over.last + 1));
        std::vector<double> scores;
        const bool made = h.familyCode == MethodCode::OrderedFamily
                              ? h.orderedScores(scores, length)
                              : h.censoredScores(scores, length);
        if (!made) return false;
        for (int t = over.first; t <= over.last; ++t) {
            if (!over.isIncluded(t)) continue;
            for (int j = 0; j < k; ++j) {
                const double v = scores[std::size_t(j) * length + std::size_t(t)];
                out.at(j, t) = std::isfinite(v) ? v : NA;
            }
        }
        return true;
    }
    raiseError(err::NotAvailableForMethod);
    return false;
}

// True when the equation's residual has derivatives by structural
// coefficients: a least-squares or ARCH family with structural
// coefficients; otherwise false with the error raised.
bool hasStructuralDerivatives(const EqHandler& h) {
    if (!leastSquaresFamily(h.familyCode) && h.familyCode != MethodCode::Arch) {
        raiseError(err::NotAvailableForMethod);
        return false;
    }
    if (h.structuralCoefCount == 0) {
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring(NoStructuralCoefficients));
        return false;
    }
    return true;
}

// The per-observation derivatives of the residual by the structural
// coefficients.
bool derivativeTerms(EqHandler& h, Terms& out) {
    if (errorPending()) return false;
    if (!hasStructuralDerivatives(h)) return false;
    std::vector<double> e;
    Terms x;
    if (!leastSquaresColumns(h, true, e, x)) return false;
    const sample& over = *h.estimationSample;
    out.size(over, h.structuralCoefCount);
    for (int t = over.first; t <= over.last; ++t) {
        if (!over.isIncluded(t)) continue;
        for (int j = 0; j < h.structuralCoefCount && j < x.columns; ++j) {
            const double v = x.at(j, t);
            out.at(j, t) = isNA(v) ? NA : -v;
        }
    }
    return true;
}

// Solves H d = g through the Cholesky factor of the k x k matrix H
// (column-major); false when H is not positive definite or g has an NA.
bool newtonStep(std::vector<double> h, int k, const std::vector<double>& g, std::vector<double>& d) {
    if (!dense::choleskyLower<dense::ColumnMajor>(h.data(), k, dense::PositivePivot{})) return false;
    for (int i = 0; i < k; ++i)
        if (isNA(g[std::size_t(i)])) return false;
    d = g;
    dense::choleskySolve<dense::ColumnMajor>(h.data(), k, d.data());
    return true;
}

// The gradient g and the Newton direction; the pending error is cleared so
// that whatever failed shows as NA.
void gradientAndDirection(EqHandler& h, std::vector<double>& g, std::vector<double>& direction) {
    const int k = h.coefCount;
    g.assign(std::size_t(k), NA);
    direction.assign(std::size_t(k), NA);
    std::vector<double> curvature(std::size_t(k) * k, 0.0);
    bool haveCurvature = false;
    if (likelihoodFamily(h.familyCode)) {
        // The likelihood works in a residual series: a scratch one, never
        // RESID.
        workfile* wf = currentWorkfile();
        std::unique_ptr<series> scratch(
            series::makeUnnamed(wf != nullptr ? wf->observationCount() : 0, NA));
        series* kept = h.residuals;
        h.residuals = scratch.get();
        h.limitedLogLikelihood();
        TriangularMatrix info(k + 1);
        h.limitedInformation(info, 1);
        if (!errorPending())
            for (int j = 0; j < k; ++j)
                g[std::size_t(j)] = *info.cellAddress(0, j + 1);
        // With the option B the curvature is the outer product of the scores.
        const int useHessian = h.hasOptionWord("B") ? 0 : 1;
        if (!errorPending() && useHessian == 0) h.limitedInformation(info, 0);
        if (!errorPending()) {
            for (int i = 0; i < k; ++i)
                for (int j = 0; j < k; ++j)
                    curvature[std::size_t(j) * k + i] =
                        *info.cellAddress(std::min(i, j) + 1, std::max(i, j) + 1);
            haveCurvature = true;
        }
        h.residuals = kept;
    } else {
        Terms terms, x;
        const bool leastSquares = leastSquaresFamily(h.familyCode);
        if (gradientTerms(h, terms, leastSquares ? &x : nullptr)) {
            const Terms& cross = leastSquares ? x : terms;
            const sample& over = *h.estimationSample;
            for (int j = 0; j < terms.columns && j < k; ++j) {
                double sum = 0;
                // Terms that could not be formed are left out of the sum;
                // the mean still divides by the sample's count.
                for (int t = over.first; t <= over.last; ++t)
                    if (over.isIncluded(t) && !isNA(terms.at(j, t))) sum += terms.at(j, t);
                g[std::size_t(j)] = sum;
            }
            if (cross.columns == k) {
                for (int t = over.first; t <= over.last; ++t) {
                    if (!over.isIncluded(t)) continue;
                    for (int i = 0; i < k; ++i)
                        for (int j = 0; j < k; ++j) {
                            const double v = cross.at(i, t) * cross.at(j, t);
                            if (!isNA(v)) curvature[std::size_t(j) * k + i] += v;
                        }
                }
                haveCurvature = true;
            }
        }
    }
    if (haveCurvature && !errorPending()) {
        std::vector<double> step;
        if (newtonStep(curvature, k, g, step)) {
            const double factor = leastSquaresFamily(h.familyCode) ? -0.5 : 1.0;
            for (int j = 0; j < k; ++j)
                direction[std::size_t(j)] = factor * step[std::size_t(j)];
        }
    }
    clearError();
}

void writeLine(DenseTable& table, int& row, const std::string& text) {
    table.setCellTextAligned(0, row++, vstring(text.c_str()), Left);
}

void writeWrapped(DenseTable& table, int& row, const std::string& text) {
    table.writeWrappedText(row, vstring(text.c_str()));
    ++row;
}

// "Equation: ", "Method: " and the lines of weights and instruments.
void writeEquationLines(const Equation& eq, DenseTable& table, int& row) {
    vstring name(eq.nameText());
    name.toOutputCase();
    writeLine(table, row, std::string("Equation: ") + (name.empty() ? "Untitled" : name.text()));
    writeLine(table, row, std::string("Method: ") + methodDisplayName(eq.methodCode));
}

void writeDataLines(const Equation& eq, const EqHandler& h, DenseTable& table, int& row) {
    if (h.hasWeights) writeLine(table, row, std::string("Weighting series: ") + h.weightText.text());
    if ((eq.familyCode == MethodCode::TwoStage || eq.familyCode == MethodCode::Gmm) &&
        eq.instrumentText != nullptr && !eq.instrumentText->empty())
        writeWrapped(table, row, std::string("Instrument list: ") + eq.instrumentText->text());
}

void writeDerivativeLines(const EqHandler& h, DenseTable& table, int& row, bool linear) {
    const std::string w = speedWord(h);
    if (linear) {
        writeLine(table, row, "Equation specification is linear");
    } else if (h.analyticDerivatives != 0) {
        writeLine(table, row, "Computed using analytic derivatives");
        bool unset = false;
        for (const DerivativeElement& d : h.firstDerivatives)
            unset = unset || d.kind == 0;
        if (h.derivativesPrepared && unset)
            writeLine(table, row, "Use " + w + " numeric derivatives where necessary");
    } else {
        writeLine(table, row, "Computed using " + w + " numeric derivatives");
    }
}

DenseTable* gradientTable(Equation& eq, EqHandler& h) {
    const bool leastSquares = leastSquaresFamily(h.familyCode);
    if (leastSquares) h.prepareAnalyticDerivatives(0);
    if (errorPending()) return nullptr;
    if (h.familyCode == MethodCode::Gmm) {
        raiseErrorArgs(err::NotAvailableForMethod, vstring(), vstring("(GMM equation)"));
        return nullptr;
    }
    if (leastSquares && h.isExpression && h.arma != nullptr) {
        raiseErrorArgs(err::NotAvailableForMethod, vstring(),
                       vstring("(ARMA equation specified by expression)"));
        return nullptr;
    }
    if (!leastSquares && !likelihoodFamily(h.familyCode) && h.familyCode != MethodCode::Arch) {
        raiseError(err::NotAvailableForMethod);
        return nullptr;
    }
    std::vector<double> g, direction;
    gradientAndDirection(h, g, direction);
    const int k = h.coefCount;
    const double n = h.estimationSample->includedCount;

    auto* table = new DenseTable(4, k + 20, 110, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, 150);
    int row = 0;
    writeWrapped(*table, row,
                 std::string("Gradients of the objective function at ") +
                     (eq.hasEstimates ? "estimated parameters"
                                      : "current parameters (invalid estimates)"));
    writeEquationLines(eq, *table, row);
    writeWrapped(*table, row, std::string("Specification: ") + eq.specText.text());
    if (leastSquares) {
        writeDataLines(eq, h, *table, row);
        writeDerivativeLines(h, *table, row, h.isLinear == 1);
    } else if (h.familyCode == MethodCode::Arch) {
        writeLine(*table, row, "Computed using " + archDerivativeWords(h) + " derivatives");
    } else {
        writeLine(*table, row, "Computed using analytic derivatives");
    }
    gradientSummaryHeading(*table, row, "Sum   ", "Mean   ");
    const std::vector<std::string> names = coefficientWords(eq, k);
    for (int i = 0; i < k && !errorPending(); ++i) {
        table->setCellTextAligned(0, row, vstring(names[std::size_t(i)].c_str()), Centred);
        const double sum = g[std::size_t(i)];
        table->setCellNumberAligned(1, row, sum, -9, Right);
        table->setCellNumberAligned(2, row, isNA(sum) || !(n > 0) ? NA : sum / n, -9, Right);
        table->setCellNumberAligned(3, row, direction[std::size_t(i)], -9, Right);
        ++row;
    }
    lineRow(*table, row);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

// The derivative element's text as the table shows it: the negated
// derivative simplified and lower-cased.
std::string shownDerivative(const DerivativeElement& d, const EqHandler& h) {
    const std::string numeric = std::string("--- ") + speedWord(h) + " numeric ---";
    if (d.kind == 0 || d.text.empty()) return numeric;
    MathSymTable table(0);
    MathExpr e(table, "-(" + std::string(d.text.text()) + ")");
    if (e.isError()) return numeric;
    platform::symbolic::mathexpr_evaluate(e.get(), 3);
    if (e.isError()) return numeric;
    return lowerCased(e.text());
}

DenseTable* derivativeTable(Equation& eq, EqHandler& h) {
    if (!hasStructuralDerivatives(h)) return nullptr;
    h.prepareAnalyticDerivatives(0);
    const vstring* spec = eq.estimationSpec();
    vstring left, right, bracket, tail;
    splitEquationText(spec != nullptr ? *spec : h.explicitText, left, right, bracket, tail);
    if (errorPending()) return nullptr;
    std::string s = left.empty() ? "-(" + std::string(right.text()) + ")"
                                 : std::string(left.text()) + " - (" + right.text() + ")";
    s = (bracket.empty() ? std::string("RESID") : "[" + std::string(bracket.text()) + "]") +
        " = " + s;
    const int k = h.structuralCoefCount;
    auto* table = new DenseTable(2, k + 20, 650, 0);
    if (errorPending()) return finishedTable(table);
    table->setColumnWidth(0, 150);
    int row = 0;
    writeLine(*table, row, "Derivatives of the equation specification");
    writeEquationLines(eq, *table, row);
    writeWrapped(*table, row, "Specification: " + s);
    if (leastSquaresFamily(h.familyCode)) writeDataLines(eq, h, *table, row);
    if (h.familyCode == MethodCode::Arch)
        writeLine(*table, row, "Computed using " + archDerivativeWords(h) + " derivatives");
    else
        writeDerivativeLines(h, *table, row, h.isLinear != 0);
    lineRow(*table, row);
    table->setCellTextAlignedC(0, row, "Coefficient", Centred);
    table->setCellTextAlignedC(1, row,
                               h.arma != nullptr ? " Derivative of Specification*"
                                                 : " Derivative of Specification",
                               Left);
    ++row;
    lineRow(*table, row);
    const std::vector<std::string> names = coefficientWords(eq, k);
    for (int i = 0; i < k && !errorPending(); ++i) {
        table->setCellTextAligned(0, row, vstring(names[std::size_t(i)].c_str()), Centred);
        const DerivativeElement none;
        const DerivativeElement& d =
            i < static_cast<int>(h.firstDerivatives.size()) ? h.firstDerivatives[std::size_t(i)]
                                                            : none;
        table->setCellTextAligned(1, row, vstring(shownDerivative(d, h).c_str()), Left);
        ++row;
    }
    lineRow(*table, row);
    if (h.arma != nullptr)
        writeLine(*table, row, "*Note: derivative expressions do not account for AR components");
    table->hideRowsFrom(row);
    return finishedTable(table);
}

// The new group of the series: unnamed and owned by the group (temporary),
// or named by the words and then GRADnn or DERIVnn.
series_list* newDerivativeGroup(EqHandler& h, bool gradients, const vstring& names,
                                bool temporary) {
    if (errorPending()) return nullptr;
    if (gradients) {
        if (h.familyCode == MethodCode::Gmm) {
            raiseErrorArgs(err::NotAvailableForMethod, vstring(), vstring("(GMM equation)"));
            return nullptr;
        }
        if (leastSquaresFamily(h.familyCode) && h.isExpression && h.arma != nullptr) {
            raiseErrorArgs(err::NotAvailableForMethod, vstring(),
                           vstring("(ARMA equation specified by expression)"));
            return nullptr;
        }
    } else if (!leastSquaresFamily(h.familyCode) && h.familyCode != MethodCode::Arch) {
        raiseError(err::NotAvailableForMethod);
        return nullptr;
    }
    const int count = gradients ? h.coefCount : h.structuralCoefCount;
    if (count == 0) {
        raiseErrorArgs(err::NoCoefficientsSpecified, vstring(), vstring(NoStructuralCoefficients));
        return nullptr;
    }
    Terms terms;
    if (!(gradients ? gradientTerms(h, terms, nullptr) : derivativeTerms(h, terms))) return nullptr;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return nullptr;
    }
    auto* group = new series_list(30);
    const std::vector<std::string> words = blankSeparatedWords(names.text());
    const std::vector<std::string> labels = blankSeparatedWords(
        h.equation != nullptr && h.equation->coefficientNames != nullptr
            ? h.equation->coefficientNames->text()
            : "");
    addResultSeries(*group, *wf, count, words, labels, temporary, gradients ? "GRAD" : "DERIV");
    for (int i = 0; i < group->count() && !errorPending(); ++i) {
        if (group->memberLag(i) != 0) {
            raiseErrorArgs(err::NotAllowed, vstring("Leads and lags"),
                           vstring("in output series list"));
            break;
        }
        auto* s = dynamic_cast<series*>(group->memberAt(i));
        if (s == nullptr) {
            raiseErrorArgs(err::ExistsWithDifferentType, vstring(group->memberLabel(i)), vstring());
            break;
        }
        double* values = s->values();
        const int n = s->observationCount();
        for (int t = 0; t < n; ++t)
            values[t] = NA;
        for (int t = terms.first; t <= terms.last && t < n; ++t)
            if (i < terms.columns) values[t] = terms.at(i, t);
        s->markModified();
    }
    if (!errorPending() && group->count() != count) raiseError(err::InternalError);
    if (errorPending()) {
        delete group;
        return nullptr;
    }
    return group;
}

} // namespace

bool equationFitColumns(Equation& eq, FitColumns& out) {
    if (errorPending()) return false;
    ViewHandler prepared(eq);
    EqHandler* h = prepared.get();
    if (h == nullptr) return false;
    if (!leastSquaresFamily(h->familyCode) || h->familyCode == MethodCode::Gmm) {
        raiseError(err::NotAvailableForMethod);
        return false;
    }
    // The fit is unweighted.
    h->hasWeights = false;
    std::vector<double> e;
    Terms x;
    if (!leastSquaresColumns(*h, false, e, x)) return false;
    out.first = x.first;
    out.last = x.last;
    out.columns = x.columns;
    out.e = std::move(e);
    out.x = std::move(x.cells);
    return true;
}

nobject* derivativeTableView(Equation& eq, bool gradients) {
    if (errorPending()) return nullptr;
    ViewHandler prepared(eq);
    EqHandler* h = prepared.get();
    if (h == nullptr) return nullptr;
    return gradients ? gradientTable(eq, *h) : derivativeTable(eq, *h);
}

nobject* derivativeGroupView(Equation& eq, bool gradients, bool sheet) {
    if (errorPending()) return nullptr;
    std::unique_ptr<series_list> group;
    std::unique_ptr<sample> rows;
    {
        ViewHandler prepared(eq);
        EqHandler* h = prepared.get();
        if (h == nullptr) return nullptr;
        group.reset(newDerivativeGroup(*h, gradients, vstring(), true));
        if (group == nullptr) return nullptr;
        rows = std::make_unique<sample>(h->armaSample != nullptr ? *h->armaSample
                                                                 : *h->estimationSample);
    }
    if (errorPending()) return nullptr;
    const char* title = gradients ? "Gradients of the objective function"
                                  : "Derivatives of the equation specification";
    return seriesGroupView(std::move(group), std::move(rows), sheet, vstring(title));
}

void dropRowsWithMissing(const series_list& group, sample& rows) {
    for (int t = rows.first; t <= rows.last; ++t) {
        if (!rows.isIncluded(t)) continue;
        for (int i = 0; i < group.count(); ++i) {
            const auto* s = static_cast<const series*>(group.memberAt(i));
            if (t >= s->observationCount() || isNA(s->values()[t])) {
                rows.flags()[t] = 0;
                break;
            }
        }
    }
    rows.recount();
}

nobject* seriesGroupView(std::unique_ptr<series_list> group, std::unique_ptr<sample> rows,
                         bool sheet, const vstring& title, bool dateColumn) {
    if (errorPending() || group == nullptr || rows == nullptr) return nullptr;
    if (sheet) {
        auto* view = new GroupDisplaySheet(group.release(), currentWorkfile(), 1, *rows);
        view->setTitle(title);
        if (!dateColumn) view->setDateColumnWidth(0);
        if (errorPending()) {
            delete view;
            return nullptr;
        }
        return view;
    }
    // The graph over the observations where no member is missing.
    dropRowsWithMissing(*group, *rows);
    ViewRequest request;
    request.object = group.get();
    request.range = rows.get();
    request.type = 16;
    // The page uses the group's graph attributes as long as it lives, so it
    // takes the group with it.
    // (Without a graph builder the request is refused and the group stays here.)
    if (!hasViewBuilder(ViewKind::MultipleGraph)) return buildView(ViewKind::MultipleGraph, request);
    request.flags = GraphOwnsGroup;
    request.object = group.release();
    return buildView(ViewKind::MultipleGraph, request);
}

void makeDerivativeGroup(Equation& eq, bool gradients, const vstring& names,
                         const vstring* options) {
    if (errorPending()) return;
    series_list* group = nullptr;
    {
        ViewHandler prepared(eq);
        EqHandler* h = prepared.get();
        if (h == nullptr) return;
        group = newDerivativeGroup(*h, gradients, names, false);
    }
    if (group == nullptr || errorPending()) {
        delete group;
        return;
    }
    refreshWorkfileWindow();
    if (options == nullptr) {
        if (programRunning())
            delete group;
        else
            group->show(0, 1);
        return;
    }
    const vstring groupName(getOptionValue('N', options));
    if (!groupName.empty() && !group->rename(groupName, 1, 1)) {
        reportPendingError();
        group->show(0, 1);
        return;
    }
    if (!programRunning())
        group->show(0, 1);
    else if (groupName.empty())
        delete group; // nobody would see or name it
}

void gradientSummaryHeading(Table& table, int& row, const char* sum, const char* mean,
                            const char* method) {
    lineRow(table, row);
    table.setCellTextAlignedC(0, row, "Coefficient", Centred);
    table.setCellTextAlignedC(1, row, sum, Right);
    table.setCellTextAlignedC(2, row, mean, Right);
    table.setCellTextAlignedC(3, row, "Newton Dir.", Right);
    if (method != nullptr) table.setCellTextAlignedC(4, row, method, Right);
    ++row;
    lineRow(table, row);
}
