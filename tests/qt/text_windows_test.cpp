// text_windows_test.cpp - program and text windows on real widgets: strips, editing, files.
//
// A program file is opened by typing OPEN into the command band; the case
// then works the window as a user would: it types into the editor, clicks
// the painted buttons of the strip at their places and answers the dialogs
// (the file dialog is Qt's own, driven offscreen). The strip of a program
// window is saved as program_window_strip.png in the build folder.
#include "tests/qt/desktop_fixture.h"

#include "core/file_dialog.h"
#include "core/file_names.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "ui/qt/button_strip.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

fs::path scratchFolder() {
    auto folder = fs::path(qgetenv("QUARIX_HOME").toStdString()) / "textwindows";
    fs::create_directories(folder);
    return folder;
}

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

class TextWindowsTest : public DesktopTest {
  protected:
    ui::qt::DocumentWindow* windowStarting(const QString& prefix) {
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList())
            if (window->isVisible() && window->windowTitle().startsWith(prefix))
                return dynamic_cast<ui::qt::DocumentWindow*>(window);
        return nullptr;
    }
    ui::qt::DocumentWindow* openProgram(const char* name, const std::string& text) {
        const fs::path file = scratchFolder() / name;
        writeBytes(file, text);
        typeLine(QString("open ") + QString::fromStdString(file.string()));
        return windowStarting(QString("Program: ") + QString(name).section('.', 0, 0));
    }
    // Clicks the strip's button of the command id at its middle.
    static bool clickButton(ui::qt::DocumentWindow* window, int id) {
        ui::qt::ButtonStrip* strip = window->buttonStrip();
        for (const ui::StripButton& b : strip->buttons()) {
            if (b.id != id) continue;
            const QPoint middle((b.place.left + b.place.right) / 2,
                                (b.place.top + b.place.bottom) / 2);
            QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, middle);
            QApplication::processEvents();
            return true;
        }
        return false;
    }
};

TEST_F(TextWindowsTest, ProgramWindowPaintsItsStripByCaptionWidth) {
    ui::qt::DocumentWindow* window = openProgram("STRIP.PRG", "' a program\r\n");
    ASSERT_NE(window, nullptr) << statusMessage().toStdString();
    ASSERT_TRUE(window->isEditor());
    EXPECT_EQ(window->pane()->toPlainText(), "' a program\n");

    ui::qt::ButtonStrip* strip = window->buttonStrip();
    ASSERT_TRUE(strip->isVisible());
    const QFontMetrics metrics(QApplication::font());
    const int d = metrics.horizontalAdvance("0123456789") / 10;
    EXPECT_EQ(strip->height(), metrics.height() + 9);
    const QStringList captions = {"Run",   "Print",     "Save", "SaveAs",  "Cut",    "Copy",
                                  "Paste", "MergeText", "Find", "Replace", "Encrypt"};
    ASSERT_EQ(strip->buttons().size(), static_cast<std::size_t>(captions.size()));
    int x = 1;
    for (std::size_t i = 0; i < strip->buttons().size(); ++i) {
        const ui::StripButton& b = strip->buttons()[i];
        const QString caption = captions[static_cast<qsizetype>(i)];
        EXPECT_EQ(QString::fromStdString(b.caption), caption);
        if (i == 1 || i == 4 || i == 10) x += 7; // the gaps
        EXPECT_EQ(b.place.left, x) << caption.toStdString();
        const int width = std::max(5 * d, metrics.horizontalAdvance(caption) + (8 * d) / 10 + 3);
        EXPECT_EQ(b.place.width(), width) << caption.toStdString();
        x += width;
    }
    strip->grab().save(QString(QUARIX_SCREENSHOT_DIR) + "/program_window_strip.png");
}

TEST_F(TextWindowsTest, RunButtonRunsTheTextAsEdited) {
    ui::qt::DocumentWindow* window = openProgram("MAKE.PRG", "' to be edited\r\n");
    ASSERT_NE(window, nullptr);
    window->pane()->moveCursor(QTextCursor::End);
    QTest::keyClicks(window->pane(), "create u 10");
    ASSERT_TRUE(clickButton(window, 228));
    EXPECT_EQ(WorkfileList::count(), 1) << statusMessage().toStdString();
}

