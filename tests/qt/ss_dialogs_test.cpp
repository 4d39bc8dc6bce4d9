// ss_dialogs_test.cpp - the forecast and series-type dialogs of a state space object on real
// widgets.
//
// The forecast from the menu opens "SSForecast" on the defaults: dynamic,
// signals named "*f", one-step states; the horizon, the other name edits
// and the user's mean and variance are greyed until their button or box is
// chosen. OK forecasts over the sample typed in the dialog. Making state
// series from the menu opens "SStateSelect"; the smoothed choice and a name
// make the series. Screenshots go to the build folder (ss_forecast_dialog.png,
// ss_state_select_dialog.png).
// The engine's headers come before Qt's, whose keyword macros they would
// not survive.
#include "core/na.h"
#include "core/pending_error.h"
#include "statespace/state_space.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include "tests/qt/desktop_fixture.h"
#include "ui/qt/graph_view_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTest>

#include <map>

namespace desktoptest {
namespace {

class SSDialogsTest : public DesktopTest {
  protected:
    static void click(QDialog& dialog, int id) {
        auto* button = control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
        QApplication::processEvents();
    }
    static std::map<int, bool> enabled(QDialog& d) {
        std::map<int, bool> out;
        for (int id : {784, 770, 771, 772, 773, 779, 780})
            if (QWidget* w = control<QWidget>(d, id)) out[id] = w->isEnabled();
        return out;
    }
    StateSpace* makeEstimated() {
        typeLine("create a 1951 2010");
        typeLine("smpl 1951 2000");
        typeLine("series y = sin(1.3*@trend) + 0.05*@trend");
        typeLine("sspace ss1");
        typeLine("ss1.append @signal y = sv1 + [var = 1]");
        typeLine("ss1.append @state sv1 = 0.5*sv1(-1) + [var = 1]");
        typeLine("ss1.ml");
        auto* space = dynamic_cast<StateSpace*>(currentWorkfile()->findObject("SS1", 0, false));
        EXPECT_NE(space, nullptr);
        EXPECT_EQ(space != nullptr ? space->estimated : 0, 1);
        return space;
    }
};

TEST_F(SSDialogsTest, ForecastDialogGreysWhatTheChoicesDoNotUse) {
    StateSpace* space = makeEstimated();
    ASSERT_NE(space, nullptr);
    std::map<int, bool> atStart, afterChoices;
    QString names, sampleShown;
    bool dynamic = false, oneStep = false, signalsOn = false;
    {
        QuestionAnswerer answers;
        answers.answerForm(
            [&](QDialog& d) {
                atStart = enabled(d);
                names = control<QLineEdit>(d, 770)->text();
                sampleShown = control<QLineEdit>(d, 652)->text();
                dynamic = control<QRadioButton>(d, 653)->isChecked();
                oneStep = control<QRadioButton>(d, 778)->isChecked();
                signalsOn = control<QCheckBox>(d, 774)->isChecked();
                click(d, 654); // n-period ahead
                click(d, 775); // signal SEs
                click(d, 781); // user specified
                afterChoices = enabled(d);
                click(d, 653); // dynamic again
                click(d, 778); // one-step states again
                auto* sampleEdit = control<QLineEdit>(d, 652);
                sampleEdit->clear();
                QTest::keyClicks(sampleEdit, "2001 2010");
                d.adjustSize();
                QApplication::processEvents();
                EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                                    "ss_forecast_dialog.png"));
            },
            ui::IdOk);
        space->makeView(35, 1);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(names, "*f");
    EXPECT_EQ(sampleShown, "1951 2000");
    EXPECT_TRUE(dynamic && oneStep && signalsOn);
    const std::map<int, bool> start = {{784, false}, {770, true},  {771, false}, {772, false},
                                       {773, false}, {779, false}, {780, false}};
    EXPECT_EQ(atStart, start);
    const std::map<int, bool> after = {{784, true},  {770, true},  {771, true}, {772, false},
                                       {773, false}, {779, true},  {780, true}};
    EXPECT_EQ(afterChoices, after);
    // The forecast ran over the dialog's sample: YF and its SEs YSE.
    auto* yf = dynamic_cast<series*>(currentWorkfile()->findObject("YF", 0, false));
    auto* yse = dynamic_cast<series*>(currentWorkfile()->findObject("YSE", 0, false));
    ASSERT_NE(yf, nullptr);
    ASSERT_NE(yse, nullptr);
    EXPECT_FALSE(isNA(yf->values()[50]));
    EXPECT_TRUE(isNA(yf->values()[49]));
    EXPECT_GT(yse->values()[59], yse->values()[50]);
}

TEST_F(SSDialogsTest, StateSeriesDialogMakesTheChosenSeries) {
    StateSpace* space = makeEstimated();
    ASSERT_NE(space, nullptr);
    QString names;
    bool predicted = false;
    {
        QuestionAnswerer answers;
        answers.answerForm(
            [&](QDialog& d) {
                names = control<QLineEdit>(d, 797)->text();
                predicted = control<QRadioButton>(d, 785)->isChecked();
                click(d, 789); // smoothed states
                auto* edit = control<QLineEdit>(d, 797);
                edit->clear();
                QTest::keyClicks(edit, "sm1");
                d.adjustSize();
                QApplication::processEvents();
                EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") +
                                                    "ss_state_select_dialog.png"));
            },
            ui::IdOk);
        space->makeView(31, 1);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(names, "*f");
    EXPECT_TRUE(predicted);
    auto* sm = dynamic_cast<series*>(currentWorkfile()->findObject("SM1", 0, false));
    ASSERT_NE(sm, nullptr);
    EXPECT_FALSE(isNA(sm->values()[10]));
    EXPECT_TRUE(isNA(sm->values()[55]));
}

