// matrix_operations.cpp - taking out and placing rows, columns, blocks and diagonals.
//
// The structural operations of the matrix language: extraction of a column,
// a row, a block or the main diagonal; stacking of all columns (vec) or of
// the lower triangle (vech); the trace; a diagonal matrix from a vector;
// writing a column, a row or a block into a matrix; appending columns; the
// running sum over blocks of rows; and the packed-to-full copy of a lower
// triangle. The command language converts its 1-based indexes to the
// 0-based ones used here.
//
// Full matrices are read straight from their column-major cells; the
// symmetric matrix through its packed index, so every result of it is the
// full matrix it stands for. A check that fails leaves the target as it was:
// the placing operations check everything before they write. Sources of the
// placing operations must be of a full-storage kind (type code above 40),
// whose cells (col, row) lie at col x rows + row.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Cell (column, row) of a full-storage object.
inline double fullCell(const BaseMatrix& m, std::int64_t column, std::int64_t row) {
    return m.cells()[column * m.rowCount() + row];
}

// Cell (column, row) of a packed symmetric matrix, either triangle.
inline std::int64_t packedAt(std::int64_t n, std::int64_t column, std::int64_t row) {
    if (column > row) std::swap(column, row);
    return column * n + row - column * (column + 1) / 2;
}

inline double symmetricCell(const TriangularMatrix& s, std::int64_t column, std::int64_t row) {
    return s.cells()[packedAt(s.rowCount(), column, row)];
}

// A source the placing operations accept: a full-storage kind.
const BaseMatrix* fullStorageSource(const nvMatrix& source) {
    if (source.typeCode() <= TypeSym) return nullptr;
    return dynamic_cast<const BaseMatrix*>(&source);
}

// A new vector made here is handed back only when no error is pending.
Vector* keptOrNull(Vector* made) {
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

// The block c1..c2 x r1..r2 after resolving -1, or false (error 119).
bool resolveBlock(int columns, int rows, int c1, int r1, int& c2, int& r2) {
    if (c2 == -1) c2 = columns - 1;
    if (r2 == -1) r2 = rows - 1;
    if (c1 >= 0 && r1 >= 0 && c2 >= c1 && r2 >= r1 && c2 <= columns - 1 && r2 <= rows - 1)
        return true;
    raiseError(err::MatrixIndexOutOfRange);
    return false;
}

// The result shape of a block: a column vector for one column, a row vector
// for one row, else a matrix; cells filled by cellOf(column, row) of the
// source.
template <class CellOf> nvMatrix* makeBlock(int c1, int r1, int c2, int r2, CellOf cellOf) {
    const int columns = c2 - c1 + 1;
    const int rows = r2 - r1 + 1;
    Matrix* made = nullptr;
    if (columns == 1)
        made = new Vector(rows, 0, 1);
    else if (rows == 1)
        made = new Vector(columns, 0, 0);
    else
        made = new Matrix(columns, rows);
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    double* to = made->cells();
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            to[std::int64_t(c) * rows + r] = cellOf(c1 + c, r1 + r);
    return made;
}

// The out argument of mainDiagonal becomes a column of k zeros; without one
// a new column vector of k is made. Null on error (a vector made here is
// destroyed, a given one is left to its caller).
Vector* diagonalTarget(Vector* out, int k, const char* allocDetail) {
    if (out != nullptr) {
        out->resize(1, k, 0.0, 0);
        return errorPending() ? nullptr : out;
    }
    auto* made = new Vector(k, 0, 1);
    if (errorPending() && pendingErrorCode() == err::OutOfMemory && allocDetail != nullptr)
        addErrorDetailText(allocDetail);
    return keptOrNull(made);
}

} // namespace

// ---------------------------------------------------------------------------
// Matrix: extraction and stacking

Vector* Matrix::extractColumn(int index) const {
    if (errorPending()) return nullptr;
    const int rows = rowCount();
    if (index < 0 || index >= columnCount()) {
        raiseError(err::MatrixIndexOutOfRange);
        return nullptr;
    }
    auto* made = keptOrNull(new Vector(rows, 0, 1));
    if (made != nullptr && rows > 0)
        std::memcpy(made->cells(), cells() + std::int64_t(index) * rows,
                    std::size_t(rows) * sizeof(double));
    return made;
}

