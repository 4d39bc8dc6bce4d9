// haver_commands_test.cpp - HLABEL's status line and the HAVER dialog of HFETCH and HLABEL.
//
// The commands load the stand-in library of tests/haver_stub from the
// program's folder (the default of "HaverPath"); its database is a text
// file of one series a line, written here. What a program can see (values,
// labels, errors) is pinned by the program tests in tests/programs/haver;
// these cases cover the status line and the dialog, which a headless
// program never shows.
#include "command/haver_dialog.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// name|frequency|start|end|count|units|source|description|flags|values
const char* const Database =
    "GDP|30|981|1054|32|Bil.$|BEA|Gross Domestic Product||1 2 3\n"
    "ANN|10|98|99|2|||Yearly||1 2\n"
    "IPM|40|9801|9806|6|||Monthly||1 2 3 4 5 6\n"
    "WKLY|52|980102|980123|4|||Weekly||2 4 6 8\n"
    "DLY|60|980105|980109|5|||Daily||1 2 3 4 5\n";

// NA equals NA here.
::testing::AssertionResult sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size()) return ::testing::AssertionFailure() << a.size() << " values, expected " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return ::testing::AssertionFailure() << "value " << i << " is " << a[i] << ", expected " << b[i];
    return ::testing::AssertionSuccess();
}

class HaverTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
        scratch_ = fs::path(std::getenv("QUARIX_HOME")) /
                   ("haver_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch_);
        fs::create_directories(scratch_ / "data");
        fs::create_directories(scratch_ / "ini");
        settings_.iniPath = (scratch_ / "ini").c_str();
        settings_.dataPath = (scratch_ / "data").c_str();
        savedSettings_ = quarixIni;
        quarixIni = &settings_;
        savedErrorBox_ = errorBoxSetting;
        errorBoxSetting = 0;
        savedProgramFolder_ = programFolder;
        programFolder = QUARIX_FAKE_HAVER_FOLDER;
        savedDateFormat_ = dateSettings.dateFormat;
        std::ofstream(scratch_ / "data" / "usecon") << Database;
    }

    void TearDown() override {
        clearError();
        haverDialogHook = nullptr;
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        programFolder = savedProgramFolder_;
        dateSettings.dateFormat = savedDateFormat_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs a line as typed; the last line it printed (an error's message,
    // or the status line).
    std::string run(const std::string& text) {
        clearError();
        out_.str("");
        const std::uint64_t errorsBefore = reportedErrorTotal;
        executeTypedLine(vstring(text.c_str()));
        failed_ = reportedErrorTotal != errorsBefore;
        std::string printed = out_.str();
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        const std::size_t start = printed.rfind('\n');
        return start == std::string::npos ? printed : printed.substr(start + 1);
    }
    static std::string tableText(int code) { return std::string(errorTableText(code)); }

    std::vector<double> values(const char* name) {
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false)) : nullptr;
        if (s == nullptr) return {};
        return std::vector<double>(s->values(), s->values() + s->length());
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path scratch_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
    std::string savedProgramFolder_;
    int savedDateFormat_ = 0;
    bool failed_ = false; // the last line reported an error
};

// The status line: description, start, end, count and frequency, the dates
// written as each frequency's date numbers decode.
TEST_F(HaverTest, HlabelShowsTheRangeOfEachFrequency) {
    const struct {
        const char* name;
        const char* status;
    } cases[] = {
        {"gdp", "Gross Domestic Product Start: 1998.1 End:2005.4 Number: 32 Quarterly"},
        {"ann", "Yearly Start: 1998 End:1999 Number: 2 Annual"},
        {"ipm", "Monthly Start: 1998.01 End:1998.06 Number: 6 Monthly"},
        {"wkly", "Weekly Start: 1/2/1998 End:1/23/1998 Number: 4 Weekly"},
        {"dly", "Daily Start: 1/5/1998 End:1/9/1998 Number: 5 Daily5"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(std::string("hlabel(usecon) ") + c.name), c.status);
        EXPECT_FALSE(failed_);
        EXPECT_EQ(ui_.statusLine(), c.status);
    }
    // A failed call shows nothing but the error.
    EXPECT_EQ(run("hlabel(usecon) nosuch"),
              "NOSUCH " + tableText(err::NotFoundInDatabase) + " " + (scratch_ / "data" / "usecon").string());
    EXPECT_TRUE(failed_);
}

