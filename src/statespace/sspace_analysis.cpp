// sspace_analysis.cpp - states, errors and signal dependents of a parsed state space
// specification, the rules of each right side, the coefficient and regressor lists, and the
// loading of the equations into the system matrices.
//
// Every equation line is read and split once (`readLines`). The error
// loadings L and the error variances V are kept as cell texts: they are only
// ever multiplied out symbolically, into L V L', so nothing of them is
// compiled (a variance that names a state is then reported by the rules of
// the analysis, not by the expression compiler). Lists of symbols are sorted
// as the symbolic layer sorts them: by name, then lag or index.
#include "statespace/sspace_analysis.h"

#include "statespace/ss_spec.h"
#include "statespace/sspace_parser.h"
#include "statespace/state_space.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

namespace sym = platform::symbolic;

namespace {

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

void fail(int code, const std::string& first, const std::string& detail) {
    raiseErrorArgs(code, vstring(first.c_str()), vstring(detail.c_str()));
}

std::string textOf(const MathExpr& e) {
    return e.get() == nullptr ? std::string() : sym::mathexpr_text(e.get());
}

std::vector<MathExpr> elementsOf(const MathExpr& list) {
    std::vector<MathExpr> out;
    if (list.isError()) return out;
    out.reserve(std::size_t(std::max(sym::mathexpr_get_children(list.get()), 0)));
    sym::mathexpr* child = sym::mathexpr_first_child(list.get());
    while (child != nullptr) {
        out.emplace_back(sym::mathexpr_clone(child));
        sym::mathexpr_next_child(&child);
    }
    return out;
}

std::vector<std::string> elementTexts(const MathExpr& list) {
    std::vector<std::string> out;
    if (list.isError()) return out;
    sym::mathexpr* child = sym::mathexpr_first_child(list.get());
    while (child != nullptr) {
        out.push_back(sym::mathexpr_text(child));
        sym::mathexpr_next_child(&child);
    }
    return out;
}

std::string braces(const std::vector<std::string>& words) {
    std::string text = "{";
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) text += ", ";
        text += words[i];
    }
    return text + "}";
}

// Each word followed by one blank.
std::string blankJoined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& w : words) {
        text += w;
        text += ' ';
    }
    return text;
}

// The symbols of an expression, each with its lag or index.
std::vector<std::string> symbolTexts(const MathExpr& e) {
    MathExpr list(sym::mathexpr_symlist(e.get(), 31));
    return elementTexts(list);
}

bool occurs(const MathExpr& e, const MathExpr& list, int& lowest, int& highest) {
    lowest = highest = 0;
    return sym::mathexpr_irange1d(e.get(), list.get(), &lowest, &highest) != 0;
}

bool occurs(const MathExpr& e, const MathExpr& list) {
    int lo = 0, hi = 0;
    return occurs(e, list, lo, hi);
}

// The order of the symbolic layer's sort for symbol texts: the name, then
// the lag or index (none counting as 0, and first among equals), then any
// other argument text.
struct SymbolKey {
    std::string name;
    bool hasIndex = false;
    int index = 0;
    std::string args;
};

SymbolKey keyOf(const std::string& text) {
    SymbolKey key;
    const std::size_t open = text.find('(');
    if (open == std::string::npos || text.back() != ')') {
        key.name = text;
        return key;
    }
    key.name = text.substr(0, open);
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    const char* p = inside.c_str();
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    if (!inside.empty() && end != p && *end == 0 && v >= -1000000000L && v <= 1000000000L) {
        key.hasIndex = true;
        key.index = static_cast<int>(v);
    } else {
        key.args = inside;
    }
    return key;
}

bool keyLess(const SymbolKey& a, const SymbolKey& b) {
    if (a.name != b.name) return a.name < b.name;
    const int ia = a.hasIndex ? a.index : 0, ib = b.hasIndex ? b.index : 0;
    if (ia != ib) return ia < ib;
    if (a.hasIndex != b.hasIndex) return !a.hasIndex;
    return a.args < b.args;
}

