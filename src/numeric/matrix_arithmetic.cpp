// matrix_arithmetic.cpp - the matrix operators, scalar operations, cross, outer and Kronecker
// products and quadratic forms.
//
// The operators of the matrix language come here with any numeric operands.
// The first decision is promotion: a product, or two operands of different
// kinds, work on full-storage copies (series and groups are always copied,
// a symmetric matrix only when promoting), so two symmetric operands of a
// cell operator stay packed and combine cell for cell. The second is the
// result: the caller's object when it can take the result as it stands,
// else a new object of the kind the operands imply, copied into the
// caller's object at the end (which then must have the right shape).
//
// The products run through the kernels of matrix_kernels.cpp (BLAS for
// full operands); the loops here walk stored cells in order or columns
// through their tables, and every loop stops once an error is pending.
// Objects made here are destroyed on every failing path; an object given
// by the caller never is.
#include "numeric/conversions.h"
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/nobject.h"
#include "core/operand_errors.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/vstring.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* InQuadraticForm = "in quadratic form";

BaseMatrix* asMatrixObject(nobject* object) {
    return dynamic_cast<BaseMatrix*>(object);
}

bool isSymmetric(const nobject* object) {
    return object != nullptr && object->typeCode() == TypeSym;
}

// The operand-type error of an operator whose operand could not be
// promoted: the two type names, the first capitalised. Operators without an
// error of their own keep the promotion's error.
bool raiseOperatorError(int op, int leftType, int rightType) {
    int code = 0;
    switch (op) {
    case '*':
        code = err::MultipliedBy;
        break;
    case '+':
        code = err::AddedTo;
        break;
    case '-':
        code = err::SubtractedFrom;
        break;
    default:
        return false;
    }
    clearError();
    raiseOperandTypesError(code, leftType, rightType, nullptr, nullptr, op == '-');
    return true;
}

void sizesDoNotMatch(const char* where = nullptr) {
    if (where == nullptr)
        raiseError(err::MatrixFunctionSizeMismatch);
    else
        raiseErrorTexts(err::MatrixFunctionSizeMismatch, "", where);
}

// Whether x has n cells; the size error when not.
bool hasLength(const BaseMatrix& x, std::int64_t n) {
    if (x.cellCount() == n) return true;
    sizesDoNotMatch();
    return false;
}

// The promoted copies of matrixOp: an operand, and whether it was made here.
struct Operand {
    BaseMatrix* matrix = nullptr;
    bool made = false;
    void release() {
        if (made) delete matrix;
        matrix = nullptr;
        made = false;
    }
};

Operand promote(nobject* object, bool full) {
    Operand operand;
    operand.matrix = asFullMatrix(object, full ? 1 : 0);
    operand.made = operand.matrix != nullptr && operand.matrix != object;
    return operand;
}

// Whether the caller's object can take the result as it stands.
bool outUsable(const BaseMatrix& a, const BaseMatrix& b, const nobject* out, int op) {
    if (out == nullptr || asMatrixObject(const_cast<nobject*>(out)) == nullptr) return false;
    const int outType = out->typeCode();
    if ((a.typeCode() > TypeSym || b.typeCode() > TypeSym) && outType > TypeSym) return true;
    return op != '*' && (isSymmetric(&a) || isSymmetric(&b)) && outType == TypeSym;
}

// A new result for A' op B': packed for two symmetric operands of a cell
// operator, a vector for one row of A' or one column of B', else a matrix.
BaseMatrix* newResult(const BaseMatrix& a, const BaseMatrix& b, int op) {
    BaseMatrix* made = nullptr;
    const int resultColumns = op == '*' ? b.columnCount() : a.columnCount();
    if (op != '*' && isSymmetric(&a) && isSymmetric(&b))
        made = new TriangularMatrix(a.columnCount());
    else if (a.rowCount() == 1 || resultColumns == 1)
        made = new Vector(std::max(a.rowCount(), resultColumns), 0, resultColumns == 1 ? 1 : 0);
    else
        made = new Matrix(resultColumns, a.rowCount());
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

void cellQuotients(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& out) {
    const double* x = a.cells();
    const double* y = b.cells();
    double* z = out.cells();
    const std::int64_t n = a.cellCount();
    for (std::int64_t i = 0; i < n; ++i)
        z[i] = isNA(y[i]) || y[i] == 0 ? NA : x[i] / y[i];
}

void cellSums(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& out, int sign) {
    const double* x = a.cells();
    const double* y = b.cells();
    double* z = out.cells();
    const std::int64_t n = a.cellCount();
    if (sign == 1)
        for (std::int64_t i = 0; i < n; ++i)
            z[i] = x[i] + y[i];
    else
        for (std::int64_t i = 0; i < n; ++i)
            z[i] = x[i] - y[i];
}

// Cell (column, row) of a full matrix through its column table.
double** tableOf(const BaseMatrix& m) {
    return m.columnTable(m.rowBase());
}

} // namespace

