// databank_text_test.cpp - databank text files of one series: header, fetch and errors.
#include "workfile/databank_text.h"
#include "workfile/workfile_io.h"

#include "core/io_specification.h"
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "core/sample.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sstream>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class DatabankTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        dir_ = fs::temp_directory_path() /
               ("quarix-dbtext-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        clearError();
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
        fs::remove_all(dir_);
    }
    workfile* newWorkfile(int frequency, const char* start, const char* end) {
        auto* wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        EXPECT_EQ(wf->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
        return wf;
    }
    std::string write(const char* name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    // Fetches the file and moves its series in; the pending code.
    int fetchInto(const std::string& path) {
        HelperWF* held = fetchDbTextFile(vstring(path.c_str()));
        if (held == nullptr) return pendingErrorCode();
        HelperWF::moveIntoWorkfile(held, 0, vstring());
        return pendingErrorCode();
    }
    static std::vector<double> valuesOf(const series& s, int n) {
        return std::vector<double>(s.values(), s.values() + n);
    }

    fs::path dir_;
    std::vector<workfile*> made_;
};

// NA compares equal to NA here, so whole series compare at once.
::testing::AssertionResult sameValues(const std::vector<double>& got,
                                      const std::vector<double>& expected) {
    if (got.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < got.size(); ++i) {
        const bool same = isNA(expected[i]) ? isNA(got[i]) : got[i] == expected[i];
        if (!same)
            return ::testing::AssertionFailure()
                   << "observation " << i << ": " << got[i] << " for " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DatabankTextTest, QuarterlyFileFetchesIntoTheWorkfileByDate) {
    workfile* wf = newWorkfile(FreqQuarterly, "1989:3", "1991:2");
    // Quoted comment lines as the writer makes them, CR LF line ends.
    const std::string p = write("gdp.db",
                                "\"cLast updated: 03/15/99 - 10:30\"\r\n"
                                "\"cGross domestic product\"\r\n"
                                "\"cbillions, chained\"\r\n"
                                "-4\r\n1990.1\r\n1990.4\r\n"
                                "101.5\r\nNA\r\n-2.25\r\n1e3\r\n");
    // The path without its extension: ".DB" is added, and the file's own
    // lower-case name is found.
    ASSERT_EQ(fetchInto((dir_ / "gdp").string()), 0);
    auto* got = static_cast<series*>(wf->findObject("GDP", 0, false));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(sameValues(valuesOf(*got, 8), {NA, NA, 101.5, NA, -2.25, 1000, NA, NA}));
    // Two description lines: the first is the description, the second the
    // label's next line.
    EXPECT_STREQ(labelField(*got, LabelDescription).text(), "Gross domestic product");
    EXPECT_STREQ(labelLine(*got, 2).text(), "billions, chained");
}

TEST_F(DatabankTextTest, UndatedFileFillsItsObservationsFromTheMarker) {
    newWorkfile(FreqUndated, "1", "12");
    // Marker 3 and start text 10: observations 3 to 10.
    const std::string p = write("u.db", "3\n10\n30\n40\n50\n60\n70\n80\n90\n100\n");
    HelperWF* held = fetchDbTextFile(vstring(p.c_str()));
    ASSERT_NE(held, nullptr) << pendingErrorCode();
    EXPECT_EQ(held->observationCount(), 10);
    ASSERT_EQ(held->heldCount(), 1);
    const auto& s = static_cast<const series&>(*held->heldAt(0));
    EXPECT_STREQ(s.nameText(), "U");
    EXPECT_TRUE(sameValues(valuesOf(s, 10), {NA, NA, 30, 40, 50, 60, 70, 80, 90, 100}));
    HelperWF::moveIntoWorkfile(held, 0, vstring());
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
}

TEST_F(DatabankTextTest, StoredNameServesWhenTheFileNameIsNoObjectName) {
    workfile* wf = newWorkfile(FreqAnnual, "2000", "2002");
    const std::string lines = "-1\n2000\n2001\n1\n2\n";
    // A legal base name wins over the stored name.
    ASSERT_EQ(fetchInto(write("kept.db", "\"Name: OTHER\"\n" + lines)), 0);
    EXPECT_NE(wf->findObject("KEPT", 0, false), nullptr);
    EXPECT_EQ(wf->findObject("OTHER", 0, false), nullptr);
    ASSERT_EQ(fetchInto(write("1st quarter.db", "\"Name: first\"\n" + lines)), 0);
    auto* got = static_cast<series*>(wf->findObject("FIRST", 0, false));
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(sameValues(valuesOf(*got, 3), {1, 2, NA}));
}

TEST_F(DatabankTextTest, BadFilesGiveTheirErrorsAndLeaveTheWorkfileAlone) {
    struct Case {
        const char* what;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"frequency number no frequency has", "-3\n2000.1\n2000.2\n1\n2\n", err::WrongFrequencyInFile},
        {"empty span of no frequency", "-3\n0\n-1\n", err::WrongFrequencyInFile},
        {"frequency line of text", "\"cnote\"\nquarterly\n1990.1\n1990.2\n1\n2\n",
         err::WrongFrequencyInFile},
        {"empty file", "", err::WrongFrequencyInFile},
        {"value that is no number", "-1\n2000\n2001\n1\nabc\n", err::ErrorReadingFile},
        {"file that ends early", "-1\n2000\n2002\n1\n2\n", err::UnexpectedEndOfFile},
        // Refused before a series is made for the span.
        {"span the file cannot hold", "1\n3999999\n5\n", err::UnexpectedEndOfFile},
        {"more observations than a workfile has", "1\n4000001\n5\n", err::WorkfileTooLarge},
    };
    workfile* wf = newWorkfile(FreqAnnual, "2000", "2002");
    for (const Case& c : cases) {
        EXPECT_EQ(fetchInto(write("bad.db", c.text)), c.code) << c.what;
        clearError();
        EXPECT_EQ(wf->findObject("BAD", 0, false), nullptr) << c.what;
        EXPECT_EQ(currentWorkfile(), wf) << c.what;
    }
    EXPECT_EQ(fetchInto((dir_ / "missing.db").string()), err::NotFoundOnDisk);
    clearError();

    // Without an active workfile there is nowhere to fetch to.
    setCurrentWorkfile(nullptr);
    EXPECT_EQ(fetchInto(write("ok.db", "-1\n2000\n2000\n1\n")), err::NoWorkfile);
}

TEST_F(DatabankTextTest, HeaderModesChooseTheCommentLines) {
    const std::string p = write("h.db",
                                "cfirst line\n"
                                "\"csecond line\"\n"
                                "cthird line\n"
                                "-12\n1995.01\n1995.12\n");
    struct Case {
        int mode;
        const char* description;
    };
    for (const Case c : {Case{0, "first line\tsecond line\tthird line"},
                         Case{1, ""}, Case{2, "second line\tthird line"}}) {
        FileSpecification file{vstring(p.c_str())};
        file.openRead(false);
        dbFilePeek peek;
        ASSERT_TRUE(readDbTextFileHeader(file, peek, c.mode)) << pendingErrorCode();
        EXPECT_STREQ(peek.description.text(), c.description) << c.mode;
        EXPECT_EQ(peek.marker, -12);
        EXPECT_STREQ(peek.startText.text(), "1995.01");
        EXPECT_STREQ(peek.endText.text(), "1995.12");
        file.close();
    }
}

TEST_F(DatabankTextTest, LastUpdatedLineGivesTheLocalTime) {
    std::tm when{};
    when.tm_year = 99;
    when.tm_mon = 2;
    when.tm_mday = 15;
    when.tm_hour = 10;
    when.tm_min = 30;
    when.tm_sec = 1;
    when.tm_isdst = -1;
    EXPECT_EQ(lastUpdatedFromText(vstring("Last updated: 03/15/99 - 10:30")),
              static_cast<std::int32_t>(std::mktime(&when)));
    EXPECT_EQ(lastUpdatedFromText(vstring("Last updated: unknown")), 0);
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The local calendar time of 03/15/99 10:30.
std::uint32_t march1999() {
    std::tm when{};
    when.tm_year = 99;
    when.tm_mon = 2;
    when.tm_mday = 15;
    when.tm_hour = 10;
    when.tm_min = 30;
    when.tm_isdst = -1;
    return static_cast<std::uint32_t>(std::mktime(&when));
}

TEST_F(DatabankTextTest, WrittenFileEqualsTheGoldenFileAndNamesOnlyAnotherSeries) {
    workfile* wf = newWorkfile(FreqQuarterly, "1989:3", "1991:4");
    auto* gdp = new series(vstring("GDP"), 0, 1);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    // Values in the middle only: the file holds 1990:2 to 1991:1, the NA
    // inside the span included.
    const std::vector<double> values = {NA, NA, NA, 101.5, NA, -2.25, 0.1, NA, NA, NA};
    std::copy(values.begin(), values.end(), gdp->values());
    setLabelField(*gdp, LabelDescription, vstring("Gross domestic product"));
    addLabelRemark(*gdp, vstring("billions, chained"));
    gdp->setModifiedTime(march1999());
    const std::string golden = fileText(QUARIX_TEST_DATA "/databank_gdp_golden.db");
    ASSERT_FALSE(golden.empty());

    const std::string same = (dir_ / "gdp.db").string();
    ASSERT_TRUE(writeDbTextFile(*gdp, vstring(same.c_str()), false, *wf, false)) << pendingErrorCode();
    EXPECT_EQ(fileText(same), golden);

    // Another base name: the "Name:" line follows the stamp.
    const std::string other = (dir_ / "OUTPUT.db").string();
    ASSERT_TRUE(writeDbTextFile(*gdp, vstring(other.c_str()), false, *wf, false));
    const std::size_t stamp = golden.find('\n') + 1;
    EXPECT_EQ(fileText(other), golden.substr(0, stamp) + "\"Name: GDP\"\n" + golden.substr(stamp));

    // An existing file is kept without the overwrite flag.
    EXPECT_FALSE(writeDbTextFile(*gdp, vstring(same.c_str()), false, *wf, false));
    EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
    clearError();
    EXPECT_EQ(fileText(same), golden);
}

TEST_F(DatabankTextTest, WrittenFilesReadBackTheirSeries) {
    struct Case {
        const char* what;
        int frequency;
        const char* start;
        const char* end;
        std::vector<double> values;
        const char* firstLines; // the lines after the stamp
    };
    const Case cases[] = {
        {"semi-annual", FreqSemiannual, "1990:1", "1991:2", {NA, 1, 2.5, NA}, "-2\n1990.2\n1991.1\n"},
        {"monthly", FreqMonthly, "1990:01", "1990:06", {1, 2, 3, 4, 5, 6}, "-12\n1990.01\n1990.06\n"},
        {"no values", FreqAnnual, "1990", "1993", {NA, NA, NA, NA}, "-1\n0\n-1\n"},
        {"undated", FreqUndated, "1", "5", {NA, 7, 8, NA, NA}, "2\n3\n"},
        {"undated, no values", FreqUndated, "1", "3", {NA, NA, NA}, "0\n-1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        workfile* wf = newWorkfile(c.frequency, c.start, c.end);
        const int n = wf->observationCount();
        ASSERT_EQ(static_cast<std::size_t>(n), c.values.size());
        auto* s = new series(vstring("S"), 0, 1);
        std::copy(c.values.begin(), c.values.end(), s->values());
        const std::string path = (dir_ / "s.db").string();
        ASSERT_TRUE(writeDbTextFile(*s, vstring(path.c_str()), false, *wf, true)) << pendingErrorCode();
        const std::string text = fileText(path);
        const std::size_t stamp = text.find('\n') + 1;
        EXPECT_EQ(text.substr(stamp, std::strlen(c.firstLines)), c.firstLines);
        wf->deleteObject("S", 0, true);
        ASSERT_EQ(fetchInto(path), 0);
        auto* got = static_cast<series*>(wf->findObject("S", 0, false));
        ASSERT_NE(got, nullptr);
        EXPECT_TRUE(sameValues(valuesOf(*got, n), c.values));
    }
}

TEST_F(DatabankTextTest, CurrentSampleLimitsTheWrittenSpan) {
    workfile* wf = newWorkfile(FreqAnnual, "2000", "2009");
    auto* s = new series(vstring("S"), 0, 1);
    for (int t = 0; t < 10; ++t)
        s->values()[t] = t;
    vstring range("2003 2005");
    wf->currentSample()->setFromText(range, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    const std::string path = (dir_ / "s.db").string();
    ASSERT_TRUE(writeDbTextFile(*s, vstring(path.c_str()), true, *wf, false));
    const std::string text = fileText(path);
    EXPECT_EQ(text.substr(text.find('\n') + 1), "-1\n2003\n2005\n3\n4\n5\n");
}

} // namespace
