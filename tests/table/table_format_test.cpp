// table_format_test.cpp - "A1" cell names and the format commands of user tables: column
// widths, number formats, justification, the grid, inserting and deleting, horizontal lines.
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "table/dense_table.h"
#include "table/table_cells.h"
#include "table/table_format.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

class TableFormatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        ui::install(&ui_);
    }
    void TearDown() override {
        ui::install(nullptr);
        tableServices().paneSelection = nullptr;
        clearError();
    }
    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
};

// A user table of numbers: cell (c, r) holds 10 r + c with the default format.
DenseSheet* numbers(int columns, int rows) {
    auto* t = new DenseSheet(columns, rows, 100, 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            t->setCellNumber(c, r, 10.0 * r + c, 0);
    return t;
}

const valCell& valueAt(DenseTable& t, int column, int row) {
    cell* c = t.cellAt(column, row);
    EXPECT_NE(c, nullptr);
    EXPECT_EQ(c->kind, CellKindValue);
    return *static_cast<const valCell*>(c);
}

double numberAt(DenseTable& t, int column, int row) {
    return valueAt(t, column, row).number;
}

NumberFormatRecord selectedCells(const char* upperLeft, const char* lowerRight) {
    NumberFormatRecord r;
    r.all = 0;
    r.selected = 1;
    r.upperLeft = upperLeft;
    r.lowerRight = lowerRight;
    r.width = "8";
    r.decimals = "3";
    return r;
}

TEST_F(TableFormatTest, CellNamesAreBijectiveBaseTwentySixLettersAndARowFromOne) {
    struct Case {
        int column, row;
        const char* name;
    };
    const Case cases[] = {{0, 0, "A1"},    {25, 9, "Z10"},  {26, 0, "AA1"},  {27, 2, "AB3"},
                          {701, 0, "ZZ1"}, {702, 0, "AAA1"}, {1, 11, "B12"}};
    for (const Case& c : cases) {
        EXPECT_EQ(cellName(c.column, c.row), c.name);
        int column = -1, row = -1;
        parseCellName(c.name, column, row);
        EXPECT_EQ(column, c.column) << c.name;
        EXPECT_EQ(row, c.row) << c.name;
    }
    EXPECT_EQ(cellName(-1, 3), "A1");
    EXPECT_EQ(cellName(2, -1), "A1");
    EXPECT_EQ(rowNumberText(29), "30");
}

TEST_F(TableFormatTest, ParsingTakesLowerCaseAndDefaultsWhatIsMissing) {
    struct Case {
        const char* text;
        int column, row;
    };
    const Case cases[] = {{"aa1", 26, 0}, {"b5", 1, 4}, {"C", 2, 0}, {"12", 0, 11},
                          {"", 0, 0},     {"A0", 0, 0}, {"A-4", 0, 0}, {" d3", 3, 2}};
    for (const Case& c : cases) {
        int column = -1, row = -1;
        parseCellName(c.text, column, row);
        EXPECT_EQ(column, c.column) << '"' << c.text << '"';
        EXPECT_EQ(row, c.row) << '"' << c.text << '"';
    }
}

TEST_F(TableFormatTest, ColumnWidthsWithinOneToTwoHundredCharacters) {
    struct Case {
        const char* first;
        const char* last;
        const char* width;
        bool accepted;
    };
    const Case cases[] = {{"A", "B", "200", true}, {"A", "B", "201", false}, {"A", "B", "0", false},
                          {"C", "A", "5", false},  {"A", "D", "5", false},   {"B", "C", "x", false},
                          {"B1", "C9", "7", true}};
    for (const Case& c : cases) {
        DenseSheet t(3, 2, 100, 0);
        ColumnWidthRecord r;
        r.all = 0;
        r.selected = 1;
        r.first = c.first;
        r.last = c.last;
        r.width = c.width;
        EXPECT_EQ(applyColumnWidth(t, r), c.accepted) << c.first << ".." << c.last << " " << c.width;
        if (!c.accepted) {
            for (int col = 0; col < 3; ++col)
                EXPECT_EQ(t.columnWidth(col), 100);
        }
    }
    DenseSheet t(3, 2, 100, 0);
    ColumnWidthRecord all;
    all.all = 1;
    all.first = "C";
    all.last = "C";
    all.width = "12";
    ASSERT_TRUE(applyColumnWidth(t, all));
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(t.columnWidth(col), 120);
}

TEST_F(TableFormatTest, NumberFormatOverReversedCornersFormatsTheRectangle) {
    std::unique_ptr<DenseSheet> t(numbers(3, 4));
    NumberFormatRecord r = selectedCells("B3", "A1");
    r.fixedCharacters = 1;
    r.fixedDecimal = 0;
    r.width = "5";
    ASSERT_TRUE(applyNumberFormat(*t, r));
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col) {
            const valCell& v = valueAt(*t, col, row);
            const bool inside = col <= 1 && row <= 2;
            EXPECT_EQ(v.width, inside ? -5 : -10) << cellName(col, row);
            EXPECT_EQ(v.decimals, inside ? 3 : 0) << cellName(col, row);
            EXPECT_EQ(v.number, 10.0 * row + col);
        }
}

