// test_main.cpp - the entry of every unit-test binary.
//
// The process gets its own home folder and a fixed clock (test_home.h), and
// every layer's services are installed before each test, as the program's
// start-up installs them.
#include "command/startup.h"
#include "tests/test_home.h"

#include <gtest/gtest.h>

namespace {

// Every test starts with the services the program's start-up installs.
class InstallServicesBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { installEngineServices(); }
};

} // namespace

int main(int argc, char** argv) {
    if (testhome::makeHome("quarix-test-") == nullptr) return 2;
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new InstallServicesBeforeEachTest);
    return RUN_ALL_TESTS();
}
