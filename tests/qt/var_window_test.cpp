// var_window_test.cpp - the VAR window on the desktop: its View popup by estimation state, the
// lag length view by its menu command, closing the window while a view is shown, and the
// VEC's Make Cointegration Group.
#include "tests/qt/desktop_fixture.h"

#include "ui/qt/button_strip.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

namespace desktoptest {
namespace {

class VarWindowTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        typeLine("create a 1901 2000");
        typeLine("rndseed 5");
        typeLine("series y1 = nrnd");
        typeLine("series y2 = nrnd");
        typeLine("smpl 1902 2000");
        typeLine("y1 = 0.5*y1(-1) + nrnd");
        typeLine("y2 = 0.2*y1(-1) + 0.3*y2(-1) + nrnd");
        typeLine("smpl @all");
    }
    // The View popup's item texts, read from the frame's View menu of the
    // current window.
    QStringList viewItems() {
        frame().prepareObjectMenu(0);
        QStringList texts;
        if (QMenu* view = frame().findChild<QMenu*>("menu:View"))
            for (const QString& row : menuRows(*view))
                if (!row.endsWith("-"))
                    texts << QString(row).remove(QRegularExpression(" [0-9]+$")).section(" > ", -1);
        return texts;
    }
};

TEST_F(VarWindowTest, ViewPopupFollowsTheEstimationState) {
    typeLine("var v1");
    typeLine("show v1");
    ui::qt::DocumentWindow* window = windowTitled("Var: V1");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    // Not estimated: the representations and the label only.
    const QStringList bare = viewItems();
    ASSERT_EQ(bare.size(), 2) << bare.join(" | ").toStdString();
    EXPECT_TRUE(bare[0].contains("Representations")) << bare[0].toStdString();
    EXPECT_EQ(bare[1], "&Label");

    typeLine("v1.ls 1 2 y1 y2");
    const QStringList var = viewItems();
    EXPECT_GT(var.size(), 10);
    EXPECT_TRUE(var.filter("Lag Length").size() == 1) << var.join(" | ").toStdString();
    EXPECT_FALSE(var.contains("Cointegration &Graph")) << var.join(" | ").toStdString();

    // A VEC: the cointegration graph, no lag length criteria.
    typeLine("v1.ec 1 1 y1 y2");
    const QStringList vec = viewItems();
    EXPECT_TRUE(vec.filter("Lag Length").isEmpty()) << vec.join(" | ").toStdString();
    EXPECT_TRUE(vec.contains("Cointegration &Graph")) << vec.join(" | ").toStdString();
    window->grab().save(QString(QUARIX_SCREENSHOT_DIR) + "/var_window.png");
}

// Command 1000 + 15 shows the lag length criteria (the largest lag asked
// for in a box), and closing the window with that view shown frees it.
TEST_F(VarWindowTest, LagLengthByItsCommandThenCloseWhileShown) {
    typeLine("var v2.ls 1 2 y1 y2");
    typeLine("show v2");
    ui::qt::DocumentWindow* window = windowTitled("Var: V2");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    QuestionAnswerer answers;
    answers.typeAndConfirm("3");
    frame().handlers().windowCommand(window->id(), 1015);
    QApplication::processEvents();
    EXPECT_TRUE(window->pane()->toPlainText().contains("Lag Order Selection Criteria"))
        << window->pane()->toPlainText().left(400).toStdString() << statusMessage().toStdString();
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(windowTitled("Var: V2"), nullptr);
    // The VAR itself is still there and shows again.
    typeLine("show v2");
    EXPECT_NE(windowTitled("Var: V2"), nullptr);
}

// The VEC's Proc menu command 1016 makes one series per relation, named
// COINTEQ01 on, and shows their group in a window of its own; the VAR's
// window keeps its view.
TEST_F(VarWindowTest, MakeCointegrationGroupShowsTheRelationSeries) {
    typeLine("var v3.ec(c,1) 1 1 y1 y2");
    typeLine("show v3");
    ui::qt::DocumentWindow* window = windowTitled("Var: V3");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    const int windows = frame().mdiArea()->subWindowList().size();
    // No message box comes up (one would be answered and kept here).
    QuestionAnswerer answers;
    answers.pressButton(ui::IdOk);
    frame().handlers().windowCommand(window->id(), 1016);
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 1) << answers.asked().join(" | ").toStdString();
    EXPECT_TRUE(statusMessage().isEmpty()) << statusMessage().toStdString();
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    nobject* made = wf->findObject("COINTEQ01", 0, false);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->typeCode(), TypeSeries);
    EXPECT_EQ(wf->findObject("COINTEQ02", 0, false), nullptr);
    ASSERT_EQ(frame().mdiArea()->subWindowList().size(), windows + 1)
        << documentTitles().join(", ").toStdString();
    ui::qt::DocumentWindow* group = windowTitled("Group:");
    ASSERT_NE(group, nullptr) << documentTitles().join(", ").toStdString();
    EXPECT_TRUE(group->pane()->toPlainText().contains("COINTEQ01"))
        << group->pane()->toPlainText().left(400).toStdString();
    // The VAR window still shows what it showed.
    EXPECT_NE(windowTitled("Var: V3"), nullptr);
    EXPECT_TRUE(window->pane()->toPlainText().contains("Vector Error Correction"))
        << window->pane()->toPlainText().left(300).toStdString();
}

} // namespace
} // namespace desktoptest
