// numeric_container.cpp - defaults of the numeric container interfaces, and double buffers.
//
// The `vmatrix` defaults that raise error 200 mark a class that lacks an
// override. The `nvMatrix` defaults answer a class that does not support
// a matrix function: they store code 156 (or 117 for the extractions)
// directly into the pending error, leaving its argument texts as they are.
// Every operation returns at once while an error is pending. The READ and
// WRITE transfer itself (the file driver and the cell writer) belongs to
// the foreign-file procedures and is not available here.
#include "numeric/numeric_container.h"

#include "core/engine_services.h"
#include "core/record_classes.h"
#include "core/views.h"
#include "core/work_io_file.h"

#include "core/memory_manager.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"

#include <exception>
#include <vector>
#include <bit>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// The default answer of an unsupported operation: the code only.
void setUnsupported(int code) {
    if (!errorPending()) pendingError.code = code;
}

} // namespace

// ---------------------------------------------------------------------------
// vmatrix

double** vmatrix::columnTable(int) const {
    raiseErrorIfNone(err::InternalFault);
    return nullptr;
}

double** vmatrix::columnTableVirtual(int) const {
    raiseErrorIfNone(err::InternalFault);
    return nullptr;
}

int vmatrix::columnCount() const {
    raiseErrorIfNone(err::InternalFault);
    return 0;
}

int vmatrix::rowCount() const {
    raiseErrorIfNone(err::InternalFault);
    return 0;
}

int vmatrix::isValidCell(int column, int row, int report) const {
    if (errorPending()) return 0;
    const int columns = columnCount();
    const int rows = rowCount();
    if (errorPending()) return 0;
    if (column >= 0 && column < columns && row >= 0 && row < rows) return 1;
    if (report) raiseError(err::MatrixIndexOutOfRange);
    return 0;
}

vstring& vmatrix::columnLabel(int column) const {
    char text[16];
    std::snprintf(text, sizeof text, "C%d", column + 1);
    return nextTempString().assignText(text);
}

double* vmatrix::cellAddress(int column, int row) const {
    double** table = columnTable(0);
    if (table == nullptr) return nullptr;
    return table[column] + row;
}

// ---------------------------------------------------------------------------
// nvMatrix defaults

nobject* nvMatrix::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    nobject* made = nullptr;
    if (n == DefaultViewCode) {
        if (tableServices().makeSpreadsheet == nullptr) return nullptr;
        made = tableServices().makeSpreadsheet(*this);
        if (made == nullptr) return nullptr;
    }
    return finishView(*this, n, made, nullptr, report);
}

int nvMatrix::checkIndex(int, int, int) const {
    setUnsupported(err::BadFunctionArgument);
    return 0;
}

#define NV_DEFAULT(signature, code, result)                                                        \
    signature {                                                                                    \
        setUnsupported(code);                                                                      \
        return result;                                                                             \
    }

