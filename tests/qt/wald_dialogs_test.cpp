// wald_dialogs_test.cpp - the dialogs of the Wald test on real widgets.
//
// Typed without restrictions, WALD asks for them in the one-line "Wald"
// edit; a restriction that reads a series asks for the observation in the
// "SampleSingleObs" form, which proposes the first observation of the
// current sample and takes the date typed over it; Cancel shows nothing and
// reports nothing.
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "estimation/sample_obs_dialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace desktoptest {
namespace {

class WaldDialogsTest : public DesktopTest {
  protected:
    void makeEquation() {
        typeLine("create q 1990q1 1992q4");
        typeLine("series x = @trend + 1");
        typeLine("series y = 1 + 0.5*x + 0.3*@sin(3*@trend)");
        typeLine("equation eq1.ls y c x");
    }
};

TEST_F(WaldDialogsTest, TheObservationFormProposesTheSampleStartAndTakesTheTypedDate) {
    makeEquation();
    typeLine("smpl 1990q3 1992q4");
    QuestionAnswerer answerer;
    QString proposed;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* edit = control<QLineEdit>(d, SampleObsEditControl);
            ASSERT_NE(edit, nullptr);
            proposed = edit->text();
            EXPECT_EQ(edit->maxLength(), 16);
            edit->clear();
            QTest::keyClicks(edit, "1991:2");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QUARIX_SCREENSHOT_DIR "/sample_single_obs.png"));
        },
        ui::IdOk);
    typeLine("eq1.wald c(2)*x=1");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"SampleSingleObs: Observation"});
    EXPECT_EQ(proposed, QString("1990:3"));
    EXPECT_EQ(std::string(sampleObsTransfer.text.text()), "1991:2");
    EXPECT_FALSE(errorPending());
}

TEST_F(WaldDialogsTest, CancelledFormsShowNothingAndReportNothing) {
    makeEquation();
    QuestionAnswerer answerer;
    answerer.answerForm([](QDialog&) {}, ui::IdCancel);
    typeLine("eq1.wald c(2)*x=1");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"SampleSingleObs: Observation"});
    EXPECT_TRUE(answerer.asked().isEmpty());
    EXPECT_FALSE(errorPending());
}

TEST_F(WaldDialogsTest, NoRestrictionsAreAskedForInTheWaldEdit) {
    makeEquation();
    QuestionAnswerer answerer;
    answerer.typeAndConfirm("c(2)=0");
    typeLine("eq1.wald");
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_TRUE(answerer.asked().isEmpty());
    EXPECT_FALSE(errorPending());
    // The text typed is the one tested: a coefficient outside the equation
    // is reported.
    answerer.typeAndConfirm("c(9)=0");
    answerer.pressButton(ui::IdOk);
    typeLine("eq1.wald");
    EXPECT_EQ(answerer.pending(), 0);
    ASSERT_EQ(answerer.asked().size(), 1);
    EXPECT_TRUE(answerer.asked()[0].contains("C(9)  is not part of the equation or system"))
        << answerer.asked()[0].toStdString();
}

} // namespace
} // namespace desktoptest
