// desktop_menu_test.cpp - items of the frame's menus on real widgets: new programs and the rest.
//
// Each case works the desktop as a user would: it chooses the menu item (the
// frame's action of the command id) or types a line into the command band,
// then looks at the windows of the MDI area. The desktop with a new program
// window is saved as desktop_program_window.png in the build folder.
#include "tests/qt/desktop_fixture.h"

#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/qt/button_strip.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <filesystem>
#include <fstream>
#include <vector>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

fs::path scratchFolder() {
    auto folder = fs::path(qgetenv("QUARIX_HOME").toStdString()) / "menus";
    fs::create_directories(folder);
    return fs::canonical(folder);
}

class DesktopMenuTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        oldFolder_ = currentDataFolder();
        // The data folder of the case: relative names are made full there.
        typeLine(QString("cd ") + QString::fromStdString(scratchFolder().string()));
    }
    void TearDown() override {
        if (quarixIni != nullptr) quarixIni->setDataPath(oldFolder_.text(), true);
        DesktopTest::TearDown();
    }
    // Chooses the menu item of the command id.
    bool chooseMenuItem(int id) {
        auto* action = frame().findChild<QAction*>(QString("command%1").arg(id));
        if (action == nullptr) return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }
    ui::qt::DocumentWindow* windowTitled(const QString& title) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->isVisible() && window->windowTitle() == title)
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }

  private:
    vstring oldFolder_;
};

TEST_F(DesktopMenuTest, FileNewProgramOpensAnUntitledProgramWindow) {
    ASSERT_TRUE(chooseMenuItem(276));
    ui::qt::DocumentWindow* window = windowTitled("Program: UNTITLED");
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString() << " / "
                               << statusMessage().toStdString();
    EXPECT_TRUE(window->isEditor());
    EXPECT_EQ(window->pane()->toPlainText(), "");
    EXPECT_TRUE(window->buttonStrip()->isVisible());
    EXPECT_EQ(frame().mdiArea()->activeSubWindow(), window);
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
}

TEST_F(DesktopMenuTest, ProgramCommandOpensAWindowForTheFullLowerCaseFileName) {
    const std::string folder = scratchFolder().string();
    fs::remove(scratchFolder() / "p1.prg");
    // A name typed in any case: the file's own name goes to lower case and
    // takes the program extension.
    typeLine("PROGRAM P1");
    const QString title = QString::fromStdString("Program: P1 - (" + folder + "/p1.prg)");
    ui::qt::DocumentWindow* window = windowTitled(title);
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString() << " / "
                               << statusMessage().toStdString();
    EXPECT_TRUE(window->isEditor());
    EXPECT_EQ(window->pane()->toPlainText(), "");
    // No file is made until the window is saved.
    EXPECT_FALSE(fs::exists(scratchFolder() / "p1.prg"));

    // An existing file is read into its window.
    {
        std::ofstream out(scratchFolder() / "p2.prg", std::ios::binary);
        out << "' the second program\r\ngenr y = 1\r\n";
    }
    typeLine("program p2");
    ui::qt::DocumentWindow* second =
        windowTitled(QString::fromStdString("Program: P2 - (" + folder + "/p2.prg)"));
    ASSERT_NE(second, nullptr) << documentTitles().join(", ").toStdString();
    EXPECT_EQ(second->pane()->toPlainText(), "' the second program\ngenr y = 1\n");

    // The desktop as the user sees it, with the new program's window on top.
    frame().mdiArea()->setActiveSubWindow(window);
    window->pane()->setPlainText("' my first program\ncreate u 10\nseries x = nrnd\n");
    QApplication::processEvents();
    frame().grab().save(QString(QUARIX_SCREENSHOT_DIR) + "/desktop_program_window.png");
}