NV_DEFAULT(int nvMatrix::columnCount() const, err::BadFunctionArgument, 0)
NV_DEFAULT(int nvMatrix::rowCount() const, err::BadFunctionArgument, 0)
NV_DEFAULT(double nvMatrix::maxValue(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(int nvMatrix::isSingular() const, err::BadFunctionArgument, 0)
NV_DEFAULT(double nvMatrix::minValue(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::mean(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::median(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::countNonNA(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::stdev(int) const, err::BadFunctionArgument, NA)
NV_DEFAULT(double nvMatrix::sum(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::sumOfSquares(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::variance(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::quantile(double, int, int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(int nvMatrix::resize(int, int, double, int), err::BadFunctionArgument, 0)
NV_DEFAULT(Vector* nvMatrix::extractColumn(int) const, err::SubmatrixFromNonMatrix, nullptr)
NV_DEFAULT(double nvMatrix::conditionNumber(int) const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(double nvMatrix::determinant() const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(Vector* nvMatrix::vec() const, err::SubmatrixFromNonMatrix, nullptr)
NV_DEFAULT(Vector* nvMatrix::vech() const, err::SubmatrixFromNonMatrix, nullptr)
NV_DEFAULT(Vector* nvMatrix::mainDiagonal() const, err::BadFunctionArgument, nullptr)
NV_DEFAULT(TriangularMatrix* nvMatrix::crossProduct(TriangularMatrix*) const,
           err::BadFunctionArgument, nullptr)
NV_DEFAULT(nvMatrix* nvMatrix::inverse() const, err::BadFunctionArgument, nullptr)
NV_DEFAULT(nvMatrix* nvMatrix::kronecker(const nvMatrix&, nvMatrix*) const,
           err::BadFunctionArgument, nullptr)
NV_DEFAULT(Vector* nvMatrix::toVector() const, err::BadFunctionArgument, nullptr)
NV_DEFAULT(double nvMatrix::norm(int) const, err::BadFunctionArgument, NA)
NV_DEFAULT(int nvMatrix::rank(double) const, err::BadFunctionArgument, 0)
NV_DEFAULT(Vector* nvMatrix::extractRow(int) const, err::SubmatrixFromNonMatrix, nullptr)
NV_DEFAULT(nvMatrix* nvMatrix::extractSubmatrix(int, int, int, int) const,
           err::SubmatrixFromNonMatrix, nullptr)
NV_DEFAULT(double nvMatrix::trace() const, err::BadFunctionArgument, 0.0)
NV_DEFAULT(Vector* nvMatrix::makeUnitVector(Vector*, int, int), err::BadFunctionArgument, nullptr)

#undef NV_DEFAULT

void nvMatrix::fill(double) {
    setUnsupported(err::BadFunctionArgument);
}

void nvMatrix::fillNA() {
    fill(NA);
}

void nvMatrix::setColumn(const nvMatrix&, int) {
    setUnsupported(err::SubmatrixFromNonMatrix);
}

void nvMatrix::setRow(const nvMatrix&, int) {
    setUnsupported(err::SubmatrixFromNonMatrix);
}

void nvMatrix::placeSubmatrix(const nvMatrix&, int, int) {
    setUnsupported(err::SubmatrixFromNonMatrix);
}

void nvMatrix::solveSystem(const nvMatrix&, nvMatrix&) const {
    setUnsupported(err::BadFunctionArgument);
}

vstring& nvMatrix::displayName() const {
    return name();
}

TriangularMatrix* nvMatrix::covarianceMatrix(const sample*) const {
    setUnsupported(err::BadFunctionArgument);
    return nullptr;
}

// ---------------------------------------------------------------------------
// READ and WRITE

int nvMatrix::prepareRead(ReadWriteRequest&) {
    return 0;
}
void nvMatrix::nameReadMembers(ReadWriteRequest&) {}
void nvMatrix::dropIfAllNA(ReadWriteRequest&) {}
void nvMatrix::mapReadPosition(ReadWriteRequest&, CellPosition&) {}
void nvMatrix::bindMemberName(CellPosition, const vstring&) {}

int nvMatrix::isHeaderPosition(CellPosition) const {
    return 0;
}
int nvMatrix::isReadablePosition(CellPosition) const {
    return 0;
}

int nvMatrix::hasNACode(const ReadWriteRequest&) const {
    // No request can carry a missing-value identifier until the
    // foreign-file procedures exist.
    return 0;
}

vstring& nvMatrix::naCodeText(const ReadWriteRequest&) const {
    return nextTempString().assignText("NA");
}

void nvMatrix::readWriteFile(int direction, const vstring& typedArguments, const vstring* options,
                             int optionCount) {
    if (errorPending()) return;
    if (foreignFileServices().readWrite == nullptr) {
        raiseError(err::NotYetImplemented);
        return;
    }
    foreignFileServices().readWrite(*this, direction, typedArguments, options, optionCount);
}

void nvMatrix::writeCell(ReadWriteRequest& request, CellPosition position) {
    if (errorPending()) return;
    request.writeNumber(cellValueOrNA(position.column, position.row), position);
}

void nvMatrix::fillBeforeRead(double value) {
    fill(value);
}

std::int64_t nvMatrix::cellCountForFile() const {
    if (errorPending()) return 0;
    const std::int64_t columns = columnCount();
    const std::int64_t rows = rowCount();
    return errorPending() ? 0 : columns * rows;
}

CellPosition nvMatrix::positionOfIndex(std::int64_t k, int byRow) const {
    CellPosition position;
    if (errorPending() || k < 0) return position;
    const std::int64_t columns = columnCount();
    const std::int64_t rows = rowCount();
    if (errorPending()) return position;
    if (byRow) {
        if (columns <= 0) return position;
        position.row = static_cast<int>(k / columns);
        position.column = static_cast<int>(k % columns);
    } else {
        if (rows <= 0) return position;
        position.column = static_cast<int>(k / rows);
        position.row = static_cast<int>(k % rows);
    }
    return position;
}

int nvMatrix::isValidPosition(CellPosition position) const {
    if (errorPending()) return 0;
    const int columns = columnCount();
    const int rows = rowCount();
    return position.row >= 0 && position.row < rows && position.column >= 0 &&
           position.column < columns;
}

void nvMatrix::storeCell(CellPosition position, double value) {
    if (errorPending() || !isValidPosition(position)) return;
    if (double* cell = cellAddress(position.column, position.row)) *cell = value;
}

// ---------------------------------------------------------------------------
// Orientation and cell values

void nvMatrix::setOrientation(int columnFlag) {
    if (errorPending()) return;
    ObjectHeader* h = header();
    if (h == nullptr) return;
    std::int32_t& word = h->classWords[NumericShape::FlagsWord];
    if (columnFlag)
        word = 0;
    else
        word |= NumericShape::RowVectorFlag;
}

double nvMatrix::cellValueOrNA(int column, int row) const {
    if (errorPending()) return NA;
    const double* cell = cellAddress(column, row);
    return cell != nullptr ? *cell : NA;
}

// ---------------------------------------------------------------------------
// dblArray

std::int64_t dblArray::count() const {
    if (block == nullptr) return 0;
    const std::int64_t bytes = blockSize() - HeadBytes;
    return bytes > 0 ? bytes / std::int64_t(sizeof(double)) : 0;
}

void dblArray::allocate(std::int64_t n) {
    constexpr std::int64_t Largest =
        (std::numeric_limits<std::int64_t>::max() - HeadBytes) / std::int64_t(sizeof(double));
    if (n < 0 || n > Largest) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    objectAllocator().allocateBuffer(n * std::int64_t(sizeof(double)) + HeadBytes, *this);
}

bool dblArray::memoryCanHold(std::int64_t n) {
    constexpr std::int64_t Largest =
        (std::numeric_limits<std::int64_t>::max() - HeadBytes) / std::int64_t(sizeof(double));
    return n >= 0 && n <= Largest &&
           objectAllocator().canHold(n * std::int64_t(sizeof(double)) + HeadBytes);
}

double* dblArray::elements() const {
    return block != nullptr ? reinterpret_cast<double*>(block + HeadBytes) : nullptr;
}

void dblArray::fill(double value) {
    if (errorPending() || block == nullptr) return;
    std::fill_n(elements(), count(), value);
}

dblArray* dblArray::duplicate() const {
    if (errorPending()) return nullptr;
    const std::int64_t n = count();
    auto* made = new dblArray(n);
    if (!errorPending() && n > 0)
        std::memcpy(made->elements(), elements(), std::size_t(n) * sizeof(double));
    if (errorPending()) {
        delete made;
        return nullptr;
    }
    return made;
}

double** dblArray::columnTable(int firstRow) const {
    if (block == nullptr) return nullptr;
    auto** head = reinterpret_cast<double**>(block);
    head[0] = elements() + firstRow;
    return head;
}

int dblArray::rowCount() const {
    const std::int64_t n = count();
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                               : static_cast<int>(n);
}

double* dblArray::cellAddress(int column, int row) const {
    if (block == nullptr) return nullptr;
    return elements() + (column > 0 ? column : row);
}

// The stored-data NA code runs also while an error is pending: the save
// that converts the cells before writing must always convert them back,
// even when the write failed, or the object would keep 1e-37 for NA.
void dblArray::naToLegacyNA() {
    if (block == nullptr) return;
    ::naToLegacyNA(elements(), count());
}

void dblArray::legacyNAToNA() {
    if (block == nullptr) return;
    ::legacyNAToNA(elements(), count());
}

// ---------------------------------------------------------------------------
// Stored-data NA code

void naToLegacyNA(double* cells, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        if (isNA(cells[i])) cells[i] = LegacyNA;
}

void legacyNAToNA(double* cells, std::int64_t n) {
    for (std::int64_t i = 0; i < n; ++i)
        if (!isNA(cells[i]) && cells[i] == LegacyNA) cells[i] = NA;
}

int dblArray::save(workIOFile& file) {
    return saveDoubleArrayRecord(*this, file);
}

// ---------------------------------------------------------------------------
// Double arrays

int saveDoubleArrayRecord(const dblArray& item, workIOFile& file) {
    return saveDoubleArrayRecord(item, file, file.saveTarget());
}

int saveDoubleArrayRecord(const dblArray& item, workIOFile& file, DiskLink& out) {
    if (errorPending()) return 0;
    const std::int64_t n = item.count();
    const double* values = item.elements();
    std::vector<unsigned char> stored;
    try {
        stored.resize(static_cast<std::size_t>(n * 8));
    } catch (const std::exception&) {
        raiseError(err::OutOfMemory);
        return 0;
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const double v = isNA(values[i]) ? LegacyNA : values[i];
        filebytes::store64(stored.data() + i * 8, std::bit_cast<std::uint64_t>(v));
    }
    diskBuffer record(file, RecordClassDoubleArray, 0);
    record.writeRecord(out, stored.data(), n * 8);
    return errorPending() ? 0 : 1;
}

dblArray* readDoubleArrayRecord(diskBuffer& record, workIOFile& file) {
    if (errorPending()) return nullptr;
    const DiskLink& link = record.link();
    const std::int64_t n = std::int64_t(link.total) / 8;
    if (link.total < 0 || !recordBytesInFile(file, link.position, n * 8)) {
        raiseErrorIfNone(err::NotWorkfileFormat);
        return nullptr;
    }
    auto* made = new dblArray(n);
    if (errorPending() || (n > 0 && made->elements() == nullptr)) {
        raiseErrorIfNone(err::OutOfMemory);
        delete made;
        return nullptr;
    }
    double* values = made->elements();
    if (!readStoredDoubles(file, link.position, n, values)) {
        delete made;
        return nullptr;
    }
    return made;
}
