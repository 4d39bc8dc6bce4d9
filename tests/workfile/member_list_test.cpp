// member_list_test.cpp - member lists and the name-list language.
#include "workfile/member_list.h"

#include <gtest/gtest.h>

TEST(MemberListBuild, Compiles) {}
