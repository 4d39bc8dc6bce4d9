// settings.cpp - loading and writing the settings of the run, its folders and recent files.
//
// The load reads the settings file once into a snapshot and takes every key
// from it, so a damaged or huge file is parsed once; later reads (option
// dialogs, printing) read the file afresh, and every write edits the one
// line of its key and saves the file atomically. Folder texts are engine
// text as the files layer hands them back ("/" between components); the
// text rules of a data folder also keep a drive root such as "C:\".
#include "core/settings.h"

#include "core/engine_services.h"
#include "core/file_names.h"

#include "core/session.h"
#include "core/dates.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/run_local_settings.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

TQuarixIni* quarixIni = nullptr;
FramePlacement* mainFramePlacement = nullptr;

LogFont graphLabelFont;
LogFont editorFont;
LogFont tableFont;
LogFont workfileFont;
FontCell tableFontCell;
FontCell workfileFontCell;
std::string objectAliasFilePath;

namespace {

// Nominal window metrics of the frame, for the default command pane height.
constexpr int FrameBorderHeight = 4;
constexpr int CaptionHeight = 23;

constexpr double DefaultConvergence = 0.0001;

std::string withoutFinalSeparators(std::string folder) {
    while (folder.size() > 1 && isPathSeparator(folder.back()))
        folder.pop_back();
    return folder;
}

std::string joinPath(const std::string& folder, const char* name) {
    if (folder.empty()) return name;
    if (isPathSeparator(folder.back())) return folder + name;
    return folder + "/" + name;
}

bool isNoneText(const std::string& text) {
    return text == "none";
}

char lowerLetter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
    return c;
}

std::string lowerText(const char* text) {
    std::string out(text ? text : "");
    for (char& c : out)
        c = lowerLetter(c);
    return out;
}

// A text that is one number and nothing else (blanks around it aside).
bool parseWholeNumber(const std::string& text, double& value) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return false;
    const char* first = text.data() + begin;
    const char* last = text.data() + end + 1;
    if (*first == '+') ++first;
    auto result = std::from_chars(first, last, value, std::chars_format::general);
    if (result.ptr != last) return false;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: its magnitude still counts.
        std::string digits(first, last);
        value = readDouble(digits.c_str());
        return true;
    }
    return result.ec == std::errc() && std::isfinite(value);
}

// The extension of a file name: the text after the last "." of its last
// component when at most three characters follow; "" otherwise.
std::string extensionOf(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return {};
    std::size_t separator = name.find_last_of("/\\");
    if (separator != std::string::npos && separator > dot) return {};
    if (name.size() - dot - 1 > 3) return {};
    return name.substr(dot);
}

std::string unquoted(const char* text) {
    std::string out(text ? text : "");
    std::size_t begin = out.find_first_not_of(' ');
    std::size_t end = out.find_last_not_of(' ');
    if (begin == std::string::npos) return {};
    out = out.substr(begin, end - begin + 1);
    if (out.size() >= 2 && out.front() == '"' && out.back() == '"')
        out = out.substr(1, out.size() - 2);
    return out;
}

// ---- the database registry line without the database layer ----
//
// name,path,server,user,password,type,word2,word3 - a field holding a comma
// or a double quote is written in double quotes with quotes doubled. The
// password field is always written empty and never read.

