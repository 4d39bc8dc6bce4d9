// series_stats.cpp - statistics of a series over a sample, and vector operations over samples.
//
// Every statistic with lag k uses the included observations t of the
// sample for which t + k lies inside the range and the value there is not
// NA; the variance divides by the number of such observations. Moments are
// taken in chunks of 65,536 observations on the worker pool, two passes per
// chunk while it is in the cache (a first mean, then the deviations from
// it, whose sum corrects the mean), so a series of large values with a
// small spread keeps its digits; the chunks' means and squared deviations
// are folded in chunk order, the same bits on any number of threads.
// Medians and quantiles sort the usable values once and keep
// them for the next median or quantile of the same series over the same
// observations, while the series is unchanged.
#include "workfile/series.h"

#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample_runs.h"
#include "numeric/sort_index.h"
#include "platform/worker_pool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace {

struct Moments {
    std::int64_t count = 0;
    double mean = 0;
    double squares = 0; // the sum of squared deviations from the mean
    double variance() const { return count > 0 ? squares / double(count) : 0.0; }
};

// Calls f(value) for each usable value of x at t + lag over the sample.
template <class F>
void forEachUsable(const double* x, std::int64_t n, const SampleSpan& span, int lag, F&& f) {
    forEachRun(span, lagLow(lag), lagHigh(n, lag), [&](std::int64_t b, std::int64_t e) {
        const double* p = x + b + lag;
        const double* end = x + e + lag;
        for (; p < end; ++p)
            if (!isNA(*p)) f(*p);
        return true;
    });
}

// Observations per chunk of the moments: the chunk's values stay in the
// processor's cache for the second of its two passes, so memory is read
// once. The chunks depend on the sample alone, never on the thread count.
constexpr std::int64_t MomentChunk = 1 << 16;

// The moments of the usable values at t + lag for t in lo..hi-1: a first
// mean, then the deviations from it, whose sum corrects the mean, so a
// series of large values with a small spread keeps its digits.
Moments chunkMoments(const double* x, const SampleSpan& span, int lag, std::int64_t lo,
                     std::int64_t hi) {
    Moments m;
    double sum = 0;
    forEachRun(span, lo, hi, [&](std::int64_t b, std::int64_t e) {
        for (const double* p = x + b + lag; p < x + e + lag; ++p)
            if (!isNA(*p)) {
                ++m.count;
                sum += *p;
            }
        return true;
    });
    if (m.count == 0) return m;
    const double c = double(m.count);
    const double mean0 = sum / c;
    double deviations = 0, squares = 0;
    forEachRun(span, lo, hi, [&](std::int64_t b, std::int64_t e) {
        for (const double* p = x + b + lag; p < x + e + lag; ++p)
            if (!isNA(*p)) {
                const double d = *p - mean0;
                deviations += d;
                squares += d * d;
            }
        return true;
    });
    m.mean = mean0 + deviations / c;
    m.squares = squares - deviations * deviations / c;
    return m;
}

// The moments of two parts together (the pairwise update of their means
// and squared deviations).
Moments combined(const Moments& a, const Moments& b) {
    if (a.count == 0) return b;
    if (b.count == 0) return a;
    Moments m;
    m.count = a.count + b.count;
    const double n = double(m.count), na = double(a.count), nb = double(b.count);
    const double delta = b.mean - a.mean;
    m.mean = a.mean + delta * (nb / n);
    m.squares = a.squares + b.squares + delta * delta * (na * nb / n);
    return m;
}

// The moments of the usable values of x at t + lag over the sample, in
// chunks on the worker pool folded in chunk order: a sample within one
// chunk is summed as one sequence.
Moments momentsOf(const double* x, std::int64_t n, const SampleSpan& span, int lag) {
    if (span.flags == nullptr) return Moments{};
    const std::int64_t lo = std::max({lagLow(lag), span.first, std::int64_t(0)});
    const std::int64_t hi = std::min({lagHigh(n, lag), span.last + 1, span.count});
    if (hi <= lo) return Moments{};
    if (hi - lo <= MomentChunk) return chunkMoments(x, span, lag, lo, hi);
    return platform::parallelReduce(
        std::size_t(hi - lo), std::size_t(MomentChunk), Moments{},
        [&](std::size_t b, std::size_t e) {
            return chunkMoments(x, span, lag, lo + std::int64_t(b), lo + std::int64_t(e));
        },
        combined);
}

