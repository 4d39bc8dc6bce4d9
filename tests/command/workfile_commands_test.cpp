// workfile_commands_test.cpp - the workfile commands run through the interpreter.
//
// Each case runs command lines the way a typed line or a program line runs
// them, on a headless window layer whose dialog answers are queued (or
// given by a small layer of the case's own). Files go to a fresh data folder
// per case. Workfiles are checked by frequency, first and last observation,
// name and window; ranges and float roundings are worked out by hand.
#include "command/workfile_commands.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/dates.h"
#include "core/engine_services.h"
#include "core/file_names.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"
#include "platform/worker_pool.h"
#include "shell/base_window.h"
#include "shell/workfile_window.h"
#include "command/startup.h"
#include "workfile/workfile_list.h"
#include "ui/headless_ui.h"
#include "workfile/object_records.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"

#include <gtest/gtest.h>

#include "file_bytes.h"
#include "held_to_permissions.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string dataFolderForTest;

std::string lower(std::string s) {
    for (char& ch : s)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class WorkfileCommandsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        commandInterpreter.setProgramRunning(false);
        initRangeDialogRecord(rangeDialogRecord);
        // Short and in lower case: error messages name paths in it, and a
        // long token would be wrapped.
        static int serial = 0;
        dir_ = fs::path("/tmp") /
               ("qx-wfc-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        dataFolderForTest = dir_.string();
        commandServices().dataFolder = [] { return dataFolderForTest; };
    }
    void TearDown() override {
        commandInterpreter.setProgramRunning(false);
        closeAll();
        commandServices().dataFolder = nullptr;
        ui::install(nullptr);
        clearError();
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    static void closeAll() {
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        setCurrentWorkfileWindow(nullptr);
    }

    // Runs the line; what it printed (views, status line, reported errors).
    std::string run(const char* text, bool inProgram = false) {
        out_.str("");
        commandInterpreter.setProgramRunning(inProgram);
        executeCommandLine(text);
        commandInterpreter.setProgramRunning(false);
        return out_.str();
    }
    // The line must run without a reported error.
    void runClean(const char* text) {
        const std::string printed = run(text, true);
        EXPECT_FALSE(contains(printed, " in \"" + std::string(text) + "\""))
            << text << ": " << printed;
    }

    static std::string firstDate() {
        const workfile* wf = currentWorkfile();
        return wf->dateBase()->formatObs(0).text();
    }
    static std::string lastDate() {
        const workfile* wf = currentWorkfile();
        return wf->dateBase()->formatObs(wf->observationCount() - 1).text();
    }
    static series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    static series* findSeries(const char* name) {
        return static_cast<series*>(currentWorkfile()->findObject(name, TypeSeries, false));
    }

    fs::path dir_;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

// A layer that answers the Range and Sort dialogs through a function of the
// case, and counts them.
struct DialogUi : ui::HeadlessUi {
    using HeadlessUi::HeadlessUi;
    int (*answer)(std::string_view resource, int call) = nullptr;
    int calls = 0;
    std::string resources;
    int runDialog(std::string_view resource) override {
        if (resource != "Range" && resource != "Expand" && resource != "Sort")
            return HeadlessUi::runDialog(resource);
        ++calls;
        resources += std::string(resource) + " ";
        return answer ? answer(resource, calls) : ui::IdCancel;
    }
};

TEST_F(WorkfileCommandsTest, FrequencyLetters) {
    struct Case {
        const char* token;
        int code;
    };
    const Case cases[] = {{"A", 0}, {"S", 7}, {"Q", 1},  {"M", 2},   {"W", 3}, {"D", 4},
                          {"7", 5}, {"U", 6}, {"X", -1}, {"AA", -1}, {"", -1}, {"1", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(frequencyOfToken(c.token), c.code) << c.token;
}

// ---------------------------------------------------------------------------
// CREATE

// The workfile a complete line makes: its frequency, range, name and window.
TEST_F(WorkfileCommandsTest, CreatesFromTheLine) {
    struct Case {
        const char* line;
        int frequency;
        int count;
        const char* first;
        const char* last;
        const char* name;
    };
    const Case cases[] = {
        {"create q 1990:1 2000:4", 1, 44, "1990:1", "2000:4", "UNTITLED"},
        {"create mywf m 1990:1 1999:12", 2, 120, "1990:01", "1999:12", "MYWF"},
        {"create u 100", 6, 100, "1", "100", "UNTITLED"},
        {"create a 1950 2000", 0, 51, "1950", "2000", "UNTITLED"},
        {"create s 1990:1 1991:2", 7, 4, "1990:1", "1991:2", "UNTITLED"},
        {"create w 1/3/2000 1/31/2000", 3, 5, "1/03/2000", "1/31/2000", "UNTITLED"},
        {"create d 1/3/2000 1/14/2000", 4, 10, "1/03/2000", "1/14/2000", "UNTITLED"},
        {"create 7 1/3/2000 1/14/2000", 5, 12, "1/03/2000", "1/14/2000", "UNTITLED"},
        {"create u 5 9", 6, 5, "5", "9", "UNTITLED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        closeAll();
        runClean(c.line);
        ASSERT_FALSE(errorPending());
        ASSERT_EQ(WorkfileList::count(), 1);
        workfile* wf = currentWorkfile();
        ASSERT_NE(wf, nullptr);
        EXPECT_EQ(WorkfileList::at(0), wf);
        EXPECT_EQ(wf->dateBase()->frequency, c.frequency);
        EXPECT_EQ(wf->observationCount(), c.count);
        EXPECT_EQ(firstDate(), c.first);
        EXPECT_EQ(lastDate(), c.last);
        EXPECT_STREQ(wf->nameText(), c.name);
        // The workfile's window is current and paired with it.
        TBaseWindow* window = currentWorkfileWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WorkfileList::windowOf(wf), window);
        EXPECT_EQ(window->workfileOf(), wf);
    }
}

// A named workfile's window carries the full path of its file in the data
// folder, the name in the letter case it was typed in; an untitled one has
// no file name.
TEST_F(WorkfileCommandsTest, NamedWorkfileWindowHasItsFileName) {
    runClean("create mywf m 1990:1 1999:12");
    TBaseWindow* window = currentWorkfileWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(std::string(window->titleName().text()), dataFolderForTest + "/mywf.wf1");
    EXPECT_FALSE(window->isUntitled());
    closeAll();
    runClean("create a 1990 2000");
    ASSERT_NE(currentWorkfileWindow(), nullptr);
    EXPECT_TRUE(currentWorkfileWindow()->isUntitled());
}

// A line that lacks the frequency or the end asks: in a program it is
// refused with error 80, interactively the dialog comes (here it is
// cancelled, which is silent); nothing is made either way.
TEST_F(WorkfileCommandsTest, IncompleteLinesAsk) {
    const char* lines[] = {"create", "create 1990 2000", "create m 1990:1",
                           "create(?) a 1950 2000"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line), "");
        EXPECT_EQ(WorkfileList::count(), 0);
        const bool asksInProgram = std::string(line).find('?') != std::string::npos;
        const std::string expected =
            asksInProgram ? ""
                          : "Incomplete command in batch mode in \"" + std::string(line) + "\"\n";
        EXPECT_EQ(run(line, true), expected);
        EXPECT_EQ(WorkfileList::count(), 0);
        EXPECT_EQ(currentWorkfile(), nullptr);
        EXPECT_EQ(currentWorkfileWindow(), nullptr);
    }
}

// What the dialog is offered: the line's frequency checked and its texts;
// with no frequency on the line everything is cleared and annual checked.
TEST_F(WorkfileCommandsTest, DialogRecordFromTheLine) {
    rangeDialogRecord.startText = "old";
    run("create m 1990:1");
    EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 2);
    EXPECT_EQ(rangeDialogRecord.buttons[3], 1);
    EXPECT_EQ(rangeDialogRecord.buttons[0], 0);
    EXPECT_STREQ(rangeDialogRecord.startText.text(), "1990:1");
    EXPECT_TRUE(rangeDialogRecord.endText.empty());

    run("create");
    EXPECT_EQ(rangeDialogRecord.buttons[0], 1);
    EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 0);
    EXPECT_TRUE(rangeDialogRecord.startText.empty());
    EXPECT_TRUE(rangeDialogRecord.startLabel.empty());
}