std::string csvField(const vstring& text) {
    std::string field(text.text());
    if (field.find_first_of(",\"") == std::string::npos) return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> csvFields(const char* line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (const char* p = line; *p; ++p) {
        if (quoted) {
            if (*p == '"' && p[1] == '"')
                fields.back() += *p++;
            else if (*p == '"')
                quoted = false;
            else
                fields.back() += *p;
        } else if (*p == '"')
            quoted = true;
        else if (*p == ',')
            fields.emplace_back();
        else
            fields.back() += *p;
    }
    return fields;
}

int fieldInt(const std::string& text) {
    int value = 0;
    std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return 0;
    std::from_chars(text.data() + begin, text.data() + text.size(), value);
    return value;
}

bool plainParseRegistryEntry(const char* line, DatabaseSpec& spec) {
    std::vector<std::string> fields = csvFields(line);
    if (fields.size() < 2) return false;
    fields.resize(8);
    spec.name = fields[0].c_str();
    spec.path = fields[1].c_str();
    spec.server = fields[2].c_str();
    spec.user = fields[3].c_str();
    spec.password.clear();
    spec.type = fieldInt(fields[5]);
    spec.word2 = fieldInt(fields[6]);
    spec.word3 = fieldInt(fields[7]);
    return true;
}

std::string plainFormatRegistryEntry(const DatabaseSpec& spec) {
    return csvField(spec.name) + "," + csvField(spec.path) + "," + csvField(spec.server) + "," +
           csvField(spec.user) + ",," + std::to_string(spec.type) + "," +
           std::to_string(spec.word2) + "," + std::to_string(spec.word3);
}

// The fixed metric of headless runs: every digit as wide as half a line.
FontCell fixedFontCell(const LogFont& font) {
    int size = font.height < 0 ? -font.height : font.height;
    if (size == 0) size = 10;
    FontCell cell;
    cell.lineHeight = font.height < 0 ? size + (size + 3) / 4 : size;
    cell.digitWidth = (cell.lineHeight + 1) / 2;
    return cell;
}

FontCell measure(const LogFont& font) {
    return fixedFontCell(font);
}

LogFont makeFont(int height, int pitchAndFamily) {
    LogFont font;
    font.height = height;
    font.weight = 400;
    font.quality = 1;
    font.pitchAndFamily = static_cast<std::uint8_t>(pitchAndFamily);
    setFontFace(font, "Arial");
    return font;
}

} // namespace

void setFontFace(LogFont& font, const char* face) {
    std::memset(font.faceName, 0, sizeof font.faceName);
    if (face) std::strncpy(font.faceName, face, sizeof font.faceName - 1);
}

double clampConvergenceCriterion(double value) {
    if (!(value >= 1e-24)) return 1e-24;
    if (value > 0.2) return 0.2;
    return value;
}

bool getSpecialFolder(int folderId, std::string& folder) {
    folder.clear();
    if (folderId == FolderApplicationData)
        folder = platform::specialFolder(platform::SpecialFolder::ApplicationData);
    else if (folderId == FolderDocuments)
        folder = platform::specialFolder(platform::SpecialFolder::Documents);
    return !folder.empty();
}

bool getSpecialFolder(int folderId, char* buffer) {
    buffer[0] = 0;
    std::string folder;
    if (!getSpecialFolder(folderId, folder) || folder.size() >= 260) return false;
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return true;
}

// ---- the object ----

TQuarixIni::TQuarixIni() : printerFont(makeFont(11, 18)) {}

// Empty until the settings folder is known: a settings object that was never
// set up reads defaults and writes nowhere, rather than into the current folder.
std::string TQuarixIni::settingsFileName() const {
    if (iniPath.empty()) return std::string();
    return joinPath(iniPath.text(), SettingsFileName);
}

bool TQuarixIni::readValue(int section, int key, std::string& value) const {
    if (section < 0 || section >= IniSectionCount || key < 0 || key >= IniKeyCount) return false;
    if (snapshot_) return snapshot_->find(iniSectionName(section), iniKeyName(key), value);
    platform::ProfileFile file;
    file.load(settingsFileName());
    return file.find(iniSectionName(section), iniKeyName(key), value);
}

bool TQuarixIni::writeValue(int section, int key, std::string_view value) {
    if (section < 0 || section >= IniSectionCount || key < 0 || key >= IniKeyCount) return false;
    if (iniPath.empty()) return false;
    return platform::writeProfileString(settingsFileName(), iniSectionName(section),
                                        iniKeyName(key), value);
}

void TQuarixIni::readText(int section, int key, char* buffer) const {
    std::string value;
    if (!readValue(section, key, value)) value = "none";
    std::size_t n = std::min<std::size_t>(value.size(), IniTextBufferSize - 1);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
}

void TQuarixIni::readString(int section, int key, vstring& out) const {
    std::string value;
    if (!readValue(section, key, value)) value = "none";
    out = vstring(value.data(), static_cast<int>(value.size()));
}

