// random.h - the process-wide uniform generator, its seeding and the standard normal draw.
//
// Every random number of the engine comes from one uniform generator,
// chosen among three by RNDSEED: Knuth's lagged Fibonacci generator (type 0,
// the default), the Mersenne Twister MT19937 (type 1) and L'Ecuyer's
// MRG32k5a (type 2). `uniformDraw` draws from the current one;
// `drawStandardNormal` builds normal deviates on it by the polar method and
// hands them out in pairs. `selectRandomGenerator` switches generators
// without seeding; `seedRandom` seeds the current one (the same seed and
// generator give the same stream again). Start-up selects Knuth's generator
// and seeds it from the clock.
//
// The state is one instance per process, shared by every consumer in the
// order of their calls; it has no lock, as all consumers run on the engine
// thread, or on one worker of a job the engine thread waits for (a series
// formula's draws made beside the rest of its work).
#pragma once

#include <cstddef>
#include <cstdint>

// One draw of the current generator, a double in [0, 1) (MRG32k5a: (0, 1)).
double uniformDraw();
// One standard normal deviate. Deviates come in pairs: a call after seeding
// computes a new pair and returns its first element, the next call returns
// the second.
double drawStandardNormal();
// Fills out[0..count-1] with the deviates `count` calls of
// drawStandardNormal would return, in that order and bit for bit (a pair
// left half used stays cached for the next call); the logarithms of long
// runs are taken on the worker pool.
void drawStandardNormals(double* out, std::size_t count);
// The state of every generator and the cached deviate, for draws that may
// have to be taken back: restoring it puts the stream where it was saved.
struct RandomState {
    double knuthState[100];
    double knuthBuffer[101];
    const double* knuthRead;
    bool knuthSeeded;
    std::uint32_t mtState[624];
    int mtIndex;
    double mrgFirst[5], mrgSecond[5];
    bool mrgSeeded;
    double cachedNormal;
    int noCachedNormal;
};
RandomState saveRandomState();
void restoreRandomState(const RandomState& state);
// 1: the Mersenne Twister; 2: MRG32k5a; any other value: Knuth's generator.
// Does not seed.
void selectRandomGenerator(int type);
// Seeds the current generator with |seed| (-999: a seed taken from the
// clock that differs between runs) and drops a cached normal deviate.
void seedRandom(int seed);
// The current generator: 0 Knuth, 1 Mersenne Twister, 2 MRG32k5a.
int randomGeneratorType();

namespace RandomGenerator {
constexpr int Knuth = 0;
constexpr int MersenneTwister = 1;
constexpr int Mrg32k5a = 2;
} // namespace RandomGenerator

// The seed that asks seedRandom for a clock seed.
constexpr int ClockSeed = -999;

// ---- Knuth's lagged Fibonacci generator, floating-point form ----
// X[n] = (X[n-100] + X[n-37]) mod 1 on multiples of 2^-52.

// Knuth's ranf_array: fills array[0..n-1] (n >= 100) with the next n values
// and advances the 100-value state past them.
void knuthRanfArray(double* array, int n);
// Knuth's ranf_start as first published (1997): sets the state from the
// seed, which enters unmasked; no warm-up.
void knuthRanfStart(long seed);
// Refills the 1009-value buffer, returns its first value and leaves the read
// pointer on the second; only the first 100 values of a batch are handed out.
double knuthRanfCycle();
// The next value of the buffer, refilling it when the batch is used up.
double knuthRanfNext();

// ---- MT19937 (1998) ----

// Fills the 624 words from the seed by the 69069 linear congruential
// sequence, upper 16 bits of two successive values per word.
void seedMersenneTwister(std::uint32_t seed);
// The next tempered word times 2^-32; a generator never seeded is first
// seeded with 4357.
double mersenneTwisterNext();

// ---- MRG32k5a (floating-point form, 1999) ----

// Fills both five-value components from ten steps of the 32-bit linear
// congruential sequence x := 1664525 x + 1013904223 started at the seed.
void seedMrg32k5a(std::uint32_t seed);
// The next combined value.
double mrg32k5aNext();
