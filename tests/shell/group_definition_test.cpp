// group_definition_test.cpp - the definition screen of a group: its text, applying it, closing it modified.
//
// A group X Y(-1) LOG(Z) in an annual workfile. The screen lists the
// members under the header; the text is edited as the editor would leave
// it (setText) and marked changed, then applied or closed. The close
// question takes the headless layer's queued answer.
#include "shell/series_windows.h"

#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/series_group.h"

#include "window_fixture.h"

#include <string>

namespace windowtest {
namespace {

class GroupDefinitionTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_NE(makeWorkfile(), nullptr);
        for (const char* name : {"X", "Y", "Z", "W"}) {
            auto* s = new series(vstring(name), 1, 1);
            for (int t = 0; t < 4; ++t)
                s->values()[t] = t + 1;
        }
        group_ = new series_list(4);
        ASSERT_EQ(group_->rename(vstring("G"), 1, 1), 1);
        group_->redefine(vstring("X Y(-1) LOG(Z)"));
        ASSERT_FALSE(errorPending()) << pendingErrorCode();
    }
    static std::string members(const series_list& g) {
        std::string out;
        for (int i = 0; i < g.count(); ++i)
            out += std::string(i ? " " : "") + g.memberName(i).text();
        return out;
    }
    // The screen's text replaced as an editor would leave it, and marked changed.
    static void edit(GroupDefScreen& screen, const std::string& text) {
        screen.setText(text.c_str(), static_cast<std::uint32_t>(text.size()));
        screen.changed = 1;
    }
    static std::string header() { return std::string(GroupDefHeader) + "\r\n"; }

    series_list* group_ = nullptr;
};

TEST_F(GroupDefinitionTest, ScreenListsTheMembersUnderTheHeader) {
    GroupDefScreen screen(*group_);
    EXPECT_EQ(std::string(screen.text()), header() + "X\r\nY(-1)\r\nLOG(Z)\r\n");
    EXPECT_EQ(screen.changed, 0);
}

TEST_F(GroupDefinitionTest, AppliedTextRedefinesTheGroup) {
    GroupDefScreen screen(*group_);
    // A typed "w" on a new line, lower case and with leading blanks.
    edit(screen, header() + "X\r\nY(-1)\r\nLOG(Z)\r\n   w\r\n");
    screen.applyText();
    EXPECT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(members(*group_), "X Y(-1) LOG(Z) W");
    EXPECT_EQ(screen.changed, 0);
}

// The screen's text applied to a group with report settings: Y(-1) keeps
// its settings, the new member W gets the defaults.
TEST_F(GroupDefinitionTest, AppliedTextKeepsTheReportSettingsOfMembersThatStay) {
    group_->reportSpecCreating(1);
    group_->entryReportSpec(1)->heading = vstring("Lagged Y");
    GroupDefScreen screen(*group_);
    edit(screen, header() + "Y(-1)\r\nW\r\n");
    screen.applyText();
    ASSERT_FALSE(errorPending()) << pendingErrorCode();
    EXPECT_EQ(members(*group_), "Y(-1) W");
    ASSERT_NE(group_->storedEntryReportSpec(0), nullptr);
    EXPECT_STREQ(group_->storedEntryReportSpec(0)->heading.value_or(vstring("none")).text(), "Lagged Y");
    ASSERT_NE(group_->storedEntryReportSpec(1), nullptr);
    EXPECT_FALSE(group_->storedEntryReportSpec(1)->heading.has_value());
}

TEST_F(GroupDefinitionTest, OnlyTheHeaderLineIsSkipped) {
    GroupDefScreen screen(*group_);
    // The header deleted: the first line is a member and stays one.
    edit(screen, "X\r\nW\r\n");
    EXPECT_EQ(std::string(groupDefinitionText(screen).text()), " X W");
    screen.applyText();
    EXPECT_EQ(members(*group_), "X W");
}

TEST_F(GroupDefinitionTest, UnknownNameIsReportedAndTheScreenStaysModified) {
    GroupDefScreen screen(*group_);
    edit(screen, header() + "X\r\nNOSUCH\r\n");
    screen.applyText();
    EXPECT_FALSE(errorPending()) << "reported at once";
    EXPECT_NE(printed().find("NOSUCH"), std::string::npos);
    EXPECT_EQ(screen.changed, 1);
    EXPECT_EQ(members(*group_), "X Y(-1) LOG(Z)");
}

TEST_F(GroupDefinitionTest, ClosingModifiedAsksCancelKeepsNoDropsYesApplies) {
    GroupDefScreen screen(*group_);
    EXPECT_EQ(screen.queryClose(), 1) << "unmodified: no question";
    edit(screen, header() + "X\r\nW\r\n");
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_EQ(screen.queryClose(), 0);
    EXPECT_NE(printed().find(GroupDefQuestion), std::string::npos);
    EXPECT_EQ(screen.changed, 1);
    ui_.queueAnswer(ui::IdNo);
    EXPECT_EQ(screen.queryClose(), 1);
    EXPECT_EQ(members(*group_), "X Y(-1) LOG(Z)") << "No drops the edits";
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(screen.queryClose(), 1);
    EXPECT_EQ(members(*group_), "X W");
    // Yes with a text that fails: the screen stays.
    edit(screen, header() + "NOSUCH\r\n");
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(screen.queryClose(), 0);
    clearError();
}

} // namespace
} // namespace windowtest
