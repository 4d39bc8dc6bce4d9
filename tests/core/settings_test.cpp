// settings_test.cpp - the settings load, its folders, writes, recent files and default database.
#include "core/settings.h"

#include "command/command_interpreter.h"
#include "core/dates.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile.h"
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

std::string appData() {
    return platform::specialFolder(platform::SpecialFolder::ApplicationData);
}

std::string settingsFolder() {
    return appData() + "/Brenmoor/Quarix";
}

std::string settingsFile() {
    return settingsFolder() + "/Quarix32.ini";
}

void writeFile(const std::string& name, const std::string& text) {
    platform::makeFolders(name.substr(0, name.find_last_of('/')));
    ASSERT_EQ(platform::writeFileAtomically(name, text), platform::FileError::None);
}

std::string fileText(const std::string& name) {
    std::string text;
    platform::readWholeFile(name, text);
    return text;
}

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        std::error_code ec;
        std::filesystem::remove_all(appData() + "/Brenmoor", ec);
        platform::deleteFile(platform::registryStorePath());
        frameServices() = {};
        mainFramePlacement = nullptr;
        commandInterpreter.setProgramRunning(false);
        clearError();
    }
    void TearDown() override {
        frameServices() = {};
        mainFramePlacement = nullptr;
        commandInterpreter.setProgramRunning(false);
        clearError();
    }

    // A settings object loaded from a settings file with the given text.
    void loadWith(const std::string& text) {
        writeFile(settingsFile(), text);
        ini.load();
    }

    TQuarixIni ini;
};

} // namespace

