// update_matrix.cpp - the cell store of the expression matrices and the three shapes over it.
//
// The store does everything by storage slot; a shape only maps (i, j) to its
// slot and to the column-major index kept for formulas. Formula k's
// equation is `formulas` entry k; removing formula k moves the last formula
// into position k (lists and equations alike) and re-points its cell, so
// the lists stay parallel and walked in order with no lookup per cell.
#include "expr/update_matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "expr/expression_compiler.h"
#include "expr/scalar_expression.h"
#include "expr/stack_evaluator.h"
#include "expr/symbolic_services.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace sym = platform::symbolic;

namespace {

std::string upperCased(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string textOf(const vstring& v) {
    return std::string(v.text(), static_cast<std::size_t>(v.length()));
}

vstring& temporary(const std::string& s) {
    vstring& t = nextTempString();
    t = s.c_str();
    return t;
}

// An expression the layer could not parse: the text is wrong, which must not
// pass as an NA cell.
int refuseUnparsed(const MathExpr& e) {
    std::string why = "in \"" + e.text() + "\"";
    raiseErrorTexts(err::SyntaxError, "", why.c_str());
    return 0;
}

} // namespace

// ---------------------------------------------------------------------------
// The cell store

UpdateCells::UpdateCells(var_list* owner, BaseMatrix& values)
    : formulaCell(30), formulaKind(30), formulaObs(30), owner_(owner), values_(values) {
    cellState.reserve(100);
    formulas.setOwner(owner);
}

void UpdateCells::reshape(int slots, int rows, bool packed) {
    rows_ = rows;
    packed_ = packed;
    cellState.assign(static_cast<std::size_t>(std::max(slots, 0)), CellUnset);
}

int UpdateCells::slotOfCell(int cell) const {
    if (!packed_) return cell;
    const int i = cell % rows_, j = cell / rows_;
    return i + j * rows_ - j * (j + 1) / 2;
}

void UpdateCells::clearFormulas() {
    formulas.clear();
    formulaCell.count = 0;
    formulaKind.count = 0;
    formulaObs.count = 0;
}

void UpdateCells::resetCells() {
    clearFormulas();
    double* v = values();
    for (std::size_t p = 0; p < cellState.size(); ++p) {
        cellState[p] = CellUnset;
        v[p] = NA;
    }
}

void UpdateCells::storeValue(double value, int slot) {
    values()[slot] = value;
    cellState[static_cast<std::size_t>(slot)] = isNA(value) ? CellUnset : CellNumber;
}

void UpdateCells::fillAll(double value) {
    if (errorPending()) return;
    resetCells();
    for (int p = 0; p < slotCount(); ++p)
        storeValue(value, p);
}

void UpdateCells::fillUnset(double value) {
    if (errorPending()) return;
    for (int p = 0; p < slotCount(); ++p)
        if (cellState[static_cast<std::size_t>(p)] == CellUnset) storeValue(value, p);
}

int UpdateCells::refuseSet(int slot) const {
    if (cellState[static_cast<std::size_t>(slot)] == CellUnset) return 0;
    raiseError(err::InvalidOrDuplicateSpecification);
    return 1;
}

int UpdateCells::refuseUnset(int slot) const {
    if (cellState[static_cast<std::size_t>(slot)] != CellUnset) return 0;
    raiseError(err::InvalidOrDuplicateSpecification);
    return 1;
}

int UpdateCells::setValue(double value, int slot) {
    if (errorPending() || refuseSet(slot)) return 0;
    storeValue(value, slot);
    return isNA(value) ? 0 : 1;
}

int UpdateCells::setExpression(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending() || refuseSet(slot)) return 0;
    if (e.get() == nullptr || sym::mathexpr_is_error(e.get())) return refuseUnparsed(e);
    if (sym::mathexpr_is_number(e.get())) return setValue(sym::mathexpr_as_number(e.get()), slot);
    switch (sym::mathexpr_get_priority(e.get())) {
    case KindConstant:
        return setValue(evalScalarExpression(upperCased(e.text()).c_str()), slot);
    case KindNoValue:
        storeValue(NA, slot);
        return 0;
    default:
        return addFormula(e, slot, cell, obs);
    }
}

int UpdateCells::setText(const vstring& text, int slot, int cell, const MathSymTable& table,
                         int obs) {
    if (errorPending() || refuseSet(slot)) return 0;
    if (text.empty()) {
        storeValue(NA, slot);
        return 0;
    }
    MathExpr e(table, textOf(text));
    return setExpression(e, slot, cell, obs);
}

