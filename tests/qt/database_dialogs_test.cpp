// database_dialogs_test.cpp - the database registry and specification forms on real widgets.
//
// The registry form lists the entries and writes the chosen search place
// on OK; the New Database form reopens in the server layout when a server
// format is chosen in its list, with the typed values kept; a link's
// options form shows and stores its settings. Screenshots go to the build
// folder (database_registry_dialog.png, new_database_dialog.png,
// link_options_dialog.png).
#include "tests/qt/desktop_fixture.h"

#include "command/menu_commands.h"
#include "core/settings.h"
#include "platform/database.h"
#include "database/database_dialogs.h"
#include "database/database_object.h"
#include "database/database_spec.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace desktoptest {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DatabaseDialogsTest : public DesktopTest {
  protected:
    void TearDown() override {
        databaseRegistry().entries.clear();
        databaseRegistry().searchList.clear();
        DesktopTest::TearDown();
    }
};

TEST_F(DatabaseDialogsTest, RegistryMenuShowsTheEntriesAndWritesTheSearchPlace) {
    const std::string file = databaseRegistry().fileName();
    ASSERT_FALSE(file.empty());
    std::ofstream(file, std::ios::binary)
        << "Search=0\r\nDefDB=0\r\n/data/macro.qdb,MACRO,T,1,,,\"\"\r\n/data/money.qdb,MONEY,F,1,,,\"\"\r\n";
    databaseRegistry().read();
    QuestionAnswerer answers;
    QStringList lines;
    answers.answerForm(
        [&](QDialog& d) {
            auto* list = control<QComboBox>(d, 1815);
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i)
                lines << list->itemText(i);
            control<QRadioButton>(d, 1822)->setChecked(true);
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/database_registry_dialog.png")));
        },
        ui::IdOk);
    EXPECT_TRUE(handleMenuCommand(285));
    EXPECT_EQ(answers.pending(), 0);
    EXPECT_EQ(answers.formsSeen(), QStringList({"qxdbReg: Database Registry"}));
    EXPECT_EQ(lines, QStringList({"MACRO = /data/macro.qdb (Quarix database) [search]",
                                  "MONEY = /data/money.qdb (Quarix database)"}));
    EXPECT_EQ(readAll(file).substr(0, 19), "Search=0\r\nDefDB=2\r\n");
}

TEST_F(DatabaseDialogsTest, ServerFormatReopensTheNewDatabaseFormInTheServerLayout) {
    DBSpecTransfer record;
    QuestionAnswerer answers;
    int formats = 0;
    bool serverOffAtFirst = false;
    answers.answerForm(
        [&](QDialog& d) {
            control<QLineEdit>(d, 340)->setText("/data/prices");
            control<QLineEdit>(d, 1172)->setText("PR");
            serverOffAtFirst = !control<QLineEdit>(d, 1180)->isEnabled();
            // The password field never shows its text.
            EXPECT_EQ(control<QLineEdit>(d, 1176)->echoMode(), QLineEdit::Password);
            auto* list = control<QComboBox>(d, 1177);
            formats = list->count();
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/new_database_dialog.png")));
            list->setCurrentIndex(2); // closes the form: another kind
        },
        ui::IdCancel);
    QString pathShown, aliasShown;
    bool serverOn = false;
    answers.answerForm(
        [&](QDialog& d) {
            pathShown = control<QLineEdit>(d, 340)->text();
            aliasShown = control<QLineEdit>(d, 1172)->text();
            serverOn = control<QLineEdit>(d, 1180)->isEnabled();
            control<QLineEdit>(d, 1180)->setText("host");
        },
        ui::IdOk);
    EXPECT_EQ(runDatabaseSpecDialog(record, 1), ui::IdOk);
    EXPECT_EQ(answers.formsSeen(), QStringList({"NewDBFile: New Database", "NewDBServer: New Database"}));
    EXPECT_EQ(formats, 11);
    EXPECT_TRUE(serverOffAtFirst);
    EXPECT_EQ(pathShown, "/data/prices");
    EXPECT_EQ(aliasShown, "PR");
    EXPECT_TRUE(serverOn);
    EXPECT_EQ(record.format, 10);
    EXPECT_STREQ(record.server, "host");
}

// A new link's options form shows its settings in days, kilobytes and
// seconds; 45 typed as the connect time-out is stored as 45000 ms.
TEST_F(DatabaseDialogsTest, LinkOptionsFormShowsANewLinksSettings) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("qt-link-" + std::to_string(::getpid()) + ".qdb"))
                                 .string();
    std::filesystem::remove(path);
    {
        QuestionAnswerer none;
        typeLine(QString::fromStdString("DBCREATE(T=LINK) \"" + path + "\" AS LNK"));
    }
    qxDatabase* link = findOpenDatabase(vstring("LNK"));
    ASSERT_NE(link, nullptr);
    QuestionAnswerer answers;
    QStringList shown;
    answers.answerForm(
        [&](QDialog& d) {
            for (int id : {1850, 1851, 1854, 1855}) {
                auto* edit = control<QLineEdit>(d, id);
                ASSERT_NE(edit, nullptr) << id;
                shown << edit->text();
            }
            control<QLineEdit>(d, 1854)->setText("45");
            d.adjustSize();
            QApplication::processEvents();
            EXPECT_TRUE(d.grab().toImage().save(QString(QUARIX_SCREENSHOT_DIR "/link_options_dialog.png")));
        },
        ui::IdOk);
    link->makeView(27, 1);
    EXPECT_EQ(answers.formsSeen(), QStringList({"LinkOptions: Link Options"}));
    EXPECT_EQ(shown, QStringList({"1", "2000", "60", "30"}));
    DBIOSpecification* s = link->connectedStream(false);
    ASSERT_NE(s, nullptr);
    int connect = 0, conversation = 0;
    EXPECT_EQ(platform::qxdb::get_timeout_info(s->handle(), connect, conversation), 0);
    link->closeStream();
    EXPECT_EQ(connect, 45000);
    EXPECT_EQ(conversation, 30000);
    closeDatabase(link);
    std::filesystem::remove(path);
}

} // namespace
} // namespace desktoptest
