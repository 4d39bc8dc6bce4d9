// spreadsheet_test.cpp - display transformations, the series, group and matrix sheets, their
// edits, their text and their frozen copies, and the label view.
#include "core/labels.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "table/dense_table.h"
#include "table/label_table.h"
#include "table/spreadsheet.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SpreadSheetTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override {
        clearError();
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
    std::vector<double> valuesOf(const series& s) const {
        return std::vector<double>(s.values(), s.values() + s.observationCount());
    }
    std::vector<workfile*> made_;
};

std::string cellText(Table& t, int column, int row) {
    vstring out;
    t.getCellText(column, row, 0, out);
    return out.text();
}

// Values compared with NA matching NA.
void expectValues(const std::vector<double>& actual, const std::vector<double>& expected,
                  const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (isNA(expected[i]))
            EXPECT_TRUE(isNA(actual[i])) << what << " at " << i;
        else
            EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " at " << i;
    }
}

// ---------------------------------------------------------------------------
// Display transformations

TEST_F(SpreadSheetTest, TransformedValuesByCode) {
    // Quarterly data (four periods a year), with an NA and a 0.
    const std::vector<double> x = {100, 105, NA, 110, 0, 5};
    struct Case {
        int code;
        int t;
        double expected;
    };
    const Case cases[] = {
        {TransformLevel, 1, 105},
        {TransformLevel, 2, NA},
        {TransformDifference, 1, 5},
        {TransformDifference, 0, NA},  // no observation before the first
        {TransformDifference, 3, NA},  // the lagged value is NA
        {TransformDifference, 2, NA},  // the value itself is NA
        {TransformYearDifference, 4, -100},
        {TransformYearDifference, 3, NA},
        {TransformPercentChange, 1, 5},
        {TransformPercentChange, 5, NA}, // the lagged value is 0
        {TransformPercentChangeAnnual, 1, 21.550625}, // 100 x (1.05^4 - 1)
        {TransformYearPercentChange, 5, 100.0 * (5.0 / 105.0 - 1)},
        {TransformPercentChange, 6, NA},  // past the end
        {TransformPercentChange, -1, NA}, // before the start
    };
    for (const Case& c : cases) {
        const double v = transformedValue(x.data(), static_cast<int>(x.size()), c.t, c.code, 4);
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(v)) << "code " << c.code << " t " << c.t << " gave " << v;
        else
            EXPECT_NEAR(v, c.expected, 1e-9) << "code " << c.code << " t " << c.t;
    }
}

TEST_F(SpreadSheetTest, TransformTextsAndSuffixes) {
    EXPECT_STREQ(transformListText(TransformPercentChangeAnnual), "1 Period % Change (annual rate)");
    EXPECT_STREQ(transformTitlePrefix(TransformYearPercentChange), "Year % Change ");
    EXPECT_STREQ(transformTitlePrefix(TransformLevel), "");
    EXPECT_STREQ(transformSuffix(64), " (dif)");
    EXPECT_STREQ(transformSuffix(16), " (% ch. a.r.)");
    EXPECT_STREQ(transformSuffix(32), "");
}

TEST_F(SpreadSheetTest, WritingThroughATransformationKeepsLaterChanges) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:2");
    struct Case {
        const char* what;
        std::vector<double> before;
        int code;
        int t;
        double v;
        std::vector<double> after;
    };
    const Case cases[] = {
        // 5 % over 100 is 105; 121 / 110 = 1.1 stays the change of the next
        // observation; the NA ends the run and the 50 after it stays.
        {"percent change", {100, 110, 121, NA, 50, 60}, TransformPercentChange, 1, 5,
         {100, 105, 115.5, NA, 50, 60}},
        {"difference", {1, 2, 4, 7, NA, 3}, TransformDifference, 2, 10, {1, 2, 12, 15, NA, 3}},
        // Annual rate: 1.05^4 at a quarterly step is 5 % a quarter; the next
        // ratio has a lagged 0, so it is missing and the run ends.
        {"annual rate", {100, 0, 7, 8, 9, 10}, TransformPercentChangeAnnual, 1, 21.550625,
         {100, 105, 7, 8, 9, 10}},
        {"before the k-th observation", {1, 2, 3, 4, 5, 6}, TransformYearDifference, 2, 9,
         {1, 2, 3, 4, 5, 6}},
        {"level", {1, 2, 3, 4, 5, 6}, TransformLevel, 3, -8, {1, 2, 3, -8, 5, 6}},
        {"NA is written as it stands", {1, 2, 3, 4, 5, 6}, TransformPercentChange, 2, NA,
         {1, 2, NA, 4, 5, 6}},
        {"outside the series", {1, 2, 3, 4, 5, 6}, TransformLevel, 6, 0, {1, 2, 3, 4, 5, 6}},
    };
    int made = 0;
    for (const Case& c : cases) {
        std::string name = "S" + std::to_string(++made);
        series* s = makeSeries(name.c_str(), c.before);
        wf->modifiedFlag = 0;
        setFromTransformed(*s, c.v, c.t, c.code, 4);
        EXPECT_FALSE(errorPending()) << c.what;
        expectValues(valuesOf(*s), c.after, c.what);
        if (c.before != c.after) {
            EXPECT_EQ(wf->modifiedFlag, 1) << c.what;
        }
    }
}

