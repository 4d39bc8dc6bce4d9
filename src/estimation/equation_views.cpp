// equation_views.cpp - an equation's views by number and the procedures that are no estimation.
//
// `Equation::makeView` builds view n: the representations (0), the
// estimation output (1), the actual, fitted and residual table (2), the
// residual graphs (3 with actual and fitted values, 29 residuals only, 30
// standardized; built by the graph layer through view_builders.h), the
// coefficient covariance (4), the residual correlograms (5, 23) and
// histogram (6), the specification tests (7 to 9, 11 to 16;
// estimation/equation_tests.cpp; those of least squares alone refused for
// limited dependent models), WALD (10), RLS (17), the ARCH conditional
// standard deviation graph (19), the limited dependent models' own tables
// (24, 27, 28, 36), the gradient and derivative views (37 to 42;
// estimation/derivative_views.cpp) and the label view (80). Views 18, 20,
// 21, 22, 33, 34, 35, 43 and 44 make an object (or update the
// coefficients) and show none. `Equation::runViewProc` turns a word's code
// into the view to show (RESID with T, G, S or N; TEST with its letter) or
// runs the procedure (UPDATECOEF, MAKERESID, MAKEREGS, MAKELIMITS,
// MAKEMODEL, MAKEGARCH, the gradient and derivative groups, FORECAST and
// FIT), each checking the estimates first.
#include "estimation/equation_views.h"
#include "estimation/make_resid_dialog.h"

#include "core/keyword_table.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "core/views.h"
#include "estimation/derivative_views.h"
#include "estimation/eq_handler.h"
#include "estimation/equation.h"
#include "estimation/equation_tests.h"
#include "estimation/estimation_output.h"
#include "estimation/estimation_results.h"
#include "estimation/method_codes.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/spreadsheet.h"
#include "workfile/series.h"
#include "workfile/view_builders.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

