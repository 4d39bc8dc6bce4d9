// kalman_test_support.h - small state space systems of numbers for the filter and smoother tests.
#pragma once

#include "statespace/ss_spec.h"

#include "core/na.h"
#include "numeric/matrix.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kalmantest {

// A system of numbers; matrices row by row (Z: p x m, T: m x m, G: m x p,
// H and Q full symmetric). Empty members stay 0.
struct System {
    int m = 1;
    int p = 1;
    std::vector<double> Z, c, H, T, d, Q, G;
};

inline std::unique_ptr<ss_spec> makeSpec(const System& s) {
    auto spec = std::make_unique<ss_spec>(s.m, s.p);
    const auto put = [](UpdateMatrix& x, const std::vector<double>& v, int rows, int cols) {
        if (v.empty()) return;
        for (int i = 0; i < rows; ++i)
            for (int j = 0; j < cols; ++j)
                if (v[std::size_t(i * cols + j)] != 0)
                    x.setCellValue(v[std::size_t(i * cols + j)], i, j);
    };
    const auto putSym = [](UpdateTriangularMatrix& x, const std::vector<double>& v, int n) {
        if (v.empty()) return;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j <= i; ++j)
                if (v[std::size_t(i * n + j)] != 0) x.setCellValue(v[std::size_t(i * n + j)], i, j);
    };
    const auto putVec = [](UpdateVector& x, const std::vector<double>& v) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i] != 0) x.setCellValue(v[i], int(i));
    };
    put(spec->signalLoading, s.Z, s.p, s.m);
    putVec(spec->signalConstant, s.c);
    putSym(spec->signalVariance, s.H, s.p);
    put(spec->transition, s.T, s.m, s.m);
    putVec(spec->stateConstant, s.d);
    putSym(spec->stateVariance, s.Q, s.m);
    put(spec->crossCovariance, s.G, s.m, s.p);
    spec->finishSetUp();
    return spec;
}

// n x p data, observation after observation (NA for a missing signal).
inline std::unique_ptr<Matrix> makeData(const std::vector<double>& rows, int p) {
    const int n = int(rows.size()) / p;
    auto data = std::make_unique<Matrix>(p, n);
    for (int t = 0; t < n; ++t)
        for (int s = 0; s < p; ++s)
            data->cells()[std::size_t(s) * std::size_t(n) + std::size_t(t)] =
                rows[std::size_t(t * p + s)];
    return data;
}

inline std::unique_ptr<Vector> vectorOf(const std::vector<double>& x) {
    auto v = std::make_unique<Vector>(int(x.size()));
    for (std::size_t i = 0; i < x.size(); ++i)
        v->cells()[i] = x[i];
    return v;
}

// A symmetric matrix from its full rows.
inline std::unique_ptr<TriangularMatrix> symmetricOf(const std::vector<double>& full, int n) {
    auto s = std::make_unique<TriangularMatrix>(n);
    for (int j = 0; j < n; ++j)
        for (int i = j; i < n; ++i)
            *s->cellAddress(j, i) = full[std::size_t(i * n + j)];
    return s;
}

// Relative closeness with a floor of 1 for values near 0.
inline bool close(double a, double b, double tolerance) {
    if (isNA(a) || isNA(b)) return isNA(a) && isNA(b);
    return std::abs(a - b) <= tolerance * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

} // namespace kalmantest