// ---------------------------------------------------------------------------
// The series sheet

TEST_F(SpreadSheetTest, SeriesSheetTextOneRowPerObservation) {
    newWorkfile(FreqQuarterly, "1990:1", "1991:2");
    series* x = makeSeries("X", {0, 1, NA, 3, 4, 5});
    x->setDisplayOption(0, sheetoption::labelsHidden);
    SeriesSpreadSheet sheet(x, currentWorkfile());
    ASSERT_FALSE(errorPending());
    // Dates 9 characters wide (quarterly), values 12, in the format that
    // fits 9 characters, centred.
    const std::vector<std::string> expected = {
        "          X",          "=====================", " 1990:1    0.000000",
        " 1990:2    1.000000",  " 1990:3       NA",      " 1990:4    3.000000",
        " 1991:1    4.000000",  " 1991:2    5.000000",   "=====================",
    };
    EXPECT_EQ(sheet.textLines(), expected);
    // The frozen copy shows the same text.
    DenseSheet frozen(sheet);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(frozen.textLines(), expected);
}

TEST_F(SpreadSheetTest, SeriesSheetLabelRowsShowTheUsedLinesAndOneMore) {
    newWorkfile(FreqAnnual, "2001", "2002");
    series* x = makeSeries("X", {1, 2});
    setLabelField(*x, LabelDescription, vstring("Output"));
    SeriesSpreadSheet sheet(x, currentWorkfile());
    ASSERT_FALSE(errorPending());
    // Line 0 is the time of the last change, line 1 the description, then
    // one empty row for a new line; the rest are hidden.
    EXPECT_EQ(sheet.rowFlags(1), rowflag::rowLabel);
    EXPECT_EQ(sheet.rowFlags(2), rowflag::rowLabel);
    EXPECT_EQ(sheet.rowFlags(3), rowflag::rowLabel);
    EXPECT_EQ(sheet.rowFlags(4), rowflag::rowHidden);
    EXPECT_EQ(cellText(sheet, 1, 1), "Last updated: 01/01/00 - 12:00");
    EXPECT_EQ(cellText(sheet, 1, 2), "Output");
    EXPECT_EQ(cellText(sheet, 1, 3), "");
    // Typing on the empty row adds a remark.
    EXPECT_EQ(sheet.setCellTextC(1, 3, "Revised"), 1);
    EXPECT_EQ(std::string(labelLine(*x, 2).text()), "Revised");
    EXPECT_EQ(sheet.rowFlags(4), rowflag::rowLabel);
    EXPECT_EQ(sheet.changeState, 3);
}