// With days before months the calendar dates are written that way, and the
// series still starts on its own day: 2 January 1998, a Friday.
TEST_F(HaverTest, CalendarDatesFollowTheDateFormat) {
    dateSettings.dateFormat = 1;
    run("hlabel(usecon) wkly");
    EXPECT_EQ(ui_.statusLine(), "Weekly Start: 2/1/1998 End:23/1/1998 Number: 4 Weekly");
    run("create w 2/1/1998 30/1/1998");
    run("hfetch(usecon) wkly");
    EXPECT_FALSE(failed_);
    EXPECT_TRUE(sameValues(values("WKLY"), {2, 4, 6, 8, NA}));
}

// Typed without names, HFETCH asks in the HAVER dialog: import checked,
// the texts empty; the answer's database and names are fetched.
TEST_F(HaverTest, HfetchWithoutNamesAsksInTheDialog) {
    run("create q 1998q1 1998q4");
    static std::vector<std::string> seen;
    seen.clear();
    haverDialogHook = [](const char* resource) {
        seen.push_back(resource);
        seen.push_back(std::to_string(haverTransfer.importToWorkfile) +
                       std::to_string(haverTransfer.displayDescription));
        seen.push_back(haverTransfer.databaseName.text());
        seen.push_back(haverTransfer.seriesNames.text());
        haverTransfer.databaseName = vstring("usecon");
        haverTransfer.seriesNames = vstring("gdp");
        return static_cast<int>(ui::IdOk);
    };
    run("hfetch");
    EXPECT_FALSE(failed_);
    EXPECT_EQ(seen, (std::vector<std::string>{"HAVER", "10", "", ""}));
    EXPECT_TRUE(sameValues(values("GDP"), {1, 2, 3, NA}));
}

// HLABEL with a database but no names starts with "Display description"
// and the database in the dialog's case; switched to import, it fetches.
// Cancel does nothing.
TEST_F(HaverTest, TheDialogOfHlabelCanSwitchToImport) {
    run("create q 1998q1 1998q4");
    static std::vector<std::string> seen;
    seen.clear();
    haverDialogHook = [](const char*) {
        seen.push_back(std::to_string(haverTransfer.importToWorkfile) +
                       std::to_string(haverTransfer.displayDescription));
        seen.push_back(haverTransfer.databaseName.text());
        haverTransfer.importToWorkfile = 1;
        haverTransfer.displayDescription = 0;
        haverTransfer.seriesNames = vstring("gdp");
        return static_cast<int>(ui::IdOk);
    };
    run("hlabel(USECON)");
    EXPECT_FALSE(failed_);
    EXPECT_EQ(seen, (std::vector<std::string>{"01", "usecon"}));
    EXPECT_TRUE(sameValues(values("GDP"), {1, 2, 3, NA}));

    run("delete gdp");
    haverDialogHook = [](const char*) {
        haverTransfer.seriesNames = vstring("gdp");
        return static_cast<int>(ui::IdCancel);
    };
    run("hfetch(usecon)");
    EXPECT_FALSE(failed_);
    EXPECT_TRUE(values("GDP").empty());
}

// Five-day data from Monday 1/1/1990: observation 4,000,000 (the workfile's
// limit) is Friday 4/10/17322, one more Monday 4/13/17322. The whole series
// arrives; one observation more is refused before anything is allocated.
TEST_F(HaverTest, ASeriesAtTheWorkfileLimitArrivesWholeAndOneMoreIsRefused) {
    std::ofstream(scratch_ / "data" / "big") << "BIG|60|900101|154220410|4000000||||generate\n"
                                                "HUGE|60|900101|154220413|4000001||||generate\n";
    run("create d 1/1/1990 4/10/17322");
    ASSERT_FALSE(failed_);
    run("hfetch(big) big");
    ASSERT_FALSE(failed_);
    const std::vector<double> x = values("BIG");
    ASSERT_EQ(x.size(), 4000000u);
    EXPECT_EQ(x.front(), 1);
    EXPECT_EQ(x[1234566], 1234567);
    EXPECT_EQ(x.back(), 4000000);
    EXPECT_NE(run("hfetch(big) huge").find("4000001 observations, more than the 4000000 of a workfile"),
              std::string::npos);
}

} // namespace
