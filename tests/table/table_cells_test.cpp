// table_cells_test.cpp - number formats and texts of cells, digits settings, text bars.
#include "core/na.h"
#include "core/pending_error.h"
#include "table/table_cells.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string textOf(const cell& c, int raw = 0) {
    vstring out;
    if (!c.text(out, raw)) return "<none>";
    return out.text();
}

valCell number(double x, int width, int decimals, std::uint8_t flags = cellflag::cellCentre) {
    valCell c;
    c.number = x;
    c.width = static_cast<std::int8_t>(width);
    c.decimals = static_cast<std::uint8_t>(decimals);
    c.flags = flags;
    return c;
}

TEST(NumberCellTest, FormatsByWidthAndDecimals) {
    struct Case {
        double x;
        int width, decimals;
        std::uint8_t flags;
        const char* expected;
    } cases[] = {
        // Width 0: the general form with up to 14 significant digits.
        {1.0 / 3.0, 0, 0, cellflag::cellCentre, "0.33333333333333"},
        {2.0 / 3.0, 0, 0, cellflag::cellCentre, "0.66666666666667"},
        {1234.5, 0, 0, cellflag::cellCentre, "1234.5"},
        // Width above 0: exactly the decimals, whatever the size; the field
        // is as wide as the number needs, at least two digits before the point.
        {1.5, 3, 2, cellflag::cellCentre, " 1.50"},
        {1234.5678, 3, 2, cellflag::cellRight, "1234.57"},
        {0.004, 3, 2, cellflag::cellRight, "0.00"},
        {-1.5, 3, 1, cellflag::cellCentre, "-1.5"},
        // Parentheses: a leading blank stays in front of the opening one.
        {1.5, 3, 1, cellflag::cellParens, " (1.5)"},
        {-1.5, 3, 1, cellflag::cellParens, "(-1.5)"},
        // Right-justified: one leading blank goes.
        {1.5, 3, 1, cellflag::cellRight, "1.5"},
        {-1.5, 3, 1, cellflag::cellRight, "-1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(textOf(number(c.x, c.width, c.decimals, c.flags)), c.expected);
    }
}

TEST(NumberCellTest, NegativeWidthFitsTheFieldAndFallsBackToExponents) {
    const std::string small = textOf(number(1.5, -10, 0));
    EXPECT_EQ(small.size(), 10u);
    EXPECT_NE(small.find("1.5"), std::string::npos);
    EXPECT_EQ(small.find('e'), std::string::npos);
    const std::string large = textOf(number(1.5e20, -10, 0));
    EXPECT_LE(large.size(), 10u);
    EXPECT_NE(large.find_first_of("eE"), std::string::npos) << large;
}

TEST(NumberCellTest, RawTextIsTheFullValueAndEmptyForNA) {
    EXPECT_EQ(textOf(number(1.0 / 3.0, 3, 2), 1), "0.333333333333");
    EXPECT_EQ(textOf(number(NA, 3, 2), 1), "");
    // A bare numeric cell is empty and NA.
    numCell bare(CellKindMatrix);
    EXPECT_TRUE(bare.isEmpty());
    EXPECT_TRUE(isNA(bare.value()));
    EXPECT_EQ(textOf(bare), "");
}

TEST(NumberCellTest, DigitsSettingsAndFormatCodes) {
    struct Case {
        double digits;
        int width, decimals;
    } settings[] = {{12.3, 12, 3}, {-8.0, -8, 0}, {9.6, 9, 6}, {3.0, 3, 0}, {0.5, 0, 0},
                    {2.0, 2, 0}};
    for (const Case& c : settings) {
        SCOPED_TRACE(c.digits);
        valCell v;
        v.setNumber(1.0, c.digits);
        EXPECT_EQ(v.width, c.width);
        EXPECT_EQ(v.decimals, c.decimals);
    }
    // Digits 0 keeps the format.
    valCell kept = number(1, 5, 4);
    kept.setNumber(2.0, 0);
    EXPECT_EQ(kept.width, 5);
    EXPECT_EQ(kept.decimals, 4);
    EXPECT_EQ(kept.number, 2.0);
    // Codes: negative fits into -code characters, otherwise 12 wide with code decimals.
    valCell coded;
    coded.setNumberFormat(-7);
    EXPECT_EQ(coded.width, -7);
    EXPECT_EQ(coded.decimals, 0);
    coded.setNumberFormat(3);
    EXPECT_EQ(coded.width, 12);
    EXPECT_EQ(coded.decimals, 3);
}

TEST(TextCellTest, TextsNumbersAndExport) {
    strCell s;
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(textOf(s), "");
    s.setText(vstring("a longer text"));
    EXPECT_FALSE(s.isEmpty());
    // A number becomes its text under the digits setting.
    s.setNumber(2.5, 3.1);
    EXPECT_EQ(textOf(s), "2.5");
    s.setText(vstring());
    EXPECT_TRUE(s.isEmpty());

    inlineCell in;
    in.setText(vstring("12345678901"));
    EXPECT_EQ(textOf(in), "123456789");

    // Export: short texts inline (kind 5), from ten characters a string of
    // the table's (kind 1); the protected flag is dropped.
    CellStrings strings;
    strCell longer;
    longer.flags = cellflag::cellProtected | cellflag::cellRight;
    longer.setText(vstring("ten chars!"));
    DenseCell slot;
    longer.exportTo(slot, strings);
    EXPECT_EQ(slot.kind, CellKindString);
    EXPECT_EQ(slot.flags, cellflag::cellRight);
    ASSERT_NE(strings.at(slotStringHandle(slot)), nullptr);
    EXPECT_EQ(*strings.at(slotStringHandle(slot)), "ten chars!");
    longer.setText(vstring("nine char"));
    longer.exportTo(slot, strings);
    EXPECT_EQ(slot.kind, CellKindInline);
    EXPECT_STREQ(reinterpret_cast<const char*>(slot.payload), "nine char");
}

TEST(GraphCellTest, MarksOnTheScale) {
    graphCell point;
    EXPECT_FALSE(point.skipWhenEmpty());
    point.marks[3] = 0;   // origin at the left edge
    point.marks[0] = 253; // the point at the right edge
    vstring out;
    point.textForWidth(out, 11);
    EXPECT_STREQ(out.text(), "|         *");

    // A bar from one end of the scale to the other over a centred origin:
    // z = 11 x 127 / 253 = 5, the ends map to 0 and 10.
    graphCell bar;
    bar.marks[3] = 127;
    bar.marks[1] = 0;
    bar.marks[2] = 253;
    bar.textForWidth(out, 11);
    EXPECT_STREQ(out.text(), "*****|*****");
    EXPECT_EQ(textOf(bar), "<none>");
}

} // namespace
