// startup.cpp - the engine's start-up and shutdown steps.
#include "command/startup.h"

#include "command/line_runner.h"
#include "command/object_views.h"
#include "core/dependency.h"
#include "core/math_errors.h"
#include "core/shell_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "expr/scalar_expression.h"
#include "numeric/scalar.h"
#include "shell/base_window.h"
#include "workfile/workfile_list.h"
#include "workfile/object_records.h"
#include "workfile/series.h"

#include <string>

void installEngineServices() {
    installExpressionServices();
    installSeriesServices();
    installObjectRecordReaders();
    installWorkfileServices();
    installDependencyHooks();
    installShellServiceHooks();
    // Objects show themselves in the shell's windows.
    installWindowHooks();
    installLineRunnerHooks();
    installObjectViewHooks();
}

void startEngine(const char* executablePath) {
    initTextScratch();
    initMissingValues();
    installEngineServices();
    installFpeHandler();
    // The command window is the first window.
    openCommandWindow();
    // The ring of temporary scalars that the evaluator hands out.
    nextTempScalar(0, 0);
    // The debugging log "log.out" goes to the program's folder.
    if (executablePath && *executablePath) {
        std::string path(executablePath);
        std::string::size_type slash = path.find_last_of('/');
        programFolder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
}

void shutdownEngine() {
    // Every window closes first (no questions); then every object an open
    // workfile holds goes with its workfile.
    closeAllWindows();
    WorkfileList::closeAll();
    closeCommandWindow();
    destroyTempScalars();
    freeTextScratch();
}