// The distinct words, sorted as the symbolic layer sorts symbols.
std::vector<std::string> sortedDistinct(const std::vector<std::string>& words) {
    std::unordered_set<std::string> seen;
    std::vector<std::pair<SymbolKey, std::string>> keyed;
    keyed.reserve(words.size());
    for (const std::string& w : words)
        if (seen.insert(w).second) keyed.emplace_back(keyOf(w), w);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return keyLess(a.first, b.first); });
    std::vector<std::string> out;
    out.reserve(keyed.size());
    for (auto& k : keyed)
        out.push_back(std::move(k.second));
    return out;
}

std::vector<std::string> wordsOfClass(const std::vector<std::string>& words, int typeCode) {
    if (words.empty()) return {};
    const vstring kept = sspace::filterNamesByClass(vstring(blankJoined(words).c_str()), typeCode);
    return blankSeparatedWords(kept.text());
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

bool isZeroText(const std::string& text) {
    return text == "0";
}

// A store into a system matrix that failed: a cell given twice or a value
// that is missing. Other errors (a formula the compiler refuses) stay.
void storeFailed(const std::string& context) {
    if (errorPending() && pendingErrorCode() != err::InvalidOrDuplicateSpecification) return;
    clearError();
    fail(err::InvalidOrDuplicateSpecification, "", context);
}

} // namespace

// ---------------------------------------------------------------------------
// Cell texts

void SspaceAnalysis::TextCells::resize(int r, int c, bool sym) {
    rows = r;
    cols = c;
    symmetric = sym;
    const std::size_t n = std::size_t(std::max(r, 0)) * std::size_t(std::max(c, 0));
    cells.assign(n, std::string());
    isSet.assign(n, 0);
}

int SspaceAnalysis::TextCells::index(int i, int j) const {
    if (symmetric && i < j) std::swap(i, j);
    return i + j * rows;
}

bool SspaceAnalysis::TextCells::set(int i, int j, const std::string& text) {
    if (i < 0 || j < 0 || i >= rows || j >= cols) {
        raiseError(err::InvalidOrDuplicateSpecification);
        return false;
    }
    // An empty text gives nothing, so it cannot give a cell twice.
    if (text.empty()) return true;
    const std::size_t k = std::size_t(index(i, j));
    if (isSet[k] != 0) {
        raiseError(err::InvalidOrDuplicateSpecification);
        return false;
    }
    cells[k] = text;
    isSet[k] = 1;
    return true;
}

void SspaceAnalysis::TextCells::fillUnset(const std::string& text) {
    for (std::size_t k = 0; k < cells.size(); ++k)
        if (isSet[k] == 0) {
            cells[k] = text;
            isSet[k] = 1;
        }
}

// ---------------------------------------------------------------------------
// Set-up

SspaceAnalysis::SspaceAnalysis(StateSpace& s) : space(s) {}

SspaceAnalysis::~SspaceAnalysis() = default;

MathExpr SspaceAnalysis::parse(const std::string& text) const {
    return MathExpr(*symbols, text);
}

int SspaceAnalysis::analyse() {
    if (errorPending()) return 0;
    space.readSpecification([this] {
        space.parseSpecification();
        if (errorPending()) return;
        symbols = std::make_unique<MathSymTable>(0);
        readLines();
        if (errorPending()) return;
        // States and named errors are series to the analysis, so that their
        // lags parse as lags.
        for (const std::string& s : stateWords)
            symbols->declare(s, sym::ClassSeries);
        for (const std::string& e : errorWords)
            symbols->declare(e, sym::ClassSeries);
        analyseSpecification();
    });
    return errorPending() ? 0 : 1;
}

