// matrix_kernels.cpp - in-place matrix kernels: cell arithmetic, products, outer products,
// placement and extraction, and the cell texts of vectors and symmetric matrices.
//
// Estimation loops and the matrix operators call these many times per
// iteration, so none of them allocates (the text forms build one temporary
// string) and none checks shapes except the four that say so (error 127):
// the caller sizes every operand and result. Each returns at once while an
// error is pending, except negateInPlace, which undoes a sign whatever else
// happened.
//
// Addressing. The cell kernels walk the stored doubles in order, cell i of
// one operand with cell i of the other. Full operands are read through a
// column table taken once per call (T[c][r] is row r of column c), a
// symmetric operand through its packed lower triangle: row r of S is read
// by stepping down the packed columns to the diagonal and then along
// column r, so no cell costs a multiplication.
//
// Products. When every operand of a full product keeps its columns one after
// another with the row count as stride (every Matrix and Vector does), the
// product runs through BLAS gemm; its summation order is BLAS's own, so
// results can differ from the loop form in the last bits. Any other operand
// (a group of lagged series, a view) goes through the column tables, summing
// over the inner index in increasing order into a local and storing each
// result cell once. Products with a symmetric operand always take loops,
// ordered along the packed columns and the operands' columns rather than by
// the inner index: the BLAS routines take no packed store short of
// expanding it, which would allocate. The result of a product must not be
// one of its operands.
#include "numeric/matrix.h"

#include "core/error_codes.h"
#include "core/na.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <string>

namespace {

inline bool adds(int sign) {
    return sign == 1;
}

inline bool multiplies(int mode) {
    return mode == 1;
}

// Stored row 0 of every column; null (error 200 pending) for a store
// without a table.
double** tableOf(const vmatrix& m) {
    return m.columnTable(m.rowBase());
}

// Position of S(row, column) in an n x n packed lower triangle.
inline std::int64_t packedIndex(std::int64_t n, std::int64_t row, std::int64_t column) {
    if (column > row) std::swap(row, column);
    return column * n + row - column * (column + 1) / 2;
}

inline double symmetricAt(const TriangularMatrix& s, int row, int column) {
    return s.cells()[packedIndex(s.rowCount(), row, column)];
}

inline void setSymmetric(TriangularMatrix& s, int row, int column, double value) {
    s.cells()[packedIndex(s.rowCount(), row, column)] = value;
}

// Calls f(k, S(r, k)) for k = 0 .. n - 1 in that order: down the packed
// columns k < r at row r (the step from column k to k + 1 is n - 1 - k),
// then along column r from its diagonal.
template <class F> inline void forSymmetricRow(const double* s, int n, int r, F&& f) {
    std::int64_t at = r;
    for (int k = 0; k < r; ++k) {
        f(k, s[at]);
        at += n - 1 - k;
    }
    for (int k = r; k < n; ++k)
        f(k, s[at + (k - r)]);
}

// The leading dimension of a table whose columns follow one another with
// the row count as stride, 0 when they do not.
int contiguousStride(double* const* table, int columns, int rows) {
    if (table == nullptr) return 0;
    const int stride = std::max(rows, 1);
    for (int c = 1; c < columns; ++c)
        if (table[c] != table[0] + std::int64_t(c) * rows) return 0;
    return stride;
}

// The element (r, k) of op(M) through M's column table.
struct TableOperand {
    double* const* table;
    bool transposed;
    double at(int r, int k) const { return transposed ? table[r][k] : table[k][r]; }
};

void zeroColumns(double* const* table, int columns, int rows) {
    for (int c = 0; c < columns; ++c)
        std::fill_n(table[c], rows, 0.0);
}

// A divisor cell that is 0 or NA gives NA and error 66.
inline double quotient(double a, double b) {
    if (b == 0.0 || isNA(b)) {
        raiseErrorIfNone(err::DivisionByZero);
        return NA;
    }
    return a / b;
}

void sizeMismatch() {
    raiseErrorIfNone(err::MatrixFunctionSizeMismatch);
}

// out := M v or M' v; error 16 unless v and out have the lengths of the
// product.
void matrixTimesVector(const vmatrix& m, const BaseMatrix& v, BaseMatrix& out, bool transposed) {
    if (errorPending()) return;
    const int columns = m.columnCount();
    const int rows = m.rowCount();
    const int outLength = transposed ? columns : rows;
    const int inner = transposed ? rows : columns;
    if (v.cellCount() != inner || out.cellCount() != outLength) {
        sizeMismatch();
        return;
    }
    if (outLength == 0) return;
    double* y = out.cells();
    const double* x = v.cells();
    if (inner == 0) {
        std::fill_n(y, outLength, 0.0);
        return;
    }
    double** table = tableOf(m);
    if (table == nullptr) return;
    if (const int ld = contiguousStride(table, columns, rows)) {
        linalg::gemm(transposed, false, outLength, 1, inner, 1.0, table[0], ld, x,
                     std::max(inner, 1), 0.0, y, std::max(outLength, 1));
        return;
    }
    const TableOperand op{table, transposed};
    for (int r = 0; r < outLength; ++r) {
        double sum = 0.0;
        for (int k = 0; k < inner; ++k)
            sum += op.at(r, k) * x[k];
        y[r] = sum;
    }
}

// Builds the text of a kernel: values joined by the separator, with a
// newline instead of it in front of a value that starts a new row.
class CellText {
  public:
    explicit CellText(const vstring& separator) : separator_(separator.text()) {}
    void add(double value, bool startsRow = false) {
        if (!first_) text_ += startsRow ? "\n" : separator_;
        first_ = false;
        text_ += numberToString(value).text();
    }
    vstring& result() const {
        vstring& out = nextTempString();
        out = text_.c_str();
        return out;
    }

