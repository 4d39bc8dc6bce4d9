// desktop_test.cpp - the desktop program driven through its widgets.
//
// Each case works the frame as a user would: it types into the command
// band, presses the view buttons and close boxes and answers the dialogs,
// then checks what the widgets show. The screenshots of the frame go to the
// build folder (frame_with_windows.png) for a person to look at.
#include "tests/qt/desktop_fixture.h"

#include "command/command_line_file.h"
#include "core/file_names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "shell/base_window.h"
#include "shell/object_window.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace desktoptest {
namespace {

QStringList editorLines(QPlainTextEdit& editor) {
    return editor.toPlainText().split('\n');
}

ui::qt::DocumentWindow* documentTitled(ui::qt::QtFrame& frame, const QString& title) {
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList())
        if (window->windowTitle() == title) return dynamic_cast<ui::qt::DocumentWindow*>(window);
    return nullptr;
}

// The captions with a workfile window's " - (path)" tail cut off.
QStringList withoutPaths(const QStringList& titles) {
    QStringList out;
    for (const QString& title : titles)
        out << title.section(" - (", 0, 0);
    return out;
}

std::filesystem::path scratchFolder() {
    // Inside the run's home, which goes when the binary ends.
    auto folder = std::filesystem::path(qgetenv("QUARIX_HOME").toStdString()) / "files";
    std::filesystem::create_directories(folder);
    return folder;
}

TEST_F(DesktopTest, FrameShowsItsMenusCommandBandAndStatusFields) {
    QStringList menus;
    for (QAction* action : frame().menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&Objects", "&View", "&Procs", "&Quick",
                                  "O&ptions", "&Window", "&Help"}));
    EXPECT_NE(frame().findChild<QAction*>("command24332"), nullptr); // File, Open, Workfile...
    EXPECT_TRUE(editor().isVisible());
    EXPECT_LT(editor().mapTo(&frame(), QPoint(0, 0)).y(),
              frame().mdiArea()->mapTo(&frame(), QPoint(0, 0)).y());

    frame().statusStrip()->repaint();
    const auto& fields = frame().statusStrip()->shownFields();
    EXPECT_EQ(fields[0], "WF = none");
    EXPECT_EQ(fields[1], "DB = none");
    EXPECT_EQ(fields[2], "Path = " + QString::fromLocal8Bit(qgetenv("QUARIX_HOME")) + "/Documents");
}

TEST_F(DesktopTest, FileAndQuickMenusFollowTheWorkfileAndListTheRecentFiles) {
    frame().prepareFileMenu();
    frame().prepareQuickMenu();
    QMenu* quick = frame().findChild<QMenu*>("menu:Quick");
    ASSERT_NE(quick, nullptr);
    EXPECT_FALSE(frame().findChild<QAction*>("command226")->isEnabled()); // Import, Fetch from DB
    EXPECT_FALSE(
        frame().findChild<QAction*>("command792")->isEnabled()); // Export, Write Text-Lotus-Excel
    EXPECT_FALSE(quick->actions()[0]->isEnabled());
    EXPECT_FALSE(errorPending());

    typeLine("workfile macro a 1990 1995");
    typeLine("save");
    frame().prepareFileMenu();
    frame().prepareQuickMenu();
    EXPECT_TRUE(frame().findChild<QAction*>("command226")->isEnabled());
    EXPECT_TRUE(quick->actions()[0]->isEnabled());
    QAction* recent = frame().findChild<QAction*>("command1400");
    ASSERT_NE(recent, nullptr);
    EXPECT_TRUE(recent->text().startsWith("&0 /")) << recent->text().toStdString();
    EXPECT_TRUE(recent->text().toLower().endsWith("macro.wf1")) << recent->text().toStdString();

    // The recent entry opens the saved workfile again.
    closeEverything();
    ASSERT_TRUE(documentTitles().isEmpty());
    recent->trigger();
    QApplication::processEvents();
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: MACRO"}));
}

