// database_dialogs_test.cpp - the database specification, registry and user identification dialogs.
//
// A scripted window layer answers each dialog with a step of the test: the
// step sees the dialog (its record and form state), may press its buttons
// through controlNotified and returns the button that ends it.
#include "core/pending_error.h"
#include "core/settings.h"
#include "database/database_dialogs.h"
#include "database/database_spec.h"
#include "core/io_specification.h"
#include "platform/database.h"
#include "ui/headless_ui.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class ScriptedUi : public ui::HeadlessUi {
  public:
    explicit ScriptedUi(std::ostream* out) : HeadlessUi(out) {}
    int runDialog(std::string_view dialog) override {
        shown.emplace_back(dialog);
        if (steps.empty()) return ui::IdCancel;
        auto step = std::move(steps.front());
        steps.pop_front();
        return step();
    }
    std::deque<std::function<int()>> steps;
    std::vector<std::string> shown;
};

class DatabaseDialogs : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        dir_ = std::filesystem::temp_directory_path() / ("qxdbdialogs-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        savedIni_ = quarixIni;
        ini_.iniPath = vstring(dir_.string().c_str());
        quarixIni = &ini_;
        databaseRegistry().read();
    }
    void TearDown() override {
        clearError();
        databaseRegistry().entries.clear();
        databaseRegistry().searchList.clear();
        databaseRegistry().connections.clear();
        releaseTemporaryDatabases();
        platform::qxdb::qx_dbase_cleanup();
        quarixIni = savedIni_;
        std::filesystem::remove_all(dir_);
        ui::install(nullptr);
    }
    std::string registryFile() const { return (dir_ / "qxDB.ini").string(); }
    // A registry file of the entries, read back.
    void registryWith(const std::string& lines) {
        std::ofstream(registryFile(), std::ios::binary) << "Search=0\r\nDefDB=0\r\n" << lines;
        databaseRegistry().read();
    }
    std::string printed() {
        std::string text = out_.str();
        out_.str("");
        return text;
    }
    std::ostringstream out_;
    ScriptedUi ui_{&out_};
    std::filesystem::path dir_;
    TQuarixIni ini_;
    TQuarixIni* savedIni_ = nullptr;
};

DBSpec entry(const char* alias, const char* path, int format, bool search, const char* server = "") {
    DBSpec spec;
    spec.name = vstring(alias);
    spec.path = vstring(path);
    spec.type = format;
    spec.word2 = search ? 1 : 0;
    spec.server = vstring(server);
    return spec;
}

TEST_F(DatabaseDialogs, RegistryLinesShowAliasPathFormatAndSearch) {
    qxDBRegistry& r = databaseRegistry();
    r.entries.push_back(std::make_unique<DBSpec>(entry("macro", "/Data/Macro.qdb", 1, true)));
    r.entries.push_back(std::make_unique<DBSpec>(entry("Prices", "Prices", 10, false, "Host.Example")));
    r.entries.push_back(std::make_unique<DBSpec>(entry("odd", "/x/odd", 99, false)));
    EXPECT_EQ(registryEntryText(r, 0), "MACRO = /data/macro.qdb (Quarix database) [search]");
    EXPECT_EQ(registryEntryText(r, 1), "PRICES = [host.example]prices (database server)");
    // A format the library does not know has no label.
    EXPECT_EQ(registryEntryText(r, 2), "ODD = /x/odd");
    EXPECT_EQ(registryEntryText(r, 3), "");
    EXPECT_EQ(registryEntryText(r, -1), "");
}

