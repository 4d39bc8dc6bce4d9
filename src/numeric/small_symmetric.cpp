// small_symmetric.cpp - Cholesky factor and inverse of small full symmetric matrices.
#include "numeric/small_symmetric.h"

#include "core/na.h"

#include <cmath>

namespace smallsym {

bool cholesky(const double* a, int q, double* l, double tolerance) {
    for (int j = 0; j < q; ++j)
        for (int i = j; i < q; ++i)
            l[i + j * q] = a[i + j * q];
    for (int c = 0; c < q; ++c) {
        const double d = a[c + c * q];
        double h = l[c + c * q];
        for (int k = 0; k < c; ++k)
            h -= l[c + k * q] * l[c + k * q];
        if (isNA(d) || !(d > 0.0) || !(h / d >= tolerance)) return false;
        const double pivot = std::sqrt(h);
        l[c + c * q] = pivot;
        for (int i = c + 1; i < q; ++i) {
            double s = l[i + c * q];
            for (int k = 0; k < c; ++k)
                s -= l[i + k * q] * l[c + k * q];
            l[i + c * q] = s / pivot;
        }
    }
    return true;
}

bool invert(const double* a, int q, double* out, double* work, double tolerance) {
    if (q == 1) {
        if (isNA(a[0]) || a[0] == 0.0) return false;
        out[0] = 1.0 / a[0];
        return true;
    }
    if (q == 2) {
        const double a11 = a[0], a21 = a[1], a22 = a[3];
        const double det = a11 * a22 - a21 * a21;
        if (isNA(det) || det == 0.0) return false;
        out[0] = a22 / det;
        out[1] = out[2] = -a21 / det;
        out[3] = a11 / det;
        return true;
    }
    double* l = work;
    double* li = work + q * q;
    if (!cholesky(a, q, l, tolerance)) return false;
    // li := L^-1 (lower), then out := L^-T L^-1.
    for (int j = 0; j < q; ++j) {
        for (int i = 0; i < q; ++i)
            li[i + j * q] = 0.0;
        li[j + j * q] = 1.0 / l[j + j * q];
        for (int i = j + 1; i < q; ++i) {
            double s = 0.0;
            for (int k = j; k < i; ++k)
                s += l[i + k * q] * li[k + j * q];
            li[i + j * q] = -s / l[i + i * q];
        }
    }
    for (int j = 0; j < q; ++j)
        for (int i = j; i < q; ++i) {
            double s = 0.0;
            for (int k = i; k < q; ++k)
                s += li[k + i * q] * li[k + j * q];
            out[i + j * q] = out[j + i * q] = s;
        }
    return true;
}

} // namespace smallsym
