// settings.h - the settings object of the run: the settings file, the folders, recent files.
//
// `TQuarixIni` is built once by the main frame, loaded at once and kept for
// the whole run; `quarixIni` points at it. Loading finds the program folder
// and the folders for settings, databases and temporary files (the
// registry's folder settings first, then the per-user application-data
// folder, then the program folder), reads "Quarix32.ini" in the settings
// folder, the temporary folder from "WORKDIR.ini" and the list of recently
// used files, and sets the globals that
// other modules keep (text case, the error box, date display). A missing or
// damaged file gives the defaults; nothing in the load leaves an error.
//
// The settings file has five sections and one table of 96 key names, and
// its operations take a section index and a key index (`IniSection`,
// `IniKey`). Every write reaches the file at once and changes only its own
// line: comments, unknown keys and their order survive (platform/profile.h).
//
// The status line and the frame are reached through `frameServices()`
// (core/engine_services.h). Fonts are measured with the fixed metric of
// headless runs. Until a database layer exists no file extension but the
// engine's own names a database file, a registered database is not known by
// its alias, and the default database is kept as given.
//
// Passwords are never written: the default database's entry line is written
// with the password field empty, and a password read from an old file is
// dropped, so the database layer asks for it when it opens the database.
#pragma once

#include "core/vstring.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class ProfileFile;
}

// The platform's 60-byte font record.
struct LogFont {
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};
static_assert(sizeof(LogFont) == 60, "the font record has the platform's layout");

// Sets a font's face, cut at 31 characters.
void setFontFace(LogFont& font, const char* face);

// The line height and digit width of a font.
struct FontCell {
    int lineHeight = 0;
    int digitWidth = 0;
};

// A database as the database registry describes it: five texts and three
// words, kept for the database layer.
struct DatabaseSpec {
    vstring name;
    vstring path;
    vstring server;
    vstring user;
    vstring password;
    int type = 0;
    int word2 = 0;
    int word3 = 0;
};

// The placement of the main frame.
struct FramePlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool minimized = false;
    int commandPaneHeight = 0;
};

// The main frame's placement, which loading the settings fills in; set by
// the desktop while its frame exists, null before.
extern FramePlacement* mainFramePlacement;

enum IniSection : int {
    SectionPrinters = 0,
    SectionOptions = 1,
    SectionPosition = 2,
    SectionMacintosh = 3, // never used
    SectionHistory = 4,
    IniSectionCount = 5,
};

// The key table. Keys marked unused have no section and are never read.
enum IniKey : int {
    KeyPrinter = 0,
    KeyPort,
    KeyBorderBox,
    KeyTextOrientation,
    KeyGraphOrientation,
    KeyGraphScale,
    KeyScalePercent,
    KeyDriver,
    KeyGraphContrast, // unused
    KeyPrivateDriver, // unused
    KeyWarnWorkFile = 10,
    KeyWarnMatrix,
    KeyWarnList,
    KeyWarnGraph,
    KeyWarnEquation,
    KeyWarnEdit,
    KeyOneUnWorkfile = 16,
    KeyOneUnMatrix,
    KeyOneUnList,
    KeyOneUnGraph,
    KeyOneUnEquation,
    KeyOneUnEdit,
    KeyDateFormat = 22,
    KeyFrequencyConversion,
    KeyButtonBar,
    KeyGraphDefaults, // unused
    KeyGraphPosition,
    KeyErrorBox = 27,
    KeyX = 28,
    KeyY,
    KeyW,
    KeyH,
    KeyMax,
    KeyEdV,
    KeyPath = 34,
    KeyWFLowerCase = 35,
    KeyVerbosePrograms,
    KeyGLableH = 37, // spelt so in the file
    KeyGLabelW,
    KeyGLabelI,
    KeyGLabelFont,
    KeyPFH = 41,
    KeyPFW,
    KeyPFI,
    KeyPrinterFont,
    KeyBackupWF = 45,
    KeyBackupDB,
    KeyCommandFocus,
    KeySeriesTable,
    KeyGroupTable,
    KeyDenseTable,
    KeyColorGraph = 51,
    KeyAutoLabel = 52,
    KeyVersion = 53, // 53 to 56 unused
    KeyPrinterResolution,
    KeyHPrinterRes,
    KeyVPrinterRes,
    KeyBackupPRG = 57,
    KeyF0 = 58, // "F0" to "F9": 58 to 67
    KeyF9 = 67,
    KeyEFH = 68,
    KeyEFW,
    KeyEFI,
    KeyEditorFont,
    KeyWFH = 72,
    KeyWFW,
    KeyWFI,
    KeyWorkfileFont,
    KeyTFH = 76,
    KeyTFW,
    KeyTFI,
    KeyTableFont,
    KeyDefaultDatabase = 80, // 80 to 83 unused
    KeyDialogLowerCase,
    KeyOutputLowerCase,
    KeySheetLowerCase,
    KeyFreqInDateFormat = 84,
    KeyDBStorageOptions,
    KeyDefaultDBFormat, // unused
    KeyConvergence = 87,
    KeyMaxIterations,
    KeyEstimationOptions,
    KeyDBSpec,       // unused
    KeyMetafileType, // [History]: the default database's registry line
    KeyMetafileKern = 92,
    KeyMetafileColor,
    KeyMetafileDlg,
    KeyMetafileAsk = 95, // the key with the empty name in [Options]
    IniKeyCount = 96,
};