TEST_F(SpreadSheetTest, MultiColumnLayoutStartsRowsAtTheSamePeriod) {
    struct Case {
        int frequency;
        const char* start;
        const char* end;
        int columns;
        int emptyBefore;
        const char* firstRowLabel;
        const char* firstHeader;
        const char* lastHeader;
    };
    const Case cases[] = {
        // Two quarters before 1990:3; headers 1 to 4.
        {FreqQuarterly, "1990:3", "1991:4", 5, 2, "1990:1", "1", "4"},
        // 1993 is three years into the five from 1990; headers 0 to 4.
        {FreqAnnual, "1993", "2001", 6, 3, "1990", "0", "4"},
        // Months in halves of a year: March is the third of January to June.
        {FreqMonthly, "1990:03", "1990:12", 7, 2, "1990:01", "1", "6"},
    };
    for (const Case& c : cases) {
        newWorkfile(c.frequency, c.start, c.end);
        series* x = makeSeries("X", {});
        for (int t = 0; t < x->observationCount(); ++t)
            x->values()[t] = t + 1;
        x->setDisplayOption(0, sheetoption::transposed | sheetoption::labelsHidden);
        SeriesSpreadSheet sheet(x, currentWorkfile());
        ASSERT_FALSE(errorPending()) << c.start;
        EXPECT_EQ(sheet.columnCount, c.columns) << c.start;
        EXPECT_EQ(cellText(sheet, 1, 0), c.firstHeader) << c.start;
        EXPECT_EQ(cellText(sheet, c.columns - 1, 0), c.lastHeader) << c.start;
        EXPECT_EQ(cellText(sheet, 0, FirstDataRow), c.firstRowLabel) << c.start;
        for (int k = 1; k <= c.emptyBefore; ++k) {
            EXPECT_EQ(cellText(sheet, k, FirstDataRow), "") << c.start << " column " << k;
            EXPECT_EQ(sheet.cellFlags(k, FirstDataRow) & cellflag::cellProtected,
                      cellflag::cellProtected);
        }
        EXPECT_EQ(cellText(sheet, c.emptyBefore + 1, FirstDataRow), " 1.000000") << c.start;
        const int n = x->observationCount();
        const int perRow = c.columns - 1;
        EXPECT_EQ(sheet.rowCount, (n + c.emptyBefore + perRow - 1) / perRow + FirstDataRow);
        // Toggling goes back to one column of every observation.
        sheet.toggleTranspose();
        EXPECT_EQ(sheet.columnCount, 2);
        EXPECT_EQ(sheet.rowCount, FirstDataRow + n);
        EXPECT_EQ(x->displayOption(0) & sheetoption::transposed, 0);
    }
}

TEST_F(SpreadSheetTest, EditingASeriesCellWritesTheSeries) {
    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:2");
    series* x = makeSeries("X", {0, 1, 2, 3, 4, 5});
    SeriesSpreadSheet sheet(x, wf);
    ASSERT_FALSE(errorPending());
    struct Case {
        const char* typed;
        int t;
        double expected;
    };
    // A text that is no number is read as NA, the missing value.
    const Case cases[] = {{"42", 1, 42}, {"1,234.5", 2, 1234.5}, {"abc", 3, NA}, {"NA", 4, NA},
                          {"-0.25", 0, -0.25}};
    for (const Case& c : cases) {
        wf->modifiedFlag = 0;
        EXPECT_EQ(sheet.setCellTextC(1, FirstDataRow + c.t, c.typed), 1) << c.typed;
        EXPECT_FALSE(errorPending()) << c.typed;
        if (isNA(c.expected))
            EXPECT_TRUE(isNA(x->values()[c.t])) << c.typed;
        else
            EXPECT_DOUBLE_EQ(x->values()[c.t], c.expected) << c.typed;
        EXPECT_EQ(wf->modifiedFlag, 1) << c.typed;
    }
    // The date column and the head row are not edited.
    EXPECT_EQ(sheet.setCellTextC(0, FirstDataRow, "9"), 0);
    EXPECT_EQ(sheet.setCellTextC(1, 0, "9"), 0);
    EXPECT_DOUBLE_EQ(x->values()[0], -0.25);
    // Through a transformation: a difference of 10 over x(1) = 42.
    sheet.transform = TransformDifference;
    EXPECT_EQ(cellText(sheet, 1, 0), "");
    EXPECT_EQ(sheet.title().text(), std::string("Difference X"));
    EXPECT_EQ(sheet.setCellTextC(1, FirstDataRow + 2, "10"), 1);
    EXPECT_DOUBLE_EQ(x->values()[2], 52);
}

// ---------------------------------------------------------------------------
// The group sheet