  private:
    std::string separator_;
    std::string text_;
    bool first_ = true;
};

vstring& emptyText() {
    vstring& out = nextTempString();
    out.clear();
    return out;
}

// The order in which the text of a symmetric matrix walks its cells.
enum class SymmetricWalk {
    Rows,      // row by row, every column
    LowerRows, // row by row, up to the diagonal
    Columns,   // column by column, every row
};

// The cells of the symmetric matrix in the walk's order; with rowBreaks a
// newline in place of the separator before each row (or column) after the first.
vstring& symmetricText(const TriangularMatrix& s, const vstring& separator, SymmetricWalk walk,
                       bool rowBreaks) {
    if (errorPending()) return emptyText();
    CellText text(separator);
    const int n = s.rowCount();
    for (int outer = 0; outer < n; ++outer) {
        const int last = walk == SymmetricWalk::LowerRows ? outer : n - 1;
        for (int inner = 0; inner <= last; ++inner) {
            const double v = walk == SymmetricWalk::Columns ? symmetricAt(s, inner, outer)
                                                            : symmetricAt(s, outer, inner);
            text.add(v, rowBreaks && inner == 0);
        }
    }
    return text.result();
}

// A(col, r) +- one of B and C transposed, over A's columns and rows: with
// transposeOut C(r, col) := A(col, r) +- B(col, r), else C(col, r) :=
// A(col, r) +- B(r, col).
void sumOneTransposed(const vmatrix& a, const vmatrix& b, vmatrix& c, int sign, bool transposeOut) {
    const int columns = a.columnCount();
    const int rows = a.rowCount();
    double** ta = tableOf(a);
    double** tb = tableOf(b);
    double** tc = tableOf(c);
    if (ta == nullptr || tb == nullptr || tc == nullptr) return;
    const double s = adds(sign) ? 1.0 : -1.0;
    if (transposeOut) {
        for (int col = 0; col < columns; ++col)
            for (int r = 0; r < rows; ++r)
                tc[r][col] = ta[col][r] + s * tb[col][r];
    } else {
        for (int col = 0; col < columns; ++col)
            for (int r = 0; r < rows; ++r)
                tc[col][r] = ta[col][r] + s * tb[r][col];
    }
}

// n stored cells in their order, joined by the separator.
vstring& cellsText(const double* x, std::int64_t n, const vstring& separator) {
    if (errorPending()) return emptyText();
    CellText text(separator);
    for (std::int64_t i = 0; i < n; ++i)
        text.add(x[i]);
    return text.result();
}

// out_i := f(a_i) over A's stored cells; out may be A.
template <class F> void mapCells(const BaseMatrix& a, BaseMatrix& out, F f) {
    const double* p = a.cells();
    double* y = out.cells();
    for (std::int64_t i = 0, n = a.cellCount(); i < n; ++i)
        y[i] = f(p[i]);
}

// out_i := f(a_i, b_i) over A's stored cells; out may be A or B.
template <class F> void combineCells(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& out, F f) {
    const double* p = a.cells();
    const double* q = b.cells();
    double* y = out.cells();
    for (std::int64_t i = 0, n = a.cellCount(); i < n; ++i)
        y[i] = f(p[i], q[i]);
}

// out_i := f(a_i, b_i) when useF, else g(a_i, b_i); nothing while an error
// is pending.
template <class F, class G>
void combineCellsBy(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& out, bool useF, F f, G g) {
    if (errorPending()) return;
    if (useF)
        combineCells(a, b, out, f);
    else
        combineCells(a, b, out, g);
}

} // namespace

