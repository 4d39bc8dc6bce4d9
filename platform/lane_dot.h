// lane_dot.h - the dot product in four partial sums.
#pragma once

#include <cstddef>

// The four partial sums of a dot product. s(l) takes the terms i = l
// modulo 4 of the full groups of four, and they are added as
// (s0 + s1) + (s2 + s3). The remainder past the last full group goes into
// s0 (ByLane false) or into the lanes of its own columns (ByLane true).
// The terms may come in pieces: pieces whose lengths are multiples of four,
// then one last piece of any length, give the bits of one dot product over
// them all, so a kernel that forms its columns block by block sums them as
// laneDot sums the whole columns.
struct LaneSums {
    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;

    template <bool ByLane, class Index>
    void add(const double* a, const double* b, Index n) {
        Index i = 0;
        for (; i + 4 <= n; i += 4) {
            s0 += a[i] * b[i];
            s1 += a[i + 1] * b[i + 1];
            s2 += a[i + 2] * b[i + 2];
            s3 += a[i + 3] * b[i + 3];
        }
        if constexpr (ByLane) {
            if (i < n) s0 += a[i] * b[i];
            if (i + 1 < n) s1 += a[i + 1] * b[i + 1];
            if (i + 2 < n) s2 += a[i + 2] * b[i + 2];
        } else {
            for (; i < n; ++i)
                s0 += a[i] * b[i];
        }
    }
    double total() const { return (s0 + s1) + (s2 + s3); }
};

namespace lane_dot_detail {

template <bool ByLane, class Index>
inline double sum(const double* a, const double* b, Index n) {
    LaneSums s;
    s.add<ByLane>(a, b, n);
    return s.total();
}

} // namespace lane_dot_detail

// The dot product of a and b over n terms in four partial sums, the
// remainder past the last group of four into the first. The four sums keep
// the additions independent, so the loop runs at the speed of the
// multiplications; the order is fixed, so every caller gets the same bits
// for the same data.
template <class Index>
inline double laneDot(const double* a, const double* b, Index n) {
    return lane_dot_detail::sum<false>(a, b, n);
}

// The same with every term in lane i modulo 4, the remainder too, so a
// column adds into the same lane however many columns follow it.
template <class Index>
inline double laneDotByModulo(const double* a, const double* b, Index n) {
    return lane_dot_detail::sum<true>(a, b, n);
}
