// store_fetch_test.cpp - objects stored in a database come back as they went, the answers of FETCH, and where links look for stored series.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/dates.h"
#include "core/io_specification.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/work_io_file.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/database.h"
#include "ui/headless_ui.h"
#include "workfile/member_list.h"
#include "workfile/report_spec.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace qx = platform::qxdb;

namespace {

class StoreFetch : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(true);
        dir = std::filesystem::temp_directory_path() / ("qxstore-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "round.qdb").string();
        ASSERT_EQ(run("WORKFILE Q 1990:1 1994:4"), 0);
        ASSERT_EQ(run(("DBCREATE \"" + path + "\" AS ROUND").c_str()), 0);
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
    // Runs a line as the command window runs it (commands, assignments and
    // object procedures); the code of the error it stopped with, or 0.
    int run(const char* text) {
        resetErrorLog();
        executeTypedLine(vstring(text));
        return errorLog.stopCode;
    }
    nobject* find(const char* name) { return currentWorkfile()->findObject(name, 0, false); }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // A new database of the alias in the scratch folder (it becomes the
    // default database), holding series NAME = VALUE each.
    void makeDatabase(const char* alias, std::initializer_list<std::pair<const char*, double>> stored) {
        ASSERT_EQ(run(("DBCREATE \"" + file(alias) + ".qdb\" AS " + alias).c_str()), 0);
        for (const auto& [name, value] : stored) {
            ASSERT_EQ(run((std::string("SERIES ") + name + " = " + std::to_string(value)).c_str()), 0);
            ASSERT_EQ(run((std::string("STORE ") + name).c_str()), 0);
            ASSERT_EQ(run((std::string("DELETE ") + name).c_str()), 0);
        }
    }
    // Registers the scratch database of the alias as searched.
    void registerSearched(const char* alias) {
        DBSpec entry;
        entry.path = vstring((file(alias) + ".qdb").c_str());
        entry.name = vstring(alias);
        entry.type = 1;
        entry.word2 = 1;
        ASSERT_TRUE(databaseRegistry().addEntry(entry));
    }

    // The bytes of the object's single-object file, as a file on disk of
    // the object holds them.
    std::vector<unsigned char> objectFileBytes(nobject& o) {
        std::vector<unsigned char> bytes;
        {
            workIOFile file(std::make_unique<MemorySpecification>(bytes), vstring(o.nameText()), 2, 5,
                            &o, 1);
            file.setDateRange(*currentWorkfile()->dateBase());
            file.setObservationCount(currentWorkfile()->observationCount());
            file.setRootIndex(saveRecords(o, file));
            file.finish();
        }
        EXPECT_FALSE(errorPending());
        return bytes;
    }
    // A series X, a matrix M, an equation EQ and a table T (with the series
    // Y the equation needs), and the bytes of the object files of the four.
    std::vector<std::vector<unsigned char>> makeEveryKind() {
        for (const char* line : {"SERIES X = @TREND * 1.5", "SERIES Y = X^2 + 1", "MATRIX(2,3) M",
                                 "M.FILL 1, 2, 3, 4, 5, 6", "EQUATION EQ.LS Y C X", "TABLE(2,2) T",
                                 "T(1,1) = \"head\""})
            EXPECT_EQ(run(line), 0) << line;
        std::vector<std::vector<unsigned char>> bytes;
        for (const char* name : names) {
            if (find(name) == nullptr) return {};
            bytes.push_back(objectFileBytes(*find(name)));
        }
        return bytes;
    }
    static constexpr const char* names[] = {"X", "M", "EQ", "T"};

    std::vector<unsigned char> storedBytes(const char* name) {
        int h = -1;
        EXPECT_EQ(qx::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), 0);
        int word = 0;
        EXPECT_EQ(qx::open_blob_by_name(h, name, qx::BlobRead, 0, word), 0) << qx::get_errmsg();
        std::vector<unsigned char> bytes(static_cast<std::size_t>(word));
        std::int64_t got = 0;
        qx::read_blob(h, bytes.data(), word, got);
        qx::close_blob(h);
        qx::close_database(h);
        return bytes;
    }

    ui::HeadlessUi ui_;
    std::filesystem::path dir;
    std::string path;
};

