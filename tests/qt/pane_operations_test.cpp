// pane_operations_test.cpp - the view operations of window panes on real widgets.
//
// Each case works a window as a user would, through the command ids of its
// menus and keys: the table font chosen in Qt's font dialog, the display
// units of a series sheet, Freeze Output, Find and Next in a text window,
// the editor font of the window options reaching an open text window,
// naming a view series from its window, and open sheets after a range change.
#include "tests/qt/desktop_fixture.h"

#include "core/settings.h"
#include "shell/table_window.h"
#include "table/output_filters.h"
#include "table/table.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <filesystem>
#include <fstream>

namespace desktoptest {
namespace {

class PaneOperationsTest : public DesktopTest {
  protected:
    // A text file's window, opened as OPEN opens it.
    ui::qt::DocumentWindow* openTextFile(const char* name) {
        const std::filesystem::path folder =
            std::filesystem::path(qgetenv("QUARIX_HOME").toStdString()) / "paneops";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        std::ofstream(file, std::ios::binary) << "";
        typeLine(QString("open ") + QString::fromStdString(file.string()));
        return editorWindow();
    }
    ui::qt::DocumentWindow* editorWindow() {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (auto* document = dynamic_cast<ui::qt::DocumentWindow*>(window);
                document != nullptr && document->isVisible() && document->isEditor())
                return document;
        return nullptr;
    }
    ui::qt::DocumentWindow* windowTitled(const QString& start) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->isVisible() && window->windowTitle().startsWith(start))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    // What the table pane of the window shows, as the text rendering of
    // all its cells.
    static QString tableText(ui::qt::DocumentWindow* window) {
        TBaseWindow* engineWindow = nullptr;
        for (TBaseWindow* w = getCurrentWindow(); w != nullptr; w = nullptr)
            if (w->windowId() == window->id()) engineWindow = w;
        TTableWindow* pane = tablePaneOf(engineWindow);
        if (pane == nullptr) return QString();
        std::string out;
        renderTableSelection(*static_cast<Table*>(pane->view()), OutputKindText, 0, pane->shownRows(), 0,
                             pane->shownCols(), false, out);
        return QString::fromLatin1(out.c_str());
    }
    void command(ui::qt::DocumentWindow* window, int id) {
        frame().handlers().windowCommand(window->id(), id);
        QApplication::processEvents();
    }
    // The next font dialog gets the size (tenths of a point) and OK.
    static void pickFont(int tenths) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, tenths] {
            auto* dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || dialog->objectName() != "fontDialog") return;
            timer->stop();
            timer->deleteLater();
            QFont font = dialog->currentFont();
            font.setPointSizeF(tenths / 10.0);
            dialog->setCurrentFont(font);
            dialog->accept();
        });
        timer->start(5);
    }
};

TEST_F(PaneOperationsTest, TableFontComesFromTheFontDialog) {
    typeLine("create u 4");
    typeLine("table(2,2) t");
    typeLine("t(1,1) = \"cell\"");
    typeLine("show t");
    ui::qt::DocumentWindow* window = windowTitled("Table: T");
    ASSERT_NE(window, nullptr);
    auto* table = dynamic_cast<Table*>(currentWorkfile()->findObject("T", 0, false));
    ASSERT_NE(table, nullptr);
    TTableWindow* pane = tablePaneOf(getCurrentWindow());
    ASSERT_NE(pane, nullptr);
    const int lineBefore = pane->fontHeight();
    pickFont(140);
    command(window, 232);
    ASSERT_NE(table->tableFont(), nullptr);
    EXPECT_EQ(table->tableFont()->height, 14);
    // The pane measured the bigger font and shows the cell in it.
    pane = tablePaneOf(getCurrentWindow());
    ASSERT_NE(pane, nullptr);
    EXPECT_GT(pane->fontHeight(), lineBefore);
    EXPECT_TRUE(tableText(window).contains("cell"));
    EXPECT_EQ(statusMessage(), QString());
}

TEST_F(PaneOperationsTest, UnitsShowASeriesSheetInDifferencesAndBack) {
    typeLine("create u 6");
    typeLine("series x = @trend * @trend"); // 0 1 4 9 16 25
    typeLine("show x");
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    const QString levels = tableText(window);
    ASSERT_TRUE(levels.contains("25"));
    QuestionAnswerer answerer;
    bool levelFirst = false;
    answerer.answerForm(
        [&](QDialog& d) {
            levelFirst = control<QAbstractButton>(d, 1610)->isChecked();
            control<QAbstractButton>(d, 1611)->click();
        },
        ui::IdOk);
    command(window, 292);
    EXPECT_EQ(answerer.formsSeen(), QStringList{"SeriesTransform: Display Units"});
    EXPECT_TRUE(levelFirst);
    // One-period differences: NA 1 3 5 7 9.
    const QString differences = tableText(window);
    EXPECT_FALSE(differences.contains("25"));
    EXPECT_TRUE(differences.contains("NA"));
    EXPECT_TRUE(differences.contains("9"));

    // Cancel keeps the units; Level brings the values back.
    answerer.answerForm([&](QDialog& d) { control<QAbstractButton>(d, 1610)->click(); },
                        ui::IdCancel);
    command(window, 292);
    EXPECT_EQ(tableText(window), differences);
    answerer.answerForm([&](QDialog& d) { control<QAbstractButton>(d, 1610)->click(); }, ui::IdOk);
    command(window, 292);
    EXPECT_EQ(tableText(window), levels);
    // The series itself never changed.
    auto* x = dynamic_cast<series*>(currentWorkfile()->findObject("X", 0, false));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->values()[5], 25.0);
}

