// matrix.cpp - construction, shape, resizing, filling and copying of the matrix classes.
//
// Every constructor runs through the BaseMatrix constructor, which checks
// the size before it allocates: a negative size or more cells than the
// header's 32-bit count can hold is error 19, and a refused block is error
// 4. On any failure the object is left 0 x 0 with a header-only block, so
// no accessor can read past its cells. Resizing reallocates only when the
// shape changes; keeping values costs one copy of the old cells.
#include "numeric/matrix.h"

#include "numeric/conversions.h"
#include "numeric/fill.h"
#include "core/record_classes.h"
#include "core/work_io_file.h"

#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/labels.h"
#include "core/object_list.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "core/vstring.h"

#include <cmath>
#include <exception>
#include <vector>
#include <bit>
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t TableSlot = sizeof(double*);
constexpr std::int64_t MaxCells = std::numeric_limits<std::int32_t>::max();

std::int32_t* shapeWords(const nobject& object) {
    ObjectHeader* h = object.header();
    return h != nullptr ? h->classWords : nullptr;
}

int shapeWord(const nobject& object, int word) {
    const std::int32_t* words = shapeWords(object);
    return words != nullptr ? words[word] : 0;
}

// "(row,column)" counted from 1, for 0-based indexes anywhere in the int range.
vstring indexPairText(int row, int column) {
    const std::string text = "(" + std::to_string(std::int64_t(row) + 1) + "," +
                             std::to_string(std::int64_t(column) + 1) + ")";
    return vstring(text.c_str());
}

// Cells of a rows x columns full matrix, -1 when the shape is invalid.
std::int64_t fullCellCount(std::int64_t columns, std::int64_t rows) {
    if (columns < 0 || rows < 0) return -1;
    const std::int64_t n = columns * rows;
    return n > MaxCells ? -1 : n;
}

// Cells of an n x n packed symmetric matrix, -1 when n is invalid.
std::int64_t packedCellCount(std::int64_t n) {
    if (n < 0) return -1;
    const std::int64_t count = n * (n + 1) / 2;
    return count > MaxCells ? -1 : count;
}

std::int64_t packedIndex(std::int64_t n, std::int64_t column, std::int64_t row) {
    return column * n + row - column * (column + 1) / 2;
}

} // namespace

// ---------------------------------------------------------------------------
// BaseMatrix: construction and the storage header

BaseMatrix::BaseMatrix(std::int64_t cellCount, int flags, std::int64_t extraBytes,
                       int firstRowIndex, CellStart start) {
    if (!errorPending() && (cellCount < 0 || cellCount > MaxCells || extraBytes < 0 ||
                            extraBytes > std::numeric_limits<std::int32_t>::max() * TableSlot))
        raiseError(err::MatrixSizeError);
    if (!errorPending()) allocData(cellCount * std::int64_t(sizeof(double)) + extraBytes);
    if (errorPending()) {
        // A header of its own, so that the failed object still reads as 0 x 0.
        if (block == nullptr) {
            GlobalErrorHolder keep;
            allocData(0);
            clearError();
        }
        return;
    }
    constructed_ = true;
    setFlags(static_cast<std::uint16_t>(flags));
    setRowBase(firstRowIndex);
    if (start == CellStart::Zero) std::fill_n(cells(), cellCount, 0.0);
    markModified();
}

// The shape is read as it stands also while an error is pending, so that
// addressing never runs on a shape that differs from the block's.
int BaseMatrix::columnCount() const {
    return shapeWord(*this, NumericShape::ColumnsWord);
}

int BaseMatrix::rowCount() const {
    return shapeWord(*this, NumericShape::RowsWord);
}

int BaseMatrix::rowBase() const {
    return shapeWord(*this, NumericShape::RowBaseWord);
}

void BaseMatrix::setRowBase(int firstRow) {
    if (std::int32_t* words = shapeWords(*this)) words[NumericShape::RowBaseWord] = firstRow;
}

int BaseMatrix::cellCount() const {
    return shapeWord(*this, NumericShape::CellCountWord);
}

std::uint16_t BaseMatrix::flags() const {
    return static_cast<std::uint16_t>(shapeWord(*this, NumericShape::FlagsWord));
}

void BaseMatrix::setFlags(std::uint16_t value) {
    if (std::int32_t* words = shapeWords(*this)) words[NumericShape::FlagsWord] = value;
}

