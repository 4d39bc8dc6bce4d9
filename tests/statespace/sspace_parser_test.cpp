// sspace_parser_test.cpp - the state space specification language: the equation splitter,
// error terms, the line kinds and the name lists and counts of a parse, and the name
// filter over long lists.
#include "workfile_file_fixture.h"

#include "core/pending_error.h"
#include "numeric/matrix.h"
#include "statespace/sspace_parser.h"
#include "statespace/state_space.h"
#include "workfile/series.h"

#include <memory>
#include <string>

namespace {

class SspaceParserTest : public WorkfileFileTest {
  protected:
    SspaceParserTest() : WorkfileFileTest("quarix-sspace-parse-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        annualWorkfile("1951", "2000");
    }
    // Parses the text; the pending error code (cleared), 0 when none.
    int parse(StateSpace& ss, const char* text) {
        ss.setText(text, static_cast<std::uint32_t>(std::strlen(text)));
        ss.parseSpecification();
        last_ = std::string(errorMessageText().text());
        const int code = pendingErrorCode();
        clearError();
        return code;
    }
    std::string last_;
};

TEST_F(SspaceParserTest, SplitsEquationTexts) {
    const struct {
        const char* text;
        const char* lhs;
        const char* rhs;
        const char* term;
        const char* list;
    } cases[] = {
        {"Y = C(1) + SV1 + [VAR = EXP(C(2))]", "Y", "C(1) + SV1", "VAR = EXP(C(2))", ""},
        {"Y = X @ Z W", "Y", "X", "", "Z W"},
        // An at sign without a blank after it is no list marker.
        {"Y = X@Z", "Y", "X@Z", "", ""},
        // The term alone is the whole right side.
        {"SV1 = [ENAME = E1]", "SV1", "", "ENAME = E1", ""},
        {"Y =", "Y", "", "", ""},
        {"E1", "", "E1", "", ""},
        // A nested bracket inside the term.
        {"Y = X + [VAR = A[1]]", "Y", "X", "VAR = A[1]", ""},
    };
    for (const auto& c : cases) {
        vstring lhs, rhs, term, list;
        sspace::splitEquationText(vstring(c.text), lhs, rhs, term, list);
        EXPECT_EQ(pendingErrorCode(), 0) << c.text;
        EXPECT_STREQ(lhs.text(), c.lhs) << c.text;
        EXPECT_STREQ(rhs.text(), c.rhs) << c.text;
        EXPECT_STREQ(term.text(), c.term) << c.text;
        EXPECT_STREQ(list.text(), c.list) << c.text;
        clearError();
    }
    const struct {
        const char* text;
        int code;
        const char* message;
    } errors[] = {
        {"y = x [var = 1]", err::IllegalBracketSyntax,
         "Illegal syntax for [] term in \"Y = X [VAR = 1]\""},
        {"y = x + []", err::IllegalBracketSyntax, "Illegal syntax for [] term in \"Y = X + []\""},
        {"y = x + var = 1]", err::UnmatchedBrackets, "Unmatched [ ] in \"Y = X + VAR = 1]\""},
    };
    for (const auto& c : errors) {
        vstring lhs, rhs, term, list;
        sspace::splitEquationText(vstring(c.text), lhs, rhs, term, list);
        EXPECT_EQ(pendingErrorCode(), c.code) << c.text;
        EXPECT_EQ(std::string(errorMessageText().text()), c.message) << c.text;
        clearError();
    }
}

TEST_F(SspaceParserTest, ReadsErrorTerms) {
    const struct {
        const char* term;
        const char* name;
        const char* variance;
    } cases[] = {
        {"var = exp(c(2))", "", "EXP(C(2))"},
        {"ename = e1, var = exp(c(3))", "E1", "EXP(C(3))"},
        {"@ename = e2, @evar = c(1)^2", "E2", "C(1)^2"},
        // An item without "=" is the variance; commas inside parentheses stay.
        {"@max(c(1), c(2))", "", "@MAX(C(1), C(2))"},
        {"var = 1, var = 2", "", "2"},
    };
    for (const auto& c : cases) {
        vstring name, variance;
        sspace::parseErrorTerm(vstring(c.term), name, variance);
        EXPECT_EQ(pendingErrorCode(), 0) << c.term;
        EXPECT_STREQ(name.text(), c.name) << c.term;
        EXPECT_STREQ(variance.text(), c.variance) << c.term;
    }
    vstring name, variance;
    sspace::parseErrorTerm(vstring("mean = 1"), name, variance);
    EXPECT_EQ(pendingErrorCode(), err::SyntaxError);
    EXPECT_EQ(std::string(errorMessageText().text()), "Syntax error in \"MEAN = 1\"");
    clearError();
}

TEST_F(SspaceParserTest, ParsesTheLinesIntoNamesAndCounts) {
    StateSpace ss;
    ASSERT_EQ(parse(ss, "' a local level model\r\n"
                        "@signal y = c(1) + sv1 + [var = exp(c(2))]\r\n"
                        "@param c(1) 0.5\r\n"
                        "@state sv1 = sv1(-1) + [ename = e2, var = exp(c(3))]\r\n"
                        "@ename e1\r\n"
                        "@evar var(e1) = 1\r\n"
                        "@mprior m0\r\n@mprior m1\r\n@vprior v0\r\n"),
              0)
        << last_;
    EXPECT_STREQ(ss.signalDependents.text(), "Y ");
    EXPECT_STREQ(ss.stateNames.text(), "SV1 ");
    EXPECT_STREQ(ss.laggedStateNames.text(), "SV1(-1) ");
    EXPECT_STREQ(ss.specNames.text(), "SV1 Y ");
    // E2 declared before E1: sorted, without repeats.
    EXPECT_STREQ(ss.errorNames.text(), "E1 E2");
    EXPECT_EQ(ss.errorNameCount, 2);
    EXPECT_EQ(ss.inlineErrorCount, 1);
    EXPECT_EQ(ss.signalCount, 1);
    EXPECT_EQ(ss.stateCount, 1);
    EXPECT_EQ(ss.varianceLineCount, 1);
    EXPECT_STREQ(ss.priorMeanName.text(), "M1");
    EXPECT_STREQ(ss.priorVarianceName.text(), "V0");
    EXPECT_EQ(ss.lineKinds, (std::vector<int>{0, 1, 3, 2}));
    EXPECT_EQ(ss.lineNumbers, (std::vector<int>{1, 3, 4, 5}));
    EXPECT_EQ(ss.signalLine(0), 1);
    EXPECT_EQ(ss.stateLine(0), 3);
    EXPECT_EQ(ss.varianceLine(0), 5);
    EXPECT_EQ(ss.stateLine(1), -1);
    EXPECT_EQ(ss.errorIndex(vstring("E2")), 1);
    EXPECT_EQ(ss.errorIndex(vstring("E3")), -1);
    EXPECT_EQ(ss.duplicateSignalDependents, 0);
    EXPECT_EQ(ss.signalDependentIsExpression, 0);
}

TEST_F(SspaceParserTest, FlagsAndLineKinds) {
    StateSpace ss;
    // "@STATES" is no keyword: the line is a signal equation.
    ASSERT_EQ(parse(ss, "@state sv1 = sv1(-1)\r\n@states = sv1\r\ny = sv1\r\n"), 0) << last_;
    EXPECT_EQ(ss.signalCount, 2);
    EXPECT_EQ(ss.stateCount, 1);
    EXPECT_STREQ(ss.signalDependents.text(), "@STATES Y ");
    ASSERT_EQ(parse(ss, "@state sv1 = sv1(-1)\r\ny = sv1\r\n@signal y = 2*sv1\r\n"), 0);
    EXPECT_EQ(ss.duplicateSignalDependents, 1);
    ASSERT_EQ(parse(ss, "@state sv1 = sv1(-1)\r\nlog(y) = sv1\r\n"), 0);
    EXPECT_EQ(ss.signalDependentIsExpression, 1);
    EXPECT_EQ(ss.duplicateSignalDependents, 0);
}

TEST_F(SspaceParserTest, RefusesBadSpecifications) {
    const struct {
        const char* text;
        int code;
        const char* message;
    } cases[] = {
        {"' only a comment\r\n@param c(1) 1\r\n", err::IllegalSpecification,
         "Illegal specification - no signal equations"},
        {"y = sv1\r\n", err::IllegalSpecification, "Illegal specification - no state equations"},
        {"@state sv1 = sv1(-1)\r\n@evar\r\n", err::SyntaxError, "Syntax error in \"@EVAR\""},
        {"@state sv1 = sv1(-1)\r\ny + sv1\r\n", err::SyntaxError, "Syntax error in \"Y + SV1\""},
        {"@state sv1 = sv1(-1)\r\ny = x [var = 1]\r\n", err::IllegalBracketSyntax,
         "Illegal syntax for [] term in \"Y = X [VAR = 1]\""},
        {"@state sv1 = sv1(-1) + [size = 1]\r\n", err::SyntaxError,
         "Syntax error in \"SIZE = 1\""},
        {"", err::NoEquationsInSystem, "No equations in system or model"},
    };
    for (const auto& c : cases) {
        StateSpace ss;
        EXPECT_EQ(parse(ss, c.text), c.code) << c.text;
        EXPECT_EQ(last_, c.message) << c.text;
    }
}

TEST_F(SspaceParserTest, ReadsVarianceTargets) {
    StateSpace ss;
    ASSERT_EQ(parse(ss, "@ename e2\r\n@ename e1\r\n@state sv1 = sv1(-1) + e1\r\ny = sv1 + e2\r\n"),
              0);
    int row = -9, column = -9;
    ss.parseVarianceTarget(vstring("COV(E2, E1)"), row, column, vstring("\"@EVAR COV(E2, E1) = 1\""));
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    ss.parseVarianceTarget(vstring("VAR(E3)"), row, column, vstring("\"@EVAR VAR(E3) = 1\""));
    EXPECT_EQ(pendingErrorCode(), err::InvalidOrDuplicateSpecification);
    EXPECT_EQ(std::string(errorMessageText().text()), "Invalid or duplicate specification \"@EVAR VAR(E3) = 1\"");
    clearError();
    for (const char* bad : {"SD(E1)", "VAR()", "COV(E1)", "VAR"}) {
        ss.parseVarianceTarget(vstring(bad), row, column, vstring("\"L\""));
        EXPECT_EQ(pendingErrorCode(), err::SyntaxError) << bad;
        clearError();
    }
}

// A list of 2,000 words, far past any fixed buffer, keeps exactly the
// words that name series.
TEST_F(SspaceParserTest, FiltersLongNameLists) {
    workfile* wf = currentWorkfile();
    for (const char* name : {"Y", "X"})
        new series(vstring(name), 1, 1);
    // C is the workfile's own coefficient vector.
    ASSERT_EQ(pendingErrorCode(), 0);
    std::string list, expected;
    for (int i = 0; i < 2000; ++i) {
        const char* word = i % 3 == 0 ? "Y" : i % 3 == 1 ? "C(2)" : "X(-1)";
        list += word;
        list += ' ';
        if (i % 3 != 1) {
            expected += word;
            expected += ' ';
        }
    }
    const vstring kept = sspace::filterNamesByClass(vstring(list.c_str()), TypeSeries);
    EXPECT_EQ(std::string(kept.text()), expected);
    const vstring coefs = sspace::filterNamesByClass(vstring("C(1) Y C(3) Z"), TypeCoef);
    EXPECT_STREQ(coefs.text(), "C(1) C(3) ");
    (void)wf;
}

} // namespace
