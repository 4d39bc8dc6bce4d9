// x11_adjuster_test.cpp - X11 runs through the stand-in programs (tests/x11_stub): the
// time limit, a program that cannot start, an older program, damaged and
// missing tables and the year-ahead factors.
//
// The stand-in writes D10 = 1 + p / 100 for an observation of period p, a
// year-ahead factor 2 + p / 100, and D11 = x + 1000.
#include "seasonal/x11_adjuster.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/text_object.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class X11AdjusterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override {
        clearError();
        ui::install(&ui_);
        temp_ = "/tmp/qx11-" + std::to_string(getpid());
        fs::remove_all(temp_);
        fs::create_directories(temp_ + "/bin");
        ASSERT_TRUE(writeRegistrySetting("TempPath", temp_.c_str()));
        useFolder(QUARIX_FAKE_X11_FOLDER);
    }
    void TearDown() override {
        clearError();
        WorkfileList::closeAll();
        setCurrentWorkfile(nullptr);
        ui::install(nullptr);
        fs::remove_all(temp_);
    }
    static void useFolder(const std::string& folder) {
        ASSERT_TRUE(writeRegistrySetting("X11Path", folder.c_str()));
    }
    void run(const std::string& text) {
        clearError();
        commandInterpreter.setProgramRunning(true);
        executeTypedLine(vstring(text.c_str()));
        commandInterpreter.setProgramRunning(false);
        ASSERT_FALSE(errorPending()) << text;
    }
    static series* find(const char* name) {
        return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
    }
    static double at(const char* name, int obs) { return find(name)->values()[obs]; }
    // Every step of a run; the error left pending.
    // readOnly: only the results of an earlier run are read.
    int adjust(const char* source, const char* adjusted, const char* factors, int holiday = 0,
               std::int64_t limitMs = X11TimeLimitMs, bool readOnly = false) {
        X11ProgramAdjuster a(find(source), find(adjusted), factors != nullptr ? find(factors) : nullptr);
        a.setTimeLimit(limitMs);
        a.setOptions(0, 0, holiday, 0);
        if (!readOnly) {
            a.writeInputFiles();
            a.runProgram();
        }
        std::unique_ptr<nobject> text(a.readResults());
        if (auto* t = dynamic_cast<TextObject*>(text.get())) output_ = std::string(t->text(), t->textLength());
        // The message is kept and the error cleared: look-ups refuse while one is pending.
        const int code = pendingErrorCode();
        message_ = errorMessageText().text();
        clearError();
        return code;
    }

    std::string temp_;
    std::string output_;
    std::string message_;
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

