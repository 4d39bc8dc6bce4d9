// database_window_test.cpp - the database window on real widgets.
//
// A database of forty series is opened, listed and shown; the window's
// caption is the database's title, a click into the list makes it the
// default database, and the screenshot of the window goes to the build
// folder (database_window.png) for a person to look at. Rows copied in one
// database window paste into another, asking before a record is replaced;
// a database opened from the command band enters the recent files.
#include "tests/qt/desktop_fixture.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "shell/database_window.h"
#include "ui/qt/dialog_form.h"
#include "ui/qt/list_view_widget.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace desktoptest {
namespace {

class DatabaseWindowTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("qxdbqt-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        closeEverything();
        closeAllDatabases();
        setDefaultDatabaseSpec(DBSpec());
        DesktopTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // A database of that alias in the scratch folder with the series
    // stored, listed in its window.
    TDBWindow* databaseWith(const char* alias, const char* names) {
        const std::string path = (dir_ / (std::string(alias) + ".qdb")).string();
        typeLine(QString::fromStdString("dbcreate \"" + path + "\" as " + alias));
        commandInterpreter.setProgramRunning(true);
        executeTypedLine(vstring(("store(d=" + std::string(alias) + ") " + names).c_str()));
        commandInterpreter.setProgramRunning(false);
        EXPECT_EQ(pendingErrorCode(), 0);
        qxDatabase* d = findOpenDatabase(vstring(alias));
        if (d == nullptr) return nullptr;
        d->queryAll(1);
        return dynamic_cast<TDBWindow*>(d->header()->window);
    }
    // The observation count a database keeps for a record.
    static std::string observationsOf(qxDatabase& d, const char* name) {
        std::string info;
        DBIOSpecification* s = d.connectedStream(false);
        if (s != nullptr) platform::qxdb::get_record_info_by_name(s->handle(), name, info, "|");
        d.closeStream();
        const std::size_t at = info.find("Observations: ");
        return at == std::string::npos ? std::string() : info.substr(at + 14, info.find('|', at) - at - 14);
    }
    std::filesystem::path dir_;
};

TEST_F(DatabaseWindowTest, FortyRowsShowInTheWindowWithItsHeader) {
    typeLine("workfile q 1990:1 1999:4");
    for (int i = 1; i <= 40; ++i)
        typeLine(QString("series s%1 = %1 + @trend").arg(i, 2, 10, QChar('0')));
    const std::string path = (dir_ / "macro.qdb").string();
    typeLine(QString::fromStdString("dbcreate \"" + path + "\" as macro"));
    // As a program stores them: outside one STORE asks about each object.
    commandInterpreter.setProgramRunning(true);
    executeTypedLine(vstring("store(d=macro) s*"));
    commandInterpreter.setProgramRunning(false);
    ASSERT_EQ(pendingErrorCode(), 0);
    qxDatabase* d = findOpenDatabase(vstring("MACRO"));
    ASSERT_NE(d, nullptr);
    auto* window = dynamic_cast<TDBWindow*>(d->header()->window);
    ASSERT_NE(window, nullptr);
    d->queryAll(1);
    window->refresh();
    QApplication::processEvents();
    EXPECT_TRUE(documentTitles().contains(QString(d->titleText().text())))
        << documentTitles().join(", ").toStdString();
    const DatabaseHeaderTexts texts = databaseHeaderTexts(*d);
    EXPECT_EQ(texts.query, "Select name, type Order By name");
    EXPECT_EQ(texts.displayed, "Displayed: 40 of 40");

    ui::qt::ListViewWidget* list = session().ui().listView(window->windowId());
    ASSERT_NE(list, nullptr);
    QMdiSubWindow* sub = session().ui().documentWindow(window->windowId());
    ASSERT_NE(sub, nullptr);
    frame().mdiArea()->setActiveSubWindow(sub);
    sub->resize(560, 320);
    QApplication::processEvents();

    // A click into the list makes MACRO the default database again.
    setDefaultDatabaseSpec(DBSpec());
    TDatabaseSub* pane = window->dbPane();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(30, pane->topMargin + pane->rowHeight / 2));
    QApplication::processEvents();
    EXPECT_EQ(std::string(defaultDatabaseRecord().name.text()), "MACRO");
    ASSERT_EQ(window->selection().count, 1);
    EXPECT_STREQ(window->selection().at(0)->nameText(), "S01");

    const QImage shot = sub->grab().toImage();
    const std::string png = std::string(QUARIX_SCREENSHOT_DIR) + "/database_window.png";
    ASSERT_TRUE(shot.save(QString::fromStdString(png)));
    QImage back(QString::fromStdString(png));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), sub->size());
    EXPECT_GT(std::filesystem::file_size(png), 2000u);
    QSet<QRgb> colours;
    for (int y = 0; y < back.height(); y += 3)
        for (int x = 0; x < back.width(); x += 3)
            colours.insert(back.pixel(x, y));
    EXPECT_GT(colours.size(), 12); // icons, highlight and text, not a blank
}