int UpdateCells::addFormula(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending()) return 0;
    const int kind = sym::mathexpr_get_priority(e.get());
    const std::string text = upperCased(e.text());
    const int before = formulas.count();
    formulas.addEquation(vstring(text.c_str()), 0x1000);
    if (errorPending() || formulas.count() == before) return 0;
    formulaCell.add(cell);
    formulaKind.add(kind);
    formulaObs.add(obs);
    if (errorPending()) {
        // The lists could not grow: keep them parallel.
        formulas.removeLast();
        formulaCell.truncate(before);
        formulaKind.truncate(before);
        formulaObs.truncate(before);
        return 0;
    }
    cellState[static_cast<std::size_t>(slot)] = before;
    values()[slot] = NA;
    return 1;
}

void UpdateCells::removeFormula(int k) {
    const int last = formulaCell.count - 1;
    if (k != last) {
        std::swap(formulaCell[k], formulaCell[last]);
        std::swap(formulaKind[k], formulaKind[last]);
        std::swap(formulaObs[k], formulaObs[last]);
        formulas.swapEquations(k, last);
        cellState[static_cast<std::size_t>(slotOfCell(formulaCell[k]))] = k;
    }
    formulaCell.truncate(last);
    formulaKind.truncate(last);
    formulaObs.truncate(last);
    formulas.removeLast();
}

int UpdateCells::replaceValue(double value, int slot) {
    if (errorPending() || refuseUnset(slot)) return 0;
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state >= 0) removeFormula(state);
    storeValue(value, slot);
    return isNA(value) ? 0 : 1;
}

int UpdateCells::replaceExpression(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending() || refuseUnset(slot)) return 0;
    if (e.get() == nullptr || sym::mathexpr_is_error(e.get())) return refuseUnparsed(e);
    if (sym::mathexpr_is_number(e.get()))
        return replaceValue(sym::mathexpr_as_number(e.get()), slot);
    switch (sym::mathexpr_get_priority(e.get())) {
    case KindConstant:
        return replaceValue(evalScalarExpression(upperCased(e.text()).c_str()), slot);
    case KindNoValue:
        return replaceValue(NA, slot);
    default:
        return replaceFormula(e, slot, cell, obs);
    }
}

int UpdateCells::replaceFormula(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending() || refuseUnset(slot)) return 0;
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state == CellNumber) {
        storeValue(NA, slot);
        return addFormula(e, slot, cell, obs);
    }
    const int kind = sym::mathexpr_get_priority(e.get());
    if (kind == KindNoValue) return replaceValue(NA, slot);
    formulaObs[state] = obs;
    formulaKind[state] = kind;
    const std::string text = upperCased(e.text());
    parseAndCompile(*formulas.equationAt(state), vstring(text.c_str()), 0x1000);
    return errorPending() ? 0 : 1;
}

int UpdateCells::replaceText(const vstring& text, int slot, int cell, const MathSymTable& table,
                             int obs) {
    if (errorPending() || refuseUnset(slot)) return 0;
    if (text.empty()) return replaceValue(NA, slot);
    MathExpr e(table, textOf(text));
    return replaceExpression(e, slot, cell, obs);
}

int UpdateCells::putValue(double value, int slot) {
    return cellState[static_cast<std::size_t>(slot)] == CellUnset ? setValue(value, slot)
                                                                  : replaceValue(value, slot);
}

int UpdateCells::putText(const vstring& text, int slot, int cell, const MathSymTable& table,
                         int obs) {
    return cellState[static_cast<std::size_t>(slot)] == CellUnset
               ? setText(text, slot, cell, table, obs)
               : replaceText(text, slot, cell, table, obs);
}

int UpdateCells::putExpression(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending()) return 0;
    if (e.get() == nullptr || sym::mathexpr_is_error(e.get())) return putValue(NA, slot);
    return cellState[static_cast<std::size_t>(slot)] == CellUnset
               ? setExpression(e, slot, cell, obs)
               : replaceExpression(e, slot, cell, obs);
}

int UpdateCells::putFormula(const MathExpr& e, int slot, int cell, int obs) {
    if (errorPending()) return 0;
    return cellState[static_cast<std::size_t>(slot)] == CellUnset
               ? addFormula(e, slot, cell, obs)
               : replaceFormula(e, slot, cell, obs);
}

int UpdateCells::setConstantText(const vstring& text, int slot) {
    if (errorPending()) return 0;
    const double v = evalScalarExpression(upperCased(textOf(text)).c_str());
    return setValue(v, slot);
}

int UpdateCells::replaceConstantText(const vstring& text, int slot) {
    if (errorPending()) return 0;
    const double v = evalScalarExpression(upperCased(textOf(text)).c_str());
    return replaceValue(v, slot);
}

int UpdateCells::putConstantText(const vstring& text, int slot) {
    if (errorPending()) return 0;
    return cellState[static_cast<std::size_t>(slot)] == CellUnset ? setConstantText(text, slot)
                                                                  : replaceConstantText(text, slot);
}

// ---- evaluation ----

