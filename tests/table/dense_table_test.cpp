// dense_table_test.cpp - dense slots, growth, resizing, inserting and deleting, trimming, freezing,
// and the table as text.
#include "core/pending_error.h"
#include "core/text_object.h"
#include "table/dense_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DenseTableTest : public ::testing::Test {
  protected:
    void SetUp() override { clearError(); }
    void TearDown() override { clearError(); }
};

std::string cellText(Table& t, int column, int row) {
    vstring out;
    t.getCellText(column, row, 0, out);
    return out.text();
}

std::vector<std::string> lines(Table& t) {
    return t.textLines();
}

TEST_F(DenseTableTest, ShortTextsInlineLongTextsInStrings) {
    DenseSheet t(2, 2, 100, 0);
    ASSERT_FALSE(errorPending());
    t.setCellText(0, 0, vstring("ninechars"));
    EXPECT_EQ(t.slotAt(0, 0)->kind, CellKindInline);
    t.setCellText(1, 0, vstring("tencharsxx"));
    EXPECT_EQ(t.slotAt(1, 0)->kind, CellKindString);
    EXPECT_EQ(t.stringCellCount(), 1);
    EXPECT_EQ(cellText(t, 1, 0), "tencharsxx");
    // A short text over a long one frees the long one.
    t.setCellText(1, 0, vstring("short"));
    EXPECT_EQ(t.slotAt(1, 0)->kind, CellKindInline);
    EXPECT_EQ(t.stringCellCount(), 0);
    EXPECT_EQ(t.cellStrings().at(1), nullptr);
    EXPECT_EQ(cellText(t, 1, 0), "short");
}

TEST_F(DenseTableTest, WritingPastTheEdgeGrowsReadingDoesNot) {
    DenseSheet t(3, 10, 100, 0);
    t.setColumnWidth(2, 150);
    EXPECT_EQ(t.cellAt(5, 40), nullptr);
    EXPECT_EQ(t.columnCount, 3);
    ASSERT_EQ(t.setCellTextAlignedC(5, 40, "x", cellflag::cellRight), 1);
    EXPECT_EQ(t.columnCount, 6);
    EXPECT_EQ(t.rowCount, 41);
    EXPECT_EQ(t.columnWidth(2), 150);
    for (int k = 3; k < 6; ++k)
        EXPECT_EQ(t.columnWidth(k), 100) << k;
    const cell* fresh = t.cellAt(4, 20);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isEmpty());
    EXPECT_EQ(fresh->flags, cellflag::cellCentre);
    EXPECT_EQ(t.cellFlags(5, 40), cellflag::cellRight);
    // Negative indexes write nothing, and the report names the cell 1-based.
    EXPECT_EQ(t.setCellTextC(-1, 2, "y"), 0);
    EXPECT_EQ(t.checkIndexForWrite(-1, 2, 1), 0);
    EXPECT_EQ(pendingErrorCode(), err::NotValidIndex);
    EXPECT_STREQ(pendingError.argument1.text(), "(3,0)");
}

TEST_F(DenseTableTest, RowsWrittenOneAtATimeGrowTheBlockGeometrically) {
    // Filling a table a row at a time (as the estimation views do) must not
    // rebuild the grid for every row: the block is replaced only a
    // logarithmic number of times, and every cell and row flag survives.
    DenseSheet t(3, 2, 100, 0);
    t.setCellTextC(2, 1, "kept long text");
    t.setRowFlags(1, 4);
    constexpr int Rows = 20000;
    int moves = 0;
    const char* block = t.data;
    for (int r = 2; r < Rows; ++r) {
        ASSERT_EQ(t.setCellTextC(r % 3, r, ("row" + std::to_string(r)).c_str()), 1) << r;
        if (t.data != block) ++moves;
        block = t.data;
    }
    EXPECT_EQ(t.rowCount, Rows);
    EXPECT_EQ(t.columnCount, 3);
    EXPECT_LE(moves, 40);
    EXPECT_EQ(cellText(t, 2, 1), "kept long text");
    EXPECT_EQ(t.rowFlags(1), 4);
    for (int r : {2, 3, 4, 9999, Rows - 1}) {
        EXPECT_EQ(cellText(t, r % 3, r), "row" + std::to_string(r)) << r;
        EXPECT_TRUE(t.cellAt((r + 1) % 3, r)->isEmpty()) << r;
        EXPECT_EQ(t.rowFlags(r), 0) << r;
    }
    // A shape change after growth still sees exactly the rows in use.
    t.insertColumnsRows(1, 0, 0, 0);
    EXPECT_EQ(t.rowCount, Rows);
    EXPECT_EQ(cellText(t, 3, 1), "kept long text");
    EXPECT_EQ(cellText(t, (Rows - 1) % 3 + 1, Rows - 1), "row" + std::to_string(Rows - 1));
}

