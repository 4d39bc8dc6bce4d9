// ordering.cpp - ranks, dense ranks, quantile groups, plotting positions and sorts of vectors.
//
// Every operation builds an `Index` over the elements, sorts it by the
// values (tie mode 0: ties in the order the sort leaves them) and reads its
// answer off the groups: a group that spans elements i .. j of the ordering
// is one run of tied values, ranks i+1 .. j+1. Ranks are written at the
// positions the index holds, so the same index operations serve a vector
// (positions 0 .. n-1) and a series over a sample (positions are
// observation numbers). Nothing here moves the source values except the two
// sorts in place.
#include "numeric/ordering.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/distributions.h"
#include "numeric/matrix.h"
#include "numeric/sort_index.h"

#include <cmath>
#include <new>
#include <vector>

PlottingConstants plottingConstants(int method) {
    switch (method) {
    case QuantileMethod::Cleveland:
        return {0.5, 0};
    case QuantileMethod::Ordinary:
        return {0, 0};
    case QuantileMethod::VanDerWaerden:
        return {0, 1};
    case QuantileMethod::Blom:
        return {0.375, 0.25};
    case QuantileMethod::Tukey:
        return {1.0 / 3.0, 1.0 / 3.0};
    default:
        raiseErrorIfNone(err::InternalError);
        return {};
    }
}

namespace {

// Calls f(i, j, g) for every group g spanning elements i .. j.
template <class F> void forEachGroupOf(const Index& index, F&& f) {
    const std::int16_t* marks = index.marks();
    int start = 0, g = 0;
    for (int i = 0; i < index.size(); ++i)
        if (marks[i] != 0) {
            f(start, i, g++);
            start = i + 1;
        }
}

bool resizeTo(Vector& v, int n) {
    if (n > 0 && v.length() != n) v.resize(1, n, NA, 0);
    return !errorPending();
}

// The index over all elements sorted by their values; false when an error
// is pending or a break was asked for after the sort.
bool sortedIndex(const Vector& v, int descending, Index& index) {
    if (errorPending()) return false;
    index.sortByKey(v.elements(), descending, TieMode::AsSorted);
    if (errorPending()) return false;
    return pumpMessages() == 0;
}

bool checkLength(const Vector& v, const Index& index, int code) {
    if (v.length() < index.size()) {
        raiseErrorIfNone(code);
        return false;
    }
    return true;
}

} // namespace

Vector* vectorDestination(nobject& destination) {
    const int type = destination.typeCode();
    if (type != TypeVector && type != TypeCoef) {
        raiseErrorIfNone(err::TypeMismatch);
        return nullptr;
    }
    return static_cast<Vector*>(&destination);
}

// ---------------------------------------------------------------------------
// Index operations

void Vector::setRanks(Vector& destination, Index& index, int tieMethod) {
    if (errorPending()) return;
    if (tieMethod < TieMethod::Sequential || tieMethod > TieMethod::Random) {
        raiseError(err::InternalError);
        return;
    }
    if (!checkLength(destination, index, err::MatrixSizeMismatch)) return;
    if (tieMethod == TieMethod::Random) {
        index.shuffleTies();
        tieMethod = TieMethod::Sequential;
    }
    double* out = destination.elements();
    const int* order = index.order();
    forEachGroupOf(index, [&](int i, int j, int) {
        for (int e = i; e <= j; ++e) {
            double rank = 0;
            switch (tieMethod) {
            case TieMethod::Sequential:
                rank = e + 1;
                break;
            case TieMethod::Low:
                rank = i + 1;
                break;
            case TieMethod::High:
                rank = j + 1;
                break;
            default:
                rank = i + (j - i) / 2.0 + 1;
                break;
            }
            out[order[e]] = rank;
        }
    });
}

