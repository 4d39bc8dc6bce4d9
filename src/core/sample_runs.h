// sample_runs.h - how the series kernels walk a sample: runs of included observations.
//
// A sample keeps one 16-bit flag per observation (1 included). The series
// kernels do not visit observations one by one through the sample: they ask
// for the maximal runs of included observations and work on each run as one
// contiguous block of doubles, so a sample without gaps is a single block
// copy or a single summation loop. The run scan reads the flags sixteen at
// a time. Also here: a sample's date base.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

class basedate;
class sample;
class vstring;

// What the kernels read of a sample.
struct SampleSpan {
    const std::int16_t* flags = nullptr; // one per observation, 1 = included
    std::int64_t first = 0;              // first included observation
    std::int64_t last = -1;              // last included observation
    std::int64_t included = 0;           // number of included observations
    std::int64_t count = 0;              // observations the flags cover
};

SampleSpan sampleSpan(const sample& s);
const std::int16_t* sampleFlags(const sample& s);
const basedate* sampleDateBase(const sample& s);

namespace series_detail {

constexpr std::uint64_t AllIncluded = 0x0001000100010001ull;

// The first observation at or after t and before end whose flag differs
// from `included`, four flags at a time where possible.
inline std::int64_t skipWhile(const std::int16_t* flags, std::int64_t t, std::int64_t end,
                              bool included) {
    const std::uint64_t whole = included ? AllIncluded : 0;
    while (t + 16 <= end) {
        std::uint64_t sixteen[4];
        std::memcpy(sixteen, flags + t, sizeof sixteen);
        if (((sixteen[0] ^ whole) | (sixteen[1] ^ whole) | (sixteen[2] ^ whole) |
             (sixteen[3] ^ whole)) != 0)
            break;
        t += 16;
    }
    while (t + 4 <= end) {
        std::uint64_t four;
        std::memcpy(&four, flags + t, sizeof four);
        if (four != whole) break;
        t += 4;
    }
    if (included) {
        while (t < end && flags[t] == 1)
            ++t;
    } else {
        while (t < end && flags[t] != 1)
            ++t;
    }
    return t;
}

} // namespace series_detail

// Calls f(b, e) for every maximal run b..e-1 of included observations that
// lies inside lo..hi-1; f returns false to stop the walk.
template <class F> void forEachRun(const SampleSpan& s, std::int64_t lo, std::int64_t hi, F&& f) {
    if (s.flags == nullptr) return;
    lo = std::max({lo, s.first, std::int64_t(0)});
    hi = std::min({hi, s.last + 1, s.count});
    std::int64_t t = lo;
    while (t < hi) {
        t = series_detail::skipWhile(s.flags, t, hi, false);
        if (t >= hi) break;
        const std::int64_t b = t;
        t = series_detail::skipWhile(s.flags, t, hi, true);
        if (!f(b, t)) return;
    }
}

// The observations t for which t + lag lies in 0..n-1.
inline std::int64_t lagLow(int lag) {
    return std::max<std::int64_t>(0, -std::int64_t(lag));
}
inline std::int64_t lagHigh(std::int64_t n, int lag) {
    return std::min<std::int64_t>(n, n - lag);
}