TEST(SettingsKeys, TableKeepsItsIndices) {
    struct Case {
        int key;
        const char* name;
    };
    const Case cases[] = {
        {KeyPrinter, "Printer"},
        {KeyPrivateDriver, "Private Driver"},
        {KeyWarnWorkFile, "WarnWorkFile"},
        {KeyOneUnEdit, "OneUnEdit"},
        {KeyGraphPosition, "Graph Position"},
        {KeyErrorBox, "Error Box"},
        {KeyEdV, "EdV"},
        {KeyPath, "Path"},
        {KeyGLableH, "GLableH"},
        {KeyPrinterFont, "Printer Font"},
        {KeyAutoLabel, "Auto Label"},
        {KeyVPrinterRes, "VPrinterRes"},
        {KeyBackupPRG, "Backup PRG"},
        {KeyF0, "F0"},
        {KeyF9, "F9"},
        {KeyEditorFont, "Editor Font"},
        {KeyTableFont, "Table Font"},
        {KeySheetLowerCase, "Sheet LowerCase"},
        {KeyFreqInDateFormat, "Freq in Date Format"},
        {KeyConvergence, "Convergence"},
        {KeyMetafileType, "Metafile Type"},
        {KeyMetafileDlg, "Metafile Dlg"},
        {KeyMetafileAsk, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(iniKeyName(c.key), c.name) << c.key;
    EXPECT_EQ(KeyF9 - KeyF0 + 1, RecentFileCount);
    EXPECT_EQ(IniKeyCount, 96);
    EXPECT_STREQ(iniSectionName(SectionMacintosh), "Macintosh");
    EXPECT_STREQ(iniSectionName(SectionHistory), "History");
    EXPECT_STREQ(iniSectionName(5), "");
}

TEST_F(Settings, FoldersWithoutRegistryValues) {
    ini.load();
    EXPECT_STREQ(ini.iniPath.text(), settingsFolder().c_str());
    EXPECT_TRUE(platform::isDirectory(settingsFolder()));
    EXPECT_STREQ(ini.dbIniPath.text(), settingsFolder().c_str());
    EXPECT_STREQ(ini.tempPath.text(),
                 platform::specialFolder(platform::SpecialFolder::Temporary).c_str());
    EXPECT_STREQ(ini.programFolder.text(), platform::executableFolder().c_str());
    EXPECT_EQ(objectAliasFilePath, settingsFolder() + "/obalias.ini");
    EXPECT_EQ(ini.settingsFileName(), settingsFile());
    // "Path" is missing: the documents folder.
    EXPECT_STREQ(ini.dataPath.text(),
                 platform::specialFolder(platform::SpecialFolder::Documents).c_str());
}

TEST_F(Settings, SettingsFolderIsMadeLevelByLevel) {
    // The company folder exists already but the program's folder does not.
    ASSERT_EQ(platform::makeFolders(appData() + "/Brenmoor"), platform::FileError::None);
    ini.load();
    EXPECT_STREQ(ini.iniPath.text(), settingsFolder().c_str());
    EXPECT_TRUE(platform::isDirectory(settingsFolder()));
}

TEST_F(Settings, ProgramFolderServesWhenTheSettingsFolderCannotBeMade) {
    writeFile(appData() + "/Brenmoor", "a file in the way");
    ini.load();
    EXPECT_STREQ(ini.iniPath.text(), platform::executableFolder().c_str());
    EXPECT_STREQ(ini.dbIniPath.text(), platform::executableFolder().c_str());
    std::error_code ec;
    std::filesystem::remove(appData() + "/Brenmoor", ec);
}

TEST_F(Settings, RegistryFoldersCountWhenTheyExist) {
    std::string base = appData() + "/Brenmoor/custom";
    ASSERT_EQ(platform::makeFolders(base + "/ini"), platform::FileError::None);
    ASSERT_EQ(platform::makeFolders(base + "/db"), platform::FileError::None);
    ASSERT_EQ(platform::makeFolders(base + "/tmp"), platform::FileError::None);
    ASSERT_TRUE(writeRegistrySetting("IniPath", (base + "/ini").c_str()));
    ASSERT_TRUE(writeRegistrySetting("DBIniPath", (base + "/db").c_str()));
    ASSERT_TRUE(writeRegistrySetting("TempPath", (base + "/tmp").c_str()));
    ini.load();
    EXPECT_STREQ(ini.iniPath.text(), (base + "/ini").c_str());
    EXPECT_STREQ(ini.dbIniPath.text(), (base + "/db").c_str());
    EXPECT_STREQ(ini.tempPath.text(), (base + "/tmp").c_str());
    EXPECT_EQ(objectAliasFilePath, base + "/db/obalias.ini");

    // Folders that do not exist are ignored.
    ASSERT_TRUE(writeRegistrySetting("IniPath", (base + "/gone").c_str()));
    ASSERT_TRUE(writeRegistrySetting("DBIniPath", (base + "/gone").c_str()));
    ASSERT_TRUE(writeRegistrySetting("TempPath", (base + "/gone").c_str()));
    TQuarixIni other;
    other.load();
    EXPECT_STREQ(other.iniPath.text(), settingsFolder().c_str());
    EXPECT_STREQ(other.dbIniPath.text(), settingsFolder().c_str());
    EXPECT_STREQ(other.tempPath.text(),
                 platform::specialFolder(platform::SpecialFolder::Temporary).c_str());
}

TEST_F(Settings, WorkDirFileNamesTheTemporaryFolder) {
    struct Case {
        std::string text;
        std::string tempPath; // "" for the default
    };
    const Case cases[] = {
        {"/scratch/Work/\r\n/second/line\r\n", "/scratch/Work"},
        {"d:\\work\\", "d:\\work"},
        {"/data/x//  \n", "/data/x"},
        {"/", ""},
        {"\\\\", ""},
        {"\n/second", ""},
        {"", ""},
    };
    std::string defaultTemp = platform::specialFolder(platform::SpecialFolder::Temporary);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        writeFile(settingsFolder() + "/WORKDIR.ini", c.text);
        TQuarixIni one;
        one.load();
        EXPECT_STREQ(one.tempPath.text(),
                     c.tempPath.empty() ? defaultTemp.c_str() : c.tempPath.c_str());
    }
}

TEST_F(Settings, MissingFileGivesTheDefaults) {
    errorBoxSetting = 7;
    dateSettings = DateSettings{5, 5, 99};
    ::dialogLowerCase = 0;
    ::outputLowerCase = 1;
    ::sheetLowerCase = 1;
    ini.load();
    struct Case {
        const char* field;
        int value;
        int expected;
    };
    const Case cases[] = {
        {"warnWorkfile", ini.warnWorkfile, 1},
        {"oneUntitledWorkfile", ini.oneUntitledWorkfile, 1},
        {"warnMatrix", ini.warnMatrix, 1},
        {"oneUntitledMatrix", ini.oneUntitledMatrix, 0},
        {"oneUntitledList", ini.oneUntitledList, 1},
        {"oneUntitledGraph", ini.oneUntitledGraph, 0},
        {"oneUntitledEquation", ini.oneUntitledEquation, 1},
        {"oneUntitledEdit", ini.oneUntitledEdit, 1},
        {"warnEdit", ini.warnEdit, 1},
        {"commandFocus", ini.commandFocus, 0},
        {"objectFocus", ini.objectFocus, 1},
        {"buttonBar", ini.buttonBar, 1},
        {"workfileLowerCase", ini.workfileLowerCase, 1},
        {"backupWorkfiles", ini.backupWorkfiles, 1},
        {"backupDatabases", ini.backupDatabases, 1},
        {"backupPrograms", ini.backupPrograms, 1},
        {"autoLabel", ini.autoLabel, 1},
        {"dateFormat", ini.dateFormat, 0},
        {"frequencyConversion", ini.frequencyConversion, 257},
        {"errorBox", ini.errorBox, 1},
        {"verbosePrograms", ini.verbosePrograms, 1},
        {"seriesTable", ini.seriesTable, 0},
        {"groupTable", ini.groupTable, 1},
        {"denseTable", ini.denseTable, 0},
        {"freqInDateFormat", ini.freqInDateFormat, 0},
        {"dbStorageOptions", ini.dbStorageOptions, 238},
        {"maxIterations", ini.maxIterations, 500},
        {"estimationOptions", ini.estimationOptions, 0},
        {"yearPivot", ini.yearPivot, 30},
        {"metafileKern", ini.metafileKern, 1},
        {"metafileColor", ini.metafileColor, 0},
        {"metafileDialog", ini.metafileDialog, 1},
        {"metafileType", ini.metafileType, 1},
        {"errorBoxSetting", errorBoxSetting, 1},
        {"dateSettings.dateFormat", dateSettings.dateFormat, 0},
        {"dateSettings.freqInDateFormat", dateSettings.freqInDateFormat, 0},
        {"dateSettings.yearPivot", dateSettings.yearPivot, 30},
        {"dialogLowerCase", ::dialogLowerCase, 1},
        {"outputLowerCase", ::outputLowerCase, 0},
        {"sheetLowerCase", ::sheetLowerCase, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.field;
    EXPECT_DOUBLE_EQ(ini.convergence, 0.0001);
    EXPECT_TRUE(ini.defaultDatabase.name.empty());
    EXPECT_STREQ(ini.defaultDatabaseName().text(), "none");
    for (const vstring& entry : ini.recentFiles)
        EXPECT_TRUE(entry.empty());
    EXPECT_FALSE(errorPending());
}

// Settings files hold each metafile setting one key along from its name;
// "Metafile Type" in [Options] stands for none of them.
TEST_F(Settings, MetafileSettingsAreReadOneKeyAlong) {
    struct Case {
        const char* line;
        int type, kern, colour, dialog;
    };
    const Case cases[] = {
        {"", 1, 1, 0, 1},
        {"Metafile Type=0", 1, 1, 0, 1},
        {"Metafile Kern=0", 0, 1, 0, 1},
        {"Metafile Color=0", 1, 0, 0, 1},
        {"Metafile Dlg=1", 1, 1, 1, 1},
        {"=0", 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        loadWith(std::string("[Options]\n") + c.line + "\n");
        EXPECT_EQ(ini.metafileType, c.type) << c.line;
        EXPECT_EQ(ini.metafileKern, c.kern) << c.line;
        EXPECT_EQ(ini.metafileColor, c.colour) << c.line;
        EXPECT_EQ(ini.metafileDialog, c.dialog) << c.line;
    }
}

TEST_F(Settings, FileWithEveryKeyLoadsAndKeepsWhatItDoesNotKnow) {
    const std::string text = "; settings written by hand\r\n"
                             "[Printers]\r\nPrinter=Laser 5\r\nPFH=14\r\nPFW=700\r\nPFI=1\r\n"
                             "Printer Font=Times\r\n"
                             "[Options]\r\n"
                             "WarnWorkFile=0\r\nWarnMatrix=0\r\nWarnList=0\r\nWarnGraph=0\r\n"
                             "WarnEquation=0\r\nWarnEdit=0\r\n"
                             "OneUnWorkfile=0\r\nOneUnMatrix=1\r\nOneUnList=0\r\nOneUnGraph=1\r\n"
                             "OneUnEquation=0\r\nOneUnEdit=0\r\n"
                             "DateFormat=1\r\nFrequencyConversion=514\r\nButtonBar=0\r\n"
                             "Error Box=0\r\nWF LowerCase=0\r\nVerbose Programs=0\r\n"
                             "Backup WF=0\r\nBackup DB=0\r\nBackup PRG=0\r\nCommand Focus=1\r\n"
                             "Series Table=1\r\nGroup Table=0\r\nDense Table=1\r\n"
                             "Auto Label=0\r\nFreq in Date Format=1\r\nDB Storage Options=17\r\n"
                             "Convergence=1e-6\r\nMax Iterations=77\r\nEstimation Options=3\r\n"
                             "Metafile Kern=0\r\nMetafile Color=0\r\nMetafile Dlg=1\r\n=0\r\n"
                             "Some Future Key=keep me\r\n"
                             "Dialog LowerCase=0\r\n"
                             "[Position]\r\nPath=/srv/data/\r\n"
                             "[History]\r\nF0=/srv/data/a.wf1\r\nF1=none\r\nF2=/srv/b.prg\r\n"
                             "[Unknown Section]\r\nX=1\r\n";
    loadWith(text);
    const int fields[] = {ini.warnWorkfile,        ini.warnMatrix,          ini.warnList,
                          ini.warnGraph,           ini.warnEquation,        ini.warnEdit,
                          ini.oneUntitledWorkfile, ini.oneUntitledMatrix,   ini.oneUntitledList,
                          ini.oneUntitledGraph,    ini.oneUntitledEquation, ini.oneUntitledEdit};
    const int expected[] = {0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(fields[i], expected[i]) << i;
    EXPECT_EQ(ini.dateFormat, 1);
    EXPECT_EQ(ini.frequencyConversion, 514);
    EXPECT_EQ(ini.buttonBar, 0);
    EXPECT_EQ(ini.errorBox, 0);
    EXPECT_EQ(errorBoxSetting, 0);
    EXPECT_EQ(ini.workfileLowerCase, 0);
    EXPECT_EQ(ini.verbosePrograms, 0);
    EXPECT_EQ(ini.backupWorkfiles + ini.backupDatabases + ini.backupPrograms, 0);
    EXPECT_EQ(ini.commandFocus, 1);
    EXPECT_EQ(ini.objectFocus, 0);
    EXPECT_EQ(ini.seriesTable, 1);
    EXPECT_EQ(ini.groupTable, 0);
    EXPECT_EQ(ini.denseTable, 1);
    EXPECT_EQ(ini.autoLabel, 0);
    EXPECT_EQ(ini.freqInDateFormat, 1);
    EXPECT_EQ(dateSettings.dateFormat, 1);
    EXPECT_EQ(dateSettings.freqInDateFormat, 1);
    EXPECT_EQ(ini.dbStorageOptions, 17);
    EXPECT_DOUBLE_EQ(ini.convergence, 1e-6);
    EXPECT_EQ(ini.maxIterations, 77);
    EXPECT_EQ(ini.estimationOptions, 3);
    // Each metafile setting one key along from its name.
    EXPECT_EQ(ini.metafileType, 0);
    EXPECT_EQ(ini.metafileKern, 0);
    EXPECT_EQ(ini.metafileColor, 1);
    EXPECT_EQ(ini.metafileDialog, 0);
    // The case flags are fixed, whatever the file says.
    EXPECT_EQ(ini.dialogLowerCase, 1);
    EXPECT_EQ(ini.printerFont.height, 14);
    EXPECT_EQ(ini.printerFont.weight, 700);
    EXPECT_EQ(ini.printerFont.italic, 1);
    EXPECT_STREQ(ini.printerFont.faceName, "Times");
    EXPECT_STREQ(ini.dataPath.text(), "/srv/data");
    EXPECT_STREQ(ini.recentFiles[0].text(), "/srv/data/a.wf1");
    EXPECT_TRUE(ini.recentFiles[1].empty());
    EXPECT_STREQ(ini.recentFiles[2].text(), "/srv/b.prg");
    char printer[IniTextBufferSize];
    ini.readText(SectionPrinters, KeyPrinter, printer);
    EXPECT_STREQ(printer, "Laser 5");

    // A write changes its own line only.
    ASSERT_TRUE(ini.writeInt(SectionOptions, KeyMaxIterations, 250));
    std::string expectedText = text;
    expectedText.replace(expectedText.find("Max Iterations=77"), 17, "Max Iterations=250");
    EXPECT_EQ(fileText(settingsFile()), expectedText);
}

TEST_F(Settings, FrequencyConversionGetsALowToHighMethod) {
    struct Case {
        const char* value;
        int expected;
    };
    const Case cases[] = {{"3", 0x103}, {"128", 0x180}, {"0", 0x100}, {"517", 517}, {"3841", 3841}};
    for (const Case& c : cases) {
        loadWith(std::string("[Options]\nFrequencyConversion=") + c.value + "\n");
        EXPECT_EQ(ini.frequencyConversion, c.expected) << c.value;
    }
}

TEST_F(Settings, ConvergenceIsClampedOrDefaulted) {
    struct Case {
        const char* line;
        double expected;
    };
    // Beyond the range of a double the magnitude still counts (1e400,
    // 1e-400); a decimal comma is no number.
    const Case cases[] = {
        {"Convergence=5", 0.2},           {"Convergence=0.2", 0.2},
        {"Convergence=abc", 0.0001},      {"Convergence=1e-30", 1e-24},
        {"Convergence=-1", 1e-24},        {"Convergence=0.001", 0.001},
        {"Convergence= 2.5E-7 ", 2.5e-7}, {"Convergence=0.01x", 0.0001},
        {"Convergence=", 0.0001},         {"Convergence=nan", 0.0001},
        {"Convergence=inf", 0.0001},      {"Other=1", 0.0001},
        {"Convergence=1e400", 0.2},       {"Convergence=1e-400", 1e-24},
        {"Convergence=1,5", 0.0001},
    };
    for (const Case& c : cases) {
        loadWith(std::string("[Options]\n") + c.line + "\n");
        EXPECT_DOUBLE_EQ(ini.convergence, c.expected) << c.line;
    }
}

TEST_F(Settings, FontsKeepTheirBuiltInFormUnlessAHeightIsSet) {
    loadWith("[Options]\nEFH=-12\nEFW=700\nEFI=1\nEditor Font=Courier New\n"
             "WFH=0\nWFW=900\nWorkfile Font=Ignored\n"
             "TFH=16\nTable Font=\n"
             "GLableH=-1400\nGLabelI=1\nGLabel Font=Helvetica Extra Long Face Name Beyond\n");
    EXPECT_EQ(editorFont.height, -12);
    EXPECT_EQ(editorFont.weight, 700);
    EXPECT_EQ(editorFont.italic, 1);
    EXPECT_EQ(editorFont.quality, 1);
    EXPECT_EQ(editorFont.pitchAndFamily, 34);
    EXPECT_STREQ(editorFont.faceName, "Courier New");
    // Height 0 keeps the built-in workfile font: the editor's, height 10.
    EXPECT_EQ(workfileFont.height, 10);
    EXPECT_EQ(workfileFont.weight, 400);
    EXPECT_STREQ(workfileFont.faceName, "Arial");
    // An empty face keeps the built-in face; a missing weight is 400.
    EXPECT_EQ(tableFont.height, 16);
    EXPECT_EQ(tableFont.weight, 400);
    EXPECT_STREQ(tableFont.faceName, "Arial");
    EXPECT_EQ(graphLabelFont.height, -1400);
    EXPECT_EQ(graphLabelFont.weight, 400);
    EXPECT_EQ(graphLabelFont.italic, 1);
    EXPECT_EQ(std::strlen(graphLabelFont.faceName), 31u);
    // The printer font stays as built.
    EXPECT_EQ(ini.printerFont.height, 11);
    EXPECT_EQ(ini.printerFont.weight, 400);
    EXPECT_EQ(ini.printerFont.quality, 1);
    EXPECT_EQ(ini.printerFont.pitchAndFamily, 18);
    EXPECT_STREQ(ini.printerFont.faceName, "Arial");
    // The workfile and table fonts are measured with the fixed metric: a
    // positive height is the line, a digit half of it rounded up.
    EXPECT_EQ(workfileFontCell.lineHeight, 10);
    EXPECT_EQ(workfileFontCell.digitWidth, 5);
    EXPECT_EQ(tableFontCell.lineHeight, 16);
    EXPECT_EQ(tableFontCell.digitWidth, 8);
}

TEST_F(Settings, BuiltInGraphLabelFont) {
    loadWith("[Options]\nGLableH=0\n");
    EXPECT_EQ(graphLabelFont.height, -1200);
    EXPECT_EQ(graphLabelFont.weight, 400);
    EXPECT_EQ(graphLabelFont.quality, 1);
    EXPECT_EQ(graphLabelFont.pitchAndFamily, 34);
    EXPECT_STREQ(graphLabelFont.faceName, "Arial");
}

TEST_F(Settings, FramePlacementIsReadAndWritten) {
    struct Case {
        const char* position;
        FramePlacement expected;
    };
    const Case cases[] = {
        {"", {10, 5, 620, 460, true, false, 72}},
        {"X=6000\nY=6000\n", {10, 5, 620, 460, true, false, 72}},
        {"X=100\n", {100, 100, 620, 460, true, false, 72}},
        {"X=100\nY=50\nW=800\nH=600\nMax=0\nEdV=90\n", {100, 50, 800, 600, false, false, 90}},
        {"X=2000\nY=3\n", {2000, 3, 620, 460, true, false, 72}},
        {"X=2001\nY=3\n", {10, 5, 620, 460, true, false, 72}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        FramePlacement frame;
        mainFramePlacement = &frame;
        loadWith(std::string("[Position]\n") + c.position);
        EXPECT_EQ(frame.left, c.expected.left);
        EXPECT_EQ(frame.top, c.expected.top);
        EXPECT_EQ(frame.width, c.expected.width);
        EXPECT_EQ(frame.height, c.expected.height);
        EXPECT_EQ(frame.maximized, c.expected.maximized);
        EXPECT_EQ(frame.commandPaneHeight, c.expected.commandPaneHeight);
        mainFramePlacement = nullptr;
    }

    loadWith("[Position]\nX=1\nY=2\nW=3\nH=4\nMax=0\nEdV=5\n");
    ini.saveFramePlacement({-5, 40, 700, 500, false, false, 80});
    EXPECT_EQ(fileText(settingsFile()),
              "[Position]\nX=6000\nY=6000\nW=700\nH=500\nMax=0\nEdV=80\n");
    ini.saveFramePlacement({30, 40, 900, 900, true, false, 66});
    EXPECT_EQ(fileText(settingsFile()),
              "[Position]\nX=6000\nY=6000\nW=700\nH=500\nMax=1\nEdV=66\n");
    ini.saveFramePlacement({30, 40, 1, 1, false, true, 67});
    EXPECT_EQ(fileText(settingsFile()),
              "[Position]\nX=6000\nY=6000\nW=700\nH=500\nMax=0\nEdV=67\n");
    ini.saveFramePlacement({30, 40, 640, 480, false, false, 68});
    EXPECT_EQ(fileText(settingsFile()), "[Position]\nX=30\nY=40\nW=640\nH=480\nMax=0\nEdV=68\n");
}

TEST_F(Settings, WindowOptionsAreWrittenTogether) {
    loadWith("");
    ini.warnGraph = 0;
    ini.oneUntitledMatrix = 1;
    ini.workfileLowerCase = 0;
    ini.commandFocus = 1;
    ini.buttonBar = 0;
    ini.saveWindowOptions();
    EXPECT_EQ(fileText(settingsFile()),
              "[Options]\r\nWarnWorkFile=1\r\nWarnMatrix=1\r\nWarnList=1\r\nWarnGraph=0\r\n"
              "WarnEquation=1\r\nWarnEdit=1\r\nOneUnWorkfile=1\r\nOneUnMatrix=1\r\n"
              "OneUnList=1\r\nOneUnGraph=0\r\nOneUnEquation=1\r\nOneUnEdit=1\r\n"
              "WF LowerCase=0\r\nCommand Focus=1\r\nButtonBar=0\r\n");
}

TEST_F(Settings, DataPathTextRules) {
    struct Case {
        const char* given;
        const char* stored;
    };
    const Case cases[] = {
        {"C:\\DATA\\", "C:\\DATA"},
        {"C:\\", "C:\\"},
        {"/", "/"},
        {"/home/ann/data/", "/home/ann/data"},
        {"/srv/data  ", "/srv/data"},
        {"/ab/", "/ab"},
        {"\\\\server\\share", "/"},
        {"", ""},
    };
    loadWith("");
    for (const Case& c : cases) {
        ini.setDataPath(c.given, false);
        EXPECT_STREQ(ini.dataPath.text(), c.stored) << c.given;
    }
    EXPECT_EQ(fileText(settingsFile()), "");

    static int redraws;
    redraws = 0;
    frameServices().redrawStatusLine = [] { ++redraws; };
    ini.setDataPath("/srv/data/", true);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(fileText(settingsFile()), "[Position]\r\nPath=/srv/data\r\n");
    TQuarixIni again;
    again.load();
    EXPECT_STREQ(again.dataPath.text(), "/srv/data");
}

TEST_F(Settings, ReadsAndWritesByIndex) {
    loadWith("[Printers]\nDriver=" + std::string(200, 'd') + "\n");
    char buffer[IniTextBufferSize];
    ini.readText(SectionPrinters, KeyDriver, buffer);
    EXPECT_EQ(std::string(buffer), std::string(127, 'd'));
    vstring whole;
    ini.readString(SectionPrinters, KeyDriver, whole);
    EXPECT_EQ(whole.length(), 200);
    ini.readText(SectionPrinters, KeyPort, buffer);
    EXPECT_STREQ(buffer, "none");
    ini.readString(SectionHistory, KeyF0 + 3, whole);
    EXPECT_STREQ(whole.text(), "none");
    EXPECT_EQ(ini.readInt(SectionOptions, KeyMaxIterations, -4), -4);

    // Indices outside the table read as absent and are never written.
    ini.readText(IniSectionCount, KeyDriver, buffer);
    EXPECT_STREQ(buffer, "none");
    EXPECT_EQ(ini.readInt(SectionOptions, IniKeyCount, 8), 8);
    EXPECT_FALSE(ini.writeInt(-1, KeyDriver, 1));
    EXPECT_FALSE(ini.writeText(SectionOptions, IniKeyCount, "x"));

    // Reads after the load see the file as it is now.
    ASSERT_TRUE(ini.writeText(SectionPrinters, KeyPort, "LPT2"));
    ASSERT_TRUE(ini.writeString(SectionOptions, KeyMetafileAsk, vstring("0")));
    ini.readText(SectionPrinters, KeyPort, buffer);
    EXPECT_STREQ(buffer, "LPT2");
    EXPECT_EQ(ini.readInt(SectionOptions, KeyMetafileAsk, 1), 0);
    EXPECT_EQ(fileText(settingsFile()),
              "[Printers]\nDriver=" + std::string(200, 'd') + "\nPort=LPT2\n\n[Options]\n=0\n");
}

TEST_F(Settings, DamagedFilesLoadWhatIsReadable) {
    const std::string files[] = {
        "[Options]\nMax Iterations=42\nDateFor",
        std::string("\x00\xFF\x01[Options\x00]\n\xFE\xFF=\x01\x02", 14) +
            "\n[Options]\nMax Iterations=42\n",
        "[Options]\nMax Iterations=42\nGLabel Font=" + std::string(1 << 20, 'x') + "\n" +
            "Convergence=" + std::string(1 << 20, '1') + "\n",
        "[Options]\nMax Iterations=42\n[History]\nMetafile Type=" + std::string(1 << 20, ',') +
            "\nF0=" + std::string(1 << 20, 'f') + "\n",
    };
    for (const std::string& text : files) {
        loadWith(text);
        EXPECT_EQ(ini.maxIterations, 42);
        EXPECT_EQ(ini.dateFormat, 0);
        EXPECT_EQ(ini.buttonBar, 1);
        EXPECT_FALSE(errorPending());
    }
    // The long convergence text is a number far above the upper bound.
    loadWith(files[2]);
    EXPECT_DOUBLE_EQ(ini.convergence, 0.2);

    // A settings "file" that cannot be read gives the defaults.
    std::error_code ec;
    std::filesystem::remove(settingsFile(), ec);
    ASSERT_EQ(platform::makeFolders(settingsFile()), platform::FileError::None);
    TQuarixIni unreadable;
    unreadable.load();
    EXPECT_EQ(unreadable.maxIterations, 500);
    EXPECT_FALSE(unreadable.writeInt(SectionOptions, KeyMaxIterations, 3));
    EXPECT_FALSE(errorPending());
}

TEST_F(Settings, LoadKeepsAnEarlierErrorAndLeavesNoneOfItsOwn) {
    writeFile(settingsFolder() + "/Graph.ini", "not a graph");
    ini.load();
    EXPECT_FALSE(errorPending());

    raiseError(err::NotFoundOnDisk);
    TQuarixIni other;
    other.load();
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk);
    EXPECT_EQ(other.maxIterations, 500);
    clearError();
}

namespace {

std::string recentList(const TQuarixIni& ini) {
    std::string list;
    for (const vstring& entry : ini.recentFiles)
        list += std::string(entry.text()) + "|";
    return list;
}

const char* const TenFiles = "[History]\nF0=/d/f0.wf1\nF1=/d/f1.wf1\nF2=/d/f2.wf1\n"
                             "F3=/d/f3.wf1\nF4=c:\\data\\a.wf1\nF5=/d/f5.wf1\nF6=/d/f6.wf1\n"
                             "F7=/d/f7.wf1\nF8=/d/f8.wf1\nF9=/d/f9.wf1\n";

} // namespace

TEST_F(Settings, RecentFilesMoveToTheTop) {
    struct Case {
        const char* added;
        bool typeCheck;
        const char* list;
    };
    const Case cases[] = {
        // A file already in the list moves up; the tenth entry stays.
        {"C:\\Data\\A.WF1", true,
         "C:\\Data\\A.WF1|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|/d/f5.wf1|/d/f6.wf1|"
         "/d/f7.wf1|/d/f8.wf1|/d/f9.wf1|"},
        // A new file pushes the tenth out; quotes come off.
        {"\"/d/new.prg\"", true,
         "/d/new.prg|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|"
         "/d/f6.wf1|/d/f7.wf1|/d/f8.wf1|"},
        // The tenth entry added again: nothing is lost or doubled.
        {"/d/F9.WF1", true,
         "/d/F9.WF1|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|"
         "/d/f6.wf1|/d/f7.wf1|/d/f8.wf1|"},
        // The first entry added again changes nothing.
        {"/d/f0.wf1", true,
         "/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|/d/f6.wf1|"
         "/d/f7.wf1|/d/f8.wf1|/d/f9.wf1|"},
        // Types outside the list are refused only with the check.
        {"/d/sheet.XLS", true,
         "/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|/d/f6.wf1|"
         "/d/f7.wf1|/d/f8.wf1|/d/f9.wf1|"},
        {"/d/notes.txt", true,
         "/d/notes.txt|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|"
         "/d/f6.wf1|/d/f7.wf1|/d/f8.wf1|"},
        {"/d/old.Wf", true,
         "/d/old.Wf|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|"
         "/d/f6.wf1|/d/f7.wf1|/d/f8.wf1|"},
        {"/d/x.wf1.bak", true,
         "/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|/d/f6.wf1|"
         "/d/f7.wf1|/d/f8.wf1|/d/f9.wf1|"},
        {"/d.wf1/noext", true,
         "/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|/d/f6.wf1|"
         "/d/f7.wf1|/d/f8.wf1|/d/f9.wf1|"},
        {"/d/sheet.XLS", false,
         "/d/sheet.XLS|/d/f0.wf1|/d/f1.wf1|/d/f2.wf1|/d/f3.wf1|c:\\data\\a.wf1|/d/f5.wf1|"
         "/d/f6.wf1|/d/f7.wf1|/d/f8.wf1|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.added);
        loadWith(TenFiles);
        ini.addRecentFile(c.added, c.typeCheck);
        EXPECT_EQ(recentList(ini), c.list);
        // The list is written whole and reads back the same.
        TQuarixIni again;
        again.load();
        EXPECT_EQ(recentList(again), c.list);
    }
}

TEST_F(Settings, RecentFilesIntoAShortList) {
    loadWith("[History]\nF0=/d/a.wf1\nF1=/d/b.wf1\n");
    ini.addRecentFile("/d/B.wf1", true);
    EXPECT_EQ(recentList(ini), "/d/B.wf1|/d/a.wf1|||||||||");
    ini.addRecentFile("/d/c.prg", true);
    EXPECT_EQ(recentList(ini), "/d/c.prg|/d/B.wf1|/d/a.wf1||||||||");
    EXPECT_EQ(fileText(settingsFile()), "[History]\nF0=/d/c.prg\nF1=/d/B.wf1\nF2=/d/a.wf1\n"
                                        "F3=\nF4=\nF5=\nF6=\nF7=\nF8=\nF9=\n");
}

TEST_F(Settings, RecentFilesUnchangedWhileAProgramRunsOrAnErrorIsPending) {
    loadWith(TenFiles);
    const std::string before = recentList(ini);
    commandInterpreter.setProgramRunning(true);
    ini.addRecentFile("/d/new.wf1", true);
    commandInterpreter.setProgramRunning(false);
    raiseError(err::NotFoundOnDisk);
    ini.addRecentFile("/d/new.wf1", true);
    clearError();
    EXPECT_EQ(recentList(ini), before);
    EXPECT_EQ(fileText(settingsFile()), TenFiles);
}

TEST_F(Settings, RecentFileIteration) {
    loadWith("[History]\nF0=/d/a.wf1\nF1=/d/b c.prg\n");
    EXPECT_STREQ(ini.firstRecentFile().text(), "\"/d/a.wf1\"");
    EXPECT_STREQ(ini.nextRecentFile().text(), "\"/d/b c.prg\"");
    EXPECT_STREQ(ini.nextRecentFile().text(), "");
    EXPECT_STREQ(ini.firstRecentFile().text(), "\"/d/a.wf1\"");

    loadWith(TenFiles);
    EXPECT_STREQ(ini.firstRecentFile().text(), "\"/d/f0.wf1\"");
    for (int i = 1; i < RecentFileCount; ++i)
        EXPECT_NE(ini.nextRecentFile().length(), 0) << i;
    EXPECT_STREQ(ini.nextRecentFile().text(), "");
    EXPECT_STREQ(ini.nextRecentFile().text(), "");
}

TEST_F(Settings, DefaultDatabaseIsWrittenWithoutItsPassword) {
    loadWith("");
    static int redraws, updates;
    redraws = updates = 0;
    frameServices().redrawStatusLine = [] { ++redraws; };
    frameServices().updateFrameWindow = [] { ++updates; };
    DatabaseSpec spec;
    spec.name = "MacroDB";
    spec.path = "/d/macro, quarterly.qdb";
    spec.server = "db.example";
    spec.user = "ann";
    spec.password = "s3cret";
    spec.type = 3;
    spec.word2 = 4;
    spec.word3 = 5;
    ini.setDefaultDatabase(spec);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(updates, 1);
    EXPECT_STREQ(ini.defaultDatabaseName().text(), "macrodb");
    EXPECT_STREQ(ini.defaultDatabaseSpec().password.text(), "s3cret");
    std::string written = fileText(settingsFile());
    EXPECT_EQ(written.find("s3cret"), std::string::npos);
    EXPECT_EQ(written, "[History]\r\nMetafile Type=MacroDB,\"/d/macro, quarterly.qdb\","
                       "db.example,ann,,3,4,5\r\n");

    TQuarixIni again;
    again.load();
    const DatabaseSpec& read = again.defaultDatabaseSpec();
    EXPECT_STREQ(read.name.text(), "MacroDB");
    EXPECT_STREQ(read.path.text(), "/d/macro, quarterly.qdb");
    EXPECT_STREQ(read.server.text(), "db.example");
    EXPECT_STREQ(read.user.text(), "ann");
    EXPECT_TRUE(read.password.empty());
    EXPECT_EQ(read.type, 3);
    EXPECT_EQ(read.word2, 4);
    EXPECT_EQ(read.word3, 5);

    // A password in a line written elsewhere is not taken in.
    loadWith("[History]\nMetafile Type=old,/d/old.qdb,,bob,hunter2,1,0,0\n");
    EXPECT_STREQ(ini.defaultDatabaseName().text(), "old");
    EXPECT_TRUE(ini.defaultDatabaseSpec().password.empty());
    loadWith("[History]\nMetafile Type=none\n");
    EXPECT_STREQ(ini.defaultDatabaseName().text(), "none");
}

TEST(SpecialFolders, ApplicationDataAndDocuments) {
    std::string folder;
    ASSERT_TRUE(getSpecialFolder(FolderApplicationData, folder));
    EXPECT_EQ(folder, appData());
    ASSERT_TRUE(getSpecialFolder(FolderDocuments, folder));
    EXPECT_EQ(folder, platform::specialFolder(platform::SpecialFolder::Documents));
    EXPECT_FALSE(getSpecialFolder(27, folder));
    EXPECT_TRUE(folder.empty());
    char buffer[260] = "junk";
    ASSERT_TRUE(getSpecialFolder(FolderDocuments, buffer));
    EXPECT_STREQ(buffer, platform::specialFolder(platform::SpecialFolder::Documents).c_str());
}
