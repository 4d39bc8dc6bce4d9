// moment_matrix.cpp - moment matrices X'X, weighted moment matrices and X'W^2 y over a sample.
//
// Least squares and most estimators start from cross products of the
// columns of a list (usually a group of series) over the included
// observations of a sample. Each routine here reads the data once: the
// included observations are gathered, run by run, into a block of
// contiguous memory (column-major, one column per list column, a block
// row per observation), and each full block is added into a k x k
// accumulator by the BLAS rank-k update (linalg::syrk), or into X'y by a
// product with one column (linalg::gemm). The sums therefore run block by
// block rather than observation by observation; they agree with a plain
// loop to rounding.
//
// Bookkeeping that callers see: a target without room for k(k+1)/2 cells
// is error 16 and stays unchanged; a sample whose rows (with each column's
// lag) fall outside a source is error 19, since no cell outside a column
// may be read; NA values are not skipped, they propagate into the sums;
// the message pump runs before every tenth block, and when it reports an
// error or a break the routine stops and the target holds the sums of the
// blocks already added.
#include "numeric/matrix.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/sample_runs.h"
#include "core/shell_services.h"
#include "platform/linalg.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Doubles in one gathered block (96 KB): small enough to stay in the
// second-level cache while the update reads each column several times,
// large enough that the calls cost little.
constexpr std::int64_t BlockCells = 12288;
constexpr int PumpEveryBlocks = 10;

std::int64_t blockRowsFor(int columns) {
    return std::max<std::int64_t>(1, BlockCells / std::max(columns, 1));
}

// Error 19 unless the sample's first to last observation, shifted by each
// column's lag, lies inside the source for columns first..first+count-1.
bool rowsInside(const vmatrix& m, int first, int count, const SampleSpan& span) {
    if (span.included <= 0) return true;
    for (int c = first; c < first + count; ++c) {
        const std::int64_t lag = m.columnRowOffset(c);
        if (span.first + lag - m.rowBase() < 0 ||
            span.last + lag - m.rowBase() >= m.rowCount()) {
            raiseError(err::MatrixSizeError);
            return false;
        }
    }
    return true;
}

// The column table for the sample's first observation, every entry
// checked; null with error 19 for a column without cells.
double** tableAt(const vmatrix& m, const SampleSpan& span, int first, int count) {
    double** table = m.columnTable(int(span.first));
    if (table == nullptr) {
        raiseErrorIfNone(err::MatrixSizeError);
        return nullptr;
    }
    for (int c = first; c < first + count; ++c) {
        if (table[c] == nullptr) {
            raiseError(err::MatrixSizeError);
            return nullptr;
        }
    }
    return table;
}

// Walks the included observations in blocks of at most `rows`. copy(at,
// t0, t1) places observations t0..t1-1 at block rows at.. ; flush(filled,
// index) consumes a block and answers false to stop. Returns false when
// stopped.
template <class Copy, class Flush>
bool walkBlocks(const SampleSpan& span, std::int64_t rows, Copy&& copy, Flush&& flush) {
    std::int64_t filled = 0;
    std::int64_t index = 0;
    bool going = true;
    forEachRun(span, span.first, span.last + 1, [&](std::int64_t b, std::int64_t e) {
        while (b < e) {
            const std::int64_t take = std::min(e - b, rows - filled);
            copy(filled, b, b + take);
            filled += take;
            b += take;
            if (filled == rows) {
                going = flush(filled, index++);
                filled = 0;
                if (!going) return false;
            }
        }
        return true;
    });
    if (going && filled > 0) going = flush(filled, index);
    return going;
}

// The message pump before blocks 0, 10, 20 ...; true to go on.
bool pumpBefore(std::int64_t blockIndex) {
    return blockIndex % PumpEveryBlocks != 0 || pumpMessages() == 0;
}

// The lower triangle of the k x k accumulator into the packed store.
void storePacked(TriangularMatrix& s, const std::vector<double>& c, int k) {
    double* packed = s.cells();
    for (std::int64_t col = 0; col < k; ++col) {
        const std::int64_t start = col * k - col * (col - 1) / 2;
        std::memcpy(packed + start, c.data() + col * k + col, std::size_t(k - col) * sizeof(double));
    }
    s.markModified();
}