// With "Graph" ticked the object's window shows the page of forecast
// graphs (the signal, then the state) and the evaluation of the signal's
// forecast against Y opens in a window of its own.
TEST_F(SSDialogsTest, ForecastGraphComesWithTheEvaluationOfEachSignal) {
    StateSpace* space = makeEstimated();
    ASSERT_NE(space, nullptr);
    typeLine("show ss1");
    ui::qt::DocumentWindow* window = nullptr;
    for (QMdiSubWindow* w : frame().mdiArea()->subWindowList())
        if (w->windowTitle().startsWith("Sspace: SS1"))
            window = dynamic_cast<ui::qt::DocumentWindow*>(w);
    ASSERT_NE(window, nullptr);
    const int windowsBefore = documentTitles().size();
    {
        QuestionAnswerer answers;
        answers.answerForm(
            [&](QDialog& d) {
                click(d, 655); // graph
                click(d, 776); // states
                auto* sampleEdit = control<QLineEdit>(d, 652);
                sampleEdit->clear();
                QTest::keyClicks(sampleEdit, "1991 2000");
            },
            ui::IdOk);
        frame().handlers().windowCommand(window->id(), 1035);
        EXPECT_EQ(answers.pending(), 0);
    }
    EXPECT_EQ(pendingErrorCode(), 0);
    QApplication::processEvents();
    auto* graph = dynamic_cast<ui::qt::GraphViewWidget*>(window->customPane());
    ASSERT_NE(graph, nullptr);
    const QStringList titles = documentTitles();
    EXPECT_EQ(titles.size(), windowsBefore + 1) << titles.join(", ").toStdString();
    window->grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + "ss_forecast_graph.png");
    auto* sf = dynamic_cast<series*>(currentWorkfile()->findObject("SV1F", 0, false));
    ASSERT_NE(sf, nullptr);
    EXPECT_FALSE(isNA(sf->values()[40]));
    closeEverything();
}

} // namespace
} // namespace desktoptest