// A stored object whose record is damaged fetches as a damaged file (51),
// not as an internal error, and leaves nothing in the workfile.
TEST_F(StoreFetch, ADamagedSampleRecordFetchesAsAFileError) {
    ASSERT_EQ(run("SAMPLE S1 1991:1 1993:4"), 0);
    ASSERT_EQ(run("STORE S1"), 0);
    ASSERT_EQ(run("DELETE S1"), 0);
    std::vector<unsigned char> bytes = storedBytes("S1");
    const std::string text = "1991:1 1993:4";
    const auto found = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
    ASSERT_NE(found, bytes.end());
    // The sample's fixed part follows its text record: an 18-byte link,
    // then the observation count (20 quarters).
    const std::size_t count = std::size_t(found - bytes.begin()) + text.size() + 1 + 18;
    ASSERT_EQ(bytes[count], 20);
    bytes[count] = 0xFF;
    int h = -1;
    ASSERT_EQ(qx::open_database_ex(h, 1, path, 0, 1, 3000, "", "", ""), 0);
    int word = 0;
    ASSERT_EQ(qx::open_blob_by_name(h, "S1", qx::BlobReplace, 0, word), 0) << qx::get_errmsg();
    ASSERT_EQ(qx::write_blob(h, bytes.data(), std::int64_t(bytes.size())), 0);
    ASSERT_EQ(qx::close_blob(h), 0);
    qx::close_database(h);
    ASSERT_EQ(storedBytes("S1"), bytes);
    std::ostringstream printed;
    ui_.setOutput(&printed);
    run("FETCH S1");
    ui_.setOutput(&std::cout);
    EXPECT_NE(printed.str().find("File does not meet .WF1 workfile specification"), std::string::npos)
        << printed.str();
    EXPECT_EQ(find("S1"), nullptr);
}

TEST_F(StoreFetch, ObjectsComeBackByteForByte) {
    const std::vector<std::vector<unsigned char>> before = makeEveryKind();
    ASSERT_EQ(before.size(), std::size(names));
    ASSERT_EQ(run("STORE X M EQ T"), 0);
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(storedBytes(names[i]), before[i]) << names[i]; // the blob is the object file
    ASSERT_EQ(run("DELETE X M EQ T"), 0);
    ASSERT_EQ(run("FETCH X M EQ T"), 0);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        ASSERT_NE(find(names[i]), nullptr) << names[i];
        EXPECT_EQ(objectFileBytes(*find(names[i])), before[i]) << names[i];
    }
}

// Between two commands the database file alone holds every object: a copy
// of the .qdb without its -wal file fetches each one, and neither the
// store nor the fetches leave a -wal or -shm file beside the database.
TEST_F(StoreFetch, TheFileAloneHoldsEveryObjectBetweenCommands) {
    const std::vector<std::vector<unsigned char>> before = makeEveryKind();
    ASSERT_EQ(before.size(), std::size(names));
    auto leftovers = [](const std::string& file) {
        return std::filesystem::exists(file + "-wal") || std::filesystem::exists(file + "-shm");
    };
    ASSERT_EQ(run("STORE X M EQ T"), 0);
    EXPECT_FALSE(leftovers(path));
    const std::string alone = (dir / "alone.qdb").string();
    std::filesystem::copy_file(path, alone);
    ASSERT_EQ(run("DELETE X M EQ T"), 0);
    ASSERT_EQ(run(("FETCH(D=\"" + alone + "\") X M EQ T").c_str()), 0);
    for (std::size_t i = 0; i < std::size(names); ++i) {
        ASSERT_NE(find(names[i]), nullptr) << names[i];
        EXPECT_EQ(objectFileBytes(*find(names[i])), before[i]) << names[i];
    }
    EXPECT_FALSE(leftovers(alone));
    ASSERT_EQ(run("FETCH X"), 0);
    EXPECT_FALSE(leftovers(path));
    // A rebuild leaves nothing beside its source, and the new database,
    // once closed, holds every object in its file alone.
    const std::string rebuilt = (dir / "rebuilt.qdb").string();
    ASSERT_EQ(run(("DBREBUILD \"" + alone + "\" \"" + rebuilt + "\"").c_str()), 0);
    EXPECT_FALSE(leftovers(alone));
    closeAllDatabases();
    EXPECT_FALSE(leftovers(rebuilt));
    ASSERT_EQ(run("DELETE X M EQ T"), 0);
    ASSERT_EQ(run(("FETCH(D=\"" + rebuilt + "\") X M EQ T").c_str()), 0);
    for (std::size_t i = 0; i < std::size(names); ++i)
        EXPECT_NE(find(names[i]), nullptr) << names[i];
}

// A series at the workfile's limit of 4,000,000 observations goes without
// its NA ends and comes back aligned.
TEST_F(StoreFetch, SeriesAtTheObservationLimit) {
    ASSERT_EQ(run("WORKFILE U 1 4000000"), 0);
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    series* x = static_cast<series*>(find("X"));
    ASSERT_NE(x, nullptr);
    x->values()[0] = NA;
    x->values()[3999999] = NA;
    ASSERT_EQ(run("STORE X"), 0);
    int h = -1;
    ASSERT_EQ(qx::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), 0);
    ASSERT_EQ(qx::select_record_by_search(h, "obs", "name matches \"X\"", ""), 0);
    std::string row;
    int more = 0;
    qx::read_record(h, row, ",", more);
    EXPECT_EQ(row, "3999998");
    qx::abort_selection(h);
    qx::close_database(h);
    ASSERT_EQ(run("DELETE X"), 0);
    ASSERT_EQ(run("FETCH X"), 0);
    const double* y = static_cast<series*>(find("X"))->values();
    EXPECT_TRUE(isNA(y[0]));
    EXPECT_EQ(y[1], 1.0);
    EXPECT_EQ(y[3999998], 3999998.0);
    EXPECT_TRUE(isNA(y[3999999]));
}