TEST_F(DesktopTest, StatusFieldsGiveWayToTheMessageWhenTheStripIsNarrow) {
    frame().statusStrip()->setMessage(QString(200, 'x'));
    frame().statusStrip()->repaint();
    for (const QString& field : frame().statusStrip()->shownFields())
        EXPECT_TRUE(field.isEmpty());
    frame().statusStrip()->setMessage("short");
    frame().statusStrip()->repaint();
    EXPECT_EQ(frame().statusStrip()->shownFields()[0], "WF = none");
}

TEST_F(DesktopTest, EnterRunsTheTypedLineAndTheWorkfileFieldFollows) {
    typeLine("workfile macro a 1990 1995");
    ASSERT_EQ(documentTitles().size(), 1);
    // A workfile window names its file; the file is not written yet.
    EXPECT_TRUE(documentTitles()[0].startsWith("Workfile: MACRO - ("))
        << documentTitles()[0].toStdString();
    EXPECT_TRUE(documentTitles()[0].endsWith("/macro.wf1)")) << documentTitles()[0].toStdString();
    EXPECT_EQ(editorLines(editor()), QStringList({"workfile macro a 1990 1995", ""}));
    frame().statusStrip()->repaint();
    EXPECT_EQ(frame().statusStrip()->shownFields()[0], "WF = macro");
}

TEST_F(DesktopTest, EnterOnAnEarlierLineRunsItAgainBelowTheLastCommand) {
    typeLine("workfile macro a 1990 1995");
    typeLine("scalar s = 0");
    typeLine("s = s + 1");
    typeLine("show s");
    EXPECT_EQ(statusMessage(), "Scalar S = 1");
    // The caret goes back to "s = s + 1" and Enter runs it once more.
    QTextCursor cursor(editor().document()->findBlockByNumber(2));
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 3);
    editor().setTextCursor(cursor);
    QTest::keyClick(&editor(), Qt::Key_Return);
    EXPECT_EQ(editorLines(editor()), QStringList({"workfile macro a 1990 1995", "scalar s = 0",
                                                  "s = s + 1", "show s", "s = s + 1", ""}));
    typeLine("show s");
    EXPECT_EQ(statusMessage(), "Scalar S = 2");
}

TEST_F(DesktopTest, ALineOf4001CharactersRunsAsItsFirst4000) {
    typeLine("workfile macro a 1990 1995");
    // 4,000 characters give "scalar q = 1" and blanks; the 4,001st, a 2,
    // would make the line "1 ... 2", which is not a number.
    QString line = "scalar q = 1";
    line += QString(4000 - line.size(), ' ');
    line += "2";
    ASSERT_EQ(line.size(), 4001);
    editor().setPlainText(editor().toPlainText() + line);
    editor().moveCursor(QTextCursor::End);
    QTest::keyClick(&editor(), Qt::Key_Return);
    typeLine("show q");
    EXPECT_EQ(statusMessage(), "Scalar Q = 1");
}

TEST_F(DesktopTest, EscapeEmptiesTheLineAndKeepsTheOthers) {
    editor().setPlainText("first\nsecond\nthird");
    QTextCursor cursor(editor().document()->findBlockByNumber(1));
    editor().setTextCursor(cursor);
    QTest::keyClick(&editor(), Qt::Key_Escape);
    EXPECT_EQ(editorLines(editor()), QStringList({"first", "", "third"}));
}

TEST_F(DesktopTest, ShownObjectsOpenWindowsCaptionedWithTheirWorkfile) {
    typeLine("workfile macro a 1990 1995");
    typeLine("table(2,2) t");
    typeLine("t(1,1) = \"a\"");
    typeLine("show t");
    typeLine("text notes");
    typeLine("show notes");
    EXPECT_EQ(withoutPaths(documentTitles()),
              QStringList({"Workfile: MACRO", "Table: T   Workfile: MACRO",
                           "Text: NOTES   Workfile: MACRO"}));
    ui::qt::DocumentWindow* table = documentTitled(frame(), "Table: T   Workfile: MACRO");
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->pane()->toPlainText().contains("a"));
    // A scalar shows itself in the status line.
    typeLine("scalar s = 3");
    typeLine("show s");
    EXPECT_EQ(statusMessage(), "Scalar S = 3");
    EXPECT_EQ(documentTitles().size(), 3);
}

