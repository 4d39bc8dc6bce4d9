// tramo_run_test.cpp - TRAMO/SEATS runs through the stand-in library: the sheet's namelists and
// regressor files, the companion-file check, the folders and the saved series.
//
// Each test works in a monthly workfile 1990:01-1996:12 (84 observations)
// with the series X = t + 1 and Z1 to Z3 (group G3 of the three), a run
// folder of its own (the setting TempPath) and the stand-in library's folder
// (the setting TramoPath).
#include "seasonal/tramo_options.h"
#include "seasonal/tramo_run.h"

#include "core/error_codes.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/registry_access.h"
#include "core/sample.h"
#include "core/text_object.h"
#include "platform/files.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string pendingErrorText() { return errorMessageText().text(); }

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class TramoRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        root_ = fs::temp_directory_path() / ("quarix-tramo-run-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "temp");
        ASSERT_TRUE(writeRegistrySetting("TempPath", (root_ / "temp").string().c_str()));
        ASSERT_TRUE(writeRegistrySetting("TramoPath", QUARIX_FAKE_TRAMO_FOLDER));
        wf_ = new workfile;
        WorkfileList::add(wf_, nullptr);
        setCurrentWorkfile(wf_);
        ASSERT_EQ(wf_->create(FreqMonthly, vstring("1990:01"), vstring("1996:12")), 1);
        x_ = new series(vstring("X"), 1, 1);
        for (int t = 0; t < 84; ++t) x_->values()[t] = t + 1;
        for (int k = 1; k <= 3; ++k) {
            auto* z = new series(vstring(("Z" + std::to_string(k)).c_str()), 1, 1);
            for (int t = 0; t < 84; ++t) z->values()[t] = 10 * k + t;
        }
        auto* g = new series_list(30);
        g->addNames(vstring("Z1 Z2 Z3"), 0, 0, 1, 1, 0);
        ASSERT_EQ(g->rename(vstring("G3"), 1, 1), 1);
        ASSERT_FALSE(errorPending());
        o_ = qxTramoSeatsOptions();
        ASSERT_TRUE(o_.prepareFolders());
        o_.baseName = "X";
    }
    void TearDown() override {
        clearError();
        WorkfileList::forget(wf_);
        delete wf_;
        setCurrentWorkfile(nullptr);
        writeRegistrySetting("TempPath", "");
        writeRegistrySetting("TramoPath", "");
        fs::remove_all(root_);
        clearError();
    }
    fs::path run(const char* name) const { return fs::path(o_.runFolder) / name; }
    std::unique_ptr<TextObject> runNow() {
        return std::unique_ptr<TextObject>(runTramoSeatsOptions(*x_, *activeSample(), o_));
    }

    fs::path root_;
    workfile* wf_ = nullptr;
    series* x_ = nullptr;
    qxTramoSeatsOptions o_;
};

TEST_F(TramoRunTest, FoldersAreMadeInARunFolderOfTheirOwn) {
    for (const char* folder : tramo::RunFolders) EXPECT_TRUE(fs::is_directory(run(folder))) << folder;
    const fs::path own = fs::path(o_.runFolder).parent_path();
    EXPECT_EQ(own.parent_path(), root_ / "temp");
    EXPECT_EQ(own.filename().string().rfind("QX", 0), 0u);
    // A second run has another folder; releasing one removes it alone.
    qxTramoSeatsOptions other;
    ASSERT_TRUE(other.prepareFolders());
    EXPECT_NE(other.runFolder, o_.runFolder);
    other.releaseFolders();
    EXPECT_TRUE(other.runFolder.empty());
    EXPECT_TRUE(fs::is_directory(own));
    o_.releaseFolders();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::is_empty(root_ / "temp"));
}

TEST_F(TramoRunTest, SheetRunWritesRegressorAndOutlierBlocks) {
    o_.fromCommand = 0;
    o_.runType = 0;
    o_.forecastHorizon = 4;
    o_.userRegressors = {"X(regeff=add)", "G3(regeff=sf)"};
    o_.outliers = {"ls=1995:01, regeff=sf"};
    ASSERT_TRUE(o_.validate());
    const auto text = runNow();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_NE(text, nullptr);
    const std::string folder = o_.runFolder + "TRAMO/";
    const std::string serie = fileText(run("TRAMO/SERIE"));
    // 84 observations and 4 forecasts announced; 1 + 3 + 1 regression series.
    const std::string namelists = "$INPUT mq=12,lam=-1,npred=4,inic=3,idif=3,iatip=0,ieast=0,itrad=0,ireg=5,$\r\n"
                                  "$REG iuser=-1, nser=1, ilong=88$\r\n" +
                                  folder + "QXREG1.DAT\r\n$REG iuser=-1, nser=3, ilong=88, regeff=2$\r\n" + folder +
                                  "QXREG2.DAT\r\n$REG iuser=2, nser=1, regeff=3$\r\n61 ls\r\n";
    ASSERT_GE(serie.size(), namelists.size());
    EXPECT_EQ(serie.substr(0, 21), "qxtramo\r\n84 1990 1 12");
    EXPECT_EQ(serie.substr(serie.size() - namelists.size()), namelists);
    // The rows stop at the sample's end: the library has no data past it.
    const std::string group = fileText(run("TRAMO/QXREG2.DAT"));
    EXPECT_EQ(group.substr(0, 20), " 10 20 30\r\n 11 21 31");
    EXPECT_EQ(std::count(group.begin(), group.end(), '\n'), 84);
    EXPECT_EQ(fileText(run("TRAMO/QXREG1.DAT")).substr(0, 8), " 1\r\n 2\r\n");
}