TEST_F(X11AdjusterTest, TheTimeLimitEndsAHangingRun) {
    run("create m 1990:01 1993:12");
    run("series hangx = 100 + @trend");
    run("series out");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(adjust("HANGX", "OUT", nullptr, 0, 600), err::X11InternalError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    // The log of the program's console is gone with the run, and so is the
    // run's own folder: the temporary folder holds only what it held.
    EXPECT_FALSE(fs::exists(temp_ + "/QXX11LOG.TXT"));
    for (const auto& e : fs::directory_iterator(temp_)) EXPECT_EQ(e.path().filename(), "bin");
}

TEST_F(X11AdjusterTest, AProgramThatCannotStart) {
    std::ofstream(temp_ + "/bin/X11SS.EXE") << "not a program\n";
    fs::permissions(temp_ + "/bin/X11SS.EXE", fs::perms::owner_read | fs::perms::owner_write);
    useFolder(temp_ + "/bin");
    run("create m 1990:01 1993:12");
    run("series x = 100 + @trend");
    run("series out");
    EXPECT_EQ(adjust("X", "OUT", nullptr), err::X11RunFailed);
    EXPECT_EQ(message_.rfind("Unable to execute X11.EXE", 0), 0u);
}

// A small program file is an older program: no holiday adjustment past
// 1999, a note in the output and the "19**" years of its tables mended.
TEST_F(X11AdjusterTest, AnOlderProgram) {
    const std::string script = temp_ + "/bin/x11ss.exe";
    std::ofstream(script) << "#!/bin/sh\nexec " << QUARIX_FAKE_X11_FOLDER << "/x11ss.exe\n";
    fs::permissions(script, fs::perms::owner_all);
    useFolder(temp_ + "/bin");
    run("create m 1998:01 2000:12");
    run("series x = 100 + @trend");
    run("series out");
    EXPECT_EQ(adjust("X", "OUT", nullptr, 1), err::MessageInArgument);
    EXPECT_NE(message_.find("holiday adjustments beyond year 2000"),
              std::string::npos);
    ASSERT_EQ(adjust("X", "OUT", nullptr), 0);
    EXPECT_EQ(output_.rfind("You have run an old version of X11.\r\n", 0), 0u) << output_;
    EXPECT_NE(output_.find("  YEAR   OBS\r\n 1998   12\r\n 1999   12\r\n 2000   12\r\n"), std::string::npos)
        << output_;
    EXPECT_DOUBLE_EQ(at("OUT", 35), 1135);
    // Reading that run again, without running, still knows the program.
    run("series again");
    ASSERT_EQ(adjust("X", "AGAIN", nullptr, 0, X11TimeLimitMs, true), 0);
    EXPECT_EQ(output_.rfind("You have run an old version of X11.\r\n", 0), 0u) << output_;
    EXPECT_DOUBLE_EQ(at("AGAIN", 35), 1135);
}

// The newer program's output is kept as it is, also when only read.
TEST_F(X11AdjusterTest, ANewerProgramsOutputIsKept) {
    run("create m 1998:01 2000:12");
    run("series x = 100 + @trend");
    run("series out");
    for (bool readOnly : {false, true}) {
        ASSERT_EQ(adjust("X", "OUT", nullptr, 0, X11TimeLimitMs, readOnly), 0);
        EXPECT_EQ(output_.find("old version"), std::string::npos) << output_;
        EXPECT_NE(output_.find("  YEAR   OBS\r\n 19**   12\r\n"), std::string::npos) << output_;
    }
}

TEST_F(X11AdjusterTest, DamagedOrMissingTablesLeaveNoOldValues) {
    run("create m 1990:01 1993:12");
    run("series shortx = 100 + @trend");
    run("series notblx = 100 + @trend");
    run("series out = 7");
    run("series fac = 7");
    EXPECT_EQ(adjust("SHORTX", "OUT", "FAC"), err::UnexpectedEndOfFile);
    EXPECT_TRUE(isNA(at("OUT", 0)));
    EXPECT_TRUE(isNA(at("FAC", 47)));
    run("series out = 7");
    EXPECT_EQ(adjust("NOTBLX", "OUT", nullptr), err::NotFoundOnDisk);
    // The table was looked for in the run's own folder.
    EXPECT_NE(message_.find(temp_ + "/QX"), std::string::npos) << message_;
    EXPECT_NE(message_.find("/X11SS.TBL"), std::string::npos) << message_;
    EXPECT_TRUE(isNA(at("OUT", 10)));
}

// A sample ending in June of a workfile two years longer: the factors of
// the year after the sample repeat to the workfile's end.
TEST_F(X11AdjusterTest, YearAheadFactorsRepeatToTheEnd) {
    run("create m 1990:01 1996:06");
    run("series x = 100 + @trend");
    run("series out = 7");
    run("series fac = 7");
    run("smpl 1990:03 1994:06");
    ASSERT_EQ(adjust("X", "OUT", "FAC"), 0);
    EXPECT_EQ(at("FAC", 0), 7);                      // before the sample
    EXPECT_DOUBLE_EQ(at("FAC", 2), 1.03);            // 1990:03
    EXPECT_DOUBLE_EQ(at("FAC", 53), 1.06);           // 1994:06, the last
    for (int obs : {54, 66, 76})                   // July 1994, 1995; May 1996
        EXPECT_DOUBLE_EQ(at("FAC", obs), 2 + ((obs % 12) + 1) / 100.0) << obs;
    EXPECT_DOUBLE_EQ(at("OUT", 2), 1102);
    EXPECT_DOUBLE_EQ(at("OUT", 53), 1153);
    EXPECT_EQ(at("OUT", 54), 7);                   // after the sample
}

} // namespace