const KeywordEntry EquationKeywords[] = {
    KEYWORD_CODE("REPRESENTATIONS", 0),
    KEYWORD_CODE("SPEC", 0),
    KEYWORD_CODE("RESULTS", 1),
    KEYWORD_CODE("OUTPUT", 1),
    KEYWORD_CODE("STATS", 1),
    KEYWORD_CODE("RESIDUAL", 3),
    KEYWORD_CODE("RESID", 3),
    KEYWORD_CODE("RESIDS", 3),
    KEYWORD_CODE("TABLE", 2),
    KEYWORD_CODE("RESIDUALGRAPH", 3),
    KEYWORD_CODE("RESIDGRAPH", 3),
    KEYWORD_CODE("GRAPH", 3),
    KEYWORD_CODE("COVARIANCE", 4),
    KEYWORD_CODE("COV", 4),
    KEYWORD_CODE("COEFCOV", 4),
    KEYWORD_CODE("IDENT", 5),
    KEYWORD_CODE("CORRELOGRAM", 5),
    KEYWORD_CODE("CORREL", 5),
    KEYWORD_CODE("HIST", 6),
    KEYWORD_CODE("ADD", 7),
    KEYWORD_CODE("TESTADD", 7),
    KEYWORD_CODE("OMITTED", 7),
    KEYWORD_CODE("REDUNDANT", 8),
    KEYWORD_CODE("DROP", 8),
    KEYWORD_CODE("TESTDROP", 8),
    KEYWORD_CODE("RESET", 9),
    KEYWORD_CODE("WALD", 10),
    KEYWORD_CODE("BREAK", 11),
    KEYWORD_CODE("CHOW", 11),
    KEYWORD_CODE("CHOWFORECAST", 12),
    KEYWORD_CODE("AUTO", 13),
    KEYWORD_CODE("ARCHTEST", 14),
    KEYWORD_CODE("WHITE", 15),
    KEYWORD_CODE("RLS", 17),
    KEYWORD_CODE("GARCH", 19),
    KEYWORD_CODE("PREDICT", 29),
    KEYWORD_CODE("CORRELSQ", 23),
    KEYWORD_CODE("MEANS", 24),
    KEYWORD_CODE("DEPFREQ", 28),
    KEYWORD_CODE("TESTFIT", 36),
    KEYWORD_CODE("GRAD", 37),
    KEYWORD_CODE("GRADS", 37),
    KEYWORD_CODE("DERIV", 39),
    KEYWORD_CODE("DERIVS", 39),
    KEYWORD_CODE("TEST", 99),
    KEYWORD_CODE("LS", 101),
    KEYWORD_CODE("TSLS", 102),
    KEYWORD_CODE("PROBIT", 104),
    KEYWORD_CODE("LOGIT", 103),
    KEYWORD_CODE("ARCH", 105),
    KEYWORD_CODE("GMM", 106),
    KEYWORD_CODE("EXTREME", 126),
    KEYWORD_CODE("TOBIT", 112),
    KEYWORD_CODE("CENSORED", 112),
    KEYWORD_CODE("ORDERED", 113),
    KEYWORD_CODE("COUNT", 114),
    KEYWORD_CODE("BINARY", 115),
    KEYWORD_CODE("FORECAST", 150),
    KEYWORD_CODE("FORCST", 150),
    KEYWORD_CODE("FIT", 151),
    KEYWORD_CODE("MAKEGARCH", 152),
    KEYWORD_CODE("MAKERESID", 153),
    KEYWORD_CODE("MAKERESIDS", 153),
    KEYWORD_CODE("MAKELIMIT", 154),
    KEYWORD_CODE("MAKELIMITS", 154),
    KEYWORD_CODE("MODEL", 156),
    KEYWORD_CODE("MAKEMODEL", 156),
    KEYWORD_CODE("MAKEREG", 157),
    KEYWORD_CODE("MAKEREGS", 157),
    KEYWORD_CODE("UPDATECOEF", 158),
    KEYWORD_CODE("UPDATECOEFS", 158),
    KEYWORD_CODE("MAKEGRADS", 159),
    KEYWORD_CODE("MAKEGRAD", 159),
    KEYWORD_CODE("MAKEDERIVS", 160),
    KEYWORD_CODE("MAKEDERIV", 160),
    KEYWORD_CODE("DEFAULT", 1),
    // Nonlinear least squares is least squares of an explicit equation.
    KEYWORD_CODE("NLS", 101),
    {nullptr, -1, -1},
};

bool isLimitedDependent(int family) {
    return family >= MethodCode::CensoredFamily && family <= MethodCode::BinaryFamily;
}

char firstLetter(const vstring* options) {
    if (options == nullptr || options[0].empty()) return 0;
    return static_cast<char>(std::toupper(static_cast<unsigned char>(options[0].text()[0])));
}

const vstring* extraSpecificationText(const Equation& eq) {
    const int family = eq.familyCode;
    if (family == MethodCode::TwoStage || family == MethodCode::Gmm) return eq.instrumentText.get();
    if (family == MethodCode::Arch) return eq.varianceText.get();
    return nullptr;
}

void heading(TextObject& text, const char* title, const vstring& body) {
    text.appendLine(vstring(title));
    text.appendLine(vstring(std::string(21, '=').c_str()));
    text.appendLine(body);
    text.appendLine(vstring());
}

// The omitted (7) and redundant (8) variables, RESET (9), Chow breakpoint
// (11) and forecast (12), serial correlation (13), ARCH (14) and White
// (15 without, 16 with cross terms) tests on the text typed after their
// word (empty from a menu).
nobject* specificationTest(Equation& eq, int view, const vstring& text) {
    switch (view) {
    case 7:
        return omittedVariablesTest(eq, text);
    case 8:
        return redundantVariablesTest(eq, text);
    case 9:
        return resetTest(eq, text);
    case 11:
        return chowBreakpointTest(eq, text);
    case 12:
        return chowForecastTest(eq, text);
    case 13:
        return serialCorrelationTest(eq, text);
    case 14:
        return heteroskedasticityTest(eq, 0, text);
    case 15:
        return heteroskedasticityTest(eq, 1, text);
    case 16:
        return heteroskedasticityTest(eq, 2, text);
    default:
        return nullptr;
    }
}

