// tsd_file_test.cpp - TSD files: headers, values, TSDSAVE, TSDLOAD, TSDFETCH, TSDSTORE, and TSD files as databases.
//
// The files are written here column by column from the layout of the
// format (name in 1-16, source in 17-32, time 33-44, start 45-52, end
// 53-60, frequency 61, day switches 74-80; values in fields of 15
// characters, five a line), so every expected byte is written out by hand.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "database/database_object.h"
#include "foreign/tsd_file.h"
#include "platform/database.h"
#include "ui/headless_ui.h"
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

class TsdTest : public ::testing::Test {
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

    void writeFile(const std::string& name, const std::string& content) {
        std::ofstream out(data_ / name, std::ios::binary);
        out << content;
    }

    std::string readFile(const std::string& name) {
        std::ifstream in(data_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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




// Header line 2 from its fields: blanks to column 44, start and end of 8,
// then the frequency tag from column 61.
std::string line2(const std::string& start, const std::string& end, const std::string& tag) {
    std::string s = std::string(16, ' ') + "SOURCE          " + "01/01/001200";
    s += start + std::string(8 - start.size(), ' ') + end + std::string(8 - end.size(), ' ');
    return s + tag;
}

std::string block(const std::string& name, const std::string& l2, const std::string& data) {
    return name + std::string(16 - name.size(), ' ') + "a description\r\n" + l2 + "\r\n" + data;
}

int activeFrequency() {
    workfile* wf = currentWorkfile();
    return wf != nullptr && wf->dateBase() != nullptr ? wf->dateBase()->frequency : -1;
}

} // namespace

TEST_F(TsdTest, HeaderLineTwoDecidesTheFrequencyOrTheError) {
    const std::string one = " 1.00000000E+00\r\n";
    struct Case {
        std::string line;
        const char* message; // empty: read, with the frequency
        int frequency;
    };
    const std::string daily = line2("19990104", "19990104", "D0 0         ");
    const Case cases[] = {
        {line2("199001", "199001", "A0 0").substr(0, 61), "Ill formed TSD header", 0},
        {line2("199001", "199001", "A0"), "", FreqAnnual},
        {line2("199002", "199002", "S0 0"), "", FreqSemiannual},
        {line2("199003", "199003", "q0 0"), "", FreqQuarterly},
        {line2("199011", "199011", "M0 0"), "", FreqMonthly},
        {line2("19990104", "19990104", "W0 0"), "", FreqWeekly},
        {daily + "0111110", "", FreqDaily5},
        {daily + "1111111", "", FreqDaily7},
        {daily + "1111110", "Partial weekend data encountered", 0},
        {daily + "0110110", "Gaps in weekday data encountered", 0},
        {daily + "011111", "No daily data switches in TSD header", 0},
        {line2("199001", "199001", "X0 0"), "Invalid frequency or frequency mismatch", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WorkfileList::closeAll();
        writeFile("h.tsd", block("X", c.line, one));
        const std::string printed = run("tsdload h.tsd");
        if (*c.message != '\0') {
            EXPECT_EQ(printed, c.message);
            EXPECT_EQ(WorkfileList::count(), 0);
        } else {
            EXPECT_EQ(activeFrequency(), c.frequency);
            EXPECT_TRUE(sameValues(values("X"), {1}));
        }
    }
}

TEST_F(TsdTest, MissingCodesLinesAndBlankLinesBetweenBlocks) {
    // Seven values on two lines (5 and 2), then blank lines, then a block
    // whose value fields hold the three missing codes and 1e14.
    writeFile("v.tsd",
              block("A", line2("199001", "199601", "A0 0"),
                        " 1.00000000E+00 2.00000000E+00 3.00000000E+00 4.00000000E+00 5.00000000E+00\r\n"
                        " 6.00000000E+00-7.50000000E+00\r\n") +
                  "\r\n\n   \r\n" +
                  block("B", line2("199001", "199301", "A0 0"),
                        " 1.00000000E+15 1.00000000E-37 9.99999920E+14 1.00000000E+14\n"));
    run("tsdload v.tsd");
    EXPECT_TRUE(sameValues(values("A"), {1, 2, 3, 4, 5, 6, -7.5}));
    EXPECT_TRUE(sameValues(values("B"), {NA, NA, NA, 1e14, NA, NA, NA}));
}

TEST_F(TsdTest, SaveWritesTheGoldenFileAndLoadRestoresIt) {
    // NA at both ends: the block runs from 1990Q2 to 1990Q4. A value with a
    // three-digit exponent keeps its field at 15 characters; a series of one
    // value is written, one that is NA throughout is not.
    run("create q 1990q1 1991q1");
    run("series x = na");
    run("x(2) = 1.5");
    run("x(3) = -2e100");
    run("x(4) = 0.001");
    run("series one = na");
    run("one(5) = 42");
    run("series none = na");
    run("x.label(d) GDP growth");
    run("tsdsave out");
    const std::string golden =
        "ONE             \r\n"
        "                                01/01/001200199101  199101  Q0 0\r\n"
        " 4.20000000E+01\r\n"
        "X               GDP growth\r\n"
        "                                01/01/001200199002  199004  Q0 0\r\n"
        " 1.50000000E+00-2.0000000E+100 1.00000000E-03\r\n";
    EXPECT_EQ(readFile("out.TSD"), golden);
    // The untitled workfile would be offered for saving first.
    WorkfileList::closeAll();
    run("tsdload out.tsd");
    EXPECT_TRUE(sameValues(values("X"), {1.5, -2e100, 0.001, NA}));
    EXPECT_TRUE(sameValues(values("ONE"), {NA, NA, NA, 42}));
}

TEST_F(TsdTest, MixedFrequenciesLoadNothingAndFetchConverts) {
    writeFile("mix.tsd", block("Q", line2("199001", "199002", "Q0 0"),
                               " 1.00000000E+00 3.00000000E+00\r\n") +
                             block("M", line2("199001", "199006", "M0 0"),
                                   " 1.00000000E+00 2.00000000E+00 3.00000000E+00 4.00000000E+00 "
                                   "5.00000000E+00\r\n 6.00000000E+00\r\n"));
    run("create a 1989 1991");
    EXPECT_EQ(run("tsdload mix.tsd"), "Invalid frequency or frequency mismatch");
    EXPECT_EQ(WorkfileList::count(), 1);
    EXPECT_EQ(activeFrequency(), FreqAnnual);
    run("tsdfetch mix.tsd");
    // Averages over the year: 1990 holds the quarters 1 and 3 (mean 2) and
    // the months 1 to 6 (mean 3.5).
    EXPECT_TRUE(sameValues(values("Q"), {NA, 2, NA}));
    EXPECT_TRUE(sameValues(values("M"), {NA, 3.5, NA}));
}

TEST_F(TsdTest, StoreWritesOneFileEachOrOneCommonFile) {
    run("create a 1990 1991");
    run("series abcdefghijkl = 1");
    run("series mnopqrstuvwxyz = 2");
    run("series short = 3");
    // The expression's name has 30 characters: its file is named by the
    // first 12, "-" and the last 11.
    run("tsdstore short abcdefghijkl+mnopqrstuvwxyz*22");
    EXPECT_TRUE(fs::exists(data_ / "SHORT.TSD"));
    EXPECT_TRUE(fs::exists(data_ / "ABCDEFGHIJKL-STUVWXYZ*22.TSD"));
    run("tsdstore(f=both) short abcdefghijkl");
    const std::string both = readFile("both.TSD");
    EXPECT_EQ(both.rfind("SHORT ", 0), 0u);
    EXPECT_NE(both.find("\r\nABCDEFGHIJKL "), std::string::npos);
    EXPECT_EQ(run("tsdstore(x) short"), "Invalid argument");
}


// ---- TSD files as databases ----

namespace {

// A quarterly GDP of four values and a monthly CPI of six.
std::string macroText() {
    return block("GDP", line2("199001", "199004", "Q0 0"),
                 " 1.00000000E+00 2.00000000E+00 3.00000000E+00 4.00000000E+00\r\n") +
           block("CPI", line2("199001", "199006", "M0 0"),
                 " 1.00000000E+00 2.00000000E+00 3.00000000E+00 4.00000000E+00 5.00000000E+00\r\n"
                 " 6.00000000E+00\r\n");
}

// Runs the line as a program line (no store or fetch dialog asks).
class TsdDatabaseTest : public TsdTest {
  protected:
    void SetUp() override {
        TsdTest::SetUp();
        commandInterpreter.setProgramRunning(true);
    }
    void TearDown() override {
        closeAllDatabases();
        commandInterpreter.setProgramRunning(false);
        TsdTest::TearDown();
    }
    std::vector<std::string> names(const qxDatabase& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.listing.count; ++i)
            out.emplace_back(d.listing[i]->nameText());
        return out;
    }
};

} // namespace

// DB opens the file as a database that lists its blocks with their
// frequencies and dates; FETCH converts a block of another frequency.
TEST_F(TsdDatabaseTest, TheListingShowsEveryBlockAndFetchConverts) {
    writeFile("macro.tsd", macroText());
    run("create q 1990q1 1990q4");
    run("db macro.tsd");
    ASSERT_EQ(openDatabases().size(), 1u);
    qxDatabase* d = openDatabases()[0];
    EXPECT_STREQ(d->nameText(), "MACRO");
    AdvQueryTransfer q;
    std::strcpy(q.select, "freq, start, end");
    std::strcpy(q.order, "name");
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    ASSERT_EQ(names(*d), (std::vector<std::string>{"CPI", "GDP"}));
    EXPECT_EQ(d->listing[0]->objectType, TypeSeries);
    ASSERT_NE(d->listing[1]->description, nullptr);
    EXPECT_EQ(*d->listing[1]->description, std::string("Q\x01\x04") + "1990:1\x01\x0a" + "1990:4");
    run("fetch macro::gdp macro::cpi");
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(sameValues(values("GDP"), {1, 2, 3, 4}));
    // Quarterly averages of the months: (1+2+3)/3 and (4+5+6)/3.
    EXPECT_TRUE(sameValues(values("CPI"), {2, 5, NA, NA}));
}

// A store that the file cannot take leaves every byte of it as it was.
TEST_F(TsdDatabaseTest, RefusedStoresLeaveTheFileUntouched) {
    const std::string damaged = macroText() + block("BAD", line2("199001", "199004", "Q0 0").substr(0, 61),
                                                    " 1.00000000E+00\r\n");
    struct Case {
        const char* file;
        std::string text;
        const char* store;
        const char* message;
    };
    const Case cases[] = {
        {"macro.tsd", macroText(), "store(d=macro.tsd) m",
         "Database Error: the MATRIX M cannot be stored in 'macro.tsd': a TSD file holds series only"},
        {"macro.tsd", macroText(), "store(d=macro.tsd) a_seventeen_chars",
         "Database Error: the name A_SEVENTEEN_CHARS is longer than the 16 characters a TSD file keeps: "
         "'macro.tsd'"},
        {"damaged.tsd", damaged, "store(d=damaged.tsd) x", "Ill formed TSD header"},
    };
    run("create q 1990q1 1990q4");
    run("matrix(2,2) m");
    run("series a_seventeen_chars = 1");
    run("series x = 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        writeFile(c.file, c.text);
        const std::string printed = run(c.store);
        EXPECT_EQ(printed.substr(0, printed.find(" in \"")), c.message);
        EXPECT_EQ(readFile(c.file), c.text);
        clearError();
    }
}

// A stored series replaces its block in place and a new one is appended;
// the other blocks keep their bytes, and no temporary file is left.
TEST_F(TsdDatabaseTest, StoreReplacesOrAppendsABlockAndRewritesTheFileWhole) {
    writeFile("macro.tsd", macroText());
    run("create q 1990q1 1990q4");
    run("series gdp = 10 * @trend");
    run("series inv = 1");
    // GDP has no NA value: merged into the stored block it replaces it.
    run("store macro.tsd::gdp macro.tsd::inv");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    const std::string gdp = "GDP             \r\n"
                            "                                01/01/001200199001  199004  Q0 0\r\n"
                            " 0.00000000E+00 1.00000000E+01 2.00000000E+01 3.00000000E+01\r\n";
    const std::string inv = "INV             \r\n"
                            "                                01/01/001200199001  199004  Q0 0\r\n"
                            " 1.00000000E+00 1.00000000E+00 1.00000000E+00 1.00000000E+00\r\n";
    const std::string cpi = macroText().substr(macroText().find("CPI"));
    EXPECT_EQ(readFile("macro.tsd"), gdp + cpi + inv);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(data_))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"macro.tsd"});
    // DELETE of a pattern removes every match (GDP and CPI) in one rewrite.
    run("delete macro.tsd::*p*");
    EXPECT_EQ(readFile("macro.tsd"), inv);
}

// A database held open keeps no stale copy of the file: a change through
// it after another store keeps what that store wrote.
TEST_F(TsdDatabaseTest, AHeldDatabaseTakesTheFileAsItIsBeforeAChange) {
    writeFile("macro.tsd", macroText());
    run("create q 1990q1 1990q4");
    run("dbopen(exclusive) macro.tsd");
    ASSERT_EQ(openDatabases().size(), 1u);
    qxDatabase* d = openDatabases()[0];
    DBIOSpecification* held = d->connectedStream(true);
    ASSERT_NE(held, nullptr);
    run("series inv = 1");
    run("store(d=macro.tsd) inv");
    ASSERT_FALSE(errorPending()) << errorMessageText().text();
    ASSERT_EQ(platform::qxdb::delete_record_by_name(held->handle(), "GDP"), 0) << platform::qxdb::get_errmsg();
    const std::string text = readFile("macro.tsd");
    EXPECT_EQ(text.find("GDP "), std::string::npos);
    EXPECT_EQ(text.rfind("CPI ", 0), 0u);
    EXPECT_NE(text.find("\r\nINV "), std::string::npos);
}