// ---------------------------------------------------------------------------
// Operators

nobject* BaseMatrix::matrixOp(nobject* a, nobject* b, nobject* out, int op) {
    if (errorPending() || a == nullptr || b == nullptr) return nullptr;
    const bool full = op == '*' || a->typeCode() != b->typeCode();
    Operand pa = promote(a, full);
    Operand pb = pa.matrix != nullptr ? promote(b, full) : Operand{};
    if (pa.matrix == nullptr || pb.matrix == nullptr) {
        if (!raiseOperatorError(op, a->typeCode(), b->typeCode()) && !errorPending())
            raiseError(err::MatrixFunctionSizeMismatch);
        pa.release();
        pb.release();
        return nullptr;
    }
    const BaseMatrix& x = *pa.matrix;
    const BaseMatrix& y = *pb.matrix;
    const bool fits = op == '*'
                          ? y.rowCount() == x.columnCount()
                          : y.rowCount() == x.rowCount() && y.columnCount() == x.columnCount();
    if (!fits) {
        raiseError(err::MatrixFunctionSizeMismatch);
        pa.release();
        pb.release();
        return nullptr;
    }

    BaseMatrix* result = nullptr;
    if (outUsable(x, y, out, op)) {
        auto* given = asMatrixObject(out);
        if (op == '*' && (out == a || out == b)) {
            result = newResult(x, y, op);
        } else if (out == a || out == b) {
            result = given;
        } else {
            const int columns = op == '*' ? y.columnCount() : x.columnCount();
            if (given->columnCount() == columns && given->rowCount() == x.rowCount())
                result = given;
            else if (given->resize(columns, x.rowCount(), 0, 0) && !errorPending())
                result = given;
        }
    } else {
        result = newResult(x, y, op);
    }
    if (result != nullptr && !errorPending()) {
        switch (op) {
        case '*':
            Matrix::productInto(x, y, *result, 0, 0);
            break;
        case '+':
        case '-':
            cellSums(x, y, *result, op == '+' ? 1 : -1);
            break;
        case '#':
            cellQuotients(x, y, *result);
            break;
        default:
            break;
        }
        result->markModified();
    }
    pa.release();
    pb.release();
    if (result == nullptr || result == out) return errorPending() ? nullptr : result;
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    if (out == nullptr) return result;
    assignFrom(out, result, 0, nullptr, nullptr, nullptr, 1);
    delete result;
    return errorPending() ? nullptr : out;
}

nobject* BaseMatrix::scalarOp(nobject* a, double x, nobject* out, int op) {
    if (errorPending() || a == nullptr) return nullptr;
    nobject* work = nullptr;
    if (a->typeCode() >= TypeSym) {
        work = a == out ? a : a->copy(vstring());
    } else {
        auto* values = new Matrix();
        assignFrom(values, a, 1, nullptr, nullptr, nullptr, 1);
        work = values;
    }
    BaseMatrix* cells = asMatrixObject(work);
    if (errorPending() || cells == nullptr) {
        if (work != out && work != nullptr) work->discard();
        if (cells == nullptr && !errorPending()) raiseError(err::BadFunctionArgument);
        return out;
    }
    double* c = cells->cells();
    const std::int64_t n = cells->cellCount();
    switch (op) {
    case '*':
        for (std::int64_t i = 0; i < n; ++i)
            c[i] = isNA(c[i]) ? NA : x * c[i];
        break;
    case '+':
        for (std::int64_t i = 0; i < n; ++i)
            c[i] = isNA(c[i]) ? NA : x + c[i];
        break;
    case '-':
        for (std::int64_t i = 0; i < n; ++i)
            c[i] = isNA(c[i]) ? NA : c[i] - x;
        break;
    case '/':
        for (std::int64_t i = 0; i < n; ++i)
            c[i] = isNA(c[i]) ? NA : c[i] / x;
        break;
    default:
        break;
    }
    cells->markModified();
    if (out == nullptr || work == out) return work;
    assignFrom(out, work, 1, nullptr, nullptr, nullptr, 1);
    work->discard();
    return out;
}