void BaseMatrix::setDimensions(int columns, int rows, int count) {
    std::int32_t* words = shapeWords(*this);
    if (words == nullptr) return;
    words[NumericShape::RowsWord] = rows;
    words[NumericShape::ColumnsWord] = columns;
    if (count == 0 && rows > 0 && columns > 0) count = rows * columns;
    words[NumericShape::CellCountWord] = count;
}

int BaseMatrix::dataRecordClass() const {
    if (!errorPending()) pendingError.code = err::BareRecordClass;
    return 9;
}

std::int64_t BaseMatrix::dataCellCount() const {
    return dataCount(sizeof(double));
}

std::int64_t BaseMatrix::cellIndex(int column, int row) const {
    return std::int64_t(column) * rowCount() + row;
}

double* BaseMatrix::cellAddress(int column, int row) const {
    if (data == nullptr) return nullptr;
    return cells() + cellIndex(column, row);
}

int BaseMatrix::sameStorageKind(int sourceType, int targetType) {
    if (sourceType == targetType && sourceType >= TypeSym) return 1;
    auto fullKind = [](int t) { return t == TypeMatrix || t == TypeVector || t == TypeCoef; };
    return fullKind(sourceType) && fullKind(targetType) ? 1 : 0;
}

// ---------------------------------------------------------------------------
// BaseMatrix: bounds, values, copies

int BaseMatrix::checkIndex(int column, int row, int report) const {
    if (errorPending()) return 0;
    if (column >= 0 && column < columnCount() && row >= 0 && row < rowCount()) return 1;
    if (report) {
        vstring where(indexPairText(row, column));
        vstring what("matrix ");
        what.appendText(nameText());
        raiseErrorArgs(err::NotValidIndex, where, what);
    }
    return 0;
}

void BaseMatrix::fill(double value) {
    if (errorPending() || data == nullptr) return;
    std::fill_n(cells(), dataCellCount(), value);
    markModified();
}

void BaseMatrix::fillNA() {
    fill(NA);
}

void BaseMatrix::replaceValue(double oldValue, double newValue) {
    if (errorPending() || data == nullptr) return;
    double* x = cells();
    const std::int64_t n = cellCount();
    for (std::int64_t i = 0; i < n; ++i)
        if (naEqual(x[i], oldValue)) x[i] = newValue;
    markModified();
}

int BaseMatrix::checkNoNA() const {
    if (errorPending() || data == nullptr) return 0;
    const double* x = cells();
    const std::int64_t n = cellCount();
    for (std::int64_t i = 0; i < n; ++i) {
        if (isNA(x[i])) {
            raiseError(err::NAFoundInMatrix);
            return 1;
        }
    }
    return 0;
}

// Both conversions run also while an error is pending: a save converts the
// cells before it writes and must convert them back even when the write
// failed, or the object would keep 1e-37 in place of NA.
void BaseMatrix::naToLegacyNA() {
    if (data == nullptr) return;
    ::naToLegacyNA(cells(), dataCellCount());
}

void BaseMatrix::legacyNAToNA() {
    if (data == nullptr) return;
    ::legacyNAToNA(cells(), dataCellCount());
}

nobject* BaseMatrix::copy(const vstring& newName) {
    if (errorPending()) return nullptr;
    BaseMatrix* made = nullptr;
    switch (typeCode()) {
    case TypeSym:
        made = new TriangularMatrix(*this);
        break;
    case TypeMatrix:
        made = new Matrix(*this);
        break;
    case TypeVector:
        made = new Vector(*this);
        break;
    case TypeCoef:
        made = new coefficient(*this);
        break;
    default:
        // Every kind of its own (the series) overrides copy; a kind that
        // reaches here has no copy, which must not pass for a refused one.
        raiseError(err::InternalError);
        return nullptr;
    }
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    // Label copied, name given (with the replace question on a clash); an
    // empty name hands the unnamed copy back.
    return storeNamedResult(this, made, newName);
}

int BaseMatrix::save(workIOFile& file) {
    return saveNumericRecord(*this, file);
}

BaseMatrix* BaseMatrix::assignOverSample(const nobject& source) {
    if (&source == this) return this;
    // Every pair of numeric kinds, series and groups included, is assigned by
    // the conversions.
    return ::assignOverSample(*this, source);
}

int BaseMatrix::fillFromText(const vstring&, const vstring&) {
    raiseErrorIfNone(err::BadFunctionArgument);
    return 0;
}

// ---------------------------------------------------------------------------
// Matrix