TEST_F(DesktopTest, TheFortyFirstWindowOpensWithError401) {
    typeLine("workfile macro a 1990 1995");
    QuestionAnswerer answers;
    // The command window and the workfile window count: tables 1 to 38
    // make 40 windows, the 39th and 40th each warn.
    for (int i = 1; i <= 40; ++i) {
        if (i >= 39) answers.pressButton(ui::IdOk);
        typeLine(QString("table(1,1) t%1").arg(i));
        typeLine(QString("show t%1").arg(i));
        if (i == 38) {
            EXPECT_TRUE(answers.asked().isEmpty());
        }
    }
    EXPECT_EQ(answers.asked(),
              QStringList({"Too many windows are open. Please close some before proceeding.",
                           "Too many windows are open. Please close some before proceeding."}));
    EXPECT_EQ(documentTitles().size(), 41);
}

TEST_F(DesktopTest, ClosingAnUntitledObjectsWindowAsksAndEachAnswerDoesItsPart) {
    typeLine("workfile macro a 1990 1995");
    auto showUntitledText = [&] {
        auto* notes = new TextObject;
        notes->setText("draft", 5);
        return showObject(*notes, nullptr, 1);
    };
    ASSERT_NE(showUntitledText(), nullptr);
    ui::qt::DocumentWindow* window = documentTitled(frame(), "Text: UNTITLED   Workfile: MACRO");
    ASSERT_NE(window, nullptr);

    QuestionAnswerer answers;
    // No: the window stays.
    answers.pressButton(ui::IdNo);
    window->close();
    QApplication::processEvents();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].startsWith("Delete Untitled"))
        << answers.asked()[0].toStdString();
    EXPECT_TRUE(documentTitles().contains("Text: UNTITLED   Workfile: MACRO"));

    // Name: the object takes the name and stays in the workfile; the window goes.
    answers.pressButton(UntitledNameButton);
    answers.typeAndConfirm("memo");
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: MACRO"}));
    workfile* wf = currentWorkfile();
    ASSERT_NE(wf, nullptr);
    EXPECT_NE(wf->findObject("MEMO", 0, false), nullptr);

    // Yes: the untitled object goes with its window.
    ASSERT_NE(showUntitledText(), nullptr);
    window = documentTitled(frame(), "Text: UNTITLED   Workfile: MACRO");
    ASSERT_NE(window, nullptr);
    answers.pressButton(ui::IdYes);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: MACRO"}));
}

// Store in the untitled-object question opens the single-object store
// form for the default database; a refused form asks the question again,
// a name typed in it stores the object there and the window closes.
TEST_F(DesktopTest, StoreInTheUntitledQuestionStoresTheObjectAndCloses) {
    const std::string path = (scratchFolder() / "notes.qdb").string();
    std::filesystem::remove(path);
    typeLine("workfile macro a 1990 1995");
    typeLine(QString::fromStdString("dbcreate \"" + path + "\" as notes"));
    auto* memo = new TextObject;
    memo->setText("draft", 5);
    ASSERT_NE(showObject(*memo, nullptr, 1), nullptr);
    ui::qt::DocumentWindow* window = documentTitled(frame(), "Text: UNTITLED   Workfile: MACRO");
    ASSERT_NE(window, nullptr);

    QuestionAnswerer answers;
    answers.pressButton(UntitledStoreButton);
    answers.answerForm({}, ui::IdCancel);
    answers.pressButton(UntitledStoreButton);
    answers.answerForm(
        [](QDialog& d) {
            auto* names = d.findChild<QLineEdit*>("control1160");
            ASSERT_NE(names, nullptr);
            names->setText("memo");
        },
        ui::IdOk);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.asked().size(), 2);
    ASSERT_EQ(answers.formsSeen().size(), 2);
    EXPECT_TRUE(answers.formsSeen()[0].startsWith("QXDBSingleStore")) << answers.formsSeen()[0].toStdString();
    EXPECT_EQ(withoutPaths(documentTitles()).filter("Text:").size(), 0);
    closeAllDatabases();
    int h = -1;
    ASSERT_EQ(platform::qxdb::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), 0);
    int word = 0;
    EXPECT_EQ(platform::qxdb::open_blob_by_name(h, "MEMO", platform::qxdb::BlobRead, 0, word), 0)
        << platform::qxdb::get_errmsg();
    platform::qxdb::close_blob(h);
    platform::qxdb::close_database(h);
    setDefaultDatabaseSpec(DBSpec());
}