int TQuarixIni::readInt(int section, int key, int defaultValue) const {
    if (section < 0 || section >= IniSectionCount || key < 0 || key >= IniKeyCount)
        return defaultValue;
    if (snapshot_)
        return snapshot_->readInt(iniSectionName(section), iniKeyName(key), defaultValue);
    platform::ProfileFile file;
    file.load(settingsFileName());
    return file.readInt(iniSectionName(section), iniKeyName(key), defaultValue);
}

bool TQuarixIni::writeText(int section, int key, const char* text) {
    return writeValue(section, key, text ? text : "");
}

bool TQuarixIni::writeString(int section, int key, const vstring& text) {
    return writeValue(section, key, std::string_view(text.text(), text.length()));
}

bool TQuarixIni::writeInt(int section, int key, int value) {
    return writeValue(section, key, std::to_string(value));
}

// ---- folders ----

void TQuarixIni::findFolders() {
    std::string program = platform::executableFolder();
    programFolder = program.c_str();
    if (::programFolder.empty()) ::programFolder = program;

    vstring value;
    dbIniPath.clear();
    if (readRegistrySetting("DBIniPath", value) && platform::isDirectory(value.text()))
        dbIniPath = value;

    iniPath.clear();
    if (readRegistrySetting("IniPath", value) && platform::isDirectory(value.text())) {
        iniPath = value;
    } else {
        // Every missing level of the settings folder is made; when that
        // fails the program folder serves.
        std::string appData;
        if (getSpecialFolder(FolderApplicationData, appData)) {
            std::string folder = joinPath(appData, SettingsSubfolder);
            if (platform::isDirectory(folder) ||
                (platform::makeFolders(folder) == platform::FileError::None &&
                 platform::isDirectory(folder)))
                iniPath = folder.c_str();
        }
    }

    tempPath.clear();
    if (readRegistrySetting("TempPath", value) && platform::isDirectory(value.text())) {
        tempPath = value;
    } else {
        std::string temp = platform::specialFolder(platform::SpecialFolder::Temporary);
        if (temp.size() <= 1024) tempPath = withoutFinalSeparators(temp).c_str();
    }

    std::string fallback = withoutFinalSeparators(program);
    if (iniPath.empty()) iniPath = fallback.c_str();
    if (tempPath.empty()) tempPath = fallback.c_str();
    if (dbIniPath.empty()) dbIniPath = iniPath;

    // "WORKDIR.ini": its first line names the folder for temporary files.
    std::string text;
    if (platform::readWholeFile(joinPath(iniPath.text(), WorkDirFileName), text, 64 * 1024) ==
        platform::FileError::None) {
        std::size_t end = text.find_first_of("\r\n");
        std::string line = text.substr(0, end);
        std::size_t last = line.find_last_not_of(" \t");
        line.erase(last == std::string::npos ? 0 : last + 1);
        while (!line.empty() && isPathSeparator(line.back()))
            line.pop_back();
        if (line.size() > 1) tempPath = line.c_str();
    }

    objectAliasFilePath = joinPath(dbIniPath.text(), ObjectAliasFileName);
}

namespace {
bool runLocal = false;
} // namespace

void setRunLocalSettings(bool local) {
    runLocal = local;
}

bool runLocalSettings() {
    return runLocal;
}

void TQuarixIni::setDataPath(const char* folder, bool save) {
    std::string text(folder ? folder : "");
    if (text.size() >= 2 && text[0] == '\\' && text[1] == '\\') {
        // A network share has no place here: the data folder is the root.
        dataPath = "/";
        return;
    }
    std::size_t last = text.find_last_not_of(' ');
    text.erase(last == std::string::npos ? 0 : last + 1);
    if (text.size() > 3 && isPathSeparator(text.back())) text.pop_back();
    dataPath = text.c_str();
    if (!save) return;
    if (!runLocal) writeString(SectionPosition, KeyPath, dataPath);
    if (frameServices().redrawStatusLine) frameServices().redrawStatusLine();
}

// ---- the load ----