Matrix::Matrix(int columns, int rows, int firstRowIndex, int flags)
    : Matrix(columns, rows, firstRowIndex, flags, CellStart::Zero) {}

Matrix::Matrix(int columns, int rows, int firstRowIndex, int flags, CellStart start)
    : BaseMatrix(fullCellCount(columns, rows), flags,
                 columns < 0 ? -1 : std::int64_t(columns) * TableSlot, firstRowIndex, start) {
    if (constructed()) setDimensions(columns, rows, rows * columns);
}

Matrix::Matrix(const vstring& name, int columns, int rows, int check, int listed, int firstRowIndex,
               int flags)
    : Matrix(columns, rows, firstRowIndex, flags) {
    if (!errorPending()) rename(name, check, listed);
}

namespace {

// Shape of a copy's source: zero while an error is pending.
struct SourceShape {
    int columns = 0, rows = 0, rowBase = 0, flags = 0;
};

SourceShape shapeOf(const nobject& source) {
    SourceShape shape;
    if (errorPending()) return shape;
    if (const auto* m = dynamic_cast<const BaseMatrix*>(&source)) {
        shape = {m->columnCount(), m->rowCount(), m->rowBase(), m->flags()};
    } else if (const auto* v = dynamic_cast<const nvMatrix*>(&source)) {
        shape.columns = v->columnCount();
        shape.rows = v->rowCount();
    }
    return shape;
}

} // namespace

Matrix::Matrix(const nobject& source)
    : Matrix(shapeOf(source).columns, shapeOf(source).rows, shapeOf(source).rowBase,
             shapeOf(source).flags) {
    if (!errorPending()) assignOverSample(source);
}

std::int64_t Matrix::dataCellCount() const {
    if (data == nullptr) return 0;
    const std::int64_t bytes = blockSize() - ObjectHeaderSize - columnCount() * TableSlot;
    return bytes > 0 ? bytes / std::int64_t(sizeof(double)) : 0;
}

double** Matrix::columnTable(int firstRow) const {
    if (data == nullptr) return nullptr;
    const std::int64_t columns = columnCount();
    const std::int64_t rows = rowCount();
    double* first = cells() + (std::int64_t(firstRow) - rowBase());
    auto** table = reinterpret_cast<double**>(data + rows * columns * std::int64_t(sizeof(double)));
    for (std::int64_t c = 0; c < columns; ++c)
        table[c] = first + c * rows;
    return table;
}

int Matrix::resize(int columns, int rows, double fillValue, int keep) {
    if (errorPending()) return 0;
    if (columns <= 0 || rows <= 0) {
        raiseError(err::NonPositiveMatrixDimension);
        return 0;
    }
    const std::int64_t newCells = fullCellCount(columns, rows);
    if (newCells < 0) {
        raiseError(err::MatrixSizeError);
        return 0;
    }
    const int oldColumns = columnCount();
    const int oldRows = rowCount();
    const bool sameShape = oldColumns == columns && oldRows == rows;
    Matrix* saved = nullptr;
    if (keep && cellCount() > 0) {
        if (sameShape) return 1;
        // Every cell is copied in at once: no zero fill first.
        saved = new Matrix(oldColumns, oldRows, 0, 0, CellStart::Unset);
        if (!errorPending())
            std::memcpy(saved->cells(), cells(), std::size_t(cellCount()) * sizeof(double));
        if (errorPending()) {
            delete saved;
            return 0;
        }
    }
    if (!sameShape) {
        if ((block != nullptr && header()->window != nullptr) || typeCode() == TypeSeries) {
            delete saved;
            raiseErrorArgs(err::CannotRenameOrDelete, name(), vstring());
            return 0;
        }
        if (resizeData(newCells * std::int64_t(sizeof(double)) + columns * TableSlot) == nullptr) {
            delete saved;
            raiseErrorIfNone(err::OutOfMemory);
            return 0;
        }
        setDimensions(columns, rows, static_cast<int>(newCells));
    }
    fill(fillValue);
    if (saved != nullptr) {
        const int keptColumns = std::min(columns, oldColumns);
        const int keptRows = std::min(rows, oldRows);
        double** to = columnTable(rowBase());
        double** from = saved->columnTable(0);
        for (int c = 0; c < keptColumns; ++c)
            std::memcpy(to[c], from[c], std::size_t(keptRows) * sizeof(double));
        delete saved;
    }
    markModified();
    return errorPending() ? 0 : 1;
}

