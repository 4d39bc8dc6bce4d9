// vmem_test.cpp - large blocks of their own: zero-filled, writable to their last byte, on
// a large page's boundary, and given back.
#include "platform/vmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

TEST(LargeBlock, ZeroFilledWritableAndAligned) {
    // Sizes below, at and just past a large page, and not a page multiple.
    for (const std::size_t size : {std::size_t{1}, std::size_t{4097}, std::size_t{1} << 21,
                                   (std::size_t{1} << 21) + 8, std::size_t{5} << 20}) {
        auto* bytes = static_cast<unsigned char*>(platform::mapLargeBlock(size));
        ASSERT_NE(bytes, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % (std::uintptr_t{1} << 21), 0U) << size;
        EXPECT_EQ(bytes[0], 0) << size;
        EXPECT_EQ(bytes[size - 1], 0) << size;
        std::memset(bytes, 0xAB, size);
        EXPECT_EQ(bytes[size - 1], 0xAB) << size;
        platform::releaseLargeBlock(bytes, size);
    }
}

TEST(LargeBlock, RefusesWhatCannotBeMapped) {
    EXPECT_EQ(platform::mapLargeBlock(0), nullptr);
    EXPECT_EQ(platform::mapLargeBlock(~std::size_t{0} - 100), nullptr);
}

} // namespace
