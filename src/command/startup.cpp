// startup.cpp - the engine's start-up and shutdown steps.
#include "command/startup.h"

#include "command/command_text.h"
#include "database/database_object.h"
#include "command/menu_commands.h"

#include "command/builtin_functions.h"
#include "command/command_interpreter.h"
#include "command/file_commands.h"
#include "command/line_runner.h"
#include "command/object_views.h"
#include "command/series_commands.h"
#include "command/workfile_extract.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/math_errors.h"
#include "core/shell_services.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "core/settings.h"
#include "core/vstring.h"
#include "estimation/estimation_services.h"
#include "expr/scalar_expression.h"
#include "database/database_spec.h"
#include "distributions/edf_view.h"
#include "foreign/read_write.h"
#include "numeric/numeric_services.h"
#include "numeric/random.h"
#include "numeric/scalar.h"
#include "platform/folders.h"
#include "platform/heap.h"
#include "platform/signals.h"
#include "shell/base_window.h"
#include "shell/matrix_window.h"
#include "shell/var_window.h"
#include "shell/logl_window.h"
#include "shell/model_window.h"
#include "shell/sspace_window.h"
#include "shell/option_dialogs.h"
#include "shell/series_windows.h"
#include "stats/groupviews.h"
#include "graph/graph_records.h"
#include "graph/graph_views.h"
#include "table/table_services.h"
#include "workfile/workfile_list.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "coint/johansen.h"
#include "models/panel.h"
#include "statespace/logl_object.h"
#include "statespace/state_space.h"
#include "models/model.h"
#include "models/system.h"
#include "seasonal/moving_average.h"
#include "seasonal/tramo_run.h"
#include "seasonal/x12_proc.h"
#include "var/var.h"

#include <string>

void installEngineServices() {
    // In layer order: the core's own modules, numeric, workfile, the model
    // subsystems, the shell, the command language.
    installSampleServices();
    installDependencyServices();
    installFrameServices();
    installNumericServices();
    installSeriesServices();
    installObjectRecordReaders();
    installWorkfileServices();
    installExpressionServices();
    installTableServices();
    installEstimationServices();
    installGraphRecordServices();
    installGraphViewBuilders();
    installStatisticsServices();
    installForeignFileServices();
    installDistributionServices();
    installDatabaseServices();
    installVarServices();
    installCointServices();
    installStateSpaceServices();
    installLoglServices();
    installModelServices();
    installSystemServices();
    installPoolServices();
    installSeasonalServices();
    installSeasonalMethodHooks();
    installTramoSeatsServices();
    // Objects show themselves in the shell's windows.
    installWindowHooks();
    installSeriesAndGroupWindows();
    installMatrixWindow();
    installVARWindow();
    installLoglWindow();
    installModelWindow();
    installSspaceWindow();
    installLineRunnerHooks();
    installObjectViewHooks();
    installWorkfileExtractHook();
    installDataFolderService();
    commandServices().executeLine = [](const char* text) { executeCommandLine(text); };
    commandServices().runWord = [](const char* word) { runCommandWord(word); };
    commandServices().runMenuCommand = [](int id) { handleMenuCommand(id); };
    commandServices().runObjectWord = [](const char* word, TBaseWindow* window) {
        runObjectCommandWord(word, window);
    };
    commandServices().runSmplOn = [](nobject& target, const vstring& arguments) {
        if (target.typeCode() == TypeSample) runSmpl(static_cast<sample*>(&target), arguments);
    };
    commandServices().runParamLine = [](const vstring& line) { paramCommand(line); };
    // The matrix cell-by-cell appliers evaluate the built-in functions here.
    builtinFunctionServices() = {evalBuiltinNoArg, evalBuiltinOneArg, evalBuiltinTwoArgs,
                                 evalBuiltinThreeArgs, evalBuiltinFourArgs};
}

namespace {

// Set at the end of initApplicationGlobals, cleared by the first
// shutdownApplication that finds it set: the globals go once, although
// the shutdown runs twice (the frame's clean-up, then the program's end).
bool globalsLoaded = false;

} // namespace

int initApplicationGlobals(int skipModuleHooks) {
    // Large arrays freed by one estimation serve the next one.
    platform::keepFreedHeapMemory();
    initMissingValues();
    // The start-up hooks of the layers: each installs the services it gives
    // the layers below it.
    if (skipModuleHooks == 0) installEngineServices();
    installFpeHandler();
    // Every run starts with a clock-seeded stream of the default generator.
    selectRandomGenerator(RandomGenerator::Knuth);
    seedRandom(ClockSeed);
    // The ring of temporary scalars that the evaluator hands out.
    nextTempScalar(0, 0);
    globalsLoaded = true;
    return 1;
}

void shutdownApplication() {
    if (!globalsLoaded) return;
    globalsLoaded = false;
    destroyTempScalars();
}

bool startEngine(const char* executablePath, std::string* problem) {
    initTextScratch();
    initApplicationGlobals(0);
    // A write past the file size limit then fails with its error, and the
    // save reports it, instead of the signal ending the run mid-save.
    platform::ignoreFileSizeSignal();
    // The command window is the first window.
    openCommandWindow();
    // The debugging log "log.out" goes to the program's folder.
    if (executablePath && *executablePath) {
        std::string path(executablePath);
        std::string::size_type slash = path.find_last_of('/');
        programFolder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    // Without a data folder a relative name would land in the root or in the
    // process's current folder.
    if (!currentDataFolder().empty()) return true;
    if (problem) {
        std::string wanted = platform::specialFolderName(platform::SpecialFolder::Documents);
        *problem = wanted.empty()
                       ? "no data folder: neither a documents folder nor a home folder "
                         "is known"
                       : "no data folder: " + wanted + " is not a folder and cannot be made";
    }
    return false;
}

std::unique_ptr<TQuarixIni> loadRunSettings() {
    auto settings = std::make_unique<TQuarixIni>();
    quarixIni = settings.get();
    settings->load();
    loadGraphDefaults();
    return settings;
}

void shutdownEngine() {
    // Every window closes first (no questions); then every object an open
    // workfile holds goes with its workfile.
    closeAllWindows();
    closeAllDatabases();
    WorkfileList::closeAll();
    closeCommandWindow();
    shutdownApplication();
    freeTextScratch();
}
