// option_dialogs.cpp - the Options menu's dialogs and what their OK writes to the settings.
#include "shell/option_dialogs.h"

#include "table/printer.h"

#include "core/file_names.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/session.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "shell/base_window.h"
#include "database/store_fetch.h"
#include "graph/graph_attributes.h"
#include "graph/graph_object.h"
#include "graph/graph_options_sheet.h"
#include "workfile/conversion_dialog.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"
#include "platform/files.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <string>

ProgramOptionsRecord programOptionsRecord;
BackupOptionsRecord backupOptionsRecord;
PrintSetupRecord printSetupRecord;
SpreadsheetDefaultsRecord spreadsheetDefaultsRecord;
EstimationDefaultsRecord estimationDefaultsRecord;
PathsRecord pathsRecord;
WindowOptionsRecord windowOptionsRecord;

namespace {

// The settings folder and the registry folder as last chosen in this run
// (they take effect at the next start, but the dialog shows the choice).
vstring chosenIniPath;
vstring chosenRegistryPath;

template <class Record> int runRecord(const char* resource, const char* caption, Record& record) {
    return runModalDialog(new OptionRecordDialog<Record>(resource, caption, record), true);
}

vstring lowerText(const vstring& text) {
    return vstring(lowerCased(text.text()).c_str());
}

vstring upperText(const vstring& text) {
    return vstring(upperCased(text.text()).c_str());
}

bool sameNoCase(const vstring& a, const vstring& b) {
    return std::string(upperText(a).text()) == upperText(b).text();
}

// The number as the settings file and the dialog write it: six significant
// digits when they read back as the same double, else all seventeen.
std::string numberText(double value) {
    const std::string shortText = printDouble("%g", value);
    return readDouble(shortText.c_str()) == value ? shortText : printDouble("%.17g", value);
}

// ---- window options

int* windowFlag(TQuarixIni& s, int i) {
    int* const fields[12] = {&s.warnWorkfile, &s.oneUntitledWorkfile, &s.warnMatrix,
                             &s.oneUntitledMatrix, &s.warnList, &s.oneUntitledList,
                             &s.warnGraph, &s.oneUntitledGraph, &s.warnEquation,
                             &s.oneUntitledEquation, &s.warnEdit, &s.oneUntitledEdit};
    return fields[i];
}

void windowOptions() {
    TQuarixIni& s = *quarixIni;
    WindowOptionsRecord& r = windowOptionsRecord;
    for (int i = 0; i < 12; ++i)
        r.flags[i] = *windowFlag(s, i) != 0;
    r.commandFocus = s.commandFocus != 0;
    r.activeFocus = !r.commandFocus;
    r.buttonBar = s.buttonBar != 0;
    if (runRecord("WindowOptions", "Window Options", r) != ui::IdOk) return;
    const int barsBefore = s.buttonBar;
    for (int i = 0; i < 12; ++i)
        *windowFlag(s, i) = r.flags[i] != 0;
    s.commandFocus = r.commandFocus != 0;
    s.objectFocus = !s.commandFocus;
    s.buttonBar = r.buttonBar != 0;
    s.saveWindowOptions();
    if (s.buttonBar == barsBefore) return;
    for (int i = 0; i < openWindowCount(); ++i) {
        TBaseWindow* window = openWindowAt(i);
        if (window == nullptr || window->isCommandWindow()) continue;
        if (s.buttonBar != 0)
            window->showButtonBar();
        else
            window->removeButtonBar();
    }
}

// ---- file locations

// Trailing blanks off, then final "\" or "/" while more than two characters stay.
void trimFolder(vstring& folder) {
    std::string text(folder.text());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    while (text.size() > 2 && (text.back() == '\\' || text.back() == '/'))
        text.pop_back();
    folder = text.c_str();
}

void fileLocations() {
    TQuarixIni& s = *quarixIni;
    if (chosenIniPath.empty()) chosenIniPath = s.iniPath;
    if (chosenRegistryPath.empty()) chosenRegistryPath = s.dbIniPath;
    PathsRecord& r = pathsRecord;
    r.dataPath = lowerText(s.dataPath);
    r.iniPath = lowerText(chosenIniPath);
    r.registryPath = lowerText(chosenRegistryPath);
    r.tempPath = lowerText(s.tempPath);
    r.programPath = lowerText(s.programFolder);
    for (;;) {
        if (runRecord("Paths", "Quarix Paths", r) != ui::IdOk) return;
        for (vstring* folder : {&r.dataPath, &r.iniPath, &r.registryPath, &r.tempPath}) {
            if (errorPending()) break;
            trimFolder(*folder);
            if (!isDirectory(*folder))
                raiseErrorArgs(err::DoesNotExist, upperText(*folder), vstring());
        }
        if (!errorPending()) break;
        reportError();
    }
    bool restart = false;
    if (!sameNoCase(r.tempPath, s.tempPath)) {
        s.tempPath = r.tempPath;
        writeRegistrySetting("TempPath", s.tempPath.text());
    }
    if (!sameNoCase(r.iniPath, chosenIniPath)) {
        chosenIniPath = r.iniPath;
        writeRegistrySetting("IniPath", chosenIniPath.text());
        restart = true;
    }
    if (restart || !sameNoCase(r.registryPath, chosenRegistryPath)) {
        chosenRegistryPath = r.registryPath;
        writeRegistrySetting("DBIniPath", chosenRegistryPath.text());
        restart = true;
    }
    s.setDataPath(r.dataPath.text(), true);
    if (restart)
        askQuestion("Exclamation", vstring("You will have to start Quarix for the new Ini File or "
                                           "Database Registry/Alias path(s) to take effect"));
}

// ---- the small ones

void programExecution() {
    TQuarixIni& s = *quarixIni;
    programOptionsRecord.verbose = s.verbosePrograms != 0;
    programOptionsRecord.quiet = s.verbosePrograms == 0;
    if (runRecord("ProgOptions", "Program Options", programOptionsRecord) != ui::IdOk) return;
    s.verbosePrograms = programOptionsRecord.verbose != 0;
    s.writeInt(SectionOptions, KeyVerbosePrograms, s.verbosePrograms);
}

void backupFiles() {
    TQuarixIni& s = *quarixIni;
    BackupOptionsRecord& r = backupOptionsRecord;
    r.workfiles = s.backupWorkfiles != 0;
    r.databases = s.backupDatabases != 0;
    r.programs = s.backupPrograms != 0;
    if (runRecord("BackupOptions", "Backup Files", r) != ui::IdOk) return;
    s.backupWorkfiles = r.workfiles != 0;
    s.backupDatabases = r.databases != 0;
    s.backupPrograms = r.programs != 0;
    s.writeInt(SectionOptions, KeyBackupWF, s.backupWorkfiles);
    s.writeInt(SectionOptions, KeyBackupDB, s.backupDatabases);
    s.writeInt(SectionOptions, KeyBackupPRG, s.backupPrograms);
}

void spreadsheetDefaults() {
    TQuarixIni& s = *quarixIni;
    SpreadsheetDefaultsRecord& r = spreadsheetDefaultsRecord;
    r.seriesSampleOnly = (s.seriesTable & 1) != 0;
    r.seriesMultiColumn = !r.seriesSampleOnly && (s.seriesTable & 8) != 0;
    r.seriesAllData = !r.seriesSampleOnly && !r.seriesMultiColumn;
    r.labels = (s.seriesTable & 4) == 0;
    r.seriesEdit = (s.seriesTable & 2) != 0;
    r.groupSampleOnly = (s.groupTable & 1) != 0;
    r.groupTranspose = (s.groupTable & 8) != 0;
    r.groupEdit = (s.groupTable & 2) != 0;
    r.tableEdit = (s.denseTable & 2) != 0;
    if (runRecord("TableDefaults", "Default Spreadsheet Options", r) != ui::IdOk) return;
    s.seriesTable = (r.seriesSampleOnly ? 1 : 0) | (r.seriesEdit ? 2 : 0) | (r.labels ? 0 : 4) |
                    (!r.seriesSampleOnly && r.seriesMultiColumn ? 8 : 0);
    s.groupTable = (r.groupSampleOnly ? 1 : 0) | (r.groupEdit ? 2 : 0) | (r.groupTranspose ? 8 : 0);
    s.denseTable = r.tableEdit ? 2 : 0;
    s.writeInt(SectionOptions, KeySeriesTable, s.seriesTable);
    s.writeInt(SectionOptions, KeyGroupTable, s.groupTable);
    s.writeInt(SectionOptions, KeyDenseTable, s.denseTable);
}

void estimationDefaults() {
    TQuarixIni& s = *quarixIni;
    EstimationDefaultsRecord& r = estimationDefaultsRecord;
    r.maxIterations = std::to_string(s.maxIterations).c_str();
    r.convergence = numberText(s.convergence).c_str();
    r.numericOnly = (s.estimationOptions & 2) != 0;
    r.speed = (s.estimationOptions & 1) != 0;
    r.accuracy = !r.speed;
    r.displaySettings = (s.estimationOptions & 4) != 0;
    if (runRecord("DefaultEqOptions", "Estimation Options", r) != ui::IdOk) return;
    const char* end = nullptr;
    double convergence = readDouble(r.convergence.text(), &end);
    if (end == r.convergence.text() || !std::isfinite(convergence)) convergence = 0;
    s.convergence = clampConvergenceCriterion(convergence);
    const double iterations = readDouble(r.maxIterations.text(), &end);
    s.maxIterations = std::isfinite(iterations) && iterations >= 2 && iterations < 2e9
                          ? static_cast<int>(iterations)
                          : 1;
    s.estimationOptions = (r.speed ? 1 : 0) | (r.numericOnly ? 2 : 0) | (r.displaySettings ? 4 : 0);
    s.writeText(SectionOptions, KeyConvergence, numberText(s.convergence).c_str());
    s.writeInt(SectionOptions, KeyMaxIterations, s.maxIterations);
    s.writeInt(SectionOptions, KeyEstimationOptions, s.estimationOptions);
}

void conversionDefaults() {
    TQuarixIni& s = *quarixIni;
    FreqConvTransfer state(static_cast<std::uint16_t>(s.frequencyConversion & 0xFFFF),
                           s.dateFormat == 0, s.freqInDateFormat != 0);
    if (runFreqConvDialog(state, true) != 1) return;
    s.frequencyConversion = state.code();
    s.dateFormat = state.dayFirst != 0;
    s.freqInDateFormat = state.frequencyDelimiter != 0;
    s.writeInt(SectionOptions, KeyFrequencyConversion, s.frequencyConversion);
    s.writeInt(SectionOptions, KeyDateFormat, s.dateFormat);
    s.writeInt(SectionOptions, KeyFreqInDateFormat, s.freqInDateFormat);
    WorkfileList::repaintWindows();
}

void setErrorDisplay(int box) {
    quarixIni->errorBox = box;
    errorBoxSetting = box;
    quarixIni->writeInt(SectionOptions, KeyErrorBox, box);
}

void setAutoLabel(int on) {
    quarixIni->autoLabel = on;
    quarixIni->writeInt(SectionOptions, KeyAutoLabel, on);
}

} // namespace