// The dialog's entries, confirmed with OK, make the workfile, named as the
// line named it; the frequency is the last checked button in record order.
TEST_F(WorkfileCommandsTest, DialogEntriesMakeTheWorkfile) {
    DialogUi dialog(&out_);
    dialog.answer = [](std::string_view, int) {
        EXPECT_EQ(rangeDialogRecord.buttons[0], 1);
        rangeDialogRecord.buttons[2] = 1; // quarterly, after annual
        rangeDialogRecord.startText = "1990:1";
        rangeDialogRecord.endText = "1991:2";
        return int(ui::IdOk);
    };
    ui::install(&dialog);
    runClean("create(?) mine a 1950 2000");
    EXPECT_EQ(dialog.resources, "Range ");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->dateBase()->frequency, 1);
    EXPECT_EQ(currentWorkfile()->observationCount(), 6);
    EXPECT_EQ(firstDate(), "1990:1");
    EXPECT_STREQ(currentWorkfile()->nameText(), "MINE");
    EXPECT_NE(currentWorkfileWindow(), nullptr);
}

// A creation that fails outside programs is reported and the dialog asked
// again with the entries last made; OK on corrected entries makes it.
TEST_F(WorkfileCommandsTest, FailedCreationAsksAgain) {
    DialogUi dialog(&out_);
    dialog.answer = [](std::string_view, int call) {
        if (call > 1) return int(ui::IdCancel);
        EXPECT_STREQ(rangeDialogRecord.startText.text(), "2000");
        EXPECT_STREQ(rangeDialogRecord.endText.text(), "1990");
        rangeDialogRecord.startText = "1990";
        rangeDialogRecord.endText = "2000";
        return int(ui::IdOk);
    };
    ui::install(&dialog);
    const std::string printed = run("create a 2000 1990");
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_TRUE(contains(printed, "Range error")) << printed;
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->observationCount(), 11);
    EXPECT_EQ(firstDate(), "1990");
}

// In a program the failure ends the command: nothing stays open and the
// workfile and window that were current are current again.
TEST_F(WorkfileCommandsTest, FailureInProgramKeepsThePreviousWorkfile) {
    runClean("create first a 1990 1999");
    workfile* first = currentWorkfile();
    TBaseWindow* window = currentWorkfileWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(run("create a 2000 1990", true), "Range error in SMPL in \"create a 2000 1990\"\n");
    EXPECT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile(), first);
    EXPECT_EQ(currentWorkfileWindow(), window);
}

// ---------------------------------------------------------------------------
// The Range dialog