// ---------------------------------------------------------------------------
// Products

Matrix* Matrix::newOuterProduct(const BaseMatrix& u, const BaseMatrix& v) {
    if (errorPending()) return nullptr;
    auto* m = new Matrix(v.cellCount(), u.cellCount());
    if (errorPending()) {
        delete m;
        return nullptr;
    }
    setOuterProduct(u, v, *m);
    return m;
}

double Vector::dot(const BaseMatrix& v, const BaseMatrix& w) {
    if (errorPending()) return 0;
    const std::int64_t n = v.cellCount();
    if (!hasLength(w, n)) return 0;
    const double* x = v.cells();
    const double* y = w.cells();
    double sum = 0;
    for (std::int64_t i = 0; i < n; ++i)
        sum += x[i] * y[i];
    return sum;
}

// M'M of a full matrix, or S S of a symmetric one, as a packed result.
TriangularMatrix* BaseMatrix::crossProduct(TriangularMatrix* result) const {
    if (errorPending()) return nullptr;
    const int k = columnCount();
    if (typeCode() == TypeSym) {
        if (pumpMessages() != 0 || errorPending()) return nullptr;
        TriangularMatrix* out = result;
        if (out != nullptr)
            out->resizePacked(k, 0, 0);
        else
            out = new TriangularMatrix(k);
        if (errorPending()) {
            if (out != result) delete out;
            return nullptr;
        }
        const auto& s = static_cast<const TriangularMatrix&>(*this);
        for (int i = 0; i < k; ++i)
            for (int j = i; j < k; ++j) {
                double sum = 0;
                for (int m = 0; m < k; ++m)
                    sum += *s.cellAddress(i, m) * *s.cellAddress(m, j);
                *out->cellAddress(i, j) = sum;
            }
        out->markModified();
        return out;
    }
    if (result != nullptr && result->columnCount() != k) {
        raiseError(err::MatrixSizeErrorOnAppend);
        return nullptr;
    }
    TriangularMatrix* out = result != nullptr ? result : new TriangularMatrix(k);
    if (errorPending()) {
        if (out != result) delete out;
        return nullptr;
    }
    double** table = tableOf(*this);
    const int rows = rowCount();
    if (table != nullptr)
        for (int i = 0; i < k && !errorPending(); ++i)
            for (int j = i; j < k; ++j) {
                const double* x = table[i];
                const double* y = table[j];
                double sum = 0;
                for (int r = 0; r < rows; ++r)
                    sum += x[r] * y[r];
                *out->cellAddress(i, j) = sum;
            }
    if (errorPending()) {
        if (out != result) delete out;
        return nullptr;
    }
    out->markModified();
    return out;
}

