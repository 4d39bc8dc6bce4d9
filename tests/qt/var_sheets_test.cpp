// var_sheets_test.cpp - the VAR window's impulse response sheet, variance decomposition dialog,
// structural factorisation sheet and Johansen test sheet.
//
// Each opens from its menu line with the VAR's settings, OK runs the view
// with what the form shows and keeps the settings, and Cancel changes
// nothing. The impulse sheet turns its impulses into shock numbers for the
// structural factorisation and hides its standard errors for a VEC; the
// structural sheet switches between the text and the pattern matrices; the
// Johansen sheet greys its restrictions until they are imposed.
// Screenshots go to the build folder (var_impulse_sheet.png,
// var_decomp_dialog.png, var_svar_sheet.png, var_coint_sheet.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "var/var.h"
#include "var/var_impulse.h"
#include "var/var_johansen_spec.h"
#include "var/var_svar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include "ui/qt/frame_window.h"

#include <memory>

namespace desktoptest {
namespace {

class VarSheetsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create a 1901 2000");
        typeLine("rndseed 5");
        typeLine("series y1 = nrnd");
        typeLine("series y2 = nrnd");
        typeLine("smpl 1902 2000");
        typeLine("y1 = 0.5*y1(-1) + nrnd");
        typeLine("y2 = y1 + 0.3*y2(-1) + nrnd");
        typeLine("smpl @all");
        typeLine("var v.ls 1 1 y1 y2");
        typeLine("show v");
        v_ = var("V");
        window_ = windowTitled("Var: V");
    }
    static VAR* var(const char* name) {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<VAR*>(wf->findObject(name, 0, false));
    }
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    // The menu line of the VAR's window, as the user picks it.
    void menu(int command) {
        ASSERT_NE(window_, nullptr);
        frame().handlers().windowCommand(window_->id(), command);
        QApplication::processEvents();
    }
    QString shown() { return window_ != nullptr ? window_->pane()->toPlainText() : QString(); }
    static void click(QDialog& d, int id) {
        auto* button = d.findChild<QAbstractButton*>(QString("control%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
        QApplication::processEvents();
    }
    static void setText(QDialog& d, int id, const QString& text) {
        if (auto* e = control<QLineEdit>(d, id)) e->setText(text);
        else if (auto* m = control<QPlainTextEdit>(d, id)) m->setPlainText(text);
        else ADD_FAILURE() << "no edit " << id;
    }
    static QString text(QDialog& d, int id) {
        if (auto* e = control<QLineEdit>(d, id)) return e->text();
        if (auto* m = control<QPlainTextEdit>(d, id)) return m->toPlainText();
        if (auto* l = control<QLabel>(d, id)) return l->text();
        return "<none>";
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w != nullptr && w->isEnabled();
    }
    static bool visible(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w != nullptr && !w->isHidden() && (w->parentWidget() == nullptr || !w->parentWidget()->isHidden());
    }
    static QStringList tabs(QDialog& d) {
        QStringList out;
        if (auto* pages = d.findChild<QTabWidget*>("pages"))
            for (int i = 0; i < pages->count(); ++i) out << pages->tabText(i);
        return out;
    }
    static void shoot(QDialog& d, const char* file) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }

    VAR* v_ = nullptr;
    ui::qt::DocumentWindow* window_ = nullptr;
};

TEST_F(VarSheetsTest, TheImpulseSheetRunsTheViewWithWhatItShows) {
    ASSERT_NE(v_, nullptr);
    QuestionAnswerer answers;
    QStringList pages;
    bool orderingOn = false, structuralOn = true, repetitionsOn = true;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Impulse Responses");
            pages = tabs(d);
            structuralOn = enabled(d, 2119);
            orderingOn = enabled(d, 2106);
            click(d, 2111); // table
            click(d, 2108); // analytic standard errors
            repetitionsOn = enabled(d, 2110);
            setText(d, 2100, "4");
            setText(d, 2115, "y2");
            click(d, 2117); // accumulated
            shoot(d, "var_impulse_sheet.png");
        },
        ui::IdOk);
    menu(1004);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(pages, QStringList({"Display", "Impulse Definition"}));
    EXPECT_FALSE(structuralOn); // no structural factorisation yet
    EXPECT_TRUE(orderingOn);
    EXPECT_FALSE(repetitionsOn);
    EXPECT_TRUE(shown().contains("Accumulated Response of Y2 to")) << shown().left(300).toStdString();
    ASSERT_NE(v_->impulseSettings, nullptr);
    EXPECT_EQ(v_->impulseSettings->periods, 4);
    EXPECT_EQ(v_->impulseSettings->displayForm, 2);
    EXPECT_EQ(v_->impulseSettings->seMethod, 1);
    EXPECT_STREQ(v_->impulseSettings->responses.text(), "Y2");

    // Cancel: the settings and the window stay.
    const QString before = shown();
    answers.answerForm([&](QDialog& d) { setText(d, 2100, "9"); click(d, 2113); }, ui::IdCancel);
    menu(1004);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(v_->impulseSettings->periods, 4);
    EXPECT_EQ(v_->impulseSettings->displayForm, 2);
    EXPECT_EQ(shown(), before);
    closeEverything();
}

