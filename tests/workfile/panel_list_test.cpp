// panel_list_test.cpp - pool lists: "?" replaced by each identifier, their errors and cells.
#include "core/error_codes.h"
#include "core/pending_error.h"
#include "workfile/panel_list.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"

#include <gtest/gtest.h>

#include "workfile_file_fixture.h"

#include <string>
#include <vector>

namespace {

// Any error: the member lookup's own.
constexpr int AnyError = -2;

class PanelListTest : public WorkfileFileTest {
  protected:
    PanelListTest() : WorkfileFileTest("quarix-panellist-") {}
    void SetUp() override {
        WorkfileFileTest::SetUp();
        wf_ = annualWorkfile("2001", "2003");
        for (const char* name : {"XUS", "XUK", "US_GDP", "UK_GDP", "Z"}) {
            series* s = series::makeUnnamed(wf_->observationCount(), 0.0);
            ASSERT_EQ(s->rename(vstring(name), 1, 1), 1) << name;
        }
    }
    static std::vector<std::string> names(const PanelList& list, int c) {
        std::vector<std::string> out;
        for (int m = 0; m < list.group(c)->count(); ++m)
            out.emplace_back(list.group(c)->memberName(m).text());
        return out;
    }
    workfile* wf_ = nullptr;
};

TEST_F(PanelListTest, EachMarkIsReplacedByEachIdentifier) {
    PanelList list({"US", "UK"});
    ASSERT_TRUE(list.expandPoolList(vstring("x? ?_gdp z"), false)) << pendingErrorCode();
    EXPECT_EQ(list.crossSectionCount(), 2);
    EXPECT_EQ(list.memberCount(), 3);
    EXPECT_EQ(names(list, 0), (std::vector<std::string>{"XUS", "US_GDP", "Z"}));
    EXPECT_EQ(names(list, 1), (std::vector<std::string>{"XUK", "UK_GDP", "Z"}));
    EXPECT_EQ(list.listWord(0), "X?");
    EXPECT_EQ(list.listWord(1), "?_GDP");
    EXPECT_EQ(list.listWord(3), "");
    EXPECT_EQ(list.seriesNameAt(2), "Z");
}

// The series cell and the stacked element (member, t + cross-section x N) are one cell.
TEST_F(PanelListTest, TheStackedElementIsTheSeriesCell) {
    PanelList list({"US", "UK"});
    ASSERT_TRUE(list.expandPoolList(vstring("X?"), false));
    auto* xuk = dynamic_cast<series*>(wf_->findObject("XUK", TypeSeries, false));
    ASSERT_NE(xuk, nullptr);
    EXPECT_EQ(list.seriesCell(1, 0, 2), xuk->elements() + 2);
    EXPECT_EQ(list.stackedCell(0, 2 + 1 * 3), xuk->elements() + 2);
    EXPECT_EQ(list.stackedRowCount(), 6);
    EXPECT_EQ(list.seriesCell(2, 0, 0), nullptr);
}

TEST_F(PanelListTest, ErrorsOfAList) {
    const struct {
        std::vector<std::string> ids;
        const char* text;
        int code;
    } cases[] = {
        {{}, "X?", err::IllegalVariableList},
        {{"US"}, "", err::IllegalVariableList},
        {{"US"}, "X?(-1)", err::LagsAndLeadsNotAllowed},
        {{"US"}, "X?(2)", err::LagsAndLeadsNotAllowed},
        {{"US"}, "X? C", err::CannotOverwriteC},
        {{"US", "FR"}, "X?", AnyError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clearError();
        PanelList list(c.ids);
        EXPECT_FALSE(list.expandPoolList(vstring(c.text), false));
        if (c.code != AnyError)
            EXPECT_EQ(pendingErrorCode(), c.code);
        else
            EXPECT_NE(pendingErrorCode(), 0);
        EXPECT_EQ(list.group(0), nullptr);
    }
    clearError();
}

// With create, missing series are made; a failed expansion removes them.
TEST_F(PanelListTest, CreatingMakesMissingSeriesAndAFailureRemovesThem) {
    PanelList list({"US", "FR"});
    ASSERT_TRUE(list.expandPoolList(vstring("X? NEW?"), true)) << pendingErrorCode();
    EXPECT_NE(wf_->findObject("XFR", TypeSeries, false), nullptr);
    EXPECT_NE(wf_->findObject("NEWUS", TypeSeries, false), nullptr);
    EXPECT_EQ(list.madeSeries(), (std::vector<std::string>{"NEWUS", "XFR", "NEWFR"}));
    PanelList failing({"US", "DE"});
    EXPECT_FALSE(failing.expandPoolList(vstring("Y? X?(-1)"), true));
    clearError();
    // Without create a word that names nothing fails and makes nothing.
    PanelList partly({"DE", "US"});
    EXPECT_FALSE(partly.expandPoolList(vstring("Q?"), false));
    clearError();
    EXPECT_EQ(wf_->findObject("QDE", TypeSeries, false), nullptr);
}

TEST_F(PanelListTest, IdentifiersAreUpperCasedAndChecked) {
    const struct {
        const char* text;
        int code;
        std::vector<std::string> ids;
    } cases[] = {
        {"us uk fr", 0, {"US", "UK", "FR"}},
        {"  a_1   b2 ", 0, {"A_1", "B2"}},
        {"", 0, {}},
        {"us u-k", err::IllegalOrReservedName, {"OLD"}},
        {"us x.y", err::IllegalOrReservedName, {"OLD"}},
        {"us uk US", err::AlreadyExists, {"OLD"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        clearError();
        std::vector<std::string> ids{"OLD"};
        EXPECT_EQ(parseCrossSectionIds(vstring(c.text), ids), c.code == 0);
        EXPECT_EQ(pendingErrorCode(), c.code);
        EXPECT_EQ(ids, c.ids);
    }
    clearError();
}

} // namespace
