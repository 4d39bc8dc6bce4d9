// import_export_dialogs_test.cpp - File/Import (READ from the menu): the file dialog, then the
// worksheet or text import dialog, as a user meets them.
//
// The menu entry runs READ without arguments: Qt's own file dialog asks
// for the file (driven offscreen by typing the path), then the dialog of
// the file's kind completes the description. Screenshots of both dialogs
// are kept in the build folder (import_worksheet_dialog.png,
// import_text_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "shell/workfile_window.h"
#include "ui/qt/frame_window.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace desktoptest {
namespace {

namespace fs = std::filesystem;

constexpr int ReadMenuCommand = 790;
constexpr int WriteMenuCommand = 792;
constexpr int PreviewEdit = 1857;
constexpr int DataCellEdit = 1797;
constexpr int SeriesEdit = 1811;

class ImportDialogsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        folder_ = fs::temp_directory_path() / ("import_dialogs_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
        DesktopTest::TearDown();
    }

    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }

    // Runs File/Import, answering the file dialog with the path.
    void importFrom(const fs::path& path) {
        withFileChosen(QString::fromStdString(path.string()),
                       [this] { frame().handlers().command(ReadMenuCommand); });
    }

    static std::vector<double> values(const char* name) {
        workfile* wf = currentWorkfile();
        auto* s = wf != nullptr ? dynamic_cast<series*>(wf->findObject(name, TypeSeries, false))
                                : nullptr;
        if (s == nullptr) return {};
        return std::vector<double>(s->values(), s->values() + s->length());
    }

    // The names the workfile window's list shows, in its order.
    static std::vector<std::string> listed() {
        std::vector<std::string> names;
        auto* window = dynamic_cast<TWFWindow*>(WorkfileList::windowOf(currentWorkfile()));
        TWFWindowSub* pane = window != nullptr ? window->wfPane() : nullptr;
        if (pane == nullptr) return names;
        const int n = pane->itemCount();
        pane->seekItem(0);
        for (int i = 0; i < n; ++i)
            if (const nobject* item = pane->nextItem()) names.emplace_back(item->nameText());
        return names;
    }

    fs::path folder_;
};

std::string u16(int v) {
    return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

// A WK1 worksheet: names in row 1 (B1, C1), numbers from B2.
std::string worksheet() {
    auto record = [](int type, const std::string& body) {
        return u16(type) + u16(static_cast<int>(body.size())) + body;
    };
    auto number = [&](int column, int row, double v) {
        std::string bytes(8, '\0');
        std::memcpy(bytes.data(), &v, 8);
        return record(0x000E, std::string(1, '\xFF') + u16(column) + u16(row) + bytes);
    };
    auto label = [&](int column, int row, const std::string& text) {
        return record(0x000F, std::string(1, '\xFF') + u16(column) + u16(row) + "'" + text +
                                  std::string(1, '\0'));
    };
    return record(0x0000, u16(0x0406)) + label(1, 0, "x") + label(2, 0, "y") + number(1, 1, 1.5) +
           number(2, 1, 2.5) + number(1, 2, 3.5) + number(2, 2, 4.5) + record(0x0001, "");
}

// A cleared data cell and one that is no cell ("12") each bring the dialog
// back with "B2" filled in and the reason on the status line.
TEST_F(ImportDialogsTest, AClearedOrBadDataCellShowsTheDialogAgainWithB2) {
    typeLine("create u 2");
    const fs::path file = folder_ / "sheet.wk1";
    std::ofstream(file, std::ios::binary) << worksheet();
    QuestionAnswerer answerer;
    QStringList shown;
    QStringList statuses;
    auto answerWith = [&](const char* cellText) {
        answerer.answerForm(
            [&, cellText](QDialog& d) {
                auto* cell = control<QLineEdit>(d, DataCellEdit);
                ASSERT_NE(cell, nullptr);
                shown << cell->text();
                statuses << frame().statusStrip()->message();
                if (shown.size() == 3) shoot(d, "import_worksheet_dialog.png");
                cell->setText(cellText);
                auto* names = control<QLineEdit>(d, 1798);
                ASSERT_NE(names, nullptr);
                names->setText("2");
            },
            ui::IdOk);
    };
    answerWith("");
    answerWith("12");
    answerWith("b2");
    importFrom(file);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(shown, QStringList({"B2", "B2", "B2"}));
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses[1], "Procedure requires a starting cell");
    EXPECT_EQ(statuses[2], "Invalid upper-left data cell");
    EXPECT_EQ(values("X"), (std::vector<double>{1.5, 3.5}));
    EXPECT_EQ(values("Y"), (std::vector<double>{2.5, 4.5}));
}