// The 1-based position of probability p among m values by method 0 to 4;
// internal error 500 and 0 for another method.
double quantilePositionOf(int method, std::int64_t m, double p) {
    const double mm = double(m);
    switch (method) {
    case 0:
        return mm * p + 0.5; // Cleveland
    case 1:
        return mm * p; // ordinary
    case 2:
        return (mm + 1) * p; // van der Waerden
    case 3:
        return (mm + 0.25) * p + 0.375; // Blom
    case 4:
        return (mm + 1.0 / 3.0) * p + 1.0 / 3.0; // Tukey
    default:
        raiseError(err::InternalError);
        return 0;
    }
}

// ---------------------------------------------------------------------------
// The sorted values kept for medians and quantiles
//
// A median or quantile sorts the usable values once and keeps them (as
// their sortable bits) with what they were taken from: the series, the
// address and length of its values, its modification stamp, the lag, the
// sample's included observations and a fingerprint of the values in
// observation order. The next median or quantile of the same series over
// the same observations reads the kept values when all of that still
// holds: every change of a series' values stamps it, and the fingerprint
// (one pass over the values, much cheaper than a sort) guards the answer
// against a change that was not stamped. One set is kept, the last sorted;
// it goes when another takes its place or when its series goes.

struct KeptSortedValues {
    const series* owner = nullptr;
    const double* data = nullptr;
    std::int64_t rows = 0;
    ModificationStamp stamp;
    int lag = 0;
    std::int64_t first = 0, last = -1, included = 0, count = 0;
    std::vector<std::int16_t> flags; // the sample's flags first .. last when it has gaps
    std::uint64_t fingerprint = 0;
    std::vector<std::uint64_t> keys; // the usable values ascending, as sortable bits
};

KeptSortedValues kept;

bool hasGaps(const SampleSpan& span) {
    return span.included != span.last - span.first + 1;
}

bool sameObservations(const KeptSortedValues& k, const SampleSpan& span) {
    if (k.first != span.first || k.last != span.last || k.included != span.included ||
        k.count != span.count)
        return false;
    if (!hasGaps(span)) return true;
    return span.flags != nullptr && k.flags.size() == std::size_t(span.last - span.first + 1) &&
           std::memcmp(k.flags.data(), span.flags + span.first,
                       k.flags.size() * sizeof(std::int16_t)) == 0;
}

// The usable values and the fingerprint are read in chunks of this many
// observations on the worker pool; the chunks do not depend on the number
// of threads, and neither does the fingerprint.
constexpr std::int64_t ReadGrain = 1 << 16;

// The observations t whose value at t + lag the statistics read: the
// span's first to last included observation, inside the range after the lag.
struct ReadRange {
    std::int64_t low = 0, high = 0;
    std::size_t size() const { return high > low ? std::size_t(high - low) : 0; }
};

ReadRange readRange(std::int64_t n, const SampleSpan& span, int lag) {
    ReadRange r;
    r.low = std::max({lagLow(lag), span.first, std::int64_t(0)});
    r.high = std::min({lagHigh(n, lag), span.last + 1, span.count});
    return r;
}

// One chunk's part of the fingerprint, and its number of usable values.
struct ChunkPrint {
    std::uint64_t hash = 0;
    std::int64_t usable = 0;
};

constexpr std::uint64_t PrintFactor = 0x9E3779B97F4A7C15ull;