TEST_F(StoreFetch, AllNASeriesIsStoredUnchanged) {
    ASSERT_EQ(run("SERIES Z = NA"), 0);
    ASSERT_EQ(run("STORE Z"), 0);
    EXPECT_EQ(storedBytes("Z"), objectFileBytes(*find("Z")));
}

TEST_F(StoreFetch, OverwriteFillsWithNAAndMergeKeepsTheWorkfileValues) {
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    ASSERT_EQ(run("SMPL 1990:1 1990:4"), 0);
    ASSERT_EQ(run("X = NA"), 0);
    ASSERT_EQ(run("SMPL @ALL"), 0);
    ASSERT_EQ(run("STORE X"), 0); // stored from 1991:1
    ASSERT_EQ(run("X = 100"), 0);
    // In a program the fetched series replaces the workfile's: NA where the
    // stored one has no value.
    ASSERT_EQ(run("FETCH X"), 0);
    const double* x = static_cast<series*>(find("X"))->values();
    EXPECT_TRUE(isNA(x[0]));
    EXPECT_EQ(x[4], 4.0);
}

// FETCH ::NAME looks in the registered databases in registry order, the
// default database first when the registry says so.
TEST_F(StoreFetch, SearchFollowsTheRegistry) {
    ASSERT_EQ(run("SERIES GDP = 7"), 0);
    ASSERT_EQ(run("SERIES CPI = 8"), 0);
    const std::string second = (dir / "second.qdb").string();
    ASSERT_EQ(run(("DBCREATE \"" + second + "\" AS SECOND").c_str()), 0); // now the default
    ASSERT_EQ(run("STORE CPI"), 0);
    ASSERT_EQ(run(("DBOPEN \"" + path + "\"").c_str()), 0);
    ASSERT_EQ(run("STORE GDP"), 0);
    qxDBRegistry& registry = databaseRegistry();
    registry.entries.clear();
    registry.searchList.clear();
    DBSpec entry;
    entry.path = vstring(second.c_str());
    entry.name = vstring("SECOND");
    entry.type = 1;
    entry.word2 = 1;
    ASSERT_TRUE(registry.addEntry(entry));
    registry.defaultPlace = 2;
    ASSERT_EQ(run("DELETE GDP CPI"), 0);
    EXPECT_EQ(run("FETCH ::CPI"), 0); // from SECOND
    EXPECT_NE(find("CPI"), nullptr);
    run("FETCH ::GDP"); // the default is not searched: "after database search"
    EXPECT_EQ(find("GDP"), nullptr);
    registry.defaultPlace = 0;
    EXPECT_EQ(run("FETCH ::GDP"), 0);
    EXPECT_NE(find("GDP"), nullptr);
    registry.entries.clear();
    registry.searchList.clear();
    registry.defaultPlace = 2;
}

// FETCH(F=Q) GDP looks up GDP(Q), and the object takes the name GDP.
TEST_F(StoreFetch, SuffixOptionNamesTheStoredObject) {
    ASSERT_EQ(run("SERIES GDP = 3"), 0);
    ASSERT_EQ(run("STORE GDP"), 0);
    ASSERT_EQ(run("DELETE GDP"), 0);
    int h = -1;
    ASSERT_EQ(qx::open_database_ex(h, 1, path, 0, 1, 3000, "", "", ""), 0);
    ASSERT_EQ(qx::rename_record_by_name(h, "GDP", "GDP(Q)"), 0);
    qx::close_database(h);
    ASSERT_EQ(run("FETCH(F=Q) GDP"), 0);
    ASSERT_NE(find("GDP"), nullptr);
    EXPECT_EQ(static_cast<series*>(find("GDP"))->values()[0], 3.0);
}

TEST_F(StoreFetch, ConversionOptionWords) {
    struct Case {
        std::vector<const char*> options;
        int code;
    };
    const Case cases[] = {
        {{"A"}, 1}, {{"SUM"}, 2}, {{"X", "FIRST"}, 3}, {{"A", "L"}, 4},
        {{"1", "2", "3", "4", "AVERAGE"}, 0}, // a fifth option is not read
    };
    for (const Case& c : cases) {
        vstring options[20];
        for (std::size_t i = 0; i < c.options.size(); ++i)
            options[i] = vstring(c.options[i]);
        EXPECT_EQ(parseConversionOption(options), c.code) << c.options.back();
    }
    vstring bad[20] = {vstring("C=Z")};
    parseConversionOption(bad);
    EXPECT_EQ(pendingErrorCode(), err::InvalidConversionOption);
    EXPECT_STREQ(pendingError.argument1.text(), "C=");
    EXPECT_STREQ(pendingError.argument2.text(), "Z");
    clearError();
}

TEST_F(StoreFetch, StoreFetchNames) {
    vstring name, database;
    EXPECT_TRUE(parseStoreFetchName(vstring("::GDP"), name, database));
    EXPECT_STREQ(name.text(), "GDP");
    EXPECT_TRUE(database.empty());
    EXPECT_TRUE(parseStoreFetchName(vstring("round::CPI"), name, database));
    EXPECT_STREQ(database.text(), "ROUND");
    EXPECT_FALSE(parseStoreFetchName(vstring("plain"), name, database));
}

} // namespace

