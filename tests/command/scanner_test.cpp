// scanner_test.cpp - tests of the expression-line scanner.
//
// Each line is scanned to the end and its tokens written one after another
// as text: a symbol token shows its symbol's name, a number its value, a
// keyword or error token its code, so a whole line is checked at once.
#include "command/line_runner.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "command/startup.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

std::string describe(int token) {
    char buffer[64];
    switch (token) {
    case Token::NUMBER:
        if (isNA(tokenValue.number)) return std::isinf(tokenValue.number) ? "NUM(inf)" : "NUM(NA)";
        std::snprintf(buffer, sizeof buffer, "NUM(%.17g)", tokenValue.number);
        return buffer;
    case Token::STRING:
        return "STR(" + std::string(tokenValue.symbol->name.text()) + ")";
    case Token::NAME:
        return "NAME(" + std::string(tokenValue.symbol->name.text()) + ")";
    case Token::SCALARMEMBER:
        return "SMEM(" + std::string(tokenValue.symbol->name.text()) + ")";
    case Token::MATRIXMEMBER:
        return "MMEM(" + std::string(tokenValue.symbol->name.text()) + ")";
    case Token::EOL:
        return "EOL";
    case Token::SCANERROR:
        std::snprintf(buffer, sizeof buffer, "ERR(%d)", tokenValue.code);
        return buffer;
    default:
        break;
    }
    if (token > 0 && token < 128) return std::string(1, static_cast<char>(token));
    std::snprintf(buffer, sizeof buffer, "T%d(%d)", token, tokenValue.code);
    return buffer;
}

class ScannerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override { clearError(); }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        clearError();
    }

    // The tokens of the text up to the end of the input, blank-separated.
    std::string scan(const std::string& text) {
        scanner_.setText(vstring(text.data(), static_cast<int>(text.size())));
        scanner_.restart();
        std::string out;
        for (int guard = 0; guard < 10000; ++guard) {
            int token = scanner_.runScanner();
            if (token == Token::END || token == Token::ABORTED) {
                out += token == Token::END ? "END" : "ABORTED";
                return out;
            }
            out += describe(token) + " ";
        }
        return out + "RUNAWAY";
    }

    void makeWorkfileWithSeries(const char* name) {
        ASSERT_NE(makeNewWorkfile(0, "1990", "1999", ""), nullptr);
        new series(vstring(name), 1, 1);
        ASSERT_FALSE(errorPending());
    }

    ExecutionHandler handler_{static_cast<Program*>(nullptr)};
    MyScan scanner_;
};

