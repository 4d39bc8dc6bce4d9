// test_main.cpp - the entry of every unit-test binary.
//
// Tests never touch the user's home folder or the clock: QUARIX_HOME points
// at a fresh temporary folder and QUARIX_FIXED_TIME fixes the engine's clock
// (CTest sets it; it is set here too for a binary run by hand). Every layer's
// services are installed before each test, as the program's start-up
// installs them.
//
// The home folder is made new by mkdtemp, its name the process number and a
// unique tail: a process that died before cleaning up (a crash, a timeout, a
// death test's child) leaves a folder under its number, and a later process
// given the same number must not start with that folder's files. The folder
// goes at exit, also when a test's child process calls exit(); only the
// process that made it removes it, so a forked child never takes its
// parent's folder.
#include "command/startup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Every test starts with the services the program's start-up installs.
class InstallServicesBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { installEngineServices(); }
};

char homeFolder[4096];
pid_t homeOwner = 0;

void removeHomeFolder() {
    if (homeOwner != getpid()) return;
    std::error_code ec;
    std::filesystem::remove_all(homeFolder, ec);
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const std::string pattern =
        (fs::temp_directory_path() /
         ("quarix-test-" + std::to_string(static_cast<long>(getpid())) + "-XXXXXX"))
            .string();
    if (pattern.size() >= sizeof homeFolder) return 2;
    pattern.copy(homeFolder, pattern.size());
    homeFolder[pattern.size()] = '\0';
    if (mkdtemp(homeFolder) == nullptr) {
        std::perror(homeFolder);
        return 2;
    }
    homeOwner = getpid();
    std::atexit(removeHomeFolder);
    setenv("QUARIX_HOME", homeFolder, 1);
    setenv("QUARIX_FIXED_TIME", "2000-01-01T12:00:00", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new InstallServicesBeforeEachTest);
    return RUN_ALL_TESTS();
}
