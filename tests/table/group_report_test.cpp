// group_report_test.cpp - the group report: layout by blocks of years, values of the
// transformations and conversions, automatic formats, editing and refused frequencies.
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "table/group_report.h"
#include "ui/headless_ui.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

class GroupReportTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override {
        clearError();
        for (series_list* g : groups_)
            delete g;
        for (workfile* wf : made_) {
            WorkfileList::forget(wf);
            delete wf;
        }
        setCurrentWorkfile(nullptr);
        clearError();
    }
    workfile* newWorkfile(int frequency, const char* start, const char* end) {
        auto* wf = new workfile;
        made_.push_back(wf);
        WorkfileList::add(wf, nullptr);
        setCurrentWorkfile(wf);
        EXPECT_EQ(wf->create(frequency, vstring(start), vstring(end)), 1) << pendingErrorCode();
        return wf;
    }
    series* makeSeries(const char* name, const std::vector<double>& values) {
        auto* s = new series(vstring(name), 1, 1);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        for (std::size_t i = 0; i < values.size(); ++i)
            s->values()[i] = values[i];
        return s;
    }
    series_list* makeGroup(const char* names) {
        auto* g = new series_list(8);
        g->addNames(vstring(names), 0, 1, 1, 0, 0);
        EXPECT_FALSE(errorPending()) << pendingErrorCode();
        groups_.push_back(g);
        return g;
    }
    std::vector<workfile*> made_;
    std::vector<series_list*> groups_;
};

std::string cellText(Table& t, int column, int row) {
    vstring out;
    t.getCellText(column, row, 0, out);
    return out.text();
}

// Quarterly data from 1990Q3 to 1992Q2 with two years per row: one block
// for 1990 and 1991, whose first two quarters precede the sample, and one
// for 1992, whose second year and last two quarters are past it. Each
// block is a year row, the member's level row and a blank row (the last
// one dropped); the quarters have a blank column between years and the
// annual set follows after one blank column.
TEST_F(GroupReportTest, QuartersInBlocksOfTwoYearsWithAnnualColumns) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:3", "1992:2");
    makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8});
    series_list* g = makeGroup("X");
    g->reportSpecCreating(4)->yearsPerRow = 2;
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(report.tableKind, TableKindGroupReport);
    EXPECT_EQ(report.blockCount, 2);
    EXPECT_EQ(report.blockYears, 2);
    EXPECT_EQ(report.entryCount, 3);
    EXPECT_EQ(report.rowCount, 6);
    EXPECT_EQ(report.columnCount, 1 + 9 + 1 + 2);
    EXPECT_EQ(report.headerRuleRow, 0);

    struct Head {
        int column;
        const char* text;
    };
    for (const Head& h : std::vector<Head>{{1, "Q1"}, {4, "Q4"}, {5, ""}, {6, "Q1"}, {11, ""}})
        EXPECT_EQ(cellText(report, h.column, 0), h.text) << "head of column " << h.column;
    EXPECT_NE(cellText(report, 12, 0).find("Year"), std::string::npos);

    // Year rows: the middle quarter of each year, every annual column.
    EXPECT_EQ(cellText(report, 3, 1), "1990");
    EXPECT_EQ(cellText(report, 8, 1), "1991");
    EXPECT_EQ(cellText(report, 11, 1), "1990");
    EXPECT_EQ(cellText(report, 12, 1), "1991");
    EXPECT_EQ(cellText(report, 3, 4), "1992");
    EXPECT_EQ(cellText(report, 8, 4), "");
    EXPECT_EQ(cellText(report, 12, 4), "");

    EXPECT_EQ(cellText(report, 0, 2), "X");
    EXPECT_EQ(cellText(report, 1, 2), "-- "); // 1990Q1 precedes the sample
    EXPECT_EQ(cellText(report, 2, 2), "-- ");
    struct Value {
        int column, row;
        double expected;
    };
    const std::vector<Value> values = {
        {3, 2, 1},    {4, 2, 2},    {6, 2, 3},  {9, 2, 6}, // quarters of 1990 and 1991
        {11, 2, 1.5}, {12, 2, 4.5},                         // annual averages in the sample
        {1, 5, 7},    {2, 5, 8},    {11, 5, 7.5},
    };
    for (const Value& v : values)
        EXPECT_DOUBLE_EQ(report.cellValue(v.column, v.row), v.expected)
            << "column " << v.column << " row " << v.row;
    EXPECT_EQ(cellText(report, 3, 5), "-- "); // 1992Q3 is past the sample
    EXPECT_EQ(cellText(report, 6, 5), "");    // 1993 is past the last year
    EXPECT_EQ(cellText(report, 0, 3), "");    // the blank row
}

