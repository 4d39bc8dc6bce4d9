// desktop_services_test.cpp - the desktop's start-up leaves no service of
// core/engine_services.h uninstalled, the program's own included.
#include "tests/qt/desktop_fixture.h"

#include "core/engine_services.h"

namespace desktoptest {
namespace {

TEST_F(DesktopTest, StartUpInstallsEveryServiceMember) {
    int walked = 0;
    for (const ServiceMember& m : everyServiceMember()) {
        ++walked;
        EXPECT_TRUE(m.installed) << m.service << "::" << m.member;
    }
    EXPECT_GT(walked, 0);
}

} // namespace
} // namespace desktoptest
