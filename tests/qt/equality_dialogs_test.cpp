// equality_dialogs_test.cpp - the TESTBY dialog ("ByGroupTest"), the TESTBTW dialog
// ("BetweenSeriesTest") and the BDS dialog ("BDSSpec") as Qt forms.
//
// TESTBY and BDSTEST open as a user opens them, by typing the view without
// options in the command window; TESTBTW as its window's menu asks for it
// (a typed line without options validates at once). A request that does not validate opens the form again,
// with the reason on the status line. Screenshots go to the build folder
// (testby_dialog.png, testbtw_dialog.png, bds_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "stats/equality.h"
#include "table/table.h"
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

class EqualityDialogsTest : public DesktopTest {
  protected:
    void makeData() {
        typeLine("create u 12");
        typeLine("series x = @trend * 2");
        typeLine("series g = @mod(@trend, 3)");
        typeLine("series y = @trend ^ 2");
        typeLine("group xy x y");
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = control<QWidget>(d, id);
        EXPECT_NE(w, nullptr) << id;
        return w != nullptr && w->isEnabled();
    }
    static QString textOf(QDialog& d, int id) {
        auto* e = control<QLineEdit>(d, id);
        EXPECT_NE(e, nullptr) << id;
        return e != nullptr ? e->text() : QString();
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
};

TEST_F(EqualityDialogsTest, ByGroupTestOpensWithItsDefaultsAndAsksForClassifiers) {
    makeData();
    QuestionAnswerer answerer;
    QString classifiers = "?", values, average, bins;
    bool mean = false, limitValues = false, limitAverage = false;
    bool binsOff = true, binsOffLater = false;
    answerer.answerForm(
        [&](QDialog& d) {
            classifiers = textOf(d, 1485);
            values = textOf(d, 1525);
            average = textOf(d, 1527);
            bins = textOf(d, 1528);
            mean = control<QRadioButton>(d, 1497)->isChecked();
            limitValues = control<QCheckBox>(d, 1524)->isChecked();
            limitAverage = control<QCheckBox>(d, 1526)->isChecked();
            binsOff = !enabled(d, 1528);
            control<QCheckBox>(d, 1524)->click();
            control<QCheckBox>(d, 1526)->click();
            binsOffLater = !enabled(d, 1528);
            control<QCheckBox>(d, 1524)->click();
            shoot(d, "testby_dialog.png");
        },
        ui::IdOk);
    QString status;
    answerer.answerForm([&](QDialog&) { status = statusMessage(); }, ui::IdCancel);
    const QStringList before = documentTitles();
    typeLine("x.testby");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), (QStringList{"ByGroupTest: Tests By Classification",
                                                 "ByGroupTest: Tests By Classification"}));
    EXPECT_EQ(classifiers, "");
    EXPECT_TRUE(mean);
    EXPECT_TRUE(limitValues);
    EXPECT_TRUE(limitAverage);
    EXPECT_EQ(values, "100");
    EXPECT_EQ(average, "2");
    EXPECT_EQ(bins, "5");
    EXPECT_FALSE(binsOff);
    EXPECT_TRUE(binsOffLater);
    EXPECT_EQ(status, "Please enter a list of series/groups");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(documentTitles(), before);
}

TEST_F(EqualityDialogsTest, ByGroupTestOkShowsTheChosenFamily) {
    makeData();
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            QLineEdit* edit = control<QLineEdit>(d, 1485);
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "g");
            control<QRadioButton>(d, 1499)->click();
        },
        ui::IdOk);
    const int before = static_cast<int>(documentTitles().size());
    typeLine("x.testby");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(static_cast<int>(documentTitles().size()), before + 1);
}

TEST_F(EqualityDialogsTest, BetweenSeriesTestKeepsTheCommonSampleBox) {
    makeData();
    QuestionAnswerer answerer;
    bool mean = false;
    answerer.answerForm(
        [&](QDialog& d) {
            mean = control<QRadioButton>(d, 1497)->isChecked();
            EXPECT_EQ(control<QLineEdit>(d, 1485), nullptr);
            control<QRadioButton>(d, 1498)->click();
            control<QCheckBox>(d, 1500)->click();
            shoot(d, "testbtw_dialog.png");
        },
        ui::IdOk);
    auto* group = dynamic_cast<series_list*>(currentWorkfile()->findObject("XY", 0, false));
    ASSERT_NE(group, nullptr);
    interactiveCallFlag = 1;
    std::unique_ptr<nobject> view(equalityTestBetweenView(*group, nullptr));
    interactiveCallFlag = 0;
    EXPECT_EQ(answerer.formsSeen(), QStringList{"BetweenSeriesTest: Test Between Series"});
    EXPECT_TRUE(mean);
    EXPECT_FALSE(errorPending());
    auto* table = dynamic_cast<Table*>(view.get());
    ASSERT_NE(table, nullptr);
    vstring title;
    table->getCellText(0, 0, 0, title);
    EXPECT_STREQ(title.text(), "Test for Equality of Medians Between Series");
}

TEST_F(EqualityDialogsTest, BdsSpecEnablesRepetitionsWithTheBootstrapAndRejectsADimension) {
    makeData();
    QuestionAnswerer answerer;
    bool pairs = false, repsOff = false, repsOn = false;
    QString epsilon, dimension;
    answerer.answerForm(
        [&](QDialog& d) {
            pairs = control<QRadioButton>(d, 2530)->isChecked();
            epsilon = textOf(d, 2534);
            dimension = textOf(d, 2535);
            repsOff = !enabled(d, 2536);
            control<QCheckBox>(d, 2537)->click();
            repsOn = enabled(d, 2536);
            control<QCheckBox>(d, 2537)->click();
            QLineEdit* m = control<QLineEdit>(d, 2535);
            m->clear();
            QTest::keyClicks(m, "1");
            shoot(d, "bds_dialog.png");
        },
        ui::IdOk);
    QString status, again;
    answerer.answerForm(
        [&](QDialog& d) {
            status = statusMessage();
            again = textOf(d, 2535);
        },
        ui::IdCancel);
    typeLine("x.bdstest");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(),
              (QStringList{"BDSSpec: BDS Test Statistic", "BDSSpec: BDS Test Statistic"}));
    EXPECT_TRUE(pairs);
    EXPECT_EQ(epsilon, ".7");
    EXPECT_EQ(dimension, "6");
    EXPECT_TRUE(repsOff);
    EXPECT_TRUE(repsOn);
    EXPECT_EQ(status, "Illegal maximum dimension");
    EXPECT_EQ(again, "1");
    EXPECT_FALSE(errorPending());
}

} // namespace
} // namespace desktoptest