// The number to store in a finished view.
int storedViewNumber(const Equation& eq, int n) {
    if ((n >= 7 && n <= 17) || n == 27 || n == 36) return 1;
    if ((n >= 37 && n <= 41) || n == 43 || n == 44) return eq.hasEstimates ? 1 : 0;
    return n;
}

} // namespace

const KeywordEntry* equationKeywordTable() {
    return EquationKeywords;
}

nobject* Equation::representationsView() {
    if (errorPending()) return nullptr;
    auto* text = new TextObject;
    if (!hasEstimates) {
        text->appendLine(vstring("Equation does not have estimates"));
        text->appendLine(vstring());
    }
    if (specText.empty()) return text;
    vstring command(methodCommandText());
    command.appendChar(' ');
    command.append(specText);
    if (const vstring* extra = extraSpecificationText(*this)) {
        command.appendText(" @ ");
        command.append(*extra);
    }
    heading(*text, "Estimation Command:", command);
    const vstring* estimation = estimationSpec();
    const vstring* forecast = representationSpec();
    if (estimation != nullptr) heading(*text, "Estimation Equation:", *estimation);
    if (forecast != nullptr &&
        (estimation == nullptr || std::string(forecast->text()) != estimation->text()))
        heading(*text, "Forecasting Equation:", *forecast);
    if (forecast != nullptr && hasEstimates)
        heading(*text, "Substituted Coefficients:", representationLine(false));
    if (errorPending()) {
        delete text;
        return nullptr;
    }
    return text;
}

nobject* Equation::covarianceView() {
    if (errorPending()) return nullptr;
    if (!hasEstimates || estimates == nullptr || estimates->covariance == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return nullptr;
    }
    // The coefficient names with the variance-equation names, "*" left out.
    std::vector<std::string> labels;
    for (const vstring* names : {coefficientNames.get(), varianceCoefficientNames.get()}) {
        if (names == nullptr) continue;
        std::string word;
        for (const char* p = names->text();; ++p) {
            if (*p == '\0' || isTextBlank(*p)) {
                if (!word.empty() && word != "*") labels.push_back(word);
                word.clear();
                if (*p == '\0') break;
            } else {
                word += *p;
            }
        }
    }
    const TriangularMatrix& cov = *estimates->covariance;
    const int k = cov.rowCount();
    auto* table = new DenseTable(k + 1, k + 1, 110, 1);
    table->setTitle(vstring("Coefficient Covariance Matrix"));
    for (int i = 0; i < k && !errorPending(); ++i) {
        const vstring label(i < static_cast<int>(labels.size()) ? labels[i].c_str() : "");
        table->setCellTextAligned(0, i + 1, label, 0);
        table->setCellTextAligned(i + 1, 0, label, 2);
        for (int j = 0; j < k; ++j)
            table->setCellNumberAligned(j + 1, i + 1, *cov.cellAddress(j, i), -10, 2);
    }
    return finishedTable(table);
}

