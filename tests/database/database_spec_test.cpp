// database_spec_test.cpp - database aliases, the registry file and the mapping of library failures.
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "database/database_spec.h"
#include "platform/database.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace qx = platform::qxdb;

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class DatabaseSpecs : public ::testing::Test {
  protected:
    void SetUp() override {
        clearError();
        databaseRegistry().entries.clear();
        databaseRegistry().searchList.clear();
        releaseTemporaryDatabases();
        dir = std::filesystem::temp_directory_path() / ("qxspec-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        clearError();
        releaseTemporaryDatabases();
        databaseRegistry().entries.clear();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

TEST_F(DatabaseSpecs, AliasesFromPaths) {
    EXPECT_STREQ(resolveDatabaseSpec(vstring("/data/macro.qdb"), nullptr, 0)->name.text(), "MACRO");
    EXPECT_STREQ(resolveDatabaseSpec(vstring("1999-data.qdb"), nullptr, 0)->name.text(), "DATA");
    EXPECT_STREQ(resolveDatabaseSpec(vstring("/a/sales"), nullptr, 0)->name.text(), "SALES");
    EXPECT_STREQ(resolveDatabaseSpec(vstring("/b/sales"), nullptr, 0)->name.text(), "SALES1");
    // A path found ignoring case is the same database; a new one keeps its case.
    EXPECT_STREQ(resolveDatabaseSpec(vstring("/data/MACRO.QDB"), nullptr, 0)->name.text(), "MACRO");
    DBSpec* made = resolveDatabaseSpec(vstring("/data/Mixed.QDB"), nullptr, 0);
    EXPECT_STREQ(made->path.text(), "/data/Mixed.QDB");
    EXPECT_TRUE(specIsTemporary(*made));
    makeDatabaseAlias(vstring("macro"), true, 15);
    EXPECT_EQ(pendingErrorCode(), err::NameInUse);
    clearError();
    releaseTemporaryDatabases();
    EXPECT_TRUE(openDatabaseSpecs().empty());
}

TEST_F(DatabaseSpecs, OptionsCountOnlyForUnregisteredTexts) {
    const vstring options[20] = {vstring("S=host"), vstring("U=ann"), vstring("P=pw"), vstring("T=rats")};
    DBSpec* made = resolveDatabaseSpec(vstring("/x/other"), options, 20);
    EXPECT_STREQ(made->server.text(), "host");
    EXPECT_STREQ(made->user.text(), "ann");
    EXPECT_STREQ(made->password.text(), "pw");
    EXPECT_EQ(made->type, 5);
    DBSpec registered;
    registered.path = vstring("/x/known.qdb");
    registered.name = vstring("KNOWN");
    registered.type = 1;
    databaseRegistry().entries.push_back(std::make_unique<DBSpec>(registered));
    DBSpec* found = resolveDatabaseSpec(vstring("known::"), options, 20);
    EXPECT_STREQ(found->path.text(), "/x/known.qdb");
    EXPECT_TRUE(found->server.empty());
}

TEST_F(DatabaseSpecs, RegistryFileReadsAndWritesBack) {
    const std::string path = (dir / "qxDB.ini").string();
    {
        std::ofstream out(path, std::ios::binary);
        out << "Search=5\r\nDefDB=-3\r\n/d/one.qdb,ONE,T,1,,,\"\"\r\n/d/two,TWO,T,,,,\r\n"
               "/d/three.qdb,THREE,F,1,srv,bob,\"\"\r\n";
    }
    qxDBRegistry& r = databaseRegistry();
    r.readFile(path);
    EXPECT_EQ(r.search, 1);
    EXPECT_EQ(r.defaultPlace, 0);
    ASSERT_EQ(r.entries.size(), 3u);
    EXPECT_EQ(r.entries[1]->type, 1);
    // The extension the engine adds is in lower case, as for a database
    // opened by its name alone, so both name one file.
    EXPECT_STREQ(r.entries[1]->path.text(), "/d/two.qdb");
    EXPECT_STREQ(r.entries[2]->user.text(), "bob");
    EXPECT_EQ(r.searchList, (std::vector<std::string>{"ONE", "TWO"}));
    ASSERT_TRUE(r.writeFile(path));
    const std::string once = readAll(path);
    r.readFile(path);
    ASSERT_TRUE(r.writeFile(path));
    EXPECT_EQ(readAll(path), once);
    EXPECT_NE(once.find("/d/three.qdb,THREE,F,1,srv,bob,\"\"\r\n"), std::string::npos);
    {
        std::ofstream out(path, std::ios::binary);
        out << "Search=1\r\nDefDB=9\r\n";
    }
    r.readFile(path);
    EXPECT_EQ(r.defaultPlace, 2);
    {
        std::ofstream out(path, std::ios::binary); // no settings lines: two entries lost
        out << "/d/a.qdb,A,T,1,,,\"\"\r\n/d/b.qdb,B,T,1,,,\"\"\r\n/d/c.qdb,C,T,1,,,\"\"\r\n";
    }
    r.readFile(path);
    ASSERT_EQ(r.entries.size(), 1u);
    EXPECT_STREQ(r.entries[0]->name.text(), "C");
}

TEST_F(DatabaseSpecs, LibraryFailuresBecomeEngineErrors) {
    struct Case {
        int number;
        const char* text;
        int code;
        const char* argument1;
        const char* argument2;
    };
    const Case cases[] = {
        {104, "file 'x.qdb' not found", err::DatabaseNotFound, "", " The DB file 'x.qdb' not found"},
        {106, "'new.qdb' already exists", err::AlreadyExists, "new.qdb", ""},
        {500, "object 'A B' has an illegal name", err::IllegalNameForContainer, "A B", ""},
        {501, "object 'GDP' was not found", err::WasNotFound, "MACRO::GDP", ""},
        {502, "object 'GDP' already exists", err::ObjectAlreadyExists, "", "in /d/macro.qdb"},
        {1400, "cache full", 0, "", ""},
        {900, "file '/d/macro.qdb' is damaged", err::DatabaseError, "", "file '/d/macro.qdb' is damaged"},
    };
    for (const Case& c : cases) {
        qx::fail_next_call("close_database", c.number, c.text);
        qx::close_database(-7);
        reportDatabaseLibraryError(vstring("MACRO"), vstring("/d/macro.qdb"), vstring("GDP"));
        EXPECT_EQ(pendingErrorCode(), c.code) << c.number;
        if (c.code != 0) {
            EXPECT_STREQ(pendingError.argument1.text(), c.argument1) << c.number;
            EXPECT_STREQ(pendingError.argument2.text(), c.argument2) << c.number;
        }
        EXPECT_EQ(qx::get_errno(), 0);
        clearError();
    }
}

} // namespace