TEST_F(DesktopMenuTest, EditUndoAndDeleteActOnTheProgramEditor) {
    typeLine("program edits");
    ui::qt::DocumentWindow* window = windowTitled(QString::fromStdString(
        "Program: EDITS - (" + scratchFolder().string() + "/edits.prg)"));
    ASSERT_NE(window, nullptr) << documentTitles().join(", ").toStdString();
    // The command band had the focus; a click into the window, which the
    // area already holds as active, makes it current again.
    QApplication::setActiveWindow(&frame());
    frame().mdiArea()->setActiveSubWindow(window);
    auto* commandBand = frame().findChild<QPlainTextEdit*>("commandEditor");
    ASSERT_NE(commandBand, nullptr);
    commandBand->setFocus();
    QApplication::processEvents();
    window->pane()->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(window->pane(), "genr y = 1");
    // The selection "= 1" goes with Edit, Delete.
    QTextCursor cursor = window->pane()->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, 3);
    window->pane()->setTextCursor(cursor);
    ASSERT_TRUE(window->pane()->textCursor().hasSelection());
    ASSERT_TRUE(chooseMenuItem(24325));
    EXPECT_EQ(window->pane()->toPlainText(), "genr y ");
    // Edit, Undo brings it back.
    ASSERT_TRUE(chooseMenuItem(24321));
    EXPECT_EQ(window->pane()->toPlainText(), "genr y = 1");
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
}

// The Edit popup as it opens for the window in front: the ids enabled,
// of undo, cut, copy, paste, delete, find, replace, next and merge.
QList<int> enabledEditItems(ui::qt::QtFrame& frame) {
    frame.prepareEditMenu();
    QList<int> enabled;
    for (int id : {24321, 24322, 24323, 24324, 24325, 24351, 24352, 24353, 225})
        if (QAction* action = frame.findChild<QAction*>(QString("command%1").arg(id));
            action != nullptr && action->isEnabled())
            enabled << id;
    return enabled;
}

TEST_F(DesktopMenuTest, EditGreysWhatTheWindowInFrontCannotDo) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The command band edits text; it has no search or merge.
    EXPECT_EQ(enabledEditItems(frame()), QList<int>({24321, 24322, 24323, 24325}));
    clipboard->setText("show x");
    EXPECT_EQ(enabledEditItems(frame()), QList<int>({24321, 24322, 24323, 24324, 24325}));

    // A table copies, and pastes only in edit mode.
    typeLine("workfile grey a 1990 1995");
    typeLine("table(2,2) t1");
    typeLine("show t1");
    ui::qt::DocumentWindow* table = windowTitled("Table: T1   Workfile: GREY");
    ASSERT_NE(table, nullptr) << documentTitles().join(", ").toStdString();
    frame().mdiArea()->setActiveSubWindow(table);
    EXPECT_EQ(enabledEditItems(frame()), QList<int>({24323}));
    frame().handlers().command(481); // Edit+/-: the table in edit mode
    EXPECT_EQ(enabledEditItems(frame()), QList<int>({24323, 24324}));

    // The workfile's list copies objects; paste waits for another window's copy.
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
        if (window->windowTitle().startsWith("Workfile: GREY"))
            frame().mdiArea()->setActiveSubWindow(window);
    EXPECT_EQ(enabledEditItems(frame()), QList<int>({24323}));

    // A program window has every item, paste with text on the clipboard.
    ASSERT_TRUE(chooseMenuItem(276));
    ui::qt::DocumentWindow* program = windowTitled("Program: UNTITLED");
    ASSERT_NE(program, nullptr);
    frame().mdiArea()->setActiveSubWindow(program);
    frame().handlers().documentActivated(program->id()); // as a click into it does
    EXPECT_EQ(enabledEditItems(frame()),
              QList<int>({24321, 24322, 24323, 24324, 24325, 24351, 24352, 24353, 225}));
    clipboard->clear();
    EXPECT_FALSE(enabledEditItems(frame()).contains(24324));
    EXPECT_FALSE(errorPending());
}

// Edit, Copy and Paste with the command band in front act on its editor.
TEST_F(DesktopMenuTest, EditCopyAndPasteActOnTheCommandBand) {
    editor().moveCursor(QTextCursor::End);
    editor().insertPlainText("scalar copied");
    QTextCursor cursor = editor().textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    editor().setTextCursor(cursor);
    ASSERT_EQ(editor().textCursor().selectedText(), "scalar");
    QGuiApplication::clipboard()->clear();
    // Each choice as the popup opens: its items are prepared first.
    frame().prepareEditMenu();
    ASSERT_TRUE(chooseMenuItem(24323));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "scalar");
    cursor.movePosition(QTextCursor::End);
    editor().setTextCursor(cursor);
    frame().prepareEditMenu();
    ASSERT_TRUE(chooseMenuItem(24324));
    EXPECT_TRUE(editor().toPlainText().endsWith("scalar")) << editor().toPlainText().toStdString();
    EXPECT_FALSE(statusMessage().contains("Not yet implemented")) << statusMessage().toStdString();
}