void Matrix::setIdentity(int n) {
    if (errorPending()) return;
    resize(n, n, 0.0, 0);
    if (errorPending()) return;
    double* x = cells();
    for (std::int64_t i = 0; i < n; ++i)
        x[i * n + i] = 1.0;
    markModified();
}

void Matrix::transposeInPlace() {
    if (errorPending()) return;
    const int columns = columnCount();
    const int rows = rowCount();
    Matrix turned(rows, columns);
    if (errorPending()) return;
    const double* from = cells();
    double* to = turned.cells();
    for (std::int64_t c = 0; c < columns; ++c)
        for (std::int64_t r = 0; r < rows; ++r)
            to[r * columns + c] = from[c * rows + r];
    // The values move with the block; the header goes back, so the object
    // keeps its name, label, links and window and only its shape changes.
    swapData(turned);
    swapHeaders(turned);
    setDimensions(rows, columns, cellCount());
    setRowBase(0);
    setFlags(0);
    if (dynamic_cast<Vector*>(this) != nullptr) setOrientation(rows == 1 ? 1 : 0);
    markModified();
}

int Matrix::fillFromText(const vstring& text, const vstring& options) {
    return ::fillFromText(*this, text, options);
}

// ---------------------------------------------------------------------------
// TriangularMatrix

TriangularMatrix::TriangularMatrix(int n) : BaseMatrix(packedCellCount(n), 0, 0, 0) {
    if (constructed()) setDimensions(n);
}

TriangularMatrix::TriangularMatrix(const nobject& source) : TriangularMatrix(shapeOf(source).rows) {
    if (!errorPending()) assignOverSample(source);
}

int TriangularMatrix::setDimensions(int n) {
    const int count = static_cast<int>(packedCellCount(n));
    BaseMatrix::setDimensions(n, n, count);
    return count;
}

std::int64_t TriangularMatrix::cellIndex(int column, int row) const {
    const std::int64_t n = rowCount();
    return column <= row ? packedIndex(n, column, row) : packedIndex(n, row, column);
}

double* TriangularMatrix::cellAddress(int column, int row) const {
    if (data == nullptr) return nullptr;
    return cells() + cellIndex(column, row);
}

int TriangularMatrix::resize(int columns, int rows, double fillValue, int keep) {
    if (errorPending()) return 0;
    if (columns != rows) {
        raiseError(err::TriangularOrAsymmetric);
        return 0;
    }
    if (columns <= 0) {
        raiseError(err::NonPositiveMatrixDimension);
        return 0;
    }
    const int outcome = resizePacked(columns, fillValue, keep);
    return outcome == 1 || (outcome == 0 && !errorPending()) ? 1 : 0;
}

int TriangularMatrix::resizePacked(int n, double fillValue, int keep) {
    if (errorPending()) return pendingErrorCode();
    const int oldN = rowCount();
    if (keep && n == oldN) return 1;
    const std::int64_t count = packedCellCount(n);
    if (n < 0) {
        raiseError(err::NonPositiveMatrixDimension);
        return pendingErrorCode();
    }
    if (count < 0) {
        raiseError(err::MatrixSizeError);
        return pendingErrorCode();
    }
    TriangularMatrix* saved = nullptr;
    if (keep && cellCount() > 0) {
        saved = new TriangularMatrix(oldN);
        if (!errorPending())
            std::memcpy(saved->cells(), cells(), std::size_t(cellCount()) * sizeof(double));
        if (errorPending()) {
            delete saved;
            return pendingErrorCode();
        }
    }
    if (dataCellCount() < count && resizeData(count * std::int64_t(sizeof(double))) == nullptr) {
        delete saved;
        raiseErrorIfNone(err::OutOfMemory);
        return pendingErrorCode();
    }
    setDimensions(n);
    fill(fillValue);
    if (saved != nullptr) {
        const int kept = std::min(n, oldN);
        double* to = cells();
        const double* from = saved->cells();
        for (int c = 0; c < kept; ++c)
            for (int r = c; r < kept; ++r)
                to[packedIndex(n, c, r)] = from[packedIndex(oldN, c, r)];
        delete saved;
    }
    markModified();
    return pendingErrorCode();
}

void TriangularMatrix::setIdentity(int n) {
    if (errorPending()) return;
    resizePacked(n, 0.0, 0);
    if (errorPending()) return;
    fill(0.0);
    double* x = cells();
    std::int64_t at = 0;
    for (std::int64_t stride = n; stride > 0; --stride) {
        x[at] = 1.0;
        at += stride;
    }
    markModified();
}