// A (x) B: this object is A. A symmetric operand is expanded into a full
// temporary first; a B that is no matrix kind is error 114.
nvMatrix* BaseMatrix::kronecker(const nvMatrix& other, nvMatrix* result) const {
    if (errorPending()) return nullptr;
    if (typeCode() == TypeSym) {
        Matrix* full = expandToMatrix(static_cast<const TriangularMatrix&>(*this), nullptr);
        if (full == nullptr) return nullptr;
        nvMatrix* made = full->kronecker(other, result);
        delete full;
        return made;
    }
    const auto* right = dynamic_cast<const BaseMatrix*>(&other);
    if (right == nullptr || other.typeCode() < TypeSym) {
        raiseError(err::InvalidKroneckerOperand);
        return nullptr;
    }
    Matrix* expanded = nullptr;
    if (other.typeCode() == TypeSym) {
        expanded = expandToMatrix(static_cast<const TriangularMatrix&>(other), nullptr);
        if (expanded == nullptr) return nullptr;
        right = expanded;
    }
    const int n = right->columnCount();
    const int q = right->rowCount();
    const std::int64_t columns = std::int64_t(columnCount()) * n;
    const std::int64_t rows = std::int64_t(rowCount()) * q;
    Matrix* out = nullptr;
    if (columns > 0x7fffffff || rows > 0x7fffffff) {
        raiseError(err::MatrixSizeError);
    } else {
        // A caller's full matrix takes the product itself; any other kind of
        // result receives it by assignment.
        out = dynamic_cast<Matrix*>(result);
        if (out != nullptr && out->typeCode() != TypeMatrix) out = nullptr;
        if (out == nullptr) out = new Matrix();
        if (!errorPending()) out->resize(int(columns), int(rows), 0, 0);
        if (!errorPending()) out->fill(0);
    }
    if (!errorPending()) {
        double** to = tableOf(*out);
        double** a = tableOf(*this);
        double** b = tableOf(*right);
        if (to != nullptr && a != nullptr && b != nullptr)
            for (int i = 0; i < columnCount(); ++i)
                for (int j = 0; j < rowCount(); ++j) {
                    const double aji = a[i][j];
                    for (int k = 0; k < n; ++k) {
                        double* column = to[std::int64_t(i) * n + k] + std::int64_t(j) * q;
                        const double* from = b[k];
                        for (int l = 0; l < q; ++l)
                            column[l] = aji * from[l];
                    }
                }
        out->markModified();
    }
    delete expanded;
    if (errorPending()) {
        if (out != result) delete out;
        return nullptr;
    }
    if (result == nullptr || out == result) return out;
    assignFrom(result, out, 0, nullptr, nullptr, nullptr, 1);
    delete out;
    return errorPending() ? nullptr : result;
}

// ---------------------------------------------------------------------------
// Quadratic forms

double TriangularMatrix::quadForm(const TriangularMatrix& s, const BaseMatrix& x) {
    if (errorPending()) return NA;
    const int n = s.columnCount();
    if (!hasLength(x, n)) return NA;
    const double* v = x.cells();
    double diagonal = 0;
    double offDiagonal = 0;
    for (int i = 0; i < n; ++i) {
        diagonal += v[i] * v[i] * *s.cellAddress(i, i);
        for (int j = i + 1; j < n; ++j)
            offDiagonal += v[i] * v[j] * *s.cellAddress(i, j);
    }
    return diagonal + 2 * offDiagonal;
}

double Matrix::quadForm(const Matrix& m, const BaseMatrix& x) {
    if (errorPending()) return NA;
    const int n = m.columnCount();
    if (!hasLength(x, n)) return NA;
    if (m.rowCount() != n) {
        raiseError(err::QuadraticFormNeedsSquare);
        return NA;
    }
    double** t = tableOf(m);
    if (t == nullptr) return NA;
    const double* v = x.cells();
    double sum = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            sum += v[i] * v[j] * t[i][j];
    return sum;
}

namespace {

// The work vector of a quadratic form: the caller's, checked against S's
// rows, or a new one owned by the holder.
struct WorkVector {
    Vector* vector = nullptr;
    bool made = false;
    ~WorkVector() {
        if (made) delete vector;
    }
};

bool takeWork(WorkVector& holder, Vector* given, int rows) {
    if (given != nullptr) {
        if (given->cellCount() != rows) {
            sizesDoNotMatch(InQuadraticForm);
            return false;
        }
        holder.vector = given;
        return true;
    }
    holder.vector = new Vector(rows);
    holder.made = true;
    return !errorPending();
}

} // namespace

