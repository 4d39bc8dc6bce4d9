// matrix_builders.h - small matrices written row by row, for the numeric tests.
#pragma once

#include "core/pending_error.h"
#include "numeric/matrix.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

using Rows = std::initializer_list<std::initializer_list<double>>;
using Cells = std::vector<double>;

// Each builder holds a pending error while it makes and fills its matrix
// (a matrix made while an error is pending has no cells to fill), and
// leaves it pending again afterwards.

// A full matrix from its rows.
inline std::unique_ptr<Matrix> mat(Rows rows) {
    const GlobalErrorHolder held;
    const int r = int(rows.size());
    const int c = int(rows.begin()->size());
    auto m = std::make_unique<Matrix>(c, r);
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            m->cells()[j++ * r + i] = v;
        ++i;
    }
    return m;
}

// A symmetric matrix from its rows (the lower triangle is taken).
inline std::unique_ptr<TriangularMatrix> sym(Rows rows) {
    const GlobalErrorHolder held;
    const int n = int(rows.size());
    auto s = std::make_unique<TriangularMatrix>(n);
    int r = 0;
    for (const auto& row : rows) {
        int c = 0;
        for (double v : row) {
            if (c <= r) *s->cellAddress(c, r) = v;
            ++c;
        }
        ++r;
    }
    return s;
}

// A rows x columns matrix from its cells row by row.
inline std::unique_ptr<Matrix> matrix(int rows, int columns, const Cells& byRows) {
    const GlobalErrorHolder held;
    auto m = std::make_unique<Matrix>(columns, rows);
    for (std::size_t i = 0; i < byRows.size(); ++i)
        m->cells()[(i % columns) * rows + i / columns] = byRows[i];
    return m;
}

// A column vector (orientation 1) or a row vector (0).
inline std::unique_ptr<Vector> vector(const Cells& values, int orientation = 1) {
    const GlobalErrorHolder held;
    auto v = std::make_unique<Vector>(static_cast<int>(values.size()), 0, orientation);
    std::copy(values.begin(), values.end(), v->cells());
    return v;
}

// An n x n symmetric matrix from all its cells row by row (the lower triangle is taken).
inline std::unique_ptr<TriangularMatrix> symmetric(int n, const Cells& byRows) {
    const GlobalErrorHolder held;
    auto s = std::make_unique<TriangularMatrix>(n);
    for (int c = 0; c < n; ++c)
        for (int r = c; r < n; ++r)
            *s->cellAddress(c, r) = byRows[std::size_t(r) * n + c];
    return s;
}