TEST_F(DatabaseDialogs, OkWritesTheSearchSettingsAndCancelReadsTheFileBack) {
    const std::string a = (dir_ / "a.qdb").string(), b = (dir_ / "b.qdb").string();
    registryWith(a + ",A,T,1,,,\"\"\r\n" + b + ",B,F,1,,,\"\"\r\n");
    struct Case {
        int atStart, atEnd, notIncluded;
        const char* defDb;
    };
    for (const Case& c : {Case{0, 0, 1, "DefDB=2"}, Case{0, 1, 0, "DefDB=1"}, Case{1, 0, 0, "DefDB=0"}}) {
        ui_.steps.push_back([c] {
            RegistryDialogRecord& r = registryDialogRecord;
            r.search = 1;
            r.atStart = c.atStart;
            r.atEnd = c.atEnd;
            r.notIncluded = c.notIncluded;
            return static_cast<int>(ui::IdOk);
        });
        editDatabaseRegistry(databaseRegistry(), 0);
        EXPECT_EQ(readAll(registryFile()).substr(0, 19), std::string("Search=1\r\n") + c.defDb + "\r\n");
    }
    EXPECT_EQ(ui_.shown.back(), "qxdbReg");

    // Remove, then Cancel: the file is as it was and the entry is back.
    const std::string before = readAll(registryFile());
    ui_.queueAnswer(ui::IdYes); // "Remove ... from registry?"
    ui_.steps.push_back([] {
        qxDBRegDialog::active()->controlNotified(1814);
        EXPECT_EQ(registryDialogRecord.lines.size(), 1u);
        return static_cast<int>(ui::IdCancel);
    });
    editDatabaseRegistry(databaseRegistry(), 0);
    EXPECT_EQ(readAll(registryFile()), before);
    ASSERT_EQ(databaseRegistry().entries.size(), 2u);
    EXPECT_STREQ(databaseRegistry().entries[0]->name.text(), "A");
}

TEST_F(DatabaseDialogs, MoveToTopAndToggleChangeTheListInPlace) {
    registryWith("/d/a.qdb,A,F,1,,,\"\"\r\n/d/b.qdb,B,F,1,,,\"\"\r\n/d/c.qdb,C,F,1,,,\"\"\r\n");
    ui_.steps.push_back([] {
        RegistryDialogRecord& r = registryDialogRecord;
        r.selected = 2;
        qxDBRegDialog::active()->controlNotified(1815);
        qxDBRegDialog::active()->controlNotified(1819);
        // C is first; the selection stays on the third line, now B.
        EXPECT_EQ(r.selected, 2);
        EXPECT_EQ(r.lines[0].substr(0, 4), "C = ");
        EXPECT_EQ(r.lines[2].substr(0, 4), "B = ");
        qxDBRegDialog::active()->controlNotified(1817);
        EXPECT_NE(r.lines[2].find(" [search]"), std::string::npos);
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(editDatabaseRegistry(databaseRegistry(), 0), 2);
    const std::string text = readAll(registryFile());
    EXPECT_NE(text.find("\r\n/d/c.qdb,C,F,1,,,\"\"\r\n/d/a.qdb,A,F,1,,,\"\"\r\n/d/b.qdb,B,T,1,,,\"\"\r\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(databaseRegistry().searchList, std::vector<std::string>({"B"}));
}

TEST_F(DatabaseDialogs, NewDatabaseListsElevenFormatsAndAnotherKindReopens) {
    DBSpecTransfer record;
    std::strcpy(record.path, "/data/prices.qdb");
    std::strcpy(record.alias, "PR");
    ui_.steps.push_back([] {
        DBSpecDialog* d = DBSpecDialog::active();
        EXPECT_EQ(d->form().formatNames.size(), 11u); // format 3 left out
        EXPECT_STREQ(d->title.text(), "New Database");
        EXPECT_FALSE(d->form().serverEnabled);
        EXPECT_FALSE(d->form().userEnabled);
        EXPECT_FALSE(d->form().passwordEnabled);
        d->form().formatPosition = 2;
        d->controlNotified(1177);
        return static_cast<int>(ui::IdOk);
    });
    ui_.steps.push_back([] {
        DBSpecDialog* d = DBSpecDialog::active();
        EXPECT_EQ(d->record().format, 10);
        EXPECT_STREQ(d->record().path, "/data/prices.qdb");
        EXPECT_STREQ(d->record().alias, "PR");
        EXPECT_TRUE(d->form().serverEnabled);
        EXPECT_EQ(d->form().formatPosition, 2);
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(runDatabaseSpecDialog(record, 1), ui::IdOk);
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"NewDBFile", "NewDBServer"}));
    EXPECT_EQ(record.format, 10);
    EXPECT_EQ(record.linkKind, -1);
}

TEST_F(DatabaseDialogs, FieldsEnabledByFormatAndMode) {
    struct Case {
        int format, mode;
        bool server, user, password;
    };
    const Case cases[] = {
        {1, 0, false, false, false},
        {10, 0, true, true, true},
        {15, 0, true, true, true},
        {15, 3, true, false, true},
    };
    for (const Case& c : cases) {
        DBSpecTransfer record;
        record.format = c.format;
        DBSpecDialog d("NewDBFile", record, c.mode);
        d.setupWindow();
        EXPECT_EQ(d.form().serverEnabled, c.server) << c.format << " " << c.mode;
        EXPECT_EQ(d.form().userEnabled, c.user) << c.format << " " << c.mode;
        EXPECT_EQ(d.form().passwordEnabled, c.password) << c.format << " " << c.mode;
    }
    // A format the mode does not list becomes format 1.
    DBSpecTransfer record;
    record.format = 3;
    DBSpecDialog d("NewDBFile", record, 1);
    d.setupWindow();
    EXPECT_EQ(record.format, 1);
}

TEST_F(DatabaseDialogs, RegistryEntryProposesAShortAlias) {
    DBSpecTransfer record;
    std::strcpy(record.path, "/data/Macroeconomics.qdb");
    ui_.steps.push_back([] {
        EXPECT_STREQ(DBSpecDialog::active()->record().alias, "MACR");
        EXPECT_STREQ(DBSpecDialog::active()->title.text(), "Database Registry Entry");
        return static_cast<int>(ui::IdCancel);
    });
    EXPECT_EQ(runDatabaseSpecDialog(record, 3), ui::IdCancel);
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"qxdbRegEntry"}));
}