bool computeEquationResiduals(Equation& eq, bool& standardized, EquationResiduals& out) {
    if (errorPending()) return false;
    if (!eq.hasEstimates || eq.estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return false;
    }
    eq.newEstimator(1, 0, 1);
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    if (!errorPending() && eq.handler != nullptr) {
        // The cells are recorded before the preparation, which zeroes those
        // of a linear explicit equation; the estimates go into them after.
        eq.coefficientList(1, list, saved);
        eq.handler->prepareEstimation();
        std::vector<CoefMember>* again = nullptr;
        Vector* zeroed = nullptr;
        eq.coefficientList(1, again, zeroed);
        delete again;
        delete zeroed;
    }
    // Binary and count models: the residuals of their likelihood (the
    // standardized ones are the Pearson residuals).
    const bool limited =
        eq.familyCode == MethodCode::BinaryFamily || eq.familyCode == MethodCode::CountFamily ||
        eq.familyCode == MethodCode::OrderedFamily || eq.familyCode == MethodCode::CensoredFamily;
    std::vector<double> limitedResiduals;
    if (limited && !errorPending() && eq.handler != nullptr)
        eq.handler->limitedResidualsAt(limitedResiduals, standardized ? 1 : 0);
    const sample* over = eq.handler != nullptr ? eq.handler->estimationSample.get() : nullptr;
    if (!errorPending() && over != nullptr) {
        out.estimationSample = std::make_unique<sample>(*over);
        const std::size_t n = static_cast<std::size_t>(std::max(0, over->obsCount));
        out.residual.assign(n, NA);
        out.actual.assign(n, NA);
        // The residuals are formed in one pass over the sample (ARMA
        // innovations and ARCH residuals by their own evaluations); ARCH
        // residuals are standardized by their conditional standard
        // deviations.
        EqHandler& h = *eq.handler;
        std::unique_ptr<series> formed;
        if (!limited) {
            formed.reset(series::makeUnnamed(static_cast<int>(n), NA));
            if (h.residuals == nullptr) h.residuals = formed.get();
            h.fillResiduals(formed.get(), nullptr);
        }
        for (int t = over->first; t <= over->last && t < over->obsCount && !errorPending(); ++t) {
            if (!over->isIncluded(t)) continue;
            if (limited && std::size_t(t) < limitedResiduals.size())
                out.residual[std::size_t(t)] = limitedResiduals[std::size_t(t)];
            else
                out.residual[std::size_t(t)] = formed ? formed->values()[t] : h.residualAt(t);
            out.actual[std::size_t(t)] = h.dependentAt(t);
            if (standardized && eq.familyCode == MethodCode::Arch) {
                const std::size_t i = static_cast<std::size_t>(t - h.varianceFirst);
                const double v = i < h.varianceSeries.size() ? h.varianceSeries[i] : NA;
                out.residual[std::size_t(t)] = isNA(v) || !(v > 0) ? NA : out.residual[std::size_t(t)] / std::sqrt(v);
            } else if (standardized && h.hasWeights) {
                double& r = out.residual[std::size_t(t)];
                const double w = h.weightSeries.at(t);
                r = isNA(r) || isNA(w) ? NA : r * w;
            }
        }
        // Standardized residuals are those of an ARCH variance or of
        // weights; other equations have only the ordinary ones.
        if (standardized && eq.familyCode != MethodCode::Arch && !h.hasWeights) standardized = false;
        out.armaTerms = h.armaCount;
    }
    if (limited) {
        Equation::restoreCoefficientList(list, saved);
        eq.releaseHandler();
        return !errorPending() && out.estimationSample != nullptr;
    }
    Equation::restoreCoefficientList(list, saved);
    eq.releaseHandler();
    return !errorPending() && out.estimationSample != nullptr;
}

nobject* Equation::residualTableView() {
    if (errorPending()) return nullptr;
    bool standardized = false;
    EquationResiduals data;
    if (!computeEquationResiduals(*this, standardized, data)) return nullptr;
    workfile* wf = currentWorkfile();
    const int n = static_cast<int>(data.residual.size());
    series* residuals = series::makeUnnamed(n, NA);
    series* actuals = series::makeUnnamed(n, NA);
    if (errorPending() || residuals == nullptr || actuals == nullptr) {
        delete residuals;
        delete actuals;
        return nullptr;
    }
    for (int t = 0; t < n; ++t) {
        residuals->values()[t] = data.residual[std::size_t(t)];
        actuals->values()[t] = data.actual[std::size_t(t)];
    }
    auto* table = new ResidTable(*data.estimationSample, residuals, actuals, this,
                                 equationStdError(0), wf, 1);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    return table;
}

nobject* Equation::residualGraphView(int mode) {
    if (errorPending()) return nullptr;
    if (!hasEstimates || estimates == nullptr) {
        raiseError(err::EquationEstimatesNotValid);
        return nullptr;
    }
    ViewRequest request;
    request.object = this;
    request.type = mode;
    return buildView(ViewKind::EquationResidualGraph, request);
}