void SspaceAnalysis::readLines() {
    lines.clear();
    signalLines.clear();
    stateLines.clear();
    varianceLines.clear();
    stateWords.clear();
    signalWords.clear();
    const std::size_t n = std::min(space.lineKinds.size(), space.lineNumbers.size());
    for (std::size_t i = 0; i < n && !errorPending(); ++i) {
        const int kind = space.lineKinds[i];
        if (kind < 0 || kind > 3) continue;
        const vstring* read = space.lineAt(space.lineNumbers[i]);
        if (read == nullptr || errorPending()) return;
        Line line;
        line.kind = kind;
        line.text = sspace::trimmedUpper(read->text());
        const char* rest = nullptr;
        const vstring first = sspace::firstWord(line.text.c_str(), &rest);
        const bool dropKeyword = kind != 0 || std::string(first.text()) == "@SIGNAL";
        line.body = dropKeyword ? std::string(rest) : line.text;
        if (kind != 3 && !line.body.empty()) {
            sspace::splitEquationText(vstring(line.body.c_str()), line.lhs, line.rhs, line.term,
                                      line.list);
            if (errorPending()) return;
        }
        const int at = static_cast<int>(lines.size());
        if (kind == 0) {
            signalLines.push_back(at);
            signalWords.emplace_back(line.lhs.text());
        } else if (kind == 1) {
            stateLines.push_back(at);
            // A state's name is its left side; blanks are no part of a name.
            std::string name;
            for (const char* p = line.lhs.text(); *p != 0; ++p)
                if (static_cast<unsigned char>(*p) > 32) name += *p;
            stateWords.push_back(name);
        } else if (kind == 2) {
            varianceLines.push_back(at);
        }
        lines.push_back(std::move(line));
    }
    errorWords = blankSeparatedWords(space.errorNames.text());
    if (int(errorWords.size()) > space.errorNameCount)
        errorWords.resize(std::size_t(std::max(space.errorNameCount, 0)));
}

void SspaceAnalysis::analyseSpecification() {
    if (errorPending()) return;
    analyseEquations();
    if (!errorPending()) collectVariables();
}

void SspaceAnalysis::analyseEquations() {
    analyseStates();
    analyseErrors();
    analyseSignalDependents();
}

// ---------------------------------------------------------------------------
// States

void SspaceAnalysis::analyseStates() {
    if (errorPending()) return;
    std::unordered_set<std::string> seen;
    std::vector<std::string> names;
    for (std::size_t k = 0; k < stateLines.size() && !errorPending(); ++k) {
        const Line& line = lines[std::size_t(stateLines[k])];
        const std::string context = "for state dependent variable in equation " + quoted(line.text);
        const MathExpr name = parse(stateWords[k]);
        if (name.isError() || !sym::mathexpr_is_symbol(name.get())) {
            fail(err::NotAllowed, "Expressions", context);
            return;
        }
        const std::string text = textOf(name);
        if (seen.count(text) != 0) {
            fail(err::InvalidOrDuplicateSpecification, "", context);
            return;
        }
        int lo = 0, hi = 0;
        if (occurs(name, name, lo, hi) && (lo != 0 || hi != 0)) {
            fail(err::InvalidLagsOrLeads, "", context);
            return;
        }
        const int cls = symbolClassOrUndefined(text);
        if (cls != sym::ClassSeries && cls != sym::ClassUndefined) {
            fail(err::ExistsWithDifferentType, "State variable " + quoted(text), "in the workfile");
            return;
        }
        seen.insert(text);
        names.push_back(text);
    }
    if (errorPending()) return;
    {
        MathExpr list = parse(braces(names));
        MathExpr distinct(sym::mathexpr_distinct(list.get()));
        stateSet = MathExpr(sym::mathexpr_sort(distinct.get()));
        sortedStateNames = textOf(stateSet);
    }
    {
        std::vector<std::string> lagged;
        lagged.reserve(names.size());
        for (const std::string& s : names)
            lagged.push_back(s + "(-1)");
        MathExpr list = parse(braces(lagged));
        laggedStateSet = MathExpr(sym::mathexpr_sort(list.get()));
        sortedLaggedStateNames = textOf(laggedStateSet);
    }
    if (stateSet.isError() || laggedStateSet.isError()) {
        fail(err::SyntaxError, "", "in state variable list");
        return;
    }
    stateWords = names;
    orderStates();
}

void SspaceAnalysis::orderStates() {
    if (errorPending()) return;
    stateOrder.assign(stateWords.size(), -1);
    std::unordered_map<std::string, int> position;
    for (std::size_t k = 0; k < stateWords.size(); ++k)
        position.emplace(stateWords[k], static_cast<int>(k));
    const std::vector<std::string> sorted = elementTexts(stateSet);
    for (std::size_t s = 0; s < sorted.size() && s < stateOrder.size(); ++s) {
        const auto found = position.find(sorted[s]);
        if (found != position.end()) stateOrder[s] = found->second;
    }
}

// ---------------------------------------------------------------------------
// Errors