TEST_F(DatabaseDialogs, NewPasswordIsTypedTwice) {
    DBSpecTransfer record;
    std::strcpy(record.path, "/data/Macro.qdb");
    std::strcpy(record.password, "Secret");
    auto ok = [] { return static_cast<int>(ui::IdOk); };
    auto confirm = [](const char* typed) {
        return [typed] {
            EXPECT_STREQ(userIdRecord.password, ""); // emptied before
            EXPECT_STREQ(userIdRecord.databaseLine.text(), "Please verify the password for Macro");
            std::strcpy(userIdRecord.password, typed);
            return static_cast<int>(ui::IdOk);
        };
    };
    ui_.steps = {ok, confirm("secret"), ok, confirm("Secret")};
    EXPECT_EQ(runDatabaseSpecDialog(record, 1), ui::IdOk);
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"NewDBFile", "PasswordDlg", "NewDBFile", "PasswordDlg"}));
    EXPECT_NE(printed().find(std::string(errorTableText(err::PasswordsDoNotMatch))), std::string::npos);
    // Opening asks once; a server database is not asked twice.
    ui_.shown.clear();
    ui_.steps = {ok};
    EXPECT_EQ(runDatabaseSpecDialog(record, 0), ui::IdOk);
    std::strcpy(record.server, "host");
    ui_.steps = {ok};
    EXPECT_EQ(runDatabaseSpecDialog(record, 1), ui::IdOk);
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"NewDBFile", "NewDBFile"}));
}