Vector* Matrix::extractRow(int index) const {
    if (errorPending()) return nullptr;
    const int columns = columnCount();
    if (index < 0 || index >= rowCount()) {
        raiseError(err::MatrixIndexOutOfRange);
        return nullptr;
    }
    auto* made = keptOrNull(new Vector(columns, 0, 0));
    if (made == nullptr) return nullptr;
    double* to = made->cells();
    for (int c = 0; c < columns; ++c)
        to[c] = fullCell(*this, c, index);
    return made;
}

nvMatrix* Matrix::extractSubmatrix(int c1, int r1, int c2, int r2) const {
    if (errorPending()) return nullptr;
    if (!resolveBlock(columnCount(), rowCount(), c1, r1, c2, r2)) return nullptr;
    return makeBlock(c1, r1, c2, r2, [this](int c, int r) { return fullCell(*this, c, r); });
}

Vector* Matrix::mainDiagonal() const {
    return mainDiagonal(nullptr);
}

Vector* Matrix::mainDiagonal(Vector* out) const {
    if (errorPending()) return nullptr;
    const int k = std::min(rowCount(), columnCount());
    // The cells are taken before the target is resized: it may be this vector.
    std::vector<double> diagonal(static_cast<std::size_t>(std::max(k, 0)));
    for (int i = 0; i < k; ++i)
        diagonal[std::size_t(i)] = fullCell(*this, i, i);
    Vector* target = diagonalTarget(out, k, nullptr);
    if (target == nullptr) return nullptr;
    std::copy(diagonal.begin(), diagonal.end(), target->cells());
    target->markModified();
    return target;
}

Vector* Matrix::vec() const {
    if (errorPending()) return nullptr;
    const int n = cellCount();
    auto* made = keptOrNull(new Vector(n, 0, 1));
    if (made != nullptr && n > 0)
        std::memcpy(made->cells(), cells(), std::size_t(n) * sizeof(double));
    return made;
}

Vector* Matrix::vech() const {
    if (errorPending()) return nullptr;
    const std::int64_t rows = rowCount();
    const std::int64_t columns = std::min<std::int64_t>(columnCount(), rows);
    std::int64_t n = 0;
    for (std::int64_t j = 0; j < columns; ++j)
        n += rows - j;
    auto* made = keptOrNull(new Vector(static_cast<int>(n), 0, 1));
    if (made == nullptr) return nullptr;
    double* to = made->cells();
    for (std::int64_t j = 0; j < columns; ++j)
        for (std::int64_t r = j; r < rows; ++r)
            *to++ = fullCell(*this, j, r);
    return made;
}

double Matrix::trace() const {
    if (errorPending()) return NA;
    const int k = std::min(rowCount(), columnCount());
    double total = 0.0;
    for (int i = 0; i < k; ++i) {
        const double x = fullCell(*this, i, i);
        if (isNA(x)) return NA;
        total += x;
    }
    return total;
}

// ---------------------------------------------------------------------------
// Matrix: placing

namespace {

// The source of a column or row placement at index among count: error 117
// for a source of no matrix kind, 119 for an index outside 0..count-1;
// null with the error pending.
const BaseMatrix* placementSource(const nvMatrix& source, int index, int count) {
    if (errorPending()) return nullptr;
    const BaseMatrix* v = fullStorageSource(source);
    if (v == nullptr) {
        raiseError(err::SubmatrixFromNonMatrix);
        return nullptr;
    }
    if (index < 0 || index >= count) {
        raiseError(err::MatrixIndexOutOfRange);
        return nullptr;
    }
    return v;
}

} // namespace

void Matrix::setColumn(const nvMatrix& source, int index) {
    const BaseMatrix* v = placementSource(source, index, columnCount());
    if (v == nullptr) return;
    const int rows = rowCount();
    if (v->rowCount() != rows) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    // memmove: the source may be this matrix.
    if (rows > 0)
        std::memmove(cells() + std::int64_t(index) * rows, v->cells(),
                     std::size_t(rows) * sizeof(double));
    markModified();
}

