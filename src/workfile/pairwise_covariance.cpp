// pairwise_covariance.cpp - covariances and correlations of a group's members, pair by pair.
//
// Each pair of members (i, j) uses the observations of the sample at which
// both members, each shifted by its lag, have a value; pairs therefore use
// different observations, unlike the listwise moment matrix. Means are taken
// in two passes (a first mean, then the sum of the deviations from it
// corrects it), so members of large values with a small spread keep their
// digits; the covariance divides by the pair's count, not the count less 1.
// A pair without common observations, and the correlation of a member
// without spread, is NA.
#include "workfile/member_list.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/shell_services.h"
#include "numeric/matrix.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include <cmath>
#include <memory>

namespace {

// Member i's values and lag: the value at observation t is values[t + lag]
// when that lies inside the member.
struct MemberColumn {
    const double* values = nullptr;
    int length = 0;
    int lag = 0;

    double at(int t) const {
        const long long k = static_cast<long long>(t) + lag;
        return values != nullptr && k >= 0 && k < length ? values[k] : NA;
    }
};

MemberColumn columnOf(const var_list& group, int i) {
    MemberColumn c;
    const auto* s = dynamic_cast<const series*>(group.memberAt(i));
    if (s == nullptr) return c;
    c.values = s->values();
    c.length = s->rowCount();
    c.lag = group.entryAt(i).offset;
    return c;
}

struct PairMoments {
    int count = 0;
    double covariance = NA;
    double correlation = NA;
};

PairMoments pairMoments(const MemberColumn& x, const MemberColumn& y, const sample& s) {
    PairMoments m;
    double sx = 0, sy = 0;
    const int n = s.obsCount;
    auto usable = [&](int t, double& a, double& b) {
        if (!s.isIncluded(t)) return false;
        a = x.at(t);
        b = y.at(t);
        return !isNA(a) && !isNA(b);
    };
    for (int t = 0; t < n; ++t) {
        double a, b;
        if (!usable(t, a, b)) continue;
        ++m.count;
        sx += a;
        sy += b;
    }
    if (m.count == 0) return m;
    const double c = m.count;
    double mx = sx / c, my = sy / c;
    double dx = 0, dy = 0;
    for (int t = 0; t < n; ++t) {
        double a, b;
        if (!usable(t, a, b)) continue;
        dx += a - mx;
        dy += b - my;
    }
    mx += dx / c;
    my += dy / c;
    double sxx = 0, syy = 0, sxy = 0;
    for (int t = 0; t < n; ++t) {
        double a, b;
        if (!usable(t, a, b)) continue;
        sxx += (a - mx) * (a - mx);
        syy += (b - my) * (b - my);
        sxy += (a - mx) * (b - my);
    }
    m.covariance = (sxy - dx * dy / c) / c;
    const double vx = (sxx - dx * dx / c) / c;
    const double vy = (syy - dy * dy / c) / c;
    const double v = vx * vy;
    if (!isNA(v) && v > 0) m.correlation = m.covariance / std::sqrt(v);
    return m;
}

} // namespace

TriangularMatrix* series_list::pairwiseCovariance(bool correlation, TriangularMatrix* counts,
                                                  const sample& s) const {
    if (pumpMessages() != 0 || errorPending()) return nullptr;
    const int n = count();
    auto result = std::make_unique<TriangularMatrix>(n);
    if (errorPending()) return nullptr;
    result->fill(NA);
    if (counts != nullptr) {
        counts->resizePacked(n, NA, 0);
        counts->fill(NA);
    }
    for (int i = 0; i < n && !errorPending(); ++i) {
        const MemberColumn x = columnOf(*this, i);
        for (int j = i; j < n; ++j) {
            const PairMoments m = pairMoments(x, columnOf(*this, j), s);
            if (counts != nullptr) *counts->cellAddress(i, j) = m.count;
            if (m.count == 0) continue;
            *result->cellAddress(i, j) = correlation ? m.correlation : m.covariance;
        }
    }
    if (errorPending()) return nullptr;
    return result.release();
}
