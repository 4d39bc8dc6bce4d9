// estimate_dialog_test.cpp - the equation specification dialogs on the desktop.
//
// An estimation command typed without its specification opens the dialog
// of its family. Choosing another method in the list closes the dialog and
// opens that method's with what was typed; the GMM HAC controls and the
// count variance edit are greyed as their buttons say; a failed estimation
// shows the dialog again; Cancel leaves the equation as it was. Screenshots
// of the ARCH, GMM and count dialogs go to the build folder.
#include "tests/qt/desktop_fixture.h"

#include "estimation/equation.h"
#include "numeric/matrix.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <QTextEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include "ui/qt/frame_window.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <string>

namespace desktoptest {
namespace {

class EstimateDialogTest : public DesktopTest {
  protected:
    void makeData() {
        typeLine("create u 100");
        typeLine("rndseed 7");
        typeLine("series x = nrnd");
        typeLine("series y = 1 + x + nrnd");
        typeLine("series n = @floor(@abs(y))");
    }
    static Equation* equation(const char* name) {
        workfile* wf = currentWorkfile();
        return wf == nullptr ? nullptr : dynamic_cast<Equation*>(wf->findObject(name, 0, false));
    }
    // The text of a specification or instrument field, one line or several.
    static QString fieldText(QDialog& d, int id) {
        if (auto* e = control<QLineEdit>(d, id)) return e->text();
        if (auto* e = control<QPlainTextEdit>(d, id)) return e->toPlainText();
        if (auto* e = control<QTextEdit>(d, id)) return e->toPlainText();
        return QString();
    }
    static void setField(QDialog& d, int id, const QString& text) {
        if (auto* e = control<QLineEdit>(d, id)) e->setText(text);
        if (auto* e = control<QPlainTextEdit>(d, id)) e->setPlainText(text);
        if (auto* e = control<QTextEdit>(d, id)) e->setPlainText(text);
    }
    static void screenshot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
};

TEST_F(EstimateDialogTest, ChoosingArchReopensWithTheTypedSpecification) {
    makeData();
    typeLine("equation e1");
    QuestionAnswerer answers;
    QString shown;
    int method = 0, family = 0;
    answers.answerForm(
        [&](QDialog& d) {
            setField(d, 604, "y c x");
            auto* list = control<QComboBox>(d, 635);
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 8);
            EXPECT_EQ(list->currentIndex(), 0);
            list->setCurrentIndex(2); // ARCH: the form closes itself
        },
        ui::IdCancel);
    answers.answerForm(
        [&](QDialog& d) {
            shown = fieldText(d, 604);
            if (Equation* e = equation("E1")) {
                method = e->methodCode;
                family = e->familyCode;
            }
            screenshot(d, "estimate_dialog_arch.png");
        },
        ui::IdCancel);
    typeLine("e1.ls");
    EXPECT_EQ(answers.pending(), 0);
    ASSERT_EQ(answers.formsSeen().size(), 2);
    EXPECT_TRUE(answers.formsSeen()[0].startsWith("EqSpec:")) << answers.formsSeen()[0].toStdString();
    EXPECT_TRUE(answers.formsSeen()[1].startsWith("EqARCHSpec:")) << answers.formsSeen()[1].toStdString();
    EXPECT_EQ(shown.toUpper(), "Y C X");
    EXPECT_EQ(method, 5);
    EXPECT_EQ(family, 5);
    closeEverything();
}

TEST_F(EstimateDialogTest, HacControlsFollowTheWeighting) {
    makeData();
    typeLine("equation e2");
    QuestionAnswerer answers;
    bool hacAtStart = false, hacWhite = true, bandwidthFixed = false, bandwidthNW = true;
    answers.answerForm(
        [&](QDialog& d) {
            auto* prewhite = control<QCheckBox>(d, 760);
            auto* bandwidth = control<QLineEdit>(d, 767);
            ASSERT_NE(prewhite, nullptr);
            ASSERT_NE(bandwidth, nullptr);
            hacAtStart = prewhite->isEnabled();
            bandwidthFixed = bandwidth->isEnabled(); // Fixed starts chosen
            control<QRadioButton>(d, 765)->click();
            QApplication::processEvents();
            bandwidthNW = bandwidth->isEnabled();
            control<QRadioButton>(d, 759)->click();
            QApplication::processEvents();
            hacWhite = prewhite->isEnabled();
            screenshot(d, "estimate_dialog_gmm.png");
        },
        ui::IdCancel);
    typeLine("e2.gmm");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(hacAtStart);
    EXPECT_TRUE(bandwidthFixed);
    EXPECT_FALSE(bandwidthNW);
    EXPECT_FALSE(hacWhite);
    closeEverything();
}

TEST_F(EstimateDialogTest, CountVarianceFollowsItsButtons) {
    makeData();
    typeLine("equation e3");
    QuestionAnswerer answers;
    bool poisson = true, normal = false, negbin = true;
    answers.answerForm(
        [&](QDialog& d) {
            auto* variance = control<QLineEdit>(d, 659);
            ASSERT_NE(variance, nullptr);
            poisson = variance->isEnabled();
            control<QRadioButton>(d, 656)->click();
            QApplication::processEvents();
            normal = variance->isEnabled();
            control<QRadioButton>(d, 658)->click();
            QApplication::processEvents();
            negbin = variance->isEnabled();
            control<QRadioButton>(d, 656)->click();
            screenshot(d, "estimate_dialog_count.png");
        },
        ui::IdCancel);
    typeLine("e3.count");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_FALSE(poisson);
    EXPECT_TRUE(normal);
    EXPECT_FALSE(negbin);
    closeEverything();
}

TEST_F(EstimateDialogTest, FailedEstimationReopensTheDialogAndOkEstimates) {
    makeData();
    typeLine("equation e4");
    QuestionAnswerer answers;
    answers.answerForm([&](QDialog& d) { setField(d, 604, "y c nosuchseries"); }, ui::IdOk);
    answers.pressButton(ui::IdOk); // the error's message
    answers.answerForm([&](QDialog& d) { setField(d, 604, "y c x"); }, ui::IdOk);
    typeLine("e4.ls");
    int specForms = 0;
    for (const QString& f : answers.formsSeen()) specForms += f.startsWith("EqSpec:");
    EXPECT_EQ(specForms, 2);
    Equation* e = equation("E4");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hasEstimates, 1);
    EXPECT_STREQ(e->specText.text(), "Y C X");
    closeEverything();
}

