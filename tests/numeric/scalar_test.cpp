// scalar_test.cpp - the scalar object: copies, the status-line display and the ring of temporaries.
#include "numeric/scalar.h"

#include <gtest/gtest.h>

namespace {

TEST(ScalarTest, Placeholder) {
    Scalar s(1.5);
    EXPECT_EQ(s.value, 1.5);
}

} // namespace
