// conversions.cpp - assignment between numeric kinds, promotion and the column routines.
//
// `assignFrom` checks the shapes first (a size error leaves the target
// untouched), then either copies cell for cell between kinds of one storage
// or hands the pair to its converter. The converters between matrix kinds
// read and write the cells directly in storage order; those that involve a
// sample walk the runs of included observations (core/sample_runs.h)
// and move a run at a time, so a sample without gaps costs one block copy
// per column. Members of a group are read through the group's column table,
// taken once per call; a member's lag can reach outside the workfile range,
// and such cells read as NA.
#include "numeric/conversions.h"

#include "core/engine_services.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "core/sample_runs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {


// The sample a conversion runs over: the one given, else the active
// workfile's current sample; error 41 when there is neither.
} // namespace

const sample* conversionSample(const sample* s) {
    if (s == nullptr) s = activeSample();
    if (s == nullptr && !errorPending()) raiseError(err::IllegalSampleSpecification);
    return s;
}

namespace {

// The type name and, for a named object, a blank and the name.
vstring operandText(const nobject& object) {
    vstring text(object.typeName());
    if (object.nameText()[0] != '\0') {
        text.appendChar(' ');
        text.appendText(object.nameText());
    }
    return text;
}

void raiseAssignTypeError(const nobject& source, const nobject& target) {
    raiseErrorArgs(err::AssignedTo, operandText(source), operandText(target));
}

// Mirror cells agree within (|lower| + 1) x 1e-10 of the lower-triangle
// value; a pair holding an NA passes. A matrix that is not square fails.
bool isSymmetric(const BaseMatrix& m) {
    const int n = m.rowCount();
    if (m.columnCount() != n) return false;
    double** t = m.columnTable(m.rowBase());
    if (t == nullptr) return false;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const double a = t[i][j]; // row j, column i: the lower triangle
            const double b = t[j][i];
            const double tolerance = (std::fabs(a) + 1) * 1e-10;
            if (naLess(a + tolerance, b) || naGreater(a - tolerance, b)) return false;
        }
    }
    return true;
}

// The members of a group (or the one column of a series) as plain pointers:
// column c's value at observation t is at[c][t] for t in low[c]..high[c]-1,
// the observations whose lagged position lies inside the data.
struct ListColumns {
    std::vector<const double*> at;
    std::vector<std::int64_t> low, high;
};

bool readListColumns(const nvMatrix& list, ListColumns& columns) {
    const int count = list.columnCount();
    const std::int64_t n = list.rowCount();
    columns.at.resize(std::size_t(count));
    columns.low.resize(std::size_t(count));
    columns.high.resize(std::size_t(count));
    if (count == 0) return true;
    double** table = list.columnTable(0);
    if (table == nullptr) return false;
    for (int c = 0; c < count; ++c) {
        const int lag = list.columnRowOffset(c);
        columns.at[std::size_t(c)] = table[c];
        columns.low[std::size_t(c)] = lagLow(lag);
        columns.high[std::size_t(c)] = lagHigh(n, lag);
    }
    return true;
}

// Takes out of the sample every included observation at which a column is
// NA or its lagged position lies outside the data.
void excludeMissing(sample& s, const ListColumns& columns) {
    std::int16_t* flags = s.flags();
    const SampleSpan span = sampleSpan(s);
    forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
        for (std::size_t c = 0; c < columns.at.size(); ++c) {
            const double* x = columns.at[c];
            const std::int64_t lo = std::max(b, columns.low[c]);
            const std::int64_t hi = std::min(e, columns.high[c]);
            for (std::int64_t t = b; t < std::min(lo, e); ++t)
                flags[t] = 0;
            for (std::int64_t t = lo; t < hi; ++t)
                if (isNA(x[t])) flags[t] = 0;
            for (std::int64_t t = std::max(hi, b); t < e; ++t)
                flags[t] = 0;
        }
        return true;
    });
    s.recount();
}

BaseMatrix* asBaseMatrix(nobject* object) {
    return dynamic_cast<BaseMatrix*>(object);
}

