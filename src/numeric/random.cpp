// random.cpp - Knuth's lagged Fibonacci generator, MT19937, MRG32k5a, seeding and normal draws.
//
// The three generators keep their state in this file, constant-initialised,
// so nothing runs before main and the state of a fresh process is fixed:
// Knuth's read pointer rests on a cell holding -1.0 (the first draw refills
// the buffer), the Mersenne Twister's index is 625 (never seeded), the
// MRG32k5a components are zero. `currentDraw` is the draw function of the
// generator RNDSEED selected; `uniformDraw` calls through it.
//
// Knuth's generator produces 1009 values per batch into a buffer and hands
// out the first 100: cell 100 is overwritten with -1.0 as the end-of-batch
// sentinel, so a draw is one load and one sign test. Its arithmetic is exact:
// every value is a multiple of 2^-52 below 1, and the sum of two of them
// needs 53 bits at most. MRG32k5a runs in doubles too; every intermediate of
// its recursions stays below 2^53 in magnitude and is therefore exact.
#include "numeric/random.h"

#include "core/engine_clock.h"
#include "platform/worker_pool.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <vector>

namespace {

// ---- Knuth ----
constexpr int KK = 100;             // the long lag
constexpr int LL = 37;              // the short lag
constexpr int TT = 70;              // squarings beyond the seed's bits, plus one
constexpr int KnuthBatch = 1009;    // values produced per refill
constexpr int KnuthDelivered = 100; // of which the first this many are handed out

constinit double knuthState[KK] = {};
constinit double knuthBuffer[KnuthBatch] = {};
constinit double knuthUnseededCell = -1.0;
constinit const double* knuthRead = &knuthUnseededCell;
// A draw from a generator that was never seeded seeds it first with this
// seed (as the Mersenne Twister does with 4357): an all-zero state would
// give the same value forever, and a normal draw would never end.
constexpr long KnuthDefaultSeed = 4357;
constinit bool knuthSeeded = false;

// (x + y) mod 1 for x, y in [0, 1). The sum is exact and below 2, so
// subtracting 1 when it reaches 1 is the same as subtracting its integer
// part; the select form lets the batch loop run in vector registers.
inline double modSum(double x, double y) {
    const double s = x + y;
    return s >= 1.0 ? s - 1.0 : s;
}

// ---- Mersenne Twister ----
constexpr int MtN = 624;
constexpr int MtM = 397;
constexpr std::uint32_t MtMatrixA = 0x9908b0dfU;
constexpr std::uint32_t MtUpperMask = 0x80000000U;
constexpr std::uint32_t MtLowerMask = 0x7fffffffU;
constexpr int MtNeverSeeded = MtN + 1;
constexpr std::uint32_t MtDefaultSeed = 4357;

constinit std::uint32_t mtState[MtN] = {};
constinit int mtIndex = MtNeverSeeded;

// ---- MRG32k5a ----
constexpr double Mrg1 = 4294949027.0;
constexpr double Mrg2 = 4294934327.0;
constexpr double MrgNorm = 2.3283163396834613e-10; // 1 / (Mrg1 + 1)
constexpr double A12 = 1154721.0;
constexpr double A14 = 1739991.0;
constexpr double A15n = 1108499.0;
constexpr double A21 = 1776413.0;
constexpr double A23 = 865203.0;
constexpr double A25n = 1641052.0;

// Each component from its oldest element [0] to its newest [4].
constinit double mrgFirst[5] = {};
constinit double mrgSecond[5] = {};
constexpr std::uint32_t MrgDefaultSeed = 4357;
constinit bool mrgSeeded = false;

// ---- current generator and normal draw ----
constinit int generatorType = RandomGenerator::Knuth;
using DrawFunction = double (*)();
constinit DrawFunction currentDraw = knuthRanfNext;
constinit double cachedNormal = 0.0;
constinit int noCachedNormal = 1;

// A seed that differs between runs: half the engine clock's seconds plus a
// term from the system's entropy source (and a count of calls, so two clock
// seeds within one second differ too). Kept below 2^30, the range of seeds
// Knuth's seeding was designed for.
int clockSeed() {
    static std::uint32_t calls = 0;
    std::uint64_t varying = ++calls * 2654435761U;
    try {
        std::random_device device;
        varying += device();
    } catch (const std::exception&) {
        // No entropy source: the clock and the count still vary the seed.
    }
    const std::uint64_t half = static_cast<std::uint64_t>(engineTimeSeconds() / 2);
    return static_cast<int>((half + varying) & 0x3fffffffU);
}

// |seed| without overflow for the most negative int.
std::uint32_t seedMagnitude(int seed) {
    const std::uint32_t bits = static_cast<std::uint32_t>(seed);
    return seed < 0 ? 0U - bits : bits;
}

} // namespace