TEST_F(SpreadSheetTest, GroupSheetColumnsAreMembers) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2004");
    series* x = makeSeries("X", {1, 2, 3, 4});
    makeSeries("Y", {10, NA, 30, 40});
    auto* g = new series_list(8);
    g->addNames(vstring("X Y X(-1)"), 0, 1, 1, 0, 0);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1);
    g->setDisplayOption(0, 0);
    GroupSpreadSheet sheet(g, wf, 0);
    ASSERT_FALSE(errorPending());
    // Three members, the date column and the spare entry; a head row and
    // four years.
    EXPECT_EQ(sheet.columnCount, 5);
    EXPECT_EQ(sheet.rowCount, 5);
    EXPECT_EQ(cellText(sheet, 0, 0), "obs");
    EXPECT_EQ(cellText(sheet, 3, 0), "X(-1)");
    EXPECT_EQ(cellText(sheet, 0, 2), "2002");
    // NA takes the width of the format, centred in it.
    EXPECT_EQ(cellText(sheet, 2, 2), "    NA   ");
    EXPECT_EQ(cellText(sheet, 3, 1), "    NA   "); // X(-1) has no value in 2001
    EXPECT_EQ(cellText(sheet, 3, 2), " 1.000000");
    EXPECT_EQ(cellText(sheet, 4, 1), ""); // the spare entry

    // A data cell writes the member series; the lagged member writes the
    // observation it shows.
    wf->modifiedFlag = 0;
    EXPECT_EQ(sheet.setCellTextC(1, 3, "7"), 1);
    EXPECT_DOUBLE_EQ(x->values()[2], 7);
    EXPECT_EQ(wf->modifiedFlag, 1);
    EXPECT_EQ(sheet.setCellTextC(3, 4, "8"), 1);
    EXPECT_DOUBLE_EQ(x->values()[2], 8);

    // The text leaves the spare entry out; the frozen copy shows the same.
    const std::vector<std::string> expected = {
        "==============================================",
        "  obs        X            Y          X(-1)",
        "==============================================",
        " 2001     1.000000     10.00000        NA",
        " 2002     2.000000        NA        1.000000",
        " 2003     8.000000     30.00000     2.000000",
        " 2004     4.000000     40.00000     8.000000",
        "==============================================",
    };
    sheet.hideSpareEntry();
    EXPECT_EQ(sheet.textLines(), expected);
    sheet.restoreSpareEntry();
    DenseSheet frozen(sheet);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(frozen.columnCount, 4);
    EXPECT_EQ(frozen.textLines(), expected);

    // Typing a value in the spare entry makes a new series in the group.
    EXPECT_EQ(sheet.setCellTextC(4, 1, "5"), 1) << pendingErrorCode();
    ASSERT_EQ(g->count(), 4);
    EXPECT_EQ(std::string(g->memberName(3).text()), "SER01");
    EXPECT_EQ(sheet.columnCount, 6);
    EXPECT_EQ(sheet.changeState, 2);
    auto* made = static_cast<series*>(g->memberAt(3));
    EXPECT_DOUBLE_EQ(made->values()[0], 5);
    EXPECT_TRUE(isNA(made->values()[1]));
}

TEST_F(SpreadSheetTest, GroupSheetHeaderReplacesOrNamesAMember) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2002");
    makeSeries("X", {1, 2});
    series* y = makeSeries("Y", {3, 4});
    auto* g = new series_list(8);
    g->addNames(vstring("X"), 0, 1, 1, 0, 0);
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1);
    g->setDisplayOption(0, 0);
    GroupSpreadSheet sheet(g, wf, 0);
    ASSERT_FALSE(errorPending());
    // The name of a series that exists replaces the member.
    EXPECT_EQ(sheet.setCellTextC(1, 0, "y"), 1);
    ASSERT_EQ(g->count(), 1);
    EXPECT_EQ(g->memberAt(0), y);
    EXPECT_EQ(cellText(sheet, 1, 1), " 3.000000");
    EXPECT_EQ(sheet.changeState, 3);
    // A new name typed on the spare entry names the series made for it.
    EXPECT_EQ(sheet.setCellTextC(2, 0, "fresh"), 1);
    EXPECT_FALSE(errorPending());
    ASSERT_EQ(g->count(), 2);
    EXPECT_STREQ(g->memberAt(1)->nameText(), "FRESH");
    EXPECT_EQ(cellText(sheet, 2, 0), "FRESH");
    EXPECT_EQ(sheet.changeState, 2);
}

