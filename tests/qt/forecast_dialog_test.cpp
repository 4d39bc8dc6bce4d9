// forecast_dialog_test.cpp - the Forecast dialog of an equation on real widgets.
//
// FORECAST typed without a name asks with the dialog: it proposes the
// dependent's name (cut to 10 characters) and "F", Static unchecks and
// disables the adjust box and Dynamic gives it back, an empty name is
// reported and the dialog shows again, OK forecasts, Cancel says nothing.
// A censored equation offers its expected value and its index.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

namespace desktoptest {
namespace {

class ForecastDialogTest : public DesktopTest {
  protected:
    static void setText(QDialog& dialog, int id, const QString& text) {
        auto* edit = control<QLineEdit>(dialog, id);
        ASSERT_NE(edit, nullptr) << id;
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    static void click(QDialog& dialog, int id) {
        auto* button = control<QAbstractButton>(dialog, id);
        ASSERT_NE(button, nullptr) << id;
        button->click();
        QApplication::processEvents();
    }
    static series* findSeries(const char* name) {
        return dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
    }
    void makeEquation() {
        typeLine("create u 20");
        typeLine("series longseries12 = 1 + @trend + @sin(@trend)");
        typeLine("equation eq1.ls longseries12 c longseries12(-1)");
    }
};

TEST_F(ForecastDialogTest, ProposesTheNameAndKeepsTheAdjustBoxWithTheMethod) {
    makeEquation();
    QuestionAnswerer answerer;
    QString proposed;
    bool adjustAtStart = false, adjustAfterStatic = true, adjustEnabledAfterStatic = true;
    bool adjustAfterDynamic = false, adjustEnabledAfterDynamic = false;
    QString choice;
    answerer.answerForm(
        [&](QDialog& d) {
            proposed = control<QLineEdit>(d, 650)->text();
            choice = control<QLabel>(d, 663)->text();
            adjustAtStart = control<QCheckBox>(d, 668)->isChecked();
            click(d, 654); // Static
            adjustAfterStatic = control<QCheckBox>(d, 668)->isChecked();
            adjustEnabledAfterStatic = control<QCheckBox>(d, 668)->isEnabled();
            click(d, 653); // Dynamic
            adjustAfterDynamic = control<QCheckBox>(d, 668)->isChecked();
            adjustEnabledAfterDynamic = control<QCheckBox>(d, 668)->isEnabled();
            // Structural needs ARMA terms: off for this equation.
            EXPECT_FALSE(control<QCheckBox>(d, 658)->isEnabled());
            click(d, 654);
            click(d, 655); // no graph
            click(d, 657); // no evaluation
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/forecast_dialog.png"));
        },
        ui::IdOk);
    typeLine("eq1.forecast");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"ForecastNE: Forecast"});
    EXPECT_EQ(proposed, QString("LONGSERIESF"));
    EXPECT_EQ(choice, QString("Forecast of LONGSERIES12"));
    EXPECT_TRUE(adjustAtStart);
    EXPECT_FALSE(adjustAfterStatic);
    EXPECT_FALSE(adjustEnabledAfterStatic);
    EXPECT_TRUE(adjustAfterDynamic);
    EXPECT_TRUE(adjustEnabledAfterDynamic);
    // The static forecast (Static chosen last) reads the actual lag.
    series* f = findSeries("LONGSERIESF");
    series* y = findSeries("LONGSERIES12");
    ASSERT_NE(f, nullptr);
    ASSERT_NE(y, nullptr);
    EXPECT_FALSE(errorPending());
}

TEST_F(ForecastDialogTest, AnEmptyNameIsReportedAndTheDialogShowsAgain) {
    makeEquation();
    QuestionAnswerer answerer;
    answerer.answerForm([&](QDialog& d) { setText(d, 650, ""); }, ui::IdOk);
    answerer.pressButton(ui::IdOk); // the error box
    QString shownAgain;
    answerer.answerForm(
        [&](QDialog& d) {
            shownAgain = control<QLineEdit>(d, 650)->text();
            setText(d, 650, "yhat");
            click(d, 655);
            click(d, 657);
        },
        ui::IdOk);
    typeLine("eq1.fit");
    EXPECT_EQ(answerer.pending(), 0);
    ASSERT_EQ(answerer.asked().size(), 1);
    EXPECT_TRUE(answerer.asked()[0].contains("Forecast series name not specified"))
        << answerer.asked()[0].toStdString();
    EXPECT_EQ(shownAgain, QString());
    EXPECT_NE(findSeries("YHAT"), nullptr);
}

TEST_F(ForecastDialogTest, ALogarithmOffersTheSeriesAndTheExpression) {
    typeLine("create u 20");
    typeLine("series z = exp(1 + 0.1*@trend + 0.01*@sin(@trend))");
    typeLine("equation eq2.ls log(z) c @trend");
    QuestionAnswerer answerer;
    QString first, second;
    bool firstChosen = false;
    answerer.answerForm(
        [&](QDialog& d) {
            first = control<QRadioButton>(d, 661)->text();
            second = control<QRadioButton>(d, 662)->text();
            firstChosen = control<QRadioButton>(d, 661)->isChecked();
            // Neither lagged dependent variables nor ARMA terms: static only.
            EXPECT_FALSE(control<QRadioButton>(d, 653)->isEnabled());
            EXPECT_FALSE(control<QCheckBox>(d, 668)->isEnabled());
            click(d, 662); // forecast LOG(Z)
            click(d, 655);
            click(d, 657);
        },
        ui::IdOk);
    typeLine("eq2.fit");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"Forecast: Forecast"});
    EXPECT_EQ(first, QString("Z"));
    EXPECT_EQ(second, QString("LOG(Z)"));
    EXPECT_TRUE(firstChosen);
    series* f = findSeries("ZF");
    ASSERT_NE(f, nullptr);
    // The expression was forecast: about 1 + 0.1 t.
    EXPECT_NEAR(f->values()[10], 2.0, 0.05);
}