void Vector::siegelTukeyRanks(Vector& values, const Index& sorted) {
    if (errorPending()) return;
    if (!checkLength(values, sorted, err::MatrixSizeMismatch)) return;
    const int n = sorted.size();
    if (n == 0) return;
    Index sequence(n);
    sorted.siegelTukeyOrder(sequence);
    setRanks(values, sequence, TieMethod::Low);
    if (errorPending()) return;
    double* out = values.elements();
    const int* order = sorted.order();
    forEachGroupOf(sorted, [&](int i, int j, int) {
        if (i == j) return;
        double sum = 0;
        for (int e = i; e <= j; ++e)
            sum += out[order[e]];
        const double mean = sum / (j - i + 1);
        for (int e = i; e <= j; ++e)
            out[order[e]] = mean;
    });
}

void Vector::denseRanks(Vector& destination, const Index& index) {
    if (errorPending()) return;
    if (!checkLength(destination, index, err::MatrixSizeMismatch)) return;
    double* out = destination.elements();
    const int* order = index.order();
    forEachGroupOf(index, [&](int i, int j, int g) {
        for (int e = i; e <= j; ++e)
            out[order[e]] = g + 1;
    });
}

int Vector::quantileGroupNumbers(Vector& destination, Index& index, int groups, int tieMethod) {
    if (errorPending() || groups <= 0 || index.size() == 0) return 0;
    setRanks(destination, index, tieMethod);
    if (errorPending() || pumpMessages() != 0) return 0;
    const int n = index.size();
    double* out = destination.elements();
    const int* order = index.order();
    for (int e = 0; e < n; ++e)
        out[order[e]] = std::ceil(double(groups) * out[order[e]] / double(n));
    const int last = int(out[order[n - 1]]);
    return last < groups ? last : groups;
}

void Vector::computePlottingPositions(Vector& destination, const Index& index, int method) {
    if (errorPending()) return;
    const PlottingConstants k = plottingConstants(method);
    if (errorPending() || !resizeTo(destination, index.groupCount())) return;
    // Ties take the highest rank of their group.
    const double n = index.size();
    double* out = destination.elements();
    forEachGroupOf(index, [&](int, int j, int g) { out[g] = (j + 1 - k.c) / (n + k.a); });
}

void Vector::copyByIndex(Vector& destination, const Vector& source, const Index& index) {
    if (errorPending() || !resizeTo(destination, index.groupCount())) return;
    double* out = destination.elements();
    const double* in = source.elements();
    const int* order = index.order();
    forEachGroupOf(index, [&](int i, int, int g) { out[g] = in[order[i]]; });
}

void Vector::theoreticalQuantiles(Vector& destination, const Index& index, int method,
                                  int distribution) {
    if (errorPending()) return;
    if (distribution < ScoreDistribution::Normal || distribution > ScoreDistribution::Logistic) {
        raiseError(err::InternalError);
        return;
    }
    computePlottingPositions(destination, index, method);
    if (errorPending()) return;
    double* out = destination.elements();
    for (int g = 0; g < index.groupCount() && !errorPending(); ++g) {
        const double p = out[g];
        switch (distribution) {
        case ScoreDistribution::Normal:
            out[g] = normalQuantile(p);
            break;
        case ScoreDistribution::Uniform:
            break;
        case ScoreDistribution::Exponential:
            out[g] = exponentialQuantile(p, 1);
            break;
        case ScoreDistribution::ExtremeValue:
            out[g] = extremeValueQuantile(p);
            break;
        default:
            out[g] = logisticQuantile(p);
            break;
        }
    }
}

void Vector::empiricalQuantiles(Vector& destination, const Vector& values, int points,
                                const Index& index, int method) {
    if (errorPending()) return;
    const PlottingConstants k = plottingConstants(method);
    if (errorPending() || points <= 0 || !resizeTo(destination, points)) return;
    double* out = destination.elements();
    const int n = index.size();
    if (n == 0) {
        for (int i = 0; i < points; ++i)
            out[i] = NA;
        return;
    }
    const double* v = values.elements();
    const int* order = index.order();
    const auto x = [&](std::int64_t r) { return v[order[r - 1]]; }; // r from 1
    const double f = (n + k.a) / (points + k.a);
    for (int i = 0; i < points; ++i) {
        const double g = k.c + (i + 1 - k.c) * f;
        const double whole = std::floor(g);
        const double d = g - whole;
        if (whole <= 1)
            out[i] = x(1);
        else if (whole >= n)
            out[i] = x(n);
        else if (d == 0)
            out[i] = x(std::int64_t(whole));
        else
            out[i] = (1 - d) * x(std::int64_t(whole)) + d * x(std::int64_t(whole) + 1);
    }
}