TEST_F(TramoRunTest, HolidayRegressorNeedsTradingDays) {
    o_.fromCommand = 0;
    o_.userRegressors = {"X(holiday, regeff=add)"};
    const auto text = runNow();
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::MessageInArgument);
    clearError();
    o_.tradingDayChoice = 4;
    const auto again = runNow();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_NE(fileText(run("TRAMO/SERIE")).find("$REG iuser=-2, nser=6, ilong=92$\r\n"), std::string::npos);
}

TEST_F(TramoRunTest, AMissingCompanionFileStopsBeforeAnyInputIsWritten) {
    const fs::path partial = root_ / "library";
    fs::create_directories(partial);
    for (const auto& e : fs::directory_iterator(QUARIX_FAKE_TRAMO_FOLDER))
        if (e.path().filename() != "ENTRY.DLL") fs::copy(e.path(), partial / e.path().filename());
    o_.programFolder = partial.string() + "/";
    o_.fromCommand = 1;
    EXPECT_EQ(runNow(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::NotFoundOnDisk);
    EXPECT_EQ(pendingErrorText(), (partial / "entry.dll").string() + " not found on disk");
    EXPECT_FALSE(fs::exists(run("TRAMO/SERIE")));
    EXPECT_FALSE(fs::exists(run("SEATS/SERIE2")));
}

TEST_F(TramoRunTest, TheCurrentFolderIsRestoredAfterEachCall) {
    const std::string before = platform::currentFolder();
    o_.fromCommand = 1;
    const auto text = runNow();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(platform::currentFolder(), before);
    // The library ran in the run folder: its call log is there, TRAMO first.
    EXPECT_EQ(fileText(run("CALLS.LOG")), "tramo_borland\nseats_borland\n");
}

TEST_F(TramoRunTest, SavedSeriesLoseTheValuesOfAnEarlierRun) {
    // X_SA holds old values everywhere; the run fills the sample from
    // SAFIN.T and 8 forecasts would follow, but the sample ends the
    // workfile. X_HAT's forecasts have nowhere to go either: it stays NA.
    auto* old = new series(vstring("X_SA"), 1, 1);
    for (int t = 0; t < 84; ++t) old->values()[t] = -5;
    o_.fromCommand = 1;
    o_.save.fill(0);
    o_.save[0] = o_.save[3] = 1;
    const auto text = runNow();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(old->values()[0], 0.5);
    EXPECT_EQ(old->values()[83], 42);
    auto* hat = dynamic_cast<series*>(wf_->findObject("X_HAT", 0, false));
    ASSERT_NE(hat, nullptr);
    EXPECT_TRUE(isNA(hat->values()[83]));
    EXPECT_EQ(displayName(*old).text(), std::string("Final seasonally adjusted series"));
    EXPECT_EQ(std::string(labelField(*old, LabelSource).text()), "SEATS output file SAFIN.T");
    // A short SAFIN.T (the OPT word asks the stand-in for one) raises 49
    // naming it, and the value it lacks is NA, not the old one.
    for (int t = 0; t < 84; ++t) old->values()[t] = -5;
    o_.optText = "short=1";
    EXPECT_EQ(runNow(), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::UnexpectedEndOfFile);
    EXPECT_NE(pendingErrorText().find("SEATS/GRAPH/SERIES/SAFIN.T"), std::string::npos);
    EXPECT_EQ(old->values()[82], 41.5);
    EXPECT_TRUE(isNA(old->values()[83]));
}

TEST_F(TramoRunTest, ALongRunFolderIsRefused) {
    // The library takes paths of 180 characters at most: the temporary
    // folder, the run's own folder and "TRAMO/SEATS.ITR" must fit.
    fs::path deep = root_ / "temp";
    while (deep.string().size() + 1 + seasonal::RunFolderNameLength + 16 <= 180) deep /= "d";
    fs::create_directories(deep);
    ASSERT_TRUE(writeRegistrySetting("TempPath", deep.string().c_str()));
    qxTramoSeatsOptions fresh;
    EXPECT_FALSE(fresh.prepareFolders());
    EXPECT_EQ(pendingErrorCode(), err::UnableToOpenFile);
    EXPECT_NE(pendingErrorText().find("/TRAMO/SEATS.ITR"), std::string::npos);
    clearError();
    ASSERT_TRUE(writeRegistrySetting("TempPath", deep.parent_path().string().c_str()));
    EXPECT_TRUE(fresh.prepareFolders());
}

} // namespace