// "1 Year % Change" with "Average then Transform" in the annual set: 100 x
// (the year's average / the average of the year before - 1). Quarters
// 1..12 over 1990-1992: 1990 averages 2.5, 1991 6.5, 1992 10.5.
TEST_F(GroupReportTest, YearPercentChangeOfAnnualAverages) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1992:4");
    makeSeries("X", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    series_list* g = makeGroup("X");
    GrpReportSpec& spec = *g->reportSpecCreating(4);
    spec.yearsPerRow = 3;
    spec.rowFormat[1] = reportformat::averageThenTransform | reportformat::yearPercentChange;
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    ASSERT_EQ(report.rowCount, 3); // one block: a level row and a change row
    EXPECT_EQ(cellText(report, 0, 2), "    (year % ch.)");
    const int annual = 1 + 14 + 1; // 1990's annual column
    EXPECT_EQ(cellText(report, annual, 2), "-- ");
    EXPECT_DOUBLE_EQ(report.cellValue(annual + 1, 2), 100.0 * (6.5 / 2.5 - 1));
    EXPECT_DOUBLE_EQ(report.cellValue(annual + 2, 2), 100.0 * (10.5 / 6.5 - 1));
    // In the quarterly columns the same row compares each quarter with the
    // one a year earlier: 1991Q1 5 against 1.
    EXPECT_DOUBLE_EQ(report.cellValue(6, 2), 400.0);
    // Transform then average: the mean of the four yearly changes of 1992.
    spec.rowFormat[1] = reportformat::transformThenAverage | reportformat::yearPercentChange;
    report.listRows();
    ASSERT_FALSE(errorPending());
    const double expected = 100.0 * ((9.0 / 5 - 1) + (10.0 / 6 - 1) + (11.0 / 7 - 1) + (12.0 / 8 - 1)) / 4;
    EXPECT_NEAR(report.cellValue(annual + 2, 2), expected, 1e-12);
}

// Automatic digits per row: 0.0123 and 0.5 (exponents -1 and 0) take two
// decimals, 1234.5 and 98765 none, 250 and 310.5 one. Annual data show one
// column set: the annual second set equals the first and is dropped.
TEST_F(GroupReportTest, AutomaticDigitsPerRow) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2002");
    makeSeries("A", {0.0123, 0.5});
    makeSeries("B", {1234.5, 98765});
    makeSeries("E", {250, 310.5});
    series_list* g = makeGroup("A B E");
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(report.columnCount, 3);
    EXPECT_EQ(report.rowCount, 4);
    EXPECT_EQ(report.entryDigits, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(cellText(report, 1, 0), "2001");
    EXPECT_EQ(cellText(report, 2, 3), "310.5");
    EXPECT_EQ(cellText(report, 1, 1), "0.01");
}

// Level cells at quarterly columns write the series; annual columns and
// change rows are protected.
TEST_F(GroupReportTest, TypingIntoQuarterlyLevelsChangesTheSeries) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1990:4");
    series* x = makeSeries("X", {1, 2, 3, 4});
    series_list* g = makeGroup("X");
    g->reportSpecCreating(4)->rowFormat[1] = reportformat::averageThenTransform | reportformat::difference;
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(report.setCellTextC(2, 1, "20"), 1);
    EXPECT_DOUBLE_EQ(x->values()[1], 20);
    EXPECT_EQ(report.cellFlags(2, 1) & cellflag::cellProtected, 0);
    const int annual = 1 + 4 + 1;
    EXPECT_NE(report.cellFlags(annual, 1) & cellflag::cellProtected, 0);
    EXPECT_EQ(report.setCellTextC(annual, 1, "99"), 0);
    EXPECT_EQ(report.setCellTextC(3, 2, "99"), 0); // the difference row
    EXPECT_EQ(std::vector<double>(x->values(), x->values() + 4), (std::vector<double>{1, 20, 3, 4}));
    // The label column names the row.
    EXPECT_EQ(report.setCellTextC(0, 1, "Output"), 1);
    EXPECT_EQ(cellText(report, 0, 1), "Output");
}