TEST_F(WorkfileCommandsTest, RangeDialogLabelsFollowTheChoice) {
    DialogUi dialog(&out_);
    dialog.answer = [](std::string_view, int call) {
        RangeDialog* up = RangeDialog::active();
        EXPECT_NE(up, nullptr);
        if (up == nullptr) return int(ui::IdCancel);
        EXPECT_STREQ(up->caption(), "Workfile Range");
        rangeDialogRecord.startText = "1990";
        up->controlNotified(RangeUndatedButton);
        EXPECT_STREQ(rangeDialogRecord.startText.text(), "1");
        EXPECT_STREQ(rangeDialogRecord.startLabel.text(), "&Start observation");
        EXPECT_STREQ(rangeDialogRecord.endLabel.text(), "&End observation");
        if (call == 1) return int(ui::IdCancel);
        // A dated button of the group: the labels speak of dates again,
        // the texts stay.
        up->controlNotified(302);
        EXPECT_STREQ(rangeDialogRecord.startLabel.text(), "&Start date");
        EXPECT_STREQ(rangeDialogRecord.endLabel.text(), "&End date");
        EXPECT_STREQ(rangeDialogRecord.startText.text(), "1");
        up->controlNotified(RangeUndatedButton);
        rangeDialogRecord.clearButtons();
        rangeDialogRecord.buttons[7] = 1;
        rangeDialogRecord.endText = "25";
        return int(ui::IdOk);
    };
    ui::install(&dialog);

    // Cancel puts the record back as it was, labels included.
    EXPECT_EQ(run("create"), "");
    EXPECT_EQ(RangeDialog::active(), nullptr);
    EXPECT_STREQ(rangeDialogRecord.startLabel.text(), "");
    EXPECT_TRUE(rangeDialogRecord.startText.empty());

    // OK keeps what the dialog left, and the next dialog starts from it.
    initRangeDialogRecord(rangeDialogRecord);
    run("create");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->dateBase()->frequency, UndatedFrequency);
    EXPECT_EQ(currentWorkfile()->observationCount(), 25);
    EXPECT_STREQ(rangeDialogRecord.startLabel.text(), "&Start observation");
    EXPECT_STREQ(rangeDialogRecord.startText.text(), "1");
}

TEST_F(WorkfileCommandsTest, RangeDialogRecordAtStartUp) {
    RangeDialogRecord record;
    record.buttons[4] = 1;
    record.startText = "x";
    initRangeDialogRecord(record);
    const std::int32_t expected[RangeButtonCount] = {1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(record.buttons, record.buttons + RangeButtonCount, expected));
    EXPECT_TRUE(record.startText.empty());
    EXPECT_TRUE(record.endText.empty());
    EXPECT_STREQ(record.startLabel.text(), "&Start date");
    EXPECT_STREQ(record.endLabel.text(), "&End date");
    // Codes of the buttons in record order; an unknown code checks annual.
    record.clearButtons();
    record.checkFrequency(42);
    EXPECT_EQ(record.buttons[0], 1);
    record.clearButtons();
    record.checkFrequency(7);
    EXPECT_EQ(record.buttons[1], 1);
    EXPECT_EQ(record.checkedFrequency(-1), 7);
    record.clearButtons();
    EXPECT_EQ(record.checkedFrequency(-1), -1);
}

// ---------------------------------------------------------------------------
// WORKFILE

TEST_F(WorkfileCommandsTest, WorkfileSwitchesOrCreates) {
    runClean("create one a 1990 1999");
    workfile* one = currentWorkfile();
    TBaseWindow* oneWindow = currentWorkfileWindow();
    runClean("wf two q 1990:1 1990:4");
    workfile* two = currentWorkfile();
    ASSERT_NE(two, one);
    EXPECT_STREQ(two->nameText(), "TWO");
    EXPECT_EQ(two->observationCount(), 4);

    // An open workfile becomes current with its window; letter case does
    // not matter.
    runClean("workfile one");
    EXPECT_EQ(currentWorkfile(), one);
    EXPECT_EQ(currentWorkfileWindow(), oneWindow);
    runClean("wf Two");
    EXPECT_EQ(currentWorkfile(), two);

    // A name that no open workfile has: error 22 is cleared and the line
    // is a creation; without a frequency it asks, which a program cannot.
    EXPECT_EQ(run("wf three", true), "Incomplete command in batch mode in \"wf three\"\n");
    EXPECT_EQ(WorkfileList::count(), 2);
    EXPECT_EQ(currentWorkfile(), two);
    runClean("wf three u 7");
    EXPECT_STREQ(currentWorkfile()->nameText(), "THREE");
    EXPECT_EQ(WorkfileList::count(), 3);
}

// At most 31 workfiles: the 32nd, by CREATE, WORKFILE or LOAD, is refused
// with error 21 and changes nothing.
TEST_F(WorkfileCommandsTest, ThirtySecondWorkfileIsRefused) {
    for (int i = 0; i < MaxOpenWorkfiles; ++i)
        runClean(("create w" + std::to_string(i) + " u 3").c_str());
    ASSERT_EQ(WorkfileList::count(), MaxOpenWorkfiles);
    runClean("save kept");
    workfile* last = currentWorkfile();
    TBaseWindow* lastWindow = currentWorkfileWindow();
    const char* lines[] = {"create extra u 3", "wf extra u 3", "load kept", "create u 3"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(run(line, true), "Maximum number of Workfiles are already open in \"" +
                                       std::string(line) + "\"\n");
        EXPECT_EQ(WorkfileList::count(), MaxOpenWorkfiles);
        EXPECT_EQ(currentWorkfile(), last);
        EXPECT_EQ(currentWorkfileWindow(), lastWindow);
    }
    // Switching among the open ones still works.
    runClean("wf w0");
    EXPECT_STREQ(currentWorkfile()->nameText(), "W0");
}