TEST_F(ImportDialogsTest, TextWithThreeSeriesAndAHeaderLineTakesTheNamesFromTheFile) {
    typeLine("create u 2");
    const fs::path file = folder_ / "data.txt";
    std::ofstream(file, std::ios::binary) << "alpha beta gamma\n1 2 3\n4 5 6\n";
    QuestionAnswerer answerer;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* names = control<QLineEdit>(d, SeriesEdit);
            ASSERT_NE(names, nullptr);
            names->setText("3");
            shoot(d, "import_text_dialog.png");
        },
        ui::IdOk);
    importFrom(file);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(values("ALPHA"), (std::vector<double>{1, 4}));
    EXPECT_EQ(values("BETA"), (std::vector<double>{2, 5}));
    EXPECT_EQ(values("GAMMA"), (std::vector<double>{3, 6}));
}

// READ with REPORT opens a text window READ.LOG on the desktop holding the
// report, and every such read opens one of its own; DEBUG adds a line per
// item.
TEST_F(ImportDialogsTest, ReadReportShowsInAReadLogWindow) {
    typeLine("create u 2");
    const fs::path file = folder_ / "rep.txt";
    std::ofstream(file, std::ios::binary) << "a b\n1 2\nx 4\n";
    const auto logTexts = [this] {
        QStringList texts;
        for (QMdiSubWindow* window : frame().mdiArea()->subWindowList()) {
            auto* document = dynamic_cast<ui::qt::DocumentWindow*>(window);
            if (document != nullptr && window->isVisible() && window->windowTitle() == "READ.LOG")
                texts << document->pane()->toPlainText();
        }
        return texts;
    };
    EXPECT_TRUE(logTexts().isEmpty());
    typeLine(QString::fromStdString("read(t=txt,report) " + file.string() + " 2"));
    QStringList texts = logTexts();
    ASSERT_EQ(texts.size(), 1);
    const QStringList lines = texts[0].split('\n');
    EXPECT_EQ(lines.value(0), QString::fromStdString("Report for read of file: " + file.string()));
    EXPECT_EQ(lines.value(1), "Requested series to read: 2");
    EXPECT_EQ(lines.value(2), "Sample: 1 2");
    EXPECT_TRUE(lines.contains("Names expected 1 line before series data"));
    EXPECT_EQ(values("B"), (std::vector<double>{2, 4}));

    typeLine(QString::fromStdString("read(t=txt,debug) " + file.string() + " 2"));
    texts = logTexts();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.filter("Item at row 2, col 1, str: \"x\"").size() == 1);
}

// The text import dialog fits a screen 768 pixels high, with the file's
// first part shown (not editable) to read its layout from; once the read
// is done the workfile window lists the new series without another command.
TEST_F(ImportDialogsTest, TextImportDialogFitsTheScreenShowsTheFileAndTheListTakesTheSeries) {
    typeLine("create u 2");
    const fs::path file = folder_ / "data.txt";
    std::ofstream(file, std::ios::binary) << "alpha beta gamma\n1 2 3\n4 5 6\n";
    QuestionAnswerer answerer;
    QString firstLine;
    bool readOnly = false;
    int wantedHeight = 0;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* preview = control<QPlainTextEdit>(d, PreviewEdit);
            ASSERT_NE(preview, nullptr);
            firstLine = preview->toPlainText().section('\n', 0, 0);
            readOnly = preview->isReadOnly();
            wantedHeight = std::max(d.sizeHint().height(), d.height());
            control<QLineEdit>(d, SeriesEdit)->setText("3");
        },
        ui::IdOk);
    importFrom(file);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(firstLine, "alpha beta gamma");
    EXPECT_TRUE(readOnly);
    // Room is left for the title bar and the frame.
    EXPECT_LE(wantedHeight, 768 - 48);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ALPHA", "BETA", "C", "GAMMA", "RESID"}));
}

// The frames of the series names and the sample say what the dialog is
// for: an import keeps the template's captions, an export has its own.
TEST_F(ImportDialogsTest, ExportDialogCaptionsItsSeriesAndSampleFrames) {
    typeLine("create u 2");
    typeLine("series x = 1");
    std::ofstream(folder_ / "sheet.wk1", std::ios::binary) << worksheet();
    struct Case {
        int command;
        const char* file;
        const char* series;
        const char* sample;
    };
    const Case cases[] = {
        {ReadMenuCommand, "sheet.wk1", "&Names for series or number if named in file",
         "Sa&mple to import"},
        {WriteMenuCommand, "out.txt", " &Series to write", " S&ample to export"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QuestionAnswerer answerer;
        QString series;
        QString sample;
        answerer.answerForm(
            [&](QDialog& d) {
                if (auto* box = control<QGroupBox>(d, 1799)) series = box->title();
                if (auto* box = control<QGroupBox>(d, 1793)) sample = box->title();
            },
            ui::IdCancel);
        withFileChosen(QString::fromStdString((folder_ / c.file).string()),
                       [this, &c] { frame().handlers().command(c.command); });
        EXPECT_EQ(answerer.pending(), 0);
        EXPECT_EQ(series, c.series);
        EXPECT_EQ(sample, c.sample);
    }
    EXPECT_FALSE(fs::exists(folder_ / "out.txt"));
}

} // namespace
} // namespace desktoptest