// The values at t + lag over the runs of the span inside observations
// [b, e): four interleaved multiply-rotate lanes over each run (where a run
// starts counts too), folded at the end.
ChunkPrint printChunk(const double* x, const SampleSpan& span, int lag, std::int64_t b,
                      std::int64_t e) {
    constexpr std::uint64_t K = PrintFactor;
    std::uint64_t h[4] = {1, 2, 3, 4};
    ChunkPrint c;
    forEachRun(span, b, e, [&](std::int64_t rb, std::int64_t re) {
        const double* p = x + rb + lag;
        const std::int64_t m = re - rb;
        std::int64_t i = 0, missing = 0;
        for (; i + 4 <= m; i += 4)
            for (int j = 0; j < 4; ++j) {
                const std::uint64_t bits = std::bit_cast<std::uint64_t>(p[i + j]);
                missing += isNA(p[i + j]) ? 1 : 0;
                h[j] = (std::rotl(h[j], 23) ^ bits) * K;
            }
        for (; i < m; ++i) {
            missing += isNA(p[i]) ? 1 : 0;
            h[0] = (std::rotl(h[0], 23) ^ std::bit_cast<std::uint64_t>(p[i])) * K;
        }
        h[1] = (std::rotl(h[1], 23) ^ std::uint64_t(rb)) * K;
        c.usable += m - missing;
        return true;
    });
    std::uint64_t f = std::uint64_t(c.usable);
    for (std::uint64_t lane : h)
        f = (std::rotl(f, 29) ^ lane) * K;
    c.hash = f;
    return c;
}

// The chunks' prints of the read range, in chunk order.
std::vector<ChunkPrint> chunkPrints(const double* x, std::int64_t n, const SampleSpan& span,
                                    int lag) {
    const ReadRange r = readRange(n, span, lag);
    std::vector<ChunkPrint> prints(platform::chunkCount(r.size(), ReadGrain));
    platform::parallelFor(r.size(), ReadGrain, [&](std::size_t begin, std::size_t end) {
        prints[begin / ReadGrain] = printChunk(x, span, lag, r.low + std::int64_t(begin),
                                               r.low + std::int64_t(end));
    });
    return prints;
}

std::uint64_t foldPrints(const std::vector<ChunkPrint>& prints) {
    std::uint64_t f = prints.size();
    for (const ChunkPrint& c : prints)
        f = (std::rotl(f, 29) ^ c.hash) * PrintFactor;
    return f;
}

// The usable values of the series at t + lag over the span, ascending (as
// sortable bits): the kept ones when they still hold, else sorted now and
// kept. Null with error 4 pending when there is no room.
const std::vector<std::uint64_t>* sortedUsableValues(const series& s, const SampleSpan& span,
                                                     int lag) {
    const double* x = s.values();
    const std::int64_t rows = s.rowCount();
    const ModificationStamp stamp = s.modificationStamp();
    const bool same = kept.owner == &s && kept.data == x && kept.rows == rows &&
                      kept.stamp == stamp && kept.lag == lag && sameObservations(kept, span);
    std::vector<ChunkPrint> prints;
    try {
        prints = chunkPrints(x, rows, span, lag);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    const std::uint64_t fingerprint = foldPrints(prints);
    if (same && kept.fingerprint == fingerprint) return &kept.keys;
    kept = KeptSortedValues{};
    KeptSortedValues made;
    std::vector<std::int64_t> offsets;
    try {
        offsets.assign(prints.size() + 1, 0);
        for (std::size_t c = 0; c < prints.size(); ++c)
            offsets[c + 1] = offsets[c] + prints[c].usable;
        made.keys.resize(std::size_t(offsets.back()));
        if (hasGaps(span) && span.flags != nullptr)
            made.flags.assign(span.flags + span.first, span.flags + span.last + 1);
    } catch (const std::bad_alloc&) {
        raiseErrorIfNone(err::OutOfMemory);
        return nullptr;
    }
    // Each chunk writes its usable values where the counts before it end.
    const ReadRange r = readRange(rows, span, lag);
    std::uint64_t* keys = made.keys.data();
    platform::parallelFor(r.size(), ReadGrain, [&](std::size_t begin, std::size_t end) {
        std::uint64_t* out = keys + offsets[begin / ReadGrain];
        forEachRun(span, r.low + std::int64_t(begin), r.low + std::int64_t(end),
                   [&](std::int64_t rb, std::int64_t re) {
                       const double* p = x + lag;
                       for (std::int64_t t = rb; t < re; ++t)
                           if (!isNA(p[t])) *out++ = sortableBits(p[t]);
                       return true;
                   });
    });
    if (!sortKeys(keys, int(made.keys.size()))) return nullptr;
    made.fingerprint = fingerprint;
    made.owner = &s;
    made.data = x;
    made.rows = rows;
    made.stamp = stamp;
    made.lag = lag;
    made.first = span.first;
    made.last = span.last;
    made.included = span.included;
    made.count = span.count;
    kept = std::move(made);
    return &kept.keys;
}

// The k-th smallest of the sorted values (k from 0).
double sortedValue(const std::vector<std::uint64_t>& keys, std::size_t k) {
    return fromSortableBits(keys[k]);
}

double quantileOfSorted(const std::vector<std::uint64_t>& v, int method, double p) {
    const std::int64_t m = std::int64_t(v.size());
    if (m == 0) return NA;
    const double d = quantilePositionOf(method, m, p) - 1;
    if (errorPending() || d < 0 || d > double(m - 1)) return NA;
    const std::size_t k = std::size_t(std::floor(d));
    const double f = d - double(k);
    const double xk = sortedValue(v, k);
    if (std::fabs(f) > 0x1p-52 && k + 1 < v.size()) return (1 - f) * xk + f * sortedValue(v, k + 1);
    return xk;
}

double medianOfSorted(const std::vector<std::uint64_t>& v) {
    const std::size_t m = v.size();
    if (m == 0) return NA;
    if (m % 2 == 1) return sortedValue(v, (m - 1) / 2);
    return (sortedValue(v, m / 2 - 1) + sortedValue(v, m / 2)) / 2;
}

const sample* currentSampleOrError() {
    const sample* s = activeSample();
    if (s == nullptr && !errorPending()) raiseError(err::IllegalSampleSpecification);
    return s;
}

} // namespace

