// dri_databank_test.cpp - the DRI Basic Economics databank: CFETCH, CLABEL, CCOPY and DRICONVERT.
//
// The databank is built here byte by byte in a folder that stands for the
// program's folder: "TVXBSE.DIR" (the stem, then the last name of each
// group), and per group the 15-byte key records, the 84-byte index records
// (frequency code, dates as (year - 1900) * 100 + period, the first value's
// word number as an MBF single, the description) and the MBF values.
#include "command/citibase_dialog.h"
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "database/database_object.h"
#include "ui/headless_ui.h"
#include "workfile/earlier_workfiles.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class DriTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }

    void SetUp() override {
        clearError();
        ui::install(&ui_);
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
        savedErrorBox_ = errorBoxSetting;
        savedProgramFolder_ = programFolder;
        bank_ = scratch_ / "bank";
        fs::create_directories(bank_);
        programFolder = bank_.string();
        errorBoxSetting = 0;
    }

    void TearDown() override {
        citibaseDialogHook = nullptr;
        clearError();
        // A database a case opened or created is an open object now.
        closeAllDatabases();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
        programFolder = savedProgramFolder_;
        ui::install(nullptr);
        std::error_code ignored;
        fs::remove_all(scratch_, ignored);
    }

    // Runs a line as typed; the last line it printed.
    std::string run(const std::string& text) {
        out_.str("");
        executeTypedLine(vstring(text.c_str()));
        std::string printed = out_.str();
        if (!printed.empty() && printed.back() == '\n') printed.pop_back();
        const std::size_t start = printed.rfind('\n');
        return start == std::string::npos ? printed : printed.substr(start + 1);
    }

    std::vector<double> values(const char* name) {
        std::vector<double> out;
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false))
                                : nullptr;
        if (s == nullptr) return out;
        out.assign(s->elements(), s->elements() + s->length());
        return out;
    }

    void writeFile(const fs::path& path, const std::string& content) {
        std::ofstream out(path, std::ios::binary);
        out << content;
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
    std::string savedProgramFolder_;
    fs::path bank_;
};


std::string le16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string le32(std::uint32_t v) {
    return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>(v >> 16));
}

struct BankSeries {
    std::string name;
    int code; // 3 monthly, 4 quarterly, 5 annual
    int start;
    int end;
    std::vector<double> values;
    std::string description;
};

::testing::AssertionResult sameValues(const std::vector<double>& a, const std::vector<double>& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << a.size() << " values, expected " << b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i]))))
            return ::testing::AssertionFailure()
                   << "value " << i << " is " << a[i] << ", expected " << b[i];
    return ::testing::AssertionSuccess();
}

} // namespace

class DriBankTest : public DriTest {
  protected:
    // Group k of the series, in key order.
    void writeGroup(int k, const std::vector<BankSeries>& all) {
        std::string keys;
        std::string index;
        std::string data;
        for (const BankSeries& s : all) {
            keys += s.name + std::string(8 - s.name.size(), ' ') + "1234567";
            std::string r;
            r += static_cast<char>(s.code);
            r += '\0';
            r += le16(s.start) + le16(s.end) + "  ";
            r += le32(encodeMbf(static_cast<double>(data.size() / 4 + 1)));
            r += s.description + std::string(72 - s.description.size(), ' ');
            index += r;
            for (double v : s.values)
                data += le32(encodeMbf(v));
        }
        const std::string stem = (bank_ / "BASIC").string() + std::to_string(k);
        writeFile(stem + ".KEY", keys);
        writeFile(stem + ".IND", index);
        writeFile(stem + ".DT", data);
    }

    void writeBank() {
        // Digits sort before letters: 1RATE is in group 1.
        writeFile(bank_ / "TVXBSE.DIR", (bank_ / "BASIC").string() + "\r\nGDP\r\nZZZ\r\n\r\nnot read\r\n");
        writeGroup(1, {{"1RATE", 5, 5900, 6000, {7, 8}, "A name with a digit first"},
                       {"CPI", 5, 5900, 6200, {1.5, 2, 2.5, -4}, "Consumer prices"},
                       {"GDP", 4, 5901, 5904, {100, 101.5, 0, 1e-37}, "Gross domestic product"}});
        writeGroup(2, {{"IP", 3, 5901, 5906, {1, 2, 3, 4, 5, 6}, "Industrial production"}});
    }
};

TEST_F(DriBankTest, CfetchReadsTheSeriesAndConverts) {
    writeBank();
    run("create q 1959q1 1960q4");
    run("cfetch gdp");
    // 1e-37 is the databank's missing value.
    EXPECT_TRUE(sameValues(values("GDP"), {100, 101.5, 0, NA, NA, NA, NA, NA}));
    EXPECT_EQ(ui_.statusLine(), "Quarterly 1959:1 to 1959:4  Gross domestic product");
    // Monthly into quarterly: averages of three months.
    run("cfetch ip");
    EXPECT_TRUE(sameValues(values("IP"), {2, 5, NA, NA, NA, NA, NA, NA}));
}

