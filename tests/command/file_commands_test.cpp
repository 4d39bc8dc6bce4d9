// file_commands_test.cpp - OPEN, CD, CLOSE, READ and WRITE through the command interpreter.
//
// Each case runs command lines the way typed lines or program lines run
// them, on the headless window layer, with a data folder of its own inside
// a scratch folder. Workfiles are made by CREATE and written by SAVE, so
// OPEN reads files the engine wrote itself; the damaged file of the
// truncation case is such a file cut short.
#include "command/file_commands.h"

#include "command/command_interpreter.h"
#include "core/file_names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "platform/files.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "shell/startup.h"
#include "shell/workfile_list.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary);
    out << bytes;
}

class FileCommandsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        startFolder_ = platform::currentFolder();
        scratch_ = fs::path(std::getenv("QUARIX_HOME")) /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(scratch_);
        data_ = scratch_ / "data";
        fs::create_directories(data_);
        fs::create_directories(scratch_ / "ini");
        settings_.iniPath = (scratch_ / "ini").c_str();
        settings_.dataPath = data_.c_str();
        savedSettings_ = quarixIni;
        quarixIni = &settings_;
        fileNameHooks.dataFolder = nullptr;
        // Messages go to the status line whole, not wrapped in an error box.
        savedErrorBox_ = errorBoxSetting;
        errorBoxSetting = 0;
    }

    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        clearError();
        closeAllWindows();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        fileNameHooks.dataFolder = nullptr;
        platform::setCurrentFolder(startFolder_);
        ui::install(nullptr);
        clearError();
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs the line; what it printed (the views windows show, the status
    // line, and the message of the error it raised, which is reported).
    std::string run(const std::string& text, bool inProgram = false) {
        out_.str("");
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text.c_str());
        commandInterpreter.setProgramRunning(false);
        return out_.str();
    }

    // The last line the line printed: the message of an error it raised.
    std::string lastLine(const std::string& text) {
        const std::string printed = run(text);
        std::size_t end = printed.size();
        if (end > 0 && printed[end - 1] == '\n') --end;
        const std::size_t start = printed.rfind('\n', end == 0 ? 0 : end - 1);
        return printed.substr(start == std::string::npos ? 0 : start + 1,
                              end - (start == std::string::npos ? 0 : start + 1));
    }

    static std::string dataFolder() { return currentDataFolder().text(); }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    std::string startFolder_;
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
};

} // namespace

// ---- the Open dialog's file types ----

// Of the options E, P and T the last in that order wins, whatever order
// they are written in.
TEST_F(FileCommandsTest, OptionsChooseTheFileTypesOfferedFirst) {
    struct Case {
        const char* options[3];
        int resource;
    };
    const Case cases[] = {
        {{"", "", ""}, OpenFilterDefault},   {{"E", "", ""}, OpenFilterDatabase},
        {{"P", "", ""}, OpenFilterProgram},  {{"T", "", ""}, OpenFilterText},
        {{"E", "P", ""}, OpenFilterProgram}, {{"P", "E", ""}, OpenFilterProgram},
        {{"T", "E", "P"}, OpenFilterText},   {{"X", "", ""}, OpenFilterDefault},
    };
    for (const Case& c : cases) {
        vstring options[3] = {c.options[0], c.options[1], c.options[2]};
        EXPECT_EQ(openFilterResource(options, 3), c.resource)
            << c.options[0] << "," << c.options[1] << "," << c.options[2];
    }
    EXPECT_EQ(std::string(openFilterText(OpenFilterText)).substr(0, 15), "Text-ASCII|*.*|");
    EXPECT_STREQ(openFilterText(801), "");
}

// ---- OPEN: the checks before a file is opened ----

