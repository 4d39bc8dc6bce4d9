// var_spec_sheet_test.cpp - the "VAR Specification" sheet of a VAR typed without lags, on real
// widgets.
//
// Switching to a VEC drops "C" from the exogenous list and relabels the
// lag box, switching back puts "C " in front again; the cointegration page
// of an unrestricted VAR is greyed with its notice, the restrictions page
// follows "Impose Restrictions" and shows the guide. A VEC of one series
// or with as many relations as series is refused and the sheet comes back
// with what was typed; Cancel leaves the VAR as it was. Screenshots of the
// three pages go to the build folder (var_spec_basics.png,
// var_spec_cointegration.png, var_spec_restrictions.png).
#include "tests/qt/desktop_fixture.h"

#include "shell/base_window.h"
#include "var/var.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>

#include <string>

namespace desktoptest {
namespace {

class VarSpecSheetTest : public DesktopTest {
  protected:
    void makeData() {
        typeLine("create a 1901 2000");
        typeLine("rndseed 5");
        typeLine("series y1 = 0.1 * @trend + nrnd");
        typeLine("series y2 = y1 + nrnd");
    }
    static VAR* var(const char* name) {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<VAR*>(wf->findObject(name, 0, false));
    }
    static QString field(QDialog& d, int id) {
        auto* edit = control<QLineEdit>(d, id);
        return edit == nullptr ? QString("<none>") : edit->text();
    }
    static QString label(QDialog& d, int id) {
        auto* l = control<QLabel>(d, id);
        return l == nullptr ? QString("<none>") : l->text();
    }
    static void click(QDialog& d, int id) {
        auto* button = d.findChild<QAbstractButton*>(QString("control%1").arg(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
        QApplication::processEvents();
    }
    static void shoot(QDialog& d, int page, const char* file) {
        auto* pages = d.findChild<QTabWidget*>("pages");
        ASSERT_NE(pages, nullptr);
        pages->setCurrentIndex(page);
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + file));
    }
    static bool enabled(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w != nullptr && w->isEnabled();
    }
    static bool hidden(QDialog& d, int id) {
        auto* w = d.findChild<QWidget*>(QString("control%1").arg(id));
        return w == nullptr || w->isHidden();
    }
};

TEST_F(VarSpecSheetTest, TheTypeRelabelsTheBasicsAndGreysThePagesThatDoNotApply) {
    makeData();
    QuestionAnswerer answers;
    QStringList tabs;
    answers.answerForm(
        [&](QDialog& d) {
            auto* pages = d.findChild<QTabWidget*>("pages");
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                tabs << pages->tabText(i);
            EXPECT_EQ(field(d, 700).toUpper().trimmed(), "Y1 Y2");
            EXPECT_EQ(field(d, 701).toUpper(), "C ");
            EXPECT_EQ(field(d, 705), "1 2");
            EXPECT_EQ(label(d, 710), "&Lag Intervals for Endogenous:");
            // The cointegration page of an unrestricted VAR.
            EXPECT_EQ(label(d, 3190), "Options do not apply to Unrestricted VAR");
            EXPECT_FALSE(enabled(d, 3159));
            EXPECT_FALSE(enabled(d, 3163));
            EXPECT_TRUE(hidden(d, 3164));
            EXPECT_TRUE(hidden(d, 3183));
            EXPECT_FALSE(enabled(d, 3158));
            EXPECT_NE(label(d, 3156).indexOf("Options do not apply to Unrestricted VARs"), -1);
            shoot(d, 1, "var_spec_cointegration.png");
            // A VEC: no "C", the lag box of the differences, the pages open.
            click(d, 704);
            EXPECT_EQ(field(d, 701), "");
            EXPECT_EQ(label(d, 710), "&Lag Intervals for D( Endogenous ):");
            EXPECT_EQ(label(d, 709), "Do NOT include C or Trend in VEC's");
            EXPECT_TRUE(enabled(d, 3159));
            EXPECT_FALSE(hidden(d, 3164));
            EXPECT_TRUE(hidden(d, 3190));
            EXPECT_TRUE(enabled(d, 3158));
            EXPECT_FALSE(enabled(d, 3153));
            click(d, 3158);
            EXPECT_TRUE(enabled(d, 3153));
            EXPECT_TRUE(enabled(d, 3154));
            EXPECT_TRUE(label(d, 3156).startsWith(
                "Restrictions may be placed on the coefficients B(r,k) of the r-th"))
                << label(d, 3156).toStdString();
            shoot(d, 2, "var_spec_restrictions.png");
            // Back to a VAR: "C " in front again.
            click(d, 703);
            EXPECT_EQ(field(d, 701).toUpper(), "C ");
            EXPECT_EQ(label(d, 710), "&Lag Intervals for Endogenous:");
            EXPECT_EQ(label(d, 709).trimmed(), "");
            EXPECT_FALSE(enabled(d, 3158));
            shoot(d, 0, "var_spec_basics.png");
        },
        ui::IdOk);
    typeLine("var v.ls y1 y2");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"VARVECSpecPage: VAR Specification"}));
    EXPECT_EQ(tabs, QStringList({"Basics", "Cointegration", "VEC Restrictions"}));
    VAR* v = var("V");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->estimated, 1);
    EXPECT_EQ(v->varType, 0);
    EXPECT_EQ(v->equationCount, 2);
    EXPECT_EQ(v->regressorCount, 5) << "two lags of two series and C";
    closeEverything();
}