// ---------------------------------------------------------------------------
// Knuth's lagged Fibonacci generator

void knuthRanfArray(double* aa, int n) {
    assert(n >= KK);
    int i = 0;
    int j = 0;
    for (; j < KK; ++j)
        aa[j] = knuthState[j];
    for (; j < n; ++j)
        aa[j] = modSum(aa[j - KK], aa[j - LL]);
    for (; i < LL; ++i, ++j)
        knuthState[i] = modSum(aa[j - KK], aa[j - LL]);
    for (; i < KK; ++i, ++j)
        knuthState[i] = modSum(aa[j - KK], knuthState[i - LL]);
}

// The state is z^e mod (z^100 + z^37 + 1) for an exponent made from the
// seed's bits followed by TT - 1 squarings, built in a buffer of 2 KK - 1
// cells. `parity` holds each cell's lowest bit (0 or one ulp), which decides
// where the reduction adds; values are otherwise carried along so that the
// state's higher bits are well mixed.
void knuthRanfStart(long seed) {
    knuthSeeded = true;
    double u[KK + KK - 1];
    double parity[KK + KK - 1];
    const double ulp = (1.0 / (1L << 30)) / (1L << 22); // 2^-52
    double ss = 2.0 * ulp * (static_cast<double>(seed) + 2.0);

    int j = 0;
    for (; j < KK; ++j) {
        u[j] = ss;
        parity[j] = 0.0;
        ss += ss;
        if (ss >= 1.0) ss -= 1.0 - 2 * ulp; // cyclic shift of 51 bits
    }
    for (; j < KK + KK - 1; ++j)
        u[j] = parity[j] = 0.0;
    u[1] += ulp; // make u[1], and only u[1], odd
    parity[1] = ulp;

    long s = seed;
    int t = TT - 1;
    while (t) {
        for (j = KK - 1; j > 0; --j) { // square
            parity[j + j] = parity[j];
            u[j + j] = u[j];
        }
        for (j = KK + KK - 2; j > KK - LL; j -= 2) {
            parity[KK + KK - 1 - j] = 0.0;
            u[KK + KK - 1 - j] = u[j] - parity[j];
        }
        for (j = KK + KK - 2; j >= KK; --j) {
            if (parity[j] == 0.0) continue;
            parity[j - (KK - LL)] = ulp - parity[j - (KK - LL)];
            u[j - (KK - LL)] = modSum(u[j - (KK - LL)], u[j]);
            parity[j - KK] = ulp - parity[j - KK];
            u[j - KK] = modSum(u[j - KK], u[j]);
        }
        if (s & 1) { // multiply by z
            for (j = KK; j > 0; --j) {
                parity[j] = parity[j - 1];
                u[j] = u[j - 1];
            }
            parity[0] = parity[KK]; // shift the buffer cyclically
            u[0] = u[KK];
            if (parity[KK] != 0.0) {
                parity[LL] = ulp - parity[LL];
                u[LL] = modSum(u[LL], u[KK]);
            }
        }
        if (s)
            s >>= 1;
        else
            --t;
    }
    for (j = 0; j < LL; ++j)
        knuthState[j + KK - LL] = u[j];
    for (; j < KK; ++j)
        knuthState[j - LL] = u[j];
}

namespace {

// One batch of the generator for the draw buffer: the first 100 values of
// knuthRanfArray(buffer, 1009) into out, and the state advanced past the
// 1009. The values are multiples of 2^-52 below 1, so the batch runs on
// their 52-bit integer numerators, where (x + y) mod 1 is an add and a
// mask, four lanes at a time; the results are the same bits as the
// floating-point form's.
void knuthDeliveredBatch(double* out) {
    using Lanes = std::uint64_t __attribute__((vector_size(32)));
    constexpr double Scale = 4503599627370496.0; // 2^52
    constexpr std::uint64_t Mask = (std::uint64_t(1) << 52) - 1;
    std::uint64_t a[KnuthBatch];
    for (int j = 0; j < KK; ++j) {
        out[j] = knuthState[j];
        a[j] = static_cast<std::uint64_t>(knuthState[j] * Scale);
    }
    int j = KK;
    // a[j] needs a[j - 37] at the nearest, so four lanes never overlap.
    for (; j + 4 <= KnuthBatch; j += 4) {
        Lanes x, y;
        std::memcpy(&x, a + j - KK, sizeof x);
        std::memcpy(&y, a + j - LL, sizeof y);
        const Lanes r = (x + y) & Mask;
        std::memcpy(a + j, &r, sizeof r);
    }
    for (; j < KnuthBatch; ++j)
        a[j] = (a[j - KK] + a[j - LL]) & Mask;
    std::uint64_t next[KK];
    int i = 0;
    for (; i < LL; ++i, ++j)
        next[i] = (a[j - KK] + a[j - LL]) & Mask;
    for (; i < KK; ++i, ++j)
        next[i] = (a[j - KK] + next[i - LL]) & Mask;
    for (i = 0; i < KK; ++i)
        knuthState[i] = static_cast<double>(next[i]) / Scale;
}

} // namespace