TEST_F(DesktopTest, ClosingTheFrameAsksOncePerWorkfileAndCancelKeepsEverything) {
    typeLine("workfile first a 1990 1995");
    typeLine("series x = 1");
    typeLine("workfile second a 1990 1995");
    typeLine("series y = 2");
    QuestionAnswerer answers;
    answers.pressButton(ui::IdCancel);
    EXPECT_FALSE(frame().close());
    QApplication::processEvents();
    EXPECT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(documentTitles().size(), 2);
    EXPECT_EQ(WorkfileList::count(), 2);

    answers.pressButton(ui::IdNo);
    answers.pressButton(ui::IdNo);
    EXPECT_TRUE(frame().close());
    QApplication::processEvents();
    EXPECT_EQ(answers.asked().size(), 3);
    EXPECT_TRUE(answers.asked()[1].contains("SECOND") || answers.asked()[1].contains("second"))
        << answers.asked()[1].toStdString();
    EXPECT_EQ(WorkfileList::count(), 0);
    frame().show();
    QApplication::processEvents();
}

TEST_F(DesktopTest, AStartUpFileThatIsMissingOrNoWorkfileReportsInTheStatusLine) {
    const auto folder = scratchFolder();
    session().runStartupArguments({(folder / "missing.wf1").string()});
    EXPECT_FALSE(statusMessage().isEmpty());
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(documentTitles().isEmpty());

    clearStatusLine();
    { std::ofstream(folder / "junk.wf1") << "this is not a workfile\n"; }
    session().runStartupArguments({(folder / "junk.wf1").string()});
    EXPECT_FALSE(statusMessage().isEmpty());
    EXPECT_TRUE(documentTitles().isEmpty());
}

TEST_F(DesktopTest, AStartUpWorkfileOpensInItsWindow) {
    typeLine("workfile macro a 1990 1995");
    typeLine("series gdp = 1");
    typeLine("save");
    closeEverything();
    const std::string file = currentDataFolder().text() + std::string("/macro.wf1");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    session().runStartupArguments({file});
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: MACRO"}));
    ASSERT_FALSE(documentTitles().isEmpty());
    EXPECT_TRUE(
        documentTitled(frame(), documentTitles()[0])->pane()->toPlainText().contains("gdp"));
}

TEST_F(DesktopTest, OptionsChecksFollowTheSettings) {
    const int saved = errorBoxSetting;
    QAction* box = frame().findChild<QAction*>("command246");
    QAction* line = frame().findChild<QAction*>("command247");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(line, nullptr);
    errorBoxSetting = 1;
    frame().prepareOptionsMenu();
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(line->isChecked());
    errorBoxSetting = 0;
    frame().prepareOptionsMenu();
    EXPECT_FALSE(box->isChecked());
    EXPECT_TRUE(line->isChecked());
    errorBoxSetting = saved;
}

TEST_F(DesktopTest, AStartUpProgramRunsWithItsArguments) {
    const auto folder = scratchFolder() / "with blank";
    std::filesystem::create_directories(folder);
    { std::ofstream(folder / "make.prg") << "workfile made a 1990 1995\nscalar z = {%0} + {%1}\n"; }
    session().runStartupArguments({(folder / "make.prg").string(), "3", "4"});
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: MADE"}));
    typeLine("show z");
    EXPECT_EQ(statusMessage(), "Scalar Z = 7");
}