bool chooseSettingsFont(LogFont& font) {
    const bool graphLabel = &font == &graphLabelFont;
    ui::FontRequest request;
    request.face = font.faceName;
    const int height = font.height < 0 ? -font.height : font.height;
    request.tenthsOfPoint = graphLabel ? height / 10 : height * 10;
    if (request.tenthsOfPoint <= 0) request.tenthsOfPoint = 100;
    request.weight = font.weight > 0 ? font.weight : 400;
    request.italic = font.italic != 0;
    request.scalableOnly = graphLabel;
    if (ui::current().chooseFont(request) != ui::IdOk) return false;
    font.height = graphLabel ? -(request.tenthsOfPoint * 10) : (request.tenthsOfPoint + 5) / 10;
    font.weight = request.weight;
    font.italic = request.italic ? 1 : 0;
    setFontFace(font, request.face.c_str());
    if (quarixIni != nullptr) quarixIni->saveSettingsFonts();
    // Open panes take the new fonts up at once.
    applyPaneSettings();
    return true;
}

void windowOptionsFontButton(int id) {
    switch (id) {
    case 1420: chooseSettingsFont(editorFont); break;
    case 1421: chooseSettingsFont(workfileFont); break;
    case 1422: chooseSettingsFont(tableFont); break;
    case 1423: chooseSettingsFont(graphLabelFont); break;
    default: break;
    }
}

