// update_matrix.h - expression matrices: matrices whose cells are numbers or compiled formulas.
//
// A state space system matrix, a structural factor matrix, a Wald restriction
// vector or a model's Jacobian is written once as cell texts and refilled at
// every coefficient trial or observation. Each cell is unset (NA), a number,
// or formula k of the matrix's `formulas` list. When a cell is set, the
// symbolic layer classifies its expression (expr/symbolic_services.h):
//   0 no value (stored as NA), 1 draws random numbers, 2 constant (stored as
//   its number), 3 coefficients only, 4 and 5 varies with the observation.
// Only classes 1, 3 and above become formulas, so evaluation visits only
// them, skips the coefficient-only ones at positive offsets, and never
// recomputes a number.
//
// Three shapes share one cell store (`UpdateCells`): `UpdateMatrix` (general,
// column-major), `UpdateTriangularMatrix` (symmetric, the packed lower
// triangle: (i, j) and (j, i) are one cell) and `UpdateVector` (n x 1).
//
// Invariants: the formula lists `formulaCell`, `formulaKind`, `formulaObs`
// and `formulas` have one count; the state of the cell that formula k names
// is k; a number cell never holds NA (storing NA leaves a cell unset).
// A cell is set once; setting it again is error 711 "Invalid or duplicate
// specification", which is how duplicate element specifications of the
// owners' matrices are reported. Later changes go through the replace
// operations. Every operation returns at once (0, "" or nothing) while an
// error is pending.
#pragma once

#include "core/containers.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "expr/equation_array.h"
#include "numeric/matrix.h"

#include <string>

class MathExpr;
class MathSymTable;
class var_list;

// Cell states.
constexpr int CellUnset = -2;
constexpr int CellNumber = -1;

// Formula kinds (the symbolic layer's classes).
constexpr int KindNoValue = 0;
constexpr int KindRandom = 1;
constexpr int KindConstant = 2;
constexpr int KindCoefficients = 3;

// The store the three shapes share. A cell is addressed by its storage slot
// (its position among the value object's doubles); `formulaCell` keeps each
// formula's cell as the full column-major index i + j x rows (for the
// symmetric shape the lower-triangle cell, i >= j).
class UpdateCells {
  public:
    UpdateCells(var_list* owner, BaseMatrix& values);
    UpdateCells(const UpdateCells&) = delete;
    UpdateCells& operator=(const UpdateCells&) = delete;

    // Shape: the number of slots, and how a column-major index i + j x rows
    // maps to a slot (the packed index for the symmetric shape).
    void reshape(int slots, int rows, bool packed);
    int slotOfCell(int cell) const;

    void clearFormulas();
    // Every value NA and every state unset; the formulas cleared.
    void resetCells();
    void storeValue(double value, int slot);
    // Every cell the value (fillAll: the states and formulas reset first)
    // or only the unset cells (fillUnset); nothing while an error is pending.
    void fillAll(double value);
    void fillUnset(double value);

    int setValue(double value, int slot);
    int setExpression(const MathExpr& e, int slot, int cell, int obs);
    int setText(const vstring& text, int slot, int cell, const MathSymTable& table, int obs);
    int addFormula(const MathExpr& e, int slot, int cell, int obs);
    int replaceValue(double value, int slot);
    int replaceExpression(const MathExpr& e, int slot, int cell, int obs);
    int replaceFormula(const MathExpr& e, int slot, int cell, int obs);
    int replaceText(const vstring& text, int slot, int cell, const MathSymTable& table, int obs);
    int putValue(double value, int slot);
    int putText(const vstring& text, int slot, int cell, const MathSymTable& table, int obs);
    int putExpression(const MathExpr& e, int slot, int cell, int obs);
    int putFormula(const MathExpr& e, int slot, int cell, int obs);
    int setConstantText(const vstring& text, int slot);
    int replaceConstantText(const vstring& text, int slot);
    int putConstantText(const vstring& text, int slot);

    // Evaluation of formula k at obs into its cell.
    void evaluateFormula(int k, int obs);
    int evaluateFormulas();
    int evaluateAt(int offset);
    int evaluateCoefTerms();
    // Whether evaluateAt (offset) evaluates formula k.
    bool evaluatedAtOffset(int k, int offset) const;
    // Ends a pass: an error a formula raised is dropped, its cell holds NA.
    static void endPass();
    // One cell of a pass over chosen cells (slot p): evaluates the cell's
    // formula, at the offset, or when it is a coefficient term; 1 when it
    // evaluated one.
    int evaluateCellFormula(int p);
    int evaluateCellAt(int p, int offset);
    int evaluateCoefTermsOfCell(int p);
    // Whether no cell is unset.
    bool allSet() const;