TEST_F(VarSheetsTest, TheImpulseSheetFollowsTheFactorisationAndTheVarType) {
    ASSERT_NE(v_, nullptr);
    // A converged factorisation offers the structural choice.
    v_->svarResults = std::make_unique<SVARresults>(v_);
    v_->svarResults->convergenceStatus = 0;
    QuestionAnswerer answers;
    QString numbers, names;
    bool structuralOn = false, orderingAfter = true;
    answers.answerForm(
        [&](QDialog& d) {
            setText(d, 2114, "y2 y1");
            structuralOn = enabled(d, 2119);
            click(d, 2119);
            numbers = text(d, 2114);
            orderingAfter = enabled(d, 2106);
            click(d, 2105);
            names = text(d, 2114);
        },
        ui::IdCancel);
    menu(1004);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(structuralOn);
    EXPECT_EQ(numbers.trimmed(), "2 1");
    EXPECT_FALSE(orderingAfter);
    EXPECT_EQ(names.trimmed().toUpper(), "Y2 Y1");
    v_->svarResults.reset();

    // A VEC's sheet hides its standard errors behind the notice.
    v_->varType = 1;
    QString notice;
    bool errorsShown = true;
    answers.answerForm(
        [&](QDialog& d) {
            notice = text(d, 2124);
            errorsShown = visible(d, 2108);
        },
        ui::IdCancel);
    menu(1004);
    v_->varType = 0;
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(notice, "Impulse response standard errors are not available for VECs");
    EXPECT_FALSE(errorsShown);
    closeEverything();
}

TEST_F(VarSheetsTest, TheDecompositionDialogRunsTheView) {
    ASSERT_NE(v_, nullptr);
    QuestionAnswerer answers;
    bool analyticShown = true, repetitionsOn = true, repetitionsMc = false, groupCombined = true;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "VAR Variance Decompositions");
            analyticShown = visible(d, 3104);
            click(d, 3103);
            repetitionsOn = enabled(d, 3107);
            click(d, 3105);
            repetitionsMc = enabled(d, 3107);
            click(d, 3110);
            groupCombined = enabled(d, 3105);
            click(d, 3108);
            click(d, 3103);
            setText(d, 3101, "3");
            setText(d, 3112, "y1");
            shoot(d, "var_decomp_dialog.png");
        },
        ui::IdOk);
    menu(1006);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(analyticShown);
    EXPECT_FALSE(repetitionsOn);
    EXPECT_TRUE(repetitionsMc);
    EXPECT_FALSE(groupCombined);
    EXPECT_TRUE(shown().contains("Variance Decomposition of Y1")) << shown().left(300).toStdString();
    EXPECT_FALSE(shown().contains("Variance Decomposition of Y2"));
    ASSERT_NE(v_->impulseSettings, nullptr);
    EXPECT_EQ(v_->impulseSettings->periods, 3);

    const QString before = shown();
    answers.answerForm([&](QDialog& d) { setText(d, 3101, "8"); }, ui::IdCancel);
    menu(1006);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(v_->impulseSettings->periods, 3);
    EXPECT_EQ(shown(), before);
    closeEverything();
}