TEST_F(DenseTableTest, EmptySlotsReportOnlyTheirRuleOrBottomLine) {
    DenseSheet t(2, 1, 100, 0);
    // Flags set on an empty slot are not reported, so the text is centred.
    t.setCellFlags(0, 0, cellflag::cellRight);
    EXPECT_EQ(t.cellFlags(0, 0), cellflag::cellCentre);
    t.setCellText(0, 0, vstring("a"));
    EXPECT_EQ(t.cellFlags(0, 0), cellflag::cellCentre);
    // Text first, then flags: they stay; so do those of the aligned setter.
    t.setCellFlags(0, 0, cellflag::cellRight);
    t.setCellText(0, 0, vstring("b"));
    EXPECT_EQ(t.cellFlags(0, 0), cellflag::cellRight);
    t.setCellTextAligned(1, 0, vstring("c"), 0);
    EXPECT_EQ(t.cellFlags(1, 0), 0);
    DenseSheet u(1, 1, 100, 0);
    u.setCellFlags(0, 0, cellflag::cellBottomLine | cellflag::cellRight);
    EXPECT_EQ(u.cellFlags(0, 0), cellflag::cellCentre | cellflag::cellBottomLine);
    u.setCellFlags(0, 0, cellflag::cellBottomLine | cellflag::cellRule);
    EXPECT_EQ(u.cellFlags(0, 0), cellflag::cellCentre | cellflag::cellRule);
}

TEST_F(DenseTableTest, NumbersKeepTheirFormatAndTextInputRecognisesNumbers) {
    DenseSheet t(2, 1, 100, 0);
    t.setCellNumber(0, 0, 1.5, 3.2);
    EXPECT_EQ(cellText(t, 0, 0), " 1.50");
    t.setCellNumber(0, 0, 2.25, 0);
    EXPECT_EQ(cellText(t, 0, 0), " 2.25");
    // Typed text: a number keeps the cell's format; "NA" is a number too.
    t.setCellTextC(0, 0, "7");
    EXPECT_EQ(t.slotAt(0, 0)->kind, CellKindValue);
    EXPECT_EQ(cellText(t, 0, 0), " 7.00");
    t.setCellTextC(1, 0, "NA");
    EXPECT_EQ(t.slotAt(1, 0)->kind, CellKindValue);
    t.setCellTextC(1, 0, "seven");
    EXPECT_EQ(t.slotAt(1, 0)->kind, CellKindInline);
    // A format code changes only number slots.
    t.setCellFormat(0, 0, 0);
    EXPECT_EQ(cellText(t, 0, 0), " 7");
    t.setCellFormat(1, 0, 3);
    EXPECT_EQ(cellText(t, 1, 0), "seven");
}

TEST_F(DenseTableTest, ResizeKeepsWhatFitsAndRefusesEmptySizes) {
    DenseSheet t(3, 3, 100, 0);
    t.setCellText(0, 0, vstring("a long text here"));
    t.setCellText(2, 2, vstring("another long text"));
    t.setColumnWidth(0, 250);
    t.setRowFlags(1, rowflag::rowLabel);
    t.resize(0, 2);
    EXPECT_EQ(pendingErrorCode(), err::NonPositiveTableDimension);
    clearError();
    EXPECT_EQ(t.columnCount, 3);
    t.resize(2, 2);
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(t.columnCount, 2);
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(t.layoutColumnCount, 3);
    EXPECT_EQ(t.changeState, 1);
    EXPECT_EQ(t.columnWidth(0), 250);
    EXPECT_EQ(t.rowFlags(1), rowflag::rowLabel);
    EXPECT_EQ(cellText(t, 0, 0), "a long text here");
    EXPECT_EQ(t.stringCellCount(), 1);
}

TEST_F(DenseTableTest, InsertAndDeleteMoveCellsWidthsAndRowFlags) {
    DenseSheet t(2, 2, 100, 0);
    t.setCellText(0, 0, vstring("A"));
    t.setCellText(1, 1, vstring("D"));
    t.setColumnWidth(1, 120);
    t.setRowFlags(1, rowflag::rowLabel);
    t.insertColumnsRows(1, 1, 1, 1);
    EXPECT_EQ(t.columnCount, 3);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(cellText(t, 0, 0), "A");
    EXPECT_EQ(cellText(t, 2, 2), "D");
    EXPECT_EQ(t.columnWidth(1), 100);
    EXPECT_EQ(t.columnWidth(2), 120);
    EXPECT_EQ(t.rowFlags(1), 0);
    EXPECT_EQ(t.rowFlags(2), rowflag::rowLabel);
    // Counts are limited to what lies after the position.
    t.deleteColumnsRows(5, 1, 1, 1);
    EXPECT_EQ(t.columnCount, 1);
    EXPECT_EQ(t.rowCount, 2);
    EXPECT_EQ(cellText(t, 0, 0), "A");
    EXPECT_EQ(t.rowFlags(1), rowflag::rowLabel);
}