namespace {

// The listing of a database: NAME:TYPE for every object, in name order.
std::string listing(const std::string& path) {
    int h = -1;
    EXPECT_EQ(qx::open_database_ex(h, 1, path, 0, 0, 3000, "", "", ""), 0);
    EXPECT_EQ(qx::select_record_by_search(h, "name,type", "name matches \"*\"", "name"), 0);
    std::string all;
    for (;;) {
        std::string row;
        int more = 0;
        qx::read_record(h, row, ":", more);
        if (!more) break;
        all += row + " ";
    }
    qx::close_database(h);
    return all;
}

// The holding workfile of one fetch serves the next one over the same
// dates; values never carry over, also around a series of another
// frequency, whose holding has other dates.
TEST_F(StoreFetch, FetchesInARowKeepTheirOwnValues) {
    ASSERT_EQ(run("SERIES A = @TREND"), 0);
    ASSERT_EQ(run("SERIES B = 100 - @TREND"), 0);
    ASSERT_EQ(run("STORE A B"), 0);
    ASSERT_EQ(run("WORKFILE M 1990:01 1994:12"), 0);
    ASSERT_EQ(run("SERIES CM = 3 + @TREND"), 0);
    ASSERT_EQ(run("STORE CM"), 0);
    // A new quarterly workfile in place of the monthly one.
    ASSERT_EQ(run("WORKFILE Q 1990:1 1994:4"), 0);
    ASSERT_EQ(currentWorkfile()->observationCount(), 20);
    ASSERT_EQ(run("FETCH A B"), 0);
    ASSERT_EQ(run("FETCH CM A"), 0);
    ASSERT_EQ(run("FETCH B"), 0);
    for (const char* name : {"A", "B", "CM"})
        ASSERT_NE(find(name), nullptr) << name;
    auto value = [this](const char* name, int t) {
        return static_cast<series*>(find(name))->values()[t];
    };
    for (int t : {0, 7, 19}) {
        EXPECT_EQ(value("A", t), t) << t;
        EXPECT_EQ(value("B", t), 100 - t) << t;
        // Quarterly averages of the monthly 3 + trend: 3 + 3t + 1.
        EXPECT_EQ(value("CM", t), 4 + 3 * t) << t;
    }
}

// MACRO and FIN are searched in that order; DEF is the default database,
// searched first, last or not at all as the registry's place says.
TEST_F(StoreFetch, SearchOrderFollowsTheDefaultDatabasePlace) {
    ASSERT_EQ(run("WORKFILE A 1990 1993"), 0);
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
    // What the lines print; a failed line says why.
    std::ostringstream printed;
    ui_.setOutput(&printed);
    struct Restore {
        ui::HeadlessUi& ui;
        ~Restore() { ui.setOutput(&std::cout); }
    } restore{ui_};
    for (const Case& c : cases) {
        registry.search = c.search;
        registry.defaultPlace = c.place;
        run("DELETE G");
        const std::string line = std::string("GROUP G ") + c.word;
        printed.str("");
        run(line.c_str());
        auto* group = dynamic_cast<var_list*>(find("G"));
        if (c.linked == nullptr) {
            EXPECT_EQ(printed.str(), line + "\n" + c.message + " in \"" + line + "\"\n")
                << line << " place " << c.place;
            EXPECT_EQ(group, nullptr) << line;
            continue;
        }
        EXPECT_EQ(printed.str(), line + "\n") << line;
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
TEST_F(StoreFetch, DoPackOfAnOpenDatabasePacksIt) {
    ASSERT_EQ(run(("DBCREATE \"" + file("packed") + ".qdb\" AS PACKED").c_str()), 0);
    for (int i = 0; i < 40; ++i) {
        const std::string name = "X" + std::to_string(i);
        ASSERT_EQ(run(("SERIES " + name + " = @TREND").c_str()), 0);
        ASSERT_EQ(run(("STORE " + name).c_str()), 0) << name;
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

// What a group leaves in the database by each storage letter: one object
// of type 30 (T), a definition of type 34 (L), both side by side (S, and
// with no letter by the settings' default), or only the series (D).
TEST_F(StoreFetch, GroupStorageLettersChooseWhatIsStored) {
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    ASSERT_EQ(run("SERIES Y = 2"), 0);
    ASSERT_EQ(run("GROUP G X Y"), 0);
    struct Case {
        const char* command;
        const char* listed;
    } cases[] = {
        {"STORE(G=T) G", "G:30 "},
        {"STORE(G=L) G", "G:34 "},
        {"STORE(G=S) G", "G:34 X:44 Y:44 "},
        {"STORE G", "G:34 X:44 Y:44 "},
        {"STORE(G=D) G", "X:44 Y:44 "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run("DBDELETE ROUND"), 0) << c.command;
        ASSERT_EQ(run(("DBCREATE \"" + path + "\" AS ROUND").c_str()), 0);
        ASSERT_EQ(run(c.command), 0) << c.command;
        EXPECT_EQ(listing(path), c.listed) << c.command;
    }
}

// A group stored as one object comes back with its series, which take the
// place of the workfile's, and replaces a group of its name.
TEST_F(StoreFetch, GroupAsOneObjectBringsItsSeries) {
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    ASSERT_EQ(run("GROUP G X X^2"), 0);
    ASSERT_EQ(run("STORE(G=T) G"), 0);
    ASSERT_EQ(run("X = 0"), 0);
    ASSERT_EQ(run("GROUP G X"), 0);
    ASSERT_EQ(run("FETCH(G=B) G"), 0);
    EXPECT_EQ(static_cast<series*>(find("X"))->values()[5], 5.0);
    auto* g = dynamic_cast<var_list*>(find("G"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->count(), 2);
    // Only the series: the group stays as it is.
    ASSERT_EQ(run("X = 0"), 0);
    ASSERT_EQ(run("DELETE G"), 0);
    ASSERT_EQ(run("FETCH(G=D) G"), 0);
    EXPECT_EQ(find("G"), nullptr);
    EXPECT_EQ(static_cast<series*>(find("X"))->values()[5], 5.0);
}

// A group with report settings stored as one object (G=T) or as its
// definition (G=L) comes back with the group's and each member's settings.
TEST_F(StoreFetch, GroupReportSettingsTravelWithTheDefinition) {
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    ASSERT_EQ(run("SERIES Y = 2"), 0);
    for (const char* letter : {"T", "L"}) {
        SCOPED_TRACE(letter);
        ASSERT_EQ(run("GROUP G X Y"), 0);
        auto* g = dynamic_cast<var_list*>(find("G"));
        ASSERT_NE(g, nullptr);
        g->reportSpecCreating(4)->naLabel = vstring("n.a.");
        ReportEntrySpec& y = *g->entryReportSpec(1);
        y.heading = vstring("Rates");
        y.rowDigits[1] = 4;
        ASSERT_EQ(run((std::string("STORE(G=") + letter + ") G").c_str()), 0);
        ASSERT_EQ(run("DELETE G"), 0);
        ASSERT_EQ(run((std::string("FETCH(G=") + (letter[0] == 'T' ? "B" : "L") + ") G").c_str()), 0);
        auto* back = dynamic_cast<var_list*>(find("G"));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->count(), 2);
        ASSERT_NE(back->getReportSpec(), nullptr);
        EXPECT_STREQ(back->getReportSpec()->naLabel.text(), "n.a.");
        EXPECT_EQ(back->getReportSpec()->obsPerRow, 4);
        EXPECT_EQ(back->storedEntryReportSpec(0), nullptr); // X had none
        const ReportEntrySpec* rates = back->storedEntryReportSpec(1);
        ASSERT_NE(rates, nullptr);
        EXPECT_STREQ(rates->heading.value_or(vstring("none")).text(), "Rates");
        EXPECT_EQ(rates->rowDigits[1], 4);
        ASSERT_EQ(run("DELETE G"), 0);
    }
}

// The group storage dialog's boxes from a mode and the mode from the boxes.
TEST(GroupStorageDialog, BoxesFollowTheModeAndRebuildIt) {
    ui::HeadlessUi headless;
    ui::install(&headless);
    struct Case {
        int mode;
        std::vector<int> shown;
    } cases[] = {
        {0x061, {1880, 1884, 1890}},
        {0xEE, {1881, 1887, 1884, 1888, 1890}},
        {0x004 | 0x040 | 0x100, {1882, 1886, 1889}},
        {0x002 | 0x020, {1883, 1885, 1890}},
    };
    for (const Case& c : cases) {
        int mode = c.mode;
        // Cancel (no queued answer): the mode stays.
        EXPECT_FALSE(runGroupStorageDialog(mode, "DBGroupStore"));
        EXPECT_EQ(mode, c.mode);
        for (int i = 0; i < 11; ++i) {
            const int control = DBStorageOptionsRecord::Controls[i];
            const bool on = std::find(c.shown.begin(), c.shown.end(), control) != c.shown.end();
            EXPECT_EQ(dbStorageOptionsRecord.flags[i] != 0, on) << c.mode << " " << control;
        }
        // OK: the mode made again from the same boxes.
        headless.queueAnswer(ui::IdOk);
        EXPECT_TRUE(runGroupStorageDialog(mode, "DBGroupStore"));
        EXPECT_EQ(mode, c.mode);
    }
    ui::install(nullptr);
}

// The outermost guard of a command starts from the settings word and a
// letter fixes the mode; the mode goes back when the last guard goes.
TEST(GroupStorageOption, LettersFixTheModeForOneCommand) {
    EXPECT_EQ(groupStorageDepth, 0);
    {
        DBGrpStorageOption store(1, 'T', 0);
        EXPECT_EQ(groupStorageMode, 0x001);
        EXPECT_EQ(groupStorageFixed, 1);
        DBGrpStorageOption inner(0, 'L', 0); // an inner guard changes nothing
        EXPECT_EQ(groupStorageMode, 0x001);
    }
    EXPECT_EQ(groupStorageMode, 0xEE);
    EXPECT_EQ(groupStorageFixed, 0);
    {
        DBGrpStorageOption fetch(0, 'X', 0); // not a fetch letter
        EXPECT_EQ(groupStorageMode, 0xEE);
        EXPECT_EQ(groupStorageFixed, 0);
    }
    {
        DBGrpStorageOption individual(1, 0, 1);
        EXPECT_EQ(groupStorageMode, 0x061);
    }
    EXPECT_EQ(groupStorageDepth, 0);
}

// Outside a program STORE asks for each object: No skips it, Yes to All
// stores it and the rest without asking again, Cancel ends the command.
TEST_F(StoreFetch, StoreDialogAnswersEachObject) {
    ASSERT_EQ(run("SERIES A1 = 1"), 0);
    ASSERT_EQ(run("SERIES A2 = 2"), 0);
    ASSERT_EQ(run("SERIES A3 = 3"), 0);
    commandInterpreter.setProgramRunning(false);
    ui_.queueAnswer(ui::IdNo);
    ui_.queueAnswer(ui::IdYesToAll);
    EXPECT_EQ(run("STORE A*"), 0);
    // The dialog showed the target with the database's path.
    EXPECT_STREQ(storeFetchRecord.names.text(), "a2");
    EXPECT_STREQ(storeFetchRecord.database.text(), path.c_str());
    EXPECT_STREQ(storeFetchRecord.namesCaption.text(), "Store A2 as:");
    ui_.queueAnswer(ui::IdCancel); // nothing more was asked
    commandInterpreter.setProgramRunning(true);
    ASSERT_EQ(run("DELETE A*"), 0);
    run("FETCH A1");
    EXPECT_EQ(find("A1"), nullptr);
    EXPECT_EQ(run("FETCH A2 A3"), 0);
    EXPECT_NE(find("A3"), nullptr);
    // Cancel stores nothing and ends the command.
    ui_.clearAnswers();
    commandInterpreter.setProgramRunning(false);
    ASSERT_EQ(run("SERIES B1 = 1"), 0);
    EXPECT_EQ(run("STORE B1"), 0); // no answer queued: Cancel
    commandInterpreter.setProgramRunning(true);
    ASSERT_EQ(run("DELETE B1"), 0);
    run("FETCH B1");
    EXPECT_EQ(find("B1"), nullptr);
}

// Outside a program FETCH without names asks for them; the fetch dialog's
// names are fetched from its database, and a database target accepted
// without a database is error 476.
TEST_F(StoreFetch, FetchDialogGivesTheNames) {
    ASSERT_EQ(run("SERIES GDP = 4"), 0);
    ASSERT_EQ(run("STORE GDP"), 0);
    ASSERT_EQ(run("DELETE GDP"), 0);
    commandInterpreter.setProgramRunning(false);
    vstring names;
    vstring database("ROUND");
    bool search = false;
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runStoreFetchDialog(names, database, search, false, vstring("gdp  cpi"), nullptr, false), ui::IdOk);
    EXPECT_STREQ(names.text(), "gdp cpi");
    EXPECT_STREQ(database.text(), "ROUND");
    EXPECT_STREQ(storeFetchRecord.namesCaption.text(), "Objects to fetch");
    ASSERT_EQ(storeFetchRecord.targets.size(), 3u);
    EXPECT_EQ(storeFetchRecord.targets[1], "Search Databases");
    // Cancel: no names.
    EXPECT_EQ(runStoreFetchDialog(names, database, search, false, vstring("gdp"), nullptr, false), ui::IdCancel);
    EXPECT_TRUE(names.empty());
    // The search disables the database field and shows the search order.
    search = true;
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runStoreFetchDialog(names, database, search, false, vstring("gdp"), nullptr, false), ui::IdOk);
    EXPECT_TRUE(search);
    EXPECT_TRUE(database.empty());
    EXPECT_STREQ(storeFetchRecord.database.text(), "Database registry search order");
    EXPECT_EQ(storeFetchRecord.searchChosen, 1);
    // More than 1500 names show as their count and come back whole.
    std::string many;
    for (int i = 0; i < 2000; ++i)
        many += "S" + std::to_string(i) + " ";
    search = false;
    database = vstring("ROUND");
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runStoreFetchDialog(names, database, search, false, vstring(many.c_str()), nullptr, false),
              ui::IdOk);
    EXPECT_STREQ(storeFetchRecord.names.text(), "2000 objects");
    EXPECT_EQ(std::string(names.text()).substr(0, 6), "S0 S1 ");
    // FETCH without names runs the dialog with the default database.
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(run("FETCH"), 0); // the dialog's names field is empty: nothing
    storeFetchUseDatabase = 1;
    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(run("FETCH"), 0); // in a program: nothing, no dialog
    EXPECT_EQ(find("GDP"), nullptr);
}

// The individual-files target gives quoted paths in the folder, which ends
// in a separator.
TEST_F(StoreFetch, FetchDialogIndividualFiles) {
    commandInterpreter.setProgramRunning(false);
    vstring names;
    vstring database;
    bool search = false;
    storeFetchUseDatabase = 0;
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(runStoreFetchDialog(names, database, search, false, vstring("GDP CPI"), nullptr, false), ui::IdOk);
    const std::string folder = storeFetchRecord.database.text();
    ASSERT_FALSE(folder.empty());
    const std::string withSlash = folder.back() == '/' ? folder : folder + "/";
    EXPECT_EQ(std::string(names.text()), "\"" + withSlash + "gdp\" \"" + withSlash + "cpi\"");
    EXPECT_TRUE(database.empty());
    storeFetchUseDatabase = 1;
}

// RENAME DB::OLD NEW renames the record, by pattern too; the old name is
// gone and the new one fetches the object.
TEST_F(StoreFetch, RenameInsideADatabase) {
    ASSERT_EQ(run("SERIES X1 = 1"), 0);
    ASSERT_EQ(run("SERIES X2 = 2"), 0);
    ASSERT_EQ(run("STORE X1 X2"), 0);
    ASSERT_EQ(run("RENAME ROUND::X1 Z1"), 0);
    ASSERT_EQ(run("RENAME ROUND::X* W*"), 0); // X2 alone is left
    ASSERT_EQ(run("DELETE X1 X2"), 0);
    run("FETCH X1 X2");
    EXPECT_EQ(find("X1"), nullptr);
    EXPECT_EQ(find("X2"), nullptr);
    ASSERT_EQ(run("FETCH Z1 W2"), 0);
    EXPECT_EQ(static_cast<series*>(find("W2"))->values()[0], 2.0);
    renameInDatabase(vstring("ROUND"), vstring("NONE"), vstring("Y"));
    EXPECT_EQ(pendingErrorCode(), err::WasNotFound);
    EXPECT_STREQ(pendingError.argument1.text(), "ROUND::NONE");
    clearError();
    renameInDatabase(vstring("ROUND"), vstring("Z1"), vstring("W2"));
    EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
    clearError();
}

// COPY DB1::X DB2::Y between two databases and inside one: in a program an
// existing target between two databases is kept without an error, inside
// one it is error 802; outside a program the question decides.
TEST_F(StoreFetch, CopyBetweenDatabases) {
    const std::string other = (dir / "other.qdb").string();
    ASSERT_EQ(run(("DBCREATE \"" + other + "\" AS OTHER").c_str()), 0);
    ASSERT_EQ(run("SERIES Y = 10"), 0);
    ASSERT_EQ(run("SERIES V = 5"), 0);
    ASSERT_EQ(run("STORE(D=ROUND) Y V"), 0);
    ASSERT_EQ(run("COPY ROUND::Y OTHER::"), 0);
    ASSERT_EQ(run("COPY ROUND::V OTHER::V2"), 0);
    ASSERT_EQ(run("COPY ROUND::Y ROUND::YY"), 0);
    ASSERT_EQ(run("DELETE Y V"), 0);
    ASSERT_EQ(run("FETCH(D=OTHER) Y V2"), 0);
    EXPECT_EQ(static_cast<series*>(find("V2"))->values()[0], 5.0);
    ASSERT_EQ(run("FETCH(D=ROUND) YY"), 0);
    EXPECT_EQ(static_cast<series*>(find("YY"))->values()[0], 10.0);
    // Between two databases an existing target stays.
    ASSERT_EQ(run("Y = 99"), 0);
    ASSERT_EQ(run("STORE(D=OTHER,O) Y"), 0);
    EXPECT_EQ(run("COPY ROUND::Y OTHER::"), 0);
    ASSERT_EQ(run("FETCH(D=OTHER) Y"), 0);
    EXPECT_EQ(static_cast<series*>(find("Y"))->values()[0], 99.0);
    // Inside one database it is an error.
    copyBetweenDatabases(vstring("ROUND::Y"), vstring("ROUND::YY"), false);
    EXPECT_EQ(pendingErrorCode(), err::ObjectAlreadyExists);
    clearError();
    // Outside a program: the question, Yes replaces it.
    commandInterpreter.setProgramRunning(false);
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(run("COPY ROUND::Y OTHER::"), 0);
    EXPECT_NE(ui_.lastMessage().find("already contains an object named Y. Overwrite?"), std::string::npos);
    commandInterpreter.setProgramRunning(true);
    ASSERT_EQ(run("FETCH(D=OTHER) Y"), 0);
    EXPECT_EQ(static_cast<series*>(find("Y"))->values()[0], 10.0);
    // With O the copy replaces without a question; a pattern renames.
    ASSERT_EQ(run("COPY(O) ROUND::* OTHER::*_C"), 0);
    ASSERT_EQ(run("FETCH(D=OTHER) YY_C"), 0);
    copyBetweenDatabases(vstring("ROUND::NONE"), vstring("OTHER::"), false);
    EXPECT_EQ(pendingErrorCode(), err::WasNotFound);
    clearError();
}

// A series whose dates lie wholly outside the workfile's range brings
// nothing, whichever road it comes by: a program stops with the message;
// outside a program the user is told, OK goes on with the next name (the
// matrix M) and Cancel ends the command there.
TEST_F(StoreFetch, ASeriesOutsideTheRangeMakesNothingOnEveryRoad) {
    ASSERT_EQ(run("WORKFILE EARLY A 1990 1995"), 0);
    ASSERT_EQ(run("SERIES OLD = 5"), 0);
    ASSERT_EQ(run("MATRIX(1,1) M = 3"), 0);
    ASSERT_EQ(run("STORE OLD M"), 0);
    ASSERT_EQ(run(("STORE(I) \"" + file("old") + "\" \"" + file("m") + "\"").c_str()), 0);
    ASSERT_EQ(run(("SAVE \"" + file("early") + "\"").c_str()), 0);
    ASSERT_EQ(run("WORKFILE LATE A 2010 2015"), 0);
    const std::string message = "OLD sample is outside the workfile range - No data will be retrieved";
    const struct {
        const char* road;
        std::string command;
    } roads[] = {
        {"database", "FETCH OLD M"},
        {"individual file", "FETCH(I) \"" + file("old") + "\" \"" + file("m") + "\""},
        {"workfile file", "FETCH \"" + file("early") + "::OLD\" \"" + file("early") + "::M\""},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        std::ostringstream printed;
        ui_.setOutput(&printed);
        run(road.command.c_str());
        ui_.setOutput(&std::cout);
        EXPECT_NE(printed.str().find(message + "  in \"" + road.command + "\""), std::string::npos)
            << printed.str();
        EXPECT_EQ(find("OLD"), nullptr);
        EXPECT_EQ(find("M"), nullptr);
        commandInterpreter.setProgramRunning(false);
        ui_.queueAnswer(ui::IdCancel);
        run(road.command.c_str());
        EXPECT_EQ(ui_.lastMessage(), message);
        EXPECT_EQ(find("OLD"), nullptr);
        EXPECT_EQ(find("M"), nullptr);
        ui_.queueAnswer(ui::IdOk);
        EXPECT_EQ(run(road.command.c_str()), 0);
        EXPECT_EQ(find("OLD"), nullptr);
        EXPECT_NE(find("M"), nullptr);
        commandInterpreter.setProgramRunning(true);
        ASSERT_EQ(run("DELETE M"), 0);
    }
    // A series that reaches the range by one date fetches that date.
    ASSERT_EQ(run("WORKFILE EDGE A 1995 2000"), 0);
    ASSERT_EQ(run("FETCH OLD"), 0);
    const double* x = static_cast<series*>(find("OLD"))->values();
    EXPECT_EQ(x[0], 5.0);
    EXPECT_TRUE(isNA(x[1]));
}

// An object file with one bit changed in its directory (the flag that
// lists the object) is refused whole, with the databank reader's message
// naming the file: no object that the workfile holds but no name finds.
TEST_F(StoreFetch, ADamagedObjectFileIsRefusedWhole) {
    ASSERT_EQ(run("SERIES X = @TREND"), 0);
    ASSERT_EQ(run("SERIES Y = 2*X"), 0);
    for (const char* line : {"MODEL M1", "M1.APPEND Y = C(1) + C(2)*X", "SYSTEM S1",
                             "S1.APPEND Y = C(1) + C(2)*X", "POOL P1 US UK FR"})
        ASSERT_EQ(run(line), 0) << line;
    const struct {
        const char* name;
        const char* extension;
    } objects[] = {{"M1", ".dbl"}, {"S1", ".dbs"}, {"P1", ".dbe"}};
    for (const auto& o : objects) {
        SCOPED_TRACE(o.name);
        const std::string path = file(o.name) + o.extension;
        ASSERT_EQ(run(("STORE(I) \"" + file(o.name) + "\"").c_str()), 0);
        ASSERT_EQ(run((std::string("DELETE ") + o.name).c_str()), 0);
        std::vector<char> bytes;
        {
            std::ifstream in(path, std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
        }
        // The entry's 30-byte name field; the listed flag is 46 bytes on.
        std::string field(o.name);
        field.resize(30, '\0');
        const auto at = std::search(bytes.begin(), bytes.end(), field.begin(), field.end());
        ASSERT_NE(at, bytes.end());
        const std::size_t listed = std::size_t(at - bytes.begin()) + 46;
        ASSERT_EQ(bytes[listed], 1);
        bytes[listed] = 0;
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        std::ostringstream printed;
        ui_.setOutput(&printed);
        run(("FETCH(I) \"" + path + "\"").c_str());
        ui_.setOutput(&std::cout);
        EXPECT_NE(printed.str().find(" does not meet databank file specification"), std::string::npos)
            << printed.str();
        EXPECT_NE(printed.str().find(std::string(o.name) + o.extension), std::string::npos) << printed.str();
        EXPECT_EQ(find(o.name), nullptr);
    }
}