// ---------------------------------------------------------------------------
// Cell-by-cell kernels

void BaseMatrix::negateInPlace(BaseMatrix& a) {
    mapCells(a, a, [](double u) { return -u; });
}

void BaseMatrix::negateInto(const BaseMatrix& a, BaseMatrix& out) {
    if (errorPending()) return;
    mapCells(a, out, [](double u) { return -u; });
}

void BaseMatrix::scaleInPlace(BaseMatrix& a, double x) {
    scaleInto(a, x, a);
}

void BaseMatrix::scaleInto(const BaseMatrix& a, double x, BaseMatrix& out) {
    if (errorPending()) return;
    mapCells(a, out, [x](double u) { return u * x; });
}

void BaseMatrix::addScalarInPlace(BaseMatrix& a, double x, int sign) {
    addScalarInto(a, x, sign, a);
}

void BaseMatrix::addScalarInto(const BaseMatrix& a, double x, int sign, BaseMatrix& out) {
    if (errorPending()) return;
    if (adds(sign))
        mapCells(a, out, [x](double u) { return u + x; });
    else
        mapCells(a, out, [x](double u) { return u - x; });
}

void BaseMatrix::addOrSubtractCells(BaseMatrix& a, const BaseMatrix& b, int sign) {
    addOrSubtractCellsInto(a, b, sign, a);
}

void BaseMatrix::addOrSubtractCellsInto(const BaseMatrix& a, const BaseMatrix& b, int sign,
                                        BaseMatrix& out) {
    combineCellsBy(
        a, b, out, adds(sign), [](double u, double v) { return u + v; },
        [](double u, double v) { return u - v; });
}

// One pass: the same cells as a copy followed by the update, and right also
// when C is B.
void BaseMatrix::sumCellsInto(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c, int sign) {
    addOrSubtractCellsInto(a, b, sign, c);
}

void BaseMatrix::multiplyOrDivideCells(BaseMatrix& a, const BaseMatrix& b, int mode) {
    elementwiseProductOrQuotient(a, b, mode, a);
}

void BaseMatrix::elementwiseProductOrQuotient(const BaseMatrix& a, const BaseMatrix& b, int mode,
                                              BaseMatrix& out) {
    combineCellsBy(
        a, b, out, multiplies(mode), [](double u, double v) { return u * v; },
        [](double u, double v) { return quotient(u, v); });
}