// ---------------------------------------------------------------------------
// SAVE and LOAD

// The name SAVE writes: ".wf1" added to a name without an extension, ".wf"
// with the option D and ".mac" with M (whose forms this build cannot
// write); a name with an extension is kept, and one of no workfile kind is
// refused.
TEST_F(WorkfileCommandsTest, SaveExtensionRules) {
    struct Case {
        const char* line;
        std::vector<std::string> files; // written, none when the save fails
        int error;
    };
    // The DOS layout is a pair of files: the header ".H" and the data ".WF".
    const Case cases[] = {
        {"save plain", {"plain.wf1"}, 0},
        {"save Mixed", {"Mixed.wf1"}, 0},
        {"save given.WF1", {"given.WF1"}, 0},
        {"save \"two words\"", {"two words.wf1"}, 0},
        {"save(1) single", {"single.wf1"}, 0},
        {"save(d) old", {"old.H", "old.WF"}, 0},
        {"save old.wf", {"old.H", "old.WF"}, 0},
        {"save(m) mac", {"mac.mac"}, 0},
        {"save notes.txt", {}, 47},
    };
    runClean("create a 1990 1999");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string printed = run(c.line, true);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(dir_))
            files.push_back(entry.path().filename().string());
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(contains(printed, " in \""), c.error != 0) << printed;
        EXPECT_EQ(seriesRecordClass, RecordClassSeries);
        for (const auto& entry : fs::directory_iterator(dir_))
            fs::remove(entry.path());
    }
}

// The earlier product's layouts keep series only: after such a save the
// workfile still counts as changed (its other objects were not written), so
// closing it asks again; a native save leaves nothing unsaved.
TEST_F(WorkfileCommandsTest, SaveInTheEarlierLayoutsKeepsTheWorkfileChanged) {
    runClean("create a 1990 1999");
    for (const char* line : {"save(m) mac", "save(d) old"}) {
        SCOPED_TRACE(line);
        currentWorkfile()->modifiedFlag = 1;
        runClean(line);
        EXPECT_EQ(currentWorkfile()->modifiedFlag, 1);
    }
    runClean("save native");
    EXPECT_EQ(currentWorkfile()->modifiedFlag, 0);
}

// What LOAD reads back is what SAVE wrote: values, names and the workfile's
// file name on its window; SAVE(1) keeps series as singles, so they come
// back as the nearest floats (0.1 is 0.100000001490116119384765625 as a
// float; 0.5 and -3 are exact), while other objects keep doubles.
TEST_F(WorkfileCommandsTest, SaveAndLoadRoundTrip) {
    runClean("create keep a 2001 2003");
    makeSeries("X", {0.1, NA, -3.0});
    executeTypedLine(vstring("scalar s = 0.1"));
    ASSERT_FALSE(errorPending());
    runClean("save");
    runClean("save(1) single");
    closeAll();

    runClean("load keep");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_STREQ(currentWorkfile()->nameText(), "KEEP");
    ASSERT_NE(currentWorkfileWindow(), nullptr);
    EXPECT_EQ(lower(currentWorkfileWindow()->titleName().text()),
              lower((dir_ / "keep.wf1").string()));
    ASSERT_NE(findSeries("X"), nullptr);
    EXPECT_EQ(findSeries("X")->values()[0], 0.1);
    EXPECT_TRUE(isNA(findSeries("X")->values()[1]));

    runClean("load single.wf1");
    ASSERT_EQ(WorkfileList::count(), 2);
    series* x = findSeries("X");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->values()[0], 0.100000001490116119384765625);
    EXPECT_TRUE(isNA(x->values()[1]));
    EXPECT_EQ(x->values()[2], -3.0);
    auto* s = static_cast<Scalar*>(currentWorkfile()->findObject("S", TypeScalar, false));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->value, 0.1);
}

// A LOAD that fails leaves no trace: no workfile added, the previous
// workfile and window current again, nothing opened.
TEST_F(WorkfileCommandsTest, FailedLoadLeavesNoTrace) {
    fs::create_directory(dir_ / "folder.wf1");
    writeBytes(dir_ / "bad.wf1", std::string(300, 'x'));
    writeBytes(dir_ / "notes.txt", "text\n");
    struct Case {
        const char* line;
        std::string message;
    };
    const std::string folder = dataFolderForTest;
    const Case cases[] = {
        {"load nothere", folder + "/nothere.wf1 not found on disk"},
        {"load bad", "File does not meet .WF1 workfile specification (" + folder + "/bad.wf1)"},
        {"load folder", "Unable to open file " + folder + "/folder.wf1"},
        {"load notes.txt", "notes.txt can not be LOADed. Use LOAD for workfiles, FETCH for .DB? "
                           "files, and READ for other file types."},
        // The DOS layout is found by its header file ".H".
        {"load old.wf", folder + "/old.H not found on disk"},
        {"load(d) old", folder + "/old.H not found on disk"},
        {"load(m) old.mac", folder + "/old.mac not found on disk"},
    };
    runClean("create first a 1990 1999");
    workfile* first = currentWorkfile();
    TBaseWindow* window = currentWorkfileWindow();
    const int windows = openWindowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string printed = run(c.line, true);
        EXPECT_TRUE(contains(printed, c.message + " in \"" + std::string(c.line) + "\""))
            << printed;
        EXPECT_EQ(WorkfileList::count(), 1);
        EXPECT_EQ(currentWorkfile(), first);
        EXPECT_EQ(currentWorkfileWindow(), window);
        EXPECT_EQ(openWindowCount(), windows);
    }
    // With no workfile open, nothing is current afterwards.
    closeAll();
    run("load nothere", true);
    EXPECT_EQ(WorkfileList::count(), 0);
    EXPECT_EQ(currentWorkfile(), nullptr);
    EXPECT_EQ(currentWorkfileWindow(), nullptr);
}