void UpdateCells::evaluateFormula(int k, int obs) {
    RPNequation& eq = *formulas.equationAt(k);
    eq.bindData();
    values()[slotOfCell(formulaCell[k])] = ::evaluateAt(eq, obs);
}

void UpdateCells::endPass() {
    if (errorPending()) clearError();
}

int UpdateCells::evaluateCellFormula(int p) {
    const int k = cellState[static_cast<std::size_t>(p)];
    if (k < 0) return 0;
    evaluateFormula(k, formulaObs[k]);
    return 1;
}

int UpdateCells::evaluateCellAt(int p, int offset) {
    const int k = cellState[static_cast<std::size_t>(p)];
    if (k < 0 || !evaluatedAtOffset(k, offset)) return 0;
    evaluateFormula(k, offset + formulaObs[k]);
    return 1;
}

int UpdateCells::evaluateCoefTermsOfCell(int p) {
    const int k = cellState[static_cast<std::size_t>(p)];
    if (k < 0 || formulaKind[k] != KindCoefficients) return 0;
    evaluateFormula(k, formulaObs[k]);
    return 1;
}

bool UpdateCells::allSet() const {
    return std::none_of(cellState.begin(), cellState.end(),
                        [](int s) { return s == CellUnset; });
}

int UpdateCells::evaluateFormulas() {
    if (errorPending()) return 0;
    for (int k = 0; k < formulaCount(); ++k)
        evaluateFormula(k, formulaObs[k]);
    endPass();
    return formulaCount() > 0 ? 1 : 0;
}

bool UpdateCells::evaluatedAtOffset(int k, int offset) const {
    const int kind = formulaKind[k];
    if (kind == KindConstant) return false;
    return !(kind == KindCoefficients && offset >= 1);
}

int UpdateCells::evaluateAt(int offset) {
    if (errorPending()) return 0;
    int done = 0;
    for (int k = 0; k < formulaCount(); ++k) {
        if (!evaluatedAtOffset(k, offset)) continue;
        evaluateFormula(k, offset + formulaObs[k]);
        ++done;
    }
    endPass();
    return done > 0 ? 1 : 0;
}

int UpdateCells::evaluateCoefTerms() {
    if (errorPending()) return 0;
    int done = 0;
    for (int k = 0; k < formulaCount(); ++k) {
        if (formulaKind[k] != KindCoefficients) continue;
        evaluateFormula(k, formulaObs[k]);
        ++done;
    }
    endPass();
    return done > 0 ? 1 : 0;
}

// ---- queries ----

int UpdateCells::cellKind(int slot) const {
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state == CellUnset) return KindNoValue;
    if (state == CellNumber) return KindConstant;
    return formulaKind[state];
}

int UpdateCells::formulaObservation(int slot) const {
    const int state = cellState[static_cast<std::size_t>(slot)];
    return state >= 0 ? formulaObs[state] : 0;
}

bool UpdateCells::isConstant() const {
    for (int k = 0; k < formulaCount(); ++k)
        if (formulaKind[k] != KindConstant) return false;
    return true;
}

bool UpdateCells::isTimeInvariant() const {
    for (int k = 0; k < formulaCount(); ++k)
        if (formulaKind[k] != KindConstant && formulaKind[k] != KindCoefficients) return false;
    return true;
}

bool UpdateCells::hasRandom() const {
    for (int k = 0; k < formulaCount(); ++k)
        if (formulaKind[k] == KindRandom) return true;
    return false;
}

std::string UpdateCells::cellText(int slot) const {
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state >= 0) return textOf(formulas.equationAt(state)->text);
    return textOf(numberToString(values()[slot]));
}

std::string UpdateCells::exactCellText(int slot) const {
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state != CellNumber) return cellText(slot);
    return printDouble("%.17g", values()[slot]);
}

