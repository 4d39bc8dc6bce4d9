// database_window_test.cpp - the database window on real widgets.
//
// A database of forty series is opened, listed and shown; the window's
// caption is the database's title, a click into the list makes it the
// default database, and the screenshot of the window goes to the build
// folder (database_window.png) for a person to look at.
#include "tests/qt/desktop_fixture.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/pending_error.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "shell/database_window.h"
#include "ui/qt/list_view_widget.h"

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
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

} // namespace
} // namespace desktoptest
