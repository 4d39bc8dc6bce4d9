// error_codes_test.cpp - the named error codes agree with the message table.
//
// The names and the table come from one list, so a name cannot point at a
// missing row; what can still go wrong is a row added out of order or twice
// (the lookup is a binary search), a code without text that collides with a
// row, and raiseErrorIfNone overwriting the first cause.
#include "core/error_codes.h"
#include "core/pending_error.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>
#include <vector>

namespace {

struct Row {
    int code;
    std::string_view name;
};

const std::vector<Row> tableRows = {
#define ERROR_MESSAGE(code, name, text) {code, #name},
#include "resources/error_messages.inc"
#undef ERROR_MESSAGE
};

const std::vector<Row> codesWithoutText = {
#define ERROR_CODE_ROW(code, name) {code, #name},
    ERROR_CODES_WITHOUT_TEXT(ERROR_CODE_ROW)
#undef ERROR_CODE_ROW
};

TEST(ErrorCodesTest, TableRowsAreStrictlyAscending) {
    ASSERT_FALSE(tableRows.empty());
    for (std::size_t i = 1; i < tableRows.size(); ++i)
        EXPECT_LT(tableRows[i - 1].code, tableRows[i].code)
            << tableRows[i - 1].name << " and " << tableRows[i].name;
}

TEST(ErrorCodesTest, EveryRowIsFoundByItsCode) {
    for (const Row& row : tableRows)
        EXPECT_FALSE(errorTableText(row.code).empty()) << row.name << " = " << row.code;
}

TEST(ErrorCodesTest, CodesWithoutTextHaveNoRowAndAreDistinct) {
    std::set<int> seen;
    for (const Row& row : tableRows)
        seen.insert(row.code);
    for (const Row& row : codesWithoutText) {
        EXPECT_TRUE(errorTableText(row.code).empty()) << row.name << " = " << row.code;
        EXPECT_TRUE(seen.insert(row.code).second) << row.name << " = " << row.code << " is taken";
    }
}

// Codes and texts checked against the table as written by hand.
TEST(ErrorCodesTest, NamesCarryTheirCodeAndText) {
    struct Case {
        int code;
        int expected;
        std::string_view text;
    };
    const Case cases[] = {
        {err::UserBreak, 1, "User Break"},
        {err::OutOfMemory, 4, "Out of memory"},
        {err::MatrixSizeError, 19, "Matrix size error"},
        {err::MatrixSizeErrorOnAppend, 125, "Matrix size error"},
        {err::IllegalLagSpecificationNamed, 428, "Illegal lag specification "},
        {err::FunctionGivenOutOfRangeArgument, 68, " function given an out of range argument"},
        {err::NotASeries, 805, "is not a series"},
        {err::InternalError, 500, "Internal Error"},
        {err::RegnameNeedsIlong, 1162,
         "To use REGNAME= option, REG input list must have a ILONG= option which is at least obs "
         "+ forecast"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.code, c.expected) << c.text;
        EXPECT_EQ(errorTableText(c.code), c.text) << c.expected;
    }
    EXPECT_EQ(err::SilentStop, 999);
    EXPECT_EQ(err::InternalFault, 200);
}

TEST(ErrorCodesTest, RaiseErrorIfNoneKeepsTheFirstCause) {
    clearError();
    raiseErrorIfNone(err::ErrorReadingFile);
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
    raiseErrorIfNone(err::OutOfMemory);
    EXPECT_EQ(pendingErrorCode(), err::ErrorReadingFile);
    clearError();
}

} // namespace