TEST_F(ScannerTest, NumbersAndTheMissingValue) {
    struct Case {
        const char* line;
        const char* tokens;
    } cases[] = {
        {"=1.5E-3", "T267(267) NUM(0.0015) EOL END"},
        {"= .5 12", "T267(267) NUM(0.5) NUM(12) EOL END"},
        {"= 2e+2 3E2", "T267(267) NUM(200) NUM(300) EOL END"},
        // An exponent without digits is not part of the number.
        {"= 4e", "T267(267) NUM(4) NAME(E) EOL END"},
        {"= NA na", "T267(267) NUM(NA) NUM(NA) EOL END"},
        {"= NAB", "T267(267) NAME(NAB) EOL END"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(scan(c.line), c.tokens) << c.line;
        EXPECT_FALSE(errorPending()) << c.line;
        clearError();
    }
}

TEST_F(ScannerTest, ANumberFollowedByAStrayDotIsASyntaxError) {
    // "1." is the number 1; the dot takes no rule, and the rest of the line goes.
    EXPECT_EQ(scan("= 1. + 2"), "T267(267) NUM(1) ERR(14) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
}

TEST_F(ScannerTest, OperatorsRelationsAndKeywords) {
    EXPECT_EQ(scan("= a >= b <= c == d <> e >< f > g < h"),
              "T267(267) NAME(A) T269(269) NAME(B) T270(270) NAME(C) T271(271) NAME(D) "
              "T272(272) NAME(E) T272(272) NAME(F) T273(273) NAME(G) T274(274) NAME(H) EOL END");
    EXPECT_EQ(scan("= (1+2)*3-4/5^6,7"), "T267(267) ( NUM(1) + NUM(2) ) * NUM(3) - NUM(4) / "
                                         "NUM(5) ^ NUM(6) , NUM(7) EOL END");
    // Keywords of the expression table carry their row's value.
    EXPECT_EQ(scan("= abs(x) and @date"),
              "T267(267) T293(700) ( NAME(X) ) T276(276) T294(1321) EOL END");
    EXPECT_EQ(scan("IF x > 1 THEN"), "T283(283) NAME(X) T273(273) NUM(1) T286(286) EOL END");
    EXPECT_EQ(scan("else"), "T285(1201) EOL END");
    EXPECT_FALSE(errorPending());
}

TEST_F(ScannerTest, AssignmentsAtTheStartOfALine) {
    makeWorkfileWithSeries("X");
    new series(vstring("Y"), 1, 1);
    ASSERT_FALSE(errorPending());
    // The first "=" assigns; a later one compares.
    EXPECT_EQ(scan("y = x = 1"), "NAME(Y) = NAME(X) = NUM(1) EOL END");
    EXPECT_EQ(scan("  x=2"), "NAME(X) = NUM(2) EOL END");
    EXPECT_FALSE(errorPending());
    // A name that no object has cannot be assigned without a declaration word.
    EXPECT_EQ(scan("z = 1"), "ERR(169) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::NotDefinedOrIllegalCommand);
    EXPECT_STREQ(errorMessageText().text(), "Z is not defined or is an illegal command");
}

TEST_F(ScannerTest, DeclarationWordsAndAssignmentsToThem) {
    EXPECT_EQ(scan("matrix(2) m"), "T258(1406) ( NUM(2) ) NAME(M) EOL END");
    // Written as an assignment, the word is a name, not a declaration word.
    EXPECT_EQ(scan("matrix(2) = 3"), "NAME(MATRIX) ( NUM(2) ) = NUM(3) EOL END");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(scan("MATRIX = 3"), "ERR(169) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::NotDefinedOrIllegalCommand);
}

TEST_F(ScannerTest, ForLoopsOverWordsAndOverNumbers) {
    EXPECT_EQ(scan("FOR %c A B C"), "T282(282) STR(SLITERAL*%c*) STR(SLITERAL*A B C*) EOL END");
    EXPECT_EQ(scan("for %c x y ' list ends"),
              "T282(282) STR(SLITERAL*%c*) STR(SLITERAL*x y *) EOL END");
    EXPECT_EQ(scan("FOR !i = 1 TO 3 step 2"),
              "T282(282) NAME(!I) = NUM(1) T287(287) NUM(3) T284(284) NUM(2) EOL END");
    EXPECT_FALSE(errorPending());
}

TEST_F(ScannerTest, StringLiteralsAndComments) {
    EXPECT_EQ(scan("= \"A b\" + \"\""), "T267(267) STR(SLITERAL*A b*) + STR(SLITERAL**) EOL END");
    // A quote inside a comment opens nothing.
    EXPECT_EQ(scan("= 1 ' it's \"here"), "T267(267) NUM(1) EOL END");
    EXPECT_FALSE(errorPending());
    // A line beginning with "@" is skipped whole.
    EXPECT_EQ(scan("@echo this"), "END");
}

TEST_F(ScannerTest, UnclosedQuotesAndParentheses) {
    EXPECT_EQ(scan("= \"abc"), "T267(267) STR(SLITERAL*abc*) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedQuotes);
    clearError();
    EXPECT_EQ(scan("= (1 + 2"), "T267(267) ( NUM(1) + NUM(2) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedParenthesis);
    clearError();
    EXPECT_EQ(scan("= 1 + 2)"), "T267(267) NUM(1) + NUM(2) ) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedParenthesis);
}

TEST_F(ScannerTest, VariableWordsAndComputedNames) {
    EXPECT_EQ(scan("= !x + %name + {%a}b + s_%v + s{!i}"),
              "T267(267) NAME(!X) + NAME(%NAME) + NAME({%A}B) + NAME(S_%V) + NAME(S{!I}) EOL END");
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(handler_.findVariable("!X")->type, SymbolNumberVariable);
    EXPECT_EQ(handler_.findVariable("%name")->type, SymbolStringVariable);
    EXPECT_EQ(handler_.findVariable("S_%V")->type, SymbolComputedName);
    // A bare sign is no variable.
    EXPECT_EQ(scan("= ! x"), "T267(267) ERR(14) EOL END");
}

TEST_F(ScannerTest, NamesTooLongForObjects) {
    // 25 characters: error 17 where a statement starts, else error 201.
    EXPECT_EQ(scan("ABCDEFGHIJKLMNOPQRSTUVWXY + 1"), "ERR(17) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::IllegalOrReservedName);
    clearError();
    EXPECT_EQ(scan("= ABCDEFGHIJKLMNOPQRSTUVWXY"), "T267(267) ERR(201) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::UnrecognizedName);
}

TEST_F(ScannerTest, MemberWords) {
    // Without a workfile the member word fails quietly with the value 20.
    EXPECT_EQ(scan("= eq1.@r2"), "T267(267) NAME(EQ1) . ERR(20) EOL END");
    EXPECT_FALSE(errorPending());
    makeWorkfileWithSeries("X");
    // No object EQ1: the equation members answer.
    EXPECT_EQ(scan("= eq1.@r2 + eq1.@coefs"),
              "T267(267) NAME(EQ1) . SMEM(@R2) + NAME(EQ1) . MMEM(@COEFS) EOL END");
    EXPECT_FALSE(errorPending());
}

TEST_F(ScannerTest, BytesNoRuleTakes) {
    // Every byte from 128 up is a letter of the code page, inside a word or
    // at its start.
    EXPECT_EQ(scan("= \x80x"), "T267(267) NAME(\x80X) EOL END");
    EXPECT_EQ(scan("= \xE9"), "T267(267) NAME(\xE9) EOL END");
    // In a string and in a comment they are kept and skipped like any text.
    EXPECT_EQ(scan("= \"\xE9t\xE9 \xA0\" ' caf\xE9"),
              "T267(267) STR(SLITERAL*\xE9t\xE9 \xA0*) EOL END");
    EXPECT_EQ(scan("FOR %c \xE9 b\xE9 ' \xE9"),
              "T282(282) STR(SLITERAL*%c*) STR(SLITERAL*\xE9 b\xE9 *) EOL END");
    EXPECT_EQ(scan("= caf\xE9 + \xFFt\x9B"), "T267(267) NAME(CAF\xE9) + NAME(\xFFT\x9B) EOL END");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(scan("= 1 ; 2"), "T267(267) NUM(1) ERR(14) EOL END");
    clearError();
    // A NUL byte reads as the end of a line.
    EXPECT_EQ(scan(std::string("= 1\0= 2", 7)), "T267(267) NUM(1) EOL T267(267) NUM(2) EOL END");
    EXPECT_FALSE(errorPending());
}

TEST_F(ScannerTest, LongLinesAndLongLiterals) {
    // 2,000 digits are one number too large for a double: an overflow.
    EXPECT_EQ(scan("= " + std::string(2000, '9')), "T267(267) ERR(60) EOL END");
    EXPECT_EQ(pendingErrorCode(), err::Overflow);
    clearError();
    // A token as long as the buffer aborts the scan.
    EXPECT_EQ(scan(std::string(2048, '1')), "ABORTED");
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    clearError();
    // Over the limit the text is refused and nothing is scanned.
    scanner_.setText(vstring(std::string(2049, '1').c_str()));
    EXPECT_EQ(pendingErrorCode(), err::LineTooLong);
    // The message gives the line's length and the limit.
    EXPECT_STREQ(errorMessageText().text(), "Maximum line length for matrix expression exceeded "
                                            "(2049 characters; an expression line holds at most "
                                            "2048)");
    EXPECT_TRUE(scanner_.source().empty());
    scanner_.restart();
    EXPECT_EQ(scanner_.runScanner(), Token::END);
}

} // namespace