void BaseMatrix::axpyInto(const BaseMatrix& a, double x, const BaseMatrix& b, BaseMatrix& out) {
    if (errorPending()) return;
    const std::int64_t n = a.cellCount();
    if (b.cellCount() != n || out.cellCount() != n) {
        sizeMismatch();
        return;
    }
    combineCells(a, b, out, [x](double u, double v) { return u + x * v; });
}

// ---------------------------------------------------------------------------
// Full-matrix kernels

void BaseMatrix::addOrSubtract(BaseMatrix& a, const BaseMatrix& b, int sign, int transposeB) {
    if (!transposeB) {
        addOrSubtractCells(a, b, sign);
        return;
    }
    sumInto(a, b, a, sign, transposeB);
}

// C(r, c) := A(r, c) +- B(c, r) in one pass over C's tables.
void BaseMatrix::sumInto(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c, int sign,
                         int transposeB) {
    if (errorPending()) return;
    if (!transposeB) {
        addOrSubtractCellsInto(a, b, sign, c);
        return;
    }
    sumOneTransposed(a, b, c, sign, false);
}

void Matrix::sumOrTransposedSumInto(const Matrix& a, const Matrix& b, Matrix& c, int sign,
                                    int flag) {
    if (errorPending()) return;
    if (flag) {
        addOrSubtractCellsInto(a, b, sign, c);
        return;
    }
    sumOneTransposed(a, b, c, sign, true);
}

void Matrix::addOrSubtractSymmetric(Matrix& a, const TriangularMatrix& s, int sign) {
    sumSymmetricInto(a, s, a, sign);
}

// Column c of A pairs with row c of S, which is column c by symmetry.
void Matrix::sumSymmetricInto(const Matrix& a, const TriangularMatrix& s, Matrix& c, int sign) {
    if (errorPending()) return;
    const int n = s.rowCount();
    const int columns = std::min(a.columnCount(), n);
    double** ta = tableOf(a);
    double** tc = tableOf(c);
    const double sg = adds(sign) ? 1.0 : -1.0;
    for (int col = 0; col < columns; ++col) {
        const double* from = ta[col];
        double* to = tc[col];
        forSymmetricRow(s.cells(), n, col, [&](int r, double v) { to[r] = from[r] + sg * v; });
    }
}

void TriangularMatrix::sumWithTransposeInto(const Matrix& a, const TriangularMatrix& s, Matrix& out,
                                            int sign) {
    if (errorPending()) return;
    const int n = s.rowCount();
    double** ta = tableOf(a);
    double** to = tableOf(out);
    const double sg = adds(sign) ? 1.0 : -1.0;
    for (int col = 0; col < n; ++col) {
        double* y = to[col];
        forSymmetricRow(s.cells(), n, col, [&](int r, double v) { y[r] = v + sg * ta[r][col]; });
    }
}

void TriangularMatrix::sumIntoFull(const TriangularMatrix& s, const Matrix& b, Matrix& out,
                                   int sign, int transposeB) {
    if (errorPending()) return;
    const int n = s.rowCount();
    const double* packed = s.cells();
    double** tb = tableOf(b);
    double** to = tableOf(out);
    const double sg = adds(sign) ? 1.0 : -1.0;
    std::int64_t at = 0;
    for (int col = 0; col < n; ++col)
        for (int r = col; r < n; ++r, ++at) {
            const double other = transposeB ? tb[r][col] : tb[col][r];
            const double v = packed[at] + sg * other;
            to[col][r] = v;
            to[r][col] = v;
        }
}

// ---------------------------------------------------------------------------
// Products

