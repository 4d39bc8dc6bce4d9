// coint_dialog_test.cpp - the form of the Johansen test of a list: six trend cases, the lag
// intervals and the exogenous series.
//
// The form opens with the list's stored case and the lag text the caller
// gave; after OK the list keeps the chosen case and lag count and the
// caller's texts hold the fields; Cancel changes nothing. A screenshot goes
// to the build folder (coint_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "coint/coint_group.h"
#include "core/session.h"
#include "var/var_johansen_spec.h"
#include "workfile/series_group.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

namespace desktoptest {
namespace {

class CointDialogTest : public DesktopTest {
  protected:
    series_list* group() {
        workfile* wf = currentWorkfile();
        return wf != nullptr ? dynamic_cast<series_list*>(wf->findObject("G", 0, false))
                             : nullptr;
    }
};

TEST_F(CointDialogTest, FormShowsTheStoredCaseAndStoresTheChoice) {
    typeLine("create a 1901 2000");
    typeLine("series y1 = @trend + @sin(@trend)");
    typeLine("series y2 = y1 + @cos(@trend)");
    typeLine("group g y1 y2");
    series_list* g = group();
    ASSERT_NE(g, nullptr);
    g->setDisplayOption(2, 7 + TrendD);
    QuestionAnswerer answers;
    int radios = 0;
    bool storedChecked = false;
    QString lagField;
    answers.answerForm(
        [&](QDialog& d) {
            for (int id : CointCaseRadio)
                if (control<QRadioButton>(d, id) != nullptr) ++radios;
            storedChecked = control<QRadioButton>(d, CointCaseRadio[TrendD])->isChecked();
            lagField = control<QLineEdit>(d, CointLagEdit)->text();
            control<QRadioButton>(d, CointCaseRadio[TrendE])->setChecked(true);
            control<QLineEdit>(d, CointLagEdit)->setText("1 3");
            control<QLineEdit>(d, CointExogenousEdit)->setText("x z");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/coint_dialog.png")));
        },
        ui::IdOk);
    vstring lags("1 2"), exogenous;
    const int answer = runModalDialog(
        new COINTDialog(ui::NoWindow, *g, &exogenous, &lags, *activeSample()), false);
    EXPECT_EQ(answer, ui::IdOk);
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"Johansen: Johansen Cointegration Test"}));
    EXPECT_EQ(radios, 6);
    EXPECT_TRUE(storedChecked);
    EXPECT_EQ(lagField, "1 2");
    EXPECT_EQ(g->displayOption(2), 7 + TrendE);
    EXPECT_EQ(g->displayOption(3), 4);
    EXPECT_STREQ(lags.text(), "1 3");
    EXPECT_STREQ(exogenous.text(), "X Z");
}

TEST_F(CointDialogTest, CancelLeavesTheStoredSettings) {
    typeLine("create a 1901 2000");
    typeLine("series y1 = @trend");
    typeLine("series y2 = @trend * @trend");
    typeLine("group g y1 y2");
    series_list* g = group();
    ASSERT_NE(g, nullptr);
    g->setDisplayOption(2, TrendA);
    g->setDisplayOption(3, 3);
    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            control<QRadioButton>(d, CointCaseRadio[TrendC])->setChecked(true);
            control<QLineEdit>(d, CointLagEdit)->setText("1 9");
        },
        ui::IdCancel);
    vstring lags, exogenous;
    EXPECT_NE(runModalDialog(new COINTDialog(ui::NoWindow, *g, &exogenous, &lags, *activeSample()),
                             false),
              ui::IdOk);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(g->displayOption(2), TrendA);
    EXPECT_EQ(g->displayOption(3), 3);
    EXPECT_STREQ(lags.text(), "");
}

} // namespace
} // namespace desktoptest