    int cellKind(int slot) const;
    int formulaObservation(int slot) const;
    bool isConstant() const;
    bool isTimeInvariant() const;
    bool hasRandom() const;
    // The cell's text: "%.10g" ("NA") of a number or unset cell, the
    // equation text of a formula.
    std::string cellText(int slot) const;
    // The same, with a number written so that it reads back as the same
    // double: what the symbolic products and derivatives work on.
    std::string exactCellText(int slot) const;
    vstring symbolsOfClass(int classCode, const MathSymTable& table, int flag) const;
    vstring cellSymbolsOfClass(int slot, int classCode, const MathSymTable& table, int flag) const;

    double* values() const { return values_.cells(); }
    int slotCount() const { return static_cast<int>(cellState.size()); }
    int formulaCount() const { return formulaCell.count; }
    var_list* owner() const { return owner_; }

    std::vector<int> cellState;
    RPNArray formulas;
    List<int> formulaCell;
    List<int> formulaKind;
    List<int> formulaObs;

  private:
    int refuseSet(int slot) const;
    int refuseUnset(int slot) const;
    void removeFormula(int k);

    var_list* owner_;
    BaseMatrix& values_;
    int rows_ = 0;
    bool packed_ = false;
};

// What the general, symmetric and vector cell stores answer alike, from
// the cells of the store (its member `cells_`).
template <class Store> class UpdateCellStore {
  public:
    const UpdateCells& cells() const { return static_cast<const Store&>(*this).cells_; }
    UpdateCells& cells() { return static_cast<Store&>(*this).cells_; }

    void fillAll(double value) { cells().fillAll(value); }
    void fillUnset(double value) { cells().fillUnset(value); }
    int evaluateFormulas() { return cells().evaluateFormulas(); }
    int evaluateAt(int offset) { return cells().evaluateAt(offset); }
    int evaluateCoefTerms() { return cells().evaluateCoefTerms(); }
    bool allCellsSet() const { return cells().allSet(); }
    bool isConstant() const { return cells().isConstant(); }
    bool isTimeInvariant() const { return cells().isTimeInvariant(); }
    bool hasRandom() const { return cells().hasRandom(); }
};

// The cell (i, j) of a store of rows and columns: the store's slot(i, j)
// holds it, and cellIndex(i, j) is its column-major index, which a formula
// of the cell is known by. Setting raises 711 on a set cell, replacing on
// an unset one.
template <class Store> class UpdateCellGrid {
  public:
    void storeValue(double value, int i, int j) { gridCells().storeValue(value, slot(i, j)); }
    int setCellValue(double value, int i, int j) { return gridCells().setValue(value, slot(i, j)); }
    int setCellExpression(const MathExpr& e, int i, int j, int obs) {
        return gridCells().setExpression(e, slot(i, j), cell(i, j), obs);
    }
    int setCellText(const vstring& text, int i, int j, const MathSymTable& table, int obs) {
        return gridCells().setText(text, slot(i, j), cell(i, j), table, obs);
    }
    int replaceCellValue(double value, int i, int j) {
        return gridCells().replaceValue(value, slot(i, j));
    }
    int replaceCellExpression(const MathExpr& e, int i, int j, int obs) {
        return gridCells().replaceExpression(e, slot(i, j), cell(i, j), obs);
    }
    int replaceCellText(const vstring& text, int i, int j, const MathSymTable& table, int obs) {
        return gridCells().replaceText(text, slot(i, j), cell(i, j), table, obs);
    }
    // Set or replace by the cell's state.
    int putCellValue(double value, int i, int j) {
        if (errorPending()) return 0;
        return gridCells().putValue(value, slot(i, j));
    }
    int putCellText(const vstring& text, int i, int j, const MathSymTable& table, int obs) {
        if (errorPending()) return 0;
        return gridCells().putText(text, slot(i, j), cell(i, j), table, obs);
    }
    int cellKind(int i, int j) const { return gridCells().cellKind(slot(i, j)); }
    int formulaObservation(int i, int j) const {
        return gridCells().formulaObservation(slot(i, j));
    }

  private:
    const Store& store() const { return static_cast<const Store&>(*this); }
    UpdateCells& gridCells() { return static_cast<Store&>(*this).cells(); }
    const UpdateCells& gridCells() const { return store().cells(); }
    int slot(int i, int j) const { return store().slot(i, j); }
    int cell(int i, int j) const { return store().cellIndex(i, j); }
};

