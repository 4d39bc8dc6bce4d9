// flag_array_test.cpp - finding, filling and sorting over 16-bit flag arrays.
//
// Marks are entries equal to exactly 1; the index walks of the sort index
// rest on `findNextFlagged`, so a sort by keys is checked through the
// groups it leaves.
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/flag_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(FlagArrayTest, FindNextFlaggedFromEveryStart) {
    const std::int16_t marks[] = {0, 0, 1, 0, 1};
    const struct {
        int start, expected;
    } cases[] = {{0, 2}, {2, 2}, {3, 4}, {4, 4}, {5, -1}, {7, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(findNextFlagged(marks, 5, c.start), c.expected) << "start " << c.start;
}

TEST(FlagArrayTest, OnlyAnEntryOfOneIsAMark) {
    // Past the four-at-a-time scan too: the 2 and the -1 sit in a block of
    // four that is not all zero, the 1 after a long run of zeros.
    std::vector<std::int16_t> flags(40, 0);
    flags[5] = 2;
    flags[6] = -1;
    flags[33] = 1;
    EXPECT_EQ(findNextFlagged(flags.data(), 40, 0), 33);
    EXPECT_EQ(findNextFlagged(flags.data(), 33, 0), -1);
}

TEST(FlagArrayTest, FillFlagsSetsTheHalfOpenRange) {
    std::int16_t flags[] = {0, 0, 0, 0, 0};
    fillFlags(flags, 2, 2, 1);
    fillFlags(flags, 3, 1, 1);
    EXPECT_EQ(std::vector<std::int16_t>(flags, flags + 5),
              (std::vector<std::int16_t>{0, 0, 0, 0, 0}));
    fillFlags(flags, 1, 4, 7);
    EXPECT_EQ(std::vector<std::int16_t>(flags, flags + 5),
              (std::vector<std::int16_t>{0, 7, 7, 7, 0}));
}

TEST(FlagArrayTest, InvertPermutation) {
    const std::int32_t source[] = {2, 0, 1};
    std::int32_t destination[3] = {-1, -1, -1};
    invertPermutation(destination, source, 3);
    EXPECT_EQ(std::vector<std::int32_t>(destination, destination + 3),
              (std::vector<std::int32_t>{1, 2, 0}));
}

TEST(FlagArrayTest, SortIndexByTwoKeysOverASelection) {
    clearError();
    // Positions 1 2 4 5 6 are selected (7 is past the length given).
    const std::int16_t selection[] = {0, 1, 1, 0, 1, 1, 1, 1};
    const double first[] = {9, 2, 1, 9, 2, NA, 1, 0};
    const double second[] = {0, 5, 3, 0, 4, 1, 3, 0};
    std::int32_t order[5];
    std::int16_t marks[5];
    const int found = sortIndexByKeys(order, marks, 5, selection, 7, 0, first, second, nullptr);
    ASSERT_FALSE(errorPending());
    // By the first key: NA (5), then 1 (2, 6), then 2 (1, 4); the second key
    // splits 2 into 4 (4) and 1 (5) and leaves 2 and 6 tied at 3.
    EXPECT_EQ(std::vector<std::int32_t>(order, order + 5),
              (std::vector<std::int32_t>{5, 2, 6, 4, 1}));
    EXPECT_EQ(std::vector<std::int16_t>(marks, marks + 5),
              (std::vector<std::int16_t>{1, 0, 1, 1, 1}));
    EXPECT_EQ(found, 1);
}

TEST(FlagArrayTest, SortIndexByKeysWithoutKeysIsOneGroup) {
    std::int32_t order[4];
    std::int16_t marks[4];
    EXPECT_EQ(sortIndexByKeys(order, marks, 4, nullptr, 0, 0, nullptr, nullptr, nullptr), 3);
    EXPECT_EQ(std::vector<std::int32_t>(order, order + 4), (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(std::vector<std::int16_t>(marks, marks + 4), (std::vector<std::int16_t>{0, 0, 0, 1}));
}

} // namespace