TEST_F(SpreadSheetTest, GroupSheetOfTheSampleRowsAndTransposed) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2004");
    makeSeries("X", {1, 2, 3, 4});
    ASSERT_EQ(wf->currentSample()->setFromText(vstring("2002 2003"), 0), 1);
    auto* g = new series_list(8);
    g->addNames(vstring("X"), 0, 1, 1, 0, 0);
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1);
    g->setDisplayOption(0, sheetoption::sampleRowsOnly | sheetoption::transposed);
    GroupSpreadSheet sheet(g, wf, 0);
    ASSERT_FALSE(errorPending());
    // Observations across: the member row, the spare row and a head row.
    EXPECT_EQ(sheet.columnCount, 3);
    EXPECT_EQ(sheet.rowCount, 3);
    EXPECT_EQ(cellText(sheet, 1, 0), "2002");
    EXPECT_EQ(cellText(sheet, 2, 0), "2003");
    EXPECT_EQ(cellText(sheet, 0, 1), "X");
    EXPECT_EQ(cellText(sheet, 2, 1), " 3.000000");
    EXPECT_TRUE(sheet.dependsOnSample());
    // The frozen copy leaves out the spare row.
    DenseSheet frozen(sheet);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(frozen.columnCount, 3);
    EXPECT_EQ(cellText(frozen, 2, 2), " 3.000000");
}

// ---------------------------------------------------------------------------
// The matrix sheet and its element cells

TEST_F(SpreadSheetTest, MatrixSheetShowsAndEditsElements) {
    newWorkfile(FreqAnnual, "2001", "2002");
    auto* m = new Matrix(vstring("M"), 2, 3, 1, 1);
    ASSERT_FALSE(errorPending());
    *m->cellAddress(1, 2) = 2.5;
    MatrixTable sheet(m, currentWorkfile(), 120);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(sheet.columnCount, 3);
    EXPECT_EQ(sheet.rowCount, FirstDataRow + 3);
    EXPECT_EQ(sheet.cellAt(0, 0), nullptr);
    EXPECT_EQ(cellText(sheet, 2, 0), "C2");
    EXPECT_EQ(cellText(sheet, 0, FirstDataRow + 2), "R3");
    EXPECT_EQ(cellText(sheet, 2, FirstDataRow + 2), " 2.500000");
    cell* element = sheet.cellAt(1, FirstDataRow);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, CellKindMatrix);
    EXPECT_EQ(sheet.setCellTextC(1, FirstDataRow + 1, "-3"), 1);
    EXPECT_DOUBLE_EQ(*m->cellAddress(0, 1), -3);
    // Frozen, an element becomes a number slot. The copy keeps the shown
    // rows only: the head, two label rows, then R1 to R3.
    DenseSheet frozen(sheet);
    ASSERT_FALSE(errorPending());
    ASSERT_EQ(frozen.rowCount, 6);
    const DenseCell* slot = frozen.slotAt(1, 4);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->kind, CellKindValue);
    EXPECT_DOUBLE_EQ(slotNumber(*slot), -3);
    EXPECT_EQ(frozen.textLines(), sheet.textLines());
}

TEST_F(SpreadSheetTest, ElementCellOutsideTheMatrixIsEmpty) {
    Matrix m(2, 2);
    ASSERT_FALSE(errorPending());
    matCell c;
    EXPECT_TRUE(c.isEmpty()); // no matrix
    c.matrix = &m;
    c.column = 1;
    c.row = 1;
    c.setNumber(4.25, 12.2);
    EXPECT_DOUBLE_EQ(*m.cellAddress(1, 1), 4.25);
    EXPECT_EQ(c.width, 12);
    EXPECT_EQ(c.decimals, 2);
    vstring text;
    c.text(text, 0);
    EXPECT_EQ(std::string(text.text()), " 4.25");
    c.row = 2;
    EXPECT_TRUE(c.isEmpty());
    c.setText(vstring("7"));
    EXPECT_TRUE(isNA(c.value()));
}

// ---------------------------------------------------------------------------
// Sheets of results

