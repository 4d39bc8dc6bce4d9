// edf_sheet_test.cpp - the "EDF Test" property sheet of the EDFTEST view on real widgets.
//
// A typed EDFTEST shows the sheet: the test page of the family and the
// estimation page. Choosing another family closes the sheet and shows it
// again with that family's page: Gamma (and Weibull) put "0" in P1 and
// lock it, leaving them clears it, other changes keep it. Cancel gives no
// table; OK runs the test with what the sheet shows. Pictures of both pages
// go to the build folder (edf_sheet_test_page.png, edf_sheet_estimation_page.png).
#include "tests/qt/desktop_fixture.h"

#include "shell/series_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace desktoptest {
namespace {

constexpr int FamilyList = 2518, P1 = 2501, P2 = 2502;
constexpr int Gamma = 5, Logistic = 6, Pareto = 7;

class EdfSheetTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create u 30");
        typeLine("series x = 2 + @trend / 3 + @sin(@trend)");
    }
    static void choose(QDialog& d, int family) {
        auto* list = control<QComboBox>(d, FamilyList);
        ASSERT_NE(list, nullptr);
        list->setCurrentIndex(family);
        QApplication::processEvents();
    }
    static void setText(QDialog& d, int id, const QString& text) {
        auto* edit = control<QLineEdit>(d, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QString seriesPane() {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith("Series: X"))
                if (auto* w = dynamic_cast<ui::qt::DocumentWindow*>(window))
                    return w->pane()->toPlainText();
        return QString();
    }
};

TEST_F(EdfSheetTest, GammaLocksPOneAtZeroLogisticClearsItAndCancelGivesNoTable) {
    QuestionAnswerer answers;
    QString familiesShown, p1OnGamma, p1OnLogistic;
    bool p1EnabledOnGamma = true, p1EnabledOnLogistic = false;
    QStringList tabs;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            auto* list = control<QComboBox>(d, FamilyList);
            for (int i = 0; i < list->count(); ++i)
                familiesShown += (i ? "|" : "") + list->itemText(i);
            EXPECT_TRUE(control<QLineEdit>(d, P1)->isEnabled());
            choose(d, Gamma); // closes the sheet with OK
        },
        ui::IdCancel);
    answers.answerForm(
        [&](QDialog& d) {
            p1OnGamma = control<QLineEdit>(d, P1)->text();
            p1EnabledOnGamma = control<QLineEdit>(d, P1)->isEnabled();
            EXPECT_EQ(control<QComboBox>(d, FamilyList)->currentText(), "Gamma");
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/edf_sheet_test_page.png"));
            choose(d, Logistic);
        },
        ui::IdCancel);
    answers.answerForm(
        [&](QDialog& d) {
            p1OnLogistic = control<QLineEdit>(d, P1)->text();
            p1EnabledOnLogistic = control<QLineEdit>(d, P1)->isEnabled();
        },
        ui::IdCancel);
    typeLine("x.edftest");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"EdfNormalTest: EDF Test", "EdfGammaTest: EDF Test",
                                                "EdfLogisticTest: EDF Test"}));
    EXPECT_EQ(tabs, QStringList({"Test Specification", "Estimation Options"}));
    EXPECT_EQ(familiesShown, "Normal|Chi-Square|Exponential|Extreme (Max)|Extreme (Min)|Gamma|"
                             "Logistic|Pareto|Uniform|Weibull");
    EXPECT_EQ(p1OnGamma, "0");
    EXPECT_FALSE(p1EnabledOnGamma);
    EXPECT_EQ(p1OnLogistic, "");
    EXPECT_TRUE(p1EnabledOnLogistic);
    // Cancel ends the view silently, without a table.
    EXPECT_FALSE(seriesPane().contains("Empirical Distribution Test"));
    EXPECT_EQ(statusMessage(), QString());
}

TEST_F(EdfSheetTest, ParetoAfterNormalKeepsPOne) {
    QuestionAnswerer answers;
    QString p1OnPareto;
    answers.answerForm(
        [&](QDialog& d) {
            setText(d, P1, "2.5");
            choose(d, Pareto);
        },
        ui::IdCancel);
    answers.answerForm([&](QDialog& d) { p1OnPareto = control<QLineEdit>(d, P1)->text(); },
                       ui::IdCancel);
    typeLine("x.edftest");
    EXPECT_EQ(answers.formsSeen(),
              QStringList({"EdfNormalTest: EDF Test", "EdfParetoTest: EDF Test"}));
    EXPECT_EQ(p1OnPareto, "2.5");
}

TEST_F(EdfSheetTest, OkRunsTheTestWithTheSheetsOptions) {
    QuestionAnswerer answers;
    bool computedAtStart = false, marquardtAtStart = false;
    answers.answerForm([&](QDialog& d) { choose(d, Logistic); }, ui::IdCancel);
    answers.answerForm(
        [&](QDialog& d) {
            setText(d, P2, "1.5"); // the scale given: only mu is estimated
            auto* pages = d.findChild<QTabWidget*>("pages");
            pages->setCurrentIndex(1);
            QApplication::processEvents();
            computedAtStart = control<QRadioButton>(d, 2520)->isChecked();
            marquardtAtStart = control<QRadioButton>(d, 628)->isChecked();
            setText(d, 614, "0.001");
            control<QCheckBox>(d, 1714)->setChecked(true);
            control<QRadioButton>(d, 627)->setChecked(true);
            EXPECT_TRUE(
                d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/edf_sheet_estimation_page.png"));
        },
        ui::IdOk);
    typeLine("x.edftest");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(computedAtStart);
    EXPECT_TRUE(marquardtAtStart);
    const QString pane = seriesPane();
    EXPECT_TRUE(pane.contains("Hypothesis: Logistic")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("Method: Maximum Likelihood (BHHH)")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("Estimation settings: tol=0.001")) << pane.toStdString();
    EXPECT_TRUE(pane.contains("No. of Coefficients           1")) << pane.toStdString();
}

} // namespace
} // namespace desktoptest
