// builtin_functions_test.cpp - one-argument built-in functions and unary minus.
#include "command/builtin_functions.h"

#include <gtest/gtest.h>

namespace {

TEST(BuiltinFunctionsTest, Placeholder) {
    EXPECT_EQ(evalBuiltinOneArg(-2.0, BuiltinCode::Abs), 2.0);
}

} // namespace