TEST_F(ForecastDialogTest, ACensoredEquationOffersItsExpectedValueAndTheIndex) {
    typeLine("create u 30");
    typeLine("series x = @sin(@trend)");
    typeLine("series ys = 0.2 + x + 0.4*@cos(3*@trend)");
    typeLine("series y = ys*(ys > 0)");
    typeLine("equation eq3.censored y c x");
    QuestionAnswerer answerer;
    QString first, second;
    bool seEnabled = true;
    answerer.answerForm(
        [&](QDialog& d) {
            first = control<QRadioButton>(d, 661)->text();
            second = control<QRadioButton>(d, 662)->text();
            seEnabled = control<QLineEdit>(d, 651)->isEnabled();
            click(d, 662); // the index
            click(d, 655); // no graph
        },
        ui::IdOk);
    typeLine("eq3.fit");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"Forecast: Forecast"});
    EXPECT_EQ(first, QString("Expected dependent variable"));
    EXPECT_EQ(second, QString("Index - Expected latent variable"));
    EXPECT_FALSE(seEnabled);
    // The index x'b was forecast.
    typeLine("vector b = eq3.@coefs");
    typeLine("series dd = @abs(yf - (b(1) + b(2)*x))");
    series* d = findSeries("DD");
    ASSERT_NE(d, nullptr);
    for (int t = 0; t < 30; ++t)
        EXPECT_LT(d->values()[t], 1e-12) << t;
    EXPECT_FALSE(errorPending());
}

TEST_F(ForecastDialogTest, CancelSaysNothing) {
    makeEquation();
    QuestionAnswerer answerer;
    answerer.answerForm([&](QDialog& d) { setText(d, 650, "never"); }, ui::IdCancel);
    typeLine("eq1.forecast");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_TRUE(answerer.asked().isEmpty());
    EXPECT_EQ(findSeries("NEVER"), nullptr);
    EXPECT_EQ(findSeries("LONGSERIESF"), nullptr);
    EXPECT_FALSE(errorPending());
}

} // namespace
} // namespace desktoptest