TEST_F(EstimateDialogTest, CancelLeavesTheEquationAsItWas) {
    makeData();
    typeLine("equation e5.ls(h) y c x");
    Equation* e = equation("E5");
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->hasEstimates, 1);
    const std::string option = e->options[0].text();
    QuestionAnswerer answers;
    answers.answerForm(
        [&](QDialog& d) {
            EXPECT_EQ(fieldText(d, 604).toUpper(), "Y C X");
            setField(d, 604, "y c");
            control<QComboBox>(d, 635)->setCurrentIndex(1); // TSLS
        },
        ui::IdCancel);
    answers.answerForm([&](QDialog& d) { setField(d, 605, "c x"); }, ui::IdCancel);
    typeLine("e5.ls");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_STREQ(e->specText.text(), "Y C X");
    EXPECT_EQ(e->methodCode, 1);
    EXPECT_EQ(e->familyCode, 1);
    EXPECT_EQ(e->instrumentText, nullptr);
    EXPECT_EQ(e->options[0].text(), option);
    EXPECT_EQ(e->hasEstimates, 1);
    closeEverything();
}

// EQUATION typed alone opens the estimation dialog for a new untitled
// equation: OK estimates it and shows it in its window, Cancel leaves
// nothing behind. On x = 0..9 and y = 3 + 2x + e with e = 1, -1, 1, ...
// the least squares line is y = 36/11 + (64/33) x (by hand: the sum of
// (x - 4.5) e is -5 over a sum of squares of 82.5).
TEST_F(EstimateDialogTest, EquationAloneOpensTheDialogForANewUntitledEquation) {
    typeLine("create u 10");
    typeLine("series x = @trend");
    typeLine("series e = 1 - 2 * (@trend - 2 * @floor(@trend / 2))");
    typeLine("series y = 3 + 2 * x + e");
    const int objectsBefore = currentWorkfile()->objects()->count;
    QuestionAnswerer cancelled;
    cancelled.answerForm([&](QDialog& d) { setField(d, 604, "y c x"); }, ui::IdCancel);
    typeLine("equation");
    EXPECT_EQ(cancelled.pending(), 0);
    ASSERT_EQ(cancelled.formsSeen().size(), 1);
    EXPECT_TRUE(cancelled.formsSeen()[0].startsWith("EqSpec:")) << cancelled.formsSeen()[0].toStdString();
    EXPECT_EQ(currentWorkfile()->objects()->count, objectsBefore);
    EXPECT_EQ(documentTitles().filter("Equation:").size(), 0) << documentTitles().join(", ").toStdString();

    QuestionAnswerer answers;
    answers.answerForm([&](QDialog& d) { setField(d, 604, "y c x"); }, ui::IdOk);
    typeLine("equation");
    EXPECT_EQ(answers.pending(), 0);
    // Shown untitled, named nowhere.
    EXPECT_EQ(documentTitles().filter("Equation: UNTITLED").size(), 1)
        << documentTitles().join(", ").toStdString();
    EXPECT_EQ(currentWorkfile()->objects()->count, objectsBefore);
    auto* c = dynamic_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->cells()[0], 36.0 / 11.0, 1e-12);
    EXPECT_NEAR(c->cells()[1], 64.0 / 33.0, 1e-12);
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
    closeEverything();
}