// ---------------------------------------------------------------------------
// Over an explicit sample

double series::maxValueOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    double best = NA;
    bool any = false;
    forEachUsable(values(), rowCount(), sampleSpan(s), lag, [&](double v) {
        if (!any || v > best) best = v;
        any = true;
    });
    return best;
}

double series::minValueOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    double best = NA;
    bool any = false;
    forEachUsable(values(), rowCount(), sampleSpan(s), lag, [&](double v) {
        if (!any || v < best) best = v;
        any = true;
    });
    return best;
}

double series::sumOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    double total = 0;
    std::int64_t count = 0;
    forEachUsable(values(), rowCount(), sampleSpan(s), lag, [&](double v) {
        total += v;
        ++count;
    });
    return count > 0 ? total : NA;
}

double series::meanOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    const Moments m = momentsOf(values(), rowCount(), sampleSpan(s), lag);
    return m.count > 0 ? m.mean : NA;
}

double series::varianceOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    const Moments m = momentsOf(values(), rowCount(), sampleSpan(s), lag);
    return m.count > 0 ? m.variance() : NA;
}

double series::sumOfSquaresOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    double total = 0;
    std::int64_t count = 0;
    forEachUsable(values(), rowCount(), sampleSpan(s), lag, [&](double v) {
        total += v * v;
        ++count;
    });
    return count > 0 ? total : NA;
}

double series::countNonNAOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    std::int64_t count = 0;
    forEachUsable(values(), rowCount(), sampleSpan(s), lag, [&](double) { ++count; });
    return double(count);
}

double series::medianOver(const sample& s, int lag) const {
    if (errorPending()) return NA;
    const std::vector<std::uint64_t>* v = sortedUsableValues(*this, sampleSpan(s), lag);
    return v != nullptr ? medianOfSorted(*v) : NA;
}

double series::quantileOver(const sample& s, double p, int method, int lag) const {
    if (errorPending()) return NA;
    if (!(p >= 0 && p <= 1)) {
        raiseError(err::ProbabilityOutOfRange);
        return NA;
    }
    const std::vector<std::uint64_t>* v = sortedUsableValues(*this, sampleSpan(s), lag);
    return v != nullptr ? quantileOfSorted(*v, method, p) : NA;
}

void forgetKeptSortedValues(const series& s) {
    if (kept.owner == &s) kept = KeptSortedValues{};
}

// ---------------------------------------------------------------------------
// Over the workfile's current sample

namespace {

// A statistic over the workfile's current sample (error 41 without one).
template <class F> double overCurrentSample(F&& statistic) {
    if (errorPending()) return NA;
    const sample* s = currentSampleOrError();
    return s != nullptr ? statistic(*s) : NA;
}

} // namespace