nobject* Equation::makeView(int n, int report) {
    if (n < 0) n = currentView();
    if (errorPending()) {
        reportError();
        n = EqView::Representations;
    }
    nobject* view = nullptr;
    switch (n) {
    case EqView::Representations:
        view = representationsView();
        break;
    case EqView::Output: {
        int row = 0;
        view = buildEstimationOutputTable(*this, nullptr, row);
        break;
    }
    case EqView::Covariance:
        view = covarianceView();
        break;
    case EqView::ResidualTable:
        view = residualTableView();
        break;
    case EqView::ResidualGraph:
        view = residualGraphView(0);
        break;
    case EqView::ResidualOnlyGraph:
        view = residualGraphView(1);
        break;
    case EqView::StandardizedResidualGraph:
        view = residualGraphView(2);
        break;
    case EqView::UpdateCoefficients: {
        int code = EqView::UpdateCoefficientsProc;
        runViewProc(code, nullptr, vstring());
        return nullptr;
    }
    case EqView::Label:
        break;
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
        if (isLimitedDependent(familyCode)) {
            raiseError(err::NotAvailableForMethod);
            return nullptr;
        }
        view = specificationTest(*this, n, vstring());
        break;
    case 7:
    case 8:
        view = specificationTest(*this, n, vstring());
        break;
    case 19:
    case 20:
        if (familyCode != MethodCode::Arch) {
            raiseError(err::NotAvailableForMethod);
            return nullptr;
        }
        if (n == 20) {
            makeConditionalVariance(vstring());
            return nullptr;
        }
        view = conditionalSDGraph();
        break;
    case 18:
        makeRegressorGroup(vstring());
        return nullptr;
    case 21:
        makeResiduals(vstring(), nullptr);
        return nullptr;
    case 22:
        if (!hasEstimates)
            raiseError(err::EquationEstimatesNotValid);
        else
            makeModel(vstring());
        return nullptr;
    case 24:
        if (familyCode == MethodCode::BinaryFamily)
            view = binaryRegressorStatsView();
        else
            view = censoredMeansView();
        break;
    case 27:
        if (familyCode == MethodCode::BinaryFamily)
            view = expectationPredictionView(nullptr);
        else
            view = orderedPredictionTable();
        break;
    case 28:
        view = dependentFrequencyView();
        break;
    case 10:
        // From a menu: the test asks for its restrictions itself.
        view = waldView(vstring());
        break;
    case 36:
        view = goodnessOfFitView(nullptr);
        break;
    case 17:
        // RLS from a menu: the dialog asks for the graph.
        view = recursiveLeastSquares(nullptr, vstring());
        break;
    case 5:
    case 23:
        view = residualCorrelogramView(n == 23 ? 1 : 0);
        break;
    case 6:
        view = residualHistogramView();
        break;
    case 34:
    case 35:
        // The limit-point vector (34) or its covariance matrix (35) under a
        // generated name; no view.
        makeLimits(vstring(), n == 35 ? 1 : 0);
        return nullptr;
    case 37:
    case 38:
    case 39:
    case 40:
        // The gradient (37, 38) and derivative (39, 40) series as a
        // spreadsheet or a graph.
        view = derivativeGroupView(*this, n <= 38, n % 2 == 1);
        break;
    case 41:
    case 42:
        view = derivativeTableView(*this, n == 41);
        break;
    case 43:
    case 44:
        makeDerivativeGroup(*this, n == 43, vstring(), nullptr);
        return nullptr;
    default:
        return nullptr;
    }
    return finishView(*this, storedViewNumber(*this, n), view, nullptr, report);
}