void SspaceAnalysis::analyseErrors() {
    if (errorPending()) return;
    errorList = braces(errorWords);
    checkErrorNames();
    if (errorPending()) return;
    const int p = signalCount(), m = stateCount();
    const int named = static_cast<int>(errorWords.size());
    const int columns = named + std::max(space.inlineErrorCount, 0);
    errorLoadings.resize(p + m, columns, false);
    errorVariance.resize(columns, columns, true);
    inlineErrors = 0;
    loadSignalErrors();
    loadStateErrors();
    loadVarianceAssignments();
    if (errorPending()) return;
    errorLoadings.fillUnset("0");
    errorVariance.fillUnset("0");
    buildCombinedVariance();
}

void SspaceAnalysis::checkErrorNames() {
    if (errorPending()) return;
    errorSet = parse(errorList);
    if (errorSet.isError()) {
        fail(err::SyntaxError, "", "in named error definition");
        return;
    }
    const std::vector<MathExpr> elements = elementsOf(errorSet);
    for (std::size_t j = 0; j < elements.size() && j < errorWords.size(); ++j) {
        const MathExpr& e = elements[j];
        if (sym::mathexpr_is_numeric(e.get()) || occurs(e, stateSet)) {
            fail(err::IsNotA, quoted(textOf(e)), "valid name for error term");
            return;
        }
    }
}

void SspaceAnalysis::loadEquationErrors(const Line& line, int row) {
    if (errorPending()) return;
    const std::string context = "in equation " + quoted(line.text);
    const MathExpr rhs = parse(line.rhs.empty() ? std::string("{}") : std::string(line.rhs.text()));
    if (rhs.isError()) {
        fail(err::SyntaxError, "", context);
        return;
    }
    const bool named = sym::mathexpr_is_constant(rhs.get(), errorSet.get()) == 0;
    const bool hasTerm = !line.term.empty();
    if (named && hasTerm) {
        fail(err::IllegalSpecification, "", " contains both named and inline errors");
        return;
    }
    const int namedCount = static_cast<int>(errorWords.size());
    if (named) {
        // A right side that is not linear in the errors is reported by the
        // rules of the right sides; its loadings stay 0 here.
        const MathExpr coefs(sym::mathexpr_lincoefs(rhs.get(), errorSet.get()));
        const std::vector<std::string> parts = elementTexts(coefs);
        for (int j = 0; j + 1 < int(parts.size()) && j < namedCount; ++j)
            if (!errorLoadings.set(row, j, parts[std::size_t(j + 1)])) return;
    }
    if (hasTerm) {
        vstring name, variance;
        sspace::parseErrorTerm(line.term, name, variance);
        if (errorPending()) return;
        int column = -1;
        if (!name.empty())
            column = space.errorIndex(name);
        else if (!variance.empty())
            column = namedCount + inlineErrors++;
        if (column >= 0 && column < errorLoadings.cols &&
            (!errorLoadings.set(row, column, "1") ||
             !errorVariance.set(column, column, variance.text()))) {
            // The variance of a named error given in two terms.
            clearError();
            fail(err::InvalidOrDuplicateSpecification, "", context);
        }
    }
}

void SspaceAnalysis::loadSignalErrors() {
    if (errorPending()) return;
    for (std::size_t k = 0; k < signalLines.size() && !errorPending(); ++k)
        loadEquationErrors(lines[std::size_t(signalLines[k])], static_cast<int>(k));
}

void SspaceAnalysis::loadStateErrors() {
    if (errorPending()) return;
    const int p = signalCount();
    for (std::size_t k = 0; k < stateLines.size() && !errorPending(); ++k)
        loadEquationErrors(lines[std::size_t(stateLines[k])], p + static_cast<int>(k));
}

void SspaceAnalysis::loadVarianceAssignments() {
    if (errorPending()) return;
    for (std::size_t k = 0; k < varianceLines.size() && !errorPending(); ++k) {
        const Line& line = lines[std::size_t(varianceLines[k])];
        const std::string context = "in covariance assignment " + quoted(line.text);
        if (line.body.empty()) {
            fail(err::SyntaxError, "", context);
            return;
        }
        int row = -1, column = -1;
        space.parseVarianceTarget(line.lhs, row, column, vstring(quoted(line.text).c_str()));
        if (errorPending()) return;
        if (!errorVariance.set(row, column, line.rhs.text())) {
            clearError();
            fail(err::InvalidOrDuplicateSpecification, "", context);
            return;
        }
    }
}