// The texts that code building a report sets: the title, a heading row
// above a member, and a row label in place of the member's name.
TEST_F(GroupReportTest, TitleHeadingsAndLabelsSetByCode) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2003");
    makeSeries("X", {1, 2, 3});
    makeSeries("Y", {4, 5, 6});
    series_list* g = makeGroup("X Y");
    g->setReportTitle(vstring("Solution"));
    g->setMemberHeading(1, vstring("Prices"));
    g->setMemberRowLabel(0, 0, vstring("Output"));
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(std::string(report.title().text()), "Solution");
    ASSERT_EQ(report.rowCount, 4);
    EXPECT_EQ(cellText(report, 0, 1), "Output");
    EXPECT_EQ(cellText(report, 0, 2), "Prices");
    EXPECT_EQ(cellText(report, 1, 2), ""); // a heading row has no data
    EXPECT_EQ(cellText(report, 0, 3), "Y");
    g->clearMemberHeading(1);
    report.listRows();
    EXPECT_EQ(report.rowCount, 3);
}

TEST_F(GroupReportTest, WeeklyDataAreRefused) {
    workfile* wf = newWorkfile(FreqWeekly, "1/05/1994", "3/30/1994");
    makeSeries("X", {1, 2, 3});
    series_list* g = makeGroup("X");
    Table* made = makeGroupReportView(*g);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(pendingErrorCode(), err::ViewNeedsRegularFrequency);
    (void)wf;
}

} // namespace

namespace {

// Measures a font as a screen would: a digit is a tenth of the height in
// points times six (so 10 points give 6 pixels), any other character as
// wide as a digit, one in bold a digit and a half.
class MeasuringUi : public ui::HeadlessUi {
  public:
    MeasuringUi() : ui::HeadlessUi(&out_) {}
    int fontDigitWidth(const ui::FontRequest& font) override { return font.tenthsOfPoint * 6 / 100; }
    int fontTextWidth(const ui::FontRequest& font, bool bold, std::string_view text) override {
        const int digit = fontDigitWidth(font);
        return static_cast<int>(text.size()) * (bold ? digit * 3 / 2 : digit);
    }

  private:
    std::ostringstream out_;
};

// The label column: s + 10 (n + 1) with n the longest label's width in
// digits, rounded; on the screen at least 10 (b + 1), b the bold width plus
// half a digit plus 6 pixels in digits. X is 1.5, 2.5, 3.5, 4.5: two decimals,
// four characters, so s = 30 - 10 = 20. With the label "Consumer prices"
// (15 characters) in 10 points (digit 6): n = 15; bold 135 pixels,
// b = (135 + 3 + 6) / 6 = 24. Screen: max(20 + 160, 250) = 250; print and
// frozen copy: 180. In 20 points (digit 12): n = 15 again and
// b = (270 + 6 + 6) / 12 = 23, so 240 on the screen; the font goes into the
// group's report settings.
TEST_F(GroupReportTest, TheLabelColumnIsMeasuredInTheReportsFont) {
    MeasuringUi measuring;
    ui::install(&measuring);
    workfile* wf = newWorkfile(FreqAnnual, "1990", "1993");
    makeSeries("X", {1.5, 2.5, 3.5, 4.5});
    series_list* g = makeGroup("X");
    GrpReportSpec& spec = *g->reportSpecCreating(1);
    spec.font.height = 10;
    setFontFace(spec.font, "Arial");
    GroupReport report(g, wf, 0);
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    report.setCellTextC(0, 1, "Consumer prices");
    EXPECT_EQ(cellText(report, 0, 1), "Consumer prices");
    EXPECT_EQ(report.columnWidth(0), 250);

    std::unique_ptr<viewObject> frozen(report.freezeCopy());
    ASSERT_NE(frozen, nullptr);
    auto* copy = dynamic_cast<Table*>(frozen.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->columnWidth(0), 180);
    EXPECT_EQ(report.columnWidth(0), 250);

    TableFont larger = tableFontOf(spec.font);
    larger.height = 20;
    report.setFont(&larger);
    EXPECT_EQ(report.columnWidth(0), 240);
    EXPECT_EQ(g->reportSpecCreating(1)->font.height, 20);
    ui::install(nullptr);
}

} // namespace