int Equation::runViewProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentView();
    // A view that needs estimates asked of an equation without them shows
    // nothing.
    // A procedure that needs the estimates refuses without them.
    auto refusedWithoutEstimates = [this]() {
        if (hasEstimates) return false;
        raiseError(err::EquationEstimatesNotValid);
        return true;
    };
    auto withoutEstimates = [this, &code]() {
        if (hasEstimates) return false;
        code = -1;
        return true;
    };
    auto refusedForFamily = [this, &code]() {
        if (!isLimitedDependent(familyCode)) return false;
        raiseError(err::NotAvailableForMethod);
        code = -1;
        return true;
    };
    switch (code) {
    case EqView::ResidualGraph:
        if (withoutEstimates()) return 0;
        switch (firstLetter(options)) {
        case 'T':
            code = EqView::ResidualTable;
            break;
        case 'G':
            code = EqView::ResidualGraph;
            break;
        case 'S':
            code = EqView::StandardizedResidualGraph;
            break;
        case 'N':
            code = EqView::ResidualOnlyGraph;
            break;
        default:
            break;
        }
        return 0;
    case 5:
    case 23:
        if (withoutEstimates()) return 0;
        if (options != nullptr && isNumberText(options[0].text())) {
            const double lags = parseNumberWithCommas(options[0].text());
            if (!isNA(lags)) setDisplayOption(1, static_cast<int>(lags));
        }
        return 0;
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        if (refusedForFamily()) return 0;
        [[fallthrough]];
    case 7:
    case 8:
    case 17:
        if (withoutEstimates()) return 0;
        if ((code >= 7 && code <= 9) || (code >= 11 && code <= 15)) {
            vstring text(arguments);
            int test = code;
            if (code == 9 || code == 13 || code == 14) text = numberArgument(options, text);
            if (code == 11 && options != nullptr && hasOptionWord("F", options)) test = 12;
            if (code == 15 && options != nullptr && hasOptionWord("C", options)) test = 16;
            nobject* view = specificationTest(*this, test, text);
            if (view != nullptr) setProcedureView(view);
            return 0;
        }
        if (nobject* view = recursiveLeastSquares(options, arguments)) setProcedureView(view);
        return 0;
    case 10: {
        // WALD: the table of the restrictions typed after the word; no
        // text (and no dialog answer) shows nothing.
        if (withoutEstimates()) return 0;
        nobject* view = waldView(arguments);
        if (view == nullptr) {
            code = -1;
            return 0;
        }
        code = 1;
        setProcedureView(view);
        return 0;
    }
    case 29: {
        // PREDICT: the expectation-prediction table for the cutoff option.
        if (withoutEstimates()) return 0;
        nobject* view = familyCode == MethodCode::OrderedFamily ? orderedPredictionTable()
                                                                : expectationPredictionView(options);
        if (view != nullptr) setProcedureView(view);
        return 0;
    }
    case 36: {
        // TESTFIT: the goodness-of-fit tests under the options.
        if (withoutEstimates()) return 0;
        nobject* view = goodnessOfFitView(options);
        if (view != nullptr) setProcedureView(view);
        return 0;
    }
    case 37:
    case 39: {
        const bool gradients = code == 37;
        code = hasEstimates ? 1 : 0;
        if (options != nullptr) {
            bool graph = false, table = false;
            for (int i = 0; i < CommandOptionCount; ++i) {
                const char c = static_cast<char>(
                    std::toupper(static_cast<unsigned char>(options[i].text()[0])));
                graph = graph || (options[i].length() == 1 && c == 'G');
                table = table || (options[i].length() == 1 && c == 'T');
            }
            if (graph && table) {
                raiseErrorArgs(err::SyntaxError, vstring(), vstring("in options"));
                return 0;
            }
            // The series as a graph (38, 40) or a spreadsheet (37, 39).
            if (graph || table) {
                code = (gradients ? 37 : 39) + (graph ? 1 : 0);
                return 0;
            }
        }
        code = gradients ? 41 : 42;
        return 0;
    }
    case EqView::Test: {
        if (withoutEstimates()) return 0;
        int next = -1;
        switch (firstLetter(options)) {
        case 'A':
            next = 7;
            break;
        case 'B':
            next = 11;
            break;
        case 'D':
            next = 8;
            break;
        case 'E':
            next = 14;
            break;
        case 'F':
            next = 12;
            break;
        case 'H':
            next = 6;
            break;
        case 'I':
            next = 5;
            break;
        case 'K':
            next = 15;
            break;
        case 'S':
            next = 13;
            break;
        case 'T':
            next = 9;
            break;
        case 'W':
            next = 10;
            break;
        case 'C':
        case 'N':
        case 'O':
        case 'Q':
        case 'R':
        case 'V':
            code = 17;
            return runViewProc(code, options, arguments);
        default:
            code = 1;
            return 0;
        }
        // The test's own options move up by one.
        vstring shifted[CommandOptionCount];
        for (int i = 0; i + 1 < CommandOptionCount; ++i)
            shifted[i] = options[i + 1];
        code = next;
        return runViewProc(code, shifted, arguments);
    }
    case 153:
        if (refusedWithoutEstimates()) return 0;
        makeResiduals(arguments, options);
        return 0;
    case 150:
    case 151: {
        nobject* view = forecast(code, options, arguments);
        if (view != nullptr) setProcedureView(view);
        return 0;
    }
    case 157:
        if (refusedWithoutEstimates()) return 0;
        makeRegressorGroup(arguments);
        code = -1;
        return 0;
    case 154: {
        // MAKELIMITS: the option V asks for the covariance of the limit
        // points.
        if (refusedWithoutEstimates()) return 0;
        int kind = 0;
        for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
            vstring word(options[i]);
            trimTextBlanks(word);
            if (word.empty()) continue;
            kind = upperCased(word.text()) == "V" ? 1 : 2;
        }
        makeLimits(arguments, kind);
        return 0;
    }
    case 156:
        if (refusedWithoutEstimates()) return 0;
        makeModel(arguments, options);
        code = -1;
        return 0;
    case 152:
        if (familyCode != MethodCode::Arch) {
            raiseError(err::NotAvailableForMethod);
            code = -1;
            return 0;
        }
        if (refusedWithoutEstimates()) return 0;
        makeConditionalVariance(arguments);
        code = -1;
        return 0;
    case EqView::UpdateCoefficientsProc: {
        std::vector<CoefMember>* list = nullptr;
        Vector* saved = nullptr;
        coefficientList(0, list, saved);
        if (!errorPending() && hasEstimates)
            setStatusLineText("Coefficient vector has been updated from equation.");
        return 0;
    }
    case 159:
    case 160:
        makeDerivativeGroup(*this, code == 159, arguments, options);
        code = -1;
        return 0;
    default:
        return nobject::runProc(code, options, arguments);
    }
}