// S := sum over the blocks of B'B, where the block holds the columns
// first..first+k-1 of the list, each times the weight when weights are
// given. S is left unchanged when no block was added.
void accumulateMoments(TriangularMatrix& s, const vmatrix& list, int first, int k,
                       const SampleSpan& span, const vmatrix* weights) {
    // The tables are copied: a second table of the same object (weights
    // that are a column of the list) is written where the first lives.
    std::vector<const double*> columns(static_cast<std::size_t>(k));
    const double* w = nullptr;
    auto takeTables = [&] {
        double** table = tableAt(list, span, first, k);
        if (table == nullptr) return false;
        std::copy_n(table + first, k, columns.begin());
        if (weights == nullptr) return true;
        double** weightTable = tableAt(*weights, span, 0, 1);
        if (weightTable == nullptr) return false;
        w = weightTable[0];
        return true;
    };
    if (!takeTables()) return;
    const std::int64_t rows = blockRowsFor(k);
    std::vector<double> block(std::size_t(rows * k));
    std::vector<double> sums(std::size_t(k) * std::size_t(k), 0.0);
    std::int64_t added = 0;
    auto copy = [&](std::int64_t at, std::int64_t t0, std::int64_t t1) {
        const std::int64_t from = t0 - span.first;
        const std::int64_t n = t1 - t0;
        for (int c = 0; c < k; ++c) {
            double* to = block.data() + c * rows + at;
            const double* x = columns[std::size_t(c)] + from;
            if (w == nullptr) {
                std::memcpy(to, x, std::size_t(n) * sizeof(double));
            } else {
                for (std::int64_t i = 0; i < n; ++i)
                    to[i] = x[i] * w[from + i];
            }
        }
    };
    auto flush = [&](std::int64_t filled, std::int64_t index) {
        if (!pumpBefore(index)) return false;
        // The pump may have let other work run: take the tables again.
        if (index % PumpEveryBlocks == 0 && index > 0 && !takeTables()) return false;
        linalg::syrk(true, k, int(filled), 1.0, block.data(), int(rows), added == 0 ? 0.0 : 1.0,
                     sums.data(), k);
        ++added;
        return true;
    };
    walkBlocks(span, rows, copy, flush);
    if (added > 0) storePacked(s, sums, k);
}

} // namespace

void BaseMatrix::momentMatrix(TriangularMatrix& s, const vmatrix& list, const sample& smpl) {
    if (errorPending()) return;
    const int k = list.columnCount();
    if (k < 1 || errorPending()) return;
    if (s.dataCellCount() < std::int64_t(k) * (k + 1) / 2) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    const SampleSpan span = sampleSpan(smpl);
    if (!rowsInside(list, 0, k, span)) return;
    s.setDimensions(k);
    if (span.included <= 0) return;
    accumulateMoments(s, list, 0, k, span, nullptr);
}

void BaseMatrix::weightedMomentMatrix(TriangularMatrix& s, const vmatrix* list,
                                      const sample& smpl, const vmatrix* weights,
                                      int firstColumn) {
    if (errorPending()) return;
    if (list == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    if (weights == nullptr) {
        momentMatrix(s, *list, smpl);
        return;
    }
    const int first = std::max(firstColumn, 0);
    const int k = list->columnCount() - first;
    if (k < 1 || errorPending()) return;
    if (s.dataCellCount() < std::int64_t(k) * (k + 1) / 2) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    const SampleSpan span = sampleSpan(smpl);
    if (!rowsInside(*list, first, k, span) || !rowsInside(*weights, 0, 1, span)) return;
    s.setDimensions(k);
    s.fill(0.0);
    if (span.included <= 0) return;
    accumulateMoments(s, *list, first, k, span, weights);
}

void BaseMatrix::crossProductWithColumn(BaseMatrix& out, const vmatrix& y, const vmatrix& x,
                                        const sample& smpl, int yColumn,
                                        const vmatrix* weights) {
    if (errorPending()) return;
    const int k = x.columnCount();
    if (errorPending()) return;
    if (out.cellCount() < k) {
        raiseError(err::MatrixSizeMismatch);
        return;
    }
    if (yColumn < 0 || yColumn >= y.columnCount()) {
        raiseErrorIfNone(err::MatrixSizeError);
        return;
    }
    out.fill(0.0);
    const SampleSpan span = sampleSpan(smpl);
    if (k < 1 || span.included <= 0) return;
    if (!rowsInside(x, 0, k, span) || !rowsInside(y, yColumn, 1, span) ||
        (weights != nullptr && !rowsInside(*weights, 0, 1, span)))
        return;
    double** xTable = tableAt(x, span, 0, k);
    if (xTable == nullptr) return;
    // Copied: the next table of another source may be written where this one lives.
    std::vector<const double*> xColumns(xTable, xTable + k);
    double** yTable = tableAt(y, span, yColumn, 1);
    const double* yColumnData = yTable != nullptr ? yTable[yColumn] : nullptr;
    double** wTable = weights != nullptr ? tableAt(*weights, span, 0, 1) : nullptr;
    const double* w = wTable != nullptr ? wTable[0] : nullptr;
    if (errorPending()) return;

    const std::int64_t rows = blockRowsFor(k + 1);
    std::vector<double> block(std::size_t(rows * k));
    std::vector<double> a(static_cast<std::size_t>(rows));
    double* sums = out.cells();
    auto copy = [&](std::int64_t at, std::int64_t t0, std::int64_t t1) {
        const std::int64_t from = t0 - span.first;
        const std::int64_t n = t1 - t0;
        for (int c = 0; c < k; ++c)
            std::memcpy(block.data() + c * rows + at, xColumns[std::size_t(c)] + from,
                        std::size_t(n) * sizeof(double));
        const double* yv = yColumnData + from;
        double* to = a.data() + at;
        if (w == nullptr) {
            std::memcpy(to, yv, std::size_t(n) * sizeof(double));
        } else {
            for (std::int64_t i = 0; i < n; ++i)
                to[i] = yv[i] * w[from + i] * w[from + i];
        }
    };
    auto flush = [&](std::int64_t filled, std::int64_t index) {
        if (!pumpBefore(index)) return false;
        linalg::gemm(true, false, k, 1, int(filled), 1.0, block.data(), int(rows), a.data(),
                     int(rows), 1.0, sums, k);
        return true;
    };
    walkBlocks(span, rows, copy, flush);
    out.markModified();
}