TEST_F(DenseTableTest, TrimKeepsTheLastCellsThatHoldSomething) {
    DenseSheet only(4, 5, 100, 0);
    only.setCellText(0, 0, vstring("x"));
    EXPECT_TRUE(only.trimEmpty());
    EXPECT_EQ(only.columnCount, 1);
    EXPECT_EQ(only.rowCount, 1);
    EXPECT_FALSE(only.trimEmpty());

    DenseSheet ruled(4, 5, 100, 0);
    ruled.setRowLine(2);
    EXPECT_TRUE(ruled.trimEmpty());
    EXPECT_EQ(ruled.columnCount, 4);
    EXPECT_EQ(ruled.rowCount, 3);
}

TEST_F(DenseTableTest, FreezingCopiesShownRowsAndTurnsTheHeadingRuleIntoARow) {
    DenseTable source(2, 7, 100, 0);
    for (int r = 0; r < 7; ++r)
        source.setCellText(0, r, vstring(std::to_string(r).c_str()));
    source.setCellText(1, 0, vstring("a long heading"));
    source.headerRuleRow = 4;
    source.setRowFlags(2, rowflag::rowNoPrint);
    source.setRowFlags(5, rowflag::rowRule | rowflag::rowNoScreen);
    source.setTitle(vstring("Output"));
    DenseSheet frozen(source);
    ASSERT_FALSE(errorPending());
    // 6 rows shown in mode 1 and the rule row under the heading.
    EXPECT_EQ(frozen.rowCount, 7);
    EXPECT_EQ(frozen.headerRuleRow, 3);
    const char* expected[] = {"0", "1", "3", "4", "", "5", "6"};
    for (int r = 0; r < 7; ++r)
        EXPECT_EQ(cellText(frozen, 0, r), expected[r]) << r;
    EXPECT_EQ(frozen.cellFlags(1, 4) & cellflag::cellRule, cellflag::cellRule);
    // The rule row's cells carry the rule; its row flags lose the rule bit.
    EXPECT_EQ(frozen.cellFlags(0, 5) & cellflag::cellRule, cellflag::cellRule);
    EXPECT_EQ(frozen.rowFlags(5), 0);
    EXPECT_EQ(cellText(frozen, 1, 0), "a long heading");
    EXPECT_STREQ(frozen.title().text(), "Output");
    EXPECT_EQ(frozen.sheetMode, 1);
}

TEST_F(DenseTableTest, TextOutputAlignsCellsUnderATitleBetweenRules) {
    DenseSheet t(3, 3, 100, 0);
    t.setTitle(vstring("Results"));
    t.setCellTextAligned(0, 0, vstring("left"), 0);
    t.setCellText(1, 0, vstring("mid"));
    t.setCellTextAligned(2, 0, vstring("right"), cellflag::cellRight);
    t.setCellNumberAligned(1, 1, 1.5, 3.1, cellflag::cellRight | cellflag::cellParens);
    t.setCellNumber(2, 1, -2.0, 3.1);
    t.setRowLine(2);
    const std::vector<std::string> expected = {
        "           Results",
        "==============================",
        "left         mid         right",
        "               (1.5)   -2.0",
        "==============================",
    };
    EXPECT_EQ(lines(t), expected);
}