class UpdateMatrix : public UpdateCellStore<UpdateMatrix>, public UpdateCellGrid<UpdateMatrix> {
  public:
    explicit UpdateMatrix(var_list* owner = nullptr);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int cellIndex(int i, int j) const { return i + j * rows_; }
    // Every cell has a slot of its own: its index.
    int slot(int i, int j) const { return cellIndex(i, j); }

    // ---- shape and bulk ----
    void resize(int rows, int cols);
    // From a plain matrix of the same shape (error 127 otherwise).
    void assignValues(const Matrix& m);
    void assignSymmetricValues(const TriangularMatrix& s);
    void transpose();

    // ---- cells beyond those of UpdateCellGrid (error 711 as there) ----
    int replaceFormula(const MathExpr& e, int i, int j, int obs);
    int putCellExpression(const MathExpr& e, int i, int j, int obs);
    int putCellFormula(const MathExpr& e, int i, int j, int obs);
    int setCellConstantText(const vstring& text, int i, int j);
    int replaceCellConstantText(const vstring& text, int i, int j);
    int putCellConstantText(const vstring& text, int i, int j);

    // ---- evaluation ----
    int evaluateCoefTermsIn(const List<int>& rows, const List<int>& cols);
    int evaluateAtIn(int offset, const List<int>& rows, const List<int>& cols);
    int evaluateFormulasIn(const List<int>& rows, const List<int>& cols);

    // ---- queries ----
    bool allCellsSetIn(const List<int>& rows, const List<int>& cols) const;
    // direction 1: every cell of column k; otherwise of row k.
    bool lineAllSet(int k, int direction) const;
    bool isConstantIn(const List<int>& rows, const List<int>& cols) const;
    bool isTimeInvariantIn(const List<int>& rows, const List<int>& cols) const;
    bool hasRandomIn(const List<int>& rows, const List<int>& cols) const;
    vstring cellText(int i, int j) const;
    double value(int i, int j) const { return values.cells()[cellIndex(i, j)]; }

    // ---- texts (temporaries) ----
    // Row by row; cells separated by the separator, rows by a newline.
    static vstring& textByRows(const UpdateMatrix& m, const vstring& separator);
    // Column by column, every cell followed by the separator but the last.
    static vstring& textByColumns(const UpdateMatrix& m, const vstring& separator);
    // Row by row, every cell followed by the separator but the last.
    static vstring& textFlatByRows(const UpdateMatrix& m, const vstring& separator);
    vstring& toText(const vstring& separator) const { return textFlatByRows(*this, separator); }
    vstring& rowsText(const vstring& separator) const { return textByRows(*this, separator); }
    vstring& columnsText(const vstring& separator) const { return textByColumns(*this, separator); }

    vstring symbolsOfClass(int classCode, const MathSymTable& table, int flag) const {
        return cells_.symbolsOfClass(classCode, table, flag);
    }
    vstring cellSymbolsOfClass(int i, int j, int classCode, const MathSymTable& table,
                               int flag) const {
        return cells_.cellSymbolsOfClass(cellIndex(i, j), classCode, table, flag);
    }

    // ---- symbolic operations ----
    // target := d vec(this) / d list': rows x cols rows (the cell (i, j) at
    // row i + j x rows with byColumn, else i x cols + j), one column per
    // symbol of the list. Unset cells leave their target row NA.
    void deriveInto(const MathExpr& list, UpdateMatrix& target, const MathSymTable& table,
                    int byColumn) const;
    // The same with the linear coefficients of each cell; error 714
    // ("Specification " "is nonlinear") for a cell that is not linear.
    void linearCoefficientsInto(const MathExpr& list, UpdateMatrix& target,
                                const MathSymTable& table, int byColumn) const;
    // target (this shape) := the derivative of every formula cell by one
    // symbol; other cells NA.
    void deriveCellsInto(const MathExpr& symbol, UpdateMatrix& target,
                         const MathSymTable& table) const;
    // result := op(a) op(b), symbolically; result is reshaped.
    static void multiplyInto(const UpdateMatrix& a, const UpdateMatrix& b, UpdateMatrix& result,
                             const MathSymTable& table, int transposeA, int transposeB);
    // result := op(a) S.
    static void multiplyBySymmetricInto(const UpdateMatrix& a,
                                        const class UpdateTriangularMatrix& s, UpdateMatrix& result,
                                        const MathSymTable& table, int transposeA);
    // result := a s a' (transposeOuter set) or a' s a, symmetric.
    static void quadraticFormInto(const UpdateMatrix& a, const UpdateTriangularMatrix& s,
                                  UpdateTriangularMatrix& result, const MathSymTable& table,
                                  int transposeOuter);