TEST_F(TableFormatTest, FixedDecimalWritesWidthTwelveAndAJustificationAlone) {
    std::unique_ptr<DenseSheet> t(numbers(2, 2));
    t->setCellFlags(0, 0, cellflag::cellRule | cellflag::cellCentre);
    NumberFormatRecord r = selectedCells("A1", "A1");
    r.width = "30";
    r.noChange = 0;
    r.right = 1;
    ASSERT_TRUE(applyNumberFormat(*t, r));
    EXPECT_EQ(valueAt(*t, 0, 0).width, 12);
    EXPECT_EQ(valueAt(*t, 0, 0).flags, cellflag::cellRight);
    EXPECT_EQ(valueAt(*t, 1, 0).width, -10);
}

TEST_F(TableFormatTest, NumberFormatRefusesBadFieldsAndSkipsTexts) {
    const char* const widths[] = {"0", "-4", "x", "200"};
    for (const char* width : widths) {
        std::unique_ptr<DenseSheet> t(numbers(2, 2));
        NumberFormatRecord r = selectedCells("A1", "B2");
        r.width = width;
        EXPECT_FALSE(applyNumberFormat(*t, r)) << width;
        EXPECT_EQ(valueAt(*t, 0, 0).width, -10);
    }
    std::unique_ptr<DenseSheet> t(numbers(2, 2));
    NumberFormatRecord r = selectedCells("A1", "B2");
    r.decimals = "-1";
    EXPECT_FALSE(applyNumberFormat(*t, r));
    // Text cells keep their kind and text.
    t->setCellText(1, 1, vstring("note"));
    r.decimals = "2";
    r.noChange = 0;
    r.left = 1;
    ASSERT_TRUE(applyNumberFormat(*t, r));
    vstring text;
    ASSERT_TRUE(t->getCellText(1, 1, 0, text));
    EXPECT_STREQ(text.text(), "note");
    EXPECT_NE(t->cellAt(1, 1)->flags, 0);
}

TEST_F(TableFormatTest, JustificationChangesOnlyTheAlignmentBits) {
    std::unique_ptr<DenseSheet> t(numbers(2, 1));
    t->setCellText(1, 0, vstring("label"));
    t->setCellFlags(0, 0, cellflag::cellRule | cellflag::cellCentre);
    NumberFormatRecord r = selectedCells("A1", "B1");
    EXPECT_FALSE(applyJustification(*t, r)); // no change chosen
    EXPECT_EQ(t->cellAt(0, 0)->flags, cellflag::cellRule | cellflag::cellCentre);
    r.noChange = 0;
    r.right = 1;
    ASSERT_TRUE(applyJustification(*t, r));
    EXPECT_EQ(t->cellAt(0, 0)->flags, cellflag::cellRule | cellflag::cellRight);
    EXPECT_EQ(t->cellAt(1, 0)->flags & (cellflag::cellRight | cellflag::cellCentre), cellflag::cellRight);
    // The number keeps its value and format.
    EXPECT_EQ(numberAt(*t, 0, 0), 0.0);
    EXPECT_EQ(valueAt(*t, 0, 0).width, -10);
}

