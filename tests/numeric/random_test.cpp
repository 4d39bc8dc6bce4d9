// random_test.cpp - the three uniform generators against their published algorithms, seeding and
// the normal draw.
//
// References: Knuth's generator is checked against the value the test
// program published with the 1997 ranf_array/ranf_start prints; MT19937
// against the first value of the 1998 reference output for seed 4357 and
// against the standard library's std::mt19937 (whose outputs the C++
// standard pins) started from the words of the published 69069 seeding;
// MRG32k5a against its seeding sequence and recursions worked out in exact
// integer arithmetic from the constants of L'Ecuyer's 1999 paper.
#include "numeric/random.h"
#include "platform/worker_pool.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

namespace {

constexpr int KnuthBatch = 1009;

// The words the 1998 MT19937 seeding makes: for each word the upper halves
// of two successive values of x := 69069 x + 1 mod 2^32, the first value
// being the seed itself.
std::vector<std::uint32_t> mtSeedWords(std::uint32_t x) {
    std::vector<std::uint32_t> words(624);
    for (std::uint32_t& w : words) {
        const std::uint32_t high = x & 0xffff0000U;
        x = 69069U * x + 1U;
        w = high | (x >> 16);
        x = 69069U * x + 1U;
    }
    return words;
}

// std::mt19937 whose 624 state words are the given ones, regenerated before
// its first output exactly as a freshly seeded generator is.
std::mt19937 standardTwisterFrom(const std::vector<std::uint32_t>& words) {
    std::stringstream state;
    for (std::uint32_t w : words)
        state << w << ' ';
    state << 624;
    std::mt19937 engine;
    state >> engine;
    return engine;
}

// MRG32k5a in exact integer arithmetic.
struct IntegerMrg32k5a {
    static constexpr std::int64_t M1 = 4294949027;
    static constexpr std::int64_t M2 = 4294934327;
    std::int64_t x[5]; // oldest first
    std::int64_t y[5];