TEST_F(FileCommandsTest, OpenChecksTheNameFirst) {
    writeBytes(data_ / "notes.txt", "some text\r\n");
    writeBytes(data_ / "prog.prg", "statusline hi\r\n");
    const std::string data = data_.string();
    struct Case {
        const char* line;
        bool inProgram;
        std::string message;
    };
    const Case cases[] = {
        // A missing file names itself, made absolute with its extension.
        {"open nosuch", false, data + "/nosuch.wf1 not found on disk"},
        {"open /nonexistent/Mixed", true,
         "/nonexistent/Mixed.wf1 not found on disk in \"OPEN /NONEXISTENT/MIXED\""},
        {"open nosuch.prg", false, data + "/nosuch.prg not found on disk"},
        {"open nosuch.txt", false, data + "/nosuch.txt not found on disk"},
        // No name, or nothing in front of the extension: a program cannot
        // be asked, a user would get the Open dialog.
        {"open", true, "No file name specified in \"OPEN\""},
        {"open .wf1", true, "No file name specified in \"OPEN .WF1\""},
        {"open(t)", false, "Not yet implemented in this version"},
        // A database goes to the database command before any existence test.
        {"open nosuch.qdb", false, "Not yet implemented in this version"},
        // Programs and text files exist, but their windows do not.
        {"open prog.prg", false, "Not yet implemented in this version"},
        {"open notes.txt", false, "Not yet implemented in this version"},
        {"open NOTES.TXT", false, "Not yet implemented in this version"},
    };
    for (const Case& c : cases) {
        out_.str("");
        commandInterpreter.setProgramRunning(c.inProgram);
        executeCommandLine(c.line);
        commandInterpreter.setProgramRunning(false);
        EXPECT_EQ(out_.str(), c.message + "\n") << c.line;
        EXPECT_EQ(WorkfileList::count(), 0) << c.line;
    }
}

// ---- CD ----

// A relative name starts from the data folder, never from the folder the
// process happens to be in; the folder reached becomes the data folder, the
// process's current folder and the saved "Path" setting.
TEST_F(FileCommandsTest, CdStartsFromTheDataFolder) {
    const fs::path elsewhere = scratch_ / "elsewhere";
    fs::create_directories(data_ / "sub" / "deeper");
    fs::create_directories(data_ / "with blank");
    fs::create_directories(elsewhere / "sub");
    struct Case {
        std::string line;
        fs::path reached;
    };
    const Case cases[] = {
        {"cd sub", data_ / "sub"},
        {"chdir sub/deeper", data_ / "sub" / "deeper"},
        {"cd \"with blank\"", data_ / "with blank"},
        {"cd SUB", data_ / "sub"}, // letter case as on disk
        {"cd ..", scratch_},
        {"cd " + elsewhere.string(), elsewhere},
    };
    for (const Case& c : cases) {
        settings_.dataPath = data_.c_str();
        ASSERT_EQ(platform::setCurrentFolder(elsewhere.string()), platform::FileError::None);
        EXPECT_EQ(run(c.line), "") << c.line;
        EXPECT_EQ(dataFolder(), c.reached.string()) << c.line;
        EXPECT_EQ(platform::currentFolder(), c.reached.string()) << c.line;
        vstring saved;
        settings_.readString(SectionPosition, KeyPath, saved);
        EXPECT_EQ(std::string(saved.text()), c.reached.string()) << c.line;
    }
}

TEST_F(FileCommandsTest, CdToAFolderThatCannotBeEnteredChangesNothing) {
    writeBytes(data_ / "plain.txt", "x");
    const std::string before = platform::currentFolder();
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"cd nosuch", "Path or file not found : nosuch"},
        {"cd \"no such\"", "Path or file not found : no such"},
        {"cd plain.txt", "Path or file not found : plain.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), std::string(c.message) + "\n") << c.line;
        EXPECT_EQ(dataFolder(), data_.string()) << c.line;
        EXPECT_EQ(platform::currentFolder(), before) << c.line;
    }
    // No name: nothing happens.
    EXPECT_EQ(run("cd"), "");
    EXPECT_EQ(dataFolder(), data_.string());
}

// Without a settings object (the headless runner) CD still decides where
// file names go.
TEST_F(FileCommandsTest, CdWithoutSettingsMovesTheDataFolderOfTheRun) {
    quarixIni = nullptr;
    fs::create_directories(data_ / "sub");
    EXPECT_EQ(run("cd " + data_.string()), "");
    EXPECT_EQ(run("cd sub"), "");
    EXPECT_EQ(dataFolder(), (data_ / "sub").string());
    vstring name("x");
    makeFullFileName(name, ".wf1");
    EXPECT_EQ(std::string(name.text()), (data_ / "sub" / "x.wf1").string());
}