void SspaceAnalysis::buildCombinedVariance() {
    if (errorPending()) return;
    const int n = signalCount() + stateCount();
    const int q = errorLoadings.cols;
    combinedOrder = n;
    combinedVariance.clear();
    combinedText.clear();
    combinedVariance.resize(std::size_t(n) * std::size_t(n + 1) / 2);
    combinedText.assign(combinedVariance.size(), "0");
    // The nonzero loadings of each row, and which variance cells are zero.
    std::vector<std::vector<std::pair<int, const std::string*>>> loadings(
        static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        for (int a = 0; a < q; ++a) {
            const std::string& t = errorLoadings.at(i, a);
            if (!isZeroText(t)) loadings[std::size_t(i)].emplace_back(a, &t);
        }
    std::vector<char> varianceZero(std::size_t(q) * std::size_t(q), 1);
    for (int a = 0; a < q; ++a)
        for (int b = 0; b <= a; ++b) {
            const std::string& t = errorVariance.at(a, b);
            bool zero = isZeroText(t);
            if (!zero) {
                const MathExpr v = parse(t);
                zero = !v.isError() && sym::mathexpr_is_number(v.get()) &&
                       sym::mathexpr_as_number(v.get()) == 0;
            }
            varianceZero[std::size_t(a + b * q)] = varianceZero[std::size_t(b + a * q)] =
                zero ? 1 : 0;
        }
    const auto factor = [](std::string& to, const std::string& text) {
        if (text == "1") return;
        if (!to.empty()) to += '*';
        to += '(';
        to += text;
        to += ')';
    };
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            std::string sum;
            for (const auto& [a, la] : loadings[std::size_t(i)])
                for (const auto& [b, lb] : loadings[std::size_t(j)]) {
                    if (varianceZero[std::size_t(a + b * q)] != 0) continue;
                    std::string term;
                    factor(term, *la);
                    factor(term, errorVariance.at(a, b));
                    factor(term, *lb);
                    if (term.empty()) term = "1";
                    if (!sum.empty()) sum += " + ";
                    sum += term;
                }
            if (sum.empty()) continue;
            const std::size_t k = std::size_t(i + j * n - j * (j + 1) / 2);
            MathExpr e = parse(sum);
            if (!e.isError()) {
                sym::mathexpr_evaluate(e.get(), 3);
                combinedText[k] = textOf(e);
            } else {
                combinedText[k] = sum;
            }
            if (!e.isError() && sym::mathexpr_is_number(e.get()) &&
                sym::mathexpr_as_number(e.get()) == 0)
                continue;
            combinedVariance[k] = std::move(e);
        }
}

std::string SspaceAnalysis::combinedVarianceText(int i, int j) const {
    if (i < j) std::swap(i, j);
    if (i < 0 || j < 0 || i >= combinedOrder) return std::string();
    const std::size_t k = std::size_t(i + j * combinedOrder - j * (j + 1) / 2);
    return k < combinedText.size() ? combinedText[k] : std::string();
}

// ---------------------------------------------------------------------------
// Signal dependents

void SspaceAnalysis::analyseSignalDependents() {
    if (errorPending()) return;
    std::vector<std::string> collected;
    for (std::size_t k = 0; k < signalLines.size() && !errorPending(); ++k) {
        const Line& line = lines[std::size_t(signalLines[k])];
        const std::string context =
            "for signal dependent variable in equation " + quoted(line.text);
        const MathExpr lhs = parse(signalWords[k]);
        if (lhs.isError()) {
            fail(err::SyntaxError, "", "in equation " + quoted(line.text));
            return;
        }
        const std::vector<std::string> symbolsHere = symbolTexts(lhs);
        if (occurs(lhs, stateSet)) {
            fail(err::NotAllowed, "State variables", context);
            return;
        }
        if (occurs(lhs, errorSet)) {
            fail(err::NotAllowed, "Named errors", context);
            return;
        }
        if (!wordsOfClass(symbolsHere, TypeCoef).empty()) {
            fail(err::NotAllowed, "Coefficients", context);
            return;
        }
        const std::vector<std::string> series = wordsOfClass(symbolsHere, TypeSeries);
        if (!series.empty()) {
            const MathExpr seriesSet = parse(braces(series));
            int lo = 0, hi = 0;
            if (occurs(lhs, seriesSet, lo, hi) && hi > 0) {
                fail(err::InvalidLagsOrLeads, "", context);
                return;
            }
        }
        append(collected, symbolsHere);
    }
    if (errorPending()) return;
    const std::vector<std::string> sorted = sortedDistinct(collected);
    signalSymbols = braces(sorted);
    signalSeries = braces(wordsOfClass(sorted, TypeSeries));
    signalSeriesSet = parse(signalSeries);
}

