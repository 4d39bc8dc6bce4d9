// johansen_linear.cpp - small dense matrix helpers of the Johansen computations.
#include "var/johansen_linear.h"

#include "core/na.h"
#include "numeric/dense_kernels.h"
#include "platform/linalg.h"

#include <cmath>
#include <cstddef>

namespace jl {

namespace {
inline std::size_t at(int i, int j, int rows) {
    return std::size_t(j) * std::size_t(rows) + std::size_t(i);
}
} // namespace

void lowerSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b, int m) {
    for (int c = 0; c < m; ++c)
        dense::lowerSolve<dense::ColumnMajor>(l.data(), n, b.data() + std::size_t(c) * n);
}

void lowerTransposeSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b,
                                int m) {
    for (int c = 0; c < m; ++c)
        dense::lowerTransposeSolve<dense::ColumnMajor>(l.data(), n, b.data() + std::size_t(c) * n);
}

std::vector<double> transpose(const std::vector<double>& a, int rows, int columns) {
    std::vector<double> out(std::size_t(rows) * columns);
    for (int j = 0; j < columns; ++j)
        for (int i = 0; i < rows; ++i)
            out[at(j, i, columns)] = a[at(i, j, rows)];
    return out;
}

std::vector<double> multiply(const std::vector<double>& a, int rows, int inner,
                             const std::vector<double>& b, int columns) {
    std::vector<double> out(std::size_t(rows) * columns, 0.0);
    for (int j = 0; j < columns; ++j)
        for (int k = 0; k < inner; ++k) {
            const double f = b[at(k, j, inner)];
            for (int i = 0; i < rows; ++i)
                out[at(i, j, rows)] += a[at(i, k, rows)] * f;
        }
    return out;
}

namespace {
// The SVD of a (rows x columns): s descending, u rows x min, v columns x columns.
bool svd(const std::vector<double>& a, int rows, int columns, std::vector<double>& s,
         std::vector<double>& u, std::vector<double>& v, bool vectors) {
    std::vector<double> x = a;
    const int k = rows < columns ? rows : columns;
    s.assign(static_cast<std::size_t>(rows + 1 < columns ? rows + 1 : columns) + 1, 0.0);
    std::vector<double> e(static_cast<std::size_t>(columns) + 1), work(static_cast<std::size_t>(rows) + 1);
    u.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(k > 0 ? k : 1), 0.0);
    v.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(columns), 0.0);
    const int job = vectors ? 21 : 0;
    int info = 0;
    const int ldu = rows, ldv = columns;
    linalg::dsvdc_(x.data(), &rows, &rows, &columns, s.data(), e.data(), u.data(), &ldu, v.data(),
                   &ldv, work.data(), &job, &info);
    s.resize(static_cast<std::size_t>(k));
    return info == 0;
}
} // namespace

int numericalRank(const std::vector<double>& a, int rows, int columns, double tolerance) {
    if (rows < 1 || columns < 1) return 0;
    std::vector<double> s, u, v;
    if (!svd(a, rows, columns, s, u, v, false) || s.empty()) return 0;
    int rank = 0;
    for (double x : s)
        if (x > tolerance * s[0]) ++rank;
    return rank;
}

std::vector<double> leastSquares(const std::vector<double>& a, int rows, int columns,
                                 const std::vector<double>& b) {
    std::vector<double> x(static_cast<std::size_t>(columns), 0.0);
    std::vector<double> s, u, v;
    if (rows < 1 || columns < 1 || !svd(a, rows, columns, s, u, v, true) || s.empty()) return x;
    const double cut = (rows > columns ? rows : columns) * s[0] * 2.220446049250313e-16;
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (!(s[k] > cut)) continue;
        double ub = 0;
        for (int i = 0; i < rows; ++i)
            ub += u[at(i, int(k), rows)] * b[static_cast<std::size_t>(i)];
        ub /= s[k];
        for (int j = 0; j < columns; ++j)
            x[static_cast<std::size_t>(j)] += v[at(j, int(k), columns)] * ub;
    }
    return x;
}

double logDetSymmetric(const std::vector<double>& a, int n) {
    std::vector<double> l = a;
    if (!dense::choleskyLower<dense::ColumnMajor>(l.data(), n, dense::RelativePivot{0.0}, true)) return NA;
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += 2 * std::log(l[at(i, i, n)]);
    return s;
}

} // namespace jl