void Matrix::setQuadraticForm(const Matrix& s, const Matrix& m, Matrix& out, int transposed,
                              Vector* work) {
    if (errorPending()) return;
    const int size = transposed ? m.rowCount() : m.columnCount();
    if (out.rowCount() != size || out.columnCount() != size) {
        sizesDoNotMatch(InQuadraticForm);
        return;
    }
    if (s.rowCount() != s.columnCount()) {
        raiseErrorTexts(err::QuadraticFormNeedsSquare, "", InQuadraticForm);
        return;
    }
    if (s.columnCount() != (transposed ? m.columnCount() : m.rowCount())) {
        sizesDoNotMatch(InQuadraticForm);
        return;
    }
    WorkVector holder;
    if (!takeWork(holder, work, s.rowCount())) return;
    double* w = holder.vector->cells();
    double** ts = tableOf(s);
    double** tm = tableOf(m);
    double** to = tableOf(out);
    if (ts == nullptr || tm == nullptr || to == nullptr) return;
    const int k = s.rowCount();
    // For each c: w = S times vector c of M, then cell (p, c) of the form is
    // vector p of M . w. `at(i, c)` is element i of vector c (row c of M when
    // transposed, else column c); `cell(p, c)` is the form's cell in out.
    auto form = [&](auto at, auto cell) {
        for (int c = 0; c < size; ++c) {
            for (int r = 0; r < k; ++r) {
                double sum = 0;
                for (int i = 0; i < k; ++i)
                    sum += ts[i][r] * at(i, c);
                w[r] = sum;
            }
            for (int p = 0; p < size; ++p) {
                double sum = 0;
                for (int i = 0; i < k; ++i)
                    sum += at(i, p) * w[i];
                cell(p, c) = sum;
            }
        }
    };
    if (transposed)
        form([tm](int i, int c) { return tm[i][c]; },
             [to](int p, int c) -> double& { return to[p][c]; });
    else
        form([tm](int i, int c) { return tm[c][i]; },
             [to](int p, int c) -> double& { return to[c][p]; });
    out.markModified();
}

void BaseMatrix::setQuadraticFormSym(const TriangularMatrix& s, const Matrix& m,
                                     TriangularMatrix& out, int transposed, Vector* work) {
    if (errorPending()) return;
    const int size = transposed ? m.rowCount() : m.columnCount();
    const int k = s.columnCount();
    if (out.rowCount() != size || k != (transposed ? m.columnCount() : m.rowCount())) {
        sizesDoNotMatch(InQuadraticForm);
        return;
    }
    WorkVector holder;
    if (!takeWork(holder, work, k)) return;
    double* w = holder.vector->cells();
    double** tm = tableOf(m);
    if (tm == nullptr) return;
    // Element (i, c) of the operand whose columns are the forms' vectors.
    auto at = [&](int i, int c) { return transposed ? tm[i][c] : tm[c][i]; };
    for (int j = 0; j < size; ++j) {
        for (int r = 0; r < k; ++r) {
            double sum = 0;
            for (int i = 0; i < k; ++i)
                sum += *s.cellAddress(i, r) * at(i, j);
            w[r] = sum;
        }
        for (int l = 0; l <= j; ++l) {
            double sum = 0;
            for (int i = 0; i < k; ++i)
                sum += at(i, l) * w[i];
            *out.cellAddress(l, j) = sum;
        }
    }
    out.markModified();
}

void TriangularMatrix::setQuadraticForm(const TriangularMatrix& s, const TriangularMatrix& n,
                                        TriangularMatrix& out, Vector* work) {
    if (errorPending()) return;
    const int size = n.rowCount();
    const int k = s.columnCount();
    if (out.rowCount() != size || k != size) {
        sizesDoNotMatch(InQuadraticForm);
        return;
    }
    WorkVector holder;
    if (!takeWork(holder, work, s.rowCount())) return;
    double* w = holder.vector->cells();
    for (int j = 0; j < size; ++j) {
        for (int r = 0; r < k; ++r) {
            double sum = 0;
            for (int i = 0; i < k; ++i)
                sum += *s.cellAddress(i, r) * *n.cellAddress(j, i);
            w[r] = sum;
        }
        for (int l = 0; l <= j; ++l) {
            double sum = 0;
            for (int i = 0; i < k; ++i)
                sum += *n.cellAddress(i, l) * w[i];
            *out.cellAddress(l, j) = sum;
        }
    }
    out.markModified();
}