// LOAD without a name asks for one; a cancelled (or empty) answer ends the
// command without a message, a typed name is loaded.
TEST_F(WorkfileCommandsTest, LoadWithoutANameAsks) {
    runClean("create asked a 1990 1999");
    runClean("save");
    closeAll();
    EXPECT_EQ(run("load"), "");
    EXPECT_EQ(WorkfileList::count(), 0);
    ui_.queueFileAnswer({}, 0);
    EXPECT_EQ(run("load"), "");
    EXPECT_EQ(WorkfileList::count(), 0);
    ui_.queueFileAnswer({std::string(currentDataFolder().text()) + "/asked.wf1"}, 0);
    run("load");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_STREQ(currentWorkfile()->nameText(), "ASKED");
}

// With "OneUnWorkfile" a new untitled workfile takes the place of the
// untitled one before it; a loaded workfile never does, even when its file
// holds no name, so LOAD cannot close a workfile that was never saved.
TEST_F(WorkfileCommandsTest, LoadedWorkfileLeavesTheUntitledOneOpen) {
    runClean("create a 1990 1999");
    workfile* first = currentWorkfile();
    runClean("create u 5");
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_NE(currentWorkfile(), first);
    workfile* untitled = currentWorkfile();
    ASSERT_EQ(saveToFile(*untitled, vstring((dir_ / "noname.wf1").c_str())), 1);
    executeTypedLine(vstring("scalar unsaved = 1"));

    runClean("load noname");
    ASSERT_EQ(WorkfileList::count(), 2);
    EXPECT_EQ(WorkfileList::at(0), untitled);
    EXPECT_NE(WorkfileList::windowOf(untitled), nullptr);
    EXPECT_NE(currentWorkfile(), untitled);
    EXPECT_NE(untitled->findObject("UNSAVED", 0, false), nullptr);
}

// An object this build cannot read is left out; the workfile opens with
// the rest, error 456 is reported once its window is up, and the window
// carries no file name (a save must not overwrite the file with less).
TEST_F(WorkfileCommandsTest, PartialLoadIsReportedAfterTheWindowOpens) {
    runClean("create part a 2001 2003");
    makeSeries("X", {1, 2, 3});
    executeTypedLine(vstring("scalar s = 1"));
    runClean("save");
    closeAll();
    // Directory entry 3 (C, RESID, S, X) is S: give it a class nobody knows.
    std::string bytes = readBytes(dir_ / "part.wf1");
    ASSERT_GT(bytes.size(), 400u);
    ASSERT_STREQ(bytes.c_str() + 174 + 140 + 18, "S");
    bytes[174 + 140] = 99;
    writeBytes(dir_ / "part.wf1", bytes);

    struct Watch : ui::HeadlessUi {
        using HeadlessUi::HeadlessUi;
        bool windowWasUp = false;
        int askQuestion(std::string_view dialog, std::string_view text) override {
            check(text);
            return HeadlessUi::askQuestion(dialog, text);
        }
        void setStatusLine(std::string_view text) override {
            check(text);
            HeadlessUi::setStatusLine(text);
        }
        void check(std::string_view text) {
            if (text.find("A partial load was done.") != std::string_view::npos)
                windowWasUp = currentWorkfileWindow() != nullptr &&
                              WorkfileList::windowOf(currentWorkfile()) == currentWorkfileWindow();
        }
    };
    Watch watch(&out_);
    ui::install(&watch);
    const std::string printed = run("load part");
    EXPECT_TRUE(contains(printed, "File contains an object that can not be loaded. It may have "
                                  "been saved by a another version of Quarix. A partial load "
                                  "was done."))
        << printed;
    EXPECT_TRUE(watch.windowWasUp);
    EXPECT_FALSE(errorPending());
    ASSERT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(currentWorkfile()->findObject("S", 0, false), nullptr);
    ASSERT_NE(findSeries("X"), nullptr);
    EXPECT_EQ(findSeries("X")->values()[2], 3.0);
    ASSERT_NE(currentWorkfileWindow(), nullptr);
    EXPECT_TRUE(currentWorkfileWindow()->titleName().empty());
}

// A workfile made without its window (the NEW sequence of other commands)
// is saved straight under the name given; without a name there is no
// window to ask for one.
TEST_F(WorkfileCommandsTest, WorkfileWithoutAWindowSavesUnderTheNameGiven) {
    ASSERT_NE(makeNewWorkfile(0, "1990", "1999", ""), nullptr);
    ASSERT_EQ(currentWorkfileWindow(), nullptr);
    runClean("save bare");
    EXPECT_TRUE(fs::exists(dir_ / "bare.wf1"));
    EXPECT_EQ(run("save", true), "Not yet implemented in this version in \"save\"\n");
}