double knuthRanfCycle() {
    knuthDeliveredBatch(knuthBuffer);
    knuthBuffer[KnuthDelivered] = -1.0;
    knuthRead = knuthBuffer + 1;
    return knuthBuffer[0];
}

double knuthRanfNext() {
    if (*knuthRead >= 0.0) return *knuthRead++;
    if (!knuthSeeded) knuthRanfStart(KnuthDefaultSeed);
    return knuthRanfCycle();
}

// ---------------------------------------------------------------------------
// Mersenne Twister

void seedMersenneTwister(std::uint32_t x) {
    for (int i = 0; i < MtN; ++i) {
        mtState[i] = x & 0xffff0000U;
        x = 69069U * x + 1U;
        mtState[i] |= (x & 0xffff0000U) >> 16;
        x = 69069U * x + 1U;
    }
    mtIndex = MtN;
}

namespace {

inline std::uint32_t mtTwist(std::uint32_t upper, std::uint32_t lower, std::uint32_t far) {
    const std::uint32_t y = (upper & MtUpperMask) | (lower & MtLowerMask);
    return far ^ (y >> 1) ^ ((y & 1U) ? MtMatrixA : 0U);
}

void mtRegenerate() {
    int k = 0;
    for (; k < MtN - MtM; ++k)
        mtState[k] = mtTwist(mtState[k], mtState[k + 1], mtState[k + MtM]);
    for (; k < MtN - 1; ++k)
        mtState[k] = mtTwist(mtState[k], mtState[k + 1], mtState[k + (MtM - MtN)]);
    mtState[MtN - 1] = mtTwist(mtState[MtN - 1], mtState[0], mtState[MtM - 1]);
    mtIndex = 0;
}

} // namespace