TEST_F(TextWindowsTest, SaveButtonWritesTheEditorAndKeepsABackup) {
    const fs::path file = scratchFolder() / "SAVED.PRG";
    fs::remove(scratchFolder() / "SAVED.~RG");
    ui::qt::DocumentWindow* window = openProgram("SAVED.PRG", "old\r\n");
    ASSERT_NE(window, nullptr);
    window->pane()->selectAll();
    QTest::keyClicks(window->pane(), "abc");
    QTest::keyClick(window->pane(), Qt::Key_Return);
    QTest::keyClick(window->pane(), Qt::Key_Return);
    QTest::keyClick(window->pane(), Qt::Key_Return);
    ASSERT_TRUE(clickButton(window, 24333));
    EXPECT_EQ(bytesOf(file), "abc\r\n\r\n");
    EXPECT_EQ(bytesOf(scratchFolder() / "SAVED.~RG"), "old\r\n");
    // Unchanged, a second save writes the same bytes.
    ASSERT_TRUE(clickButton(window, 24333));
    EXPECT_EQ(bytesOf(file), "abc\r\n\r\n");
}

TEST_F(TextWindowsTest, EncryptedCopyShowsThePlaceholderAndRefusesToPrint) {
    ui::qt::DocumentWindow* window = openProgram("HIDE.PRG", "genr y = 1\r\n");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(clickButton(window, 250));
    ui::qt::DocumentWindow* copy = windowStarting("Program: UNTITLED");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->pane()->toPlainText(), "Encrypted program\n");

    QuestionAnswerer answers;
    answers.pressButton(ui::IdOk);
    ASSERT_TRUE(clickButton(copy, 229));
    QApplication::processEvents();
    const QString shown = answers.asked().isEmpty() ? statusMessage() : answers.asked().front();
    EXPECT_TRUE(shown.contains("Encrypted files may not be printed or modified"))
        << shown.toStdString();
    // The encrypted copy counts as changed: closing it asks to save.
    answers.pressButton(ui::IdNo);
    copy->close();
    QApplication::processEvents();
    EXPECT_EQ(windowStarting("Program: UNTITLED"), nullptr);
}

TEST_F(TextWindowsTest, MergeTextOpensQtsFileDialogWithTextFilesFirst) {
    const fs::path part = scratchFolder() / "part.txt";
    writeBytes(part, "merged line\r\n");
    const fs::path notes = scratchFolder() / "notes.txt";
    writeBytes(notes, "");
    typeLine(QString("open ") + QString::fromStdString(notes.string()));
    ui::qt::DocumentWindow* window = windowStarting("File");
    ASSERT_NE(window, nullptr) << documentTitles().join(",").toStdString();
    ASSERT_TRUE(window->isEditor());

    const vstring oldFolder(currentDataFolder());
    QStringList filters;
    bool ticked = false;
    QTimer driver;
    // The driver keeps answering until the dialog has gone: an accept that
    // arrives while the dialog is still being shown, before its event loop
    // runs, is lost, and the dialog would then wait for ever.
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog->objectName() != "fileDialog" || !dialog->isVisible())
            return;
        filters = dialog->nameFilters();
        if (auto* box = dialog->findChild<QCheckBox*>("updateDefaultDirectory")) {
            box->setChecked(true);
            ticked = true;
        }
        // selectFile leaves the name box as it is while the box has the
        // keyboard focus (someone may be typing there): accept would then
        // take the folder, open it and stay. Take the focus away first.
        if (QWidget* focused = QApplication::focusWidget(); focused && dialog->isAncestorOf(focused))
            focused->clearFocus();
        dialog->selectFile(QString::fromStdString(part.string()));
        static_cast<QDialog*>(dialog)->accept();
    });
    driver.start(20);
    // MergeText is not on the text windows' strip: it comes as the window's command.
    frame().handlers().windowCommand(window->id(), 225);
    driver.stop();
    QApplication::processEvents();
    EXPECT_EQ(filters,
              QStringList({"Text-ASCII(*.*) (*.*)", "Program(*.prg) (*.prg)", "All files (*)"}));
    EXPECT_TRUE(window->pane()->toPlainText().contains("merged line"));
    EXPECT_TRUE(ticked);
    EXPECT_TRUE(updateDefaultDirectory);
    EXPECT_EQ(std::string(currentDataFolder().text()).rfind(scratchFolder().string(), 0), 0u)
        << currentDataFolder().text();
    // Back as it was for the other cases.
    updateDefaultDirectory = false;
    if (quarixIni != nullptr) quarixIni->setDataPath(oldFolder.text(), true);
}

} // namespace
} // namespace desktoptest