// Objects > New Object..., Equation with a name: the estimation dialog asks
// for the new equation's specification; OK estimates and shows it, Cancel
// deletes the new equation again. The data are those of the case above.
TEST_F(EstimateDialogTest, NewObjectEquationOpensTheEstimationDialog) {
    typeLine("create u 10");
    typeLine("series x = @trend");
    typeLine("series e = 1 - 2 * (@trend - 2 * @floor(@trend / 2))");
    typeLine("series y = 3 + 2 * x + e");
    // The frame's Objects menu, with a series window in front.
    typeLine("show x");
    frame().prepareObjectMenu(2);
    QMenu* objects = frame().findChild<QMenu*>("menu:Objects");
    ASSERT_NE(objects, nullptr);
    QAction* newObject = nullptr;
    for (QAction* action : objects->actions())
        if (action->text() == "&New Object...") newObject = action;
    ASSERT_NE(newObject, nullptr);
    const auto chooseEquation = [](QuestionAnswerer& answers, const char* name) {
        answers.answerForm(
            [name](QDialog& d) {
                auto* types = control<QComboBox>(d, 332);
                types->setCurrentIndex(types->findText("Equation"));
                control<QLineEdit>(d, 333)->setText(name);
            },
            ui::IdOk);
    };

    QuestionAnswerer cancelled;
    chooseEquation(cancelled, "eqc");
    cancelled.answerForm([&](QDialog& d) { setField(d, 604, "y c x"); }, ui::IdCancel);
    newObject->trigger();
    QApplication::processEvents();
    EXPECT_EQ(cancelled.pending(), 0);
    ASSERT_EQ(cancelled.formsSeen().size(), 2);
    EXPECT_TRUE(cancelled.formsSeen()[1].startsWith("EqSpec:")) << cancelled.formsSeen()[1].toStdString();
    EXPECT_EQ(equation("EQC"), nullptr);

    QuestionAnswerer answers;
    chooseEquation(answers, "eqn");
    answers.answerForm([&](QDialog& d) { setField(d, 604, "y c x"); }, ui::IdOk);
    newObject->trigger();
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    Equation* made = equation("EQN");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hasEstimates, 1);
    EXPECT_EQ(currentWorkfile()->defaultEquation(), made);
    EXPECT_EQ(documentTitles().filter("Equation: EQN").size(), 1)
        << documentTitles().join(", ").toStdString();
    auto* c = dynamic_cast<BaseMatrix*>(currentWorkfile()->findObject("C", 0, false));
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->cells()[0], 36.0 / 11.0, 1e-12);
    EXPECT_NEAR(c->cells()[1], 64.0 / 33.0, 1e-12);
    closeEverything();
}

// The Options button opens the family's options dialog over the dialog; the
// nested form is answered from a timer of its own while the outer answer
// still runs.
void answerNested(QDialog& outer, const std::function<void(QDialog&)>& fill, int button,
                  QString& seen) {
    QTimer timer;
    bool done = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* q = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (done || q == nullptr || q == &outer) return;
        done = true;
        seen = q->property("resource").toString() + ": " + q->windowTitle();
        fill(*q);
        q->findChild<QPushButton*>(button == ui::IdOk ? "button1" : "button2")->click();
    });
    timer.start(20);
    outer.findChild<QPushButton*>("control159")->click();
}

std::vector<std::string> optionWords(const Equation& e) {
    std::vector<std::string> out;
    for (const vstring& o : e.options)
        if (!o.empty()) out.emplace_back(o.text());
    return out;
}

bool has(const std::vector<std::string>& words, const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
}

