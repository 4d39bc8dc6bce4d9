// file_commands_test.cpp - OPEN, CD, CLOSE, READ and WRITE through the command interpreter.
//
// Each case runs command lines the way typed lines or program lines run
// them, on the headless window layer, with a data folder of its own inside
// a scratch folder. Workfiles are made by CREATE and written by SAVE, so
// OPEN reads files the engine wrote itself; the damaged file of the
// truncation case is such a file cut short.
#include "command/file_commands.h"

#include "command/program_window.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/program_runner.h"
#include "command/program_variables.h"
#include "command/startup.h"
#include "core/dialogs.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "platform/files.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "ui/headless_ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "held_to_permissions.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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
        installDataFolderService(); // no folder of an earlier CD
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
        installDataFolderService(); // no folder of an earlier CD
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
        if (inProgram) {
            commandInterpreter.setProgramRunning(true);
            executeCommandLine(text.c_str());
            commandInterpreter.setProgramRunning(false);
        } else {
            executeTypedLine(vstring(text.c_str()));
        }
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
    EXPECT_EQ(std::string(fileFilterText(OpenFilterText)).substr(0, 15), "Text-ASCII|*.*|");
    EXPECT_STREQ(fileFilterText(999), "");
    // The pattern of each offered file type decides what the chosen file is.
    EXPECT_EQ(std::string(filterPattern(fileFilterText(OpenFilterDefault), 0).text()), "*.wf1");
    EXPECT_EQ(std::string(filterPattern(fileFilterText(OpenFilterDefault), 3).text()), "*.*?");
    EXPECT_EQ(std::string(filterPattern(fileFilterText(OpenFilterText), 5).text()), "*.prg");
    EXPECT_EQ(std::string(filterPattern(fileFilterText(OpenFilterText), 6).text()), "");
}

// Without a name a user is asked for the file: a cancelled dialog ends the
// command quietly, a chosen workfile file is loaded.
TEST_F(FileCommandsTest, OpenWithoutANameAsksTheUser) {
    run("create asked a 1990 1999");
    run("scalar x = 0.5");
    run("save");
    WorkfileList::closeAll();
    EXPECT_EQ(run("open"), "");
    EXPECT_EQ(run("open(t)"), "");
    EXPECT_EQ(WorkfileList::count(), 0);
    ui_.queueFileAnswer({(data_ / "asked.wf1").string()}, 0);
    run("open");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(run("show x"), "Scalar X = 0.5\n");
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
         "/nonexistent/Mixed.wf1 not found on disk in \"open /nonexistent/Mixed\""},
        {"open nosuch.prg", false, data + "/nosuch.prg not found on disk"},
        {"open nosuch.txt", false, data + "/nosuch.txt not found on disk"},
        // No name, or nothing in front of the extension: a program cannot
        // be asked (a user gets the Open dialog, below).
        {"open", true, "No file name specified in \"open\""},
        {"open .wf1", true, "No file name specified in \"open .wf1\""},
        // A database goes to the database command before any existence test.
        {"open nosuch.qdb", false, "Database not found: " + data + "/nosuch.qdb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line, c.inProgram), c.message + "\n") << c.line;
        EXPECT_EQ(WorkfileList::count(), 0) << c.line;
    }
}

