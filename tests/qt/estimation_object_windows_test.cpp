// estimation_object_windows_test.cpp - model, system, pool and VAR windows from New Object on the desktop.
//
// Objects > New Object... opens the window of a new system, pool or VAR
// (a VAR's specification sheet with it); their View and Procs popups
// carry captions, and what is not done here (estimating systems and pools,
// solving models) is refused with the message the typed command gives. A
// pool's identifiers are typed into its Define pane and its Sheet asks for
// the pool list it shows.
#include "tests/qt/desktop_fixture.h"

#include "models/panel.h"
#include "shell/base_window.h"
#include "table/table.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace desktoptest {
namespace {

class EstimationObjectWindowsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create a 1991 1995");
    }
    // Objects > New Object... with the type and name chosen in its form;
    // the forms that follow it get the answers queued by `then`.
    void newObject(QuestionAnswerer& answers, const QString& type, const QString& name,
                   const std::function<void()>& then = {}) {
        answers.answerForm(
            [type, name](QDialog& d) {
                auto* types = control<QComboBox>(d, 332);
                types->setCurrentIndex(types->findText(type));
                control<QLineEdit>(d, 333)->setText(name);
            },
            ui::IdOk);
        if (then) then();
        frame().prepareObjectMenu(2);
        QMenu* objects = frame().findChild<QMenu*>("menu:Objects");
        ASSERT_NE(objects, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : objects->actions())
            if (action->text() == "&New Object...") chosen = action;
        ASSERT_NE(chosen, nullptr);
        chosen->trigger();
        QApplication::processEvents();
    }
    // The item captions of the window's View (471) or Procs (1226) popup.
    QStringList popupCaptions(ui::qt::DocumentWindow* window, int button) {
        QStringList captions;
        for (const QString& row : withPopup([&] { clickButton(window, button); }, {}))
            if (!row.endsWith(" -") && row != "-")
                captions << QString(row).remove(QRegularExpression(" [0-9]+$"));
        return captions;
    }
};

// A model's View lists its specification and label; Procs > Solve refuses
// as M1.SOLVE does.
TEST_F(EstimationObjectWindowsTest, ModelWindowListsItsViewsAndRefusesSolve) {
    typeLine("model m1");
    typeLine("show m1");
    ui::qt::DocumentWindow* window = windowTitled("Model: M1");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    EXPECT_EQ(popupCaptions(window, 471), QStringList({"&Specification", "&Label"}));
    EXPECT_EQ(popupCaptions(window, 1226), QStringList({"&Solve..."}));
    QuestionAnswerer answers;
    answers.pressButton(ui::IdOk);
    withPopup([&] { clickButton(window, 1226); }, {"&Solve..."});
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.asked(), QStringList{"Solving models is outside this system"});
}

// New Object > System opens its window; Estimate and every estimation entry
// of Procs give the refusal of the typed SYS1.LS.
TEST_F(EstimationObjectWindowsTest, NewSystemOpensItsWindowAndEstimationIsRefused) {
    QuestionAnswerer made;
    newObject(made, "System", "sys1");
    EXPECT_EQ(made.pending(), 0);
    ui::qt::DocumentWindow* window = windowTitled("System: SYS1");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    const QStringList procs = popupCaptions(window, 1226);
    const QStringList methods = {"&Ordinary Least Squares",
                                 "&Weighted Least Squares",
                                 "&Seemingly Unrelated Regression",
                                 "&Two-Stage Least Squares",
                                 "Weighted Two-Stage Least S&quares",
                                 "T&hree-Stage Least Squares",
                                 "&Generalized Method of Moments",
                                 "&Full Information Maximum Likelihood"};
    EXPECT_EQ(procs, QStringList{"&Estimate..."} + methods);
    EXPECT_EQ(popupCaptions(window, 471), QStringList({"&Specification", "&Label"}));

    const QString refusal = "Estimating systems is outside this system";
    QuestionAnswerer typed;
    typed.pressButton(ui::IdOk);
    typeLine("sys1.ls");
    EXPECT_EQ(typed.asked(), QStringList{refusal});

    QuestionAnswerer answers;
    answers.pressButton(ui::IdOk);
    clickButton(window, 204);
    QApplication::processEvents();
    for (const QString& entry : QStringList{"&Estimate..."} + methods) {
        answers.pressButton(ui::IdOk);
        withPopup([&] { clickButton(window, 1226); }, {entry});
        QApplication::processEvents();
    }
    EXPECT_EQ(answers.pending(), 0);
    QStringList expected;
    for (int i = 0; i < 2 + methods.size(); ++i) expected << refusal;
    EXPECT_EQ(answers.asked(), expected);
    EXPECT_TRUE(answers.formsSeen().isEmpty()) << answers.formsSeen().join(", ").toStdString();
}