// ---------------------------------------------------------------------------
// The rules of the equations, the coefficients and the regressors

void SspaceAnalysis::collectVariables() {
    if (errorPending()) return;
    signalSide = elementTexts(parse(signalSymbols));
    stateSide = elementTexts(stateSet);
    errorSide = elementTexts(errorSet);
    checkSpecification();
    collectCoefficients();
    if (errorPending()) return;
    std::unordered_set<std::string> known;
    for (const std::string& c : blankSeparatedWords(space.coefficientNames.text()))
        known.insert(c);
    for (const MathExpr* set : {&stateSet, &laggedStateSet, &signalSeriesSet})
        for (std::string& w : elementTexts(*set))
            known.insert(std::move(w));
    const auto regressors = [&](const std::vector<std::string>& side) {
        std::vector<std::string> rest;
        for (const std::string& w : sortedDistinct(side))
            if (known.count(w) == 0) rest.push_back(w);
        return vstring(blankJoined(wordsOfClass(rest, TypeSeries)).c_str());
    };
    signalRegressors = regressors(signalSide);
    stateRegressors = regressors(stateSide);
}

void SspaceAnalysis::checkSpecification() {
    if (errorPending()) return;
    signalEquationSymbols.assign(signalLines.size(), std::string());
    checkEquations();
    checkVarianceCells();
}

void SspaceAnalysis::checkEquations() {
    if (errorPending()) return;
    std::size_t signal = 0;
    for (const Line& line : lines) {
        if (errorPending()) return;
        if (line.kind == 3) continue;
        const std::string context = quoted(line.text);
        if (line.body.empty() || line.lhs.empty() || (line.rhs.empty() && line.term.empty())) {
            fail(err::SyntaxError, "", "in equation " + context);
            return;
        }
        if (!line.rhs.empty()) {
            const MathExpr rhs = parse(line.rhs.text());
            if (rhs.isError()) {
                fail(err::SyntaxError, "", "in specification for equation " + context);
                return;
            }
            if (line.kind == 0) {
                checkSignalRightSide(rhs, context);
                if (errorPending()) return;
                const std::vector<std::string> here = symbolTexts(rhs);
                append(signalSide, here);
                if (signal < signalEquationSymbols.size())
                    signalEquationSymbols[signal] += blankJoined(here);
            } else if (line.kind == 1) {
                checkStateRightSide(rhs, context);
                if (errorPending()) return;
                append(stateSide, symbolTexts(rhs));
            }
        }
        if (!line.term.empty()) {
            vstring name, variance;
            sspace::parseErrorTerm(line.term, name, variance);
            if (errorPending()) return;
            if (!variance.empty()) {
                const MathExpr v = parse(variance.text());
                if (v.isError()) {
                    fail(err::SyntaxError, "", "in variance specification for equation " + context);
                    return;
                }
                checkVarianceExpression(v, context);
            }
        }
        if (line.kind == 0) ++signal;
    }
}

void SspaceAnalysis::checkSignalRightSide(const MathExpr& e, const std::string& context) {
    if (errorPending()) return;
    int lo = 0, hi = 0;
    if (occurs(e, signalSeriesSet, lo, hi) && hi >= 0) {
        fail(err::NotAllowed, "Current and future signal variables",
             "in signal equation " + context);
        return;
    }
    if (occurs(e, stateSet, lo, hi) && (lo != 0 || hi != 0)) {
        fail(err::InvalidLagsOrLeads, "", "for state variables in signal equation " + context);
        return;
    }
    if (sym::mathexpr_is_linear(e.get(), stateSet.get()) == 0) {
        fail(err::IsNonlinear, "Equation " + context, "in the state variables");
        return;
    }
    if (sym::mathexpr_is_linear(e.get(), errorSet.get()) == 0)
        fail(err::IsNonlinear, "Equation " + context, "in the named errors");
}