// The four metafile settings of [Options] are stored one key along from
// their names, as settings files have always held them: the type under
// "Metafile Kern", kern under "Metafile Color", colour under "Metafile Dlg"
// and the dialog flag under the key with the empty name ("Metafile Type"
// holds the default database, in [History]). Reads and writes both go
// through these, so a file keeps its meaning.
constexpr IniKey MetafileTypeKey = KeyMetafileKern;
constexpr IniKey MetafileKernKey = KeyMetafileColor;
constexpr IniKey MetafileColorKey = KeyMetafileDlg;
constexpr IniKey MetafileDialogKey = KeyMetafileAsk;

// Names of the table; "" for an index outside it.
const char* iniSectionName(int section);
const char* iniKeyName(int key);

// The settings files.
inline constexpr const char* SettingsFileName = "Quarix32.ini";
inline constexpr const char* WorkDirFileName = "WORKDIR.ini";
inline constexpr const char* ObjectAliasFileName = "obalias.ini";
// The settings folder below the application-data folder.
inline constexpr const char* SettingsSubfolder = "Brenmoor/Quarix";

constexpr int RecentFileCount = 10;
constexpr int IniTextBufferSize = 128;

class TQuarixIni {
  public:
    TQuarixIni();

    // Finds the folders and reads every setting (see settings.cpp).
    void load();

    // The key's text, "none" when it is absent; at most 127 characters
    // into a buffer of IniTextBufferSize bytes.
    void readText(int section, int key, char* buffer) const;
    // The key's whole text into a string, "none" when it is absent.
    void readString(int section, int key, vstring& out) const;
    // The key's integer, the default when it is absent.
    int readInt(int section, int key, int defaultValue) const;
    // Write the key, making file, section and key as needed; false when
    // the file could not be written or the index is outside the table.
    bool writeText(int section, int key, const char* text);
    bool writeString(int section, int key, const vstring& text);
    bool writeInt(int section, int key, int value);

    // Sets the data folder: trailing blanks and a final separator off (a
    // root such as "C:\" or "/" keeps it); a network path ("\\server")
    // gives the root "/". With save, writes [Position] "Path" and redraws
    // the status line.
    void setDataPath(const char* folder, bool save);
    // Writes the frame's placement to [Position].
    void saveFramePlacement(const FramePlacement& frame);
    // Writes the twelve Warn and OneUn keys, "WF LowerCase", "Command
    // Focus" and "ButtonBar".
    void saveWindowOptions();
    // Writes the four settings fonts (graph label, editor, workfile and
    // table: height, weight, italic flag, face) and measures the workfile
    // and table fonts again.
    void saveSettingsFonts();