    explicit IntegerMrg32k5a(std::uint32_t seed) {
        std::uint32_t s = seed;
        for (std::int64_t& v : x) {
            s = 1664525U * s + 1013904223U;
            v = s % M1;
        }
        for (std::int64_t& v : y) {
            s = 1664525U * s + 1013904223U;
            v = s % M2;
        }
    }
    static std::int64_t mod(__int128 v, std::int64_t m) {
        __int128 r = v % m;
        if (r < 0) r += m;
        return static_cast<std::int64_t>(r);
    }
    static void shift(std::int64_t* c, std::int64_t newest) {
        for (int i = 0; i < 4; ++i)
            c[i] = c[i + 1];
        c[4] = newest;
    }
    double next() {
        // x[n] = 1154721 x[n-2] + 1739991 x[n-4] - 1108499 x[n-5] mod m1
        const std::int64_t p1 =
            mod(__int128(1154721) * x[3] + __int128(1739991) * x[1] - __int128(1108499) * x[0], M1);
        // y[n] = 1776413 y[n-1] + 865203 y[n-3] - 1641052 y[n-5] mod m2
        const std::int64_t p2 =
            mod(__int128(1776413) * y[4] + __int128(865203) * y[2] - __int128(1641052) * y[0], M2);
        shift(x, p1);
        shift(y, p2);
        const std::int64_t z = p1 <= p2 ? p1 - p2 + M1 : p1 - p2;
        return static_cast<double>(z) / static_cast<double>(M1 + 1);
    }
};

std::vector<double> draws(int count) {
    std::vector<double> out(count);
    for (double& v : out)
        v = uniformDraw();
    return out;
}

std::vector<double> seededDraws(int type, int seed, int count) {
    selectRandomGenerator(type);
    seedRandom(seed);
    return draws(count);
}

const int AllGenerators[] = {RandomGenerator::Knuth, RandomGenerator::MersenneTwister,
                             RandomGenerator::Mrg32k5a};

class RandomTest : public ::testing::Test {
  protected:
    void TearDown() override { selectRandomGenerator(RandomGenerator::Knuth); }
};

// ---- Knuth ----

TEST_F(RandomTest, KnuthRanfArrayGivesThePublishedCheckValue) {
    // The published test program: ranf_start(310952), then 2009 calls of
    // ranf_array(a, 1009) or 1009 calls of ranf_array(a, 2009); ran_u[0] is
    // then 0.27452626307394156768. The next ranf_array call copies the state
    // into its first cells, which shows ran_u[0].
    const struct {
        int calls;
        int length;
    } cases[] = {{2009, 1009}, {1009, 2009}};
    std::vector<double> a(2009);
    for (const auto& c : cases) {
        knuthRanfStart(310952);
        for (int m = 0; m < c.calls; ++m)
            knuthRanfArray(a.data(), c.length);
        knuthRanfArray(a.data(), 100);
        EXPECT_EQ(a[0], 0.27452626307394156768) << c.calls << " x " << c.length;
    }
}

TEST_F(RandomTest, KnuthValuesAreMultiplesOfTwoToTheMinus52InTheUnitInterval) {
    knuthRanfStart(1);
    std::vector<double> a(KnuthBatch);
    knuthRanfArray(a.data(), KnuthBatch);
    for (double v : a) {
        ASSERT_GE(v, 0.0);
        ASSERT_LT(v, 1.0);
        const double scaled = std::ldexp(v, 52);
        ASSERT_EQ(scaled, std::floor(scaled)) << v;
    }
}

TEST_F(RandomTest, KnuthStreamAfterSeedingStartsAtItsTwoHundredFiftyFourthValue) {
    // The delivered stream is the first 100 values of each batch of 1009: its
    // 254th value is the 54th of the third batch. The draws go on past the
    // end of that batch into the first values of the fourth.
    knuthRanfStart(4711);
    std::vector<std::vector<double>> batches(4, std::vector<double>(KnuthBatch));
    for (auto& b : batches)
        knuthRanfArray(b.data(), KnuthBatch);
    std::vector<double> expected(batches[2].begin() + 53, batches[2].begin() + 100);
    expected.insert(expected.end(), batches[3].begin(), batches[3].begin() + 10);

    EXPECT_EQ(seededDraws(RandomGenerator::Knuth, 4711, static_cast<int>(expected.size())),
              expected);
}

TEST_F(RandomTest, KnuthStreamFollowsThePublishedBatchesOverManyRefills) {
    // The draw buffer is refilled by its own batch routine; over 300 batches
    // and two seeds (one above 2^30) its values stay those of ranf_array.
    for (long seed : {123456789L, (1L << 30) + 77}) {
        knuthRanfStart(seed);
        std::vector<double> expected;
        std::vector<double> batch(KnuthBatch);
        for (int b = 0; b < 300; ++b) {
            knuthRanfArray(batch.data(), KnuthBatch);
            expected.insert(expected.end(), batch.begin(), batch.begin() + 100);
        }
        knuthRanfStart(seed);
        std::vector<double> stream;
        for (int b = 0; b < 300; ++b) {
            stream.push_back(knuthRanfCycle());
            for (int i = 1; i < 100; ++i)
                stream.push_back(knuthRanfNext());
        }
        EXPECT_EQ(stream, expected) << "seed " << seed;
    }
}

TEST_F(RandomTest, KnuthSeedEntersUnmaskedAbove30Bits) {
    // 2^30 + 5 and 5 agree in their low 30 bits; unmasked they are different
    // seeds with different states.
    std::vector<double> a(100), b(100);
    knuthRanfStart(5);
    knuthRanfArray(a.data(), 100);
    knuthRanfStart((1L << 30) + 5);
    knuthRanfArray(b.data(), 100);
    EXPECT_NE(a, b);
}

// ---- Mersenne Twister ----

TEST_F(RandomTest, MersenneTwisterSeed4357GivesThePublishedFirstValue) {
    // The 1998 reference output, printed with 8 decimals, starts 0.66757648.
    for (int seed : {4357, -4357}) {
        selectRandomGenerator(RandomGenerator::MersenneTwister);
        seedRandom(seed);
        EXPECT_NEAR(uniformDraw(), 0.66757648, 5e-9) << seed;
    }
}

TEST_F(RandomTest, MersenneTwisterMatchesTheStandardEngineFromTheSameSeedWords) {
    // 2000 values cross three regenerations of the 624 words.
    for (std::uint32_t seed : {4357U, 1U, 0xdeadbeefU}) {
        std::mt19937 reference = standardTwisterFrom(mtSeedWords(seed));
        seedMersenneTwister(seed);
        for (int i = 0; i < 2000; ++i) {
            const double expected = std::ldexp(static_cast<double>(reference()), -32);
            ASSERT_EQ(mersenneTwisterNext(), expected) << "seed " << seed << " value " << i;
        }
    }
}

TEST_F(RandomTest, MersenneTwisterNeverSeededSeedsItselfWith4357) {
    // A fresh process, so that no other case has seeded the generator.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            selectRandomGenerator(RandomGenerator::MersenneTwister);
            std::exit(std::fabs(uniformDraw() - 0.66757648) < 5e-9 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The other two generators, never seeded, seed themselves with 4357 as well
// instead of drawing from an all-zero state (a constant stream, on which a
// normal draw would never end).
TEST_F(RandomTest, UnseededGeneratorsSeedThemselves) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const double first = uniformDraw();
            const double second = uniformDraw();
            knuthRanfStart(4357);
            const bool same = knuthRanfCycle() == first && knuthRanfNext() == second;
            std::exit(same && first != second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            selectRandomGenerator(RandomGenerator::Mrg32k5a);
            const double first = uniformDraw();
            const double normal = drawStandardNormal();
            seedMrg32k5a(4357);
            const bool same = mrg32k5aNext() == first;
            std::exit(same && !std::isnan(normal) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(RandomTest, MostNegativeSeedIsTakenAsTwoToThe31) {
    selectRandomGenerator(RandomGenerator::MersenneTwister);
    seedRandom(INT_MIN);
    const std::vector<double> fromCommand = draws(5);
    seedMersenneTwister(0x80000000U);
    for (double v : fromCommand)
        EXPECT_EQ(v, mersenneTwisterNext());
}

// ---- MRG32k5a ----

TEST_F(RandomTest, Mrg32k5aFollowsItsSeedingSequenceAndRecursions) {
    for (std::uint32_t seed : {0U, 12345U, 4294967295U}) {
        IntegerMrg32k5a reference(seed);
        seedMrg32k5a(seed);
        for (int i = 0; i < 1000; ++i) {
            const double v = mrg32k5aNext();
            ASSERT_DOUBLE_EQ(v, reference.next()) << "seed " << seed << " value " << i;
            ASSERT_GT(v, 0.0);
            ASSERT_LT(v, 1.0);
        }
    }
}

TEST_F(RandomTest, Mrg32k5aFirstSeedingValueWorkedByHand) {
    // Seed 0: the first value of the sequence is 1013904223, the second
    // 1664525 * 1013904223 + 1013904223 mod 2^32 = 1196435762; both below m1.
    IntegerMrg32k5a reference(0);
    EXPECT_EQ(reference.x[0], 1013904223);
    EXPECT_EQ(reference.x[1], 1196435762);
}

// ---- the current generator and seeding ----

TEST_F(RandomTest, SameSeedTwiceGivesTheSameStreamAndNegativeSeedsTheirMagnitude) {
    for (int type : AllGenerators) {
        const std::vector<double> first = seededDraws(type, 12345, 3000);
        EXPECT_EQ(seededDraws(type, 12345, 3000), first) << "generator " << type;
        EXPECT_EQ(seededDraws(type, -12345, 3000), first) << "generator " << type;
        EXPECT_NE(seededDraws(type, 12346, 3000), first) << "generator " << type;
    }
}

TEST_F(RandomTest, GeneratorsAreDistinctForOneSeed) {
    EXPECT_NE(seededDraws(0, 99, 10), seededDraws(1, 99, 10));
    EXPECT_NE(seededDraws(1, 99, 10), seededDraws(2, 99, 10));
    EXPECT_NE(seededDraws(0, 99, 10), seededDraws(2, 99, 10));
}

TEST_F(RandomTest, SelectingAGeneratorDoesNotSeedIt) {
    const std::vector<double> stream = seededDraws(RandomGenerator::Mrg32k5a, 7, 20);
    selectRandomGenerator(RandomGenerator::Mrg32k5a);
    seedRandom(7);
    const std::vector<double> head = draws(10);
    selectRandomGenerator(RandomGenerator::Knuth);
    seedRandom(3);
    selectRandomGenerator(RandomGenerator::Mrg32k5a);
    std::vector<double> resumed = head;
    const std::vector<double> tail = draws(10);
    resumed.insert(resumed.end(), tail.begin(), tail.end());
    EXPECT_EQ(resumed, stream);
}

TEST_F(RandomTest, UnknownTypesSelectKnuth) {
    for (int type : {-1, 3, 99}) {
        selectRandomGenerator(RandomGenerator::MersenneTwister);
        selectRandomGenerator(type);
        EXPECT_EQ(randomGeneratorType(), RandomGenerator::Knuth) << type;
        seedRandom(31);
        const std::vector<double> got = draws(5);
        EXPECT_EQ(got, seededDraws(RandomGenerator::Knuth, 31, 5)) << type;
    }
}

TEST_F(RandomTest, ClockSeedsDifferBetweenCallsAndAreNot999) {
    // The test clock is fixed: the varying term alone must tell them apart.
    for (int type : AllGenerators) {
        const std::vector<double> a = seededDraws(type, ClockSeed, 5);
        const std::vector<double> b = seededDraws(type, ClockSeed, 5);
        EXPECT_NE(a, b) << "generator " << type;
        EXPECT_NE(a, seededDraws(type, 999, 5)) << "generator " << type;
    }
}

// ---- normal draws ----

TEST_F(RandomTest, NormalDrawsArePolarPairsOfTwoUniforms) {
    for (int type : AllGenerators) {
        selectRandomGenerator(type);
        seedRandom(2024);
        double p = 0, q = 0, r = 0;
        do {
            p = 2 * uniformDraw() - 1;
            q = 2 * uniformDraw() - 1;
            r = p * p + q * q;
        } while (r >= 1);
        const double f = std::sqrt(-2 * std::log(r) / r);
        seedRandom(2024);
        EXPECT_DOUBLE_EQ(drawStandardNormal(), p * f) << "generator " << type;
        EXPECT_DOUBLE_EQ(drawStandardNormal(), q * f) << "generator " << type;
    }
}

TEST_F(RandomTest, SeedingDropsTheCachedDeviate) {
    for (int type : AllGenerators) {
        selectRandomGenerator(type);
        seedRandom(555);
        const double first = drawStandardNormal();
        const double second = drawStandardNormal();
        seedRandom(555);
        EXPECT_EQ(drawStandardNormal(), first) << "generator " << type;
        // One deviate of a new pair is cached now; reseeding must not return it.
        seedRandom(555);
        EXPECT_EQ(drawStandardNormal(), first) << "generator " << type;
        EXPECT_EQ(drawStandardNormal(), second) << "generator " << type;
    }
}

TEST_F(RandomTest, NormalMeanAndVarianceOverAMillionDraws) {
    // Standard errors: 1/sqrt(n) for the mean, sqrt(2/n) for the variance.
    constexpr int N = 1000000;
    for (int type : AllGenerators) {
        selectRandomGenerator(type);
        seedRandom(20240101);
        double sum = 0, sumSquares = 0;
        for (int i = 0; i < N; ++i) {
            const double z = drawStandardNormal();
            sum += z;
            sumSquares += z * z;
        }
        const double mean = sum / N;
        const double variance = (sumSquares - N * mean * mean) / (N - 1);
        EXPECT_LT(std::fabs(mean), 4 / std::sqrt(double(N))) << "generator " << type;
        EXPECT_LT(std::fabs(variance - 1), 4 * std::sqrt(2.0 / N)) << "generator " << type;
    }
}

TEST_F(RandomTest, UniformMeanOverAMillionDraws) {
    // Mean 1/2, standard error sqrt(1/12 / n).
    constexpr int N = 1000000;
    for (int type : AllGenerators) {
        selectRandomGenerator(type);
        seedRandom(77);
        double sum = 0;
        for (int i = 0; i < N; ++i)
            sum += uniformDraw();
        EXPECT_LT(std::fabs(sum / N - 0.5), 4 * std::sqrt(1.0 / 12 / N)) << "generator " << type;
    }
}

TEST_F(RandomTest, BulkNormalsRepeatTheSingleDrawsBitForBit) {
    // Odd and even counts, a run that starts on a cached deviate, runs that
    // start at an odd place of Knuth's batch (a pair then spans a refill) or
    // at its end, and runs long enough to be scaled on several threads; one
    // thread and many give the same deviates, and the uniforms after the
    // run are those after the single draws.
    struct Case {
        std::size_t count;
        bool startHalfUsed;
        int usedBefore; // uniforms drawn before the run
    };
    const Case cases[] = {{1, false, 0},    {2, false, 0},    {7, true, 0},     {1000, true, 0},
                          {100001, false, 0}, {3, false, 99}, {1000, false, 1}, {20001, true, 37},
                          {5000, false, 100}, {64, false, 98}};
    for (std::size_t threads : {std::size_t(1), std::size_t(4)}) {
        platform::setWorkerCount(threads);
        for (int type : AllGenerators)
            for (const Case& c : cases) {
                auto start = [&] {
                    selectRandomGenerator(type);
                    seedRandom(12345);
                    for (int i = 0; i < c.usedBefore; ++i)
                        uniformDraw();
                    if (c.startHalfUsed) drawStandardNormal();
                };
                start();
                std::vector<double> single(c.count + 1);
                for (double& v : single)
                    v = drawStandardNormal();
                std::vector<double> after(250);
                for (double& v : after)
                    v = uniformDraw();
                start();
                std::vector<double> bulk(c.count + 1);
                drawStandardNormals(bulk.data(), c.count);
                // The draw after the run continues the same stream (the
                // half of a pair the run left cached comes first).
                bulk[c.count] = drawStandardNormal();
                for (std::size_t i = 0; i < single.size(); ++i)
                    ASSERT_EQ(std::memcmp(&single[i], &bulk[i], sizeof(double)), 0)
                        << "generator " << type << ", count " << c.count << ", deviate " << i
                        << ", threads " << threads;
                for (std::size_t i = 0; i < after.size(); ++i)
                    ASSERT_EQ(uniformDraw(), after[i])
                        << "generator " << type << ", count " << c.count << ", value " << i
                        << ", threads " << threads;
            }
    }
    platform::setWorkerCount(0);
}

// Long runs of Knuth's stream are made in segments from jumped states on
// the worker pool: the deviates, and the stream after them, are those of
// one draw after another, whatever the position in the batch the run
// starts at and however many threads make it (4,000,000 is the workfile's
// limit of observations).
TEST_F(RandomTest, LongKnuthRunsOnThePoolKeepTheStream) {
    struct Case {
        std::size_t count;
        int usedBefore; // uniforms drawn before the run
    };
    const Case cases[] = {{65536, 0}, {65537, 1}, {200001, 37}, {131072, 99}, {70000, 100},
                          {4000000, 5}};
    for (std::size_t threads : {std::size_t(1), std::size_t(3), std::size_t(8)}) {
        platform::setWorkerCount(threads);
        for (const Case& c : cases) {
            if (c.count > 1000000 && threads != 8) continue;
            selectRandomGenerator(RandomGenerator::Knuth);
            seedRandom(777);
            for (int i = 0; i < c.usedBefore; ++i)
                uniformDraw();
            std::vector<double> single(c.count);
            for (double& v : single)
                v = drawStandardNormal();
            std::vector<double> after(1500);
            for (double& v : after)
                v = uniformDraw();

            seedRandom(777);
            for (int i = 0; i < c.usedBefore; ++i)
                uniformDraw();
            std::vector<double> bulk(c.count);
            drawStandardNormals(bulk.data(), c.count);
            ASSERT_EQ(std::memcmp(single.data(), bulk.data(), c.count * sizeof(double)), 0)
                << "count " << c.count << ", threads " << threads;
            for (std::size_t i = 0; i < after.size(); ++i)
                ASSERT_EQ(uniformDraw(), after[i])
                    << "count " << c.count << ", threads " << threads << ", value " << i;
        }
    }
    platform::setWorkerCount(0);
}

// A seed's stream is fixed: stored workfiles and programs rely on it, so
// the values below, taken from the generators as they stood when these
// rows were written, are what each seed must give for ever: the uniform
// and the standard normal draw at 0-based position `at` of the stream that
// starts at the seeding (positions across Knuth's batches of 100 and 1009
// and far into the stream), drawn one by one and as one run of deviates.
TEST_F(RandomTest, SeedsKeepTheirStreams) {
    struct Row {
        int generator, seed, at;
        double uniform, normal;
    };
    const Row rows[] = {
        {0, 1, 0, 0x1.1f7055ffbfcb8p-2, -0x1.6a2d18850073ep-1},
        {0, 1, 1, 0x1.bc16873a53138p-3, -0x1.d3a562926be9dp-1},
        {0, 1, 2, 0x1.31f74575caf88p-1, 0x1.b39b23b47e98ep+0},
        {0, 1, 99, 0x1.aaa476218879p-1, -0x1.71f2f71b330cp-1},
        {0, 1, 100, 0x1.b2d94f068b88p-7, -0x1.03bccd2663aecp+0},
        {0, 1, 1009, 0x1.37065edf9fc88p-2, -0x1.59df81d3a5e1cp-1},
        {0, 1, 65537, 0x1.8c2d4a195d258p-1, 0x1.1a518f38628fep-3},
        {0, 1, 200000, 0x1.0095914dba2ap-4, -0x1.16b726144a35dp+1},
        {0, 12345, 0, 0x1.3494553d095ep-1, 0x1.6c56dc1b3db18p-1},
        {0, 12345, 1, 0x1.717b5b3c16258p-1, 0x1.892cf8666bf3bp+0},
        {0, 12345, 2, 0x1.40410f58507ap-1, 0x1.6c32b96c81246p-3},
        {0, 12345, 99, 0x1.904a9f9550ae4p-2, 0x1.dbcbdc3d8d54ap-2},
        {0, 12345, 100, 0x1.c034861dd6424p-2, 0x1.6287fce01d59fp-1},
        {0, 12345, 1009, 0x1.dd3cc2d6ce1b6p-1, 0x1.08077dd44ebfap-1},
        {0, 12345, 65537, 0x1.c1f51ce7777dcp-1, -0x1.053c9588815c5p-1},
        {0, 12345, 200000, 0x1.4693154cba7b4p-1, -0x1.9dc3c39216546p-5},
        {0, -777, 0, 0x1.1562037b5c9ap-4, -0x1.1e02927eb679fp+0},
        {0, -777, 1, 0x1.ae56c5a483292p-1, -0x1.f6cdc5732c24fp-1},
        {0, -777, 2, 0x1.22d3e33c4cec4p-2, 0x1.4bdb5dedaf698p+1},
        {0, -777, 99, 0x1.9b2c761b4935ep-1, 0x1.765fb6a97e4aap-3},
        {0, -777, 100, 0x1.397467fd280a2p-1, -0x1.24219d7ea7a5cp-1},
        {0, -777, 1009, 0x1.56fcef28969e8p-2, 0x1.c570b0a85f631p-2},
        {0, -777, 65537, 0x1.7e4c9c8fe951ep-1, 0x1.c9a92ef0b699bp-1},
        {0, -777, 200000, 0x1.117889f9ffddap-1, -0x1.0114bb350dc55p+0},
        {0, 2147483647, 0, 0x1.f2d5fc7427d1p-4, -0x1.40fc999a14c05p-1},
        {0, 2147483647, 1, 0x1.5781c8236824p-5, 0x1.b9c6605ae08d5p-2},
        {0, 2147483647, 2, 0x1.262596294c5dp-3, -0x1.f1af9f15f599p-1},
        {0, 2147483647, 99, 0x1.8b354578d5aaap-1, 0x1.27320016b0e15p+1},
        {0, 2147483647, 100, 0x1.ac306c7fb238ap-1, -0x1.7d1eb9a7e9c8dp-2},
        {0, 2147483647, 1009, 0x1.d9de2523a771p-2, -0x1.ca6a782bd0006p-3},
        {0, 2147483647, 65537, 0x1.08cfc5e1b128p-3, 0x1.2fa29ee86a7c5p+0},
        {0, 2147483647, 200000, 0x1.9f26ef7437558p-1, -0x1.5ac45e41eafdbp-1},
        {1, 1, 0, 0x1.a7ed73cap-1, 0x1.279548aee870ep+0},
        {1, 1, 1, 0x1.de5082aep-1, -0x1.4bac5e46908f3p-1},
        {1, 1, 2, 0x1.a6c738ep-5, 0x1.3b637d971693ap-3},
        {1, 1, 99, 0x1.1a959a48p-1, 0x1.a10cc78120546p-1},
        {1, 1, 100, 0x1.415ec4f8p-1, 0x1.3c842385c28fap-2},
        {1, 1, 1009, 0x1.7a5282fap-1, -0x1.98165b954a53fp+0},
        {1, 1, 65537, 0x1.d7c9fbap-5, 0x1.3e552b02804a1p-9},
        {1, 1, 200000, 0x1.a4cfe988p-3, 0x1.8fb462aafadcdp-1},
        {1, 12345, 0, 0x1.a01aa56p-1, 0x1.cf602708ca7c2p-3},
        {1, 12345, 1, 0x1.0924b8e8p-3, -0x1.1289669dd078fp-2},
        {1, 12345, 2, 0x1.04e009dcp-2, -0x1.774d1f0c4a4d2p-1},
        {1, 12345, 99, 0x1.95d6d22p-5, 0x1.a73aab9bd8203p+0},
        {1, 12345, 100, 0x1.e5908d3cp-2, 0x1.50efce547089bp-2},
        {1, 12345, 1009, 0x1.4515c64cp-2, 0x1.4701efb2ad4c3p-1},
        {1, 12345, 65537, 0x1.7b09a414p-1, -0x1.5f5667cbbd82p+0},
        {1, 12345, 200000, 0x1.5ff4d028p-3, 0x1.b3235ce96a59ap-1},
        {1, -777, 0, 0x1.1cf75706p-1, 0x1.462e99654e788p-2},
        {1, -777, 1, 0x1.89b0616ep-1, 0x1.839f2b390fbe9p+0},
        {1, -777, 2, 0x1.9cf584ap-4, -0x1.a55647e121632p-2},
        {1, -777, 99, 0x1.4b536898p-3, -0x1.424b53b9c5b58p-1},
        {1, -777, 100, 0x1.58b347a4p-2, -0x1.474d65a2c35f9p-1},
        {1, -777, 1009, 0x1.f11e30ep-4, 0x1.55d4ac5d5491ep+1},
        {1, -777, 65537, 0x1.ec469fa8p-3, -0x1.c1c171dc42877p-2},
        {1, -777, 200000, 0x1.5db9a298p-1, 0x1.ad75d34358a08p+0},
        {1, 2147483647, 0, 0x1.c9de768ep-1, 0x1.df05f04ecf4c9p-2},
        {1, 2147483647, 1, 0x1.c47c6748p-1, -0x1.b06cb93d863d1p-2},
        {1, 2147483647, 2, 0x1.ac108944p-1, -0x1.295825c3dbdc6p-1},
        {1, 2147483647, 99, 0x1.f6d0158ep-1, -0x1.2e4b47062a62ep+0},
        {1, 2147483647, 100, 0x1.eb950ap-7, -0x1.72a8390d4fe51p-1},
        {1, 2147483647, 1009, 0x1.a2e3ac38p-2, 0x1.ed64ad36f09b4p+0},
        {1, 2147483647, 65537, 0x1.2933c1cep-1, 0x1.200d268d10d31p-1},
        {1, 2147483647, 200000, 0x1.d7d16258p-3, 0x1.36460d995dac7p-1},
        {2, 1, 0, 0x1.366c528599d0bp-1, 0x1.33a6cf1e42ccp+1},
        {2, 1, 1, 0x1.0ca37d29e277ap-1, 0x1.1dc84f4060432p-1},
        {2, 1, 2, 0x1.194e8b9de0f2fp-2, -0x1.6e146119efa8ap+0},
        {2, 1, 99, 0x1.a57e803d8f073p-5, 0x1.f54e75b7caa3ap-2},
        {2, 1, 100, 0x1.0f0cc7e5f408ap-2, 0x1.66e05bd356364p+0},
        {2, 1, 1009, 0x1.25d61a69fa44ep-1, 0x1.3567229f5270bp-1},
        {2, 1, 65537, 0x1.dc0ec93b2f1fcp-3, -0x1.c231b0ef53355p-1},
        {2, 1, 200000, 0x1.129604ca493ddp-2, -0x1.a47cbfbbc118cp-2},
        {2, 12345, 0, 0x1.d27cad5438e0bp-1, 0x1.39fca9f53da47p-1},
        {2, 12345, 1, 0x1.4b700f0f3072ap-2, -0x1.0d5904797f001p-2},
        {2, 12345, 2, 0x1.ab32df6ca23f7p-3, -0x1.2d29af22f1ef9p+0},
        {2, 12345, 99, 0x1.d863f3917c78ep-1, -0x1.2dbd9a189119ep-1},
        {2, 12345, 100, 0x1.27304fd87b81cp-4, 0x1.e9c5e15afec3p-1},
        {2, 12345, 1009, 0x1.bfe73018156cp-1, 0x1.49bfef69b8b9dp+0},
        {2, 12345, 65537, 0x1.65f697e208be4p-1, 0x1.e31da616ad7bep+0},
        {2, 12345, 200000, 0x1.15385e844278ap-1, 0x1.7c12d028d518fp-1},
        {2, -777, 0, 0x1.3cabb86d6ddcap-2, -0x1.a05a481ba7335p-2},
        {2, -777, 1, 0x1.bb1b5a1bd3d22p-1, 0x1.8ed3899fae02ap-1},
        {2, -777, 2, 0x1.2f26216a84f89p-1, 0x1.2e7d931cf2463p+1},
        {2, -777, 99, 0x1.5b24b86ff0595p-1, 0x1.5f428e326d01bp-3},
        {2, -777, 100, 0x1.d9b71042034c3p-1, -0x1.71552cba8835ep-4},
        {2, -777, 1009, 0x1.d673cd5f2f933p-1, -0x1.049300346fd19p+0},
        {2, -777, 65537, 0x1.966c08d205457p-3, 0x1.835fabf3c4a8fp-1},
        {2, -777, 200000, 0x1.287c2288fa307p-1, 0x1.878b6c548a0d2p-2},
        {2, 2147483647, 0, 0x1.8ed6bcd2e38a6p-1, 0x1.863a1e61c1091p+0},
        {2, 2147483647, 1, 0x1.06f7560719beep-1, 0x1.307f764462f2bp-4},
        {2, 2147483647, 2, 0x1.0552cda3e0ca6p-1, 0x1.df165ea143a5bp-3},
        {2, 2147483647, 99, 0x1.36e485491b173p-5, 0x1.960b4f26aba57p-1},
        {2, 2147483647, 100, 0x1.281843b723802p-1, 0x1.bdf147f335c92p-4},
        {2, 2147483647, 1009, 0x1.21a9e09636566p-2, 0x1.8d0d82f6bca43p-4},
        {2, 2147483647, 65537, 0x1.89a2b0f1958aap-3, 0x1.c53e9dedc852ep-4},
        {2, 2147483647, 200000, 0x1.ce8bcf8700cd1p-2, -0x1.8219919909904p+0},
    };
    constexpr std::size_t Length = 200001;
    std::vector<double> uniforms(Length), normals(Length), run(Length);
    for (std::size_t threads : {std::size_t(1), std::size_t(4)}) {
        platform::setWorkerCount(threads);
        int generator = -1, seed = 0;
        for (const Row& r : rows) {
            if (r.generator != generator || r.seed != seed) {
                generator = r.generator;
                seed = r.seed;
                selectRandomGenerator(generator);
                seedRandom(seed);
                for (double& v : uniforms)
                    v = uniformDraw();
                seedRandom(seed);
                for (double& v : normals)
                    v = drawStandardNormal();
                seedRandom(seed);
                drawStandardNormals(run.data(), Length);
            }
            const auto at = std::size_t(r.at);
            EXPECT_EQ(uniforms[at], r.uniform) << generator << " " << seed << " " << at;
            EXPECT_EQ(normals[at], r.normal) << generator << " " << seed << " " << at;
            EXPECT_EQ(run[at], r.normal) << generator << " " << seed << " " << at << " " << threads;
        }
    }
    platform::setWorkerCount(0);
}

} // namespace
