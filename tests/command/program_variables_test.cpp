// program_variables_test.cpp - tests of symbol tables, variable names and substitution.
//
// Variables are set through the handler's own operations (the assignment
// !x = 3 belongs to the evaluator) and read back through the line runner's
// substitution entry points, which run the table and then the closing step.
#include "command/line_runner.h"
#include "command/program_variables.h"
#include "command/scanner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "numeric/scalar.h"
#include "command/startup.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ProgramVariablesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { startEngine(nullptr); }
    void SetUp() override { clearError(); }
    void TearDown() override {
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        clearError();
    }

    void setNumber(const char* name, double x) {
        Symbol* s = handler_.declareVariable(name, 0);
        ASSERT_FALSE(errorPending()) << name;
        s->flags |= SymbolHoldsNumber;
        static_cast<Scalar*>(s->valueObject)->value = x;
    }
    void setString(const char* name, const char* text) {
        handler_.setStringVariable(name, text);
        ASSERT_FALSE(errorPending()) << name;
    }
    std::string plain(const char* text) {
        vstring s(text);
        handler_.substitutePercents(s);
        return s.text();
    }
    std::string braces(const char* text) {
        vstring s(text);
        handler_.substituteBraces(s);
        return s.text();
    }

    ExecutionHandler handler_{static_cast<Program*>(nullptr)};
};

TEST(SymbolTableTest, HashShiftsAndFoldsTheTopBits) {
    struct Case {
        const char* name;
        std::uint32_t hash;
    } cases[] = {
        {"A", 65},
        {"AB", 1106}, // 65 * 16 + 66
        // The seventh and eighth characters push bits into the top four.
        {"ABCDEFGH", 108568296},
        {"!TOTAL", 40454236},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SymbolTable::hash(c.name, static_cast<int>(std::strlen(c.name))), c.hash)
            << c.name;
}

TEST(SymbolTableTest, FindReadsNamesInUpperCaseWithoutBlanks) {
    SymbolTable table(257);
    Symbol* abc = table.add("ABC", SymbolNewName);
    EXPECT_EQ(table.find(" abc\t"), abc);
    EXPECT_EQ(table.find("ABCD"), nullptr);
    // A name is stored as given, so one with small letters is never found.
    table.add("SLITERAL*ab*", SymbolStringLiteral);
    EXPECT_EQ(table.find("SLITERAL*ab*"), nullptr);
    // Many names in few buckets: each is still found, the newest first.
    SymbolTable one(1);
    for (int i = 0; i < 300; ++i)
        one.add(vstring(("N" + std::to_string(i)).c_str()), SymbolNewName);
    for (int i = 0; i < 300; ++i) {
        Symbol* s = one.find(vstring(("n" + std::to_string(i)).c_str()));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(std::string(s->name.text()), "N" + std::to_string(i));
    }
    Symbol* older = one.find("N7");
    Symbol* newer = one.add("N7", SymbolNewName);
    EXPECT_NE(older, newer);
    EXPECT_EQ(one.find("N7"), newer);
}

TEST(SymbolTableTest, ValuesOfNumberAndStringVariables) {
    SymbolTable table(1);
    Symbol* n = table.add("!N", SymbolNumberVariable);
    Symbol* s = table.add("%S", SymbolStringVariable);
    // A number variable reads as a number only once it holds one.
    EXPECT_EQ(table.numberValue("!N"), nullptr);
    n->flags |= SymbolHoldsNumber;
    ASSERT_NE(table.numberValue("!n"), nullptr);
    EXPECT_EQ(*table.numberValue("!n"), 0.0);
    ASSERT_NE(table.stringValue("%s"), nullptr);
    EXPECT_TRUE(table.stringValue("%s")->empty());
    EXPECT_EQ(table.stringValue("!N"), nullptr);
    EXPECT_EQ(table.numberValue("%S"), nullptr);
    (void)s;
    table.clear();
    EXPECT_EQ(table.find("!N"), nullptr);
}

TEST_F(ProgramVariablesTest, AGrowingTableFindsEveryNameAndTheNewestOfTwinsFirst) {
    // Two symbols of one name (a literal's, say) stand in the table before it
    // grows several times over; the newer is still the one found.
    SymbolTable table(257);
    Symbol* older = table.add("%TWIN", SymbolStringVariable);
    Symbol* newer = table.add("%TWIN", SymbolStringVariable);
    std::vector<Symbol*> added;
    for (int i = 0; i < 20000; ++i)
        added.push_back(table.add(vstring(("%V" + std::to_string(i)).c_str()), SymbolStringVariable));
    EXPECT_GT(table.bucketCount(), 257);
    EXPECT_EQ(table.find("%twin"), newer);
    EXPECT_NE(older, newer);
    for (int i = 0; i < 20000; i += 997)
        EXPECT_EQ(table.find(vstring(("%v" + std::to_string(i)).c_str())), added[i]) << i;
    EXPECT_EQ(table.find("%V20000"), nullptr);
}