int TriangularMatrix::fillFromText(const vstring& text, const vstring& options) {
    return ::fillFromText(*this, text, options);
}

Vector* BaseMatrix::toVector() const {
    return ::toVector(*this);
}

// ---------------------------------------------------------------------------
// Vector

namespace {

int orientedColumns(int n, int orientation) {
    return orientation ? 1 : n;
}
int orientedRows(int n, int orientation) {
    return orientation ? n : 1;
}

} // namespace

Vector::Vector(int n, int firstRowIndex, int orientation)
    : Matrix(orientedColumns(n, orientation), orientedRows(n, orientation), firstRowIndex, 0) {
    setOrientation(orientation ? 1 : 0);
}

Vector::Vector(int n, CellStart start) : Matrix(orientedColumns(n, 1), n, 0, 0, start) {
    setOrientation(1);
}

Vector::Vector(const vstring& name, int n, int check, int listed, int firstRowIndex,
               int orientation)
    : Matrix(name, orientedColumns(n, orientation), orientedRows(n, orientation), check, listed,
             firstRowIndex, 0) {
    setOrientation(orientation ? 1 : 0);
}

namespace {

// A vector copy takes a one-dimensional source only.
SourceShape vectorShapeOf(const nobject& source) {
    SourceShape shape = shapeOf(source);
    if (shape.columns > 1 && shape.rows > 1) {
        raiseError(err::NotOneDimensional);
        shape = {};
    }
    return shape;
}

} // namespace

Vector::Vector(const nobject& source)
    : Matrix(vectorShapeOf(source).columns, shapeOf(source).rows, shapeOf(source).rowBase,
             shapeOf(source).flags) {
    if (!errorPending()) assignOverSample(source);
}

int Vector::checkIndex(int column, int row, int report) const {
    if (errorPending()) return 0;
    // Each index against its own bound, so neither can reach past the cells
    // through the other (cellAddress takes the column when it is above 0,
    // else the row). A single index arrives as the row with column 0; it
    // names an element of a row vector as well.
    if (column >= 0 && column < columnCount() && row >= 0 && row < rowCount()) return 1;
    if (column == 0 && row >= 0 && row < length()) return 1;
    if (report) {
        vstring where(column == 0 ? vstring(std::to_string(std::int64_t(row) + 1).c_str())
                                  : indexPairText(row, column));
        vstring what("vector-series-coefficient ");
        what.appendText(nameText());
        raiseErrorArgs(err::NotValidIndex, where, what);
    }
    return 0;
}

int Vector::resize(int columns, int rows, double fillValue, int keep) {
    if (errorPending()) return 0;
    if (columns != 1 && rows != 1) {
        raiseError(err::NotOneDimensional);
        return 0;
    }
    const int result = Matrix::resize(columns, rows, fillValue, keep);
    if (columns > 1 || rows > 1) setOrientation(columns == 1 ? 1 : 0);
    return errorPending() ? 0 : result;
}

Vector* Vector::makeUnitVector(Vector* result, int n, int i) {
    if (errorPending()) return nullptr;
    Vector* target = result != nullptr ? result : this;
    if (n <= 0) {
        raiseError(err::NonPositiveMatrixDimension);
        return target;
    }
    if (i < 1 || i > n) {
        raiseError(err::InvalidCoefficientOrMatrixIndex);
        return target;
    }
    if (target->rowCount() != n) target->resize(1, n, 0.0, 0);
    if (errorPending()) return target;
    target->fill(0.0);
    target->cells()[i - 1] = 1.0;
    target->markModified();
    return target;
}

std::int64_t Vector::cellIndex(int column, int) const {
    return column;
}

double* Vector::cellAddress(int column, int row) const {
    if (data == nullptr) return nullptr;
    return cells() + (column > 0 ? column : row);
}

// ---------------------------------------------------------------------------
// coefficient

coefficient::coefficient(int n) : Vector(n, 0, 1) {}

coefficient::coefficient(const vstring& name, int n, int check, int listed)
    : Vector(name, n, check, listed, 0, 1) {}

coefficient::coefficient(const nobject& source) : Vector(source) {}