namespace {

// The distinct names of the words, through the layer's list operations,
// sorted and joined by blanks.
vstring sortedDistinctNames(const std::vector<std::string>& words, const MathSymTable& table) {
    if (words.empty()) return vstring();
    std::string braces = "{";
    for (std::size_t i = 0; i < words.size(); ++i)
        braces += (i > 0 ? ", " : "") + words[i];
    braces += "}";
    MathExpr list(table, braces);
    if (list.isError()) return vstring();
    MathExpr distinct(sym::mathexpr_distinct(list.get()));
    MathExpr sorted(sym::mathexpr_sort(distinct.get()));
    std::string joined;
    sym::mathexpr* child = sym::mathexpr_first_child(sorted.get());
    while (child != nullptr) {
        joined += (joined.empty() ? "" : " ") + sym::mathexpr_text(child);
        if (sym::mathexpr_next_child(&child) == 0) break;
    }
    sym::mathexpr_destroy(child);
    return vstring(joined.c_str());
}

void appendWords(std::vector<std::string>& words, const vstring& text) {
    std::string word;
    for (const char c : textOf(text) + " ") {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
}

} // namespace

// The per-equation search has one mode, so the flag is only carried for the
// callers.
vstring UpdateCells::symbolsOfClass(int classCode, const MathSymTable& table, int) const {
    if (errorPending()) return vstring();
    std::vector<std::string> words;
    for (int k = 0; k < formulaCount(); ++k)
        appendWords(words, formulas.equationAt(k)->symbolsOfClass(classCode));
    return sortedDistinctNames(words, table);
}

vstring UpdateCells::cellSymbolsOfClass(int slot, int classCode, const MathSymTable& table,
                                        int) const {
    if (errorPending()) return vstring();
    const int state = cellState[static_cast<std::size_t>(slot)];
    if (state < 0) return vstring();
    std::vector<std::string> words;
    appendWords(words, formulas.equationAt(state)->symbolsOfClass(classCode));
    return sortedDistinctNames(words, table);
}

int classifyExpressionText(const vstring& text, const MathSymTable& table) {
    if (errorPending() || currentWorkfile() == nullptr) return 0;
    if (textOf(text) == "NA") return 0;
    MathExpr e(table, textOf(text));
    if (e.isError()) return 0;
    sym::mathexpr_evaluate(e.get(), 3);
    return sym::mathexpr_get_priority(e.get());
}

// ---------------------------------------------------------------------------
// The general shape

UpdateMatrix::UpdateMatrix(var_list* owner) : values(0, 0), cells_(owner, values) {}

void UpdateMatrix::resize(int rows, int cols) {
    if (errorPending()) return;
    if (rows < 0 || cols < 0) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    values.resize(cols, rows, NA, 0);
    if (errorPending()) return;
    rows_ = rows;
    cols_ = cols;
    cells_.reshape(rows * cols, rows, false);
    cells_.resetCells();
}

void UpdateMatrix::assignValues(const Matrix& m) {
    if (errorPending()) return;
    if (m.rowCount() != rows_ || m.columnCount() != cols_) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    cells_.resetCells();
    for (int j = 0; j < cols_; ++j)
        for (int i = 0; i < rows_; ++i)
            cells_.storeValue(*m.cellAddress(j, i), cellIndex(i, j));
}

void UpdateMatrix::assignSymmetricValues(const TriangularMatrix& s) {
    if (errorPending()) return;
    if (s.rowCount() != rows_ || rows_ != cols_) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    cells_.resetCells();
    for (int j = 0; j < cols_; ++j)
        for (int i = j; i < rows_; ++i) {
            const double v = *s.cellAddress(j, i);
            cells_.storeValue(v, cellIndex(i, j));
            cells_.storeValue(v, cellIndex(j, i));
        }
}

void UpdateMatrix::transpose() {
    if (errorPending()) return;
    std::vector<int> state(cells_.cellState.size());
    for (int j = 0; j < cols_; ++j)
        for (int i = 0; i < rows_; ++i)
            state[static_cast<std::size_t>(j + i * cols_)] =
                cells_.cellState[static_cast<std::size_t>(i + j * rows_)];
    for (int k = 0; k < cells_.formulaCount(); ++k) {
        const int old = cells_.formulaCell[k];
        const int i = old % rows_, j = old / rows_;
        cells_.formulaCell[k] = j + i * cols_;
    }
    values.transposeInPlace();
    std::swap(rows_, cols_);
    cells_.reshape(rows_ * cols_, rows_, false);
    cells_.cellState = std::move(state);
}

int UpdateMatrix::replaceFormula(const MathExpr& e, int i, int j, int obs) {
    return cells_.replaceFormula(e, cellIndex(i, j), cellIndex(i, j), obs);
}
int UpdateMatrix::putCellExpression(const MathExpr& e, int i, int j, int obs) {
    return cells_.putExpression(e, cellIndex(i, j), cellIndex(i, j), obs);
}
int UpdateMatrix::putCellFormula(const MathExpr& e, int i, int j, int obs) {
    return cells_.putFormula(e, cellIndex(i, j), cellIndex(i, j), obs);
}
int UpdateMatrix::setCellConstantText(const vstring& text, int i, int j) {
    return cells_.setConstantText(text, cellIndex(i, j));
}
int UpdateMatrix::replaceCellConstantText(const vstring& text, int i, int j) {
    return cells_.replaceConstantText(text, cellIndex(i, j));
}
int UpdateMatrix::putCellConstantText(const vstring& text, int i, int j) {
    return cells_.putConstantText(text, cellIndex(i, j));
}

template <class Visit>
int UpdateMatrix::visitBlock(const List<int>& rows, const List<int>& cols, Visit visit) const {
    int done = 0;
    for (int a = 0; a < rows.count; ++a)
        for (int b = 0; b < cols.count; ++b)
            done += visit(cellIndex(rows.at(a), cols.at(b)));
    return done;
}

int UpdateMatrix::evaluateCoefTermsIn(const List<int>& rows, const List<int>& cols) {
    if (errorPending()) return 0;
    const int done = visitBlock(rows, cols, [&](int p) {
        return cells_.evaluateCoefTermsOfCell(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateMatrix::evaluateAtIn(int offset, const List<int>& rows, const List<int>& cols) {
    if (errorPending()) return 0;
    const int done = visitBlock(rows, cols, [&](int p) {
        return cells_.evaluateCellAt(p, offset);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateMatrix::evaluateFormulasIn(const List<int>& rows, const List<int>& cols) {
    if (errorPending()) return 0;
    const int done = visitBlock(rows, cols, [&](int p) {
        return cells_.evaluateCellFormula(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

bool UpdateMatrix::allCellsSetIn(const List<int>& rows, const List<int>& cols) const {
    return visitBlock(rows, cols, [&](int p) {
               return cells_.cellState[static_cast<std::size_t>(p)] == CellUnset ? 1 : 0;
           }) == 0;
}

bool UpdateMatrix::lineAllSet(int k, int direction) const {
    const int n = direction == 1 ? rows_ : cols_;
    for (int m = 0; m < n; ++m) {
        const int p = direction == 1 ? cellIndex(m, k) : cellIndex(k, m);
        if (cells_.cellState[static_cast<std::size_t>(p)] == CellUnset) return false;
    }
    return true;
}

bool UpdateMatrix::isConstantIn(const List<int>& rows, const List<int>& cols) const {
    return visitBlock(rows, cols,
                      [&](int p) { return cells_.cellKind(p) != KindConstant ? 1 : 0; }) == 0;
}

bool UpdateMatrix::isTimeInvariantIn(const List<int>& rows, const List<int>& cols) const {
    return visitBlock(rows, cols, [&](int p) {
               const int kind = cells_.cellKind(p);
               return kind != KindConstant && kind != KindCoefficients ? 1 : 0;
           }) == 0;
}

bool UpdateMatrix::hasRandomIn(const List<int>& rows, const List<int>& cols) const {
    return visitBlock(rows, cols, [&](int p) { return cells_.cellKind(p) == KindRandom ? 1 : 0; }) >
           0;
}

vstring UpdateMatrix::cellText(int i, int j) const {
    if (errorPending()) return vstring();
    return vstring(cells_.cellText(cellIndex(i, j)).c_str());
}

vstring& UpdateMatrix::textByRows(const UpdateMatrix& m, const vstring& separator) {
    if (errorPending()) return temporary("");
    const std::string sep = textOf(separator);
    std::string out;
    for (int i = 0; i < m.rows_; ++i) {
        if (i > 0) out += "\n";
        for (int j = 0; j < m.cols_; ++j)
            out += (j > 0 ? sep : "") + m.cells_.cellText(m.cellIndex(i, j));
    }
    return temporary(out);
}

vstring& UpdateMatrix::textByColumns(const UpdateMatrix& m, const vstring& separator) {
    if (errorPending()) return temporary("");
    const std::string sep = textOf(separator);
    std::string out;
    for (int j = 0; j < m.cols_; ++j)
        for (int i = 0; i < m.rows_; ++i)
            out += (i == 0 && j == 0 ? "" : sep) + m.cells_.cellText(m.cellIndex(i, j));
    return temporary(out);
}

vstring& UpdateMatrix::textFlatByRows(const UpdateMatrix& m, const vstring& separator) {
    if (errorPending()) return temporary("");
    const std::string sep = textOf(separator);
    std::string out;
    for (int i = 0; i < m.rows_; ++i)
        for (int j = 0; j < m.cols_; ++j)
            out += (i == 0 && j == 0 ? "" : sep) + m.cells_.cellText(m.cellIndex(i, j));
    return temporary(out);
}

// ---- symbolic operations ----

template <class Walk>
void UpdateMatrix::walkSetCells(UpdateMatrix& target, int byColumn, int width, Walk walk) const {
    target.resize(rows_ * cols_, width);
    for (int i = 0; i < rows_ && !errorPending(); ++i)
        for (int j = 0; j < cols_ && !errorPending(); ++j) {
            const int p = cellIndex(i, j);
            if (cells_.cellState[static_cast<std::size_t>(p)] == CellUnset) continue;
            const int g = byColumn != 0 ? i + j * rows_ : i * cols_ + j;
            walk(cells_.exactCellText(p), g);
        }
    target.fillUnset(NA);
}

namespace {

// The elements of a list result (a single expression counts as a list of one).
std::vector<MathExpr> elementsOf(const MathExpr& list) {
    std::vector<MathExpr> out;
    if (sym::mathexpr_get_children(list.get()) == 0) {
        if (!list.isError()) out.emplace_back(sym::mathexpr_clone(list.get()));
        return out;
    }
    sym::mathexpr* child = sym::mathexpr_first_child(list.get());
    while (child != nullptr) {
        out.emplace_back(sym::mathexpr_clone(child));
        if (sym::mathexpr_next_child(&child) == 0) break;
    }
    sym::mathexpr_destroy(child);
    return out;
}

int listLength(const MathExpr& list) {
    const int n = sym::mathexpr_get_children(list.get());
    return n > 0 ? n : (list.isError() ? 0 : 1);
}

} // namespace

void UpdateMatrix::deriveInto(const MathExpr& list, UpdateMatrix& target, const MathSymTable& table,
                              int byColumn) const {
    if (errorPending()) return;
    const int n = listLength(list);
    walkSetCells(target, byColumn, n, [&](const std::string& text, int g) {
        MathExpr e(table, text);
        if (e.isError()) return;
        MathExpr d(sym::mathexpr_deriv(e.get(), list.get()));
        if (d.isError()) return;
        const std::vector<MathExpr> parts = elementsOf(d);
        for (int k = 0; k < n && k < static_cast<int>(parts.size()) && !errorPending(); ++k)
            target.setCellExpression(parts[static_cast<std::size_t>(k)], g, k, 0);
    });
}

void UpdateMatrix::linearCoefficientsInto(const MathExpr& list, UpdateMatrix& target,
                                          const MathSymTable& table, int byColumn) const {
    if (errorPending()) return;
    const int n = listLength(list);
    walkSetCells(target, byColumn, n, [&](const std::string& text, int g) {
        MathExpr e(table, text);
        if (e.isError() || !sym::mathexpr_is_linear(e.get(), list.get())) {
            raiseErrorTexts(err::IsNonlinear, "Specification ", "");
            return;
        }
        MathExpr coefs(sym::mathexpr_lincoefs(e.get(), list.get()));
        const std::vector<MathExpr> parts = elementsOf(coefs);
        // parts[0] is the part free of the symbols.
        for (int k = 0; k < n && k + 1 < static_cast<int>(parts.size()) && !errorPending(); ++k)
            target.setCellExpression(parts[static_cast<std::size_t>(k + 1)], g, k, 0);
    });
}

void UpdateMatrix::deriveCellsInto(const MathExpr& symbol, UpdateMatrix& target,
                                   const MathSymTable& table) const {
    if (errorPending()) return;
    target.resize(rows_, cols_);
    for (int k = 0; k < cells_.formulaCount() && !errorPending(); ++k) {
        const int p = cells_.formulaCell[k];
        MathExpr e(table, cells_.cellText(p));
        if (e.isError()) continue;
        MathExpr d(sym::mathexpr_deriv(e.get(), symbol.get()));
        if (d.isError()) continue;
        target.setCellExpression(d, p % rows_, p / rows_, 0);
    }
    target.fillUnset(NA);
}

namespace {

// result(r, c) := the simplified sum over m of left(r, m) x right(m, c),
// terms with a factor "0" left out; the cell's obs from obsOf(r).
template <class Left, class Right, class Obs>
void symbolicProduct(int rows, int cols, int inner, Left left, Right right, Obs obsOf,
                     UpdateMatrix& result, const MathSymTable& table) {
    result.resize(rows, cols);
    for (int r = 0; r < rows && !errorPending(); ++r)
        for (int c = 0; c < cols && !errorPending(); ++c) {
            std::string running = "0";
            for (int m = 0; m < inner; ++m) {
                const std::string a = left(r, m), b = right(m, c);
                if (a == "0" || b == "0") continue;
                MathExpr term(table, "+(" + a + ")*(" + b + ")");
                if (term.isError()) {
                    refuseUnparsed(term);
                    return;
                }
                running += "+(" + term.text() + ")";
            }
            MathExpr sum(table, running);
            if (sum.isError()) {
                refuseUnparsed(sum);
                return;
            }
            sym::mathexpr_evaluate(sum.get(), 3);
            result.setCellText(vstring(sum.text().c_str()), r, c, table, obsOf(r));
        }
}

} // namespace

void UpdateMatrix::multiplyInto(const UpdateMatrix& a, const UpdateMatrix& b, UpdateMatrix& result,
                                const MathSymTable& table, int transposeA, int transposeB) {
    if (errorPending()) return;
    const int rows = transposeA ? a.cols_ : a.rows_;
    const int inner = transposeA ? a.rows_ : a.cols_;
    const int innerB = transposeB ? b.cols_ : b.rows_;
    const int cols = transposeB ? b.rows_ : b.cols_;
    if (inner != innerB || &result == &a || &result == &b) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    symbolicProduct(
        rows, cols, inner,
        [&](int r, int m) {
            return a.cells_.exactCellText(transposeA ? a.cellIndex(m, r) : a.cellIndex(r, m));
        },
        [&](int m, int c) {
            return b.cells_.exactCellText(transposeB ? b.cellIndex(c, m) : b.cellIndex(m, c));
        },
        [&](int r) { return transposeA ? a.formulaObservation(0, r) : a.formulaObservation(r, 0); },
        result, table);
}

void UpdateMatrix::multiplyBySymmetricInto(const UpdateMatrix& a, const UpdateTriangularMatrix& s,
                                           UpdateMatrix& result, const MathSymTable& table,
                                           int transposeA) {
    if (errorPending()) return;
    const int rows = transposeA ? a.cols_ : a.rows_;
    const int inner = transposeA ? a.rows_ : a.cols_;
    if (inner != s.order() || &result == &a) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    symbolicProduct(
        rows, s.order(), inner,
        [&](int r, int m) {
            return a.cells_.exactCellText(transposeA ? a.cellIndex(m, r) : a.cellIndex(r, m));
        },
        [&](int m, int c) { return s.cells().exactCellText(s.slot(m, c)); },
        [&](int r) { return transposeA ? a.formulaObservation(0, r) : a.formulaObservation(r, 0); },
        result, table);
}

void UpdateTriangularMatrix::multiplyInto(const UpdateTriangularMatrix& s, const UpdateMatrix& a,
                                          UpdateMatrix& result, const MathSymTable& table,
                                          int transposeA) {
    if (errorPending()) return;
    const int inner = transposeA ? a.cols() : a.rows();
    const int cols = transposeA ? a.rows() : a.cols();
    if (inner != s.order() || &result == &a) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    symbolicProduct(
        s.order(), cols, inner, [&](int r, int m) { return s.cells().exactCellText(s.slot(r, m)); },
        [&](int m, int c) {
            return a.cells().exactCellText(transposeA ? a.cellIndex(c, m) : a.cellIndex(m, c));
        },
        [&](int r) { return s.formulaObservation(r, 0); }, result, table);
}

void UpdateMatrix::quadraticFormInto(const UpdateMatrix& a, const UpdateTriangularMatrix& s,
                                     UpdateTriangularMatrix& result, const MathSymTable& table,
                                     int transposeOuter) {
    if (errorPending()) return;
    UpdateMatrix t(nullptr), outer(nullptr);
    // a s a' = a (s a'); a' s a = a' (s a).
    UpdateTriangularMatrix::multiplyInto(s, a, t, table, transposeOuter ? 1 : 0);
    multiplyInto(a, t, outer, table, transposeOuter ? 0 : 1, 0);
    if (errorPending()) return;
    const int n = outer.rows();
    result.resize(n);
    for (int i = 0; i < n && !errorPending(); ++i)
        for (int j = 0; j <= i && !errorPending(); ++j)
            result.setCellText(vstring(outer.cells_.exactCellText(outer.cellIndex(i, j)).c_str()),
                               i, j, table, 0);
}

// ---------------------------------------------------------------------------
// The symmetric shape

UpdateTriangularMatrix::UpdateTriangularMatrix(var_list* owner)
    : values(0), cells_(owner, values) {}

int UpdateTriangularMatrix::slot(int i, int j) const {
    if (i < j) std::swap(i, j);
    return i + j * n_ - j * (j + 1) / 2;
}

int UpdateTriangularMatrix::cellIndex(int i, int j) const {
    if (i < j) std::swap(i, j);
    return i + j * n_;
}

void UpdateTriangularMatrix::resize(int n) {
    if (errorPending()) return;
    if (n < 0) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    values.resizePacked(n, NA, 0);
    if (errorPending()) return;
    n_ = n;
    cells_.reshape(n * (n + 1) / 2, n, true);
    cells_.resetCells();
}

namespace {

// Visits the packed slots of the pairs (index[a], index[b]), b <= a.
template <class Visit>
int visitPairs(const UpdateTriangularMatrix& s, const List<int>& index, Visit visit) {
    int done = 0;
    for (int a = 0; a < index.count; ++a)
        for (int b = 0; b <= a; ++b)
            done += visit(s.slot(index.at(a), index.at(b)));
    return done;
}

} // namespace

int UpdateTriangularMatrix::evaluateCoefTermsIn(const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitPairs(*this, index, [&](int p) {
        return cells_.evaluateCoefTermsOfCell(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateTriangularMatrix::evaluateAtIn(int offset, const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitPairs(*this, index, [&](int p) {
        return cells_.evaluateCellAt(p, offset);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateTriangularMatrix::evaluateFormulasIn(const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitPairs(*this, index, [&](int p) {
        return cells_.evaluateCellFormula(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

bool UpdateTriangularMatrix::lineAllSet(int k) const {
    for (int m = 0; m < n_; ++m)
        if (cells_.cellState[static_cast<std::size_t>(slot(k, m))] == CellUnset) return false;
    return true;
}

vstring UpdateTriangularMatrix::cellText(int i, int j) const {
    if (errorPending()) return vstring();
    return vstring(cells_.cellText(slot(i, j)).c_str());
}

namespace {

// Cells (i, j) for i in rows and j from first(i) to last(i); rows end with
// a newline when byLines.
template <class First, class Last>
vstring& triangleText(const UpdateTriangularMatrix& s, const vstring& separator, bool byLines,
                      bool byColumns, First first, Last last) {
    if (errorPending()) return temporary("");
    const std::string sep = textOf(separator);
    std::string out;
    bool start = true;
    for (int a = 0; a < s.order(); ++a) {
        if (byLines && a > 0) {
            out += "\n";
            start = true;
        }
        for (int b = first(a); b <= last(a); ++b) {
            out += (start ? "" : sep) + s.cells().cellText(byColumns ? s.slot(b, a) : s.slot(a, b));
            start = false;
        }
    }
    return temporary(out);
}

} // namespace

vstring& UpdateTriangularMatrix::rowsText(const vstring& separator) const {
    return triangleText(
        *this, separator, true, false, [](int) { return 0; }, [&](int) { return n_ - 1; });
}
vstring& UpdateTriangularMatrix::toText(const vstring& separator) const {
    return triangleText(
        *this, separator, false, false, [](int) { return 0; }, [&](int) { return n_ - 1; });
}
vstring& UpdateTriangularMatrix::lowerRowsText(const vstring& separator) const {
    return triangleText(
        *this, separator, true, false, [](int) { return 0; }, [](int a) { return a; });
}
vstring& UpdateTriangularMatrix::lowerColumnsText(const vstring& separator) const {
    return triangleText(
        *this, separator, false, true, [](int a) { return a; }, [&](int) { return n_ - 1; });
}
vstring& UpdateTriangularMatrix::upperRowsText(const vstring& separator) const {
    return triangleText(
        *this, separator, false, false, [](int a) { return a; }, [&](int) { return n_ - 1; });
}

// ---------------------------------------------------------------------------
// The vector shape

UpdateVector::UpdateVector(var_list* owner) : values(0), cells_(owner, values) {}

void UpdateVector::resize(int n) {
    if (errorPending()) return;
    if (n < 0) {
        raiseError(err::MatrixFunctionSizeMismatch);
        return;
    }
    values.resize(1, n, NA, 0);
    if (errorPending()) return;
    n_ = n;
    cells_.reshape(n, n, false);
    cells_.resetCells();
}

void UpdateVector::storeValue(double value, int i) {
    cells_.storeValue(value, i);
}
int UpdateVector::setCellValue(double value, int i) {
    return cells_.setValue(value, i);
}
int UpdateVector::setCellExpression(const MathExpr& e, int i, int obs) {
    return cells_.setExpression(e, i, i, obs);
}
int UpdateVector::setCellText(const vstring& text, int i, const MathSymTable& table, int obs) {
    return cells_.setText(text, i, i, table, obs);
}
int UpdateVector::replaceCellValue(double value, int i) {
    return cells_.replaceValue(value, i);
}
int UpdateVector::replaceCellText(const vstring& text, int i, const MathSymTable& table, int obs) {
    return cells_.replaceText(text, i, i, table, obs);
}
int UpdateVector::putCellValue(double value, int i) {
    if (errorPending()) return 0;
    return cells_.putValue(value, i);
}
int UpdateVector::putCellText(const vstring& text, int i, const MathSymTable& table, int obs) {
    if (errorPending()) return 0;
    return cells_.putText(text, i, i, table, obs);
}

namespace {

template <class Visit> int visitElements(const List<int>& index, Visit visit) {
    int done = 0;
    for (int a = 0; a < index.count; ++a)
        done += visit(index.at(a));
    return done;
}

} // namespace

int UpdateVector::evaluateCoefTermsIn(const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitElements(index, [&](int p) {
        return cells_.evaluateCoefTermsOfCell(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateVector::evaluateAtIn(int offset, const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitElements(index, [&](int p) {
        return cells_.evaluateCellAt(p, offset);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

int UpdateVector::evaluateFormulasIn(const List<int>& index) {
    if (errorPending()) return 0;
    const int done = visitElements(index, [&](int p) {
        return cells_.evaluateCellFormula(p);
    });
    UpdateCells::endPass();
    return done > 0 ? 1 : 0;
}

vstring UpdateVector::cellText(int i) const {
    if (errorPending()) return vstring();
    return vstring(cells_.cellText(i).c_str());
}

vstring& UpdateVector::toText(const vstring& separator) const {
    if (errorPending()) return temporary("");
    const std::string sep = textOf(separator);
    std::string out;
    for (int i = 0; i < n_; ++i)
        out += (i > 0 ? sep : "") + cells_.cellText(i);
    return temporary(out);
}
