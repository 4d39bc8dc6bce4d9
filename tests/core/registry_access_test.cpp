// registry_access_test.cpp - registry values by path text and file associations.
#include "core/registry_access.h"

#include <gtest/gtest.h>

TEST(RegistryAccess, Placeholder) {
    vstring out;
    EXPECT_FALSE(readRegistryValue("HKEY_NOWHERE\\X", "", out));
}