nobject* coefficient::extractCopy(sample& range, int includedOnly) {
    if (errorPending()) return nullptr;
    if (std::strcmp(nameText(), "C") != 0) return nobject::extractCopy(range, includedOnly);
    objectList found(0, false);
    if (workfileServices().collectObjects == nullptr ||
        !workfileServices().collectObjects(found, "C"))
        return nullptr;
    coefficient* own = nullptr;
    for (int i = 0; i < found.count && own == nullptr; ++i)
        if (auto* c = dynamic_cast<coefficient*>(found.at(i)); c != nullptr && c != this) own = c;
    if (own == nullptr) return nullptr;
    const int n = std::min(cellCount(), own->cellCount());
    std::copy(cells(), cells() + n, own->cells());
    setLabelRecord(*own, header() != nullptr ? header()->label : nullptr);
    if (own->header() != nullptr && header() != nullptr) own->header()->modified = header()->modified;
    return own;
}

coefficient::~coefficient() {
    unlinkForDelete(*this);
}

// ---------------------------------------------------------------------------
// Numeric records (classes 10 to 15): the write side. The reader lives with
// the object factory, since a record of class 10 or 11 makes a series.

namespace {

constexpr bool HostIsBigEndian = std::endian::native == std::endian::big;

// The single a double cell is stored as. Magnitudes beyond the largest
// single (after rounding) become infinities rather than an undefined cast.
std::uint32_t narrowToStoredSingle(double x) {
    if (isNA(x)) return LegacyNASingleBits;
    constexpr double RoundsToInfinity = 0x1.ffffffp127;
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    float single;
    if (std::fabs(x) >= RoundsToInfinity)
        single = x > 0 ? Infinity : -Infinity;
    else
        single = static_cast<float>(x);
    return std::bit_cast<std::uint32_t>(single);
}

bool makeStoreBuffer(std::vector<unsigned char>& out, std::int64_t n) {
    try {
        out.resize(static_cast<std::size_t>(n));
        return true;
    } catch (const std::exception&) {
        raiseError(err::OutOfMemory);
        return false;
    }
}

} // namespace

int numericRecordClassOf(const BaseMatrix& item) {
    if (item.typeCode() == TypeSeries) return seriesRecordClass;
    return item.dataRecordClass();
}

int saveNumericRecord(const BaseMatrix& item, workIOFile& file) {
    return saveNumericRecord(item, file, file.saveTarget());
}

int saveNumericRecord(const BaseMatrix& item, workIOFile& file, DiskLink& out) {
    if (errorPending()) return 0;
    const int recordClass = numericRecordClassOf(item);
    if (errorPending()) return 0;
    const std::int64_t cells = item.cells() != nullptr ? item.cellCount() : 0;
    diskBuffer record(file, recordClass, NumericRecordHeadSize);
    record.putInt(item.rowCount());
    record.putInt(item.columnCount());
    record.putInt(0);
    record.putInt(item.rowBase());
    record.putInt(static_cast<std::int32_t>(cells));
    record.putShort(static_cast<std::int16_t>(item.flags()));
    if (errorPending()) return 0;

    const double* values = item.cells();
    // Values without NA are stored as they are held, so they go to the file
    // without a copy; only values with NA need the stored NA code put in.
    if (recordClass != RecordClassSeriesSingle && !HostIsBigEndian &&
        std::none_of(values, values + cells, [](double v) { return isNA(v); })) {
        record.writeRecord(out, values, cells * 8);
        return errorPending() ? 0 : 1;
    }
    std::vector<unsigned char> stored;
    if (recordClass == RecordClassSeriesSingle) {
        if (!makeStoreBuffer(stored, cells * 4)) return 0;
        for (std::int64_t i = 0; i < cells; ++i)
            filebytes::store32(stored.data() + i * 4, narrowToStoredSingle(values[i]));
    } else {
        if (!makeStoreBuffer(stored, cells * 8)) return 0;
        if (!HostIsBigEndian) {
            if (cells > 0) std::memcpy(stored.data(), values, std::size_t(cells) * 8);
            auto* copy = reinterpret_cast<double*>(stored.data());
            naToLegacyNA(copy, cells);
        } else {
            for (std::int64_t i = 0; i < cells; ++i) {
                const double v = isNA(values[i]) ? LegacyNA : values[i];
                filebytes::store64(stored.data() + i * 8, std::bit_cast<std::uint64_t>(v));
            }
        }
    }
    record.writeRecord(out, stored.data(), static_cast<std::int64_t>(stored.size()));
    return errorPending() ? 0 : 1;
}