TEST_F(DesktopTest, ScreenshotOfTheFrameWithAWorkfileAndAnObjectWindow) {
    typeLine("workfile macro a 1990 1995");
    typeLine("series gdp = 100 + @trend");
    typeLine("table(3,2) results");
    typeLine("results(1,1) = \"Quarix\"");
    typeLine("results(2,1) = \"GDP rows\"");
    typeLine("show results");
    ASSERT_EQ(documentTitles().size(), 2);
    QApplication::processEvents();
    const QImage shot = frame().grab().toImage();
    const std::string path = std::string(QUARIX_SCREENSHOT_DIR) + "/frame_with_windows.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(path)));

    QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), frame().size());
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    // A picture, not a blank: the pixels take more than a handful of colours.
    QSet<QRgb> colours;
    for (int y = 0; y < back.height(); y += 7)
        for (int x = 0; x < back.width(); x += 7)
            colours.insert(back.pixel(x, y));
    EXPECT_GT(colours.size(), 8);
}

// A file named on the command line with a relative name is the shell's: it
// is taken from the folder the program started in, as `quarix -b` takes
// it, and a missing one is reported under that full name.
TEST_F(DesktopTest, AStartUpFileNamedRelativelyIsTakenFromTheStartingFolder) {
    const auto shell = scratchFolder() / "shell";
    std::filesystem::create_directories(shell / "sub");
    { std::ofstream(shell / "sub" / "p.prg") << "workfile fromshell a 1990 1995\nscalar z = {%0} * 2\n"; }
    struct FolderGuard {
        std::filesystem::path before = std::filesystem::current_path();
        ~FolderGuard() { std::filesystem::current_path(before); }
    } guard;
    std::filesystem::current_path(shell);
    session().runStartupArguments({"sub/p.prg", "3"});
    EXPECT_EQ(withoutPaths(documentTitles()), QStringList({"Workfile: FROMSHELL"}));
    typeLine("show z");
    EXPECT_EQ(statusMessage(), "Scalar Z = 6");

    closeEverything();
    clearStatusLine();
    session().runStartupArguments({"sub/none.prg"});
    const QString missing = QString::fromStdString((shell / "sub" / "none.prg").string());
    EXPECT_TRUE(statusMessage().contains(missing)) << statusMessage().toStdString();
}

// File > Open starts in the data folder, whatever the process's folder is.
TEST_F(DesktopTest, FileOpenStartsInTheDataFolder) {
    QString shownFolder;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) return;
        shownFolder = dialog->directory().absolutePath();
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->reject(); }, Qt::QueuedConnection);
    });
    driver.start(20);
    constexpr int OpenCommand = 24332;
    frame().handlers().command(OpenCommand);
    driver.stop();
    const std::filesystem::path data(currentDataFolder().text());
    ASSERT_FALSE(shownFolder.isEmpty());
    EXPECT_TRUE(std::filesystem::equivalent(shownFolder.toStdString(), data))
        << shownFolder.toStdString() << " is not " << data;
    EXPECT_FALSE(std::filesystem::equivalent(std::filesystem::current_path(), data));
}

// Exit, from the menu or as EXIT, ends the frame as its close does: the
// placement it had is what the next run's settings give.
TEST_F(DesktopTest, ExitKeepsTheFramePlacementForTheNextRun) {
    const bool wasMaximized = frame().isMaximized();
    struct Case {
        const char* how;
        QRect where;
    };
    const Case cases[] = {{"the EXIT command", QRect(40, 50, 700, 520)},
                          {"File > Exit", QRect(60, 30, 760, 560)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        frame().showNormal();
        frame().setGeometry(c.where);
        QApplication::processEvents();
        ASSERT_EQ(frame().normalGeometry(), c.where);
        if (std::string(c.how) == "File > Exit")
            frame().handlers().command(24310);
        else
            typeLine("exit");
        QApplication::processEvents();
        EXPECT_FALSE(frame().isVisible());
        // EXIT asked the application's event loop to end, which would end
        // every later dialog's loop at once too: one loop runs and ends here,
        // which clears that request.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();

        // The next run reads the settings afresh.
        FramePlacement next;
        FramePlacement* live = mainFramePlacement;
        mainFramePlacement = &next;
        {
            TQuarixIni settings;
            settings.load();
        }
        mainFramePlacement = live;
        EXPECT_EQ(QRect(next.left, next.top, next.width, next.height), c.where);
        EXPECT_FALSE(next.maximized);
        frame().show();
        QApplication::processEvents();
    }
    if (wasMaximized) frame().showMaximized();
    QApplication::processEvents();
}

} // namespace
} // namespace desktoptest