void Matrix::setRow(const nvMatrix& source, int index) {
    const BaseMatrix* v = placementSource(source, index, rowCount());
    if (v == nullptr) return;
    const int columns = columnCount();
    if (v->columnCount() != columns) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    // Row 0 of the source, column by column; each cell read before it is
    // written, so the source may be this matrix.
    const std::int64_t rows = rowCount();
    for (std::int64_t c = 0; c < columns; ++c)
        cells()[c * rows + index] = fullCell(*v, c, 0);
    markModified();
}

void Matrix::placeSubmatrix(const nvMatrix& matrix, int column, int row) {
    if (errorPending()) return;
    const BaseMatrix* b = fullStorageSource(matrix);
    if (b == nullptr) {
        raiseError(err::SubmatrixFromNonMatrix);
        return;
    }
    const std::int64_t rows = rowCount();
    const std::int64_t columns = columnCount();
    if (row < 0 || row >= rows || column < 0 || column >= columns) {
        raiseError(err::MatrixIndexOutOfRange);
        return;
    }
    const std::int64_t blockRows = b->rowCount();
    const std::int64_t blockColumns = b->columnCount();
    if (column + blockColumns > columns || row + blockRows > rows) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    // A block that is this matrix can only sit at (0, 0) over all of it.
    if (b != this) {
        for (std::int64_t c = 0; c < blockColumns; ++c)
            if (blockRows > 0)
                std::memcpy(cells() + (column + c) * rows + row, b->cells() + c * blockRows,
                            std::size_t(blockRows) * sizeof(double));
    }
    markModified();
}

void Matrix::appendColumns(const Matrix* b, int allowRowMismatch, double fillValue) {
    if (errorPending() || b == nullptr) return;
    const int oldColumns = columnCount();
    const int oldRows = rowCount();
    const int addedColumns = b->columnCount();
    const int addedRows = b->rowCount();
    if (!allowRowMismatch && addedRows != oldRows) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (addedColumns == 0) return;
    if (std::int64_t(oldColumns) + addedColumns > std::numeric_limits<int>::max()) {
        raiseError(err::MatrixSizeError);
        return;
    }
    // Appending a matrix to itself: its cells are taken before the resize.
    std::vector<double> own;
    const double* from = b->cells();
    if (b == this) {
        own.assign(cells(), cells() + cellCount());
        from = own.data();
    }
    resize(oldColumns + addedColumns, std::max(oldRows, addedRows), fillValue, 1);
    if (errorPending()) return;
    const std::int64_t rows = rowCount();
    for (std::int64_t c = 0; c < addedColumns; ++c)
        if (addedRows > 0)
            std::memcpy(cells() + (oldColumns + c) * rows, from + c * addedRows,
                        std::size_t(addedRows) * sizeof(double));
    markModified();
}

void Matrix::accumulateRowBlocks(int blockRows) {
    if (errorPending()) return;
    const std::int64_t rows = rowCount();
    // A block size below 1 cannot divide the rows; it is refused like one
    // that does not.
    if (blockRows < 1 || rows % blockRows != 0) {
        raiseErrorTexts(err::MatrixSizeError, "",
                        "Number of rows must be an integer multiple of block argument");
        return;
    }
    const std::int64_t blocks = rows / blockRows;
    const std::int64_t columns = columnCount();
    for (std::int64_t c = 0; c < columns; ++c) {
        double* x = cells() + c * rows;
        for (std::int64_t b = 1; b < blocks; ++b)
            for (std::int64_t r = 0; r < blockRows; ++r)
                x[b * blockRows + r] += x[(b - 1) * blockRows + r];
    }
    markModified();
}

// ---------------------------------------------------------------------------
// TriangularMatrix

namespace {

// Column `index` of the symmetric matrix, which is also its row, as a new
// column vector (or row vector when not asColumn); error 119 outside.
Vector* symmetricLine(const TriangularMatrix& s, int index, int asColumn) {
    if (errorPending()) return nullptr;
    const int n = s.rowCount();
    if (index < 0 || index >= n) {
        raiseError(err::MatrixIndexOutOfRange);
        return nullptr;
    }
    auto* made = keptOrNull(new Vector(n, 0, asColumn));
    if (made == nullptr) return nullptr;
    for (int r = 0; r < n; ++r)
        made->cells()[r] = symmetricCell(s, index, r);
    return made;
}

} // namespace

Vector* TriangularMatrix::extractColumn(int index) const {
    return symmetricLine(*this, index, 1);
}

Vector* TriangularMatrix::extractRow(int index) const {
    return symmetricLine(*this, index, 0);
}