TEST_F(SpreadSheetTest, ResidualPlotIsScaledToTheLargerOfTheErrorAndTheResiduals) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2005");
    series* e = makeSeries("E", {1, -2, NA, 0.5, 9});
    series* y = makeSeries("Y", {10, 8, 9, 11, 3});
    sample estimation(*wf->currentSample());
    ASSERT_EQ(estimation.setFromText(vstring("2001 2004"), 0), 1);
    // The standard error 4 is larger than every residual of the sample (the
    // 9 of 2005 lies outside it): M = 4, scale 233 / 8 = 29.125, origin
    // 4 x 29.125 + 12 = 128.5, error marks at 128.5 -/+ 116.5.
    ResidTable view(estimation, e, y, nullptr, 4, wf);
    ASSERT_FALSE(errorPending());
    EXPECT_DOUBLE_EQ(view.plotScale, 29.125);
    EXPECT_DOUBLE_EQ(view.plotOffset, 128.5);
    EXPECT_EQ(view.rowFlags(5), rowflag::rowHidden); // 2005
    EXPECT_EQ(view.rowFlags(4), 0x01);               // the sample's last row
    EXPECT_EQ(cellText(view, 4, 0), "Residual Plot");
    EXPECT_EQ(cellText(view, 2, 1), " 9.00000"); // fitted = 10 - 1, fitted into 8 characters
    EXPECT_EQ(view.cellAt(4, 3), nullptr);        // no residual in 2003
    struct Case {
        int row;
        int point, before, after;
    };
    // 1 x 29.125 + 128.5 = 157.625; -2 gives 70.25; 0.5 gives 143.0625.
    // 2005 is outside the sample: no point to join to.
    const Case cases[] = {{1, 157, 255, 70}, {2, 70, 157, 255}, {4, 143, 255, 255}};
    for (const Case& c : cases) {
        auto* bar = dynamic_cast<graphCell*>(view.cellAt(4, c.row));
        ASSERT_NE(bar, nullptr) << c.row;
        EXPECT_EQ(bar->marks[0], c.point) << c.row;
        EXPECT_EQ(bar->marks[1], c.before) << c.row;
        EXPECT_EQ(bar->marks[2], c.after) << c.row;
        EXPECT_EQ(bar->marks[3], 128);
        EXPECT_EQ(bar->marks[6], 12);
        EXPECT_EQ(bar->marks[7], 245);
    }
}

TEST_F(SpreadSheetTest, LabelledMatricesAndMatricesOfTexts) {
    newWorkfile(FreqAnnual, "2001", "2002");
    Matrix m(2, 2);
    *m.cellAddress(1, 0) = 0.5;
    LabeledMatrixTable labelled(&m, currentWorkfile(), vstring("X  Y"), vstring("X Y"),
                                vstring("Covariance"), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(cellText(labelled, 2, 0), "Y");
    EXPECT_EQ(cellText(labelled, 0, 1), "X");
    EXPECT_EQ(cellText(labelled, 2, 1), " 0.500000");
    EXPECT_EQ(std::string(labelled.title().text()), "Covariance");

    VStringMatrixTable texts({"a", "b", "c", "d"}, 2, 2, vstring("C1 C2"), vstring("R1 R2"),
                             vstring(), 0);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(texts.cellAt(0, 0), nullptr);
    EXPECT_EQ(cellText(texts, 1, 2), "b"); // column-major: (1, 2) is the second text
    EXPECT_EQ(cellText(texts, 2, 1), "c");
    EXPECT_EQ(cellText(texts, 0, 2), "R2");
    EXPECT_EQ(labelWord(vstring(" one  two "), 2).text(), std::string("two"));
    EXPECT_EQ(labelWord(vstring("one"), 2).text(), std::string(""));
}

TEST_F(SpreadSheetTest, GroupDisplaySheetKeepsItsOwnRows) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2005");
    makeSeries("X", {1, 2, 3, 4, 5});
    auto* g = new series_list(4);
    g->addNames(vstring("X"), 0, 1, 1, 0, 0);
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1);
    sample rows(*wf->currentSample());
    ASSERT_EQ(rows.setFromText(vstring("2002 2003 2005 2005"), 0), 1);
    GroupDisplaySheet sheet(g, wf, 1, rows);
    ASSERT_FALSE(errorPending());
    EXPECT_FALSE(sheet.dependsOnSample());
    EXPECT_EQ(sheet.rowCount, 4);
    EXPECT_EQ(cellText(sheet, 0, 3), "2005");
    EXPECT_EQ(cellText(sheet, 1, 3), " 5.000000");
    sheet.ownsSource = 0; // the workfile keeps the named group
}

// ---------------------------------------------------------------------------
// The label view

