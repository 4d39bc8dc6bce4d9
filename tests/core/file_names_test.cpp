// file_names_test.cpp - parts of names, ".." steps, completion against the data folder,
// backups, the overwrite question, file kinds and byte swaps.
#include "core/engine_services.h"
#include "core/file_names.h"

#include "command/command_interpreter.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string dataFolderForTest;

class FileNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        dataFolderForTest = "C:\\A\\B";
        commandServices().dataFolder = [] { return dataFolderForTest; };
        folder = fs::path(std::getenv("QUARIX_HOME")) /
                 ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        clearError();
        commandServices().dataFolder = nullptr;
        commandInterpreter.setProgramRunning(false);
        fs::remove_all(folder);
    }

    std::string pathOf(const char* name) const { return (folder / name).string(); }
    void makeFile(const char* name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string contents(const char* name) const {
        std::ifstream in(folder / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

template <typename F> std::string inPlace(F f, const char* text) {
    vstring s(text);
    f(s);
    return s.c_str();
}

// ---- parts of a name ----

TEST_F(FileNamesTest, ExtensionHasAtMostThreeCharactersAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* extension;
    } cases[] = {
        {"a.wf1", ".wf1"},  {"a.html", ""},      {"a.b\\c", ""},
        {"dir.x/file", ""}, {"a.b.PRG", ".PRG"}, {"\"x y.txt\"", ".txt"},
        {"noext", ""},      {"a.", "."},         {"C:\\D.E\\f.g", ".g"},
    };
    for (const Case& k : cases)
        EXPECT_STREQ(extensionPart(k.name).c_str(), k.extension) << k.name;
}

TEST_F(FileNamesTest, PartsOfANameWithDrivesFoldersAndQuotes) {
    struct Case {
        const char* name;
        const char* directory;
        const char* base;
        const char* fileName;
        const char* withoutExtension;
    } cases[] = {
        {"\"C:\\DATA\\ABC.WF1\"", "C:\\DATA\\", "ABC", "\"ABC.WF1\"", "\"C:\\DATA\\ABC\""},
        {"C:file.wf1", "C:", "file", "file.wf1", "C:file"},
        {"/home/u/data.prg", "/home/u/", "data", "data.prg", "/home/u/data"},
        {"plain", "", "plain", "plain", "plain"},
        {"db::series", "", "db::series", "db::series", "db::series"},
        {"mixed\\dir/Name.Txt", "mixed\\dir/", "Name", "Name.Txt", "mixed\\dir/Name"},
        {"..\\up.wf1", "C:\\A\\", "up", "up.wf1", "..\\up"},
    };
    for (const Case& k : cases) {
        EXPECT_STREQ(directoryPart(k.name).c_str(), k.directory) << k.name;
        EXPECT_EQ(inPlace(toBaseName, k.name), k.base) << k.name;
        EXPECT_EQ(inPlace(toFileName, k.name), k.fileName) << k.name;
        EXPECT_EQ(inPlace(removeExtension, k.name), k.withoutExtension) << k.name;
    }
    raiseError(err::IllegalFunctionCall);
    EXPECT_STREQ(directoryPart("C:\\x\\y").c_str(), "");
    EXPECT_STREQ(extensionPart("y.txt").c_str(), "");
}

TEST_F(FileNamesTest, SplitDatabaseNameAtTheFirstDoubleColon) {
    struct Case {
        const char* text;
        const char* name;
        const char* database;
    } cases[] = {{"macro::gdp", "gdp", "macro"}, {"gdp", "gdp", ""}, {"a::b::c", "b::c", "a"}};
    for (const Case& k : cases) {
        vstring name, database;
        splitDatabaseName(k.text, name, database);
        EXPECT_STREQ(name.c_str(), k.name) << k.text;
        EXPECT_STREQ(database.c_str(), k.database) << k.text;
    }
}

TEST_F(FileNamesTest, ActualFileNameTakesTheStoredSpellingOfTheLastPart) {
    makeFile("Data.WF1", "");
    std::string typed = folder.string() + "/data.wf1";
    EXPECT_EQ(std::string(actualFileName(typed.c_str()).c_str()), folder.string() + "/Data.WF1");
    std::string missing = folder.string() + "/other.wf1";
    EXPECT_EQ(std::string(actualFileName(missing.c_str()).c_str()), missing);
}

// ---- ".." steps and completion ----

TEST_F(FileNamesTest, ParentStepsClimbTheDataFolder) {
    struct Case {
        const char* folder;
        const char* name;
        const char* result; // null: error 415
    } cases[] = {
        {"C:\\A\\B", "..\\x", "C:\\A\\x"},
        {"C:\\A\\B", "..\\..\\x", "C:\\x"},
        {"C:\\A\\B", "..\\..\\..\\x", nullptr},
        {"C:\\A\\B", "..", "C:\\A"},
        {"C:\\A\\B\\", "../x", "C:\\A/x"},
        {"C:\\A\\B", "..x", "..x"},
        {"C:\\A\\B", "x\\..\\y", "x\\..\\y"},
        {"/srv/data", "../x.wf1", "/srv/x.wf1"},
        {"/srv/data", "../..", "/"},
        {"/srv/data", "../../../x", nullptr},
        {"/", "..", nullptr},
    };
    for (const Case& k : cases) {
        dataFolderForTest = k.folder;
        vstring name(k.name);
        resolveParentDirs(name);
        if (k.result == nullptr) {
            EXPECT_EQ(pendingErrorCode(), err::IllegalPath) << k.folder << " " << k.name;
            EXPECT_STREQ(errorMessageText().c_str(),
                         (std::string("Illegal path specification ") + k.name).c_str());
            EXPECT_STREQ(name.c_str(), k.name);
            clearError();
        } else {
            EXPECT_FALSE(errorPending()) << k.name;
            EXPECT_STREQ(name.c_str(), k.result) << k.folder << " " << k.name;
        }
    }
}

TEST_F(FileNamesTest, MakeFullPathCompletesRelativeNames) {
    struct Case {
        const char* folder;
        const char* name;
        const char* result;
    } cases[] = {
        {"C:\\DATA", "x.wf1", "C:\\DATA\\x.wf1"},
        {"C:\\DATA\\", "x.wf1", "C:\\DATA\\x.wf1"},
        {"C:\\DATA", "\\x.wf1", "C:\\x.wf1"},
        {"C:\\DATA", "D:x.wf1", "D:x.wf1"},
        {"C:\\DATA", "\\\\srv\\s\\x.wf1", "\\\\srv\\s\\x.wf1"},
        {"C:\\DATA", "\"sub\\my file.wf1\"", "C:\\DATA\\sub\\my file.wf1"},
        {"C:\\DATA", "..\\x.wf1", "C:\\x.wf1"},
        {"\\\\srv\\share\\d", "\\x.wf1", "\\\\srv\\x.wf1"},
        {"/home/u/Documents", "Sales.WF1", "/home/u/Documents/Sales.WF1"},
        {"/home/u/Documents", "\\abs.wf1", "\\abs.wf1"},
        {"/home/u/Documents", "/abs.wf1", "/abs.wf1"},
        {"/home/u/Documents", "ab:c.txt", "/home/u/Documents/ab:c.txt"},
        // Drives are text rules of drive folders: here they are relative names.
        {"/home/u/Documents", "a:b.wf1", "/home/u/Documents/a:b.wf1"},
        {"/home/u/Documents", "C:\\x.wf1", "/home/u/Documents/C:\\x.wf1"},
    };
    for (const Case& k : cases) {
        dataFolderForTest = k.folder;
        vstring name(k.name);
        makeFullPath(name);
        EXPECT_STREQ(name.c_str(), k.result) << k.folder << " " << k.name;
        EXPECT_FALSE(errorPending());
    }
    // A folder given explicitly is used for the steps too.
    vstring name("..\\y.prg");
    makeFullPath(name, "E:\\P\\Q");
    EXPECT_STREQ(name.c_str(), "E:\\P\\y.prg");
    // An empty folder leaves a relative name as it is.
    dataFolderForTest = "";
    name = "rel.prg";
    makeFullPath(name, "");
    EXPECT_STREQ(name.c_str(), "rel.prg");
    raiseError(err::IllegalFunctionCall);
    name = "x";
    makeFullPath(name, "C:\\D");
    EXPECT_STREQ(name.c_str(), "x");
}

TEST_F(FileNamesTest, DefaultExtensionIsAddedUnlessTheNameHasIt) {
    struct Case {
        const char* name;
        const char* extension;
        const char* result;
    } cases[] = {
        {"x.wf1", ".WF1", "x.wf1"},     {"x", ".wf1", "x.wf1"}, {"x.csv", ".wf1", "x.csv.wf1"},
        {"\"a b\"", ".prg", "a b.prg"}, {"x", "", "x"},         {"v1.2.Prg", ".PRG", "v1.2.Prg"},
    };
    for (const Case& k : cases) {
        vstring name(k.name);
        ensureExtension(name, k.extension);
        EXPECT_STREQ(name.c_str(), k.result) << k.name;
    }
    dataFolderForTest = "C:\\DATA";
    vstring name("sales");
    makeFullFileName(name, ".wf1");
    EXPECT_STREQ(name.c_str(), "C:\\DATA\\sales.wf1");
}

TEST_F(FileNamesTest, DataFolderIsTheSettingsDataPathElseTheDocumentsFolder) {
    commandServices().dataFolder = nullptr;
    TQuarixIni* saved = quarixIni;
    quarixIni = nullptr;
    std::string documents = (fs::path(std::getenv("QUARIX_HOME")) / "Documents").string();
    EXPECT_EQ(std::string(currentDataFolder().c_str()), documents);
    TQuarixIni settings;
    settings.dataPath = "/srv/work";
    quarixIni = &settings;
    EXPECT_STREQ(currentDataFolder().c_str(), "/srv/work");
    vstring name("x.wf1");
    makeFullPath(name);
    EXPECT_STREQ(name.c_str(), "/srv/work/x.wf1");
    quarixIni = saved;
}

// Without a documents folder (QUARIX_HOME a file) there is no data folder,
// never the root; a relative name then has nowhere to go and is an error.
TEST_F(FileNamesTest, NoDataFolderRefusesRelativeNames) {
    commandServices().dataFolder = nullptr;
    TQuarixIni* saved = quarixIni;
    quarixIni = nullptr;
    const std::string home = std::getenv("QUARIX_HOME");
    makeFile("home-file", "");
    setenv("QUARIX_HOME", pathOf("home-file").c_str(), 1);
    const std::string folderText = currentDataFolder().c_str();
    vstring relative("x.wf1");
    makeFullPath(relative);
    const int code = pendingErrorCode();
    clearError();
    vstring absolute("/srv/x.wf1");
    makeFullPath(absolute);
    setenv("QUARIX_HOME", home.c_str(), 1);
    quarixIni = saved;

    EXPECT_EQ(folderText, "");
    EXPECT_EQ(code, err::PathOrFileNotFound);
    EXPECT_STREQ(absolute.c_str(), "/srv/x.wf1");
    EXPECT_FALSE(errorPending());
}

TEST_F(FileNamesTest, NamesWithoutABaseName) {
    struct Case {
        const char* name;
        bool hasBase;
    } cases[] = {
        {"bdir/", false}, {"bdir\\", false},        {".wf1", false}, {"C:", false},
        {"\"\"", false},  {"a.wf1", true},          {"a:b", true},   {"dir/.profile", true},
        {"x", true},      {"\"dir\\x.wf1\"", true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(hasBaseName(k.name), k.hasBase) << k.name;
}

// ---- files on disk ----

TEST_F(FileNamesTest, FileExistsForFilesOnlyAndAsksTheDatabaseLayerForQdb) {
    makeFile("Here.TXT", "x");
    fs::create_directories(folder / "sub");
    EXPECT_TRUE(fileExists(pathOf("Here.TXT").c_str()));
    EXPECT_TRUE(fileExists(("\"" + pathOf("here.txt") + "\"").c_str()));
    EXPECT_FALSE(fileExists(pathOf("sub").c_str()));
    EXPECT_TRUE(isDirectory(pathOf("sub").c_str()));
    EXPECT_FALSE(fileExists(pathOf("none").c_str()));
    EXPECT_FALSE(fileExists(""));
    EXPECT_FALSE(errorPending());
    // An empty file is no database of this system.
    makeFile("base.qdb", "");
    EXPECT_FALSE(fileExists(pathOf("base.qdb").c_str()));
    EXPECT_EQ(pendingErrorCode(), err::DatabaseError) << pendingError.argument1.text() << "/" << pendingError.argument2.text();
}

TEST_F(FileNamesTest, BackupNames) {
    struct Case {
        const char* name;
        const char* backup;
    } cases[] = {
        {"DATA.WF1", "DATA.~F1"}, {"noext", "noext.~"}, {"end.", "end.~"},
        {"a.b\\c", "a.b\\c.~"},   {"x.html", "x.~tml"},
    };
    for (const Case& k : cases)
        EXPECT_STREQ(backupFileName(k.name).c_str(), k.backup) << k.name;
}

TEST_F(FileNamesTest, RenameToBackupReplacesAnOlderBackupAndRestoresIt) {
    makeFile("DATA.WF1", "new");
    makeFile("DATA.~F1", "older");
    vstring name(pathOf("DATA.WF1").c_str());
    EXPECT_TRUE(renameToBackup(name));
    EXPECT_FALSE(fs::exists(folder / "DATA.WF1"));
    EXPECT_EQ(contents("DATA.~F1"), "new");
    EXPECT_FALSE(renameToBackup(name)); // nothing left to back up

    makeFile("DATA.WF1", "broken save");
    EXPECT_TRUE(restoreFromBackup(name));
    EXPECT_EQ(contents("DATA.WF1"), "new");
    EXPECT_FALSE(fs::exists(folder / "DATA.~F1"));
    EXPECT_FALSE(restoreFromBackup(name));
}

// The backup made before a save is a second name of the file: the file
// keeps its own name and contents the whole time.
TEST_F(FileNamesTest, BackUpFileKeepsTheFileWhereItIs) {
    makeFile("DATA.WF1", "current");
    makeFile("DATA.~F1", "older");
    vstring name(pathOf("DATA.WF1").c_str());
    EXPECT_TRUE(backUpFile(name));
    EXPECT_EQ(contents("DATA.WF1"), "current");
    EXPECT_EQ(contents("DATA.~F1"), "current");
    EXPECT_TRUE(backUpFile(name)); // again: already the same file
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    EXPECT_FALSE(backUpFile(pathOf("none.wf1").c_str()));
    EXPECT_FALSE(errorPending());
}

TEST_F(FileNamesTest, DeleteAndRemoveFiles) {
    makeFile("a.txt", "");
    makeFile("b.txt", "");
    EXPECT_TRUE(deleteFile(pathOf("a.txt").c_str()));
    EXPECT_FALSE(deleteFile(pathOf("a.txt").c_str()));
    EXPECT_TRUE(removeFileByName(pathOf("B.TXT").c_str()));
    EXPECT_FALSE(fs::exists(folder / "b.txt"));
}

TEST_F(FileNamesTest, ConfirmOverwriteAsksOnlyForAnExistingFileOutsidePrograms) {
    makeFile("o.wf1", "");
    vstring existing(pathOf("o.wf1").c_str());
    std::ostringstream shown;
    ui::headless().setOutput(&shown);

    EXPECT_TRUE(confirmOverwrite(pathOf("missing.wf1").c_str()));
    ui::headless().queueAnswer(ui::IdNo);
    EXPECT_FALSE(confirmOverwrite(existing));
    EXPECT_NE(shown.str().find(pathOf("o.wf1") + " already exists. Overwrite? "),
              std::string::npos);
    ui::headless().queueAnswer(ui::IdCancel);
    EXPECT_FALSE(confirmOverwrite(existing));
    ui::headless().queueAnswer(ui::IdYes);
    EXPECT_TRUE(confirmOverwrite(existing));

    std::string before = shown.str();
    commandInterpreter.setProgramRunning(true);
    EXPECT_TRUE(confirmOverwrite(existing));
    EXPECT_EQ(shown.str(), before); // nothing was asked
    commandInterpreter.setProgramRunning(false);
    raiseError(err::IllegalFunctionCall);
    EXPECT_FALSE(confirmOverwrite(pathOf("missing.wf1").c_str()));
    ui::headless().setOutput(nullptr);
}

TEST_F(FileNamesTest, FileKindsByName) {
    struct Case {
        const char* name;
        int kind;
    } cases[] = {
        {"x.Wf1", 4}, {"workmacw", 5},  {"WORKMACW", 1}, {"a.mac", 5},
        {"a.WF", 3},  {"b.qdb", 8},     {"p.Prg", 6},    {"t.txt", 1},
        {"x.csv", 1}, {"\"q.wf1\"", 4}, {"d.html", 1},
    };
    for (const Case& k : cases)
        EXPECT_EQ(fileTypeOf(k.name), k.kind) << k.name;
}

// ---- byte order ----

TEST_F(FileNamesTest, SwapBytesReversesEveryItemOfEveryWidth) {
    struct Case {
        int size;
        std::vector<unsigned char> before, after;
    } cases[] = {
        {4, {1, 2, 3, 4}, {4, 3, 2, 1}},
        {2, {1, 2, 3, 4, 5, 6}, {2, 1, 4, 3, 6, 5}},
        {8, {1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}},
        {1, {1, 2, 3}, {1, 2, 3}},
    };
    for (Case& k : cases) {
        int count = static_cast<int>(k.before.size()) / k.size;
        EXPECT_EQ(swapBytes(k.size, k.before.data(), count), count);
        EXPECT_EQ(k.before, k.after) << k.size;
    }
    unsigned char bytes[] = {1, 2};
    EXPECT_EQ(swapBytesIf(false, 2, bytes, 1), 1);
    EXPECT_EQ(bytes[0], 1);
    raiseError(err::ErrorReadingFile);
    EXPECT_EQ(swapBytes(2, bytes, 1), 47);
    EXPECT_EQ(bytes[0], 1);
}

TEST_F(FileNamesTest, SwappedWritesPutTheBigEndianBytes) {
    FileSpecification f(pathOf("be.bin").c_str());
    ASSERT_EQ(f.create(true, true), 1);
    writeInt16Swapped(f, 0x0102);
    writeInt32Swapped(f, -2);
    writeFloat32Swapped(f, 1.0f); // 0x3F800000
    f.close();
    EXPECT_EQ(contents("be.bin"), std::string("\x01\x02\xFF\xFF\xFF\xFE\x3F\x80\x00\x00", 10));
}

void putBigEndian32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}
void putBigEndian16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}
std::int32_t get32(const unsigned char* p) {
    std::int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::int16_t get16(const unsigned char* p) {
    std::int16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

TEST_F(FileNamesTest, MacTimesShiftToThisSystemsEpoch) {
    // 2000-01-01 12:00:00 is 946728000 seconds after 1970; the older files
    // count from 1904 with the shift 2082826800.
    unsigned char times[8];
    putBigEndian32(times, 946728000u + 2082826800u);
    putBigEndian32(times + 4, 2082826800u);
    convertMacTimesIf(true, times, 2);
    EXPECT_EQ(get32(times), 946728000);
    EXPECT_EQ(get32(times + 4), 0);
    convertMacTimesIf(false, times, 2);
    EXPECT_EQ(get32(times), 946728000);
}

TEST_F(FileNamesTest, DirectoryEntryAndLinkSwapTheirFieldsOnly) {
    unsigned char entry[DirEntrySize];
    for (std::size_t i = 0; i < sizeof entry; ++i)
        entry[i] = static_cast<unsigned char>(0xA0 + i);
    putBigEndian16(entry, 44);                    // link: record class
    putBigEndian32(entry + 2, 1000);              // total
    putBigEndian32(entry + 6, 200);               // trailing block
    putBigEndian32(entry + 10, 0x01020304);       // position
    putBigEndian32(entry + 14, 7);                // attached link
    std::memcpy(entry + 18, "GDP\0", 4);          // name
    putBigEndian32(entry + 50, 5000);             // label link
    putBigEndian32(entry + 54, 2082826800u + 60); // time
    putBigEndian16(entry + 58, 44);               // type code
    unsigned char before[DirEntrySize];
    std::memcpy(before, entry, sizeof entry);
    swapDirEntryIf(true, entry);
    EXPECT_EQ(get16(entry), 44);
    EXPECT_EQ(get32(entry + 2), 1000);
    EXPECT_EQ(get32(entry + 6), 200);
    EXPECT_EQ(get32(entry + 10), 0x01020304);
    EXPECT_EQ(get32(entry + 14), 7);
    EXPECT_EQ(get32(entry + 50), 5000);
    EXPECT_EQ(get32(entry + 54), 60);
    EXPECT_EQ(get16(entry + 58), 44);
    EXPECT_EQ(std::memcmp(entry + 18, before + 18, 32), 0);
    EXPECT_EQ(std::memcmp(entry + 60, before + 60, 10), 0);
}

TEST_F(FileNamesTest, HeaderAndRangeRecordSwapTheirFieldsOnly) {
    unsigned char header[WorkfileHeaderSize] = {};
    std::memcpy(header, "New Tabvexon Workfile", 22);
    header[32] = 1;
    putBigEndian16(header + 34, 8);
    putBigEndian16(header + 36, 438);
    putBigEndian32(header + 38, 4000);
    putBigEndian32(header + 42, 0xFFFFFFFFu);
    putBigEndian16(header + 46, 33);
    putBigEndian16(header + 70, 1);
    putBigEndian32(header + 72, 100);
    putBigEndian32(header + 114, 3);
    putBigEndian32(header + 118, 123456);
    putBigEndian16(header + 122, 2); // range: three 16-bit fields
    putBigEndian16(header + 124, 1990);
    putBigEndian16(header + 126, 1);
    putBigEndian32(header + 128, 17);
    putBigEndian32(header + 140, 40);
    swapWorkfileHeaderIf(true, header);
    EXPECT_EQ(std::memcmp(header, "New Tabvexon Workfile", 22), 0);
    EXPECT_EQ(header[32], 1);
    EXPECT_EQ(get16(header + 34), 8);
    EXPECT_EQ(get16(header + 36), 438);
    EXPECT_EQ(get32(header + 38), 4000);
    EXPECT_EQ(get32(header + 42), -1);
    EXPECT_EQ(get16(header + 46), 33);
    EXPECT_EQ(get16(header + 70), 1);
    EXPECT_EQ(get32(header + 72), 100);
    EXPECT_EQ(get32(header + 114), 3);
    EXPECT_EQ(get32(header + 118), 123456); // not shifted
    EXPECT_EQ(get16(header + 122), 2);
    EXPECT_EQ(get16(header + 124), 1990);
    EXPECT_EQ(get16(header + 126), 1);
    EXPECT_EQ(get32(header + 128), 17);
    EXPECT_EQ(get32(header + 140), 40);

    unsigned char five[20];
    for (int i = 0; i < 5; ++i)
        putBigEndian32(five + 4 * i, static_cast<std::uint32_t>(i + 1));
    swapFiveInt32If(true, five);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(get32(five + 4 * i), i + 1);
}

TEST_F(FileNamesTest, DirectoryPageSwapsTheEntriesItsBoundsName) {
    constexpr std::size_t Size = DirectoryHeadSize + 2 * DirEntrySize;
    unsigned char page[Size] = {};
    putBigEndian32(page, 1);
    putBigEndian32(page + 4, 2);
    putBigEndian16(page + 12, 1);
    for (int i = 0; i < 2; ++i)
        putBigEndian32(page + DirectoryHeadSize + i * DirEntrySize + 50, 10 + i);
    EXPECT_TRUE(swapDirectoryPageIf(true, page, Size));
    EXPECT_EQ(get32(page), 1);
    EXPECT_EQ(get32(page + 4), 2);
    EXPECT_EQ(get16(page + 12), 1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(get32(page + DirectoryHeadSize + i * DirEntrySize + 50), 10 + i);

    // Bounds that name more entries than the page holds touch no entry.
    unsigned char lying[Size] = {};
    putBigEndian32(lying, 1);
    putBigEndian32(lying + 4, 0x7FFFFFFF);
    putBigEndian32(lying + DirectoryHeadSize + 50, 10);
    EXPECT_FALSE(swapDirectoryPageIf(true, lying, Size));
    EXPECT_EQ(get32(lying + 4), 0x7FFFFFFF);
    EXPECT_EQ(lying[DirectoryHeadSize + 53], 10);
    EXPECT_FALSE(swapDirectoryPageIf(true, lying, 10));
}

} // namespace
