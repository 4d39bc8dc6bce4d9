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
#include "numeric/numeric_container.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

namespace {

void clearEveryService() {
    workfileServices() = {};
    commandServices().scopeSync = nullptr;
    objectListHooks.resolveAlias = nullptr;
    windowServices() = {};
    expressionServices() = {};
    numericServices() = {};
    foreignFileServices() = {};
    labelHooks.formatSampleText = nullptr;
    labelHooks.activeSample = nullptr;
    viewHooks.assignOverSample = nullptr;
    conversionServices() = {};
    seriesServices = {};
    workfileServices().collectObjects = nullptr;
    commandServices().forgetObject = nullptr;
    windowServices().closeObjectWindows = nullptr;
    nameHooks = {};
    viewHooks = {};
    settingsHooks.redrawStatusLine = nullptr;
    settingsHooks.updateFrameWindow = nullptr;
    workfileServices().isBuiltin = nullptr;
    workfileServices().hasName = nullptr;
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
        {"numeric: makeScalar", numericServices().makeScalar != nullptr},
        {"foreign: readWrite", foreignFileServices().readWrite != nullptr},
        {"labels: formatSampleText", labelHooks.formatSampleText != nullptr},
        {"labels: activeSample", labelHooks.activeSample != nullptr},
        {"views: assignOverSample", viewHooks.assignOverSample != nullptr},
        {"conversion: convertWithSeries", conversionServices().convertWithSeries != nullptr},
        {"series: makeSeries", seriesServices.makeSeries != nullptr},
        {"series: fillSeries", seriesServices.fillSeries != nullptr},
        {"series: makeFormulaSeries", seriesServices.makeFormulaSeries != nullptr},
        {"object list: collectWorkfileObjects", workfileServices().collectObjects != nullptr},
        {"object list: forgetObject", commandServices().forgetObject != nullptr},
        {"command: scopeSync", commandServices().scopeSync != nullptr},
        {"object list: resolveAlias", objectListHooks.resolveAlias != nullptr},
        {"object list: closeWindow", windowServices().closeObjectWindows != nullptr},
        {"names: localList", workfileServices().localList != nullptr},
        {"names: placeholderType", nameHooks.placeholderType != nullptr},
        {"names: notifyRenamed", nameHooks.notifyRenamed != nullptr},
        {"names: removeFromWorkfileWindow", windowServices().removeFromWorkfileWindow != nullptr},
        {"dependencies: phantomList", workfileServices().phantomList != nullptr},
        {"dependencies: scratchSeries", workfileServices().scratchSeries != nullptr},
        {"views: showObject", windowServices().showObject != nullptr},
        {"views: refreshIfStale", windowServices().refreshIfStale != nullptr},
        {"views: refreshNow", windowServices().refreshNow != nullptr},
        {"views: markStale", windowServices().markStale != nullptr},
        {"views: markRefreshed", windowServices().markRefreshed != nullptr},
        {"views: closeWindow", windowServices().closeWindow != nullptr},
        {"views: repaintWorkfileWindow", windowServices().repaintWorkfileWindow != nullptr},
        {"views: typedCommandLine", commandServices().typedCommandLine != nullptr},
        {"settings: redrawStatusLine", settingsHooks.redrawStatusLine != nullptr},
        {"settings: updateFrameWindow", settingsHooks.updateFrameWindow != nullptr},
        {"workfileServices().isBuiltin", workfileServices().isBuiltin != nullptr},
        {"workfileServices().hasName", workfileServices().hasName != nullptr},
    };
    for (const Entry& e : entries)
        EXPECT_TRUE(e.installed) << e.name;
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