int runPrintSetup(const char* dialogResource) {
    if (quarixIni == nullptr) return 2;
    PrinterSettings settings = readPrinterSettings();
    PrintSetupRecord& r = printSetupRecord;
    r.printer = vstring(settings.printer.c_str());
    r.port = vstring(settings.port.c_str());
    r.borderBox = settings.borderBox ? 1 : 0;
    r.portrait = settings.landscapeText ? 0 : 1;
    r.landscape = settings.landscapeText ? 1 : 0;
    if (runRecord(dialogResource, "Print Setup", r) != ui::IdOk) return 2;
    settings.printer = r.printer.text();
    settings.port = r.port.text();
    settings.borderBox = r.borderBox != 0;
    settings.landscapeText = r.landscape != 0;
    writePrinterSettings(settings);
    return 1;
}

int editGraphDefaults() {
    if (quarixIni == nullptr || programRunning()) return 0;
    Graph sample(GraphTypeLine);
    sample.replaceAttributes(&globalGraphDefaults(), false);
    const int result = sample.showOptionsDialog(nullptr, OptionsEntryGlobal);
    if (result == 1) {
        TQuarixIni& ini = *quarixIni;
        // Each setting under the key the settings load reads it from.
        ini.writeInt(SectionOptions, MetafileTypeKey, ini.metafileType);
        ini.writeInt(SectionOptions, MetafileKernKey, ini.metafileKern);
        ini.writeInt(SectionOptions, MetafileColorKey, ini.metafileColor);
        ini.writeInt(SectionOptions, MetafileDialogKey, ini.metafileDialog);
        const LogFont& font = globalDefaultTextFont();
        ini.writeInt(SectionOptions, KeyGLableH, font.height);
        ini.writeInt(SectionOptions, KeyGLabelW, font.weight);
        ini.writeInt(SectionOptions, KeyGLabelI, font.italic);
        ini.writeText(SectionOptions, KeyGLabelFont, fieldText(font.faceName).c_str());
        const std::string path = std::string(ini.iniPath.c_str()) + "/Graph.ini";
        sample.storeToObjectFile(vstring(path.c_str()), 1);
    }
    reportError();
    return result;
}