TEST_F(DriBankTest, ClabelShowsTheRange) {
    writeBank();
    writeGroup(1, {{"GDP", 4, 5901, 9804, std::vector<double>(160, 1), "Output"}});
    run("clabel gdp");
    EXPECT_EQ(ui_.statusLine(), "Quarterly 1959:1 to 1998:4  Output");
}

TEST_F(DriBankTest, NamesThatAreNotThere) {
    writeBank();
    run("create a 1959 1962");
    // Longer than a key's 8 bytes; in no key file; after the last line
    // (no group file is opened: there is none for it).
    EXPECT_EQ(run("cfetch gdpgrowth1"), "GDPGROWTH1 was not found");
    EXPECT_EQ(run("cfetch cpx"), "CPX was not found");
    fs::remove(bank_ / "BASIC2.KEY");
    EXPECT_EQ(run("cfetch zzzz"), "ZZZZ was not found");
    fs::remove(bank_ / "TVXBSE.DIR");
    EXPECT_EQ(run("cfetch cpi"), "DRI Database was not found");
}

TEST_F(DriBankTest, ADigitFirstGetsAnXInFrontAndCcopyWritesTheFile) {
    writeBank();
    run("create a 1959 1962");
    run("cfetch 1rate");
    EXPECT_TRUE(sameValues(values("X1RATE"), {7, 8, NA, NA}));
    run("ccopy 1rate cpi");
    EXPECT_TRUE(fs::exists(data_ / "X1RATE.DB"));
    EXPECT_TRUE(fs::exists(data_ / "CPI.DB"));
}

TEST_F(DriBankTest, AnUnknownFrequencyCodeIsError250WithTheCode) {
    writeBank();
    writeGroup(1, {{"GDP", 7, 5901, 5904, {1, 2, 3, 4}, "Odd"}});
    run("create a 1959 1962");
    EXPECT_EQ(run("cfetch gdp"), "Invalid frequency or frequency mismatch 7");
}

TEST_F(DriBankTest, DriconvertFillsADatabase) {
    writeBank();
    const std::string path = (data_ / "dri.qdb").string();
    run("dbcreate \"" + path + "\" as dri");
    run("driconvert dri");
    EXPECT_EQ(ui_.statusLine(), "DRI Basics has been copied to DRI");
    run("create a 1959 1962");
    // The new database is the default one.
    run("fetch cpi x1rate");
    EXPECT_TRUE(sameValues(values("CPI"), {1.5, 2, 2.5, -4}));
    EXPECT_TRUE(sameValues(values("X1RATE"), {7, 8, NA, NA}));
}

// Typed without names, each of the three words asks in the CITIBASE dialog,
// which opens on "Import to workfile" with no names whichever word asked;
// the button chosen there decides what is done with the names typed.
// Cancel does nothing, and a program never asks.
TEST_F(DriBankTest, WithoutNamesTheDialogChoosesWhatIsDone) {
    writeBank();
    struct Answer {
        int import, display, copy;
        const char* names;
        int button;
    };
    static Answer answer;
    static std::vector<std::string> seen;
    citibaseDialogHook = [](const char* resource) {
        const CitibaseTransfer& r = citibaseTransfer;
        seen.push_back(std::string(resource) + " " + std::to_string(r.importToWorkfile) +
                       std::to_string(r.displayDescription) + std::to_string(r.copyToDbFiles) +
                       " [" + r.seriesNames.text() + "]");
        citibaseTransfer.importToWorkfile = answer.import;
        citibaseTransfer.displayDescription = answer.display;
        citibaseTransfer.copyToDbFiles = answer.copy;
        citibaseTransfer.seriesNames = vstring(answer.names);
        return answer.button;
    };

    // CLABEL's dialog switched to copying writes the ".DB" file.
    answer = {0, 0, 1, "cpi", ui::IdOk};
    run("clabel");
    EXPECT_TRUE(fs::exists(data_ / "CPI.DB"));
    // CCOPY's dialog switched to the description shows it.
    answer = {0, 1, 0, "gdp", ui::IdOk};
    run("ccopy");
    EXPECT_EQ(ui_.statusLine(), "Quarterly 1959:1 to 1959:4  Gross domestic product");
    // Importing needs a workfile; then the names arrive, converted.
    answer = {1, 0, 0, "gdp ip", ui::IdOk};
    EXPECT_EQ(run("cfetch"), "No workfile exists - Use NEW or OPEN to create or load a workfile.");
    run("create q 1959q1 1960q4");
    run("cfetch");
    EXPECT_TRUE(sameValues(values("GDP"), {100, 101.5, 0, NA, NA, NA, NA, NA}));
    EXPECT_TRUE(sameValues(values("IP"), {2, 5, NA, NA, NA, NA, NA, NA}));
    const std::vector<std::string> opened(4, "CITIBASE 100 []");
    EXPECT_EQ(seen, opened);

    answer = {1, 0, 0, "cpi", ui::IdCancel};
    run("cfetch");
    EXPECT_TRUE(values("CPI").empty());
    seen.clear();
    commandInterpreter.setProgramRunning(true);
    run("cfetch");
    commandInterpreter.setProgramRunning(false);
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(errorPending());
}