// The conversions between kinds of different storage: those among matrix
// kinds here, those that involve series and groups through the workfile
// layer's converter.
void convert(nobject& target, const nobject& source, const sample* s, const int* sourceLag,
             const int* targetLag, int dropNA) {
    const int from = source.typeCode();
    const int to = target.typeCode();
    if (from == TypeGroup && to == TypeMatrix) {
        toMatrixOverSample(static_cast<Matrix&>(target), source, s, 0, dropNA ? 0 : 1);
        return;
    }
    if (from == TypeSym && to == TypeMatrix) {
        expandToMatrix(static_cast<const TriangularMatrix&>(source), static_cast<Matrix*>(&target));
        return;
    }
    if (from == TypeMatrix && to == TypeSym) {
        toTriangularMatrix(static_cast<const Matrix&>(source),
                           static_cast<TriangularMatrix*>(&target), 0);
        return;
    }
    if (conversionServices().convertWithSeries != nullptr &&
        conversionServices().convertWithSeries(target, source, s, sourceLag, targetLag, dropNA))
        return;
    raiseAssignTypeError(source, target);
}

} // namespace

void assignFrom(nobject* target, const nobject* source, int resizeAllowed, const sample* s,
                const int* sourceLag, const int* targetLag, int dropNA) {
    if (source == nullptr) {
        raiseErrorIfNone(err::NoSourceToAssign);
        return;
    }
    if (errorPending() || target == nullptr || target == source) return;
    const auto* from = dynamic_cast<const nvMatrix*>(source);
    auto* to = dynamic_cast<nvMatrix*>(target);
    if (from == nullptr || to == nullptr) {
        raiseAssignTypeError(*source, *target);
        return;
    }
    const int sourceType = source->typeCode();
    const int targetType = target->typeCode();
    const int columns = from->columnCount();
    const int rows = from->rowCount();
    const bool reshape = columns != to->columnCount() || rows != to->rowCount();
    if (reshape) {
        if (!resizeAllowed) {
            raiseError(err::MatrixResizeNotAllowed);
            return;
        }
        if (targetType == TypeSym && columns != rows) {
            raiseError(err::TriangularOrAsymmetric);
            return;
        }
        if ((targetType == TypeVector || targetType == TypeCoef) && columns > 1 && rows > 1) {
            raiseError(err::MatrixIsTwoDimensional);
            return;
        }
    }
    if (BaseMatrix::sameStorageKind(sourceType, targetType)) {
        const auto* fromMatrix = dynamic_cast<const BaseMatrix*>(source);
        BaseMatrix* toMatrix = asBaseMatrix(target);
        if (fromMatrix == nullptr || toMatrix == nullptr) {
            raiseAssignTypeError(*source, *target);
            return;
        }
        if (reshape) toMatrix->resize(columns, rows, 0, 0);
        if (errorPending()) return;
        const std::int64_t count = std::min(toMatrix->cellCount(), fromMatrix->cellCount());
        if (count > 0)
            std::memmove(toMatrix->cells(), fromMatrix->cells(),
                         std::size_t(count) * sizeof(double));
        toMatrix->markModified();
        return;
    }
    convert(*target, *source, s, sourceLag, targetLag, dropNA);
}

BaseMatrix* assignOverSample(BaseMatrix& target, const nobject& source) {
    assignFrom(&target, &source, 0, activeSample(), nullptr, nullptr, 1);
    return &target;
}

Vector* toVector(const BaseMatrix& source) {
    if (errorPending()) return nullptr;
    const int columns = source.columnCount();
    const int rows = source.rowCount();
    if (columns > 1 && rows > 1) {
        raiseError(err::MatrixIsTwoDimensional);
        return nullptr;
    }
    auto* result = new Vector(std::max(columns, rows), 0, columns == 1 ? 1 : 0);
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    const std::int64_t count = std::min<std::int64_t>(result->cellCount(), source.cellCount());
    if (count > 0)
        std::memcpy(result->cells(), source.cells(), std::size_t(count) * sizeof(double));
    return result;
}