// A save into a folder that does not exist, or under a name that is a
// file, gives the file error and touches nothing.
TEST_F(WorkfileCommandsTest, SaveToAMissingFolderWritesNothing) {
    runClean("create a 1990 1999");
    writeBytes(dir_ / "plain", "a file, not a folder");
    const std::string missing = run("save nothere/x", true);
    EXPECT_TRUE(contains(missing, " in \"save nothere/x\"")) << missing;
    const std::string underFile = run("save plain/x", true);
    EXPECT_TRUE(contains(underFile, " in \"save plain/x\"")) << underFile;
    EXPECT_EQ(readBytes(dir_ / "plain"), "a file, not a folder");
    EXPECT_FALSE(fs::exists(dir_ / "nothere"));
}

// A save into a folder that cannot be written gives the file error and
// leaves the file already there as it was. The save is held to the folder's
// permissions even when the test runs as root.
TEST_F(WorkfileCommandsTest, SaveIntoAReadOnlyFolderKeepsTheOldFile) {
    runClean("create a 1990 1999");
    fs::create_directory(dir_ / "locked");
    runClean("save locked/kept");
    const std::string before = readBytes(dir_ / "locked" / "kept.wf1");
    ASSERT_FALSE(before.empty());
    executeTypedLine(vstring("scalar grows = 1"));
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::string printed;
    bool probeWritten = false;
    {
        HeldToPermissions held;
        probeWritten = static_cast<bool>(std::ofstream(dir_ / "locked" / "probe"));
        if (held.held() && !probeWritten) printed = run("save locked/kept", true);
    }
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    ASSERT_FALSE(probeWritten) << "the folder still takes new files";
    EXPECT_TRUE(contains(printed, " in \"save locked/kept\"")) << printed;
    EXPECT_EQ(readBytes(dir_ / "locked" / "kept.wf1"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "locked"), fs::directory_iterator()), 1);
}

// A save over an existing file that fails part way (the disk fills up:
// writes past 64 KB fail) reports the write error and leaves the file as
// it was, with no temporary or backup beside it.
TEST_F(WorkfileCommandsTest, SaveThatFailsPartWayKeepsTheOldFile) {
    runClean("create big u 20000");
    runClean("save");
    const std::string before = readBytes(dir_ / "big.wf1");
    ASSERT_FALSE(before.empty());
    for (const char* name : {"X1", "X2", "X3"})
        makeSeries(name, {1, 2, 3});

    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string printed = run("save", true);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(contains(printed, " in \"save\"")) << printed;
    EXPECT_EQ(readBytes(dir_ / "big.wf1"), before);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"big.wf1"});
}

