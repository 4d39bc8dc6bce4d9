// ml_estimation_dialog_test.cpp - the Estimate command of a state space object opens "MLAdvEst"
// with the object's settings; OK turns the choices into its options and estimates it.
//
// A new object shows the workfile's sample, the default iteration limit and
// convergence, Marquardt and Accuracy; the estimation runs over the sample
// typed in the dialog; the choices BHHH, 2*50 iterations,
// 1e-6, Speed and Display settings become "B", "M=100", "C=1e-06",
// "DERIV=F" and "+SHOWOPTS", and the next opening shows them. Zero
// iterations are refused with the status message and the default limit put
// back; Cancel changes nothing. A screenshot goes to the build folder
// (ml_estimation_dialog.png).
// The engine's headers come before Qt's, whose keyword macros they would
// not survive.
#include "core/number_format.h"
#include "estimation/estimation_options.h"
#include "statespace/state_space.h"

#include "tests/qt/desktop_fixture.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <string>

namespace desktoptest {
namespace {

struct Shown {
    QString sample, iterations, convergence;
    bool marquardt = false, bhhh = false, accuracy = false, speed = false, display = false;
};

class MLEstimationDialogTest : public DesktopTest {
  protected:
    static Shown read(QDialog& d) {
        Shown s;
        s.sample = control<QLineEdit>(d, 1715)->text();
        s.iterations = control<QLineEdit>(d, 1713)->text();
        s.convergence = control<QLineEdit>(d, 1712)->text();
        s.marquardt = control<QRadioButton>(d, 1711)->isChecked();
        s.bhhh = control<QRadioButton>(d, 1710)->isChecked();
        s.accuracy = control<QRadioButton>(d, 618)->isChecked();
        s.speed = control<QRadioButton>(d, 617)->isChecked();
        s.display = control<QCheckBox>(d, 1714)->isChecked();
        return s;
    }
};

TEST_F(MLEstimationDialogTest, SettingsBecomeOptionsAndComeBack) {
    typeLine("create a 1951 2000");
    typeLine("series y = sin(1.3*@trend) + 0.05*@trend");
    typeLine("sspace ss1");
    typeLine("ss1.append @signal y = sv1 + [var = exp(c(1))]");
    typeLine("ss1.append @state sv1 = c(2)*sv1(-1) + [var = exp(c(3))]");
    typeLine("c(2) = 0.5");
    typeLine("smpl 1952 1999");
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    auto* space = dynamic_cast<StateSpace*>(wf->findObject("SS1", 0, false));
    ASSERT_NE(space, nullptr);
    const QString defaultLimit = intToString(defaultIterationLimit()).text();
    const QString defaultConv = numberToString(defaultConvergence()).text();

    Shown first;
    {
        QuestionAnswerer answers;
        answers.answerForm(
            [&](QDialog& d) {
                first = read(d);
                control<QLineEdit>(d, 1715)->setText("1960 1990");
                control<QRadioButton>(d, 1710)->setChecked(true);
                control<QLineEdit>(d, 1713)->setText("2*50");
                control<QLineEdit>(d, 1712)->setText("1e-6");
                control<QRadioButton>(d, 617)->setChecked(true);
                control<QCheckBox>(d, 1714)->setChecked(true);
                d.adjustSize();
                QApplication::processEvents();
                EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                                    "ml_estimation_dialog.png"));
            },
            ui::IdOk);
        EXPECT_EQ(space->estimateFromDialog(), 1);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(first.sample, "1952 1999");
    EXPECT_EQ(first.iterations, defaultLimit);
    EXPECT_EQ(first.convergence, defaultConv);
    EXPECT_TRUE(first.marquardt && !first.bhhh);
    EXPECT_TRUE(first.accuracy && !first.speed);
    EXPECT_FALSE(first.display);
    const char* expected[] = {"B", "M=100", "C=1e-06", "DERIV=F", "+SHOWOPTS", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(space->estOptions[std::size_t(i)].text(), expected[i]) << i;
    EXPECT_EQ(space->estimated, 1);
    EXPECT_EQ(space->useBHHH, 1);
    EXPECT_STREQ(space->sampleText.text(), "1960 1990");
    EXPECT_EQ(space->sampleObs, 31);
    bool settingsShown = false;
    for (int i = 0; i < space->messageCount; ++i)
        if (std::string(space->messages[std::size_t(i)].text()).rfind("Estimation settings", 0) == 0)
            settingsShown = true;
    EXPECT_TRUE(settingsShown);

    // Zero iterations: refused, the default limit back; then Cancel.
    Shown second, third;
    QString status;
    {
        QuestionAnswerer answers;
        answers.answerForm(
            [&](QDialog& d) {
                second = read(d);
                control<QLineEdit>(d, 1713)->setText("0");
            },
            ui::IdOk);
        answers.answerForm(
            [&](QDialog& d) {
                third = read(d);
                status = statusMessage();
                control<QRadioButton>(d, 1711)->setChecked(true);
            },
            ui::IdCancel);
        EXPECT_EQ(space->estimateFromDialog(), 0);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_TRUE(second.bhhh && second.speed && second.display);
    EXPECT_EQ(second.iterations, "100");
    EXPECT_EQ(second.convergence, "1e-06");
    EXPECT_EQ(third.iterations, defaultLimit);
    EXPECT_EQ(status, "Maximum number of iterations must be a positive integer");
    EXPECT_STREQ(space->estOptions[0].text(), "B");
    EXPECT_STREQ(space->estOptions[1].text(), "M=100");
    EXPECT_EQ(space->estimated, 1);
    closeEverything();
}

} // namespace
} // namespace desktoptest