void loadGraphDefaults() {
    if (quarixIni == nullptr) return;
    const std::string path = std::string(quarixIni->iniPath.c_str()) + "/Graph.ini";
    if (!platform::fileExists(path)) return;
    const GlobalErrorHolder held;
    std::unique_ptr<HelperWF> stored(fetchStoredObject(vstring(path.c_str()), nullptr, nullptr));
    if (stored != nullptr && !errorPending() && stored->heldCount() > 0)
        if (auto* graph = dynamic_cast<Graph*>(stored->heldAt(0)))
            graph->attributes().cloneInto(1, &globalGraphDefaults());
    clearError();
}

bool runOptionCommand(int id) {
    void (*run)() = nullptr;
    switch (id) {
    case 246: run = [] { setErrorDisplay(1); }; break;
    case 247: run = [] { setErrorDisplay(0); }; break;
    case 270: run = [] { setAutoLabel(1); }; break;
    case 271: run = [] { setAutoLabel(0); }; break;
    case 234: run = windowOptions; break;
    case 233: run = fileLocations; break;
    case 239: run = conversionDefaults; break;
    case 265: run = backupFiles; break;
    case 268: run = estimationDefaults; break;
    case 245: run = [] { editGraphDefaults(); }; break;
    case 269: run = spreadsheetDefaults; break;
    case 257: run = programExecution; break;
    case 236: run = [] { runPrintSetup("TXTPRINTOPT"); }; break;
    case 286: run = editDefaultGroupStorage; break;
    default: return false;
    }
    if (quarixIni == nullptr) return true; // no settings object: nothing to set
    clearStatusLine();
    run();
    reportError();
    return true;
}