void TQuarixIni::saveSettingsFonts() {
    struct FontKeys {
        const LogFont* font;
        int heightKey; // then weight, italic and face
    };
    const FontKeys fonts[] = {{&graphLabelFont, KeyGLableH},
                              {&editorFont, KeyEFH},
                              {&workfileFont, KeyWFH},
                              {&tableFont, KeyTFH}};
    for (const FontKeys& keys : fonts) {
        writeInt(SectionOptions, keys.heightKey, keys.font->height);
        writeInt(SectionOptions, keys.heightKey + 1, keys.font->weight);
        writeInt(SectionOptions, keys.heightKey + 2, keys.font->italic != 0 ? 1 : 0);
        writeText(SectionOptions, keys.heightKey + 3, keys.font->faceName);
    }
    workfileFontCell = measure(workfileFont);
    tableFontCell = measure(tableFont);
}

void TQuarixIni::readFonts() {
    struct FontKeys {
        LogFont* font;
        int section;
        int heightKey; // then weight, italic and face
    };
    editorFont = makeFont(-9, 34);
    workfileFont = editorFont;
    workfileFont.height = 10;
    tableFont = workfileFont;
    graphLabelFont = makeFont(-1200, 34);

    const FontKeys fonts[] = {
        {&graphLabelFont, SectionOptions, KeyGLableH}, {&editorFont, SectionOptions, KeyEFH},
        {&workfileFont, SectionOptions, KeyWFH},       {&tableFont, SectionOptions, KeyTFH},
        {&printerFont, SectionPrinters, KeyPFH},
    };
    for (const FontKeys& keys : fonts) {
        int height = readInt(keys.section, keys.heightKey, 0);
        if (height == 0) continue;
        keys.font->height = height;
        keys.font->weight = readInt(keys.section, keys.heightKey + 1, 400);
        keys.font->italic = readInt(keys.section, keys.heightKey + 2, 0) != 0 ? 1 : 0;
        std::string face;
        if (readValue(keys.section, keys.heightKey + 3, face) && !face.empty() && !isNoneText(face))
            setFontFace(*keys.font, face.c_str());
    }
    workfileFontCell = measure(workfileFont);
    tableFontCell = measure(tableFont);
}

void TQuarixIni::placeFrame() {
    FramePlacement* frame = mainFramePlacement;
    if (!frame) return;
    frame->maximized = readInt(SectionPosition, KeyMax, 1) != 0;
    int x = readInt(SectionPosition, KeyX, 6000);
    if (x <= 2000) {
        frame->left = x;
        frame->top = readInt(SectionPosition, KeyY, x);
    } else {
        frame->left = 10;
        frame->top = 5;
    }
    frame->width = readInt(SectionPosition, KeyW, 620);
    frame->height = readInt(SectionPosition, KeyH, 460);
    frame->commandPaneHeight =
        readInt(SectionPosition, KeyEdV, 2 * FrameBorderHeight + CaptionHeight * 28 / 10);
}