TEST_F(ProgramVariablesTest, PlainSubstitution) {
    setString("%V", "ABC");
    setString("%1", "X");
    setNumber("!N", 3);
    setNumber("!H", 2.5);
    setNumber("!B", 1e20);
    setNumber("!M", NA);
    setNumber("!T", 1.0 / 3.0);
    setNumber("!L", -2147483648.0);
    setNumber("!W", 4294967296.0);
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"series s_%v", "series s_ABC"},
        {"x = !n + !H*!n", "x = 3 + 2.5*3"},
        {"!b", "1E+20"},
        {"!m", "NA"},
        {"!t", "0.333333333333"},
        {"!l !w", "-2147483648 4294967296"},
        {"%v%v", "ABCABC"},
        // An unknown name falls back to its first two characters.
        {"a%10b", "aX0b"},
        {"%1abc", "Xabc"},
        // Undefined: a string variable vanishes, a number variable stays.
        {"series s_%U", "series s_"},
        {"y = !z + %1", "y = !z + X"},
        {"  %v  ", "ABC"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain(c.text), c.result) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST_F(ProgramVariablesTest, BraceSubstitution) {
    setString("%V", "ABC");
    setString("%A", "{%v}");
    setNumber("!N", 3);
    setNumber("!B", 1e20);
    setNumber("!T", 1.0 / 3.0);
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"s_{%v}_x", "s_ABC_x"},
        {"{ !n }", "3"},
        {"{!b}", "1e+20"},
        {"{!t}", "0.3333333333"},
        // A replacement that holds braces is replaced in turn.
        {"{%a}", "ABC"},
        {"{%u}y", "y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(braces(c.text), c.result) << c.text;
        EXPECT_FALSE(errorPending()) << c.text;
    }
}

TEST_F(ProgramVariablesTest, BadBraces) {
    struct Case {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"{x}", err::NotValidStringOrScalarName,
         "X is not a valid string or automatic scalar name"},
        {"}{%v}", err::UnmatchedBraces, "Unmatched curly braces or bad replacement in }{%v}"},
        {"{%v", err::UnmatchedBraces, "Unmatched curly braces or bad replacement in {%v"},
    };
    for (const Case& c : cases) {
        braces(c.text);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        EXPECT_STREQ(errorMessageText().text(), c.message) << c.text;
        clearError();
    }
}

TEST_F(ProgramVariablesTest, AValueHoldingItsOwnNameEnds) {
    setString("%S", "%s!");
    setString("%R", "{%r}");
    plain("a %s");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedBraces);
    clearError();
    braces("{%R}");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedBraces);
}

TEST_F(ProgramVariablesTest, AValueThatGrowsStopsAtTheStringLimit) {
    // Each pass doubles the text; the pass that would go past 65535
    // characters ends the substitution with error 103, which names the text
    // as it was written, not the 64 KB it had grown to.
    setString("%A", "%a%a");
    plain("x %a");
    EXPECT_EQ(pendingErrorCode(), err::UnmatchedBraces);
    EXPECT_STREQ(errorMessageText().text(), "Unmatched curly braces or bad replacement in x %a");
    clearError();
    setString("%B", "{%b}{%b}");
    braces("y {%b}");
    EXPECT_STREQ(errorMessageText().text(), "Unmatched curly braces or bad replacement in y {%b}");
    clearError();
    // Growing up to the limit itself is fine.
    setString("%C", std::string(65535 - 2, 'c').c_str());
    EXPECT_EQ(plain("%c").size(), 65533u);
    EXPECT_EQ(plain("ab%c").size(), 65535u);
    EXPECT_FALSE(errorPending());
    // A value that names no variable and is simply too long says so, with
    // the length the line would have and the limit.
    plain("abc%c");
    EXPECT_EQ(pendingErrorCode(), err::LineTooLong);
    EXPECT_STREQ(errorMessageText().text(),
                 "Maximum line length for matrix expression exceeded (65536 characters once its "
                 "program variables are replaced; a line holds at most 65535)");
    clearError();
    braces("abc{%c}");
    EXPECT_EQ(pendingErrorCode(), err::LineTooLong);
}