TriangularMatrix* toTriangularMatrix(const BaseMatrix& source, TriangularMatrix* result,
                                     int check) {
    if (errorPending()) return result;
    const int n = source.rowCount();
    if ((check && !isSymmetric(source)) || source.columnCount() != n) {
        raiseError(err::TriangularOrAsymmetric);
        return result;
    }
    if (result == nullptr) {
        result = new TriangularMatrix(n);
        if (errorPending()) {
            delete result;
            return nullptr;
        }
    } else if (result->rowCount() != n) {
        result->resizePacked(n, 0, 0);
        if (errorPending()) return result;
    }
    double** from = source.columnTable(source.rowBase());
    if (from == nullptr) return result;
    double* packed = result->cells();
    std::int64_t k = 0;
    for (int column = 0; column < n; ++column) {
        const double* x = from[column];
        for (int row = column; row < n; ++row)
            packed[k++] = x[row];
    }
    result->markModified();
    return result;
}

Matrix* expandToMatrix(const TriangularMatrix& source, Matrix* result) {
    if (errorPending()) return result;
    const int n = source.rowCount();
    if (result == nullptr) {
        result = new Matrix(n, n);
        if (errorPending()) {
            delete result;
            return nullptr;
        }
    } else if (result->columnCount() != n || result->rowCount() != n) {
        result->resize(n, n, 0, 0);
        if (errorPending()) return result;
    }
    const double* packed = source.cells();
    double* full = result->cells();
    std::int64_t k = 0;
    for (std::int64_t column = 0; column < n; ++column) {
        for (std::int64_t row = column; row < n; ++row) {
            const double v = packed[k++];
            full[column * n + row] = v;
            full[row * n + column] = v;
        }
    }
    result->markModified();
    return result;
}

Matrix* fromVectorShape(const Vector& vector) {
    if (errorPending()) return nullptr;
    const int n = vector.length();
    auto* result = vector.isColumnVector() ? new Matrix(1, n) : new Matrix(n, 1);
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    if (n > 0) std::memcpy(result->cells(), vector.elements(), std::size_t(n) * sizeof(double));
    return result;
}

void toMatrixOverSample(Matrix& matrix, const nobject& group, const sample* s, int append,
                        int useSampleUnchanged) {
    if (errorPending()) return;
    s = conversionSample(s);
    if (s == nullptr) return;
    if (useSampleUnchanged) {
        fillMatrixOverSample(matrix, group, s, append);
        return;
    }
    const auto* list = dynamic_cast<const nvMatrix*>(&group);
    if (list == nullptr) {
        raiseError(err::NeedsSeriesOrGroup);
        return;
    }
    ListColumns columns;
    if (!readListColumns(*list, columns)) return;
    sample complete(*s);
    if (errorPending()) return;
    excludeMissing(complete, columns);
    fillMatrixOverSample(matrix, group, &complete, append);
}

void fillMatrixOverSample(Matrix& matrix, const nobject& list, const sample* s, int append) {
    if (errorPending()) return;
    s = conversionSample(s);
    if (s == nullptr) return;
    const SampleSpan span = sampleSpan(*s);
    if (span.included <= 0) {
        raiseError(err::InsufficientObservations);
        return;
    }
    const auto* source = dynamic_cast<const nvMatrix*>(&list);
    const int type = list.typeCode();
    if (source == nullptr || (type != TypeSeries && type != TypeGroup)) {
        raiseError(err::NeedsSeriesOrGroup);
        return;
    }
    const int rows = static_cast<int>(span.included);
    const int firstColumn = append ? matrix.columnCount() : 0;
    if (append && matrix.rowCount() != rows) {
        raiseError(err::MatrixSizeErrorOnAppend);
        return;
    }
    matrix.resize(firstColumn + source->columnCount(), rows, 0, append);
    if (errorPending()) return;
    ListColumns columns;
    if (!readListColumns(*source, columns)) return;
    double* cells = matrix.cells();
    for (std::size_t c = 0; c < columns.at.size(); ++c) {
        double* out = cells + (std::int64_t(firstColumn) + std::int64_t(c)) * rows;
        const double* x = columns.at[c];
        const std::int64_t low = columns.low[c], high = columns.high[c];
        std::int64_t j = 0;
        forEachRun(span, 0, span.count, [&](std::int64_t b, std::int64_t e) {
            e = std::min(e, b + (rows - j));
            const std::int64_t lo = std::clamp(low, b, e);
            const std::int64_t hi = std::clamp(high, lo, e);
            for (std::int64_t t = b; t < lo; ++t)
                out[j++] = NA;
            if (hi > lo) {
                std::memcpy(out + j, x + lo, std::size_t(hi - lo) * sizeof(double));
                j += hi - lo;
            }
            for (std::int64_t t = hi; t < e; ++t)
                out[j++] = NA;
            return j < rows;
        });
    }
    matrix.markModified();
}