// A program opens in a program window, any other file in a text window,
// its text in the window's editor.
TEST_F(FileCommandsTest, OpenShowsProgramsAndTextFilesInTheirWindows) {
    writeBytes(data_ / "notes.txt", "some text\r\n");
    writeBytes(data_ / "prog.prg", "statusline hi\r\n");
    const struct {
        const char* line;
        bool program;
        const char* text;
    } cases[] = {
        {"open prog.prg", true, "statusline hi\r\n"},
        {"open notes.txt", false, "some text\r\n"},
        {"open NOTES.TXT", false, "some text\r\n"},
    };
    for (const auto& c : cases) {
        const int before = openWindowCount();
        EXPECT_EQ(run(c.line), "") << c.line;
        ASSERT_EQ(openWindowCount(), before + 1) << c.line;
        auto* window = dynamic_cast<TTextEditWindow*>(openWindowAt(before));
        ASSERT_NE(window, nullptr) << c.line;
        EXPECT_EQ(dynamic_cast<TProgramWindow*>(window) != nullptr, c.program) << c.line;
        EXPECT_EQ(ui_.editorText(window->windowId()), c.text) << c.line;
        EXPECT_EQ(WorkfileList::count(), 0) << c.line;
        window->closeWindow();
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

// ---- OPEN of workfiles ----

// A workfile name opens through LOAD: from the data folder, with the
// extension added, in the letter case the file has on disk, and in double
// quotes for LOAD when the name holds a blank.
TEST_F(FileCommandsTest, OpenLoadsWorkfiles) {
    fs::create_directories(data_ / "sub");
    run("create MYDATA a 1990 1999");
    run("scalar x = 0.25");
    run("save"); // under the name as typed, upper case
    run("save \"my data\"");
    run("save sub/inner");
    WorkfileList::closeAll();
    ASSERT_TRUE(fs::exists(data_ / "MYDATA.wf1"));
    ASSERT_TRUE(fs::exists(data_ / "my data.wf1"));
    ASSERT_TRUE(fs::exists(data_ / "sub" / "inner.wf1"));
    const std::string lines[] = {"open mydata",     "OPEN MYDATA",
                                 "open mydata.wf1", "open \"my data\"",
                                 "open sub/inner",  "open " + data_.string() + "/mydata"};
    for (const std::string& line : lines) {
        WorkfileList::closeAll();
        run(line);
        ASSERT_EQ(WorkfileList::count(), 1) << line;
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr) << line;
        EXPECT_NE(wf->findObject("X", 0, false), nullptr) << line;
        EXPECT_EQ(run("show x"), "Scalar X = 0.25\n") << line;
    }
}

// ---- letter case of file names ----

// The letter case is part of a file name: every command that takes one, and
// a program's arguments %0, %1 that carry one, take it as typed. A file
// written gets exactly the name typed; of two files whose names differ only
// in letter case, the one typed is read.
class FileNameCaseTest : public FileCommandsTest {
  protected:
    // Runs the program text from a file in its own folder, as quarix -b
    // does; answers what it printed.
    std::string runProgramText(const std::string& text, const std::vector<std::string>& arguments) {
        fs::create_directories(programFolder());
        const fs::path program = programFolder() / "Case.prg";
        writeBytes(program, text);
        out_.str("");
        runProgramFile(program.c_str(), arguments);
        clearError();
        return out_.str();
    }
    fs::path programFolder() const { return scratch_ / "programs"; }

    // The names in the data folder.
    std::vector<std::string> dataFiles() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(data_))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

TEST_F(FileNameCaseTest, AFileWrittenGetsTheNameAsTyped) {
    struct Case {
        const char* what;
        const char* program;
        std::vector<std::string> arguments;
        const char* written;
    } cases[] = {
        {"SAVE", "create a 1990 1991\nsave MyWork\n", {}, "MyWork.wf1"},
        {"SAVE of %1", "create a 1990 1991\nsave %1\n", {"ignored", "My_Work"}, "My_Work.wf1"},
        {"WRITE",
         "create a 1990 1991\nseries x = 1\nwrite(t=csv) OutFile.csv x\n",
         {},
         "OutFile.csv"},
        {"WRITE of %0",
         "create a 1990 1991\nseries x = 1\nwrite(t=csv) %0 x\n",
         {"q_Out.csv"},
         "q_Out.csv"},
        // RUN hands the rest of its line on as the arguments, as typed.
        {"RUN passing %0", "run Writer Run_Out.csv\n", {}, "Run_Out.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkfileList::closeAll();
        fs::remove_all(data_);
        fs::create_directories(data_);
        writeBytes(data_ / "Writer.prg", "create a 1990 1991\nseries x = 1\nwrite(t=csv) %0 x\n");
        const std::string printed = runProgramText(c.program, c.arguments);
        const std::vector<std::string> names = dataFiles();
        bool found = false;
        for (const std::string& name : names) {
            if (name == c.written)
                found = true;
            else
                EXPECT_FALSE(platform::namesEqualIgnoringCase(name, c.written)) << name;
        }
        EXPECT_TRUE(found) << printed;
    }
}

TEST_F(FileNameCaseTest, OfTwoNamesDifferingInCaseTheOneTypedIsRead) {
    // Each pair: the mixed-case file answers "mixed" or 1, the upper-case
    // one "upper" or 2.
    run("create a 1990 1991");
    run("scalar v = 1");
    run("save one");
    run("scalar v = 2");
    run("save two");
    WorkfileList::closeAll();
    fs::rename(data_ / "one.wf1", data_ / "MyData.wf1");
    fs::rename(data_ / "two.wf1", data_ / "MYDATA.wf1");
    writeBytes(data_ / "In.csv", "X\n1\n1\n");
    writeBytes(data_ / "IN.csv", "X\n2\n2\n");
    writeBytes(data_ / "Sub.prg", "statusline mixed %0\n");
    writeBytes(data_ / "SUB.prg", "statusline upper %0\n");
    fs::create_directories(programFolder());
    writeBytes(programFolder() / "Inc.prg", "statusline mixed include\n");
    writeBytes(programFolder() / "INC.prg", "statusline upper include\n");
    const std::string sumOfY = "scalar s = @sum(y)\nshow s\n";
    struct Case {
        const char* what;
        std::string program;
        std::vector<std::string> arguments;
        const char* shown;
        const char* other;
    } cases[] = {
        {"OPEN", "open MyData\nshow v\n", {}, "Scalar V = 1\n", "Scalar V = 2"},
        {"OPEN of %0", "open %0\nshow v\n", {"MyData"}, "Scalar V = 1\n", "Scalar V = 2"},
        {"READ",
         "create a 1990 1991\nread(t=csv) In.csv y\n" + sumOfY,
         {},
         "Scalar S = 2\n",
         "Scalar S = 4"},
        {"READ of %0",
         "create a 1990 1991\nread(t=csv) %0 y\n" + sumOfY,
         {"In.csv"},
         "Scalar S = 2\n",
         "Scalar S = 4"},
        {"RUN", "run Sub Beta\n", {}, "\nmixed Beta\n", "upper"},
        {"RUN of %0", "run %0 %1\n", {"Sub", "Beta"}, "\nmixed Beta\n", "upper"},
        {"INCLUDE", "include Inc\n", {}, "\nmixed include\n", "upper"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WorkfileList::closeAll();
        const std::string printed = runProgramText(c.program, c.arguments);
        EXPECT_NE(printed.find(c.shown), std::string::npos) << printed;
        EXPECT_EQ(printed.find(c.other), std::string::npos) << printed;
    }
}

// A chain of INCLUDE lines 10,000 files long is too complex, never a deeper
// call stack; a chain of ten is followed to its end.
TEST_F(FileNameCaseTest, AnIncludeChainTooDeepIsTooComplex) {
    fs::create_directories(programFolder());
    auto chain = [this](const std::string& prefix, int length) {
        for (int i = 1; i < length; ++i)
            writeBytes(programFolder() / (prefix + std::to_string(i) + ".prg"),
                       "include " + prefix + std::to_string(i + 1) + "\n");
        writeBytes(programFolder() / (prefix + std::to_string(length) + ".prg"),
                   "statusline end of " + prefix + "\n");
        return "include " + prefix + "1\nstatusline after " + prefix + "\n";
    };
    std::string printed = runProgramText(chain("short", 10), {});
    EXPECT_NE(printed.find("end of short"), std::string::npos) << printed;
    EXPECT_NE(printed.find("after short"), std::string::npos) << printed;

    printed = runProgramText(chain("long", 10000), {});
    EXPECT_NE(printed.find(errorTableText(err::EquationTooComplex)), std::string::npos)
        << printed.substr(0, 400);
    EXPECT_EQ(printed.find("end of long"), std::string::npos) << printed.substr(0, 400);
}

// An argument that becomes an object name is a name like any other: upper
// case, whatever case it came in.
TEST_F(FileNameCaseTest, AnArgumentUsedAsAnObjectNameIsUpperCased) {
    const std::string printed =
        runProgramText("create a 1990 1991\nseries %0 = 1\nscalar {%0}n = 2\n", {"mySer"});
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr) << printed;
    EXPECT_NE(wf->findObject("MYSER", 0, false), nullptr) << printed;
    EXPECT_NE(wf->findObject("MYSERN", 0, false), nullptr) << printed;
}

// ---- CLOSE ----

// The window of an object whose own views this build cannot draw yet: its
// pane shows the workfile's list instead.
class ListShowingWindow : public TNOBWindow {
  public:
    using TNOBWindow::TNOBWindow;
    TSubWindow* showView(int, bool) override { return setView(workfileOf()); }
};

class CloseTest : public FileCommandsTest {
  protected:
    // An object window for the named object of the current workfile.
    static TBaseWindow* openWindowOf(const char* name) {
        workfile* wf = currentWorkfile();
        nobject* item = wf->findObject(name, 0, false);
        if (item == nullptr) return nullptr;
        auto* window = new ListShowingWindow(item, wf);
        if (!window->Create()) {
            delete window;
            return nullptr;
        }
        return window;
    }
    static TBaseWindow* windowOf(const char* name, workfile* wf) {
        nobject* item = wf->findObject(name, 0, false);
        return item == nullptr ? nullptr : findObjectWindow(*item, wf, false);
    }
};

// Every token is closed in turn; an object without a window, or a name
// nothing has, is passed over without a message.
TEST_F(CloseTest, ClosesTheWindowsOfEveryObjectNamed) {
    run("create a 1990 1999");
    run("matrix(2,2) a");
    run("matrix(2,2) b");
    run("scalar c = 1");
    workfile* wf = currentWorkfile();
    ASSERT_NE(openWindowOf("A"), nullptr);
    ASSERT_NE(openWindowOf("B"), nullptr);
    const int windows = openWindowCount();
    EXPECT_EQ(run("close a b c nothing"), "");
    EXPECT_EQ(windowOf("A", wf), nullptr);
    EXPECT_EQ(windowOf("B", wf), nullptr);
    EXPECT_EQ(openWindowCount(), windows - 2);
    // The objects stay in the workfile.
    EXPECT_NE(wf->findObject("A", 0, false), nullptr);
    EXPECT_NE(wf->findObject("B", 0, false), nullptr);
    EXPECT_EQ(currentWorkfile(), wf);
}

// A name with an extension that begins ".W" names an open workfile only; a
// bare name is an object of the active workfile first.
TEST_F(CloseTest, AWorkfileExtensionLooksOnlyAtWorkfiles) {
    run("create other a 1990 1999");
    workfile* other = currentWorkfile();
    run("create main a 1990 1999");
    workfile* main = currentWorkfile();
    run("matrix(2,2) other");
    ASSERT_NE(openWindowOf("OTHER"), nullptr);

    // The object OTHER of the active workfile, not the workfile OTHER.
    EXPECT_EQ(run("close other"), "");
    EXPECT_EQ(windowOf("OTHER", main), nullptr);
    EXPECT_TRUE(WorkfileList::contains(other));

    // The workfile OTHER, not the object (whose window is open again).
    ASSERT_NE(openWindowOf("OTHER"), nullptr);
    EXPECT_EQ(run("close other.wf1", true), "");
    EXPECT_FALSE(WorkfileList::contains(other));
    EXPECT_NE(windowOf("OTHER", main), nullptr);
    EXPECT_EQ(currentWorkfile(), main);

    // Any case, and the other workfile extensions.
    run("create other a 1990 1999");
    EXPECT_EQ(run("close OTHER.Wf", true), "");
    EXPECT_EQ(WorkfileList::findByName("OTHER"), nullptr);
    // An extension that is not a workfile's finds no workfile.
    run("create other a 1990 1999");
    EXPECT_EQ(run("close other.txt", true), "");
    EXPECT_NE(WorkfileList::findByName("OTHER"), nullptr);
}

// Closing a workfile closes the windows of its objects, and the workfile
// that stays open becomes the current one. (In a program no window asks
// whether to save first.)
TEST_F(CloseTest, ClosingAWorkfileClosesItsWindows) {
    run("create first a 1990 1999");
    workfile* first = currentWorkfile();
    run("create second a 1990 1999");
    run("matrix(2,2) m");
    TBaseWindow* objectWindow = openWindowOf("M");
    ASSERT_NE(objectWindow, nullptr);
    EXPECT_EQ(run("close second.wf1", true), "");
    EXPECT_EQ(WorkfileList::count(), 1);
    EXPECT_FALSE(isOpenWindow(objectWindow));
    EXPECT_EQ(currentWorkfile(), first);
    EXPECT_EQ(currentWorkfileWindow(), WorkfileList::windowOf(first));
    // The last one: no workfile is current afterwards.
    EXPECT_EQ(run("close first.wf1", true), "");
    EXPECT_EQ(WorkfileList::count(), 0);
    EXPECT_EQ(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfileWindow(), nullptr);
}

// Outside programs a modified workfile asks before it closes. No closes it
// unsaved; Cancel keeps it open and stops the command silently, so the
// tokens after it are not looked at.
TEST_F(CloseTest, ModifiedWorkfilesAskFirst) {
    run("create kept a 1990 1999");
    run("scalar s = 1");
    workfile* kept = currentWorkfile();
    run("create gone a 1990 1999");
    run("scalar s = 1");
    workfile* gone = currentWorkfile();
    const std::string question = "/gone.wf1\" has changed!\n\nSave?\n";

    ui_.queueAnswer(ui::IdCancel);
    std::string asked = run("close gone.wf1 kept.wf1");
    EXPECT_EQ(asked, "Workfile \"" + data_.string() + question);
    EXPECT_TRUE(WorkfileList::contains(gone));
    EXPECT_TRUE(WorkfileList::contains(kept));

    ui_.queueAnswer(ui::IdNo);
    asked = run("close gone.wf1");
    EXPECT_EQ(asked, "Workfile \"" + data_.string() + question);
    EXPECT_FALSE(WorkfileList::contains(gone));
    EXPECT_EQ(currentWorkfile(), kept);
    // Neither answer saved anything.
    EXPECT_TRUE(fs::is_empty(data_));
}

// ---- READ and WRITE ----

TEST_F(FileCommandsTest, ReadAndWriteNeedAWorkfile) {
    const std::string noWorkfile =
        "No workfile exists - Use NEW or OPEN to create or load a workfile.\n";
    EXPECT_EQ(run("read data.txt x"), noWorkfile);
    EXPECT_EQ(run("write data.txt x"), noWorkfile);
    run("create a 1990 1999");
    EXPECT_EQ(run("read data.txt x"), (data_ / "data.txt").string() + " not found on disk\n");
    // Excel files pass the checks of the description and are written.
    run("series x = 1");
    EXPECT_EQ(run("write(t=xls) data.xls x"), "Setting up series for export...\n");
}

// ---- files that cannot be written or read ----

// A workfile file cut short anywhere gives the file layer's error; the load
// leaves no workfile behind and the workfile current before stays current
// with its window.
TEST_F(FileCommandsTest, OpenOfATruncatedWorkfileLeavesNothingOpen) {
    run("create whole a 1990 1999");
    run("scalar x = 0.1");
    run("matrix(2,3) m = 1e-300");
    run("save");
    const std::string bytes = readBytes(data_ / "whole.wf1");
    ASSERT_GT(bytes.size(), 200u);
    run("create other u 5");
    workfile* current = currentWorkfile();
    TBaseWindow* window = currentWorkfileWindow();
    const std::size_t sizes[] = {0, 1, 100, 143, 144, 200, bytes.size() / 2, bytes.size() - 1};
    for (std::size_t size : sizes) {
        writeBytes(data_ / "cut.wf1", bytes.substr(0, size));
        EXPECT_EQ(run("open cut"), "File does not meet .WF1 workfile specification (" +
                                       (data_ / "cut.wf1").string() + ")\n")
            << size;
        EXPECT_EQ(WorkfileList::count(), 2) << size;
        EXPECT_EQ(currentWorkfile(), current) << size;
        EXPECT_EQ(currentWorkfileWindow(), window) << size;
    }
    // The whole file still opens.
    run("open whole");
    EXPECT_EQ(WorkfileList::count(), 3);
    EXPECT_EQ(run("show x"), "Scalar X = 0.1\n");
}

// A save that cannot make its file reports the file layer's error; the file
// already saved stays byte for byte, and the workfile stays open as it is.
TEST_F(FileCommandsTest, ASaveToAFolderThatCannotBeWrittenLeavesTheOldFile) {
    run("create kept a 1990 1999");
    run("scalar x = 1");
    run("save");
    const std::string before = readBytes(data_ / "kept.wf1");
    workfile* wf = currentWorkfile();
    run("scalar x = 2");
    const std::string missing = (data_ / "nosuch" / "kept").string();
    const std::string lines[][2] = {
        {"save " + missing, "Unable to open file " + missing + ".wf1\n"},
        {"save /proc/kept", "Unable to open file /proc/kept.wf1\n"},
    };
    for (const auto& line : lines) {
        EXPECT_EQ(run(line[0]), line[1]);
        EXPECT_EQ(readBytes(data_ / "kept.wf1"), before) << line[0];
        EXPECT_EQ(currentWorkfile(), wf) << line[0];
        EXPECT_EQ(run("show x"), "Scalar X = 2\n") << line[0];
    }
    EXPECT_FALSE(fs::exists(data_ / "nosuch"));
}

// SAVE over a file in a read-only folder: the old file stays as it was (no
// backup is made of it either) and still opens with the old values. The
// save is held to the folder's permissions even when the test runs as root.
TEST_F(FileCommandsTest, ASaveIntoAReadOnlyFolderLeavesTheFileThere) {
    const fs::path folder = data_ / "readonly";
    fs::create_directories(folder);
    run("create kept a 1990 1999");
    run("scalar x = 1");
    run("save readonly/kept");
    const std::string before = readBytes(folder / "kept.wf1");
    ASSERT_FALSE(before.empty());
    run("scalar x = 2");
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    std::string printed;
    bool probeWritten = false;
    {
        HeldToPermissions held;
        probeWritten = static_cast<bool>(std::ofstream(folder / "probe"));
        // In a program, so that no question about the overwrite comes first.
        if (held.held() && !probeWritten) printed = run("save readonly/kept", true);
    }
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_FALSE(probeWritten) << "the folder still takes new files";
    EXPECT_EQ(printed, "Unable to open file " + (folder / "kept.wf1").string() +
                           " in \"save readonly/kept\"\n");
    EXPECT_EQ(readBytes(folder / "kept.wf1"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    WorkfileList::closeAll();
    run("open readonly/kept");
    EXPECT_EQ(run("show x"), "Scalar X = 1\n");
}

// A running program remembers the object each name found; a workfile that
// CLOSE ends takes its objects along, and the program forgets them, so the
// name cannot hand out a dead object later (the next workfile may well be
// made at the same address).
TEST_F(FileCommandsTest, ClosingAWorkfileInAProgramForgetsItsObjects) {
    run("create gone a 1990 1999");
    run("matrix(2,2) m");
    run("create kept a 1990 1999");
    run("matrix(2,2) k");
    workfile* gone = WorkfileList::findByName("GONE");
    workfile* kept = currentWorkfile();
    ExecutionHandler handler;
    Symbol* inGone = handler.declareVariable("M", 0);
    Symbol* inKept = handler.declareVariable("K", 0);
    ASSERT_NE(inGone, nullptr);
    ASSERT_NE(inKept, nullptr);
    inGone->cachedObject = gone->findObject("M", 0, false);
    inGone->cachedWorkfile = gone;
    inKept->cachedObject = kept->findObject("K", 0, false);
    inKept->cachedWorkfile = kept;
    ASSERT_NE(inGone->cachedObject, nullptr);

    EXPECT_EQ(run("close gone.wf1", true), "");
    EXPECT_EQ(WorkfileList::findByName("GONE"), nullptr);
    EXPECT_EQ(inGone->cachedObject, nullptr);
    EXPECT_EQ(inKept->cachedObject, kept->findObject("K", 0, false));
}