// Text wider than its column spills over empty neighbours; where it would
// touch the next text of its row, the columns from that text on move right,
// in every row, so the columns stay aligned. Three columns of five.
TEST_F(DenseTableTest, TextOutputKeepsWideTextsApart) {
    struct Text {
        int column, row;
        const char* text;
        int flags;
    };
    const int right = cellflag::cellRight;
    struct Case {
        const char* what;
        std::vector<Text> texts;
        std::vector<std::string> expected;
    } cases[] = {
        {"a left text spills over an empty column",
         {{0, 0, "spilling", 0}, {2, 0, "x", 0}},
         {std::string(15, '='), "spilling  x", "", std::string(15, '=')}},
        {"a left text that would touch the next one moves it and its column right",
         {{0, 0, "abcdefg", 0}, {1, 0, "z", 0}, {1, 1, "y", right}},
         {std::string(18, '='), "abcdefg z", "            y", std::string(18, '=')}},
        {"a wide right-justified text ends at its column's end, running left",
         {{0, 0, "ab", 0}, {1, 0, "wide12", right}, {1, 1, "r", right}},
         {std::string(15, '='), "ab  wide12", "         r", std::string(15, '=')}},
        {"a right-justified text running into its left neighbour moves right",
         {{0, 0, "abcd", 0}, {1, 0, "wide12", right}, {2, 0, "n", 0}},
         {std::string(17, '='), "abcd wide12 n", "", std::string(17, '=')}},
        {"right-justified numbers filling their columns get a blank between them",
         {{0, 0, "-1.25", right}, {1, 0, "-2.50", right}, {2, 0, "3", right}},
         {std::string(16, '='), "-1.25 -2.50    3", "", std::string(16, '=')}},
        {"a wide right-justified text in the first column moves the whole table right",
         {{0, 0, "toolong", right}, {0, 1, "ok", right}, {1, 0, "a", 0}},
         {std::string(18, '='), "toolong a", "     ok", std::string(18, '=')}},
    };
    for (const Case& c : cases) {
        DenseTable t(3, 2, 50, 0);
        for (const Text& text : c.texts)
            t.setCellTextAligned(text.column, text.row, vstring(text.text), text.flags);
        EXPECT_EQ(lines(t), c.expected) << c.what;
    }

    // A rule across the columns covers the gutters between them.
    DenseTable ruled(3, 2, 50, 0);
    ruled.setCellTextAligned(0, 0, vstring("abcdefg"), 0);
    ruled.setCellTextAligned(1, 0, vstring("z"), 0);
    ruled.setLineCells(1, 0, 2);
    const std::vector<std::string> withRule = {std::string(18, '='), "abcdefg z",
                                               std::string(18, '=')};
    EXPECT_EQ(lines(ruled), withRule);
}

TEST_F(DenseTableTest, TextOutputOfRulesLabelsAndEmptyTables) {
    // No shown row: the title, a rule and the closing rule.
    DenseTable empty(2, 2, 100, 0);
    empty.setTitle(vstring("Nothing"));
    empty.hideRowsFrom(0);
    const std::vector<std::string> bare = {"      Nothing", std::string(20, '='),
                                           std::string(20, '=')};
    EXPECT_EQ(lines(empty), bare);

    // A heading rule under row 0, a label row whose column-1 text is centred
    // on the rest of the line, and a closing rule.
    DenseTable t(3, 2, 100, 0);
    t.headerRuleRow = 0;
    t.setCellText(0, 0, vstring("h"));
    t.setRowFlags(1, rowflag::rowLabel);
    t.setCellText(1, 1, vstring("label"));
    t.setCellText(2, 1, vstring("never"));
    const std::vector<std::string> labelled = {
        std::string(30, '='), "    h", std::string(30, '='), "                 label",
        std::string(30, '=')};
    EXPECT_EQ(lines(t), labelled);

    // The text object holds the same lines.
    TextObject* text = t.toTextObject();
    ASSERT_NE(text, nullptr);
    std::string joined;
    for (const std::string& line : labelled)
        joined += line + "\r\n";
    EXPECT_EQ(std::string(text->text(), text->textLength()), joined);
    delete text;
}

TEST_F(DenseTableTest, WrappedTextBreaksAtBlanksAndIndentsTheRest) {
    // Four columns: 40 characters, segments of at most 38.
    DenseTable t(4, 1, 100, 0);
    int row = 0;
    const std::string fits(38, 'x');
    t.writeWrappedText(row, vstring(fits.c_str()));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cellText(t, 0, 0), fits);

    row = 1;
    const std::string a(30, 'a'), b(30, 'b'), c(10, 'c');
    t.writeWrappedText(row, vstring((a + " " + b + " " + c).c_str()));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(cellText(t, 0, 1), a);
    EXPECT_EQ(cellText(t, 0, 2), "        " + b);
    EXPECT_EQ(cellText(t, 0, 3), "        " + c);
    EXPECT_EQ(t.cellFlags(0, 3), 0);

    // Without a break within 15 characters the text is cut at the width.
    row = 4;
    const std::string solid(50, 'z');
    t.writeWrappedText(row, vstring(solid.c_str()));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(cellText(t, 0, 4), std::string(38, 'z'));
    EXPECT_EQ(cellText(t, 0, 5), "        " + std::string(12, 'z'));

    // A table narrower than the indentation still finishes.
    DenseTable narrow(1, 1, 50, 0);
    row = 0;
    narrow.writeWrappedText(row, vstring("abcdefghij"));
    EXPECT_FALSE(errorPending());
    EXPECT_GT(row, 0);
}

TEST_F(DenseTableTest, TotalWidthCountsLayoutColumns) {
    DenseTable t(2, 1, 100, 0);
    t.layoutColumnCount = 4;
    EXPECT_EQ(t.totalWidth(-1), 200);
    EXPECT_EQ(t.totalWidth(1), 100);
    t.hideRowsFrom(t.rowCount);
    EXPECT_EQ(t.rowFlags(0), 0);
}

} // namespace