// Each statistic over the current sample is its statistic over a sample.
#define SERIES_OVER_CURRENT_SAMPLE(statistic)                                                      \
    double series::statistic(int lag) const {                                                      \
        return overCurrentSample([&](const sample& s) { return statistic##Over(s, lag); });        \
    }

SERIES_OVER_CURRENT_SAMPLE(maxValue)
SERIES_OVER_CURRENT_SAMPLE(minValue)
SERIES_OVER_CURRENT_SAMPLE(mean)
SERIES_OVER_CURRENT_SAMPLE(median)
SERIES_OVER_CURRENT_SAMPLE(countNonNA)
SERIES_OVER_CURRENT_SAMPLE(sum)
SERIES_OVER_CURRENT_SAMPLE(sumOfSquares)
SERIES_OVER_CURRENT_SAMPLE(variance)

#undef SERIES_OVER_CURRENT_SAMPLE

double series::quantile(double p, int lag, int method) const {
    return overCurrentSample([&](const sample& s) { return quantileOver(s, p, method, lag); });
}

// ---------------------------------------------------------------------------
// Values as a vector

Vector* series::valuesInSample(const sample& s, int keepNA, int lag) const {
    if (errorPending()) return nullptr;
    const SampleSpan span = sampleSpan(s);
    const std::int64_t n = rowCount();
    std::vector<double> picked;
    picked.reserve(std::size_t(std::max<std::int64_t>(span.included, 0)));
    const double* x = values();
    forEachRun(span, 0, n, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t) {
            const std::int64_t at = t + lag;
            const double v = at >= 0 && at < n ? x[at] : NA;
            if (keepNA || !isNA(v)) picked.push_back(v);
        }
        return true;
    });
    auto* result = new Vector(int(picked.size()));
    if (errorPending()) {
        delete result;
        return nullptr;
    }
    std::copy(picked.begin(), picked.end(), result->elements());
    return result;
}

Vector* series::toVector() const {
    if (errorPending()) return nullptr;
    const sample* s = currentSampleOrError();
    return s != nullptr ? valuesInSample(*s, 1, 0) : nullptr;
}

// ---------------------------------------------------------------------------
// Two series

double series::covarianceWith(const nobject& other, int lag, int otherLag, const sample* s,
                              int correlation) const {
    if (errorPending()) return NA;
    if (other.typeCode() != TypeSeries) {
        // The covariance of plain vectors belongs to the matrix library.
        raiseError(err::NotYetImplemented);
        return NA;
    }
    if (s == nullptr) s = currentSampleOrError();
    if (s == nullptr) return NA;
    const auto& y = static_cast<const series&>(other);
    const double* xv = values();
    const double* yv = y.values();
    const std::int64_t nx = rowCount(), ny = y.rowCount();
    const SampleSpan span = sampleSpan(*s);
    const std::int64_t lo = std::max(lagLow(lag), lagLow(otherLag));
    const std::int64_t hi = std::min(lagHigh(nx, lag), lagHigh(ny, otherLag));
    auto each = [&](auto&& f) {
        forEachRun(span, lo, hi, [&](std::int64_t b, std::int64_t e) {
            for (std::int64_t t = b; t < e; ++t) {
                const double a = xv[t + lag], c = yv[t + otherLag];
                if (!isNA(a) && !isNA(c)) f(a, c);
            }
            return true;
        });
    };
    std::int64_t m = 0;
    double sx = 0, sy = 0;
    each([&](double a, double c) {
        ++m;
        sx += a;
        sy += c;
    });
    if (m == 0) return NA;
    const double mm = double(m);
    const double mx0 = sx / mm, my0 = sy / mm;
    double dx = 0, dy = 0;
    each([&](double a, double c) {
        dx += a - mx0;
        dy += c - my0;
    });
    const double mx = mx0 + dx / mm, my = my0 + dy / mm;
    double sxy = 0, sxx = 0, syy = 0;
    each([&](double a, double c) {
        sxy += (a - mx) * (c - my);
        sxx += (a - mx) * (a - mx);
        syy += (c - my) * (c - my);
    });
    const double cxy = (sxy - dx * dy / mm) / mm;
    if (!correlation) return cxy;
    const double cxx = (sxx - dx * dx / mm) / mm;
    const double cyy = (syy - dy * dy / mm) / mm;
    const double product = cxx * cyy;
    return product > 0 ? cxy / std::sqrt(product) : NA;
}

