// tabulation_dialogs_test.cpp - the "CXTab", "OneWayXTab" and "TestStatistics" dialogs as Qt
// forms: which boxes each layout enables, a wrong limit asked again with its default, and a
// hypothesis request without a statistic.
//
// The tabulation dialogs open as the window's menu opens them (the view
// without options while a menu call is under way); TESTSTAT opens as typed.
// Screenshots are kept in the build folder (xtab_dialog_table.png,
// xtab_dialog_list.png, teststat_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "stats/xtab.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace desktoptest {
namespace {

class TabulationDialogsTest : public DesktopTest {
  protected:
    void makeData() {
        typeLine("create u 12");
        typeLine("series x = @mod(@trend, 3)");
        typeLine("series y = @mod(@trend, 2)");
        typeLine("group g x y");
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = control<QWidget>(d, id);
        EXPECT_NE(w, nullptr) << id;
        return w != nullptr && w->isEnabled();
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
    static void setText(QDialog& d, int id, const char* text) {
        QLineEdit* edit = control<QLineEdit>(d, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    // The view as the window's menu asks for it: no options, dialogs allowed.
    static std::unique_ptr<nobject> fromMenu(bool group) {
        nobject* object = currentWorkfile()->findObject(group ? "G" : "X", 0, false);
        EXPECT_NE(object, nullptr);
        if (object == nullptr) return nullptr;
        interactiveCallFlag = 1;
        nobject* view = group ? crossTabulationView(*dynamic_cast<series_list*>(object), nullptr)
                              : oneWayTabulationView(*dynamic_cast<series*>(object), nullptr);
        interactiveCallFlag = 0;
        return std::unique_ptr<nobject>(view);
    }
};

TEST_F(TabulationDialogsTest, ListLayoutEnablesTheListBoxes) {
    makeData();
    QuestionAnswerer answerer;
    bool tableMargins[3] = {}, tableSub = true, tableSparse = true;
    bool listMargins[3] = {true, true, true}, listSub = false, listSparse = false;
    answerer.answerForm(
        [&](QDialog& d) {
            for (int i = 0; i < 3; ++i) tableMargins[i] = enabled(d, 1531 + i);
            tableSub = enabled(d, 1534);
            tableSparse = enabled(d, 1535);
            shoot(d, "xtab_dialog_table.png");
            control<QRadioButton>(d, 1530)->click();
            for (int i = 0; i < 3; ++i) listMargins[i] = enabled(d, 1531 + i);
            listSub = enabled(d, 1534);
            listSparse = enabled(d, 1535);
            shoot(d, "xtab_dialog_list.png");
        },
        ui::IdCancel);
    EXPECT_EQ(fromMenu(true), nullptr);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"CXTab: Crosstabulation"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tableMargins[i]) << i;
        EXPECT_FALSE(listMargins[i]) << i;
    }
    EXPECT_FALSE(tableSub);
    EXPECT_FALSE(tableSparse);
    EXPECT_TRUE(listSub);
    EXPECT_TRUE(listSparse);
    // Cancel is the silent stop.
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
}

TEST_F(TabulationDialogsTest, ZeroValueLimitAsksAgainWithItsDefault) {
    makeData();
    QuestionAnswerer answerer;
    answerer.answerForm([&](QDialog& d) { setText(d, 1525, "0"); }, ui::IdOk);
    QString status, limit;
    answerer.answerForm(
        [&](QDialog& d) {
            status = statusMessage();
            limit = control<QLineEdit>(d, 1525)->text();
        },
        ui::IdOk);
    std::unique_ptr<nobject> view = fromMenu(false);
    EXPECT_EQ(answerer.formsSeen(), (QStringList{"OneWayXTab: Tabulate Series",
                                                 "OneWayXTab: Tabulate Series"}));
    EXPECT_EQ(status, "Maximum number of distinct values must be positive integer");
    EXPECT_EQ(limit, "100");
    EXPECT_NE(view, nullptr) << pendingErrorCode();
    EXPECT_FALSE(errorPending());
}

TEST_F(TabulationDialogsTest, HypothesisWithoutAStatisticOpensTheDialog) {
    makeData();
    QuestionAnswerer answerer;
    QString status, sd;
    answerer.answerForm(
        [&](QDialog& d) {
            status = statusMessage();
            sd = control<QLineEdit>(d, 1501)->text();
            shoot(d, "teststat_dialog.png");
        },
        ui::IdCancel);
    const QStringList before = documentTitles();
    typeLine("x.teststat(std=2)");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"TestStatistics: Series Distribution Tests"});
    EXPECT_EQ(status, "Please select a statistic");
    EXPECT_EQ(sd, "2");
    EXPECT_EQ(documentTitles(), before);
    EXPECT_FALSE(errorPending());
}

TEST_F(TabulationDialogsTest, HypothesisDialogGivesTheTest) {
    makeData();
    QuestionAnswerer answerer;
    answerer.answerForm([&](QDialog& d) { setText(d, 1497, "1"); }, ui::IdOk);
    const int before = static_cast<int>(documentTitles().size());
    typeLine("x.teststat(std=2)");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(documentTitles().size(), before + 1);
}

} // namespace
} // namespace desktoptest