TEST_F(DesktopMenuTest, ArrangeIconsLinesUpTheMinimisedWindowsAlongTheBottom) {
    std::vector<ui::qt::DocumentWindow*> windows;
    for (const char* name : {"one", "two", "three"}) {
        typeLine(QString("program ") + name);
        ui::qt::DocumentWindow* window = windowTitled(QString::fromStdString(
            "Program: " + QString(name).toUpper().toStdString() + " - (" +
            scratchFolder().string() + "/" + name + ".prg)"));
        ASSERT_NE(window, nullptr) << name << ": " << documentTitles().join(", ").toStdString();
        windows.push_back(window);
    }
    // Minimised, and then scattered over the area.
    int offset = 40;
    for (ui::qt::DocumentWindow* window : windows) {
        window->showMinimized();
        QApplication::processEvents();
        window->move(offset, offset);
        offset += 60;
    }
    ASSERT_TRUE(chooseMenuItem(24364));
    const int bottom = frame().mdiArea()->viewport()->height();
    int x = 0;
    for (ui::qt::DocumentWindow* window : windows) {
        ASSERT_TRUE(window->isMinimized());
        EXPECT_EQ(window->pos(), QPoint(x, bottom - window->height())) << x;
        x += window->width();
    }
}


// The Window menu lists the document windows after its commands, the
// active one checked; an entry brings its window to the front.
TEST_F(DesktopMenuTest, WindowMenuListsTheWindowsAndActivatesTheOneChosen) {
    typeLine("workfile macro a 1990 2000");
    typeLine("table(1,1) t1");
    typeLine("show t1");
    typeLine("table(1,1) t2");
    typeLine("show t2");
    QMenu* menu = frame().findChild<QMenu*>("menu:Window");
    ASSERT_NE(menu, nullptr);
    frame().prepareWindowMenu();
    frame().prepareWindowMenu(); // preparing again lists each window once
    QStringList entries;
    QAction* first = nullptr;
    for (QAction* action : menu->actions()) {
        if (!action->property("windowEntry").toBool() || action->isSeparator()) continue;
        entries << action->text().section(" - (", 0, 0) + (action->isChecked() ? " *" : "");
        if (first == nullptr) first = action;
    }
    EXPECT_EQ(entries, QStringList({"&1 Workfile: MACRO", "&2 Table: T1   Workfile: MACRO",
                                    "&3 Table: T2   Workfile: MACRO *"}));
    ASSERT_NE(first, nullptr);
    first->trigger();
    QApplication::processEvents();
    QMdiSubWindow* active = frame().mdiArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->windowTitle().section(" - (", 0, 0), "Workfile: MACRO");
}

// A window opened beside a maximised one opens maximised, framed by the
// frame's menu bar rather than drawn frameless over the other; restoring
// it restores the others too.
TEST_F(DesktopMenuTest, AWindowBesideAMaximisedOneOpensMaximisedAndRestoresWithIt) {
    typeLine("workfile macro a 1990 2000");
    typeLine("table(1,1) t1");
    typeLine("show t1");
    QMdiSubWindow* first = frame().mdiArea()->activeSubWindow();
    ASSERT_NE(first, nullptr);
    first->showMaximized();
    QApplication::processEvents();
    typeLine("table(1,1) t2");
    typeLine("show t2");
    QMdiSubWindow* second = frame().mdiArea()->activeSubWindow();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    QApplication::processEvents();
    EXPECT_TRUE(second->isMaximized());
    EXPECT_EQ(second->geometry(), frame().mdiArea()->viewport()->rect());
    frame().grab().save(QString(QUARIX_SCREENSHOT_DIR) + "/maximised_windows.png");
    second->showNormal();
    QApplication::processEvents();
    for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
        EXPECT_FALSE(window->isMaximized()) << window->windowTitle().toStdString();
    EXPECT_LT(second->width(), frame().mdiArea()->viewport()->width());
    frame().grab().save(QString(QUARIX_SCREENSHOT_DIR) + "/restored_windows.png");
}

} // namespace
} // namespace desktoptest