TEST_F(EstimateDialogTest, TheOptionsDialogSetsTheWordsTheEstimationUses) {
    makeData();
    typeLine("equation e6");
    QuestionAnswerer answers;
    QString nested;
    bool coverageOffAtStart = false, coverageOnAfter = false, weightOff = false;
    QStringList listTexts;
    answers.answerForm(
        [&](QDialog& d) {
            setField(d, 604, "y c x");
            answerNested(
                d,
                [&](QDialog& o) {
                    coverageOffAtStart = !control<QRadioButton>(o, 612)->isEnabled();
                    weightOff = !control<QLineEdit>(o, 611)->isEnabled();
                    control<QCheckBox>(o, 633)->click();
                    QApplication::processEvents();
                    coverageOnAfter = control<QRadioButton>(o, 612)->isEnabled();
                    control<QRadioButton>(o, 612)->click();
                    control<QLineEdit>(o, 613)->setText("77");
                    auto* list = control<QComboBox>(o, 615);
                    for (int i = 0; i < list->count(); ++i) listTexts << list->itemText(i);
                    list->setCurrentIndex(2);
                    QApplication::processEvents();
                    screenshot(o, "estimate_options_ls.png");
                },
                ui::IdOk, nested);
        },
        ui::IdOk);
    typeLine("e6.ls");
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(nested, "LSOptions: Estimation Options");
    EXPECT_TRUE(coverageOffAtStart);
    EXPECT_TRUE(weightOff);
    EXPECT_TRUE(coverageOnAfter);
    EXPECT_EQ(listTexts, QStringList({"OLS/TSLS", ".8 x OLS/TSLS", ".5 x OLS/TSLS", ".3 x OLS/TSLS",
                                      "Zero", "User Supplied"}));
    Equation* e = equation("E6");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->hasEstimates, 1);
    const std::vector<std::string> words = optionWords(*e);
    EXPECT_TRUE(has(words, "H"));
    EXPECT_TRUE(has(words, "M=77"));
    EXPECT_TRUE(has(words, "S=0.5"));
    // The estimate used the White covariance.
    typeLine("show e6");
    QString text;
    for (QMdiSubWindow* w : frame().mdiArea()->subWindowList())
        if (auto* doc = dynamic_cast<ui::qt::DocumentWindow*>(w))
            if (doc->windowTitle().contains("E6")) text += doc->pane()->toPlainText();
    EXPECT_TRUE(text.contains("White Heteroskedasticity-Consistent"))
        << documentTitles().join(", ").toStdString() << "\n" << text.left(600).toStdString();
    closeEverything();
}

TEST_F(EstimateDialogTest, ACancelledOptionsDialogKeepsOnlyItsStartingValues) {
    makeData();
    typeLine("equation e7");
    QuestionAnswerer answers;
    QString nested;
    answers.answerForm(
        [&](QDialog& d) {
            setField(d, 604, "y c x");
            answerNested(
                d,
                [&](QDialog& o) {
                    control<QCheckBox>(o, 633)->click();
                    control<QLineEdit>(o, 613)->setText("33");
                    control<QComboBox>(o, 615)->setCurrentIndex(1);
                    QApplication::processEvents();
                },
                ui::IdCancel, nested);
        },
        ui::IdOk);
    typeLine("e7.ls");
    EXPECT_EQ(answers.pending(), 0);
    Equation* e = equation("E7");
    ASSERT_NE(e, nullptr);
    const std::vector<std::string> words = optionWords(*e);
    EXPECT_TRUE(has(words, "S=0.8"));
    EXPECT_FALSE(has(words, "H"));
    EXPECT_FALSE(has(words, "M=33"));
    closeEverything();
}

TEST_F(EstimateDialogTest, EachFamilyOpensItsOptionsLayout) {
    makeData();
    struct Case {
        const char* command;
        const char* spec;
        const char* resource;
        bool numericForced;
        const char* firstStart;
    } cases[] = {
        {"e8.ls", "y c x", "LSOptions", false, "OLS/TSLS"},
        {"e8.gmm", "y c x", "BaseEqOptions", false, "OLS/TSLS"},
        {"e8.arch", "y c x", "ARCHOptions", true, "OLS/TSLS"},
        {"e8.count", "n c x", "BinaryOptions", false, "Quarix Supplied"},
    };
    typeLine("equation e8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        QuestionAnswerer answers;
        QString nested, first;
        bool numericChecked = false, numericOn = true;
        answers.answerForm(
            [&](QDialog& d) {
                setField(d, 604, c.spec);
                answerNested(
                    d,
                    [&](QDialog& o) {
                        auto* numeric = control<QCheckBox>(o, 619);
                        numericChecked = numeric->isChecked();
                        numericOn = numeric->isEnabled();
                        first = control<QComboBox>(o, 615)->itemText(0);
                        if (c.numericForced) screenshot(o, "estimate_options_arch.png");
                    },
                    ui::IdCancel, nested);
            },
            ui::IdCancel);
        typeLine(c.command);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(nested, QString(c.resource) + ": Estimation Options");
        EXPECT_EQ(first, c.firstStart);
        if (c.numericForced) {
            EXPECT_TRUE(numericChecked);
            EXPECT_FALSE(numericOn);
        } else {
            EXPECT_TRUE(numericOn);
        }
    }
    closeEverything();
}

} // namespace
} // namespace desktoptest