void SspaceAnalysis::checkStateRightSide(const MathExpr& e, const std::string& context) {
    if (errorPending()) return;
    if (occurs(e, signalSeriesSet)) {
        fail(err::NotAllowed, "Signal variables", "in state equation " + context);
        return;
    }
    int lo = 0, hi = 0;
    if (occurs(e, stateSet, lo, hi) && (lo != -1 || hi != -1)) {
        fail(err::InvalidLagsOrLeads, "", "for state variables in state equation " + context);
        return;
    }
    if (sym::mathexpr_is_linear(e.get(), laggedStateSet.get()) == 0) {
        fail(err::IsNonlinear, "Equation " + context, "in the lagged state variables");
        return;
    }
    if (sym::mathexpr_is_linear(e.get(), errorSet.get()) == 0)
        fail(err::IsNonlinear, "Equation " + context, "in the named errors");
}

void SspaceAnalysis::checkVarianceExpression(const MathExpr& e, const std::string& context) {
    if (errorPending()) return;
    if (occurs(e, signalSeriesSet) || occurs(e, stateSet))
        fail(err::NotAllowed, "State and signal variables",
             "in variance specification for equation " + context);
}

void SspaceAnalysis::checkVarianceCells() {
    if (errorPending()) return;
    const int n = combinedOrder;
    const int p = signalCount();
    for (int i = 0; i < n; ++i)
        for (int j = 0; j <= i; ++j) {
            const std::size_t k = std::size_t(i + j * n - j * (j + 1) / 2);
            if (isZeroText(combinedText[k])) continue;
            const MathExpr& cell = combinedVariance[k];
            MathExpr reparsed;
            const MathExpr* e = &cell;
            if (cell.get() == nullptr) {
                reparsed = parse(combinedText[k]);
                e = &reparsed;
            }
            if (e->isError()) {
                fail(err::SyntaxError, "",
                     "in covariance specification " + quoted(combinedText[k]));
                return;
            }
            const std::vector<std::string> here = symbolTexts(*e);
            if (here.empty()) continue;
            append(errorSide, here);
            if (i < p || j < p) append(signalSide, here);
            if (i < p) signalEquationSymbols[std::size_t(i)] += blankJoined(here);
            if (j < p && j != i) signalEquationSymbols[std::size_t(j)] += blankJoined(here);
            if (i >= p || j >= p) append(stateSide, here);
        }
}

void SspaceAnalysis::collectCoefficients() {
    if (errorPending()) return;
    std::vector<std::string> all = errorSide;
    append(all, signalSide);
    append(all, stateSide);
    const std::vector<std::string> coefs = wordsOfClass(sortedDistinct(all), TypeCoef);
    space.coefficientNames = blankJoined(coefs).c_str();
    space.coefficientCount = static_cast<int>(coefs.size());
}

std::vector<std::string> SspaceAnalysis::coefficients() const {
    return blankSeparatedWords(space.coefficientNames.text());
}

// ---------------------------------------------------------------------------
// The system matrices

std::unique_ptr<ss_spec> SspaceAnalysis::makeSystem(int firstObs) {
    if (errorPending()) return nullptr;
    auto spec = std::make_unique<ss_spec>(stateCount(), signalCount());
    if (errorPending()) return nullptr;
    buildSystem(*spec, firstObs);
    if (errorPending()) return nullptr;
    return spec;
}

void SspaceAnalysis::buildSystem(ss_spec& spec, int firstObs) {
    if (errorPending()) return;
    if (spec.nStates != stateCount() || spec.nSignals != signalCount() ||
        combinedOrder != stateCount() + signalCount()) {
        raiseErrorArgs(err::InternalError, vstring(), vstring("in state space system size"));
        return;
    }
    setStatusLineText("Parsing specification...");
    loadSignalEquations(spec, firstObs);
    loadStateEquations(spec, firstObs);
    loadVariances(spec, firstObs);
    spec.finishSetUp();
    if (!errorPending() && spec.hasNonzeroVariance == 0) raiseError(err::NoNonzeroErrorVariances);
    clearStatusLine();
}