    void loadRecentFiles();
    // Puts a file at the top of the recent list and writes the list. Does
    // nothing while an error is pending or a program runs; with typeCheck
    // only workfiles, programs and text files enter.
    void addRecentFile(const char* file, bool typeCheck);
    // The recent files one by one in double quotes; "" after the last.
    vstring& firstRecentFile();
    vstring& nextRecentFile();

    // The default database's name in lower case, "none" without one.
    vstring& defaultDatabaseName() const;
    const DatabaseSpec& defaultDatabaseSpec() const { return defaultDatabase; }
    // Makes a database the default (its registered form when it has one)
    // and writes it to [History] "Metafile Type".
    void setDefaultDatabase(const DatabaseSpec& spec);

    // iniPath + "/Quarix32.ini".
    std::string settingsFileName() const;

    // Window options of six kinds of window, in pairs.
    int warnWorkfile = 1, oneUntitledWorkfile = 1;
    int warnMatrix = 1, oneUntitledMatrix = 0;
    int warnList = 1, oneUntitledList = 1;
    int warnGraph = 1, oneUntitledGraph = 0;
    int warnEquation = 1, oneUntitledEquation = 1;
    int warnEdit = 1, oneUntitledEdit = 1;
    int commandFocus = 0;
    int objectFocus = 1; // always !commandFocus
    int buttonBar = 1;
    int workfileLowerCase = 1;
    int backupWorkfiles = 1, backupDatabases = 1, backupPrograms = 1;
    int autoLabel = 1;
    LogFont printerFont;
    int dateFormat = 0;
    int frequencyConversion = 257;
    int errorBox = 1;
    int verbosePrograms = 1;
    int seriesTable = 0, groupTable = 1, denseTable = 0;
    int dialogLowerCase = 1, outputLowerCase = 0, sheetLowerCase = 0;
    int freqInDateFormat = 0;
    int dbStorageOptions = 0xEE;
    int maxIterations = 500;
    double convergence = 0.0001;
    int estimationOptions = 0;
    int yearPivot = 30;
    // Metafile export: type 1 enhanced (else a placeable standard metafile),
    // kerned labels, colour, and the options dialog on every export.
    int metafileType = 1, metafileKern = 1, metafileColor = 0, metafileDialog = 1;

    vstring dataPath;
    vstring programFolder;
    vstring tempPath;
    vstring iniPath;
    vstring dbIniPath;
    DatabaseSpec defaultDatabase;
    int recentIndex = 0;
    vstring recentFiles[RecentFileCount];

  private:
    void findFolders();
    void readFonts();
    void placeFrame();
    bool readValue(int section, int key, std::string& value) const;
    bool writeValue(int section, int key, std::string_view value);
    void writeRecentFiles();
    void insertRecentFile(const vstring& entry);

    // While the load runs, reads go to one snapshot of the file.
    const platform::ProfileFile* snapshot_ = nullptr;
};

// The settings object of the run; null before the frame makes it.
extern TQuarixIni* quarixIni;

// Fonts and font cells set by the load.
extern LogFont graphLabelFont;
extern LogFont editorFont;
extern LogFont tableFont;
extern LogFont workfileFont;
extern FontCell tableFontCell;
extern FontCell workfileFontCell;
// dbIniPath + "/obalias.ini"; read by the database layer's alias maps.
extern std::string objectAliasFilePath;

// Folder identifiers of `getSpecialFolder`.
constexpr int FolderApplicationData = 26;
constexpr int FolderDocuments = 5;

// The per-user folder of an identifier; false (and empty) when it is not
// available. The buffer form takes 260 bytes and fails for a longer name.
bool getSpecialFolder(int folderId, std::string& folder);
bool getSpecialFolder(int folderId, char* buffer);

// A convergence criterion clamped to [1e-24, 0.2].
double clampConvergenceCriterion(double value);
