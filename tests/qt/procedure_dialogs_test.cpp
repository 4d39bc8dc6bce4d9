// procedure_dialogs_test.cpp - the forms of the Hodrick-Prescott filter, exponential smoothing and
// resampling, opened by a typed command without options.
//
// Each form opens with its defaults, what it holds after OK is what the
// run uses, and the resampling form turns its draw options off while
// "Draw without replacement" is checked. Screenshots go to the build
// folder (hpfilter_dialog.png, smooth_dialog.png, bootstrap_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "core/session.h"
#include "stats/hp_filter.h"
#include "workfile/group_views.h"
#include "workfile/series_group.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace desktoptest {
namespace {

class ProcedureDialogsTest : public DesktopTest {
  protected:
    static series* find(const char* name) {
        workfile* wf = currentWorkfile();
        return wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, 0, false)) : nullptr;
    }
    static void screenshot(QDialog& d, const char* file) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }
};

// On monthly data the form offers 14400; -1 typed into it also means the
// monthly 14400. The trend is checked against the band solve itself.
TEST_F(ProcedureDialogsTest, HpFilterFormOffersTheMonthlyParameter) {
    typeLine("create m 2000m1 2002m12");
    typeLine("series x = @trend + 5 * @sin(@trend)");
    QuestionAnswerer answers;
    QString name, parameter;
    answers.answerForm(
        [&](QDialog& d) {
            auto* nameField = control<QLineEdit>(d, 481);
            auto* lambda = control<QLineEdit>(d, 482);
            ASSERT_NE(nameField, nullptr);
            ASSERT_NE(lambda, nullptr);
            name = nameField->text();
            parameter = lambda->text();
            lambda->setText("-1");
            screenshot(d, "hpfilter_dialog.png");
        },
        ui::IdOk);
    typeLine("x.hpf");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"HPfilterSpec: Hodrick-Prescott Filter"}));
    EXPECT_EQ(name.toUpper(), "HPTREND01");
    EXPECT_EQ(parameter, "14400");
    series* x = find("X");
    series* trend = find("HPTREND01");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(trend, nullptr);
    const int n = x->observationCount();
    std::vector<double> expected(x->values(), x->values() + n);
    ASSERT_TRUE(hpTrend(expected.data(), n, 14400));
    for (int t = 0; t < n; ++t)
        EXPECT_NEAR(trend->values()[t], expected[std::size_t(t)], 1e-12) << t;
}

// Cancel leaves no output series behind.
TEST_F(ProcedureDialogsTest, HpFilterFormCancelledMakesNothing) {
    typeLine("create q 2000q1 2005q4");
    typeLine("series x = @trend");
    QuestionAnswerer answers;
    answers.answerForm([](QDialog&) {}, ui::IdCancel);
    typeLine("x.hpf");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(find("HPTREND01"), nullptr);
}

// The smoothing form opens on "Holt-Winters - No seasonal"; the method chosen and the parameters typed reach the
// run, which gives the same series as the command with those options.
TEST_F(ProcedureDialogsTest, SmoothFormChoicesReachTheRun) {
    typeLine("create u 30");
    typeLine("series x = 10 + @sin(@trend / 3) + @trend / 10");
    QuestionAnswerer answers;
    bool holtWinters = false;
    answers.answerForm(
        [&](QDialog& d) {
            ASSERT_NE(control<QRadioButton>(d, 462), nullptr);
            holtWinters = control<QRadioButton>(d, 462)->isChecked();
            control<QRadioButton>(d, 461)->setChecked(true);
            control<QLineEdit>(d, 465)->setText("0.3");
            control<QLineEdit>(d, 469)->setText("xsm");
            screenshot(d, "smooth_dialog.png");
        },
        ui::IdOk);
    typeLine("x.smooth");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"Smooth: Exponential Smoothing"}));
    EXPECT_TRUE(holtWinters);
    typeLine("x.smooth(d,0.3) xcheck");
    series* smoothed = find("XSM");
    series* check = find("XCHECK");
    ASSERT_NE(smoothed, nullptr);
    ASSERT_NE(check, nullptr);
    for (int t = 0; t < smoothed->observationCount(); ++t)
        EXPECT_EQ(smoothed->values()[t], check->values()[t]) << t;
}

// "Draw without replacement" selects "Include NAs in draws" and disables
// the weights, the block size and the other two radios; unchecked again,
// they come back.
TEST_F(ProcedureDialogsTest, BootStrapFormWithoutReplacementDisablesTheDrawOptions) {
    typeLine("create u 10");
    typeLine("series a = @trend");
    typeLine("series b = @trend * 2");
    typeLine("group g a b");
    QuestionAnswerer answers;
    bool enabledBefore = false, includeChecked = false;
    bool weightsOff = false, blockOff = false, excludeOff = false, copyOff = false;
    bool enabledAfter = false;
    answers.answerForm(
        [&](QDialog& d) {
            auto* box = control<QCheckBox>(d, 3558);
            ASSERT_NE(box, nullptr);
            control<QRadioButton>(d, 3550)->setChecked(true);
            enabledBefore = control<QLineEdit>(d, 3552)->isEnabled();
            box->click();
            QApplication::processEvents();
            includeChecked = control<QRadioButton>(d, 3557)->isChecked();
            weightsOff = !control<QLineEdit>(d, 3552)->isEnabled();
            blockOff = !control<QLineEdit>(d, 3556)->isEnabled();
            excludeOff = !control<QRadioButton>(d, 3550)->isEnabled();
            copyOff = !control<QRadioButton>(d, 3551)->isEnabled();
            screenshot(d, "bootstrap_dialog.png");
            box->click();
            QApplication::processEvents();
            enabledAfter = control<QLineEdit>(d, 3552)->isEnabled();
            box->click();
            QApplication::processEvents();
        },
        ui::IdOk);
    // The group window's Procs menu asks with the form (a typed RESAMPLE
    // takes its options from the command line).
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    auto* g = dynamic_cast<series_list*>(wf->findObject("G", 0, false));
    ASSERT_NE(g, nullptr);
    interactiveCallFlag = 1;
    nobject* view = g->makeView(GroupView::ResampleMenu, 1);
    interactiveCallFlag = 0;
    if (view != nullptr && view != g) view->discard();
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen(), QStringList({"BootStrapGroup: Resample"}));
    EXPECT_TRUE(enabledBefore);
    EXPECT_TRUE(includeChecked);
    EXPECT_TRUE(weightsOff);
    EXPECT_TRUE(blockOff);
    EXPECT_TRUE(excludeOff);
    EXPECT_TRUE(copyOff);
    EXPECT_TRUE(enabledAfter);
    // Drawn without replacement, each output is a permutation of its source.
    series* a = find("A");
    series* ab = find("A_B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(ab, nullptr);
    std::vector<double> source(a->values(), a->values() + 10), drawn(ab->values(), ab->values() + 10);
    std::sort(source.begin(), source.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, source);
}

} // namespace
} // namespace desktoptest