TEST_F(PaneOperationsTest, FreezeOutputCopiesTheTableIntoAWindowOfItsOwn) {
    typeLine("create u 4");
    typeLine("table(2,2) t");
    typeLine("t(1,1) = \"frozen\"");
    typeLine("show t");
    ui::qt::DocumentWindow* window = windowTitled("Table: T");
    ASSERT_NE(window, nullptr);
    const int before = static_cast<int>(documentTitles().size());
    command(window, 418);
    EXPECT_EQ(static_cast<int>(documentTitles().size()), before + 1)
        << statusMessage().toStdString();
    ui::qt::DocumentWindow* copy = windowTitled("Table: UNTITLED");
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->pane()->toPlainText().contains("frozen"));
    // The copy is a table of its own: changing T leaves it.
    typeLine("t(1,1) = \"changed\"");
    EXPECT_TRUE(copy->pane()->toPlainText().contains("frozen"));
}

TEST_F(PaneOperationsTest, FindAndNextInATextWindow) {
    ui::qt::DocumentWindow* window = openTextFile("find.txt");
    ASSERT_NE(window, nullptr) << documentTitles().join(" | ").toStdString();
    window->pane()->setPlainText("Alpha beta\nALPHA gamma");
    window->pane()->moveCursor(QTextCursor::Start); // the search runs down from the caret
    QuestionAnswerer answerer;
    answerer.typeAndConfirm("alpha");
    command(window, 24351);
    EXPECT_EQ(answerer.pending(), 0);
    QTextCursor cursor = window->pane()->textCursor();
    EXPECT_EQ(cursor.selectedText(), "Alpha");
    command(window, 24353); // F3
    cursor = window->pane()->textCursor();
    EXPECT_EQ(cursor.selectedText(), "ALPHA");
    EXPECT_EQ(cursor.selectionStart(), 11);
    command(window, 24353);
    EXPECT_EQ(statusMessage(), "Cannot find \"alpha\"");
    EXPECT_EQ(window->pane()->textCursor().selectionStart(), 11);
}

TEST_F(PaneOperationsTest, EditorFontOfTheWindowOptionsReachesAnOpenTextWindow) {
    const LogFont saved = editorFont;
    ui::qt::DocumentWindow* window = openTextFile("font.txt");
    ASSERT_NE(window, nullptr);
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            pickFont(170);
            control<QAbstractButton>(d, 1420)->click();
        },
        ui::IdCancel);
    frame().handlers().command(234);
    QApplication::processEvents();
    EXPECT_EQ(editorFont.height, 17);
    EXPECT_EQ(window->pane()->font().pointSizeF(), 17.0);
    editorFont = saved;
    if (quarixIni != nullptr) quarixIni->saveSettingsFonts();
}

TEST_F(PaneOperationsTest, NamingAViewSeriesMakesANamedCopy) {
    typeLine("create u 4");
    typeLine("series x = @trend");
    typeLine("show x*2");
    ui::qt::DocumentWindow* view = windowTitled("Series: UNTITLED");
    ASSERT_NE(view, nullptr) << documentTitles().join(" | ").toStdString();
    QuestionAnswerer answerer;
    answerer.typeAndConfirm("z");
    answerer.pressButton(ui::IdYes); // "Genr Z = X*2"
    command(view, 472);
    EXPECT_EQ(answerer.pending(), 0);
    ASSERT_FALSE(answerer.asked().isEmpty());
    EXPECT_TRUE(answerer.asked().last().startsWith("Genr Z = "))
        << answerer.asked().last().toStdString();
    auto* z = dynamic_cast<series*>(currentWorkfile()->findObject("Z", 0, false));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->values()[3], 6.0);
    // The named series' window takes the view series' place.
    EXPECT_NE(windowTitled("Series: Z"), nullptr);
    EXPECT_EQ(windowTitled("Series: UNTITLED"), nullptr);
}

// After the workfile's range grows, the open series sheet lists the new
// observations without being shown again.
TEST_F(PaneOperationsTest, RangeChangeRedrawsTheOpenSheets) {
    typeLine("create u 4");
    typeLine("series x = @trend + 100");
    typeLine("show x");
    ui::qt::DocumentWindow* window = windowTitled("Series: X");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->pane()->toPlainText().contains("NA"));
    typeLine("expand 1 6");
    const QString after = window->pane()->toPlainText();
    EXPECT_TRUE(after.contains("103")) << after.toStdString();
    EXPECT_TRUE(after.contains("NA")) << after.toStdString();
}

} // namespace
} // namespace desktoptest