void TQuarixIni::load() {
    GlobalErrorHolder holder;
    findFolders();

    platform::ProfileFile snapshot;
    snapshot.load(settingsFileName());
    snapshot_ = &snapshot;

    dateFormat = readInt(SectionOptions, KeyDateFormat, 0);
    freqInDateFormat = readInt(SectionOptions, KeyFreqInDateFormat, 0);
    frequencyConversion = readInt(SectionOptions, KeyFrequencyConversion, 257);
    if ((frequencyConversion & 0xF00) == 0) frequencyConversion += 0x100;
    buttonBar = readInt(SectionOptions, KeyButtonBar, 1);
    errorBox = readInt(SectionOptions, KeyErrorBox, 1);
    autoLabel = readInt(SectionOptions, KeyAutoLabel, 1);
    verbosePrograms = readInt(SectionOptions, KeyVerbosePrograms, 1);
    backupWorkfiles = readInt(SectionOptions, KeyBackupWF, 1);
    backupDatabases = readInt(SectionOptions, KeyBackupDB, 1);
    backupPrograms = readInt(SectionOptions, KeyBackupPRG, 1);

    std::string path;
    if (runLocal || !readValue(SectionPosition, KeyPath, path)) path = "none";
    // Without a documents folder the data path stays empty, and names that
    // need it are refused rather than taken from the root.
    if (isNoneText(path) || path.empty()) getSpecialFolder(FolderDocuments, path);
    setDataPath(path.c_str(), false);

    loadRecentFiles();

    defaultDatabase = DatabaseSpec();
    std::string line;
    if (!runLocal && readValue(SectionHistory, KeyMetafileType, line) && !line.empty() &&
        !isNoneText(line)) {
        DatabaseSpec spec;
        if (plainParseRegistryEntry(line.c_str(), spec)) {
            spec.password.clear();
            defaultDatabase = spec;
        }
    }

    maxIterations = readInt(SectionOptions, KeyMaxIterations, 500);
    std::string convergenceText;
    double value = 0;
    if (readValue(SectionOptions, KeyConvergence, convergenceText) &&
        parseWholeNumber(convergenceText, value))
        convergence = clampConvergenceCriterion(value);
    else
        convergence = DefaultConvergence;
    estimationOptions = readInt(SectionOptions, KeyEstimationOptions, 0);

    readFonts();

    seriesTable = readInt(SectionOptions, KeySeriesTable, 0);
    groupTable = readInt(SectionOptions, KeyGroupTable, 1);
    denseTable = readInt(SectionOptions, KeyDenseTable, 0);
    dbStorageOptions = readInt(SectionOptions, KeyDBStorageOptions, 0xEE);

    metafileType = readInt(SectionOptions, MetafileTypeKey, 1);
    metafileKern = readInt(SectionOptions, MetafileKernKey, 1);
    metafileColor = readInt(SectionOptions, MetafileColorKey, 0);
    metafileDialog = readInt(SectionOptions, MetafileDialogKey, 1);

    warnWorkfile = readInt(SectionOptions, KeyWarnWorkFile, 1);
    warnMatrix = readInt(SectionOptions, KeyWarnMatrix, 1);
    warnList = readInt(SectionOptions, KeyWarnList, 1);
    warnGraph = readInt(SectionOptions, KeyWarnGraph, 1);
    warnEquation = readInt(SectionOptions, KeyWarnEquation, 1);
    warnEdit = readInt(SectionOptions, KeyWarnEdit, 1);
    oneUntitledWorkfile = readInt(SectionOptions, KeyOneUnWorkfile, 1);
    oneUntitledMatrix = readInt(SectionOptions, KeyOneUnMatrix, 0);
    oneUntitledList = readInt(SectionOptions, KeyOneUnList, 1);
    oneUntitledGraph = readInt(SectionOptions, KeyOneUnGraph, 0);
    oneUntitledEquation = readInt(SectionOptions, KeyOneUnEquation, 1);
    oneUntitledEdit = readInt(SectionOptions, KeyOneUnEdit, 1);
    workfileLowerCase = readInt(SectionOptions, KeyWFLowerCase, 1);
    commandFocus = readInt(SectionOptions, KeyCommandFocus, 0);
    objectFocus = commandFocus ? 0 : 1;
    dialogLowerCase = 1;
    outputLowerCase = 0;
    sheetLowerCase = 0;
    yearPivot = 30;

    placeFrame();
    snapshot_ = nullptr;

    // The globals other modules keep.
    ::dialogLowerCase = dialogLowerCase;
    ::outputLowerCase = outputLowerCase;
    ::sheetLowerCase = sheetLowerCase;
    errorBoxSetting = errorBox;
    dateSettings.dateFormat = dateFormat;
    dateSettings.freqInDateFormat = freqInDateFormat;
    dateSettings.yearPivot = yearPivot;

    clearError();
}

// ---- window options and placement ----

void TQuarixIni::saveFramePlacement(const FramePlacement& frame) {
    if (!frame.minimized && !frame.maximized) {
        bool offScreen = frame.left < 0 || frame.top < 0;
        writeInt(SectionPosition, KeyX, offScreen ? 6000 : frame.left);
        writeInt(SectionPosition, KeyY, offScreen ? 6000 : frame.top);
        writeInt(SectionPosition, KeyW, frame.width);
        writeInt(SectionPosition, KeyH, frame.height);
    }
    writeInt(SectionPosition, KeyMax, frame.maximized ? 1 : 0);
    writeInt(SectionPosition, KeyEdV, frame.commandPaneHeight);
}