TEST_F(TableFormatTest, InsertingRowsGoesBeforeTheCellsRowWhateverItsColumn) {
    std::unique_ptr<DenseSheet> t(numbers(2, 6));
    TableInsDelRecord r;
    r.insert = 1;
    r.columns = 0;
    r.rows = 1;
    r.cell = "B5";
    r.second = "3";
    ASSERT_TRUE(applyInsertDelete(*t, r));
    ASSERT_EQ(t->rowCount, 9);
    EXPECT_EQ(t->columnCount, 2);
    EXPECT_EQ(numberAt(*t, 0, 3), 30.0);
    EXPECT_TRUE(t->cellAt(0, 4)->isEmpty());
    EXPECT_TRUE(t->cellAt(1, 6)->isEmpty());
    EXPECT_EQ(numberAt(*t, 0, 7), 40.0);
    // A count of 0 or text inserts nothing.
    for (const char* count : {"0", "two"}) {
        r.second = count;
        EXPECT_FALSE(applyInsertDelete(*t, r)) << count;
    }
    EXPECT_EQ(t->rowCount, 9);
}

TEST_F(TableFormatTest, DeletingColumnsCountsTheCellsApartInEitherOrder) {
    std::unique_ptr<DenseSheet> t(numbers(6, 2));
    TableInsDelRecord r;
    r.insert = 0;
    r.remove = 1;
    r.cell = "C1";
    r.second = "A1";
    ASSERT_TRUE(applyInsertDelete(*t, r));
    ASSERT_EQ(t->columnCount, 3);
    // A and B stay; C, D and E went; F moved to C.
    EXPECT_EQ(numberAt(*t, 0, 1), 10.0);
    EXPECT_EQ(numberAt(*t, 1, 1), 11.0);
    EXPECT_EQ(numberAt(*t, 2, 1), 15.0);
}

TEST_F(TableFormatTest, TheInsertDeleteDialogRelabelsItsFieldsWithTheAction) {
    TableSelection selection{1, 2, 3, 4};
    startInsertDelete(selection, tableInsDelRecord);
    EXPECT_EQ(tableInsDelRecord.insert, 1);
    EXPECT_EQ(tableInsDelRecord.columns, 1);
    EXPECT_STREQ(tableInsDelRecord.cellLabel.text(), "Insert at &cell:");
    EXPECT_STREQ(tableInsDelRecord.cell.text(), "B3");
    EXPECT_STREQ(tableInsDelRecord.second.text(), "1");
    tableInsDelActionChosen(901);
    EXPECT_STREQ(tableInsDelRecord.cellLabel.text(), "&Delete from cell:");
    EXPECT_STREQ(tableInsDelRecord.secondLabel.text(), "&to cell:");
    EXPECT_STREQ(tableInsDelRecord.cell.text(), "B3");
    EXPECT_STREQ(tableInsDelRecord.second.text(), "D5");
    tableInsDelActionChosen(900);
    EXPECT_STREQ(tableInsDelRecord.secondLabel.text(), "&Number to insert:");
    EXPECT_STREQ(tableInsDelRecord.second.text(), "1");
}

TEST_F(TableFormatTest, ALinePastTheTableGrowsItFirst) {
    std::unique_ptr<DenseSheet> t(numbers(3, 20));
    TableLineRecord r;
    r.row = "30";
    r.first = "B";
    r.last = "D";
    ASSERT_TRUE(applyTableLine(*t, r));
    EXPECT_EQ(t->rowCount, 30);
    EXPECT_EQ(t->columnCount, 4);
    EXPECT_EQ(t->cellFlags(0, 29) & cellflag::cellRule, 0);
    for (int col = 1; col <= 3; ++col)
        EXPECT_NE(t->cellFlags(col, 29) & cellflag::cellRule, 0) << col;
    // Removing clears the flag and leaves the numbers.
    r.row = "2";
    r.first = "A";
    r.last = "A";
    ASSERT_TRUE(applyTableLine(*t, r));
    EXPECT_NE(t->cellFlags(0, 1) & cellflag::cellRule, 0);
    r.add = 0;
    r.remove = 1;
    ASSERT_TRUE(applyTableLine(*t, r));
    EXPECT_EQ(t->cellFlags(0, 1) & cellflag::cellRule, 0);
    EXPECT_EQ(numberAt(*t, 0, 1), 10.0);
}