void Matrix::productInto(const vmatrix& a, const vmatrix& b, vmatrix& out, int transposeA,
                         int transposeB) {
    if (errorPending()) return;
    const int aColumns = a.columnCount();
    const int aRows = a.rowCount();
    const int bColumns = b.columnCount();
    const int bRows = b.rowCount();
    const int outColumns = out.columnCount();
    const int outRows = out.rowCount();
    const int inner = transposeA ? aRows : aColumns;
    if (outColumns == 0 || outRows == 0) return;
    double** to = tableOf(out);
    if (to == nullptr) return;
    if (inner == 0) {
        zeroColumns(to, outColumns, outRows);
        return;
    }
    // One table per object: when an operand is also another operand, its
    // second table is the same as the first.
    double** ta = tableOf(a);
    double** tb = tableOf(b);
    if (ta == nullptr || tb == nullptr) return;
    const int lda = contiguousStride(ta, aColumns, aRows);
    const int ldb = contiguousStride(tb, bColumns, bRows);
    const int ldc = contiguousStride(to, outColumns, outRows);
    if (lda != 0 && ldb != 0 && ldc != 0) {
        linalg::gemm(transposeA != 0, transposeB != 0, outRows, outColumns, inner, 1.0, ta[0], lda,
                     tb[0], ldb, 0.0, to[0], ldc);
        return;
    }
    const TableOperand opA{ta, transposeA != 0};
    const TableOperand opB{tb, transposeB != 0};
    for (int c = 0; c < outColumns; ++c)
        for (int r = 0; r < outRows; ++r) {
            double sum = 0.0;
            for (int k = 0; k < inner; ++k)
                sum += opA.at(r, k) * opB.at(k, c);
            to[c][r] = sum;
        }
}

// Column c of out is S times column c of op(M), taken as the packed store
// is laid out: packed column k (from its diagonal) adds S(r, k) x(k) to
// every y(r), r > k, and gives y(k) its dot product with x below k.
void TriangularMatrix::productInto(const TriangularMatrix& s, const vmatrix& m, vmatrix& out,
                                   int transposeM) {
    if (errorPending()) return;
    const int n = s.rowCount();
    const int outColumns = out.columnCount();
    double** to = tableOf(out);
    double** tm = tableOf(m);
    if (to == nullptr || tm == nullptr) return;
    for (int c = 0; c < outColumns; ++c) {
        double* y = to[c];
        std::fill_n(y, n, 0.0);
        auto column = [&](auto x) {
            const double* packed = s.cells();
            for (int k = 0; k < n; ++k) {
                const double xk = x(k);
                double below = packed[0] * xk;
                for (int i = 1; i < n - k; ++i) {
                    y[k + i] += packed[i] * xk;
                    below += packed[i] * x(k + i);
                }
                y[k] += below;
                packed += n - k;
            }
        };
        if (transposeM)
            column([&](int k) { return tm[k][c]; });
        else
            column([x = tm[c]](int k) { return x[k]; });
    }
}

// out(r, c) = sum over k of op(M)(r, k) S(k, c), S(k, c) read along row c of
// S: without the transpose as a sum of M's columns, with it as dot products
// of M's columns with S's.
void Matrix::productWithSymmetric(const vmatrix& m, const TriangularMatrix& s, vmatrix& out,
                                  int transposeM) {
    if (errorPending()) return;
    const int n = s.rowCount();
    const int outColumns = out.columnCount();
    const int outRows = out.rowCount();
    double** to = tableOf(out);
    double** tm = tableOf(m);
    if (to == nullptr || tm == nullptr) return;
    for (int c = 0; c < outColumns; ++c) {
        double* y = to[c];
        if (!transposeM) {
            std::fill_n(y, outRows, 0.0);
            forSymmetricRow(s.cells(), n, c, [&](int k, double v) {
                const double* mk = tm[k];
                for (int r = 0; r < outRows; ++r)
                    y[r] += mk[r] * v;
            });
            continue;
        }
        for (int r = 0; r < outRows; ++r) {
            const double* mr = tm[r];
            double sum = 0.0;
            forSymmetricRow(s.cells(), n, c, [&](int k, double v) { sum += mr[k] * v; });
            y[r] = sum;
        }
    }
}