    Matrix values;

  private:
    template <class Walk>
    void walkSetCells(UpdateMatrix& target, int byColumn, int width, Walk walk) const;
    template <class Visit>
    int visitBlock(const List<int>& rows, const List<int>& cols, Visit visit) const;

    int rows_ = 0;
    int cols_ = 0;
    UpdateCells cells_;
    friend class UpdateCellStore<UpdateMatrix>;
};

class UpdateTriangularMatrix : public UpdateCellStore<UpdateTriangularMatrix>,
                               public UpdateCellGrid<UpdateTriangularMatrix> {
  public:
    explicit UpdateTriangularMatrix(var_list* owner = nullptr);

    int order() const { return n_; }
    // The packed slot of (i, j) or (j, i).
    int slot(int i, int j) const;
    int cellIndex(int i, int j) const;

    void resize(int n);

    // Block variants over the pairs (index[a], index[b]), b <= a.
    int evaluateCoefTermsIn(const List<int>& index);
    int evaluateAtIn(int offset, const List<int>& index);
    int evaluateFormulasIn(const List<int>& index);

    bool lineAllSet(int k) const;
    vstring cellText(int i, int j) const;
    double value(int i, int j) const { return values.cells()[slot(i, j)]; }

    // Full rows (cells separated, rows by a newline), the lower triangle by
    // rows (rows by a newline) and by columns, the upper triangle by rows.
    vstring& rowsText(const vstring& separator) const;
    vstring& toText(const vstring& separator) const;
    vstring& lowerRowsText(const vstring& separator) const;
    vstring& lowerColumnsText(const vstring& separator) const;
    vstring& upperRowsText(const vstring& separator) const;

    // result := S op(a), general.
    static void multiplyInto(const UpdateTriangularMatrix& s, const UpdateMatrix& a,
                             UpdateMatrix& result, const MathSymTable& table, int transposeA);

    TriangularMatrix values;

  private:
    int n_ = 0;
    UpdateCells cells_;
    friend class UpdateCellStore<UpdateTriangularMatrix>;
};

class UpdateVector : public UpdateCellStore<UpdateVector> {
  public:
    explicit UpdateVector(var_list* owner = nullptr);

    int length() const { return n_; }
    void resize(int n);
    void storeValue(double value, int i);

    int setCellValue(double value, int i);
    int setCellExpression(const MathExpr& e, int i, int obs);
    int setCellText(const vstring& text, int i, const MathSymTable& table, int obs);
    int replaceCellValue(double value, int i);
    int replaceCellText(const vstring& text, int i, const MathSymTable& table, int obs);
    int putCellValue(double value, int i);
    int putCellText(const vstring& text, int i, const MathSymTable& table, int obs);

    int evaluateCoefTermsIn(const List<int>& index);
    int evaluateAtIn(int offset, const List<int>& index);
    int evaluateFormulasIn(const List<int>& index);

    int cellKind(int i) const { return cells_.cellKind(i); }
    int formulaObservation(int i) const { return cells_.formulaObservation(i); }
    vstring cellText(int i) const;
    double value(int i) const { return values.cells()[i]; }
    // All elements joined by the separator (a temporary).
    vstring& toText(const vstring& separator) const;

    Vector values;

  private:
    int n_ = 0;
    UpdateCells cells_;
    friend class UpdateCellStore<UpdateVector>;
};

// The layer's class of an expression text: 0 when an error is pending, when
// no workfile is open or for the text "NA"; else the class of the parsed,
// simplified text.
int classifyExpressionText(const vstring& text, const MathSymTable& table);