TEST_F(TableFormatTest, TheDialogsStartFromTheSelection) {
    std::unique_ptr<DenseSheet> t(numbers(3, 3));
    t->setColumnWidth(1, 140);
    ColumnWidthRecord width;
    startColumnWidth(*t, TableSelection{1, 0, 2, 1}, width);
    EXPECT_EQ(width.selected, 1);
    EXPECT_STREQ(width.first.text(), "B");
    EXPECT_STREQ(width.last.text(), "C");
    EXPECT_STREQ(width.width.text(), "14");
    startColumnWidth(*t, TableSelection{}, width);
    EXPECT_EQ(width.all, 1);
    EXPECT_STREQ(width.width.text(), "10");

    // A fit-into-characters format of the first formatted number.
    NumberFormatRecord r = selectedCells("B2", "C3");
    r.fixedCharacters = 1;
    r.fixedDecimal = 0;
    r.width = "6";
    r.decimals = "0";
    ASSERT_TRUE(applyNumberFormat(*t, r));
    NumberFormatRecord shown;
    startNumberFormat(*t, TableSelection{1, 1, 2, 2}, shown);
    EXPECT_STREQ(shown.upperLeft.text(), "B2");
    EXPECT_STREQ(shown.lowerRight.text(), "C3");
    EXPECT_EQ(shown.fixedCharacters, 1);
    EXPECT_STREQ(shown.width.text(), "6");
    EXPECT_STREQ(shown.decimals.text(), "2"); // 0 decimals with a negative width
    EXPECT_EQ(shown.noChange, 1);
    // A width of -3 or more shows 8; a positive one fixed decimals.
    startNumberFormat(*t, TableSelection{0, 0, 0, 0}, shown);
    EXPECT_EQ(shown.fixedCharacters, 1);
    EXPECT_STREQ(shown.width.text(), "10");
    startNumberFormat(*t, TableSelection{}, shown);
    EXPECT_EQ(shown.all, 1);
    EXPECT_EQ(shown.fixedDecimal, 1);
    EXPECT_STREQ(shown.width.text(), "8");

    TableLineRecord line;
    startTableLine(TableSelection{2, 4, 3, 6}, line);
    EXPECT_STREQ(line.row.text(), "5");
    EXPECT_STREQ(line.first.text(), "C");
    EXPECT_STREQ(line.last.text(), "D");
}

TEST_F(TableFormatTest, ViewsSixToElevenRunOnTheTableAndShowIt) {
    std::unique_ptr<DenseSheet> t(numbers(3, 3));
    // The grid flips without a dialog.
    EXPECT_EQ(t->makeView(9, 1), t.get());
    EXPECT_EQ(t->gridLines, 1);
    EXPECT_EQ(t->makeView(9, 1), t.get());
    EXPECT_EQ(t->gridLines, 0);
    // A cancelled dialog changes nothing and still shows the table.
    EXPECT_EQ(t->makeView(6, 1), t.get());
    EXPECT_EQ(t->columnWidth(0), 100);
    EXPECT_FALSE(errorPending());
    // OK with the pane's selection B1..C1 and the width typed over.
    tableServices().paneSelection = [](viewObject&, int& l, int& tp, int& r, int& b) {
        l = 1;
        tp = 0;
        r = 2;
        b = 0;
    };
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(t->makeView(6, 1), t.get());
    // The record started from column B's width (10 characters), kept on OK.
    EXPECT_EQ(t->columnWidth(0), 100);
    EXPECT_EQ(t->columnWidth(1), 100);
    EXPECT_STREQ(columnWidthRecord.first.text(), "B");
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(t->makeView(11, 1), t.get());
    EXPECT_NE(t->cellFlags(1, 0) & cellflag::cellRule, 0);
    EXPECT_NE(t->cellFlags(2, 0) & cellflag::cellRule, 0);
    EXPECT_EQ(t->cellFlags(0, 0) & cellflag::cellRule, 0);
    EXPECT_EQ(t->currentView(), 0);
}

} // namespace
