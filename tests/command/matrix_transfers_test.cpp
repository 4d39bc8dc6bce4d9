// matrix_transfers_test.cpp - STOM, STOMNA and MTOS with a group: the matrix of its members
// over the sample, with and without the observations where a member is missing, and the
// group of new series that a matrix goes back into.
#include "expression_line_fixture.h"

#include "core/na.h"
#include "numeric/matrix.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

namespace {

class MatrixTransfersTest : public ExpressionLineTest {
  protected:
    void command(const char* line) {
        vstring text(line);
        commandInterpreter.execute(text);
    }
    nobject* find(const char* name) { return currentWorkfile()->findObject(name, 0, false); }
    // The annual workfile 1990-1999 with X = 1..10 (NA in 1992) and
    // Y = 10 X (NA in 1995), and the group G of the two.
    void makeGroup() {
        makeWorkfile();
        auto* x = new series(vstring("X"), 1, 1);
        auto* y = new series(vstring("Y"), 1, 1);
        ASSERT_FALSE(errorPending());
        for (int t = 0; t < 10; ++t) {
            x->values()[t] = t + 1;
            y->values()[t] = 10 * (t + 1);
        }
        x->values()[2] = NA;
        y->values()[5] = NA;
        auto* g = new series_list(2);
        g->addMember(x, 0, 0, AtListEnd, 0, nullptr);
        g->addMember(y, 0, 0, AtListEnd, 0, nullptr);
        ASSERT_TRUE(g->rename(vstring("G"), 1, 1));
        ASSERT_FALSE(errorPending());
    }
};

TEST_F(MatrixTransfersTest, StomDropsIncompleteRowsAndStomnaKeepsThem) {
    makeGroup();
    command("STOM(G, MG)");
    command("STOMNA(G, MN)");
    auto* complete = dynamic_cast<Matrix*>(find("MG"));
    auto* all = dynamic_cast<Matrix*>(find("MN"));
    ASSERT_NE(complete, nullptr);
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(complete->rowCount(), 8);
    EXPECT_EQ(complete->columnCount(), 2);
    EXPECT_EQ(all->rowCount(), 10);
    // Row 3 of MG is 1993 (1992 left out): X = 4, Y = 40.
    EXPECT_EQ(*complete->cellAddress(0, 2), 4);
    EXPECT_EQ(*complete->cellAddress(1, 2), 40);
    EXPECT_TRUE(isNA(*all->cellAddress(0, 2)));
    EXPECT_TRUE(isNA(*all->cellAddress(1, 5)));
}

// The matrix of all observations goes back into a new group of new series,
// NA cells included; the series hold X and Y again.
TEST_F(MatrixTransfersTest, MtosMakesAGroupOfNewSeries) {
    makeGroup();
    command("STOMNA(G, MN)");
    command("MTOS(MN, GG)");
    auto* gg = dynamic_cast<var_list*>(find("GG"));
    ASSERT_NE(gg, nullptr);
    ASSERT_EQ(gg->count(), 2);
    auto* first = dynamic_cast<series*>(gg->memberAt(0));
    auto* second = dynamic_cast<series*>(gg->memberAt(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->values()[0], 1);
    EXPECT_TRUE(isNA(first->values()[2]));
    EXPECT_EQ(second->values()[9], 100);
    EXPECT_TRUE(isNA(second->values()[5]));
}

// A matrix whose rows do not match the sample cannot fill a group: the
// group and the series made for it go again. MTOS of a group is refused.
TEST_F(MatrixTransfersTest, FailedCopiesLeaveNothingBehind) {
    makeGroup();
    command("STOM(G, MG)");
    ASSERT_NE(find("MG"), nullptr);
    command("MTOS(MG, GG)");
    EXPECT_EQ(find("GG"), nullptr);
    EXPECT_EQ(find("SER01"), nullptr);
    EXPECT_EQ(find("SER1"), nullptr);
    command("MTOS(G, MX)");
    EXPECT_EQ(find("MX"), nullptr);
}

// The number in parentheses after an operand is an integer: a lag of the
// series, whose rows then hold X one year back; any other text is an error
// and makes nothing.
TEST_F(MatrixTransfersTest, TheNumberAfterAnOperandIsAnInteger) {
    makeGroup();
    command("STOMNA(X(-1), VL)");
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    auto* lagged = dynamic_cast<Matrix*>(find("VL"));
    ASSERT_NE(lagged, nullptr);
    EXPECT_TRUE(isNA(*lagged->cellAddress(0, 0)));
    EXPECT_EQ(*lagged->cellAddress(0, 1), 1);
    struct Case {
        const char* line;
        const char* made;
        int code;
    } cases[] = {
        {"STOM(X(ABC), V1)", "V1", err::IllegalLagSpecification},
        {"STOM(X(1X), V2)", "V2", err::IllegalLagSpecification},
        {"STOM(X(1.5), V3)", "V3", err::IllegalLagSpecification},
        {"MTOS(VL, S1(ABC))", "S1", err::SyntaxError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        out_.str("");
        command(c.line);
        clearError();
        EXPECT_EQ(out_.str().rfind(std::string(errorTableText(c.code)), 0), 0u) << out_.str();
        EXPECT_EQ(find(c.made), nullptr);
    }
}

} // namespace
