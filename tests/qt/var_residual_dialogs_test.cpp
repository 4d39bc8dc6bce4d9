// var_residual_dialogs_test.cpp - JBERA and CORREL of a VAR typed without options ask through
// "MultJBera" and "MultCorrelogram"; OK stores the choice in the VAR, Cancel leaves it.
//
// The structural button of the normality dialog is greyed without a
// structural factorisation (and then still shows a remembered structural
// choice); letters in the correlogram's lag field read as 0 lags.
// Screenshots go to the build folder (var_normality_dialog.png,
// var_correlogram_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "numeric/matrix.h"
#include "var/var.h"
#include "var/var_svar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace desktoptest {
namespace {

class VarResidualDialogsTest : public DesktopTest {
  protected:
    VAR* estimatedVar() {
        typeLine("create a 1901 2000");
        typeLine("rndseed 11");
        typeLine("series y1 = nrnd");
        typeLine("series y2 = nrnd + 0.3 * y1");
        typeLine("var v.ls 1 1 y1 y2");
        workfile* wf = currentWorkfile();
        if (wf == nullptr) return nullptr;
        return dynamic_cast<VAR*>(wf->findObject("V", 0, false));
    }
    static void shoot(QDialog& d, const char* file) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }
};

TEST_F(VarResidualDialogsTest, TheNormalityDialogOffersTheStructuralChoiceOnlyWithAFactorisation) {
    VAR* v = estimatedVar();
    ASSERT_NE(v, nullptr);
    struct Case {
        bool factorisation;
        int remembered;
        int press;   // the radio button chosen, 0 for none
        int button;  // OK or Cancel
        bool structuralEnabled;
        int shownChecked;
        int stored;
    };
    const Case cases[] = {
        // Cholesky by default; the covariance root chosen and kept.
        {false, 0, 3403, ui::IdOk, false, 3401, 1},
        // Cancel writes nothing back.
        {false, 1, 3402, ui::IdCancel, false, 3403, 1},
        // A remembered structural choice stays selected though greyed; the
        // view then falls back to Cholesky.
        {false, 3, 0, ui::IdOk, false, 3404, 0},
        // With A and B the structural button is offered.
        {true, 2, 3403, ui::IdOk, true, 3402, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownChecked);
        v->normalityFactor = c.remembered;
        v->svarResults.reset();
        if (c.factorisation) {
            v->svarResults = std::make_unique<SVARresults>(v);
            v->svarResults->aMatrix = std::make_unique<Matrix>(2, 2);
            v->svarResults->bMatrix = std::make_unique<Matrix>(2, 2);
        }
        QuestionAnswerer answers;
        bool enabled = !c.structuralEnabled;
        int checked = 0;
        answers.answerForm(
            [&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), "Multivariate Normality Tests");
                for (int id = 3401; id <= 3404; ++id) {
                    auto* radio = control<QRadioButton>(d, id);
                    ASSERT_NE(radio, nullptr) << id;
                    if (radio->isChecked()) checked = id;
                }
                enabled = control<QRadioButton>(d, 3404)->isEnabled();
                if (c.press != 0) control<QRadioButton>(d, c.press)->setChecked(true);
                if (!c.factorisation && c.remembered == 0) shoot(d, "var_normality_dialog.png");
            },
            c.button);
        typeLine("v.jbera");
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(enabled, c.structuralEnabled);
        EXPECT_EQ(checked, c.shownChecked);
        EXPECT_EQ(v->normalityFactor, c.stored);
    }
    v->svarResults.reset();
    closeEverything();
}

TEST_F(VarResidualDialogsTest, TheCorrelogramDialogReadsTheFormAndTheLags) {
    VAR* v = estimatedVar();
    ASSERT_NE(v, nullptr);
    struct Case {
        int press;
        const char* lags;
        int button;
        int shownChecked;
        const char* shownLags;
        int form, storedLags;
    };
    const Case cases[] = {
        // The graph with 12 lags is remembered at first.
        {3502, "5", ui::IdOk, 3500, "12", 1, 5},
        // Letters are no lags: the table shows lag 0 only.
        {3501, "ab", ui::IdOk, 3502, "5", 0, 0},
        // Cancel leaves the settings.
        {3500, "7", ui::IdCancel, 3501, "0", 0, 0},
        // The graph keeps at least 2 lags.
        {3500, "1", ui::IdOk, 3501, "0", 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lags);
        QuestionAnswerer answers;
        int checked = 0;
        QString shown;
        answers.answerForm(
            [&](QDialog& d) {
                EXPECT_EQ(d.windowTitle(), "Correlogram Specification");
                for (int id = 3500; id <= 3502; ++id) {
                    auto* radio = control<QRadioButton>(d, id);
                    ASSERT_NE(radio, nullptr) << id;
                    if (radio->isChecked()) checked = id;
                }
                auto* field = control<QLineEdit>(d, 340);
                ASSERT_NE(field, nullptr);
                shown = field->text();
                control<QRadioButton>(d, c.press)->setChecked(true);
                field->setText(c.lags);
                if (c.press == 3502) shoot(d, "var_correlogram_dialog.png");
            },
            c.button);
        typeLine("v.correl");
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(checked, c.shownChecked);
        EXPECT_EQ(shown.toStdString(), c.shownLags);
        EXPECT_EQ(v->correlogramForm, c.form);
        EXPECT_EQ(v->correlogramLags, c.storedLags);
    }
    closeEverything();
}

} // namespace
} // namespace desktoptest
