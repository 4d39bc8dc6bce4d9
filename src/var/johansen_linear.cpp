// johansen_linear.cpp - small dense matrix helpers of the Johansen computations.
#include "var/johansen_linear.h"

#include "core/na.h"
#include "platform/linalg.h"

#include <cmath>
#include <cstddef>

namespace jl {

namespace {
inline std::size_t at(int i, int j, int rows) {
    return std::size_t(j) * std::size_t(rows) + std::size_t(i);
}
} // namespace

bool cholesky(std::vector<double>& a, int n, double tolerance) {
    for (int j = 0; j < n; ++j) {
        const double d = a[at(j, j, n)];
        double s = d;
        for (int k = 0; k < j; ++k)
            s -= a[at(j, k, n)] * a[at(j, k, n)];
        if (!(d > 0) || !(s / d >= tolerance) || !std::isfinite(s)) return false;
        const double root = std::sqrt(s);
        a[at(j, j, n)] = root;
        for (int i = j + 1; i < n; ++i) {
            double v = a[at(i, j, n)];
            for (int k = 0; k < j; ++k)
                v -= a[at(i, k, n)] * a[at(j, k, n)];
            a[at(i, j, n)] = v / root;
        }
        for (int i = 0; i < j; ++i)
            a[at(i, j, n)] = 0.0;
    }
    return true;
}

void lowerSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b, int m) {
    for (int c = 0; c < m; ++c)
        for (int i = 0; i < n; ++i) {
            double v = b[at(i, c, n)];
            for (int k = 0; k < i; ++k)
                v -= l[at(i, k, n)] * b[at(k, c, n)];
            b[at(i, c, n)] = v / l[at(i, i, n)];
        }
}

void lowerTransposeSolveColumns(const std::vector<double>& l, int n, std::vector<double>& b,
                                int m) {
    for (int c = 0; c < m; ++c)
        for (int i = n - 1; i >= 0; --i) {
            double v = b[at(i, c, n)];
            for (int k = i + 1; k < n; ++k)
                v -= l[at(k, i, n)] * b[at(k, c, n)];
            b[at(i, c, n)] = v / l[at(i, i, n)];
        }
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

bool invertGeneral(const std::vector<double>& a, int n, std::vector<double>& out) {
    std::vector<double> lu = a;
    std::vector<int> pivots(static_cast<std::size_t>(n));
    std::vector<double> work(static_cast<std::size_t>(n));
    double rcond = 0;
    linalg::dgeco_(lu.data(), &n, &n, pivots.data(), &rcond, work.data());
    if (!(rcond >= std::ldexp(1.0, -53))) return false;
    out.assign(std::size_t(n) * n, 0.0);
    const int job = 0;
    for (int c = 0; c < n; ++c) {
        double* column = out.data() + std::size_t(c) * n;
        column[c] = 1.0;
        linalg::dgesl_(lu.data(), &n, &n, pivots.data(), column, &job);
    }
    return true;
}

bool invertSymmetric(const std::vector<double>& a, int n, std::vector<double>& out) {
    std::vector<double> l = a;
    if (!cholesky(l, n, 1e-14)) return false;
    out.assign(std::size_t(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        out[at(i, i, n)] = 1.0;
    lowerSolveColumns(l, n, out, n);
    lowerTransposeSolveColumns(l, n, out, n);
    return true;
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
    if (!cholesky(l, n, 0.0)) return NA;
    double s = 0;
    for (int i = 0; i < n; ++i)
        s += 2 * std::log(l[at(i, i, n)]);
    return s;
}

} // namespace jl
