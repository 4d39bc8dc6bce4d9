// engine_services_test.cpp - the start-up installs every service the lower
// layers call up through, whatever a test or an earlier run left in them.
#include "command/startup.h"
#include "core/engine_services.h"
#include "core/na.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void clearEveryService() {
    sampleServices() = {};
    dependencyServices() = {};
    frameServices() = {};
    numericServices() = {};
    workfileServices() = {};
    seriesServices() = {};
    conversionServices() = {};
    expressionServices() = {};
    tableServices() = {};
    graphAttributeServices() = {};
    foreignFileServices() = {};
    windowServices() = {};
    commandServices() = {};
    builtinFunctionServices() = {};
}

bool isProgramService(const ServiceMember& m) {
    return std::strcmp(m.service, "ProgramServices") == 0;
}

TEST(EngineServicesTest, StartUpInstallsEveryMemberOfTheEngineServices) {
    clearEveryService();
    installEngineServices();
    int walked = 0;
    for (const ServiceMember& m : everyServiceMember()) {
        if (isProgramService(m)) continue; // the program's own: the desktop installs them
        ++walked;
        EXPECT_TRUE(m.installed) << m.service << "::" << m.member;
    }
    EXPECT_GT(walked, 0);
}

TEST(EngineServicesTest, TheTablesNameEveryMemberOnce) {
    // A member listed twice would hide one left out (the sizes are checked
    // where the tables are built).
    const auto all = everyServiceMember();
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t k = i + 1; k < all.size(); ++k)
            EXPECT_FALSE(std::strcmp(all[i].service, all[k].service) == 0 &&
                         std::strcmp(all[i].member, all[k].member) == 0)
                << all[i].service << "::" << all[i].member;
}

TEST(EngineServicesTest, AClearedMemberShowsAsNotInstalled) {
    installEngineServices();
    const auto saved = tableServices().viewOutputText;
    tableServices().viewOutputText = nullptr;
    bool seen = false;
    for (const ServiceMember& m : serviceMembers(tableServices()))
        if (std::string(m.member) == "viewOutputText") {
            seen = true;
            EXPECT_FALSE(m.installed);
        }
    EXPECT_TRUE(seen);
    tableServices().viewOutputText = saved;
}

TEST(EngineServicesTest, InstallingTwiceChangesNothing) {
    installEngineServices();
    const auto restore = workfileServices().restoreCurrent;
    const auto show = windowServices().showObject;
    installEngineServices();
    EXPECT_EQ(workfileServices().restoreCurrent, restore);
    EXPECT_EQ(windowServices().showObject, show);
}

} // namespace

namespace {

// The globals' start-up installs the services unless its hooks are
// skipped, and their release may run twice (the frame's clean-up, then the
// program's end).
TEST(EngineServicesTest, ApplicationGlobalsComeAndGoOnce) {
    clearEveryService();
    EXPECT_EQ(initApplicationGlobals(1), 1);
    EXPECT_EQ(commandServices().runSmplOn, nullptr);
    EXPECT_EQ(initApplicationGlobals(0), 1);
    EXPECT_NE(commandServices().runSmplOn, nullptr);
    EXPECT_TRUE(isNA(NA));
    shutdownApplication();
    shutdownApplication();
    // A start-up after the release makes the globals again.
    EXPECT_EQ(initApplicationGlobals(0), 1);
    shutdownApplication();
}

} // namespace