void Matrix::transposeTimesVector(const vmatrix& m, const BaseMatrix& v, BaseMatrix& out) {
    matrixTimesVector(m, v, out, true);
}

void Matrix::timesVector(const vmatrix& m, const BaseMatrix& v, BaseMatrix& out) {
    matrixTimesVector(m, v, out, false);
}

// ---------------------------------------------------------------------------
// Outer products

void Matrix::addOuterProduct(Matrix& m, const BaseMatrix& x, const BaseMatrix& y, int sign) {
    if (errorPending()) return;
    const int columns = m.columnCount();
    const int rows = m.rowCount();
    double** tm = tableOf(m);
    const double* u = x.cells();
    const double* w = y.cells();
    for (int j = 0; j < columns; ++j) {
        double* col = tm[j];
        const double wj = w[j];
        if (adds(sign))
            for (int i = 0; i < rows; ++i)
                col[i] += u[i] * wj;
        else
            for (int i = 0; i < rows; ++i)
                col[i] -= u[i] * wj;
    }
}

void Matrix::assignAddOuterProduct(const nobject& a, const BaseMatrix& x, const BaseMatrix& y,
                                   Matrix& m, int sign) {
    if (errorPending()) return;
    m.assignOverSample(a);
    addOuterProduct(m, x, y, sign);
}

void Matrix::setOuterProduct(const BaseMatrix& u, const BaseMatrix& v, Matrix& m) {
    if (errorPending()) return;
    const int n = u.cellCount();
    if (v.cellCount() != n || m.rowCount() != n || m.columnCount() != n) {
        sizeMismatch();
        return;
    }
    double** tm = tableOf(m);
    const double* x = u.cells();
    const double* y = v.cells();
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            tm[j][i] = x[i] * y[j];
}

void TriangularMatrix::addOuterProduct(TriangularMatrix& s, const BaseMatrix& x, int sign) {
    if (errorPending()) return;
    const int n = s.rowCount();
    double* packed = s.cells();
    const double* u = x.cells();
    std::int64_t at = 0;
    for (int j = 0; j < n; ++j) {
        const double uj = u[j];
        if (adds(sign))
            for (int i = j; i < n; ++i)
                packed[at++] += u[i] * uj;
        else
            for (int i = j; i < n; ++i)
                packed[at++] -= u[i] * uj;
    }
}

void TriangularMatrix::assignAddOuterProduct(const nobject& a, const BaseMatrix& x,
                                             TriangularMatrix& s, int sign) {
    if (errorPending()) return;
    s.assignOverSample(a);
    addOuterProduct(s, x, sign);
}

// ---------------------------------------------------------------------------
// Placement and extraction

void Matrix::putVector(Matrix& m, const BaseMatrix& v, int index, int columnFlag) {
    if (errorPending()) return;
    const int n = v.cellCount();
    const double* x = v.cells();
    double** tm = tableOf(m);
    if (columnFlag) {
        assert(index >= 0 && index < m.columnCount() && n <= m.rowCount());
        std::copy_n(x, n, tm[index]);
    } else {
        assert(index >= 0 && index < m.rowCount() && n <= m.columnCount());
        for (int c = 0; c < n; ++c)
            tm[c][index] = x[c];
    }
}

void TriangularMatrix::putVector(TriangularMatrix& s, const BaseMatrix& v, int k) {
    if (errorPending()) return;
    const int n = v.cellCount();
    assert(k >= 0 && k < s.rowCount() && n <= s.rowCount());
    const double* x = v.cells();
    for (int i = 0; i < n; ++i)
        setSymmetric(s, k, i, x[i]);
}

