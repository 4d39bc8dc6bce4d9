// band_factor.cpp - the settling L D L' factor of a band matrix (see band_factor.h).
#include "numeric/band_factor.h"

bool SettlingBandFactor::step(int j, const double column[3], const Column& before1,
                              const Column& before2, Column& out) {
    double pivot = column[2], a2 = 0, a1 = 0;
    if (j >= 2) {
        a2 = column[0] / before2.d;
        pivot -= a2 * a2 * before2.d;
    }
    if (j >= 1) {
        double b = column[1];
        if (j >= 2) b -= a2 * before1.l1 * before2.d;
        a1 = b / before1.d;
        pivot -= a1 * a1 * before1.d;
    }
    if (!(pivot > 0)) return false;
    if (pivot < 1e-20) pivot = 1e-20;
    out = Column{a1, a2, pivot};
    return true;
}

void SettlingBandFactor::reset(int n) {
    n_ = std::max(0, n);
    settled_ = -1;
    kept_ = 0;
    const std::size_t size = std::size_t(std::max(1, n_));
    l1_.reset(new double[size]);
    l2_.reset(new double[size]);
    d_.reset(new double[size]);
}

SettlingBandFactor::Column SettlingBandFactor::at(int j) const {
    if (settled_ < 0 || j < settled_) return Column{l1_[j], l2_[j], d_[j]};
    if (j >= n_ - 2) return tail_[j - (n_ - 2)];
    const int last = settled_ - 1;
    return Column{l1_[last], l2_[last], d_[last]};
}

void SettlingBandFactor::solve(double* y) const {
    const int n = n_;
    if (n < 1) return;
    // Forward: L z = y, the same operations in the same order as the
    // column-by-column recursion.
    const int stored = settled_ < 0 ? n : settled_;
    for (int j = 1; j < stored; ++j) {
        y[j] -= l1_[j] * y[j - 1];
        if (j >= 2) y[j] -= l2_[j] * y[j - 2];
    }
    if (settled_ >= 0) {
        const double a1 = l1_[settled_ - 1], a2 = l2_[settled_ - 1];
        for (int j = settled_; j < n - 2; ++j) {
            y[j] -= a1 * y[j - 1];
            y[j] -= a2 * y[j - 2];
        }
        for (int j = n - 2; j < n; ++j) {
            y[j] -= tail_[j - (n - 2)].l1 * y[j - 1];
            y[j] -= tail_[j - (n - 2)].l2 * y[j - 2];
        }
    }
    // Back: D w = z and L' x = w.
    y[n - 1] /= at(n - 1).d;
    int j = n - 2;
    const int settledEnd = settled_ >= 0 ? n - 5 : -1; // last j whose three columns are settled
    for (; j >= 0 && j > settledEnd; --j) {
        y[j] = y[j] / at(j).d - at(j + 1).l1 * y[j + 1];
        if (j + 2 < n) y[j] -= at(j + 2).l2 * y[j + 2];
    }
    if (settled_ >= 0) {
        const int last = settled_ - 1;
        const double d = d_[last], l1 = l1_[last], l2 = l2_[last];
        for (; j >= settled_; --j) {
            y[j] = y[j] / d - l1 * y[j + 1];
            y[j] -= l2 * y[j + 2];
        }
        for (; j >= 0; --j) {
            y[j] = y[j] / at(j).d - at(j + 1).l1 * y[j + 1];
            y[j] -= at(j + 2).l2 * y[j + 2];
        }
    }
}
