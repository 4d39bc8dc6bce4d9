// rndseed_command_test.cpp - RNDSEED picks the generator from its TYPE option and seeds it.
//
// The command's effect is read back through the generators themselves: the
// stream after RNDSEED equals the stream of the generator seeded directly.
#include "command/command_interpreter.h"
#include "command/command_services.h"
#include "core/pending_error.h"
#include "numeric/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<double> draws(int count) {
    std::vector<double> out(count);
    for (double& v : out)
        v = uniformDraw();
    return out;
}

std::vector<double> directStream(int type, int seed) {
    selectRandomGenerator(type);
    seedRandom(seed);
    return draws(8);
}

class RndseedCommandTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override {
        clearError();
        selectRandomGenerator(RandomGenerator::Knuth);
    }
    // RNDSEED with the option list (upper case, as the interpreter passes
    // it) and the argument text.
    std::vector<double> rndseed(const char* option, const char* argument) {
        CommandInterpreter ci;
        ci.options[0] = option;
        ci.args = argument;
        doRndseed(ci);
        return draws(8);
    }
};

TEST_F(RndseedCommandTest, TypeWordsSelectTheirGenerator) {
    const struct {
        const char* option;
        int type;
    } cases[] = {
        {"TYPE=KN", RandomGenerator::Knuth},
        {"TYPE=KNUTH", RandomGenerator::Knuth},
        {"TYPE=MT", RandomGenerator::MersenneTwister},
        {"TYPE=MTWISTER", RandomGenerator::MersenneTwister},
        {"TYPE=LE", RandomGenerator::Mrg32k5a},
        {"TYPE=LECUYER", RandomGenerator::Mrg32k5a},
    };
    for (const auto& c : cases) {
        // Start from a generator other than the one asked for.
        selectRandomGenerator(c.type == RandomGenerator::Knuth ? RandomGenerator::Mrg32k5a
                                                               : RandomGenerator::Knuth);
        const std::vector<double> got = rndseed(c.option, "12345");
        EXPECT_FALSE(errorPending()) << c.option;
        EXPECT_EQ(randomGeneratorType(), c.type) << c.option;
        EXPECT_EQ(got, directStream(c.type, 12345)) << c.option;
    }
}

TEST_F(RndseedCommandTest, OtherOptionsKeepTheGeneratorAndStillSeed) {
    // An unknown word, a lower-case or partial key, no "=", a TYPE that is
    // not the first option, and no option at all.
    for (const char* option : {"TYPE=XX", "TYPE=", "TYP=MT", "TYPEMT", "MT", ""}) {
        selectRandomGenerator(RandomGenerator::Mrg32k5a);
        const std::vector<double> got = rndseed(option, "99");
        EXPECT_FALSE(errorPending()) << option;
        EXPECT_EQ(randomGeneratorType(), RandomGenerator::Mrg32k5a) << option;
        EXPECT_EQ(got, directStream(RandomGenerator::Mrg32k5a, 99)) << option;
    }
    CommandInterpreter ci;
    ci.options[1] = "TYPE=MT";
    ci.args = "99";
    selectRandomGenerator(RandomGenerator::Knuth);
    doRndseed(ci);
    EXPECT_EQ(randomGeneratorType(), RandomGenerator::Knuth);
}

TEST_F(RndseedCommandTest, SeedIsAnIntegerExpressionAndItsMagnitudeCounts) {
    selectRandomGenerator(RandomGenerator::MersenneTwister);
    const std::vector<double> expected = directStream(RandomGenerator::MersenneTwister, 12);
    EXPECT_EQ(rndseed("", "12"), expected);
    EXPECT_EQ(rndseed("", "-12"), expected);
    EXPECT_EQ(rndseed("", "2*6"), expected);
    EXPECT_EQ(rndseed("", "-(3+3)*2"), expected);
}

TEST_F(RndseedCommandTest, SeedThatCannotBeEvaluatedLeavesTheStreamAlone) {
    selectRandomGenerator(RandomGenerator::MersenneTwister);
    seedRandom(1);
    std::vector<double> expected = directStream(RandomGenerator::MersenneTwister, 1);
    selectRandomGenerator(RandomGenerator::MersenneTwister);
    seedRandom(1);
    CommandInterpreter ci;
    ci.args = "(1+";
    doRndseed(ci);
    EXPECT_TRUE(errorPending());
    clearError();
    EXPECT_EQ(draws(8), expected);
}

} // namespace