TEST_F(VarSpecSheetTest, RefusedVecEntriesBringTheSheetBackAndCancelChangesNothing) {
    makeData();
    QuestionAnswerer answers;
    QString shownAgain;
    answers.answerForm(
        [&](QDialog& d) {
            click(d, 704);
            control<QLineEdit>(d, 700)->setText("y1");
        },
        ui::IdOk);
    answers.pressButton(ui::IdOk);
    answers.answerForm(
        [&](QDialog& d) {
            shownAgain = field(d, 700);
            EXPECT_TRUE(control<QRadioButton>(d, 704)->isChecked());
            control<QLineEdit>(d, 700)->setText("y1 y2");
            control<QLineEdit>(d, 3164)->setText("2");
        },
        ui::IdOk);
    answers.pressButton(ui::IdOk);
    answers.answerForm([&](QDialog& d) { control<QLineEdit>(d, 3164)->setText("1"); }, ui::IdOk);
    typeLine("var w.ls y1 y2");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(shownAgain, "y1");
    ASSERT_EQ(answers.asked().size(), 2);
    EXPECT_NE(answers.asked()[0].indexOf("VEC specification requires at least 2 series."), -1)
        << answers.asked()[0].toStdString();
    VAR* w = var("W");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->estimated, 1);
    EXPECT_EQ(w->varType, 1);
    EXPECT_EQ(w->cointRank, 1);
    const std::string endogenous = w->endogenousText.text();

    // Cancel: the VEC stays as it was.
    QuestionAnswerer again;
    again.answerForm(
        [&](QDialog& d) {
            click(d, 703);
            control<QLineEdit>(d, 700)->setText("y2");
        },
        ui::IdCancel);
    typeLine("w.ls y1 y2");
    EXPECT_EQ(again.pending(), 0);
    EXPECT_EQ(w->varType, 1);
    EXPECT_EQ(w->estimated, 1);
    EXPECT_EQ(w->endogenousText.text(), endogenous);
    closeEverything();
}

// VAR typed alone opens the sheet for a new untitled VAR: OK estimates it
// and shows it in its window, Cancel leaves nothing behind.
TEST_F(VarSpecSheetTest, VarAloneOpensTheSheetForANewUntitledVar) {
    makeData();
    const int objectsBefore = currentWorkfile()->objects()->count;
    QuestionAnswerer cancelled;
    cancelled.answerForm([&](QDialog& d) { control<QLineEdit>(d, 700)->setText("y1 y2"); },
                         ui::IdCancel);
    typeLine("var");
    EXPECT_EQ(cancelled.pending(), 0);
    EXPECT_EQ(cancelled.formsSeen(), QStringList({"VARVECSpecPage: VAR Specification"}));
    EXPECT_EQ(documentTitles().filter("Var:").size(), 0)
        << documentTitles().join(", ").toStdString();

    QuestionAnswerer answers;
    QString lags;
    answers.answerForm(
        [&](QDialog& d) {
            lags = field(d, 705);
            control<QLineEdit>(d, 700)->setText("y1 y2");
        },
        ui::IdOk);
    typeLine("var");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(lags, "1 2");
    EXPECT_EQ(currentWorkfile()->objects()->count, objectsBefore);
    EXPECT_EQ(documentTitles().filter("Var: UNTITLED").size(), 1)
        << documentTitles().join(", ").toStdString();
    TBaseWindow* window = getCurrentWindow();
    ASSERT_NE(window, nullptr);
    auto* v = dynamic_cast<VAR*>(window->documentObject());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->estimated, 1);
    EXPECT_EQ(v->equationCount, 2);
    EXPECT_EQ(v->regressorCount, 5) << "two lags of two series and C";
    closeEverything();
}

// Quick > Estimate VAR... is the same: the sheet for a new untitled VAR,
// estimated on OK.
TEST_F(VarSpecSheetTest, QuickEstimateVarOpensTheSheetAndOkEstimates) {
    makeData();
    auto* item = frame().findChild<QAction*>("command221");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "Estimate &VAR...");
    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            control<QLineEdit>(d, 700)->setText("y1 y2");
            control<QLineEdit>(d, 705)->setText("1 1");
        },
        ui::IdOk);
    item->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"VARVECSpecPage: VAR Specification"}));
    EXPECT_EQ(documentTitles().filter("Var: UNTITLED").size(), 1)
        << documentTitles().join(", ").toStdString() << " / " << statusMessage().toStdString();
    TBaseWindow* window = getCurrentWindow();
    ASSERT_NE(window, nullptr);
    auto* v = dynamic_cast<VAR*>(window->documentObject());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->estimated, 1);
    EXPECT_EQ(v->regressorCount, 3) << "one lag of two series and C";
    closeEverything();
}

} // namespace
} // namespace desktoptest
