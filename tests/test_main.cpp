// test_main.cpp - the entry of every unit-test binary.
//
// Tests never touch the user's home folder or the clock: QUARIX_HOME points
// at a fresh temporary folder and QUARIX_FIXED_TIME fixes the engine's clock
// (CTest sets it; it is set here too for a binary run by hand). Every layer's
// services are installed before each test, as the program's start-up
// installs them.
#include "command/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Every test starts with the services the program's start-up installs.
class InstallServicesBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { installEngineServices(); }
};

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    fs::path home =
        fs::temp_directory_path() / ("quarix-test-" + std::to_string(static_cast<long>(getpid())));
    fs::create_directories(home);
    setenv("QUARIX_HOME", home.c_str(), 1);
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new InstallServicesBeforeEachTest);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(home, ec);
    return rc;
}