BaseMatrix* asFullMatrix(nobject* object, int promoteSymmetric) {
    if (errorPending() || object == nullptr) return nullptr;
    const int type = object->typeCode();
    if (type == TypeSeries || (type == TypeSym && promoteSymmetric) || type < TypeSym) {
        auto* full = new Matrix();
        assignFrom(full, object, 1, activeSample(), nullptr, nullptr, 1);
        if (errorPending()) {
            delete full;
            return nullptr;
        }
        return full;
    }
    BaseMatrix* itself = asBaseMatrix(object);
    if (itself == nullptr && !errorPending()) raiseError(err::BadFunctionArgument);
    return itself;
}

void copyColumnOverSample(vmatrix& target, const vmatrix& source, const sample& s, int targetColumn,
                          int sourceColumn, int offset) {
    if (errorPending()) return;
    const std::int64_t first = std::int64_t(s.first) - offset;
    const std::int64_t last = s.last;
    // The rows, shifted by the column's own lag, must lie inside the object.
    auto fits = [&](const vmatrix& m, int column) {
        if (column < 0 || column >= m.columnCount()) return false;
        const std::int64_t lag = m.columnRowOffset(column);
        return first + lag - m.rowBase() >= 0 && last + lag - m.rowBase() < m.rowCount();
    };
    if (!fits(target, targetColumn) || !fits(source, sourceColumn)) {
        raiseError(err::MatrixSizeError);
        return;
    }
    if (last < first) return;
    double** targetTable = target.columnTable(int(first));
    if (targetTable == nullptr) return;
    double* to = targetTable[targetColumn];
    double** sourceTable = source.columnTable(int(first));
    if (sourceTable == nullptr) return;
    const double* from = sourceTable[sourceColumn];
    std::memmove(to, from, std::size_t(last - first + 1) * sizeof(double));
}

void columnMeansOverSample(const vmatrix& matrix, dblArray* result, const sample* s) {
    if (errorPending() || result == nullptr || s == nullptr) return;
    const int count =
        static_cast<int>(std::min<std::int64_t>(matrix.columnCount(), result->count()));
    const SampleSpan span = sampleSpan(*s);
    const double divisor = double(std::max<std::int64_t>(1, span.included));
    double* means = result->elements();
    if (span.included <= 0 || count <= 0) {
        std::fill_n(means, std::max(count, 0), 0.0);
        return;
    }
    for (int c = 0; c < count; ++c) {
        const std::int64_t lag = matrix.columnRowOffset(c);
        if (span.first + lag - matrix.rowBase() < 0 ||
            span.last + lag - matrix.rowBase() >= matrix.rowCount()) {
            raiseError(err::MatrixSizeError);
            return;
        }
    }
    double** table = matrix.columnTable(int(span.first));
    if (table == nullptr) return;
    const std::vector<const double*> columns(table, table + count);
    for (int c = 0; c < count; ++c) {
        const double* x = columns[std::size_t(c)]; // observation t at x[t - first]
        double sum = 0;
        forEachRun(span, span.first, span.last + 1, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t t = b - span.first; t < e - span.first; ++t)
                sum += x[t];
            return true;
        });
        means[c] = sum / divisor;
    }
}

