// sub_scroller_test.cpp - scroll bars scaled to fit ranges beyond 32,767 units.
#include "shell/sub_scroller.h"

#include <gtest/gtest.h>

namespace {

TEST(ScrollBarScale, GrowsByOneEvery32767UnitsFrom32639) {
    struct Case {
        int range, scale, barMaximum;
    };
    // (r + 128) / 32767 + 1, and the bar runs to the range over the scale, rounded up.
    for (const Case& c : {Case{0, 1, 0}, Case{-5, 1, 0}, Case{32638, 1, 32638},
                          Case{32639, 2, 16320}, Case{100000, 4, 25000}, Case{100001, 4, 25001}}) {
        TSubScroller axis;
        axis.SetSBarRange(c.range);
        EXPECT_EQ(scrollBarScale(c.range), c.scale) << c.range;
        EXPECT_EQ(axis.scale(), c.scale) << c.range;
        EXPECT_EQ(axis.barMaximum(), c.barMaximum) << c.range;
        EXPECT_LE(axis.barMaximum(), ScrollBarLimit);
    }
    TSubScroller widest;
    widest.SetSBarRange(2147483647);
    EXPECT_EQ(widest.scale(), 65539);
    EXPECT_EQ(widest.barMaximum(), 32767);
}

TEST(ScrollBarScale, ThumbValuesMapBackToUnits) {
    TSubScroller axis;
    axis.SetSBarRange(100000);
    EXPECT_EQ(axis.scrolled(0, TSubScroller::ThumbPosition, 25000), 100000);
    EXPECT_EQ(axis.thumbOf(100000), 25000);
    EXPECT_EQ(axis.scrolled(10, TSubScroller::ThumbTrack, 3), 12);
    axis.trackMode = false;
    EXPECT_EQ(axis.scrolled(10, TSubScroller::ThumbTrack, 3), 10);
    EXPECT_EQ(axis.scrolled(0, TSubScroller::LineUp), 0);
    EXPECT_EQ(axis.scrolled(100000, TSubScroller::LineDown), 100000);
    EXPECT_EQ(axis.scrolled(5, TSubScroller::Bottom), 100000);
    EXPECT_EQ(axis.scrolled(5, TSubScroller::Top), 0);
}

} // namespace