TEST_F(VarSheetsTest, TheStructuralSheetEstimatesWithItsRestrictions) {
    ASSERT_NE(v_, nullptr);
    QuestionAnswerer answers;
    bool textShown = false, patternShownAfter = false, lrOn = true, aOn = false;
    QString help;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "SVAR Options");
            EXPECT_EQ(tabs(d), QStringList({"Identifying Restrictions", "Optimization Control"}));
            help = text(d, 3302);
            textShown = visible(d, 3301) && !visible(d, 3307);
            click(d, 3304);
            patternShownAfter = visible(d, 3307) && !visible(d, 3301);
            lrOn = enabled(d, 3309);
            aOn = enabled(d, 3307);
            shoot(d, "var_svar_sheet.png");
            click(d, 3303);
            setText(d, 3301, "@e1 = c(1)*@u1\n@e2 = c(2)*@e1 + c(3)*@u2");
        },
        ui::IdOk);
    menu(1023);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(answers.asked().isEmpty()) << answers.asked().join(", ").toStdString();
    EXPECT_TRUE(help.startsWith("Endogenous variable list:")) << help.toStdString();
    EXPECT_TRUE(textShown);
    EXPECT_TRUE(patternShownAfter);
    EXPECT_FALSE(lrOn);
    EXPECT_TRUE(aOn);
    ASSERT_NE(v_->svarResults, nullptr);
    EXPECT_TRUE(v_->svarResults->valid());
    EXPECT_TRUE(shown().contains("Structural VAR Estimates")) << shown().left(300).toStdString();

    // Cancel keeps the results.
    const SVARresults* kept = v_->svarResults.get();
    answers.answerForm([&](QDialog& d) { click(d, 3304); }, ui::IdCancel);
    menu(1023);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(v_->svarResults.get(), kept);
    closeEverything();
}

TEST_F(VarSheetsTest, TheJohansenSheetRunsTheTestAndStoresItsSettings) {
    ASSERT_NE(v_, nullptr);
    QuestionAnswerer answers;
    QStringList pages;
    bool restrictionsOff = false, restrictionsOn = false;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Johansen Cointegration Test");
            pages = tabs(d);
            restrictionsOff = !enabled(d, 3153);
            click(d, 3158);
            restrictionsOn = enabled(d, 3153);
            click(d, 3158);
            click(d, 3163); // case E
            setText(d, 3152, "1 2");
            shoot(d, "var_coint_sheet.png");
        },
        ui::IdOk);
    menu(1007);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(pages, QStringList({"Cointegration Test Specification:", "VEC Restrictions"}));
    EXPECT_TRUE(restrictionsOff);
    EXPECT_TRUE(restrictionsOn);
    EXPECT_TRUE(shown().contains("Johansen Cointegration Test")) << shown().left(300).toStdString();
    ASSERT_NE(v_->johansenSpec, nullptr);
    EXPECT_EQ(v_->johansenSpec->trendCase, 2);
    EXPECT_STREQ(v_->johansenSpec->lagText.text(), "1 2");

    answers.answerForm([&](QDialog& d) { click(d, 3159); }, ui::IdCancel);
    menu(1007);
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(v_->johansenSpec->trendCase, 2);
    closeEverything();
}


TEST_F(VarSheetsTest, CommandsWithTheirWordsAskNothing) {
    ASSERT_NE(v_, nullptr);
    QuestionAnswerer answers;
    typeLine("v.impulse(3, t, imp=gen) y1 @ y2");
    typeLine("v.decomp(5, t) y2 @ y1");
    typeLine("v.coint(e, 2)");
    EXPECT_TRUE(answers.formsSeen().isEmpty()) << answers.formsSeen().join(", ").toStdString();
    EXPECT_FALSE(errorPending());
    ASSERT_NE(v_->impulseSettings, nullptr);
    EXPECT_EQ(v_->impulseSettings->periods, 5);
    EXPECT_EQ(v_->impulseSettings->displayForm, 2);
    EXPECT_EQ(v_->impulseSettings->factorization, 0);
    ASSERT_NE(v_->johansenSpec, nullptr);
    EXPECT_EQ(v_->johansenSpec->trendCase, 2);
    EXPECT_STREQ(v_->johansenSpec->lagText.text(), "1 2");
    closeEverything();
}

} // namespace
} // namespace desktoptest