void TriangularMatrix::getBlock(Matrix& out, const TriangularMatrix& s, int a, int b, int flag) {
    if (errorPending()) return;
    const int columns = out.columnCount();
    const int rows = out.rowCount();
    const int rowStart = flag ? a : b;
    const int columnStart = flag ? b : a;
    assert(rowStart >= 0 && columnStart >= 0 && rowStart + rows <= s.rowCount() &&
           columnStart + columns <= s.rowCount());
    double** to = tableOf(out);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i)
            to[j][i] = symmetricAt(s, rowStart + i, columnStart + j);
}

void TriangularMatrix::putBlock(TriangularMatrix& s, const Matrix& m, int a, int b, int flag) {
    if (errorPending()) return;
    const int columns = m.columnCount();
    const int rows = m.rowCount();
    double** tm = tableOf(m);
    // Over the rows i and columns j of M (flag clear) or of M' (flag set).
    const int iCount = flag ? columns : rows;
    const int jCount = flag ? rows : columns;
    assert(a >= 0 && b >= 0 && b + iCount <= s.rowCount() && a + jCount <= s.rowCount());
    for (int j = 0; j < jCount; ++j)
        for (int i = 0; i < iCount; ++i)
            setSymmetric(s, b + i, a + j, flag ? tm[i][j] : tm[j][i]);
}

void TriangularMatrix::putDiagonalBlock(TriangularMatrix& s, const TriangularMatrix& small,
                                        int offset) {
    if (errorPending()) return;
    const int n = small.rowCount();
    assert(offset >= 0 && offset + n <= s.rowCount());
    const double* from = small.cells();
    std::int64_t at = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            setSymmetric(s, offset + j, offset + i, from[at++]);
}

void TriangularMatrix::getDiagonalBlock(TriangularMatrix& small, const TriangularMatrix& s,
                                        int offset) {
    if (errorPending()) return;
    const int n = small.rowCount();
    assert(offset >= 0 && offset + n <= s.rowCount());
    double* to = small.cells();
    std::int64_t at = 0;
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            to[at++] = symmetricAt(s, offset + j, offset + i);
}

void TriangularMatrix::diagonalInto(const TriangularMatrix& s, BaseMatrix& v, int flag) {
    if (errorPending()) return;
    const int n = v.cellCount();
    assert(n <= s.rowCount());
    double* y = v.cells();
    for (int i = 0; i < n; ++i) {
        double d = symmetricAt(s, i, i);
        if (flag == 1 && d < 0.0) d = 0.0;
        y[i] = !isNA(d) && d >= 0.0 ? d : NA;
    }
}

// ---------------------------------------------------------------------------
// Texts

vstring& Vector::text(const Vector& v, const vstring& separator) {
    return cellsText(v.elements(), v.length(), separator);
}

vstring& TriangularMatrix::textByRows(const TriangularMatrix& s, const vstring& separator) {
    return symmetricText(s, separator, SymmetricWalk::Rows, true);
}

vstring& TriangularMatrix::textLowerByRows(const TriangularMatrix& s, const vstring& separator) {
    return symmetricText(s, separator, SymmetricWalk::LowerRows, true);
}

vstring& TriangularMatrix::textFlatByColumns(const TriangularMatrix& s, const vstring& separator) {
    return symmetricText(s, separator, SymmetricWalk::Columns, false);
}

// The packed store is the lower triangle column by column.
vstring& TriangularMatrix::textVechByColumns(const TriangularMatrix& s, const vstring& separator) {
    return cellsText(s.cells(), s.cellCount(), separator);
}

vstring& TriangularMatrix::textFlatByRows(const TriangularMatrix& s, const vstring& separator) {
    return symmetricText(s, separator, SymmetricWalk::Rows, false);
}

vstring& TriangularMatrix::textLowerFlatByRows(const TriangularMatrix& s,
                                               const vstring& separator) {
    return symmetricText(s, separator, SymmetricWalk::LowerRows, false);
}
