// settings_test.cpp - the settings load, writes, folders and recent files.
#include "core/settings.h"

#include <gtest/gtest.h>

TEST(SettingsKeys, TableNames) {
    EXPECT_STREQ(iniKeyName(KeyGLableH), "GLableH");
}
