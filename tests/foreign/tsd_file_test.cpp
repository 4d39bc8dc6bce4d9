// tsd_file_test.cpp - TSD files: headers, values, TSDSAVE, TSDLOAD, TSDFETCH and TSDSTORE.
//
// The files are written here column by column from the layout of the
// format (name in 1-16, source in 17-32, time 33-44, start 45-52, end
// 53-60, frequency 61, day switches 74-80; values in fields of 15
// characters, five a line), so every expected byte is written out by hand.
#include "command/line_runner.h"
#include "command/startup.h"
#include "core/dates.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "foreign/tsd_file.h"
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

