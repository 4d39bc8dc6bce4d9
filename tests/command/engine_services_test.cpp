// engine_services_test.cpp - the start-up installs every service the lower
// layers call up through, whatever a test or an earlier run left in them.
#include "command/startup.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/labels.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "core/views.h"
#include "numeric/conversions.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

namespace {

void clearEveryService() {
    workfileServices() = {};
    windowServices() = {};
    expressionServices() = {};
    conversionServices() = {};
    seriesServices = {};
    objectListHooks.collectWorkfileObjects = nullptr;
    objectListHooks.forgetObject = nullptr;
    objectListHooks.closeWindow = nullptr;
    nameHooks = {};
    dependencyHooks = {};
    viewHooks = {};
    settingsHooks.redrawStatusLine = nullptr;
    settingsHooks.updateFrameWindow = nullptr;
    workfileBuiltinTest = nullptr;
    activeWorkfileHasName = nullptr;
}

TEST(EngineServicesTest, StartUpInstallsEveryServiceOfTheLayersThatExist) {
    clearEveryService();
    installEngineServices();
    struct Entry {
        const char* name;
        bool installed;
    };
    const Entry entries[] = {
        {"workfile: restoreCurrent", workfileServices().restoreCurrent != nullptr},
        {"window: currentWindowWorkfile", windowServices().currentWindowWorkfile != nullptr},
        {"window: closeWindowsOf", windowServices().closeWindowsOf != nullptr},
        {"window: closeAllWindows", windowServices().closeAllWindows != nullptr},
        {"window: refresh", windowServices().refresh != nullptr},
        {"window: bringToTop", windowServices().bringToTop != nullptr},
        {"expression: evalScalar", expressionServices().evalScalar != nullptr},
        {"conversion: convertWithSeries", conversionServices().convertWithSeries != nullptr},
        {"series: makeSeries", seriesServices.makeSeries != nullptr},
        {"series: fillSeries", seriesServices.fillSeries != nullptr},
        {"series: makeFormulaSeries", seriesServices.makeFormulaSeries != nullptr},
        {"object list: collectWorkfileObjects", objectListHooks.collectWorkfileObjects != nullptr},
        {"object list: forgetObject", objectListHooks.forgetObject != nullptr},
        {"object list: closeWindow", objectListHooks.closeWindow != nullptr},
        {"names: localList", nameHooks.localList != nullptr},
        {"names: placeholderType", nameHooks.placeholderType != nullptr},
        {"names: notifyRenamed", nameHooks.notifyRenamed != nullptr},
        {"names: removeFromWorkfileWindow", nameHooks.removeFromWorkfileWindow != nullptr},
        {"dependencies: phantomList", dependencyHooks.phantomList != nullptr},
        {"dependencies: scratchSeries", dependencyHooks.scratchSeries != nullptr},
        {"views: showObject", viewHooks.showObject != nullptr},
        {"views: refreshIfStale", viewHooks.refreshIfStale != nullptr},
        {"views: refreshNow", viewHooks.refreshNow != nullptr},
        {"views: markStale", viewHooks.markStale != nullptr},
        {"views: markRefreshed", viewHooks.markRefreshed != nullptr},
        {"views: closeWindow", viewHooks.closeWindow != nullptr},
        {"views: repaintWorkfileWindow", viewHooks.repaintWorkfileWindow != nullptr},
        {"views: typedCommandLine", viewHooks.typedCommandLine != nullptr},
        {"settings: redrawStatusLine", settingsHooks.redrawStatusLine != nullptr},
        {"settings: updateFrameWindow", settingsHooks.updateFrameWindow != nullptr},
        {"workfileBuiltinTest", workfileBuiltinTest != nullptr},
        {"activeWorkfileHasName", activeWorkfileHasName != nullptr},
    };
    for (const Entry& e : entries)
        EXPECT_TRUE(e.installed) << e.name;
}

TEST(EngineServicesTest, InstallingTwiceChangesNothing) {
    installEngineServices();
    const auto restore = workfileServices().restoreCurrent;
    const auto show = viewHooks.showObject;
    installEngineServices();
    EXPECT_EQ(workfileServices().restoreCurrent, restore);
    EXPECT_EQ(viewHooks.showObject, show);
}

} // namespace