double dotOver(const Vector& v, const nobject& other, const sample& s) {
    if (errorPending()) return NA;
    if (v.typeCode() != TypeSeries || other.typeCode() != TypeSeries) {
        raiseErrorArgs(err::SentToFunctionOperatingOn, vstring(other.typeName()),
                       vstring("SERIES"));
        return NA;
    }
    const auto& x = static_cast<const series&>(v);
    const auto& y = static_cast<const series&>(other);
    const std::int64_t n = std::min(x.rowCount(), y.rowCount());
    const double* xv = x.values();
    const double* yv = y.values();
    double total = 0;
    forEachRun(sampleSpan(s), 0, n, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t)
            if (!isNA(xv[t]) && !isNA(yv[t])) total += xv[t] * yv[t];
        return true;
    });
    return total;
}

double series::dot(const nobject& other) const {
    if (errorPending()) return NA;
    const sample* s = currentSampleOrError();
    return s != nullptr ? dotOver(*this, other, *s) : NA;
}

// ---------------------------------------------------------------------------
// Vector operations over a sample

namespace {

// The values of a one-column vector (a series) at t + shift over a sample.
template <class F> void forEachShifted(const Vector& v, const SampleSpan& span, int shift, F&& f) {
    const std::int64_t n = v.length();
    const double* x = v.elements();
    forEachRun(span, lagLow(shift), lagHigh(n, shift), [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t)
            if (!f(t, x[t + shift])) return false;
        return true;
    });
}

} // namespace

int allIntegerOver(const Vector& v, const sample& s, int shift, int& firstBad, int) {
    if (errorPending()) return 0;
    int result = 1;
    forEachShifted(v, sampleSpan(s), shift, [&](std::int64_t t, double x) {
        if (isNA(x) || x == std::floor(x)) return true;
        firstBad = int(t);
        result = 0;
        return false;
    });
    return result;
}

int isTwoValuedOver(const Vector& v, const sample& s, int shift, int& firstBad, double tolerance,
                    int) {
    if (errorPending()) return 0;
    const SampleSpan span = sampleSpan(s);
    double lo = NA, hi = NA;
    bool any = false;
    forEachShifted(v, span, shift, [&](std::int64_t, double x) {
        if (isNA(x)) return true;
        if (!any || x < lo) lo = x;
        if (!any || x > hi) hi = x;
        any = true;
        return true;
    });
    if (!any) return 1;
    int result = 1;
    forEachShifted(v, span, shift, [&](std::int64_t t, double x) {
        if (isNA(x) || std::fabs(x - lo) <= tolerance || x == hi) return true;
        firstBad = int(t);
        result = 0;
        return false;
    });
    return result;
}

void standardizeInto(const Vector& v, Vector& target, const sample& s, int shift, int useMean,
                     int useScale, int) {
    if (errorPending()) return;
    const SampleSpan span = sampleSpan(s);
    const std::int64_t n = v.length();
    const Moments m = momentsOf(v.elements(), n, span, shift);
    const double centre = useMean ? (m.count > 0 ? m.mean : NA) : 0.0;
    // The sample standard deviation (divisor count - 1).
    const double deviation =
        m.count > 1 ? std::sqrt(m.variance() * double(m.count) / double(m.count - 1)) : NA;
    const bool noScale = useScale && (isNA(deviation) || !(deviation > 0));
    double* out = target.elements();
    const std::int64_t outN = target.length();
    const double* x = v.elements();
    forEachRun(span, 0, outN, [&](std::int64_t b, std::int64_t e) {
        for (std::int64_t t = b; t < e; ++t) {
            const std::int64_t at = t + shift;
            const double value = at >= 0 && at < n ? x[at] : NA;
            if (noScale || isNA(value) || isNA(centre)) {
                out[t] = NA;
            } else {
                out[t] = useScale ? (value - centre) / deviation : value - centre;
            }
        }
        return true;
    });
    target.markModified();
}
