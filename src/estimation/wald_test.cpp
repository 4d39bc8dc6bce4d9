// wald_test.cpp - restrictions parsed and differentiated symbolically, the delta method, the table.
//
// One call runs in four steps: the restriction texts become the simplified
// "left - (right)" forms of the symbolic layer (checked for unknown
// coefficients and random draws) in the restriction vector r; the observation
// to evaluate at is chosen; the Jacobian R is filled, analytically where the
// layer can and by central differences of the compiled restriction in every
// cell it leaves unset; then r and R are evaluated at the coefficients'
// current values and W = r' (R V R')^-1 r is tabled. The symbol table, the
// expressions and both expression matrices are locals, so every path frees
// them.
#include "estimation/wald_test.h"

#include "core/dialogs.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "estimation/equation.h"
#include "estimation/estimation_options.h"
#include "estimation/estimation_results.h"
#include "estimation/sample_obs_dialog.h"
#include "expr/compiled_code.h"
#include "expr/expression_compiler.h"
#include "expr/symbolic_services.h"
#include "expr/update_matrix.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace sym = platform::symbolic;

namespace {

using namespace cellalign;

// The step of the numeric derivatives: h = max(|b| x 1e-6, 1e-9).
constexpr double RelativeStep = 1e-6;
constexpr double MinimumStep = 1e-9;

std::string textOf(const vstring& v) {
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

// A restriction's text without the blanks and control bytes (up to 32) at
// either end: a line break pasted along with it is a blank too.
std::string trimmed(const std::string& s) {
    return std::string(trimmedView(s));
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

void raiseInRestriction(int code, const std::string& restriction) {
    raiseErrorTexts(code, "", ("in restriction " + quoted(restriction)).c_str());
}

// The texts of the members of a list expression, in order.
std::vector<std::string> listTexts(const MathExpr& list) {
    std::vector<std::string> out;
    sym::mathexpr* child = sym::mathexpr_first_child(list.get());
    while (child != nullptr) {
        out.push_back(sym::mathexpr_text(child));
        if (sym::mathexpr_next_child(&child) == 0) break;
    }
    sym::mathexpr_destroy(child);
    return out;
}

// The working state of one test.
struct WaldWork {
    std::vector<std::string> names; // upper case, in the covariance's order
    int k = 0;
    int q = 0;
    bool numericOnly = false;
    bool fast = false;
    bool allLinear = true;
    bool numericUsed = false;
    std::vector<std::string> restrictions;             // normalised texts
    std::vector<std::set<std::string>> coefficientsOf; // coefficient symbols of each
    UpdateVector r;
    UpdateMatrix jacobian;
    int obs = 0;
    std::string observationNote;
};

// Step 1 of a restriction: the simplified "left - (right)" form in r.
bool normaliseRestriction(WaldWork& w, int j, const std::string& part, const MathSymTable& table,
                          const MathExpr& coefficients) {
    const std::string restriction = trimmed(part);
    const std::size_t equals = restriction.find('=');
    if (equals == std::string::npos) {
        raiseInRestriction(err::SyntaxError, restriction);
        return false;
    }
    const std::string left = trimmed(restriction.substr(0, equals));
    const std::string right = trimmed(restriction.substr(equals + 1));
    MathExpr e(table, left + "- (" + right + ")");
    if (e.isError()) {
        raiseInRestriction(err::SyntaxError, restriction);
        return false;
    }
    sym::mathexpr_evaluate(e.get(), 3);
    MathExpr used(sym::mathexpr_symlist(e.get(), sym::SymbolsCoefficient));
    MathExpr foreign(sym::mathexpr_complement(used.get(), coefficients.get()));
    if (sym::mathexpr_get_children(foreign.get()) > 0) {
        const std::vector<std::string> extra = listTexts(foreign);
        std::string name = extra.empty() ? std::string() : extra.front();
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        raiseErrorArgs(err::NotPartOfEquation, vstring(name.c_str()), vstring());
        return false;
    }
    if (sym::mathexpr_is_linear(e.get(), coefficients.get()) == 0) w.allLinear = false;
    const std::string text = upperCased(e.text());
    if (classifyExpressionText(vstring(text.c_str()), table) == KindRandom) {
        raiseInRestriction(err::RandomGeneratorsNotAllowed, text);
        return false;
    }
    std::set<std::string> symbols;
    for (const std::string& s : listTexts(used))
        symbols.insert(upperCased(s));
    w.coefficientsOf[static_cast<std::size_t>(j)] = std::move(symbols);
    w.restrictions[static_cast<std::size_t>(j)] = text;
    w.r.setCellText(vstring(text.c_str()), j, table, 0);
    return !errorPending();
}

// The observation a restriction that reads series is evaluated at: the
// first of the current sample, or the one the user names outside programs.
bool chooseObservation(WaldWork& w) {
    workfile* wf = currentWorkfile();
    const sample* current = wf != nullptr ? wf->currentSample() : nullptr;
    if (current == nullptr) {
        raiseError(err::NoWorkfile);
        return false;
    }
    w.obs = current->first;
    if (w.r.isTimeInvariant()) return true;
    if (!programRunning()) {
        if (runModalDialog(new SampleObsDialog(ui::NoWindow, w.obs), false) != ui::IdOk)
            return false;
        const int chosen = parseWorkfileDate(sampleObsTransfer.text);
        if (errorPending()) return false;
        w.obs = chosen;
    }
    const basedate* base = wf->dateBase();
    std::string date = base != nullptr ? textOf(base->formatObs(w.obs)) : std::to_string(w.obs + 1);
    if (base != nullptr && base->isDated()) date = quoted(date);
    w.observationNote = "Restrictions evaluated at observation (t = " + date + ")";
    return true;
}

// Row j of R: the layer's derivatives where it gives them (a cell the
// compiler cannot take stays unset), then the central difference of the
// compiled restriction in every cell still unset, the whole row when the
// layer could not differentiate the restriction at all.
bool fillJacobianRow(WaldWork& w, int j, const MathSymTable& table, const MathExpr& coefficients) {
    const std::string& text = w.restrictions[static_cast<std::size_t>(j)];
    MathExpr e(table, text);
    if (e.isError()) {
        raiseInRestriction(err::SyntaxError, text);
        return false;
    }
    if (!w.numericOnly) {
        MathExpr d(sym::mathexpr_deriv(e.get(), coefficients.get()));
        if (!d.isError() && sym::mathexpr_get_children(d.get()) == w.k) {
            sym::mathexpr* child = sym::mathexpr_first_child(d.get());
            for (int i = 0; child != nullptr && i < w.k; ++i) {
                MathExpr cell(sym::mathexpr_clone(child));
                sym::mathexpr_evaluate(cell.get(), 3);
                w.jacobian.setCellExpression(cell, j, i, 0);
                // A derivative the compiler cannot take is no error of the
                // test: the numeric derivative stands in for it.
                if (errorPending()) clearError();
                if (sym::mathexpr_next_child(&child) == 0) break;
            }
            sym::mathexpr_destroy(child);
        }
    }
    if (w.jacobian.lineAllSet(j, 0)) return true;

    RPNequation compiled;
    parseAndCompile(compiled, vstring(text.c_str()), CompileFlag::MakeCoefList);
    if (errorPending()) return false;
    compiled.bindData();
    const std::set<std::string>& uses = w.coefficientsOf[static_cast<std::size_t>(j)];
    for (int i = 0; i < w.k; ++i) {
        if (w.jacobian.cellKind(j, i) != KindNoValue) continue;
        const std::string& name = w.names[static_cast<std::size_t>(i)];
        double value = 0.0;
        if (uses.count(name) != 0) {
            value = compiled.numericDerivative(vstring(name.c_str()), w.obs, RelativeStep,
                                               MinimumStep, w.fast);
            if (errorPending()) return false;
            if (isNA(value)) {
                const std::string why = "of " + quoted(text) + " with respect to " + name;
                raiseErrorTexts(err::CannotComputeDerivative, "", why.c_str());
                return false;
            }
        }
        w.jacobian.setCellValue(value, j, i);
        w.numericUsed = true;
    }
    return !errorPending();
}

DenseTable* buildTable(const WaldWork& w, const vstring* subtitle, int n, double f, double fProb,
                       double chi, double chiProb, bool singular, const TriangularMatrix& vr) {
    auto* table = new DenseTable(4, w.q + 18, 110, 0);
    if (errorPending()) {
        delete table;
        return nullptr;
    }
    table->setColumnWidth(0, 150);
    table->setColumnWidth(2, 120);
    table->setColumnWidth(3, 100);
    int row = 0;
    table->setCellTextAlignedC(0, row++, "Wald Test:", Left);
    if (subtitle != nullptr) table->setCellTextAligned(0, row++, *subtitle, Left);
    lineRow(*table, row);
    table->setCellTextAlignedC(0, row, "Test Statistic", Left);
    table->setCellTextAlignedC(1, row, "Value  ", Right);
    table->setCellTextAlignedC(2, row, "df    ", Right);
    table->setCellTextAlignedC(3, row++, "Probability", Right);
    lineRow(*table, row);
    if (n > w.k) {
        const std::string df = "(" + std::to_string(w.q) + ", " + std::to_string(n - w.k) + ")  ";
        table->setCellTextAlignedC(0, row, "F-statistic", Left);
        table->setCellNumberAligned(1, row, f, -9, Right);
        table->setCellTextAlignedC(2, row, df.c_str(), Right);
        table->setCellNumberAligned(3, row++, fProb, 9.4, Right);
    }
    table->setCellTextAlignedC(0, row, "Chi-square", Left);
    table->setCellNumberAligned(1, row, chi, -9, Right);
    table->setCellTextAlignedC(2, row, (std::to_string(w.q) + "  ").c_str(), Right);
    table->setCellNumberAligned(3, row++, chiProb, 9.4, Right);
    lineRow(*table, row);
    if (singular) {
        table->writeWrappedText(
            row,
            vstring("Restriction variance cannot be computed. Restrictions may not be unique."));
        ++row;
    }
    ++row;
    table->setCellTextAlignedC(0, row++, "Null Hypothesis Summary:", Left);
    lineRow(*table, row);
    table->setCellTextAlignedC(0, row, "Normalized Restriction (= 0)", Left);
    table->setCellTextAlignedC(2, row, "Value  ", Right);
    table->setCellTextAlignedC(3, row++, "Std. Err.", Right);
    lineRow(*table, row);
    for (int j = 0; j < w.q; ++j) {
        vstring shown(w.restrictions[static_cast<std::size_t>(j)].c_str());
        shown.toOutputCase();
        table->setCellTextAligned(0, row, trimLeft(shown), Left);
        table->setCellNumberAligned(2, row, w.r.value(j), -9, Right);
        const double variance = *vr.cellAddress(j, j);
        const double se = isNA(variance) || variance < 0 ? NA : std::sqrt(variance);
        table->setCellNumberAligned(3, row++, se, -9, Right);
    }
    lineRow(*table, row);
    const char* kind = w.fast ? "Fast" : "Accurate";
    if (w.allLinear) {
        table->setCellTextAlignedC(0, row++, "Restrictions are linear in coefficients.", Left);
    } else if (!w.numericOnly) {
        table->writeWrappedText(row, vstring("Delta method computed using analytic derivatives."));
        ++row;
        if (w.numericUsed) {
            const std::string line =
                std::string(kind) + " numeric derivatives used where necessary.";
            table->setCellTextAlignedC(0, row++, line.c_str(), Left);
        }
    } else {
        const std::string line =
            std::string("Delta method computed using ") + kind + " numeric derivatives.";
        table->writeWrappedText(row, vstring(line.c_str()));
        ++row;
    }
    if (!w.observationNote.empty())
        table->setCellTextAlignedC(0, row++, w.observationNote.c_str(), Left);
    table->hideRowsFrom(row);
    return finishedTable(table);
}

} // namespace

int countCommas(const vstring& text) {
    const std::string s = textOf(text);
    return static_cast<int>(std::count(s.begin(), s.end(), ','));
}

vstring& substituteCoefReferences(const vstring& text, const vstring& coefficientNames) {
    static const std::string Reference = "@COEF(";
    std::string s = textOf(text);
    const std::vector<std::string> names = blankSeparatedWords(textOf(coefficientNames));
    std::size_t from = 0;
    for (std::size_t at; (at = s.find(Reference, from)) != std::string::npos;) {
        const std::size_t close = s.find(')', at + Reference.size());
        if (close == std::string::npos) {
            raiseErrorTexts(err::UnmatchedParenthesis, "", ("in " + s).c_str());
            return nextTempString().clear();
        }
        const std::string reference = s.substr(at, close + 1 - at);
        const std::string inside = s.substr(at + Reference.size(), close - at - Reference.size());
        const long number = vstring(inside.c_str()).toLong();
        if (number < 1 || number > static_cast<long>(names.size())) {
            raiseErrorArgs(err::NotValidCoefficient, vstring(reference.c_str()), vstring());
            return nextTempString().clear();
        }
        const std::string& name = names[static_cast<std::size_t>(number - 1)];
        s.replace(at, reference.size(), name);
        // Scanning goes on behind the name put in, so a name is never read
        // as a reference of its own.
        from = at + name.size();
    }
    vstring& out = nextTempString();
    out.assignText(s.c_str());
    return out;
}

DenseTable* waldTest(const vstring& restrictionText, const TriangularMatrix& covariance,
                     const vstring& coefficientNames, int n, const vstring* subtitle) {
    if (errorPending()) return nullptr;
    vstring text(substituteCoefReferences(restrictionText, coefficientNames));
    if (errorPending()) return nullptr;
    if (trimmed(textOf(text)).empty() && isInteractiveMenuCall()) {
        if (editOneLine("Wald", text, true) != ui::IdOk) return nullptr;
        text = substituteCoefReferences(vstring(text), coefficientNames);
        if (errorPending()) return nullptr;
    }
    if (trimmed(textOf(text)).empty()) return nullptr;

    WaldWork w;
    {
        EqOpTransfer settings;
        settings.parseOptions(nullptr);
        w.numericOnly = settings.numericDerivatives != 0;
        w.fast = settings.favourSpeed != 0;
    }
    const std::string expanded = textOf(expandChainedEquals(text));
    w.q = countCommas(vstring(expanded.c_str())) + 1;
    w.k = covariance.rowCount();
    for (const std::string& name : blankSeparatedWords(textOf(coefficientNames)))
        w.names.push_back(upperCased(name));
    if (static_cast<int>(w.names.size()) != w.k || w.k == 0) {
        raiseErrorTexts(err::MatrixFunctionSizeMismatch, "", "in Wald test");
        return nullptr;
    }
    w.r.resize(w.q);
    w.jacobian.resize(w.q, w.k);
    w.restrictions.resize(static_cast<std::size_t>(w.q));
    w.coefficientsOf.resize(static_cast<std::size_t>(w.q));
    if (errorPending()) return nullptr;

    MathSymTable table(0);
    std::string braces = "{";
    for (std::size_t i = 0; i < w.names.size(); ++i)
        braces += (i > 0 ? ", " : "") + w.names[i];
    braces += "}";
    MathExpr coefficients(table, braces);
    if (coefficients.isError()) {
        raiseError(err::SyntaxError);
        return nullptr;
    }

    std::size_t begin = 0;
    for (int j = 0; j < w.q; ++j) {
        const std::size_t comma = expanded.find(',', begin);
        const std::string part =
            expanded.substr(begin, comma == std::string::npos ? std::string::npos : comma - begin);
        if (!normaliseRestriction(w, j, part, table, coefficients)) return nullptr;
        begin = comma == std::string::npos ? expanded.size() : comma + 1;
    }
    if (!chooseObservation(w)) return nullptr;
    for (int j = 0; j < w.q; ++j)
        if (!fillJacobianRow(w, j, table, coefficients)) return nullptr;

    w.r.evaluateFormulas();
    w.r.evaluateAt(w.obs);
    w.jacobian.evaluateFormulas();
    w.jacobian.evaluateAt(w.obs);
    if (errorPending()) return nullptr;

    // The delta method: Vr = R V R', W = r' Vr^-1 r.
    TriangularMatrix vr(w.q);
    BaseMatrix::setQuadraticFormSym(covariance, w.jacobian.values, vr, 1, nullptr);
    if (errorPending()) return nullptr;
    TriangularMatrix inverse(w.q);
    for (int i = 0; i < w.q; ++i)
        for (int j = 0; j <= i; ++j)
            *inverse.cellAddress(j, i) = *vr.cellAddress(j, i);
    bool singular = false;
    inverse.invertSymmetric();
    if (pendingErrorCode() == err::NearSingularMatrix) {
        clearError();
        singular = true;
    }
    if (errorPending()) return nullptr;
    const double chi = singular ? NA : TriangularMatrix::quadForm(inverse, w.r.values);
    if (errorPending()) return nullptr;
    const double chiProb = isNA(chi) ? NA : chisqUpperTail(chi, w.q);
    double f = NA, fProb = NA;
    if (n > w.k && !singular && !isNA(chi)) {
        f = chi / w.q;
        fProb = fDistUpperTail(f, w.q, n - w.k);
    }
    return buildTable(w, subtitle, n, f, fProb, chi, chiProb, singular, vr);
}

nobject* Equation::waldView(const vstring& restrictionText) {
    if (!hasEstimates || estimates == nullptr || estimates->covariance == nullptr) {
        raiseErrorIfNone(err::EquationEstimatesNotValid);
        return nullptr;
    }
    if (errorPending()) return nullptr;
    // The names of the covariance's rows: the coefficients, then those of a
    // variance equation that are not among them ("*" marks a term without
    // a coefficient), as many as the covariance has rows.
    const int k = estimates->covariance->rowCount();
    std::vector<std::string> words;
    for (const vstring* names : {coefficientNames.get(), varianceCoefficientNames.get()}) {
        if (names == nullptr) continue;
        for (const std::string& word : blankSeparatedWords(textOf(*names)))
            if (word != "*" && std::find(words.begin(), words.end(), word) == words.end())
                words.push_back(word);
    }
    std::string names;
    for (int i = 0; i < k && i < static_cast<int>(words.size()); ++i)
        names += words[static_cast<std::size_t>(i)] + " ";
    std::vector<CoefMember>* list = nullptr;
    Vector* saved = nullptr;
    coefficientList(2, list, saved);
    if (errorPending()) {
        restoreCoefficientList(list, saved);
        return nullptr;
    }
    const vstring subtitle(
        ("Equation: " + (isNamed() ? std::string(nameText()) : std::string("Untitled"))).c_str());
    const double observations =
        estimates->statistics != nullptr ? estimates->statistics->value(Stat::Observations) : NA;
    const int n = isNA(observations) ? 0 : static_cast<int>(observations);
    DenseTable* table =
        waldTest(restrictionText, *estimates->covariance, vstring(names.c_str()), n, &subtitle);
    restoreCoefficientList(list, saved);
    return table;
}
