// workbook_test.cpp - READ of BIFF8 workbooks in compound documents.
//
// The workbooks are the fixtures of tests/data/workbooks, made by
// tests/foreign/make_workbooks.py from the record layouts, whose values are
// written out there (and checked there against python3-xlrd). The sheet
// "Data" of two_sheets.xls holds, from the data cell B2 down, by
// observation:
//   GDP  1.5 (NUMBER), 2.25 (cached FORMULA), 0.5 (RK double), 10 (MULRK)
//   CPI  -7 (RK integer), a text FORMULA, an error cell, 20 (MULRK)
//   RATE 123.45 (RK 12345 << 2 | 3), a boolean cell, nothing, 30 (MULRK)
// and its names in B1:D1 as shared strings; the first sheet "Notes" holds
// "note" over 7.5 and 8.5 in column B.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

class WorkbookTest : public ::testing::Test {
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
        errorBoxSetting = 0;
    }

    void TearDown() override {
        clearError();
        WorkfileList::closeAll();
        quarixIni = savedSettings_;
        errorBoxSetting = savedErrorBox_;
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

    void copyFixture(const std::string& name) {
        fs::copy_file(fs::path(QUARIX_TEST_DATA) / "workbooks" / name, data_ / name,
                      fs::copy_options::overwrite_existing);
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    fs::path scratch_;
    fs::path data_;
    TQuarixIni settings_;
    TQuarixIni* savedSettings_ = nullptr;
    int savedErrorBox_ = 1;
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

TEST_F(WorkbookTest, TheSheetNamedDataIsChosenWithoutRegardToCase) {
    // The same workbook with its shared strings in one SST record and cut
    // into CONTINUE records of 40 bytes.
    for (const char* file : {"two_sheets.xls", "two_sheets_sst_continued.xls"}) {
        SCOPED_TRACE(file);
        run("create u 4");
        copyFixture(file);
        EXPECT_EQ(run(std::string("read(b2, s=data) ") + file + " 3"),
                  "Setting up series for import...");
        EXPECT_TRUE(sameValues(values("GDP"), {1.5, 2.25, 0.5, 10}));
        EXPECT_TRUE(sameValues(values("CPI"), {-7, NA, NA, 20}));
        EXPECT_TRUE(sameValues(values("RATE"), {123.45, NA, NA, 30}));
        WorkfileList::closeAll();
    }
}

TEST_F(WorkbookTest, WithoutASheetNameTheFirstSheetIsRead) {
    run("create u 4");
    copyFixture("two_sheets.xls");
    run("read two_sheets.xls 1");
    EXPECT_TRUE(sameValues(values("NOTE"), {7.5, 8.5, NA, NA}));
}

TEST_F(WorkbookTest, AMissingSheetOrStreamIsError617) {
    run("create u 4");
    run("series x = 1");
    copyFixture("two_sheets.xls");
    copyFixture("no_workbook_stream.xls");
    EXPECT_EQ(run("read(s=other) two_sheets.xls x"),
              "Excel 5 workbook does not contain a sheet named OTHER");
    EXPECT_EQ(run("read no_workbook_stream.xls x"),
              "Excel 5 workbook does not contain a sheet named");
    EXPECT_TRUE(sameValues(values("X"), {1, 1, 1, 1}));
}

TEST_F(WorkbookTest, StringsContinuedInAnotherWidthReadWhole) {
    // The second name goes on in 16-bit characters after a CONTINUE
    // record's option byte; its two letters outside the code page become
    // "_", and the third name after it still reads right.
    run("create u 1");
    copyFixture("sst_width_changes.xls");
    run("read sst_width_changes.xls 3");
    EXPECT_TRUE(sameValues(values("ALPHA_SERIES"), {1}));
    EXPECT_TRUE(sameValues(values("BETA___TWO"), {2}));
    EXPECT_TRUE(sameValues(values("GAMMA"), {3}));
}

TEST_F(WorkbookTest, DamagedWorkbooksGiveTheirErrorsAndChangeNothing) {
    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"directory_loop.xls", "Unable to open file"},
        {"directory_out_of_range.xls", "Unable to open file"},
        {"fat_count_too_big.xls", "Unable to open file"},
        {"cut_in_directory.xls", "Unable to open file"},
        {"directory_tree_loop.xls", "Unable to open file"},
        {"bad_sector_shift.xls", "Unable to open file"},
        {"stream_size_too_big.xls", "Internal Error 500 (Unable to access Excel5 workbook)"},
        {"workbook_cut_in_sst.xls", "Unexpected end of file"},
    };
    run("create u 2");
    run("series x = 3");
    for (const Case& c : cases) {
        copyFixture(c.file);
        const std::string line = run(std::string("read(nonames) ") + c.file + " x");
        EXPECT_EQ(line.rfind(c.message, 0), 0u) << c.file << ": " << line;
        EXPECT_TRUE(sameValues(values("X"), {3, 3})) << c.file;
    }
}

// At the workfile's limit of 4,000,000 observations a workbook READ fills
// the few rows the sheet has and leaves the rest missing.
TEST_F(WorkbookTest, WorkfileAtTheObservationLimit) {
    run("create u 4000000");
    copyFixture("two_sheets.xls");
    run("read(b2, s=data) two_sheets.xls 3");
    const std::vector<double> gdp = values("GDP");
    ASSERT_EQ(gdp.size(), 4000000u);
    EXPECT_TRUE(sameValues(std::vector<double>(gdp.begin(), gdp.begin() + 5), {1.5, 2.25, 0.5, 10, NA}));
    EXPECT_TRUE(std::isnan(gdp.back()));
}