void SspaceAnalysis::loadSignalEquations(ss_spec& spec, int firstObs) {
    loadEquations(spec, firstObs, false);
}

void SspaceAnalysis::loadStateEquations(ss_spec& spec, int firstObs) {
    loadEquations(spec, firstObs, true);
}

void SspaceAnalysis::loadEquations(ss_spec& spec, int firstObs, bool states) {
    if (errorPending()) return;
    const std::vector<int>& which = states ? stateLines : signalLines;
    const MathExpr& by = states ? laggedStateSet : stateSet;
    for (std::size_t k = 0; k < which.size() && !errorPending(); ++k) {
        const Line& line = lines[std::size_t(which[k])];
        const std::string context = "in equation " + quoted(line.text);
        if (line.body.empty()) {
            fail(err::SyntaxError, "", context);
            return;
        }
        if (line.rhs.empty()) continue;
        const MathExpr rhs = parse(line.rhs.text());
        const MathExpr coefs(rhs.isError() ? nullptr : sym::mathexpr_lincoefs(rhs.get(), by.get()));
        std::vector<MathExpr> parts = elementsOf(coefs);
        if (coefs.isError() || int(parts.size()) != stateCount() + 1) {
            fail(err::SyntaxError, "", context);
            return;
        }
        const MathExpr restCoefs(sym::mathexpr_lincoefs(parts[0].get(), errorSet.get()));
        std::vector<MathExpr> rest = elementsOf(restCoefs);
        if (restCoefs.isError() || rest.empty()) {
            fail(err::SyntaxError, "", context);
            return;
        }
        const int row = static_cast<int>(k);
        if (!textOf(rest[0]).empty()) {
            UpdateVector& constant = states ? spec.stateConstant : spec.signalConstant;
            if (constant.setCellExpression(rest[0], row, firstObs) == 0) {
                storeFailed(context);
                return;
            }
        }
        UpdateMatrix& loading = states ? spec.transition : spec.signalLoading;
        for (int s = 0; s < stateCount(); ++s) {
            const int column = stateOrder[std::size_t(s)];
            if (column < 0 ||
                loading.setCellExpression(parts[std::size_t(s + 1)], row, column, firstObs) == 0) {
                storeFailed(context);
                return;
            }
        }
    }
}

void SspaceAnalysis::loadVariances(ss_spec& spec, int firstObs) {
    if (errorPending()) return;
    const int p = signalCount(), m = stateCount(), n = combinedOrder;
    const auto cell = [&](int i, int j) -> const MathExpr& {
        if (i < j) std::swap(i, j);
        return combinedVariance[std::size_t(i + j * n - j * (j + 1) / 2)];
    };
    // A zero cell is left to finishSetUp, which makes every unset cell 0.
    for (int i = 0; i < p && !errorPending(); ++i)
        for (int j = 0; j <= i && !errorPending(); ++j)
            if (cell(i, j).get() != nullptr)
                spec.signalVariance.setCellExpression(cell(i, j), i, j, firstObs);
    for (int i = 0; i < m && !errorPending(); ++i)
        for (int j = 0; j < p && !errorPending(); ++j)
            if (cell(p + i, j).get() != nullptr)
                spec.crossCovariance.setCellExpression(cell(p + i, j), i, j, firstObs);
    for (int i = 0; i < m && !errorPending(); ++i)
        for (int j = 0; j <= i && !errorPending(); ++j)
            if (cell(p + i, p + j).get() != nullptr)
                spec.stateVariance.setCellExpression(cell(p + i, p + j), i, j, firstObs);
}

// ---------------------------------------------------------------------------

int setUpStateSpaceSystem(StateSpace& space) {
    if (errorPending()) return 0;
    SspaceAnalysis analysis(space);
    if (analysis.analyse() == 0) return 0;
    int firstObs = 0;
    workfile* wf = currentWorkfile();
    if (!space.sampleText.empty()) {
        sample estimation;
        if (estimation.setFromText(space.sampleText, 0) == 0 || errorPending()) return 0;
        firstObs = estimation.first;
    } else if (wf != nullptr && wf->currentSample() != nullptr) {
        firstObs = wf->currentSample()->first;
    }
    const std::unique_ptr<ss_spec> spec = analysis.makeSystem(firstObs);
    return spec != nullptr && !errorPending() ? 1 : 0;
}