TEST_F(SpreadSheetTest, LabelViewShowsAndEditsTheLabel) {
    newWorkfile(FreqAnnual, "2001", "2002");
    series* x = makeSeries("X", {1, 2});
    LabelTable view(x);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(std::string(view.heading.text()), "Series Description");
    EXPECT_EQ(cellText(view, 0, 1), "Name: ");
    EXPECT_EQ(cellText(view, 1, 1), "X");
    // The modification time beside its caption, which names it once.
    EXPECT_EQ(cellText(view, 0, 3), "Last Update: ");
    EXPECT_EQ(cellText(view, 1, 3), "01/01/00 - 12:00");
    EXPECT_EQ(view.cellFlags(1, 3) & cellflag::cellProtected, cellflag::cellProtected);
    EXPECT_EQ(view.setCellTextC(1, 4, "Output per head"), 1);
    EXPECT_EQ(std::string(labelField(*x, LabelDescription).text()), "Output per head");
    EXPECT_EQ(view.setCellTextC(1, 7, "First remark"), 1);
    EXPECT_EQ(cellText(view, 1, 7), "First remark");
    EXPECT_EQ(view.setCellTextC(1, 1, "renamed"), 1);
    EXPECT_STREQ(x->nameText(), "RENAMED");
    EXPECT_EQ(view.changeState, 3);
}

} // namespace

// Through the table interface: a plain table has no transposed form; a
// spreadsheet toggled twice is back to its first layout, and each toggle
// stores the display state in its source.
TEST_F(SpreadSheetTest, ToggleTransposeThroughTheTableInterface) {
    DenseTable plain(3, 4, 10, 0);
    Table& plainTable = plain;
    plainTable.toggleTranspose();
    EXPECT_EQ(plain.columnCount, 3);
    EXPECT_EQ(plain.rowCount, 4);
    EXPECT_TRUE(plainTable.confirmPaste(0, 0, "a\tb"));

    workfile* wf = newWorkfile(FreqQuarterly, "1990:1", "1991:2");
    series* x = makeSeries("X", {0, 1, 2, 3, 4, 5});
    SeriesSpreadSheet sheet(x, wf);
    ASSERT_FALSE(errorPending());
    Table& table = sheet;
    const int columns = sheet.columnCount, rows = sheet.rowCount;
    const int stored = x->displayOption(0) & sheetoption::transposed;
    table.toggleTranspose();
    EXPECT_NE(x->displayOption(0) & sheetoption::transposed, stored);
    EXPECT_NE(sheet.columnCount, columns);
    table.toggleTranspose();
    EXPECT_EQ(x->displayOption(0) & sheetoption::transposed, stored);
    EXPECT_EQ(sheet.columnCount, columns);
    EXPECT_EQ(sheet.rowCount, rows);
}

namespace {

TEST_F(SpreadSheetTest, APasteOfMoreThan50NewSeriesAsksFirst) {
    workfile* wf = newWorkfile(FreqAnnual, "2001", "2004");
    makeSeries("X", {1, 2, 3, 4});
    auto* g = new series_list(8);
    g->addNames(vstring("X"), 0, 1, 1, 0, 0);
    ASSERT_EQ(g->rename(vstring("G"), 1, 1), 1);
    g->setDisplayOption(0, 0);
    GroupSpreadSheet sheet(g, wf, 0);
    ASSERT_FALSE(errorPending());
    // Columns: the dates, X and the spare entry.
    const int columns = sheet.columnCount;
    auto tabs = [](int cells) {
        std::string line;
        for (int i = 1; i < cells; ++i)
            line += "1\t";
        return line + "1";
    };
    ui::HeadlessUi quiet;
    std::ostringstream out;
    quiet.setOutput(&out);
    ui::install(&quiet);
    // From column 1, cells up to c = 1 + cells - columns + 1 new series.
    EXPECT_TRUE(sheet.confirmPaste(1, 1, tabs(50 + columns - 2).c_str()));
    EXPECT_EQ(out.str().find("Continue with Paste?"), std::string::npos);
    quiet.queueAnswer(ui::IdNo);
    EXPECT_FALSE(sheet.confirmPaste(1, 1, tabs(51 + columns - 2).c_str()));
    EXPECT_NE(out.str().find("will create 51 new series."), std::string::npos) << out.str();
    quiet.queueAnswer(ui::IdYes);
    EXPECT_TRUE(sheet.confirmPaste(1, 1, tabs(51 + columns - 2).c_str()));
    ui::install(nullptr);
}

} // namespace