TEST_F(ProgramVariablesTest, ValidVariableNames) {
    struct Case {
        const char* name;
        int kind;
        int valid;
    } cases[] = {
        {"!X", NumberVariableName, 1},
        {"!1", NumberVariableName, 1},
        {"%0", StringVariableName, 1},
        {"!_A$", NumberVariableName, 1},
        {"%A", NumberVariableName, 0},
        {"!", NumberVariableName, 0},
        {"!A-B", NumberVariableName, 0},
        {"!ABCDEFGHIJKLMNOPQRSTUVW", NumberVariableName, 1}, // 24 characters
        {"!ABCDEFGHIJKLMNOPQRSTUVWX", NumberVariableName, 0},
        {"A-B", AnyVariableName, 1},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", AnyVariableName, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidVariableName(c.name, c.kind, true), c.valid) << c.name;
        EXPECT_FALSE(errorPending()) << c.name;
        EXPECT_EQ(isValidVariableName(c.name, c.kind, false), c.valid) << c.name;
        EXPECT_EQ(pendingErrorCode(), c.valid ? 0 : 17) << c.name;
        if (!c.valid) {
            EXPECT_EQ(std::string(errorMessageText().text()),
                      std::string(c.name) + " is an illegal or reserved name");
        }
        clearError();
    }
    // Nothing is valid while an error is pending.
    raiseError(err::SyntaxError);
    EXPECT_EQ(isValidVariableName("!X", NumberVariableName, true), 0);
}

TEST_F(ProgramVariablesTest, ClassifyingNames) {
    ASSERT_NE(makeNewWorkfile(0, "1990", "1999", ""), nullptr);
    new series(vstring("X"), 1, 1);
    ASSERT_FALSE(errorPending());
    setString("%V", "X");
    struct Case {
        const char* name;
        int given;
        int type;
        int extra;
    } cases[] = {
        {"ANY", SymbolStringLiteral, SymbolStringLiteral, 0},
        {"!A", 0, SymbolNumberVariable, 0},
        {"%A", 0, SymbolStringVariable, 0},
        // An existing object: the type word of its class (SERIES).
        {"X", 0, 1415, 0},
        {"Y", 0, SymbolNewName, 0},
        {"12.5", 0, SymbolNumberText, 0},
        // A computed name is classified by what it names now.
        {"{%V}", 0, SymbolComputedName, 1415},
        {"Z%V", 0, SymbolComputedName, SymbolNewName},
        {"!A!B", 0, SymbolComputedName, SymbolNewName},
    };
    for (const Case& c : cases) {
        int extra = 0;
        EXPECT_EQ(classifyName(c.name, c.given, nullptr, &extra), c.type) << c.name;
        EXPECT_EQ(extra, c.extra) << c.name;
        EXPECT_FALSE(errorPending()) << c.name;
    }
    // A computed name whose substitution fails names a new object.
    int extra = 0;
    EXPECT_EQ(classifyName("A{!Q}", 0, nullptr, &extra), SymbolComputedName);
    EXPECT_EQ(extra, SymbolNewName);
    EXPECT_FALSE(errorPending());
    // Too long for an object: 17 where a statement starts, else 201.
    const char* longName = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    atStatementStart = 1;
    EXPECT_EQ(classifyName(longName, 0, nullptr, &extra), 0);
    EXPECT_EQ(pendingErrorCode(), err::IllegalOrReservedName);
    clearError();
    atStatementStart = 0;
    EXPECT_EQ(classifyName(longName, 0, nullptr, &extra), 0);
    EXPECT_EQ(pendingErrorCode(), err::UnrecognizedName);
    EXPECT_EQ(std::string(errorMessageText().text()),
              std::string(longName) + " is an unrecognized function or variable");
    atStatementStart = 1;
}

TEST_F(ProgramVariablesTest, DeclaringFindsTheSameSymbolWhateverTheCase) {
    Symbol* x = handler_.declareVariable("!X", 0);
    EXPECT_EQ(handler_.findVariable("!x"), x);
    EXPECT_EQ(handler_.declareVariable("!X", 0), x);
    EXPECT_EQ(x->type, SymbolNumberVariable);
    // A new name takes the type it is declared with later.
    Symbol* y = handler_.declareVariable("Y", 0);
    EXPECT_EQ(y->type, SymbolNewName);
    EXPECT_EQ(handler_.declareVariable("Y", SymbolScalarMember), y);
    EXPECT_EQ(y->type, SymbolScalarMember);
    // Cleared with the handler's variables.
    handler_.reset(true);
    EXPECT_EQ(handler_.findVariable("!X"), nullptr);
}

TEST_F(ProgramVariablesTest, ProgramArgumentsAreSubstitutedInLaterLines) {
    bindProgramArguments(handler_, "abc \"d e\" f(1, 2)");
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(plain("statusline first %0"), "statusline first abc");
    EXPECT_EQ(plain("statusline %1-%0 %2 %3."), "statusline \"d e\"-abc f(1, 2) .");
    EXPECT_EQ(braces("s{%2}"), "sf(1, 2)");
}

} // namespace
