// database_dialogs_test.cpp - a database's advanced query and export dialogs as Qt forms: what
// they show when they open and what the user's answers do.
//
// The database is made as a user makes it, by typing DBCREATE and STORE in
// the command window; screenshots of both forms are kept in the build
// folder (database_advanced_query.png, database_export.png).
#include "tests/qt/desktop_fixture.h"

#include "core/pending_error.h"
#include "database/database_object.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace desktoptest {
namespace {

class DatabaseDialogsTest : public DesktopTest {
  protected:
    void SetUp() override {
        DesktopTest::SetUp();
        dir = std::filesystem::temp_directory_path() / ("qxdbdialogs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        typeLine("workfile q 1990:1 1994:4");
        typeLine(QString::fromStdString("dbcreate \"" + (dir / "macro.qdb").string() + "\" as macro"));
        for (const char* line : {"series gdp = @trend", "series gdpx = 2", "series m1 = 3", "store gdp gdpx m1"})
            typeLine(line);
        database = findOpenDatabase(vstring("MACRO"));
        ASSERT_NE(database, nullptr);
    }
    void TearDown() override {
        closeAllDatabases();
        std::filesystem::remove_all(dir);
        DesktopTest::TearDown();
    }
    static void shoot(QDialog& d, const char* name) {
        d.adjustSize();
        QApplication::processEvents();
        EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/") + name));
    }
    std::filesystem::path dir;
    qxDatabase* database = nullptr;
};

// The form shows the current query; the select list, condition, order and
// direction typed there make the query that runs.
TEST_F(DatabaseDialogsTest, AdvancedQueryRunsWhatIsTyped) {
    QuestionAnswerer answerer;
    QString shownSelect;
    bool ascendingShown = false;
    answerer.answerForm(
        [&](QDialog& d) {
            shownSelect = control<QLineEdit>(d, 1170)->text();
            ascendingShown = control<QRadioButton>(d, 1173)->isChecked();
            control<QLineEdit>(d, 1170)->setText("label, freq, description, obs");
            control<QPlainTextEdit>(d, 1171)->setPlainText("name matches \"gdp*\"");
            control<QLineEdit>(d, 1172)->setText("Name");
            control<QRadioButton>(d, 1174)->click();
            shoot(d, "database_advanced_query.png");
        },
        ui::IdOk);
    EXPECT_EQ(database->makeView(12, 1), database);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(shownSelect, "name, type");
    EXPECT_TRUE(ascendingShown);
    EXPECT_FALSE(errorPending());
    EXPECT_STREQ(database->queryText.text(),
                 "Select name, type, freq, obs, description, label Where name matches \"gdp*\" Order By name desc");
    ASSERT_EQ(database->listing.count, 2);
    EXPECT_STREQ(database->listing[0]->nameText(), "GDPX");
}

// The export form lists the open workfiles, then New Workfile, with the
// current one chosen; OK fetches the selected rows into it.
TEST_F(DatabaseDialogsTest, ExportFetchesIntoTheChosenWorkfile) {
    typeLine("delete gdp gdpx");
    ASSERT_EQ(database->queryAll(0), 0);
    database->selection.clear();
    for (int i = 0; i < database->listing.count; ++i)
        if (std::string(database->listing[i]->nameText()).rfind("GDP", 0) == 0)
            database->selection.push_back(database->listing[i]);
    ASSERT_EQ(database->selection.size(), 2u);
    QuestionAnswerer answerer;
    QStringList items;
    int chosen = -1;
    answerer.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 1163);
            for (int i = 0; i < list->count(); ++i)
                items << list->itemText(i);
            chosen = list->currentIndex();
            shoot(d, "database_export.png");
        },
        ui::IdOk);
    EXPECT_EQ(database->makeView(20, 1), database);
    EXPECT_EQ(answerer.pending(), 0);
    EXPECT_EQ(items, (QStringList{"UNTITLED", "New Workfile"}));
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(errorPending());
    EXPECT_NE(currentWorkfile()->findObject("GDP", 0, false), nullptr);
    EXPECT_NE(currentWorkfile()->findObject("GDPX", 0, false), nullptr);
}

} // namespace
} // namespace desktoptest