// The engine's start-up ignores the file-size signal, so a save that passes
// the process's file size limit is the write error, not the end of the run.
// The child runs the save with the start-up's own signal setting.
TEST_F(WorkfileCommandsTest, SaveOverTheFileSizeLimitIsAnErrorNotAKill) {
    runClean("create big u 20000");
    runClean("save");
    const std::string before = readBytes(dir_ / "big.wf1");
    for (const char* name : {"X1", "X2", "X3"})
        makeSeries(name, {1, 2, 3});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rlimit small {};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string printed = run("save", true);
        const bool reported =
            contains(printed, "Error writing file") && readBytes(dir_ / "big.wf1") == before;
        _exit(reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// ---------------------------------------------------------------------------
// RANGE and EXPAND

// EXPAND only grows the range: the start moves back only when it lies
// before the first observation, the end forward only past the last; the
// values stay at their dates.
TEST_F(WorkfileCommandsTest, ExpandOnlyGrows) {
    struct Case {
        const char* line;
        const char* first;
        const char* last;
        int count;
        int offset; // observation number of 1980 afterwards
    };
    const Case cases[] = {
        {"expand 1990 1995", "1980", "2000", 21, 0},  {"expand 1980 2000", "1980", "2000", 21, 0},
        {"expand 1970 2010", "1970", "2010", 41, 10}, {"expand 1970 1990", "1970", "2000", 31, 10},
        {"expand 1990 2010", "1980", "2010", 31, 0},  {"expand 1975 1975", "1975", "2000", 26, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        closeAll();
        runClean("create a 1980 2000");
        series* x = makeSeries("X", {});
        x->values()[0] = 1980;
        x->values()[20] = 2000;
        runClean(c.line);
        EXPECT_EQ(firstDate(), c.first);
        EXPECT_EQ(lastDate(), c.last);
        EXPECT_EQ(currentWorkfile()->observationCount(), c.count);
        x = findSeries("X");
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->values()[c.offset], 1980);
        EXPECT_EQ(x->values()[c.offset + 20], 2000);
        if (c.offset > 0) {
            EXPECT_TRUE(isNA(x->values()[0]));
        }
    }
}

// RANGE sets the range; inside a program data outside it is cut without a
// question; a single number on an undated workfile is the last observation.
TEST_F(WorkfileCommandsTest, RangeSetsTheRange) {
    runClean("create a 1980 2000");
    series* x = makeSeries("X", {});
    x->values()[10] = 1990;
    runClean("range 1985 1995");
    EXPECT_EQ(firstDate(), "1985");
    EXPECT_EQ(lastDate(), "1995");
    EXPECT_EQ(findSeries("X")->values()[5], 1990);
    EXPECT_TRUE(contains(run("range 1995 1985", true), "Range error"));
    EXPECT_EQ(firstDate(), "1985");

    runClean("create u 10");
    runClean("range 50");
    EXPECT_EQ(firstDate(), "1");
    EXPECT_EQ(lastDate(), "50");
    runClean("expand 60");
    EXPECT_EQ(lastDate(), "60");
    EXPECT_EQ(run("range", true), "");
}

// RANGE or EXPAND without an end shows the "Expand" dialog with the
// workfile's frequency and its first and last dates, in a program too;
// Cancel changes nothing and says nothing, OK applies the entries (the
// frequency buttons are not read).
TEST_F(WorkfileCommandsTest, RangeWithoutAnEndAsks) {
    DialogUi dialog(&out_);
    dialog.answer = [](std::string_view resource, int call) {
        EXPECT_EQ(resource, "Expand");
        EXPECT_STREQ(RangeDialog::active()->caption(), "Change Workfile Range");
        EXPECT_EQ(rangeDialogRecord.checkedFrequency(-1), 1);
        EXPECT_EQ(rangeDialogRecord.buttons[2], 1);
        if (call == 1) {
            EXPECT_STREQ(rangeDialogRecord.startText.text(), "1990:1");
            EXPECT_STREQ(rangeDialogRecord.endText.text(), "1991:4");
            rangeDialogRecord.startText = "1980:1";
            return int(ui::IdCancel);
        }
        rangeDialogRecord.clearButtons();
        rangeDialogRecord.buttons[0] = 1;
        rangeDialogRecord.startText = "1989:1";
        rangeDialogRecord.endText = "1990:4";
        return int(ui::IdOk);
    };
    runClean("create q 1990:1 1991:4");
    ui::install(&dialog);
    EXPECT_EQ(run("range", true), "");
    EXPECT_EQ(firstDate(), "1990:1");
    EXPECT_STREQ(rangeDialogRecord.startText.text(), "1990:1");
    run("expand 1989:1");
    EXPECT_EQ(dialog.calls, 2);
    EXPECT_EQ(currentWorkfile()->dateBase()->frequency, 1);
    EXPECT_EQ(firstDate(), "1989:1");
    EXPECT_EQ(lastDate(), "1991:4");
}

TEST_F(WorkfileCommandsTest, CommandsThatNeedAWorkfile) {
    const char* lines[] = {"save x", "range 1990 2000", "expand 1990 2000", "sort x"};
    for (const char* line : lines)
        EXPECT_EQ(run(line, true),
                  "No workfile exists - Use NEW or OPEN to create or load a workfile. in \"" +
                      std::string(line) + "\"\n");
}

// ---------------------------------------------------------------------------
// SORT

// Without keys SORT shows the Sort dialog (Ascending checked, no keys),
// whose Cancel ends it without a message and whose OK sorts by the keys
// typed there, in the order chosen; in a program it is error 80.
TEST_F(WorkfileCommandsTest, SortAsksForKeys) {
    runClean("create u 1 4");
    series* x = makeSeries("X", {3, 1, 4, 2});
    EXPECT_EQ(run("sort", true), "Incomplete command in batch mode in \"sort\"\n");

    DialogUi dialog(&out_);
    dialog.answer = [](std::string_view resource, int call) {
        EXPECT_EQ(resource, "Sort");
        EXPECT_EQ(sortDialogRecord.ascending, 1);
        EXPECT_EQ(sortDialogRecord.descending, 0);
        EXPECT_TRUE(sortDialogRecord.keys.empty());
        sortDialogRecord.keys = "x";
        if (call == 3) {
            sortDialogRecord.ascending = 0;
            sortDialogRecord.descending = 1;
        }
        return int(call == 1 ? ui::IdCancel : ui::IdOk);
    };
    ui::install(&dialog);
    EXPECT_EQ(run("sort"), "");
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(std::vector<double>(x->values(), x->values() + 4), (std::vector<double>{3, 1, 4, 2}));
    EXPECT_EQ(run("sort"), "");
    EXPECT_EQ(dialog.calls, 2);
    EXPECT_EQ(std::vector<double>(x->values(), x->values() + 4), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(run("sort"), "");
    EXPECT_EQ(std::vector<double>(x->values(), x->values() + 4), (std::vector<double>{4, 3, 2, 1}));
}

// Every series moves with the keys, the hidden constant series stays; a
// lagged key orders by the value at t + lag (NA at the end of the range,
// so first); an unknown key name changes nothing.
TEST_F(WorkfileCommandsTest, SortMovesEverySeries) {
    runClean("create u 1 4");
    series* key = makeSeries("KEY", {2, 1, 4, 3});
    series* other = makeSeries("OTHER", {10, 20, 30, 40});
    series* constant = static_cast<series*>(
        currentWorkfile()->findObject(ConstantSeriesName, TypeSeries, false));
    ASSERT_NE(constant, nullptr);
    constant->values()[1] = 7; // marks where the constant's values would go
    const auto valuesOf = [](const series* s) {
        return std::vector<double>(s->values(), s->values() + 4);
    };

    EXPECT_TRUE(contains(run("sort nosuch", true), "NOSUCH"));
    EXPECT_EQ(valuesOf(key), (std::vector<double>{2, 1, 4, 3}));
    clearError();

    runClean("sort key");
    EXPECT_EQ(valuesOf(key), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(valuesOf(other), (std::vector<double>{20, 10, 40, 30}));
    EXPECT_EQ(valuesOf(constant), (std::vector<double>{1, 7, 1, 1}));

    // key(1) is 2 3 4 NA: NA first, then observations 0, 1, 2.
    runClean("sort key(1)");
    EXPECT_EQ(valuesOf(key), (std::vector<double>{4, 1, 2, 3}));
    EXPECT_EQ(valuesOf(other), (std::vector<double>{30, 20, 10, 40}));
}

// At the workfile's limit, 4,000,000 observations: KEY has 1,000 tied
// values and NAs, FINE is distinct everywhere, OBS numbers the observations
// and VALUE is a function of OBS. Each sort leaves every series the same
// with one thread as with seven, bit for bit. The rows move whole (VALUE
// stays the function of OBS, OBS stays a permutation), the keys come in
// order with NA first ascending and last descending, and tied keys keep
// their earlier order (OBS rises within a tie); by KEY and then FINE the
// order is the one of the pairs.
TEST_F(WorkfileCommandsTest, SortAtTheLimitIsTheSameOnEveryThreadCount) {
    constexpr int n = 4000000;
    runClean("create u 1 4000000");
    const auto keyAt = [](std::int64_t t) {
        return t % 89 == 0 ? NA : double(t * 7919 % 1000) - 500;
    };
    const auto fineAt = [](std::int64_t t) { return double(t * 31 % n) / 4; };
    const auto valueAt = [](double obs) { return obs * 0.25 - 1e5; };
    series* key = makeSeries("KEY", {});
    series* fine = makeSeries("FINE", {});
    series* obs = makeSeries("OBS", {});
    series* value = makeSeries("VALUE", {});
    const auto fill = [&] {
        for (int t = 0; t < n; ++t) {
            key->values()[t] = keyAt(t);
            fine->values()[t] = fineAt(t);
            obs->values()[t] = t;
            value->values()[t] = valueAt(t);
        }
    };
    const auto snapshot = [&] {
        std::vector<double> all;
        for (const series* s : {key, fine, obs, value})
            all.insert(all.end(), s->values(), s->values() + n);
        return all;
    };
    for (const char* line : {"sort key", "sort(d) key", "sort key fine"}) {
        SCOPED_TRACE(line);
        fill();
        platform::setWorkerCount(1);
        runClean(line);
        const std::vector<double> serial = snapshot();
        fill();
        platform::setWorkerCount(7);
        runClean(line);
        platform::setWorkerCount(0);
        const std::vector<double> parallel = snapshot();
        EXPECT_EQ(std::memcmp(parallel.data(), serial.data(), serial.size() * sizeof(double)), 0);

        const bool descending = std::string(line) == "sort(d) key";
        const bool byFine = std::string(line) == "sort key fine";
        // The rank of a key: NA below every key ascending, above descending.
        const auto rank = [&](double k) {
            if (isNA(k)) return descending ? 1e9 : -1e9;
            return descending ? -k : k;
        };
        std::vector<char> seen(std::size_t(n), 0);
        int outOfOrder = 0, rowsBroken = 0;
        for (int i = 0; i < n; ++i) {
            const double o = obs->values()[i];
            seen[std::size_t(o)] = 1;
            rowsBroken += value->values()[i] == valueAt(o) && fine->values()[i] == fineAt(
                                                                        std::int64_t(o)) &&
                                  naEqual(key->values()[i], keyAt(std::int64_t(o)))
                              ? 0
                              : 1;
            if (i + 1 == n) break;
            const double a = rank(key->values()[i]), b = rank(key->values()[i + 1]);
            bool before = a < b;
            if (a == b)
                before = byFine ? fine->values()[i] < fine->values()[i + 1]
                                : o < obs->values()[i + 1];
            outOfOrder += before ? 0 : 1;
        }
        EXPECT_EQ(rowsBroken, 0);
        EXPECT_EQ(outOfOrder, 0);
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), n);
    }
}

// ---------------------------------------------------------------------------
// SHOW in a workfile made by CREATE

TEST_F(WorkfileCommandsTest, ShowOfAScalar) {
    runClean("create u 10");
    ASSERT_NE(currentWorkfile(), nullptr);
    executeTypedLine(vstring("scalar x = 50"));
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(run("show x"), "Scalar X = 50\n");
}

TEST_F(WorkfileCommandsTest, ShowErrors) {
    EXPECT_EQ(run("show x", true),
              "No workfile exists - Use NEW or OPEN to create or load a workfile. in \"show x\"\n");
    runClean("create u 10");
    EXPECT_EQ(run("show nothere", true), "NOTHERE is not defined in \"show nothere\"\n");
    EXPECT_EQ(run("show", true), "Incomplete command in batch mode in \"show\"\n");
    EXPECT_EQ(run("show"), ""); // the question is cancelled: silent
}

} // namespace

// SMPL changes the sample that the workfile window's view shows, and the
// window is refreshed by it (no longer stale). Headless mode prints a view
// when a window shows it, not when it is refreshed, so the view's text is
// read from the window's workfile directly.
TEST_F(WorkfileCommandsTest, WorkfileViewFollowsSmpl) {
    runClean("create q 1990:1 1991:4");
    runClean("series x = @trend");
    TBaseWindow* window = currentWorkfileWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* line;
        const char* shown;
    } cases[] = {
        {"smpl 1990:3 1991:2", " Sample: 1990:3 1991:2\n"},
        {"smpl 1990:1 1991:4 if x > 3", " Sample: 1990:1 1991:4 if x > 3\n"},
        {"smpl @all", " Sample: 1990:1 1991:4\n"},
        {"smpl @first 1990:2", " Sample: 1990:1 1990:2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run(c.line), "");
        EXPECT_FALSE(window->isStale());
        const std::string text = workfileViewText(*window->workfileOf()).text();
        EXPECT_TRUE(contains(text, c.shown)) << text;
    }
}
