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

#include <algorithm>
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
// Runs of at least this many normal pairs take Knuth's stream on the worker pool.
constexpr std::size_t KnuthParallelPairs = 1 << 15;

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

// The factor that turns a polar candidate (p, q) with p^2 + q^2 = r into
// two deviates.
inline double polarScale(double r) {
    return std::sqrt(-2.0 * std::log(r) / r);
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

constexpr double KnuthScale = 4503599627370496.0; // 2^52
constexpr std::uint64_t KnuthMask = (std::uint64_t(1) << 52) - 1;

// One batch of the generator on the 52-bit integer numerators of the
// values (they are multiples of 2^-52 below 1, so (x + y) mod 1 is an add
// and a mask, four lanes at a time, with the same bits as the
// floating-point form): the first 100 values of knuthRanfArray(buffer,
// 1009) into out as doubles, and the state advanced past the 1009. The
// state after the batch is the recurrence's next 100 values, so the loop
// simply runs on to value 1108. The four values 37 back of a lane group
// straddle two earlier groups; they are put together from those two
// aligned groups, as loads across two recent stores would stall. Numerators
// below 2^52 pass to and from doubles exactly through the bits of 2^52 + x.
// Eight-lane integer adds where the processor has them; the bits are the
// same either way. (Not under the thread sanitizer, whose runtime is not
// ready when the loader runs the clones' resolver.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define QUARIX_KNUTH_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define QUARIX_KNUTH_CLONES
#endif

using KnuthLanes = std::uint64_t __attribute__((vector_size(32)));
using KnuthDoubles = double __attribute__((vector_size(32)));
constexpr std::uint64_t TwoTo52Bits = 0x4330000000000000ULL; // the bits of 2^52
constexpr int KnuthRun = KnuthBatch + KK + 3;                  // a multiple of four

// out[j] = x[j] / 2^52 for the KK numerators below 2^52.
inline void numeratorsToDoubles(const std::uint64_t* x, double* out) {
    const KnuthDoubles two52 = KnuthDoubles{} + KnuthScale;
    for (int j = 0; j < KK; j += 4) {
        KnuthLanes v;
        std::memcpy(&v, x + j, sizeof v);
        const KnuthDoubles d = ((KnuthDoubles)(v | TwoTo52Bits) - two52) * (1.0 / KnuthScale);
        std::memcpy(out + j, &d, sizeof d);
    }
}

QUARIX_KNUTH_CLONES
void knuthBatchNumerators(std::uint64_t* state, double* out) {
    static_assert(KK % 4 == 0 && KnuthRun % 4 == 0 && KnuthRun >= KnuthBatch + KK);
    alignas(32) std::uint64_t a[KnuthRun];
    std::memcpy(a, state, KK * sizeof *state);
    numeratorsToDoubles(a, out);
    // a[j] = a[j - 100] + a[j - 37]; j - 40 and j - 36 start aligned groups.
    for (int j = KK; j < KnuthRun; j += 4) {
        KnuthLanes x, low, high;
        std::memcpy(&x, a + j - KK, sizeof x);
        std::memcpy(&low, a + j - (LL + 3), sizeof low);
        std::memcpy(&high, a + j - (LL - 1), sizeof high);
        const KnuthLanes y = __builtin_shufflevector(low, high, 3, 4, 5, 6);
        const KnuthLanes r = (x + y) & KnuthMask;
        std::memcpy(a + j, &r, sizeof r);
    }
    std::memcpy(state, a + KnuthBatch, KK * sizeof *state);
}

// A batch on the double state of the generator, as knuthRanfArray would
// leave it.
QUARIX_KNUTH_CLONES
void knuthDeliveredBatch(double* out) {
    alignas(32) std::uint64_t state[KK];
    const KnuthDoubles two52 = KnuthDoubles{} + KnuthScale;
    for (int j = 0; j < KK; j += 4) {
        KnuthDoubles d;
        std::memcpy(&d, knuthState + j, sizeof d);
        const KnuthLanes x = (KnuthLanes)(d * two52 + two52) & KnuthMask;
        std::memcpy(state + j, &x, sizeof x);
    }
    knuthBatchNumerators(state, out);
    numeratorsToDoubles(state, knuthState);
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

namespace {

// Calls copy(saved, live, bytes) for each part of the generators' state:
// the saved copy's and the live one's.
template <class Copy> void forEachStatePart(RandomState& s, Copy copy) {
    static_assert(sizeof s.knuthState == sizeof knuthState && sizeof s.mtState == sizeof mtState);
    // Only the delivered values and the sentinel after them are ever read.
    static_assert(sizeof s.knuthBuffer == (KnuthDelivered + 1) * sizeof(double));
    copy(s.knuthState, knuthState, sizeof knuthState);
    copy(s.knuthBuffer, knuthBuffer, sizeof s.knuthBuffer);
    copy(&s.knuthRead, &knuthRead, sizeof knuthRead);
    copy(&s.knuthSeeded, &knuthSeeded, sizeof knuthSeeded);
    copy(s.mtState, mtState, sizeof mtState);
    copy(&s.mtIndex, &mtIndex, sizeof mtIndex);
    copy(s.mrgFirst, mrgFirst, sizeof mrgFirst);
    copy(s.mrgSecond, mrgSecond, sizeof mrgSecond);
    copy(&s.mrgSeeded, &mrgSeeded, sizeof mrgSeeded);
    copy(&s.cachedNormal, &cachedNormal, sizeof cachedNormal);
    copy(&s.noCachedNormal, &noCachedNormal, sizeof noCachedNormal);
}

} // namespace

RandomState saveRandomState() {
    RandomState s;
    forEachStatePart(s, [](void* saved, const void* live, std::size_t n) { std::memcpy(saved, live, n); });
    return s;
}

void restoreRandomState(const RandomState& state) {
    RandomState s = state;
    forEachStatePart(s, [](const void* saved, void* live, std::size_t n) { std::memcpy(live, saved, n); });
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

namespace {

// The accept-reject step of the polar method: p and q are drawn uniform in
// (-1, 1), p first, until r = p^2 + q^2 lies in (0, 1); returns r.
// `draw` is the generator's draw.
template <class Draw> double polarPoint(double& p, double& q, Draw draw) {
    double r = 0.0;
    do {
        p = 2.0 * draw() - 1.0;
        q = 2.0 * draw() - 1.0;
        r = p * p + q * q;
    } while (r >= 1.0 || r == 0.0);
    return r;
}

} // namespace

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
    const double r = polarPoint(p, q, [] { return uniformDraw(); });
    const double f = polarScale(r);
    cachedNormal = q * f;
    return p * f;
}

// ---------------------------------------------------------------------------
// Many normal deviates at once

namespace {

// The accept-reject half of the polar method, run in sequence on the
// generator: pair i leaves p in out[2i], q in out[2i + 1] and r in
// radius[i].
template <class Draw>
void polarCandidates(double* out, double* radius, std::size_t pairs, Draw draw) {
    for (std::size_t i = 0; i < pairs; ++i)
        radius[i] = polarPoint(out[2 * i], out[2 * i + 1], draw);
}


// polarCandidates on Knuth's stream, read straight from the generator's
// buffer: the attempts of a batch are tested without a branch (each writes
// its candidate where the next accepted pair goes and moves on when it is
// accepted), and a pair whose second value starts the next batch is drawn
// across the refill. The generator is left just past the attempt that gave
// the last pair, as the draws one by one leave it.
void knuthPolarCandidates(double* out, double* radius, std::size_t pairs) {
    if (!knuthSeeded || knuthRead < knuthBuffer || knuthRead > knuthBuffer + KnuthDelivered) {
        polarCandidates(out, radius, pairs, [] { return knuthRanfNext(); });
        return;
    }
    auto refill = [] {
        knuthDeliveredBatch(knuthBuffer);
        knuthBuffer[KnuthDelivered] = -1.0;
        knuthRead = knuthBuffer;
    };
    std::size_t k = 0;
    while (k < pairs) {
        const std::size_t at = static_cast<std::size_t>(knuthRead - knuthBuffer);
        if (at >= static_cast<std::size_t>(KnuthDelivered)) {
            refill();
            continue;
        }
        if (at + 1 == static_cast<std::size_t>(KnuthDelivered)) {
            const double u = knuthBuffer[at];
            refill();
            const double w = *knuthRead++;
            const double p = 2.0 * u - 1.0;
            const double q = 2.0 * w - 1.0;
            const double r = p * p + q * q;
            if (r < 1.0 && r != 0.0) {
                out[2 * k] = p;
                out[2 * k + 1] = q;
                radius[k++] = r;
            }
            continue;
        }
        const double* u = knuthRead;
        const std::size_t attempts = (static_cast<std::size_t>(KnuthDelivered) - at) / 2;
        std::size_t a = 0;
        while (a < attempts) {
            const double p = 2.0 * u[2 * a] - 1.0;
            const double q = 2.0 * u[2 * a + 1] - 1.0;
            const double r = p * p + q * q;
            ++a;
            out[2 * k] = p;
            out[2 * k + 1] = q;
            radius[k] = r;
            k += (r < 1.0) & (r != 0.0);
            if (k == pairs) break;
        }
        knuthRead = u + 2 * a;
    }
}

// ---- Knuth's stream in parallel ----
//
// The generator is linear: x[n] = (x[n-100] + x[n-37]) mod 2^52 on the
// numerators, so z^J mod (z^100 - z^63 - 1), with coefficients mod 2^52,
// gives x[m + J] = sum c_i x[m + i] for every m. With it a batch's state is
// found from the state J = 1009 d positions earlier without running the d
// batches between, and long runs of the stream are made in segments on the
// worker pool, each from its own jumped state: the same values, bit for bit,
// that one batch after another gives.

using KnuthPoly = std::vector<std::uint64_t>; // KK coefficients

// The product of two remainders, reduced by z^100 = z^63 + 1.
KnuthPoly knuthPolyProduct(const KnuthPoly& a, const KnuthPoly& b) {
    std::uint64_t t[2 * KK - 1] = {};
    for (int i = 0; i < KK; ++i) {
        const std::uint64_t ai = a[std::size_t(i)];
        if (ai == 0) continue;
        for (int j = 0; j < KK; ++j)
            t[i + j] += ai * b[std::size_t(j)];
    }
    // Products wrap mod 2^64, of which 2^52 is a divisor.
    for (int d = 2 * KK - 2; d >= KK; --d) {
        t[d - LL] += t[d];
        t[d - KK] += t[d];
    }
    KnuthPoly r(KK);
    for (int i = 0; i < KK; ++i)
        r[std::size_t(i)] = t[i] & KnuthMask;
    return r;
}

// z^exponent mod (z^100 - z^63 - 1).
KnuthPoly knuthJumpPolynomial(std::uint64_t exponent) {
    KnuthPoly r(KK, 0);
    r[0] = 1;
    int top = 63;
    while (top >= 0 && ((exponent >> top) & 1) == 0)
        --top;
    for (int bit = top; bit >= 0; --bit) {
        r = knuthPolyProduct(r, r);
        if ((exponent >> bit) & 1) {
            // Times z: the top coefficient wraps to z^63 and z^0.
            const std::uint64_t wrap = r[KK - 1];
            for (int i = KK - 1; i > 0; --i)
                r[std::size_t(i)] = r[std::size_t(i - 1)];
            r[0] = wrap;
            r[std::size_t(KK - LL)] = (r[std::size_t(KK - LL)] + wrap) & KnuthMask;
        }
    }
    return r;
}

// The polynomials of jumps by 0, step, 2 step, ... batches, count of them:
// a run of the same length asks the same ones again, so the last set is
// kept.
const std::vector<KnuthPoly>& knuthJumps(std::size_t step, std::size_t count) {
    static std::size_t keptStep = 0;
    static std::vector<KnuthPoly> kept;
    if (keptStep != step) {
        kept.clear();
        keptStep = step;
    }
    while (kept.size() < count)
        kept.push_back(knuthJumpPolynomial(std::uint64_t(kept.size() * step) * KnuthBatch));
    return kept;
}

// The state a jump by the polynomial c puts after `state` (numerators).
void knuthJumpState(const std::uint64_t* state, const KnuthPoly& c, std::uint64_t* out) {
    std::uint64_t x[2 * KK - 1];
    std::memcpy(x, state, KK * sizeof *state);
    for (int j = KK; j < 2 * KK - 1; ++j)
        x[j] = (x[j - KK] + x[j - LL]) & KnuthMask;
    for (int i = 0; i < KK; ++i) {
        std::uint64_t sum = 0;
        for (int j = 0; j < KK; ++j)
            sum += c[std::size_t(j)] * x[i + j];
        out[i] = sum & KnuthMask;
    }
}

// `pairs` pairs of deviates from Knuth's stream, made on the worker pool,
// with the generator left where the draws one by one would leave it. False
// when the stream cannot be taken this way (not seeded yet); nothing is
// then drawn. `radius` is scratch room for `pairs` values.
bool knuthParallelNormals(double* out, double* radius, std::size_t pairs) {
    if (!knuthSeeded || knuthRead < knuthBuffer || knuthRead > knuthBuffer + KnuthDelivered)
        return false;
    const std::size_t left = static_cast<std::size_t>(knuthBuffer + KnuthDelivered - knuthRead);
    // About 4/pi attempts per pair, two values each, and a margin far
    // beyond the spread of the count; a shortfall is drawn one by one.
    const double wanted = 2.0 * 1.2732395447351628 * double(pairs) * 1.01 + 4096.0;
    const std::size_t batches =
        wanted > double(left) ? static_cast<std::size_t>((wanted - double(left)) / KnuthDelivered) + 1 : 1;
    // Kept between runs: a fresh 5 MB each time would cost its page
    // faults again (all draws run on the engine thread).
    static std::vector<double> u;
    u.resize(left + batches * KnuthDelivered);
    std::copy(knuthRead, static_cast<const double*>(knuthBuffer + KnuthDelivered), u.begin());

    std::uint64_t first[KK];
    for (int j = 0; j < KK; ++j)
        first[j] = static_cast<std::uint64_t>(knuthState[j] * KnuthScale);
    // Segments of batches, each from its own jumped state; the state at
    // every eighth batch is kept for the position the draws end at.
    constexpr std::size_t Checkpoint = 8;
    const std::size_t segmentBatches =
        std::max<std::size_t>(Checkpoint, (batches / 64 + Checkpoint - 1) / Checkpoint * Checkpoint);
    const std::size_t segments = (batches + segmentBatches - 1) / segmentBatches;
    static std::vector<std::uint64_t> checkpoints;
    checkpoints.resize(((batches + Checkpoint - 1) / Checkpoint + 1) * KK);
    const std::vector<KnuthPoly>& jumps = knuthJumps(segmentBatches, segments);
    platform::parallelFor(segments, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t g = begin; g < end; ++g) {
            std::uint64_t state[KK];
            knuthJumpState(first, jumps[g], state);
            const std::size_t stop = std::min(batches, (g + 1) * segmentBatches);
            for (std::size_t b = g * segmentBatches; b < stop; ++b) {
                if (b % Checkpoint == 0)
                    std::memcpy(checkpoints.data() + b / Checkpoint * KK, state, sizeof state);
                knuthBatchNumerators(state, u.data() + left + b * KnuthDelivered);
            }
            if (stop == batches && batches % Checkpoint == 0)
                std::memcpy(checkpoints.data() + batches / Checkpoint * KK, state, sizeof state);
        }
    });

    // Accept or reject the attempts (two values each) in chunks: a count
    // per chunk, their running sums, then the accepted ones written where
    // the sums put them.
    const std::size_t attempts = u.size() / 2;
    constexpr std::size_t Chunk = 16384;
    const std::size_t chunks = (attempts + Chunk - 1) / Chunk;
    auto accepted = [](std::size_t a, double& p, double& q, double& r) {
        p = 2.0 * u[2 * a] - 1.0;
        q = 2.0 * u[2 * a + 1] - 1.0;
        r = p * p + q * q;
        return r < 1.0 && r != 0.0;
    };
    std::vector<std::size_t> counts(chunks + 1, 0);
    platform::parallelFor(chunks, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) {
            std::size_t n = 0;
            double p, q, r;
            for (std::size_t a = c * Chunk; a < std::min(attempts, (c + 1) * Chunk); ++a)
                n += accepted(a, p, q, r) ? 1 : 0;
            counts[c + 1] = n;
        }
    });
    for (std::size_t c = 0; c < chunks; ++c)
        counts[c + 1] += counts[c];
    const std::size_t made = std::min(pairs, counts[chunks]);
    std::size_t usedAttempts = attempts;
    platform::parallelFor(chunks, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t c = begin; c < end; ++c) {
            std::size_t k = counts[c];
            if (k >= made) continue;
            double p, q, r;
            for (std::size_t a = c * Chunk; a < std::min(attempts, (c + 1) * Chunk) && k < made;
                 ++a) {
                if (!accepted(a, p, q, r)) continue;
                const double f = polarScale(r);
                out[2 * k] = p * f;
                out[2 * k + 1] = q * f;
                if (++k == made && made == pairs) usedAttempts = a + 1;
            }
        }
    });

    // The generator where the draws one by one would stand: within the
    // buffer left, or inside the batch that held the last value used.
    const std::size_t used = 2 * usedAttempts;
    if (used <= left) {
        knuthRead += used;
    } else {
        const std::size_t batch = (used - left - 1) / KnuthDelivered;
        const std::size_t next = used - left - batch * KnuthDelivered;
        std::copy(u.begin() + std::ptrdiff_t(left + batch * KnuthDelivered),
                  u.begin() + std::ptrdiff_t(left + (batch + 1) * KnuthDelivered), knuthBuffer);
        knuthBuffer[KnuthDelivered] = -1.0;
        knuthRead = knuthBuffer + next;
        std::uint64_t state[KK];
        const std::size_t from = (batch + 1) / Checkpoint * Checkpoint;
        std::memcpy(state, checkpoints.data() + from / Checkpoint * KK, sizeof state);
        double scratch[KK];
        for (std::size_t b = from; b < batch + 1; ++b)
            knuthBatchNumerators(state, scratch);
        for (int j = 0; j < KK; ++j)
            knuthState[j] = static_cast<double>(state[j]) / KnuthScale;
    }
    if (made < pairs) {
        polarCandidates(out + 2 * made, radius + made, pairs - made, [] { return knuthRanfNext(); });
        for (std::size_t k = made; k < pairs; ++k) {
            const double f = polarScale(radius[k]);
            out[2 * k] *= f;
            out[2 * k + 1] *= f;
        }
    }
    return true;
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
        if (currentDraw == knuthRanfNext && pairs >= KnuthParallelPairs &&
            knuthParallelNormals(o, radius.data(), pairs)) {
            // Made and scaled on the worker pool.
            i += 2 * pairs;
            if (i < count) out[i] = drawStandardNormal();
            return;
        }
        if (currentDraw == knuthRanfNext) {
            knuthPolarCandidates(o, radius.data(), pairs);
        } else {
            polarCandidates(o, radius.data(), pairs, [] { return currentDraw(); });
        }
        // The scaling touches each pair alone, so the chunks may run on any
        // thread without changing a bit.
        const double* rad = radius.data();
        platform::parallelFor(pairs, 16384, [o, rad](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const double f = polarScale(rad[k]);
                o[2 * k] *= f;
                o[2 * k + 1] *= f;
            }
        });
        i += 2 * pairs;
    }
    if (i < count) out[i] = drawStandardNormal();
}
