// qt_test_main.cpp - the entry of the GUI test binaries.
//
// As for every test binary, QUARIX_HOME is a fresh temporary folder named
// after the process and QUARIX_FIXED_TIME fixes the clock. Qt runs on its
// offscreen platform unless the environment names another (scripts that
// start Xvfb set QT_QPA_PLATFORM=xcb), so no display is needed. Qt's own
// settings go to a configuration folder inside QUARIX_HOME.
#include "tests/qt/desktop_fixture.h"
#include "tests/test_home.h"

#include <QApplication>

#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    const char* home = testhome::makeHome("quarix-qt-test-");
    if (home == nullptr) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string runtime = std::string(home) + "/runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 0);
    // Qt keeps its own settings (the file dialog's history and last folder)
    // under the user's configuration folder: each run gets its own, so no
    // run reads or locks what another writes, and the user's stays untouched.
    const std::string config = std::string(home) + "/config";
    fs::create_directories(config);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int status;
    {
        QApplication application(argc, argv);
        status = RUN_ALL_TESTS();
        desktoptest::endSession();
    }
    return status;
}