// ---------------------------------------------------------------------------
// MAKERESID

void Equation::makeResiduals(const vstring& arguments, const vstring* options) {
    if (errorPending()) return;
    // The least-squares families give the ordinary residuals and, when
    // estimated with weights, the standardized ones (the weighted residuals
    // w_t e_t). The likelihood families give the ordinary, standardized (S)
    // and generalized (G) residuals of their likelihood.
    const bool leastSquares = familyCode == MethodCode::LeastSquares ||
                              familyCode == MethodCode::TwoStage || familyCode == MethodCode::Gmm;
    // ARCH residuals: ordinary, or standardized by the conditional
    // standard deviations.
    const bool arch = familyCode == MethodCode::Arch;
    // The kind asked for: G generalized, S standardized (S wins when both
    // are given); a kind the family does not offer becomes the one it does.
    int kind = ResidOrdinary;
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        const char* word = options[i].text();
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        if (letter == 'G' && word[1] == '\0' && kind == ResidOrdinary) kind = ResidGeneralized;
        if (letter == 'S' && word[1] == '\0') kind = ResidStandardizedKind;
    }
    kind = offeredResidualKind(*this, kind);
    workfile* wf = currentWorkfile();
    if (wf == nullptr) {
        raiseError(err::NoWorkfile);
        return;
    }
    std::string name;
    for (const char* p = arguments.text(); *p != '\0' && !isTextBlank(*p); ++p)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    const bool generated = name.empty();
    if (generated) {
        vstring base("RESID");
        name = wf->newUniqueName(base, nullptr).text();
    }
    // A generated name is offered in the dialog from a menu, with the kinds
    // the family offers.
    if (generated && isInteractiveMenuCall()) {
        MakeResidRecord record;
        record.mask = residualKindMask(*this);
        record.ordinary = kind == ResidOrdinary;
        record.standardized = kind == ResidStandardizedKind;
        record.generalized = kind == ResidGeneralized;
        vstring shown(name.c_str());
        char buffer[MakeResidNameLimit + 8] = {};
        shown.copyToDialogCase(buffer);
        record.name = vstring(buffer);
        if (runModalDialog(new MResidDialog(record), false) != ui::IdOk || errorPending()) return;
        name = upperCased(trimmedText(record.name.text()));
        if (name.empty()) return;
        kind = record.kind();
    }
    const bool standardized = kind == ResidStandardizedKind;
    const int limitedKind = kind;
    const bool limitedFamily =
        familyCode == MethodCode::BinaryFamily || familyCode == MethodCode::CountFamily ||
        familyCode == MethodCode::OrderedFamily || familyCode == MethodCode::CensoredFamily;
    if (!leastSquares && !limitedFamily && !arch) {
        raiseError(err::NotYetImplemented);
        return;
    }
    nobject* existing = wf->findObject(name.c_str(), 0, false);
    if (existing != nullptr && existing->typeCode() != TypeSeries) {
        raiseErrorArgs(err::ExistsWithDifferentType, vstring(name.c_str()), vstring());
        return;
    }

    // The residuals at the estimates over the estimation sample, into a
    // scratch series first, so a failure leaves the workfile as it was.
    series scratch(false);
    const bool limited = limitedFamily;
    std::vector<double> limitedValues;
    newEstimator(1, 0, 1);
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    if (!errorPending() && handler != nullptr) {
        handler->prepareEstimation();
        coefficientList(1, list, saved);
        if (limited) {
            handler->limitedResidualsAt(limitedValues, limitedKind);
        } else if (!errorPending()) {
            handler->fillResiduals(&scratch, nullptr);
            if (standardized && handler->hasWeights && !arch && !errorPending()) {
                // The residuals of the weighted regression: w_t e_t.
                const DataColumn& w = handler->weightSeries;
                double* v = scratch.values();
                for (int t = 0; t < scratch.observationCount(); ++t)
                    v[t] = isNA(v[t]) || isNA(w.at(t)) ? NA : v[t] * w.at(t);
            }
            if (arch && standardized && !errorPending()) {
                const EqHandler& h = *handler;
                double* v = scratch.values();
                for (int t = 0; t < scratch.observationCount(); ++t) {
                    const std::size_t i = static_cast<std::size_t>(t - h.varianceFirst);
                    const double variance =
                        t >= h.varianceFirst && i < h.varianceSeries.size() ? h.varianceSeries[i] : NA;
                    v[t] = isNA(v[t]) || isNA(variance) || !(variance > 0) ? NA
                                                                           : v[t] / std::sqrt(variance);
                }
            }
        }
        restoreCoefficientList(list, saved);
    }
    const sample* over = handler != nullptr ? handler->estimationSample.get() : nullptr;
    if (errorPending() || over == nullptr) {
        releaseHandler();
        return;
    }
    auto* target = static_cast<series*>(existing);
    if (target == nullptr) target = new series(vstring(name.c_str()), 1, 1);
    if (!errorPending() && target != nullptr) {
        const int count =
            std::min(target->observationCount(),
                     limited ? static_cast<int>(limitedValues.size()) : scratch.observationCount());
        const double* from = limited ? limitedValues.data() : scratch.values();
        for (int t = over->first; t <= over->last && t < count; ++t)
            if (over->isIncluded(t)) target->values()[t] = from[t];
        target->markModified();
        // The history line: "eq1.makeresid", "(g)" or "(s)" for those kinds.
        std::string line = isNamed() ? lowerCased(nameText()) + ".makeresid" : "makeresid";
        if (kind == ResidGeneralized) line += "(g)";
        if (kind == ResidStandardizedKind) line += "(s)";
        appendLabelHistory(*target, vstring(line.c_str()), over);
    }
    releaseHandler();
    if (errorPending() || target == nullptr) return;
    refreshWorkfileWindow();
    if (!programRunning()) target->show(0, 1);
}
