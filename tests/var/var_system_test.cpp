// var_system_test.cpp - the system text of a VAR: coefficient numbering across equations,
// the order by variable and by lag, the bare constant, the relations of a VEC, and
// MAKESYSTEM, which names the new system (N=) or leaves it untitled.
#include "coint/johansen.h"
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "core/text_object.h"
#include "var/var.h"
#include "workfile/series.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

class VarSystemTest : public WorkfileFileTest {
  protected:
    VarSystemTest() : WorkfileFileTest("quarix-varsystem-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        installVarServices();
        installCointServices();
        annualWorkfile("1951", "2010");
        series* y1 = new series(vstring("Y1"), 1, 1);
        series* y2 = new series(vstring("Y2"), 1, 1);
        double level = 0;
        for (int t = 0; t < 60; ++t) {
            level += std::sin(1.3 * t) + 0.5 * std::cos(0.37 * t * t);
            y1->values()[t] = level;
            y2->values()[t] = 0.5 * level + std::cos(0.7 * t) + 0.5 * std::sin(0.53 * t * t + 1);
        }
    }
    static std::vector<std::string> lines(TextObject& text) {
        std::vector<std::string> out;
        text.readPosition = 0;
        while (const vstring* line = text.nextLine(true))
            out.emplace_back(line->text());
        return out;
    }
};

TEST_F(VarSystemTest, ByVariableAndByLag) {
    VAR v;
    v.specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    std::unique_ptr<TextObject> byVariable(v.systemText(true));
    std::unique_ptr<TextObject> byLag(v.systemText(false));
    ASSERT_NE(byVariable, nullptr);
    ASSERT_NE(byLag, nullptr);
    const std::vector<std::string> a = lines(*byVariable), b = lines(*byLag);
    ASSERT_GE(a.size(), 4u);
    ASSERT_GE(b.size(), 4u);
    EXPECT_EQ(a[0], "Y1 = C(1)*Y1(-1) + C(2)*Y1(-2) + C(3)*Y2(-1) + C(4)*Y2(-2) + C(5)");
    EXPECT_EQ(a[1], "");
    EXPECT_EQ(a[2], "Y2 = C(6)*Y1(-1) + C(7)*Y1(-2) + C(8)*Y2(-1) + C(9)*Y2(-2) + C(10)");
    EXPECT_EQ(a[3], "");
    EXPECT_EQ(b[0], "Y1 = C(1)*Y1(-1) + C(2)*Y2(-1) + C(3)*Y1(-2) + C(4)*Y2(-2) + C(5)");
    EXPECT_EQ(b[2], "Y2 = C(6)*Y1(-1) + C(7)*Y2(-1) + C(8)*Y1(-2) + C(9)*Y2(-2) + C(10)");
}

TEST_F(VarSystemTest, RegressorNamesByLag) {
    const struct {
        const char* names;
        int n, lags;
        const char* expected;
    } cases[] = {
        {"Y1(-1) Y1(-2) Y2(-1) Y2(-2) C", 2, 2, "Y1(-1) Y2(-1) Y1(-2) Y2(-2) C"},
        {"CointEq1 CointEq2 D(A(-1)) D(A(-2)) D(B(-1)) D(B(-2)) D(C(-1)) D(C(-2)) C X", 3, 2,
         "CointEq1 CointEq2 D(A(-1)) D(B(-1)) D(C(-1)) D(A(-2)) D(B(-2)) D(C(-2)) C X"},
        {"Y1(-1) Y2(-1) C", 2, 1, "Y1(-1) Y2(-1) C"},
        // Fewer names than the lag block: left as they are.
        {"Y1(-1) C", 2, 2, "Y1(-1) C"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(regressorNamesByLag(vstring(c.names), c.n, c.lags).text(), c.expected)
            << c.names;
}

TEST_F(VarSystemTest, VecRelationsAreWrittenOut) {
    VAR v;
    vstring options[20];
    options[0] = "1";
    v.specifyAndEstimate(1, vstring("1 1 Y1 Y2"), options);
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    std::unique_ptr<TextObject> text(v.systemText(true));
    ASSERT_NE(text, nullptr);
    const std::vector<std::string> l = lines(*text);
    ASSERT_GE(l.size(), 1u);
    const std::string relation = v.relationText(vstring("CointEq1")).text();
    ASSERT_FALSE(relation.empty());
    EXPECT_EQ(l[0].rfind("D(Y1) = C(1)*" + relation + " + C(2)*", 0), 0u) << l[0];
}

TEST_F(VarSystemTest, MakeSystemNamesANewSystem) {
    VAR v;
    v.specifyAndEstimate(0, vstring("1 2 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0) << errorMessageText().text();
    const struct {
        const char* options[2];
        const char* name;
        const char* text;
    } cases[] = {
        {{"N=S9", ""},
         "S9",
         "Y1 = C(1)*Y1(-1) + C(2)*Y1(-2) + C(3)*Y2(-1) + C(4)*Y2(-2) + C(5)\r\n\r\n"
         "Y2 = C(6)*Y1(-1) + C(7)*Y1(-2) + C(8)*Y2(-1) + C(9)*Y2(-2) + C(10)\r\n\r\n"},
        {{"bylag", "n = s8"},
         "S8",
         "Y1 = C(1)*Y1(-1) + C(2)*Y2(-1) + C(3)*Y1(-2) + C(4)*Y2(-2) + C(5)\r\n\r\n"
         "Y2 = C(6)*Y1(-1) + C(7)*Y2(-1) + C(8)*Y1(-2) + C(9)*Y2(-2) + C(10)\r\n\r\n"},
    };
    for (const auto& c : cases) {
        vstring o[20];
        o[0] = c.options[0];
        o[1] = c.options[1];
        v.makeSystem(o, true);
        ASSERT_EQ(pendingErrorCode(), 0) << c.name;
        auto* made = dynamic_cast<TextObject*>(currentWorkfile()->findObject(c.name, 0, false));
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->typeCode(), TypeSystem);
        EXPECT_EQ(std::string(made->text(), made->textLength()), c.text);
    }
}

TEST_F(VarSystemTest, UnestimatedVarMakesAnEmptySystem) {
    VAR v;
    std::unique_ptr<TextObject> text(v.systemText(true));
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(lines(*text).empty());
    vstring o[20];
    o[0] = "N=S7";
    v.makeSystem(o, true);
    ASSERT_EQ(pendingErrorCode(), 0);
    nobject* made = currentWorkfile()->findObject("S7", 0, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeCode(), TypeSystem);
    EXPECT_EQ(static_cast<TextObject*>(made)->textLength(), 0u);
}

TEST_F(VarSystemTest, ARefusedNameLeavesTheHolderAlone) {
    VAR v;
    v.specifyAndEstimate(0, vstring("1 1 Y1 Y2"), nullptr);
    ASSERT_EQ(pendingErrorCode(), 0);
    vstring o[20];
    o[0] = "N=Y1";
    v.makeSystem(o, true);
    // The name is refused and no system is made; Y1 stays the series it was.
    EXPECT_EQ(pendingErrorCode(), err::AlreadyExists);
    clearError();
    nobject* held = currentWorkfile()->findObject("Y1", 0, false);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->typeCode(), TypeSeries);
}

} // namespace