void TQuarixIni::saveWindowOptions() {
    const int values[] = {warnWorkfile,        warnMatrix,          warnList,
                          warnGraph,           warnEquation,        warnEdit,
                          oneUntitledWorkfile, oneUntitledMatrix,   oneUntitledList,
                          oneUntitledGraph,    oneUntitledEquation, oneUntitledEdit};
    for (int i = 0; i < 12; ++i)
        writeInt(SectionOptions, KeyWarnWorkFile + i, values[i]);
    writeInt(SectionOptions, KeyWFLowerCase, workfileLowerCase);
    writeInt(SectionOptions, KeyCommandFocus, commandFocus);
    writeInt(SectionOptions, KeyButtonBar, buttonBar);
}

// ---- recent files ----

void TQuarixIni::loadRecentFiles() {
    for (int i = 0; i < RecentFileCount; ++i) {
        std::string value;
        recentFiles[i].clear();
        if (readValue(SectionHistory, KeyF0 + i, value) && !value.empty() && !isNoneText(value))
            recentFiles[i] = vstring(value.data(), static_cast<int>(value.size()));
    }
}

void TQuarixIni::writeRecentFiles() {
    platform::ProfileFile file;
    if (iniPath.empty() || !file.load(settingsFileName())) return;
    for (int i = 0; i < RecentFileCount; ++i)
        file.write(iniSectionName(SectionHistory), iniKeyName(KeyF0 + i), recentFiles[i].text());
    file.save(settingsFileName());
}

// Entries compare without regard to letter case, as file names do here; the
// entry keeps the spelling it was last added with.
void TQuarixIni::insertRecentFile(const vstring& entry) {
    vstring dropped = recentFiles[RecentFileCount - 1];
    for (int i = RecentFileCount - 1; i > 0; --i)
        recentFiles[i] = recentFiles[i - 1];
    recentFiles[0] = entry;
    for (int i = 1; i < RecentFileCount; ++i) {
        if (!platform::namesEqualIgnoringCase(recentFiles[i].text(), entry.text())) continue;
        for (int j = i; j < RecentFileCount - 1; ++j)
            recentFiles[j] = recentFiles[j + 1];
        bool same = platform::namesEqualIgnoringCase(dropped.text(), entry.text());
        recentFiles[RecentFileCount - 1] = same ? vstring() : dropped;
        break;
    }
    writeRecentFiles();
}

void TQuarixIni::addRecentFile(const char* file, bool typeCheck) {
    if (errorPending() || programRunning()) return;
    std::string name = unquoted(file);
    if (name.empty()) return;
    if (typeCheck) {
        std::string extension = extensionOf(name);
        std::string upper = extension;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        bool known = upper == ".WF1" || upper == ".PRG" || upper == ".TXT" || upper == ".WF";
        if (!known) return;
    }
    insertRecentFile(vstring(name.data(), static_cast<int>(name.size())));
}


vstring& TQuarixIni::firstRecentFile() {
    recentIndex = 0;
    return nextRecentFile();
}

vstring& TQuarixIni::nextRecentFile() {
    vstring& result = nextTempString();
    result.clear();
    if (recentIndex < 0 || recentIndex >= RecentFileCount) return result;
    const vstring& entry = recentFiles[recentIndex++];
    if (entry.empty()) return result;
    result = "\"";
    result.append(entry).appendChar('"');
    return result;
}

// ---- the default database ----

vstring& TQuarixIni::defaultDatabaseName() const {
    vstring& result = nextTempString();
    if (defaultDatabase.name.empty())
        result = "none";
    else
        result = lowerText(defaultDatabase.name.text()).c_str();
    return result;
}

void TQuarixIni::setDefaultDatabase(const DatabaseSpec& spec) {
    const DatabaseSpec& chosen = spec;
    defaultDatabase = chosen;

    // The password stays in memory only.
    DatabaseSpec written = chosen;
    written.password.clear();
    std::string line = "none";
    if (!written.name.empty() || !written.path.empty())
        line = plainFormatRegistryEntry(written);
    if (!runLocal) writeText(SectionHistory, KeyMetafileType, line.c_str());
    if (frameServices().redrawStatusLine) frameServices().redrawStatusLine();
    if (frameServices().updateFrameWindow) frameServices().updateFrameWindow();
}