// New Object > Pool opens its window; identifiers typed into Define become
// the pool's, and View > Sheet... asks for the pool list and shows it.
TEST_F(EstimationObjectWindowsTest, NewPoolTakesTypedIdentifiersAndShowsTheAskedSheet) {
    typeLine("series x_us = @trend");
    typeLine("series x_uk = 10 + @trend");
    QuestionAnswerer made;
    newObject(made, "Pool", "pool1");
    EXPECT_EQ(made.pending(), 0);
    ui::qt::DocumentWindow* window = windowTitled("Pool: POOL1");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    EXPECT_EQ(popupCaptions(window, 471), QStringList({"&Define", "&Sheet...", "&Label"}));

    window->pane()->setFocus();
    window->pane()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->pane(), "_us");
    QTest::keyClick(window->pane(), Qt::Key_Return);
    QTest::keyClicks(window->pane(), "_uk");
    QApplication::processEvents();

    QuestionAnswerer answers;
    answers.typeAndConfirm("x?");
    withPopup([&] { clickButton(window, 471); }, {"&Sheet..."});
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_TRUE(answers.asked().isEmpty()) << answers.asked().join(" | ").toStdString();
    auto* pool = dynamic_cast<Panel*>(currentWorkfile()->findObject("POOL1", 0, false));
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->crossSectionIds(), (std::vector<std::string>{"_US", "_UK"}));
    // The stacked sheet: _US 1991-1995 then _UK, the values of X_US and X_UK.
    TBaseWindow* shown = nullptr;
    for (int i = 0; i < openWindowCount(); ++i)
        if (openWindowAt(i) != nullptr && openWindowAt(i)->documentObject() == pool) shown = openWindowAt(i);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->pane(), nullptr);
    auto* sheet = dynamic_cast<Table*>(shown->pane()->view());
    ASSERT_NE(sheet, nullptr);
    auto cell = [&](int column, int row) {
        vstring text;
        sheet->getCellText(column, row, 0, text);
        return QString(text.text()).trimmed();
    };
    EXPECT_EQ(cell(1, 0), "X?");
    EXPECT_EQ(cell(0, 1), "_US-1991");
    EXPECT_DOUBLE_EQ(cell(1, 1).toDouble(), 0.0);
    EXPECT_EQ(cell(0, 10), "_UK-1995");
    EXPECT_DOUBLE_EQ(cell(1, 10).toDouble(), 14.0);

    // Estimate refuses as POOL1.LS does.
    QuestionAnswerer refused;
    refused.pressButton(ui::IdOk);
    clickButton(window, 204);
    QApplication::processEvents();
    EXPECT_EQ(refused.asked(), QStringList{"Pooled estimation is outside this system"});
}

// New Object > VAR opens the VAR's window and its specification sheet.
TEST_F(EstimationObjectWindowsTest, NewVarOpensItsWindowAndSpecificationSheet) {
    QuestionAnswerer answers;
    newObject(answers, "VAR", "v9", [&] { answers.answerForm({}, ui::IdCancel); });
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(),
              QStringList({"NewOb: New Object", "VARVECSpecPage: VAR Specification"}));
    EXPECT_NE(windowTitled("Var: V9"), nullptr) << documentTitles().join(", ").toStdString();
    EXPECT_NE(currentWorkfile()->findObject("V9", TypeVar, false), nullptr);
}

} // namespace
} // namespace desktoptest
