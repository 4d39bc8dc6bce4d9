// statby_dialog_test.cpp - the STATBY dialog ("ByGroupStats") as a Qt form: which boxes each
// display enables, a request without a statistic asked again, the quantile definitions of its
// "O&ptions" button, and the size questions of a large table.
//
// The dialog opens as a user opens it, by typing the view without a
// classifier in the command window; screenshots of the table and list
// layouts are kept in the build folder (statby_dialog_table.png,
// statby_dialog_list.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace desktoptest {
namespace {

class StatByDialogTest : public DesktopTest {
  protected:
    void makeData(int n) {
        typeLine(("create u " + std::to_string(n)).c_str());
        typeLine("series x = @trend * 2");
        typeLine("series g = @mod(@trend, 3)");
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
    static void setClassifier(QDialog& d, const char* text) {
        QLineEdit* edit = control<QLineEdit>(d, 1485);
        ASSERT_NE(edit, nullptr);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
};

TEST_F(StatByDialogTest, DisplaysEnableTheirBoxes) {
    makeData(12);
    QuestionAnswerer answerer;
    bool tableMargins[3] = {}, tableSub = true, tableSparse = true;
    bool listMargins[3] = {true, true, true}, listSub = false, listSparse = false;
    bool quantileEdit = true, quantileAfter = false;
    answerer.answerForm(
        [&](QDialog& d) {
            for (int i = 0; i < 3; ++i) tableMargins[i] = enabled(d, 1531 + i);
            tableSub = enabled(d, 1534);
            tableSparse = enabled(d, 1535);
            quantileEdit = enabled(d, 1498);
            shoot(d, "statby_dialog_table.png");
            control<QRadioButton>(d, 1530)->click();
            for (int i = 0; i < 3; ++i) listMargins[i] = enabled(d, 1531 + i);
            listSub = enabled(d, 1534);
            listSparse = enabled(d, 1535);
            control<QCheckBox>(d, 1497)->click();
            quantileAfter = enabled(d, 1498);
            shoot(d, "statby_dialog_list.png");
        },
        ui::IdCancel);
    const QStringList before = documentTitles();
    typeLine("x.statby");
    EXPECT_EQ(answerer.formsSeen(), QStringList{"ByGroupStats: Statistics By Classification"});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tableMargins[i]) << i;
        EXPECT_FALSE(listMargins[i]) << i;
    }
    EXPECT_FALSE(tableSub);
    EXPECT_FALSE(tableSparse);
    EXPECT_TRUE(listSub);
    EXPECT_TRUE(listSparse);
    EXPECT_FALSE(quantileEdit);
    EXPECT_TRUE(quantileAfter);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(documentTitles(), before);  // cancelled: no view
}

TEST_F(StatByDialogTest, NoStatisticAsksAgainThenOkShowsTheView) {
    makeData(12);
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            setClassifier(d, "g");
            for (int id : {1486, 1492, 1496}) control<QCheckBox>(d, id)->click();
        },
        ui::IdOk);
    QString status;
    bool meanChecked = true;
    answerer.answerForm(
        [&](QDialog& d) {
            status = statusMessage();
            meanChecked = control<QCheckBox>(d, 1486)->isChecked();
            control<QCheckBox>(d, 1488)->click();  // the median
        },
        ui::IdOk);
    const int before = static_cast<int>(documentTitles().size());
    typeLine("x.statby");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen().size(), 2);
    EXPECT_EQ(status, "Please select a statistic");
    EXPECT_FALSE(meanChecked);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(documentTitles().size(), before + 1);
}

TEST_F(StatByDialogTest, OptionsButtonEditsTheQuantileDefinition) {
    makeData(12);
    QuestionAnswerer answerer;
    QString nested;
    answerer.answerForm(
        [&](QDialog& d) {
            setClassifier(d, "g");
            control<QCheckBox>(d, 1497)->click();
            // The definitions open over this dialog; answer them from a
            // timer of their own, since this answer is still running.
            QTimer timer;
            QObject::connect(&timer, &QTimer::timeout, [&] {
                auto* q = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (q == nullptr || q == &d) return;
                nested = q->property("resource").toString() + ": " + q->windowTitle();
                control<QRadioButton>(*q, 1432)->click();  // Tukey
                q->findChild<QPushButton*>("button1")->click();
            });
            timer.start(20);
            control<QPushButton>(d, 159)->click();
        },
        ui::IdOk);
    const int before = static_cast<int>(documentTitles().size());
    typeLine("x.statby");
    EXPECT_EQ(nested, "QuantOptions: CDF options");
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(documentTitles().size(), before + 1);
}

TEST_F(StatByDialogTest, LargeTablesAskOnce) {
    typeLine("create u 10100");
    typeLine("series x = @trend");
    QuestionAnswerer answerer;
    answerer.pressButton(ui::IdNo);
    const QStringList before = documentTitles();
    typeLine("x.statby(nov,noa) x");
    ASSERT_EQ(answerer.asked().size(), 1);
    EXPECT_TRUE(answerer.asked()[0].contains("Categorization contains 10100 unique observations"));
    EXPECT_EQ(documentTitles(), before);
    EXPECT_FALSE(errorPending());
}

TEST_F(StatByDialogTest, VeryLargeTablesAskTwice) {
    typeLine("create u 100100");
    typeLine("series x = @trend");
    QuestionAnswerer answerer;
    answerer.pressButton(ui::IdYes);
    answerer.pressButton(ui::IdNo);
    const QStringList before = documentTitles();
    typeLine("x.statby(nov,noa,nomean,nostd) x");
    ASSERT_EQ(answerer.asked().size(), 2);
    EXPECT_TRUE(answerer.asked()[0].contains("Categorization contains 100100 unique observations"));
    EXPECT_TRUE(answerer.asked()[1].contains("REALLY"));
    EXPECT_EQ(documentTitles(), before);
}

} // namespace
} // namespace desktoptest
