// database_link_test.cpp - where a link without a database part is looked for, and packing an open database by its object line.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace qx = platform::qxdb;

namespace {

class DatabaseLink : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(true);
        dir = std::filesystem::temp_directory_path() / ("qxlink-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        ASSERT_EQ(run("WORKFILE A 1990 1993"), 0);
    }
    void TearDown() override {
        qxDBRegistry& registry = databaseRegistry();
        registry.entries.clear();
        registry.searchList.clear();
        registry.search = 0;
        registry.defaultPlace = 2;
        closeAllDatabases();
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearError();
        resetErrorLog();
        setDefaultDatabaseSpec(DBSpec());
        qx::qx_dbase_cleanup();
        std::filesystem::remove_all(dir);
        ui::install(nullptr);
    }
    int run(const std::string& text) {
        resetErrorLog();
        executeTypedLine(vstring(text.c_str()));
        return errorLog.stopCode;
    }
    nobject* find(const char* name) { return currentWorkfile()->findObject(name, 0, false); }
    std::string file(const char* name) const { return (dir / name).string(); }
    // A new database at the path under the alias (it becomes the default
    // database), holding series NAME = VALUE each.
    void makeDatabase(const char* alias, std::initializer_list<std::pair<const char*, double>> stored) {
        ASSERT_EQ(run("DBCREATE \"" + file(alias) + ".qdb\" AS " + alias), 0);
        for (const auto& [name, value] : stored) {
            ASSERT_EQ(run(std::string("SERIES ") + name + " = " + std::to_string(value)), 0);
            ASSERT_EQ(run(std::string("STORE ") + name), 0);
            ASSERT_EQ(run(std::string("DELETE ") + name), 0);
        }
    }
    void registerSearched(const char* alias) {
        DBSpec entry;
        entry.path = vstring(file(alias).append(".qdb").c_str());
        entry.name = vstring(alias);
        entry.type = 1;
        entry.word2 = 1;
        ASSERT_TRUE(databaseRegistry().addEntry(entry));
    }

    std::ostringstream out_;
    ui::HeadlessUi ui_{&out_};
    std::filesystem::path dir;
};

// MACRO and FIN are searched in that order; DEF is the default database,
// searched first, last or not at all as the registry's place says.
TEST_F(DatabaseLink, SearchOrderFollowsTheDefaultDatabasePlace) {
    makeDatabase("MACRO", {{"GDP", 1}});
    makeDatabase("FIN", {{"ONLYFIN", 7}});
    makeDatabase("DEF", {{"GDP", 100}, {"ONLYDEF", 50}});
    qxDBRegistry& registry = databaseRegistry();
    registry.entries.clear();
    registry.searchList.clear();
    registerSearched("MACRO");
    registerSearched("FIN");
    ASSERT_EQ(registry.searchList.size(), 2u);

    struct Case {
        int search;
        int place; // 0 first, 1 last, 2 not searched
        const char* word;
        const char* linked;  // the member's label; null when the line fails
        double value;
        const char* message; // of the failure
    };
    const Case cases[] = {
        {1, 0, "GDP", "DEF::GDP", 100, nullptr},
        {1, 1, "GDP", "MACRO::GDP", 1, nullptr},
        {1, 2, "GDP", "MACRO::GDP", 1, nullptr},
        {1, 0, "ONLYFIN", "FIN::ONLYFIN", 7, nullptr},
        {1, 1, "ONLYDEF", "DEF::ONLYDEF", 50, nullptr},
        {1, 2, "ONLYDEF", nullptr, 0, "ONLYDEF was not found after database search"},
        {1, 1, "NOWHERE", nullptr, 0, "NOWHERE was not found after database search"},
        // Without the search a plain name is not defined; "::NAME" is the
        // default database's.
        {0, 1, "GDP", nullptr, 0, "GDP is not defined"},
        {0, 2, "::GDP", "DEF::GDP", 100, nullptr},
        {0, 2, "::NOWHERE", nullptr, 0, "::NOWHERE was not found"},
    };
    for (const Case& c : cases) {
        registry.search = c.search;
        registry.defaultPlace = c.place;
        run("DELETE G");
        const std::string line = std::string("GROUP G ") + c.word;
        out_.str("");
        run(line);
        auto* group = dynamic_cast<var_list*>(find("G"));
        if (c.linked == nullptr) {
            EXPECT_EQ(out_.str(), line + "\n" + c.message + " in \"" + line + "\"\n")
                << line << " place " << c.place;
            EXPECT_EQ(group, nullptr) << line;
            continue;
        }
        EXPECT_EQ(out_.str(), line + "\n") << line;
        ASSERT_NE(group, nullptr) << line;
        ASSERT_EQ(group->count(), 1) << line;
        EXPECT_STREQ(group->memberName(0).text(), c.linked) << line << " place " << c.place;
        const auto* member = static_cast<const series*>(group->memberAt(0));
        EXPECT_EQ(member->values()[3], c.value) << line;
    }

    // A formula searches the same way.
    registry.search = 1;
    registry.defaultPlace = 1;
    ASSERT_EQ(run("SERIES W = GDP + ONLYDEF"), 0);
    EXPECT_EQ(static_cast<const series*>(find("W"))->values()[0], 51.0);
}

// DO DB::.PACK packs the open database: what deleting left to recover is gone.
TEST_F(DatabaseLink, DoPackOfAnOpenDatabasePacksIt) {
    ASSERT_EQ(run("DBCREATE \"" + file("packed") + ".qdb\" AS PACKED"), 0);
    for (int i = 0; i < 40; ++i) {
        const std::string name = "X" + std::to_string(i);
        ASSERT_EQ(run("SERIES " + name + " = @TREND"), 0);
        ASSERT_EQ(run("STORE " + name), 0) << name;
    }
    ASSERT_EQ(run("DELETE PACKED::X*"), 0);
    qxDatabase* database = findOpenDatabase(vstring("PACKED"));
    ASSERT_NE(database, nullptr);
    database->readFileStats();
    EXPECT_GT(database->fileStats[2], 0);
    ASSERT_EQ(run("DO PACKED::.PACK"), 0);
    database->readFileStats();
    EXPECT_EQ(database->fileStats[2], 0);
}

} // namespace