// Paste in a database window of rows copied in another copies their
// records: a record of the same name asks first (No keeps it, Yes
// replaces it), and the others are copied without a question.
TEST_F(DatabaseWindowTest, PasteBetweenDatabaseWindowsCopiesAskingOnConflicts) {
    typeLine("workfile q 1990:1 1994:4");
    typeLine("series gdp = @trend");
    typeLine("series cpi = 2");
    TDBWindow* from = databaseWith("MACRO", "gdp cpi");
    // MONEY's GDP holds 4 observations: the NA ends are not stored.
    typeLine("smpl 1990:1 1993:4");
    typeLine("gdp = na");
    typeLine("smpl @all");
    TDBWindow* into = databaseWith("MONEY", "gdp");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(into, nullptr);
    ASSERT_EQ(observationsOf(*into->database(), "GDP"), "4");
    from->selection().clear();
    for (int i = 0; i < from->database()->listing.count; ++i)
        from->selection().add(from->database()->listing[i]); // CPI GDP
    from->handleCommand(24323);

    QuestionAnswerer answers;
    answers.pressButton(ui::IdNo);
    into->pasteCopied();
    QApplication::processEvents();
    ASSERT_EQ(answers.asked().size(), 1);
    EXPECT_TRUE(answers.asked()[0].contains("already contains an object named GDP"))
        << answers.asked()[0].toStdString();
    EXPECT_EQ(observationsOf(*into->database(), "GDP"), "4");
    EXPECT_EQ(observationsOf(*into->database(), "CPI"), "20");

    answers.pressButton(ui::IdYes);
    answers.pressButton(ui::IdYes);
    into->pasteCopied();
    QApplication::processEvents();
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(observationsOf(*into->database(), "GDP"), "20");
    EXPECT_EQ(pendingErrorCode(), 0);
}

// A stored series' description box names its type by word and carries the
// buttons Export to WF and Exit; Exit exports nothing. The New Database
// dialog labels every edit box.
TEST_F(DatabaseWindowTest, ObjectDescriptionShowsTheTypeWordAndItsTwoButtons) {
    typeLine("workfile q 1990:1 1994:4");
    typeLine("series gdp = @trend");
    TDBWindow* window = databaseWith("MACRO", "gdp");
    ASSERT_NE(window, nullptr);
    qxDatabase* d = window->database();
    ASSERT_EQ(d->listing.count, 1);
    d->selection.assign(1, d->listing[0]);
    QuestionAnswerer answers;
    QString text, exportCaption, exitCaption;
    answers.answerForm(
        [&](QDialog& box) {
            text = control<QPlainTextEdit>(box, 1800)->toPlainText();
            exportCaption = box.findChild<QPushButton*>("button1")->text();
            exitCaption = box.findChild<QPushButton*>("button2")->text();
        },
        ui::IdCancel);
    d->displayObjectInfo();
    QApplication::processEvents();
    EXPECT_EQ(answers.formsSeen(), QStringList{"ObjTextDisplay: Object Description"});
    EXPECT_TRUE(text.contains("Type: Series")) << text.toStdString();
    EXPECT_FALSE(text.contains("Type: 44")) << text.toStdString();
    EXPECT_EQ(exportCaption, "&Export to WF");
    EXPECT_EQ(exitCaption, "E&xit");

    for (const char* resource : {"NewDBFile", "NewDBServer", "NewLink"}) {
        const ui::qt::DialogTemplate* form = ui::qt::findDialogTemplate(resource);
        ASSERT_NE(form, nullptr) << resource;
        for (const ui::qt::FormControl& c : form->controls)
            if (c.kind == ui::qt::FormControlKind::Edit) {
                EXPECT_STRNE(c.text, "") << resource << " edit " << c.id;
            }
    }
}

// DBOPEN typed in the command band puts the file at the top of the recent
// files; in a program it does not.
TEST_F(DatabaseWindowTest, AnOpenedDatabaseEntersTheRecentFiles) {
    const std::string typed = (dir_ / "typed.qdb").string();
    const std::string ran = (dir_ / "ran.qdb").string();
    typeLine(QString::fromStdString("dbcreate \"" + typed + "\""));
    typeLine(QString::fromStdString("dbcreate \"" + ran + "\""));
    closeAllDatabases();
    ASSERT_NE(quarixIni, nullptr);
    typeLine(QString::fromStdString("dbopen \"" + typed + "\""));
    EXPECT_EQ(std::string(quarixIni->firstRecentFile().text()), "\"" + typed + "\"");
    commandInterpreter.setProgramRunning(true);
    executeTypedLine(vstring(("dbopen \"" + ran + "\"").c_str()));
    commandInterpreter.setProgramRunning(false);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(std::string(quarixIni->firstRecentFile().text()), "\"" + typed + "\"");
}

} // namespace
} // namespace desktoptest
