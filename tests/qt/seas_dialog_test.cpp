// seas_dialog_test.cpp - the seasonal adjustment form, opened by a typed SEAS or X11 without a mode.
//
// For quarterly data the holiday and trading-day choices other than
// "Never" are greyed; for monthly data all six can be chosen. The method
// picked in the form is the one that runs. A screenshot of the quarterly
// form goes to the build folder (seas_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <map>

namespace desktoptest {
namespace {

class SeasDialogTest : public DesktopTest {};

const int ChoiceIds[6] = {963, 964, 965, 966, 967, 968};

TEST_F(SeasDialogTest, QuarterlyDataGreyTheMonthlyChoices) {
    typeLine("create q 1990:3 1995:4");
    typeLine("series x = 100 + @trend + 5 * (@quarter = 1)");
    QuestionAnswerer answers;
    std::map<int, bool> enabled;
    QString adjusted;
    bool ratio = false;
    answers.answerForm(
        [&](QDialog& d) {
            for (int id : ChoiceIds) {
                auto* button = control<QRadioButton>(d, id);
                ASSERT_NE(button, nullptr) << id;
                enabled[id] = button->isEnabled();
            }
            adjusted = control<QLineEdit>(d, 852)->text();
            ratio = control<QRadioButton>(d, 851)->isChecked();
            control<QRadioButton>(d, 850)->setChecked(true);
            control<QLineEdit>(d, 853)->setText("xdf");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/seas_dialog.png")));
        },
        ui::IdOk);
    typeLine("x.seas");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"SEASXM: Seasonal Adjustment"}));
    EXPECT_EQ(adjusted.toUpper(), "XSA");
    EXPECT_TRUE(ratio);
    EXPECT_TRUE(enabled[963]);
    EXPECT_TRUE(enabled[966]);
    for (int id : {964, 965, 967, 968})
        EXPECT_FALSE(enabled[id]) << id;
    // The difference method ran: its factors add up to 0.
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    auto* factors = dynamic_cast<series*>(wf->findObject("XDF", 0, false));
    ASSERT_NE(factors, nullptr);
    double sum = 0;
    for (int t = 0; t < 4; ++t)
        sum += factors->values()[t];
    EXPECT_NEAR(sum, 0, 1e-12);
}

TEST_F(SeasDialogTest, MonthlyDataOfferEveryChoice) {
    typeLine("create m 1990:01 1995:12");
    typeLine("series x = 100 + @trend");
    QuestionAnswerer answers;
    std::map<int, bool> enabled;
    bool x11 = false;
    answers.answerForm(
        [&](QDialog& d) {
            for (int id : ChoiceIds)
                enabled[id] = control<QRadioButton>(d, id)->isEnabled();
            x11 = control<QRadioButton>(d, 961)->isChecked();
        },
        ui::IdCancel);
    typeLine("x.x11");
    ASSERT_EQ(answers.formsSeen(), QStringList({"SEASX11: Seasonal Adjustment"}));
    EXPECT_TRUE(x11);
    for (int id : ChoiceIds)
        EXPECT_TRUE(enabled[id]) << id;
    // Cancel: nothing made.
    EXPECT_EQ(currentWorkfile()->findObject("XSA", 0, false), nullptr);
}

} // namespace
} // namespace desktoptest