TEST_F(DatabaseDialogs, AddToRegistryNeedsAnAliasAndAsksBeforeOverwriting) {
    DBSpecTransfer record;
    std::strcpy(record.path, (dir_ / "macro.qdb").string().c_str());
    record.format = 1;
    DBSpecDialog d("NewDBFile", record, 0);
    d.setupWindow();
    d.controlNotified(1170);
    EXPECT_NE(printed().find(std::string(errorTableText(err::DatabaseAliasMissing))), std::string::npos);
    EXPECT_TRUE(databaseRegistry().entries.empty());
    EXPECT_FALSE(std::filesystem::exists(registryFile()));

    std::strcpy(record.alias, "macro");
    d.controlNotified(1170);
    ASSERT_EQ(databaseRegistry().entries.size(), 1u);
    const std::string written = readAll(registryFile());
    EXPECT_NE(written.find(",MACRO,F,1,"), std::string::npos) << written;

    // The alias again: No leaves registry and file as they were.
    std::strcpy(record.path, (dir_ / "other.qdb").string().c_str());
    ui_.queueAnswer(ui::IdNo);
    d.controlNotified(1170);
    EXPECT_EQ(readAll(registryFile()), written);
    EXPECT_NE(std::string(databaseRegistry().entries[0]->path.text()).find("macro.qdb"), std::string::npos);
    ui_.queueAnswer(ui::IdYes);
    d.controlNotified(1170);
    EXPECT_NE(std::string(databaseRegistry().entries[0]->path.text()).find("other.qdb"), std::string::npos);
    EXPECT_NE(readAll(registryFile()).find("other.qdb,MACRO,"), std::string::npos);
    // The password typed is never written.
    std::strcpy(record.password, "Secret");
    ui_.queueAnswer(ui::IdYes);
    d.controlNotified(1170);
    EXPECT_EQ(readAll(registryFile()).find("Secret"), std::string::npos);
}

TEST_F(DatabaseDialogs, UserIdentificationTemplatesAndAnswers) {
    vstring user("ann"), password("old");
    ui_.steps.push_back([] {
        EXPECT_STREQ(userIdRecord.databaseLine.text(), "Database: /data/macro.qdb");
        EXPECT_STREQ(userIdRecord.user, "ann");
        EXPECT_STREQ(userIdRecord.password, "old");
        std::strcpy(userIdRecord.user, "bob");
        std::strcpy(userIdRecord.password, "New");
        return static_cast<int>(ui::IdOk);
    });
    EXPECT_EQ(askUserAndPassword(user, password, vstring("/data/macro.qdb"), true), 1);
    EXPECT_STREQ(user.text(), "bob");
    EXPECT_STREQ(password.text(), "New");
    // The scratch record lets go of what was typed.
    EXPECT_STREQ(userIdRecord.password, "");
    ui_.steps.push_back([] {
        std::strcpy(userIdRecord.user, "eve");
        return static_cast<int>(ui::IdCancel);
    });
    EXPECT_EQ(askUserAndPassword(user, password, vstring("/data/macro.qdb"), false), 0);
    EXPECT_STREQ(user.text(), "bob");
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"PasswordDlg", "UserIDDlg"}));
}

TEST_F(DatabaseDialogs, ARefusedPasswordIsAskedForAndTriedAgain) {
    namespace qx = platform::qxdb;
    installDatabaseServices();
    auto locked = [&](const char* name) {
        const std::string path = (dir_ / name).string();
        int h = -1;
        EXPECT_EQ(qx::open_database_ex(h, 1, path, 1, 1, 3000, "", "", ""), 0);
        EXPECT_EQ(qx::set_database_passwords(h, "Key", ""), 0);
        qx::close_database(h);
        return path;
    };
    const std::string path = locked("locked.qdb");
    // No password: the user-first form; then a wrong one: the password-first form.
    ui_.steps.push_back([path] {
        EXPECT_EQ(std::string(userIdRecord.databaseLine.text()), "Database: " + path);
        std::strcpy(userIdRecord.password, "key");
        return static_cast<int>(ui::IdOk);
    });
    ui_.steps.push_back([] {
        EXPECT_STREQ(userIdRecord.password, "key");
        std::strcpy(userIdRecord.password, "Key");
        return static_cast<int>(ui::IdOk);
    });
    {
        DBIOSpecification stream(vstring(path.c_str()));
        EXPECT_GE(stream.connect(false), 0);
        EXPECT_EQ(pendingErrorCode(), 0);
    }
    EXPECT_EQ(ui_.shown, std::vector<std::string>({"UserIDDlg", "PasswordDlg"}));
    // Cancel stops without a message.
    const std::string other = locked("other.qdb");
    ui_.steps.push_back([] { return static_cast<int>(ui::IdCancel); });
    DBIOSpecification stream(vstring(other.c_str()));
    EXPECT_LT(stream.connect(false), 0);
    EXPECT_EQ(pendingErrorCode(), err::SilentStop);
    clearError();
}

} // namespace
