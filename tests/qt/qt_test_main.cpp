// qt_test_main.cpp - the entry of the GUI test binaries.
//
// As for every test binary, QUARIX_HOME is a fresh temporary folder named
// after the process and QUARIX_FIXED_TIME fixes the clock. Qt runs on its
// offscreen platform unless the environment names another (scripts that
// start Xvfb set QT_QPA_PLATFORM=xcb), so no display is needed.
#include "tests/qt/desktop_fixture.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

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
         ("quarix-qt-test-" + std::to_string(static_cast<long>(getpid())) + "-XXXXXX"))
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
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string runtime = std::string(homeFolder) + "/runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    ::testing::InitGoogleTest(&argc, argv);
    int status;
    {
        QApplication application(argc, argv);
        status = RUN_ALL_TESTS();
        desktoptest::endSession();
    }
    return status;
}