void Vector::reorderByIndex(Vector& v, const Index& index) {
    if (errorPending()) return;
    if (!checkLength(v, index, err::MatrixSizeError)) return;
    const int n = index.size();
    std::vector<double> old;
    try {
        old.assign(v.elements(), v.elements() + n);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    ::gatherByIndex(v.elements(), old.data(), index.order(), n);
}

void Vector::reorderByIndexes(Vector& v, const Index& sorted, const Index& positions) {
    if (errorPending()) return;
    if (sorted.size() != positions.size()) {
        raiseError(err::InternalError);
        return;
    }
    const int n = sorted.size();
    std::vector<double> t;
    try {
        t.resize(std::size_t(n));
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return;
    }
    ::gatherByIndex(t.data(), v.elements(), sorted.order(), n);
    scatterByIndex(v.elements(), t.data(), positions.order(), n);
}

void Vector::gatherByIndex(Vector& destination, const Vector& source, const Index& index) {
    if (errorPending()) return;
    if (!checkLength(destination, index, err::MatrixSizeError)) return;
    ::gatherByIndex(destination.elements(), source.elements(), index.order(), index.size());
}

// ---------------------------------------------------------------------------
// The virtual operations of a Vector: over all its elements

void Vector::sortAlong(const Vector& key, const sample*, int descending) {
    if (errorPending()) return;
    if (key.length() != length()) {
        raiseError(err::MatrixSizeError);
        return;
    }
    Index index(length());
    if (sortedIndex(key, descending, index)) reorderByIndex(*this, index);
}

void Vector::sortValues(const sample*, int descending) {
    Index index(length());
    if (sortedIndex(*this, descending, index)) reorderByIndex(*this, index);
}

int Vector::ranks(nobject& destination, const sample*, int tieMethod, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return 0;
    Index index(length());
    if (!sortedIndex(*this, descending, index) || !resizeTo(*out, length())) return 0;
    setRanks(*out, index, tieMethod);
    return errorPending() ? 0 : index.groupCount();
}

int Vector::distinctRanks(nobject& destination, const sample*, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return 0;
    Index index(length());
    if (!sortedIndex(*this, descending, index) || !resizeTo(*out, length())) return 0;
    denseRanks(*out, index);
    return errorPending() ? 0 : index.groupCount();
}

int Vector::quantileGroups(nobject& destination, int groups, const sample*, int tieMethod,
                           int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return 0;
    Index index(length());
    if (!sortedIndex(*this, descending, index) || !resizeTo(*out, length())) return 0;
    return quantileGroupNumbers(*out, index, groups, tieMethod);
}

void Vector::plottingPositions(nobject& destination, const sample*, int method, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return;
    Index index(length());
    if (sortedIndex(*this, descending, index)) computePlottingPositions(*out, index, method);
}

void Vector::distinctValues(nobject& destination, const sample*, int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return;
    Index index(length());
    if (sortedIndex(*this, descending, index)) copyByIndex(*out, *this, index);
}

void Vector::scores(nobject& destination, const sample*, int method, int distribution,
                    int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return;
    Index index(length());
    if (sortedIndex(*this, descending, index))
        theoreticalQuantiles(*out, index, method, distribution);
}

void Vector::quantileGrid(nobject& destination, int points, const sample*, int method,
                          int descending) {
    Vector* out = vectorDestination(destination);
    if (out == nullptr || errorPending()) return;
    Index index(length());
    if (sortedIndex(*this, descending, index))
        empiricalQuantiles(*out, *this, points, index, method);
}