double mersenneTwisterNext() {
    if (mtIndex >= MtN) {
        if (mtIndex == MtNeverSeeded) seedMersenneTwister(MtDefaultSeed);
        mtRegenerate();
    }
    std::uint32_t y = mtState[mtIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return static_cast<double>(y) * 2.3283064365386963e-10; // 2^-32
}

// ---------------------------------------------------------------------------
// MRG32k5a

void seedMrg32k5a(std::uint32_t x) {
    mrgSeeded = true;
    for (int i = 0; i < 5; ++i) {
        x = 1664525U * x + 1013904223U;
        mrgFirst[i] = static_cast<double>(x % 4294949027U);
    }
    for (int i = 0; i < 5; ++i) {
        x = 1664525U * x + 1013904223U;
        mrgSecond[i] = static_cast<double>(x % 4294934327U);
    }
}

namespace {

// p mod m for an integral p with |p| < 2^53.
inline double reduce(double p, double m) {
    const long k = static_cast<long>(p / m);
    p -= static_cast<double>(k) * m;
    return p < 0.0 ? p + m : p;
}

// Drops the oldest element of a component and appends the newest.
inline void push(double* component, double newest) {
    component[0] = component[1];
    component[1] = component[2];
    component[2] = component[3];
    component[3] = component[4];
    component[4] = newest;
}

} // namespace

double mrg32k5aNext() {
    if (!mrgSeeded) seedMrg32k5a(MrgDefaultSeed);
    double* s1 = mrgFirst;
    double* s2 = mrgSecond;

    // x[n] = a12 x[n-2] + a14 x[n-4] - a15n x[n-5] mod m1; subtracting a14 m1
    // before adding the a14 term keeps the sum below 2^53.
    double p1 = A12 * s1[3] - A15n * s1[0];
    if (p1 > 0.0) p1 -= A14 * Mrg1;
    p1 += A14 * s1[1];
    p1 = reduce(p1, Mrg1);
    push(s1, p1);

    // y[n] = a21 y[n-1] + a23 y[n-3] - a25n y[n-5] mod m2.
    double p2 = A21 * s2[4] - A25n * s2[0];
    if (p2 > 0.0) p2 -= A21 * Mrg2;
    p2 += A23 * s2[2];
    p2 = reduce(p2, Mrg2);
    push(s2, p2);

    if (p1 <= p2) return (p1 - p2 + Mrg1) * MrgNorm;
    return (p1 - p2) * MrgNorm;
}

// ---------------------------------------------------------------------------
// The current generator

double uniformDraw() {
    return currentDraw();
}

int randomGeneratorType() {
    return generatorType;
}

void selectRandomGenerator(int type) {
    switch (type) {
    case RandomGenerator::MersenneTwister:
        generatorType = RandomGenerator::MersenneTwister;
        currentDraw = mersenneTwisterNext;
        break;
    case RandomGenerator::Mrg32k5a:
        generatorType = RandomGenerator::Mrg32k5a;
        currentDraw = mrg32k5aNext;
        break;
    default:
        generatorType = RandomGenerator::Knuth;
        currentDraw = knuthRanfNext;
        break;
    }
}

void seedRandom(int seed) {
    noCachedNormal = 1;
    if (seed == ClockSeed) seed = clockSeed();
    const std::uint32_t magnitude = seedMagnitude(seed);
    switch (generatorType) {
    case RandomGenerator::Knuth:
        knuthRanfStart(static_cast<long>(magnitude));
        // The first values after ranf_start are the least mixed: the stream
        // starts at its 254th value.
        knuthRanfCycle();
        for (int i = 0; i < 252; ++i)
            knuthRanfNext();
        break;
    case RandomGenerator::Mrg32k5a:
        seedMrg32k5a(magnitude);
        break;
    default:
        seedMersenneTwister(magnitude);
        break;
    }
}

// Marsaglia's polar method: a point uniform in the unit disc gives two
// independent deviates; the second is kept for the next call.
double drawStandardNormal() {
    if (noCachedNormal == 0) {
        noCachedNormal = 1;
        return cachedNormal;
    }
    noCachedNormal = 0;
    double p = 0.0;
    double q = 0.0;
    double r = 0.0;
    do {
        p = 2.0 * uniformDraw() - 1.0;
        q = 2.0 * uniformDraw() - 1.0;
        r = p * p + q * q;
    } while (r >= 1.0 || r == 0.0);
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    cachedNormal = q * f;
    return p * f;
}

// ---------------------------------------------------------------------------
// Many normal deviates at once

namespace {

// The accept-reject half of the polar method, run in sequence on the
// generator: pair i leaves p in out[2i], q in out[2i + 1] and r in
// radius[i]. `draw` is the current generator's draw.
template <class Draw>
void polarCandidates(double* out, double* radius, std::size_t pairs, Draw draw) {
    for (std::size_t i = 0; i < pairs; ++i) {
        double p = 0.0;
        double q = 0.0;
        double r = 0.0;
        do {
            p = 2.0 * draw() - 1.0;
            q = 2.0 * draw() - 1.0;
            r = p * p + q * q;
        } while (r >= 1.0 || r == 0.0);
        out[2 * i] = p;
        out[2 * i + 1] = q;
        radius[i] = r;
    }
}

} // namespace

void drawStandardNormals(double* out, std::size_t count) {
    std::size_t i = 0;
    if (count > 0 && noCachedNormal == 0) {
        noCachedNormal = 1;
        out[i++] = cachedNormal;
    }
    const std::size_t pairs = (count - i) / 2;
    if (pairs > 0) {
        static std::vector<double> radius;
        if (radius.size() < pairs) radius.resize(pairs);
        double* o = out + i;
        if (currentDraw == knuthRanfNext) {
            polarCandidates(o, radius.data(), pairs, [] {
                const double u = *knuthRead;
                if (u >= 0.0) {
                    ++knuthRead;
                    return u;
                }
                return knuthRanfNext();
            });
        } else {
            polarCandidates(o, radius.data(), pairs, [] { return currentDraw(); });
        }
        // The scaling touches each pair alone, so the chunks may run on any
        // thread without changing a bit.
        const double* rad = radius.data();
        platform::parallelFor(pairs, 16384, [o, rad](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const double r = rad[k];
                const double f = std::sqrt(-2.0 * std::log(r) / r);
                o[2 * k] *= f;
                o[2 * k + 1] *= f;
            }
        });
        i += 2 * pairs;
    }
    if (i < count) out[i] = drawStandardNormal();
}