nvMatrix* TriangularMatrix::extractSubmatrix(int c1, int r1, int c2, int r2) const {
    if (errorPending()) return nullptr;
    const int n = rowCount();
    if (!resolveBlock(n, n, c1, r1, c2, r2)) return nullptr;
    return makeBlock(c1, r1, c2, r2, [this](int c, int r) { return symmetricCell(*this, c, r); });
}

Vector* TriangularMatrix::mainDiagonal() const {
    return mainDiagonal(nullptr);
}

Vector* TriangularMatrix::mainDiagonal(Vector* out) const {
    if (errorPending()) return nullptr;
    const int n = rowCount();
    Vector* target = diagonalTarget(out, n, " - Alloc failure");
    if (target == nullptr) return nullptr;
    for (int i = 0; i < n; ++i)
        target->cells()[i] = symmetricCell(*this, i, i);
    target->markModified();
    return target;
}

Vector* TriangularMatrix::vec() const {
    if (errorPending()) return nullptr;
    const std::int64_t n = rowCount();
    if (n * n > std::numeric_limits<int>::max()) {
        raiseError(err::MatrixSizeError);
        return nullptr;
    }
    auto* made = keptOrNull(new Vector(static_cast<int>(n * n), 0, 1));
    if (made == nullptr) return nullptr;
    double* to = made->cells();
    for (std::int64_t c = 0; c < n; ++c)
        for (std::int64_t r = 0; r < n; ++r)
            *to++ = symmetricCell(*this, c, r);
    return made;
}

Vector* TriangularMatrix::vech() const {
    if (errorPending()) return nullptr;
    const int count = cellCount();
    auto* made = keptOrNull(new Vector(count, 0, 1));
    if (made != nullptr && count > 0)
        std::memcpy(made->cells(), cells(), std::size_t(count) * sizeof(double));
    return made;
}

double TriangularMatrix::trace() const {
    if (errorPending()) return NA;
    const int n = rowCount();
    double total = 0.0;
    for (int i = 0; i < n; ++i) {
        const double x = symmetricCell(*this, i, i);
        if (isNA(x)) return NA;
        total += x;
    }
    return total;
}

int TriangularMatrix::lowerToMatrix(const TriangularMatrix& s, Matrix& out) {
    if (errorPending()) return 0;
    const std::int64_t n = s.rowCount();
    // A target too small to hold the triangle is refused rather than
    // written past its cells.
    if (out.rowCount() < n || out.columnCount() < n) {
        raiseError(err::MatrixSizeMismatch);
        return 0;
    }
    out.fill(0.0);
    const std::int64_t rows = out.rowCount();
    for (std::int64_t j = 0; j < n; ++j)
        for (std::int64_t i = j; i < n; ++i)
            out.cells()[j * rows + i] = s.cells()[packedAt(n, j, i)];
    out.markModified();
    return static_cast<int>(n);
}

// ---------------------------------------------------------------------------
// Vector

double Vector::trace() const {
    if (errorPending()) return NA;
    if (cellCount() <= 0) {
        raiseError(err::InvalidMatrix);
        return 0.0;
    }
    return cells()[0];
}

int Vector::lowerBound(double u) const {
    if (errorPending() || isNA(u)) return 0;
    const double* first = cells();
    const double* last = first + length();
    return static_cast<int>(std::lower_bound(first, last, u) - first);
}

Matrix* Vector::makeDiagonalMatrix(int k) const {
    if (errorPending()) return nullptr;
    const std::int64_t n = cellCount();
    const std::int64_t offset = std::llabs(static_cast<long long>(k));
    const std::int64_t m = n + offset;
    if (m > std::numeric_limits<int>::max()) {
        raiseError(err::MatrixSizeError);
        return nullptr;
    }
    auto* made = new Matrix(static_cast<int>(m), static_cast<int>(m));
    if (errorPending()) {
        if (pendingErrorCode() == err::OutOfMemory) addErrorDetailText(" - Main Diagonal.");
        delete made;
        return nullptr;
    }
    const double* v = cells();
    double* to = made->cells();
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t column = k < 0 ? i : offset + i;
        const std::int64_t row = k < 0 ? offset + i : i;
        to[column * m + row] = v[i];
    }
    return made;
}
