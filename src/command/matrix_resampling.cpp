// matrix_resampling.cpp - @RESAMPLE, @PERMUTE and @SHUFFLE: the rows of a matrix drawn or reordered.
//
// @RESAMPLE(source [, extra rows [, block size [, weights]]]) draws blocks
// of consecutive rows with replacement, uniformly or by the weights of
// their first rows, until source rows + extra rows are filled (the last
// block is cut at the end). @PERMUTE(source) and its synonym @SHUFFLE put
// the rows in a random order (a Fisher-Yates shuffle). Rows are copied
// whole, NA included. The source may be a matrix, a vector or a
// coefficient vector; a vector or a coefficient vector comes back as a
// vector. Every draw comes from the engine's uniform generator, so RNDSEED
// repeats them.
#include "command/matrix_functions.h"

#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "numeric/random.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

void fail(const char* message) {
    raiseErrorTexts(err::MessageInArgument, message, "");
}

bool rowSource(int type) {
    return type == TypeMatrix || type == TypeVector || type == TypeCoef;
}

// A matrix of the source's columns for a matrix, a column vector otherwise.
Matrix* newResult(const object& source, int rows) {
    const auto& m = static_cast<const Matrix&>(source);
    if (source.typeCode() == TypeMatrix) return new Matrix(m.columnCount(), rows);
    return new Vector(rows);
}

int truncated(double x) {
    if (isNA(x) || !std::isfinite(x)) return x > 0 ? 2147483647 : isNA(x) ? 0 : -2147483647;
    const double t = std::trunc(x);
    if (t > 2147483647.0) return 2147483647;
    if (t < -2147483647.0) return -2147483647;
    return static_cast<int>(t);
}

// Copies row `from` of the source into row `to` of the result, every column.
void copyRow(const Matrix& source, Matrix& result, int from, int to) {
    const int columns = source.columnCount();
    const std::int64_t sourceRows = source.rowCount(), resultRows = result.rowCount();
    const double* s = source.cells();
    double* r = result.cells();
    for (int c = 0; c < columns; ++c)
        r[c * resultRows + to] = s[c * sourceRows + from];
}

struct Released {
    EvalValue* values;
    int count;
    ~Released() {
        for (int i = 0; i < count; ++i)
            releaseEvalResult(values[i]);
    }
};

} // namespace

void resampleRows(const Matrix& source, Matrix& result, int extraRows, int blockSize,
                  const Vector* weights) {
    if (errorPending()) return;
    const int n = source.rowCount();
    const int b = blockSize;
    const int starts = n - b + 1;
    std::unique_ptr<Vector> cumulative;
    if (weights != nullptr) {
        if (weights->length() != n) {
            fail("Weighting vector must have the same number of rows as the input matrix.");
            return;
        }
        cumulative = std::make_unique<Vector>(starts);
        double total = 0;
        for (int i = 0; i < starts; ++i) {
            const double w = weights->elements()[i];
            if (isNA(w) || w < 0) {
                fail("Weights must be non-missing and non-negative.");
                return;
            }
            total += w;
            cumulative->elements()[i] = total;
        }
        if (total == 0) {
            fail("Weights cannot be all zero.");
            return;
        }
        for (int i = 0; i < starts; ++i)
            cumulative->elements()[i] /= total;
    }
    const int rows = n + extraRows;
    if (result.rowCount() != rows || result.columnCount() != source.columnCount()) {
        result.resize(source.columnCount(), rows, NA, 0);
        if (errorPending()) return;
    }
    for (int r = 0; r < rows; r += b) {
        const double u = uniformDraw();
        int start = cumulative ? cumulative->lowerBound(u) : static_cast<int>(u * starts);
        if (start >= starts) start = starts - 1;
        for (int i = 0; i < b && r + i < rows; ++i)
            copyRow(source, result, start + i, r + i);
    }
}

void permuteRows(const Matrix& source, Matrix& result) {
    if (errorPending()) return;
    const int n = source.rowCount();
    if (result.rowCount() != n || result.columnCount() != source.columnCount()) {
        result.resize(source.columnCount(), n, NA, 0);
        if (errorPending()) return;
    }
    std::vector<int> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        p[std::size_t(i)] = i;
    for (int i = n; i >= 1; --i) {
        int k = static_cast<int>(std::floor(uniformDraw() * i));
        if (k >= i) k = i - 1;
        copyRow(source, result, p[std::size_t(k)], i - 1);
        if (p[std::size_t(k)] != p[std::size_t(i - 1)]) std::swap(p[std::size_t(k)], p[std::size_t(i - 1)]);
    }
}

EvalValue evalResample(Node* node) {
    const int count = node->argumentCount();
    if (count < 1 || count > 4) {
        raiseError(err::TooManyArguments);
        return {};
    }
    EvalValue arguments[4];
    const Released released{arguments, 4};
    arguments[0] = evaluateArgument(node, 0, true);
    const int extra = truncated(evaluateNumericArgument(node, 1, 0, false));
    int block = truncated(evaluateNumericArgument(node, 2, 1, false));
    if (count > 3) arguments[3] = evaluateArgument(node, 3, false);
    if (errorPending() || arguments[0].value == nullptr) return {};
    const object& source = *arguments[0].value;
    const bool matrixLike = rowSource(source.typeCode());
    const int n = matrixLike ? static_cast<const Matrix&>(source).rowCount() : 0;
    const long long rows = static_cast<long long>(n) + extra;
    if (rows < 1) {
        fail("No rows to draw");
        return {};
    }
    if (!matrixLike) {
        fail("First argument must be a matrix, vector, or coef");
        return {};
    }
    if (block < 1) block = 1;
    if (block > rows || block > n) {
        fail("Block size exceeds rows to draw");
        return {};
    }
    const Vector* weights = nullptr;
    if (arguments[3].value != nullptr) {
        if (arguments[3].value->typeCode() != TypeVector) {
            fail("Fourth argument for weights must be a vector");
            return {};
        }
        weights = static_cast<const Vector*>(arguments[3].value);
        if (weights->length() != n) {
            fail("Weighting vector must have the same number of rows as the input matrix");
            return {};
        }
    }
    Matrix* result = newResult(source, static_cast<int>(rows));
    if (errorPending()) {
        result->discard();
        return {};
    }
    resampleRows(static_cast<const Matrix&>(source), *result, extra, block, weights);
    if (errorPending()) {
        result->discard();
        return {};
    }
    return {result, true};
}

EvalValue evalPermute(Node* node) {
    if (node->argumentCount() != 1) {
        raiseError(err::TooManyArguments);
        return {};
    }
    EvalValue argument = evaluateArgument(node, 0, true);
    const Released released{&argument, 1};
    if (errorPending() || argument.value == nullptr) return {};
    if (!rowSource(argument.value->typeCode())) {
        fail("Input argument must be a matrix, vector, or coef");
        return {};
    }
    const auto& source = static_cast<const Matrix&>(*argument.value);
    Matrix* result = newResult(source, source.rowCount());
    permuteRows(source, *result);
    if (errorPending()) {
        result->discard();
        return {};
    }
    return {result, true};
}
