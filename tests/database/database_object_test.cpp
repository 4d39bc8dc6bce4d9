// database_object_test.cpp - the open database object: commands that open it, its listing, queries and views.
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/shell_services.h"
#include "core/text_object.h"
#include "database/database_object.h"
#include "database/database_dialogs.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/database.h"
#include "ui/headless_ui.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

namespace qx = platform::qxdb;

namespace {

class DatabaseObject : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::install(&ui_);
        clearError();
        resetErrorLog();
        errorLog.maximum = 1;
        commandInterpreter.setProgramRunning(true);
        dir = std::filesystem::temp_directory_path() / ("qxdbobject-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        path = (dir / "Macro.qdb").string();
        aliasFile = (dir / "obalias.ini").string();
        savedAliasFile = objectAliasFilePath;
        objectAliasFilePath = aliasFile;
        ASSERT_EQ(run("WORKFILE Q 1990:1 1994:4"), 0);
    }
    void TearDown() override {
        closeAllDatabases();
        while (WorkfileList::count() > 0)
            delete WorkfileList::at(0);
        setCurrentWorkfile(nullptr);
        commandInterpreter.setProgramRunning(false);
        clearError();
        resetErrorLog();
        setDefaultDatabaseSpec(DBSpec());
        databaseListingProgressHook = nullptr;
        databaseListingProgressSeconds = 0.5;
        databaseRegistry().clearConnections();
        objectAliasFilePath = savedAliasFile;
        qx::qx_dbase_cleanup();
        std::filesystem::remove_all(dir);
        ui::install(nullptr);
    }
    static std::string fileText(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    int run(const std::string& text) {
        resetErrorLog();
        executeTypedLine(vstring(text.c_str()));
        return errorLog.stopCode;
    }
    // MACRO with series GDP, GDP_REAL, GDPX, M1 and a 25-character name.
    qxDatabase* macro() {
        EXPECT_EQ(run("DBCREATE \"" + path + "\" AS MACRO"), 0);
        for (const char* line : {"SERIES GDP = @TREND", "SERIES GDP_REAL = 2", "SERIES GDPX = 3",
                                 "SERIES M1 = 4", "STORE GDP GDP_REAL GDPX M1"})
            EXPECT_EQ(run(line), 0) << line;
        qxDatabase* d = findOpenDatabase(vstring("MACRO"));
        EXPECT_NE(d, nullptr);
        if (d != nullptr) {
            DBIOSpecification* s = d->connectedStream(true);
            EXPECT_NE(s, nullptr);
            if (s != nullptr) {
                EXPECT_EQ(qx::copy_record_by_name(s->handle(), "M1", "A_VERY_LONG_NAME_OF_25_CH", 0), 0);
            }
            d->closeStream();
        }
        return d;
    }
    std::vector<std::string> names(const qxDatabase& d) {
        std::vector<std::string> out;
        for (int i = 0; i < d.listing.count; ++i)
            out.emplace_back(d.listing[i]->nameText());
        return out;
    }

    ui::HeadlessUi ui_;
    std::filesystem::path dir;
    std::string path;
    std::string aliasFile;
    std::string savedAliasFile;
};

TEST_F(DatabaseObject, OpeningMakesOneObjectWithItsTitleAndAlias) {
    ASSERT_EQ(run("DB \"" + path + "\" AS MACRO"), 0);
    ASSERT_EQ(openDatabases().size(), 1u);
    qxDatabase* d = openDatabases()[0];
    EXPECT_EQ(d->typeCode(), 32);
    EXPECT_STREQ(d->nameText(), "MACRO");
    // The title shows the path as it is opened: letter case names another
    // file here ("Macro.qdb" is not "macro.qdb").
    EXPECT_EQ(std::string(d->titleText().text()), "Quarix database: MACRO - (" + path + ")");
    EXPECT_STREQ(d->queryText.text(), "No Query");
    EXPECT_STREQ(defaultDatabaseRecord().name.text(), "MACRO");

    // A second DBOPEN, by path or alias, finds the same object.
    EXPECT_EQ(run("DBOPEN \"" + path + "\""), 0);
    EXPECT_EQ(run("DBOPEN MACRO"), 0);
    EXPECT_EQ(openDatabases().size(), 1u);
    // DBCREATE of it (483) still makes no second object.
    run("DBCREATE \"" + path + "\"");
    EXPECT_EQ(openDatabases().size(), 1u);

    // OPEN of the file finds it too.
    EXPECT_EQ(run("OPEN \"" + path + "\""), 0);
    EXPECT_EQ(openDatabases().size(), 1u);
}

TEST_F(DatabaseObject, OpenOfADatabaseFileOpensIt) {
    ASSERT_EQ(run("DBCREATE \"" + path + "\" AS MACRO"), 0);
    closeAllDatabases();
    ASSERT_TRUE(openDatabases().empty());
    EXPECT_EQ(run("OPEN \"" + path + "\""), 0);
    ASSERT_EQ(openDatabases().size(), 1u);
    EXPECT_EQ(std::string(openDatabases()[0]->spec().path.text()), path);
}

TEST_F(DatabaseObject, RenamedFileTakesTheAliasAlong) {
    ASSERT_EQ(run("DBCREATE \"" + path + "\" AS MACRO"), 0);
    ASSERT_EQ(run("DBRENAME MACRO Money"), 0);
    ASSERT_EQ(openDatabases().size(), 1u);
    qxDatabase* d = openDatabases()[0];
    EXPECT_STREQ(d->nameText(), "MONEY");
    EXPECT_EQ(std::string(d->spec().path.text()), (dir / "Money.qdb").string());
    EXPECT_TRUE(std::filesystem::exists(dir / "Money.qdb"));
    EXPECT_EQ(d->queryAll(0), 0);
}

TEST_F(DatabaseObject, AllListsEveryRowInNameOrderKeepingLongNames) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    nobject* view = d->makeView(10, 0);
    EXPECT_EQ(view, d);
    EXPECT_STREQ(d->queryText.text(), "Select name, type Order By name");
    // The engine's name order ("_" before the letters).
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP", "GDP_REAL", "GDPX", "M1"}));
    EXPECT_TRUE(d->listing.sorted);
    EXPECT_TRUE(d->listing[0]->hasLongName());
    EXPECT_EQ(d->listing.findByName("GDPX"), d->listing[3]);
    for (int i = 0; i < d->listing.count; ++i)
        EXPECT_EQ(d->listing[i]->objectType, 44);
    EXPECT_STREQ(statusLineText(), "Query complete");
}

// A group stored as one object with its series, or as its definition
// alone, is listed as a group.
TEST_F(DatabaseObject, StoredGroupsAreListedAsGroups) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    for (const char* line : {"GROUP G1 GDP GDPX", "STORE(G=T) G1", "GROUP G2 GDP", "STORE(G=L) G2"})
        ASSERT_EQ(run(line), 0) << line;
    ASSERT_EQ(d->queryAll(0), 0);
    const std::string text = databaseViewText(*d);
    EXPECT_NE(text.find("\r\nG1  group\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nG2  group\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nGDP  series\r\n"), std::string::npos) << text;
}

TEST_F(DatabaseObject, AdvancedSelectListPutsDescriptionAndLabelLast) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    AdvQueryTransfer q;
    std::strcpy(q.select, "label, freq, description, obs");
    std::strcpy(q.condition, "name matches \"gdp*\"");
    std::strcpy(q.order, "Name");
    q.descending = 1;
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    EXPECT_STREQ(d->queryText.text(),
                 "Select name, type, freq, obs, description, label Where name matches \"gdp*\" Order By name desc");
    EXPECT_EQ(d->extraColumns, 1);
    EXPECT_EQ(d->columnCodes, (std::vector<int>{4, 9}));
    // The library's order, as asked: descending, letter case ignored.
    EXPECT_EQ(names(*d), (std::vector<std::string>{"GDPX", "GDP_REAL", "GDP"}));
    // GDP: quarterly, 20 observations, the stored description, no label.
    ASSERT_NE(d->listing[2]->description, nullptr);
    EXPECT_EQ(*d->listing[2]->description, std::string("Q\x01\x04") + "20\x01\x09" + "name=\"GDP\",");
}

// The advanced query dialog comes prefilled from the current query: the
// select list, the condition, the first word of the order and its
// direction; Cancel keeps the listing, OK runs the query it shows.
TEST_F(DatabaseObject, AdvancedQueryDialogIsPrefilledFromTheQuery) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    AdvQueryTransfer q;
    std::strcpy(q.select, "obs");
    std::strcpy(q.condition, "name matches \"gdp*\"");
    std::strcpy(q.order, "name");
    q.descending = 1;
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    const std::string shown = d->queryText.text();
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_EQ(d->makeView(12, 1), d);
    EXPECT_STREQ(advQueryRecord.select, "name, type, obs");
    EXPECT_STREQ(advQueryRecord.condition, "name matches \"gdp*\"");
    EXPECT_STREQ(advQueryRecord.order, "name");
    EXPECT_EQ(advQueryRecord.descending, 1);
    EXPECT_EQ(advQueryRecord.ascending, 0);
    EXPECT_EQ(d->queryText.text(), shown);
    d->queryAll(0);
    ASSERT_EQ(names(*d).size(), 5u);
    ui_.queueAnswer(ui::IdOk);
    EXPECT_EQ(d->makeView(12, 1), d);
    EXPECT_EQ(d->queryKind, 2);
    EXPECT_STREQ(d->queryText.text(), "Select name, type Order By name");
    EXPECT_EQ(names(*d).size(), 5u);
}

// STORE lists a series with the frequency of its workfile and the first
// and last dates it was written over; an object without dates lists none.
TEST_F(DatabaseObject, StoreListsFrequencyAndDates) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(run("MATRIX(2,2) MX"), 0);
    ASSERT_EQ(run("STORE MX"), 0);
    AdvQueryTransfer q;
    std::strcpy(q.select, "freq, start, end");
    std::strcpy(q.condition, "name matches \"gdp\" or name matches \"mx\"");
    std::strcpy(q.order, "name");
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    ASSERT_EQ(names(*d), (std::vector<std::string>{"GDP", "MX"}));
    ASSERT_NE(d->listing[0]->description, nullptr);
    EXPECT_EQ(*d->listing[0]->description, std::string("Q\x01\x04") + "1990:1\x01\x0a" + "1994:4");
    ASSERT_NE(d->listing[1]->description, nullptr);
    EXPECT_EQ(*d->listing[1]->description, std::string("\x01\x04") + "\x01\x0a");
}

TEST_F(DatabaseObject, AColumnWithoutACodeFirstGivesNoCodes) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    AdvQueryTransfer q;
    std::strcpy(q.select, "name, type, *, label, freq");
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    EXPECT_STREQ(d->columns.text(), "name, type, freq, label");
    d->columns = "name, type, label, freq";
    d->needsQuery = 1;
    d->refreshContents();
    ASSERT_FALSE(errorPending());
    EXPECT_TRUE(d->columnCodes.empty());
    ASSERT_NE(d->listing[1]->description, nullptr);
    EXPECT_EQ(*d->listing[1]->description, ", Q");
}

TEST_F(DatabaseObject, UnknownColumnsAndBadConditionsAreRefused) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->queryAll(0), 0);
    AdvQueryTransfer q;
    std::strcpy(q.select, "name; drop table objects");
    EXPECT_EQ(d->applyAdvancedQuery(q, 0), 1);
    EXPECT_EQ(pendingErrorCode(), err::DatabaseError);
    clearError();
    AdvQueryTransfer bad;
    std::strcpy(bad.condition, "name matches \"x\" or 1=1");
    EXPECT_EQ(d->applyAdvancedQuery(bad, 0), 1);
    clearError();
    // The database is whole: All lists everything again.
    EXPECT_EQ(d->queryAll(0), 0);
    EXPECT_EQ(d->listing.count, 5);
}

TEST_F(DatabaseObject, TypeConditionsTakeTypeWords) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    ObFilter f;
    f.typeSelected.fill(0);
    f.typeSelected[44] = 1;
    f.matchesAll = 0;
    f.namePatterns = "M*";
    f.displayFields.fill(0);
    f.displayFields[0] = 1; // freq
    ASSERT_EQ(d->applyEasyQuery(f, 0), 0);
    EXPECT_STREQ(d->queryText.text(), "Select name, type, freq Where name matches \"m*\" and type=series Order By name");
    EXPECT_EQ(names(*d), (std::vector<std::string>{"M1"}));
    EXPECT_EQ(d->queryKind, 1);
}

TEST_F(DatabaseObject, DeletingRowsNeedsNoNewQueryAndMarksAConditionOutOfDate) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->queryAll(0), 0);
    d->deleteObjects(vstring("GDP*"));
    ASSERT_FALSE(errorPending());
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "M1"}));
    EXPECT_STREQ(d->queryText.text(), "Select name, type Order By name"); // no condition in force

    AdvQueryTransfer q;
    std::strcpy(q.condition, "name matches \"*\"");
    ASSERT_EQ(d->applyAdvancedQuery(q, 0), 0);
    EXPECT_EQ(run("DELETE MACRO::M1"), 0);
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH"}));
    EXPECT_STREQ(d->queryText.text(), "Out of date query");

    // A store adds its row, replacing a row of the same name.
    EXPECT_EQ(run("STORE GDP"), 0);
    EXPECT_EQ(run("STORE GDP"), 0);
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP"}));
}

TEST_F(DatabaseObject, ABreakKeepsTheRowsRead) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    databaseListingProgressSeconds = 0;
    databaseListingProgressHook = [](qxDatabase&, int rows) {
        if (rows == 2) raiseError(err::UserBreak);
    };
    EXPECT_EQ(d->queryAll(0), 0);
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP"}));
    EXPECT_STREQ(statusLineText(), "Query aborted by user");
}

TEST_F(DatabaseObject, RowsColourAndTypeByClass) {
    const struct {
        const char* name;
        std::uint32_t colour;
    } cases[] = {{"GDP", SystemWindowTextColor}, {"C", DbEntryRed}, {"1X", DbEntryRed}, {"GDP(3)", SystemWindowTextColor}};
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    for (const auto& c : cases) {
        dbEntry* row = d->makeEntry(c.name, 44, nullptr);
        EXPECT_EQ(row->listColor(), c.colour) << c.name;
        delete row;
    }
    EXPECT_EQ(dbEntry("x", 44, nullptr, 2).listColor(), DbEntryGreen);
    EXPECT_EQ(dbEntry("x", 44, nullptr, 3).listColor(), DbEntryBlue);
    EXPECT_EQ(objectTypeCodeFromName("statespace"), 13);
    EXPECT_EQ(objectTypeCodeFromName("group"), 38);
    EXPECT_EQ(objectTypeCodeFromName("widget"), 45);
}

TEST_F(DatabaseObject, ViewsPackCheckAndSummary) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    int code = 13;
    EXPECT_EQ(d->runProc(code, nullptr, vstring()), 0);
    EXPECT_EQ(code, 10);
    nobject* check = d->makeView(14, 0);
    ASSERT_NE(check, nullptr);
    ASSERT_EQ(check->typeCode(), TypeText);
    EXPECT_EQ(std::string(static_cast<TextObject*>(check)->text()), "No errors were found in " + path);
    delete check;
    nobject* summary = d->makeView(25, 0);
    ASSERT_NE(summary, nullptr);
    const std::string text = static_cast<TextObject*>(summary)->text();
    EXPECT_NE(text.find("Objects: 5\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Packable space: "), std::string::npos);
    delete summary;
}

// ---- the object alias map ----

// The alias map view lists the entries in name order; edits are saved only
// when the user says so, into the database's section of the alias file;
// a text the map refuses keeps the window open and the map as it was.
TEST_F(DatabaseObject, AliasMapViewAsksBeforeSavingEdits) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    auto aliasView = [&]() -> AliasScreen* {
        nobject* shown = d->makeView(26, 0);
        EXPECT_NE(shown, nullptr);
        EXPECT_EQ(shown != nullptr ? shown->typeCode() : 0, TypeText);
        return dynamic_cast<AliasScreen*>(shown);
    };
    AliasScreen* screen = aliasView();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textLength(), 0u);
    const char* question = "Changes have been made. Do you want to update the Alias Map?";

    // Unchanged: closes without a question.
    EXPECT_EQ(screen->queryClose(), 1);
    EXPECT_NE(ui_.lastMessage(), question);

    const std::string edited = "m1 = m1_record\r\ngdpx = gdp_real\r\n";
    screen->setText(edited.data(), static_cast<std::uint32_t>(edited.size()));
    ui_.queueAnswer(ui::IdNo);
    EXPECT_EQ(screen->queryClose(), 1);
    EXPECT_EQ(ui_.lastMessage(), question);
    EXPECT_FALSE(std::filesystem::exists(aliasFile));
    delete screen;

    screen = aliasView();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->textLength(), 0u); // No discarded the edits
    screen->setText(edited.data(), static_cast<std::uint32_t>(edited.size()));
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(screen->queryClose(), 1);
    std::string lowerBase = (dir / "macro").string();
    std::transform(lowerBase.begin(), lowerBase.end(), lowerBase.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(fileText(aliasFile), "[" + lowerBase + "]\r\nM1=M1_RECORD\r\nGDPX=GDP_REAL\r\n");
    delete screen;

    screen = aliasView();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(std::string(screen->text(), screen->textLength()), "GDPX = GDP_REAL\r\nM1 = M1_RECORD\r\n");
    const std::string broken = "GDPX GDP_REAL\r\n";
    screen->setText(broken.data(), static_cast<std::uint32_t>(broken.size()));
    ui_.queueAnswer(ui::IdYes);
    EXPECT_EQ(screen->queryClose(), 0);
    EXPECT_EQ(fileText(aliasFile), "[" + lowerBase + "]\r\nM1=M1_RECORD\r\nGDPX=GDP_REAL\r\n");
    clearError();
    delete screen;
}

// Rows of records with a workfile alias show the alias (blue); a record
// whose own name is an alias is green. STORE and FETCH go through the map.
TEST_F(DatabaseObject, AliasMapNamesRowsAndRecords) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    AliasScreen* screen = dynamic_cast<AliasScreen*>(d->makeView(26, 0));
    ASSERT_NE(screen, nullptr);
    const std::string entries = "gdpx = gdp_real\r\nmoney = m1\r\n";
    screen->setText(entries.data(), static_cast<std::uint32_t>(entries.size()));
    ui_.queueAnswer(ui::IdYes);
    ASSERT_EQ(screen->queryClose(), 1);
    delete screen;

    ASSERT_EQ(d->queryAll(0), 0);
    std::vector<std::pair<std::string, int>> rows;
    for (int i = 0; i < d->listing.count; ++i)
        rows.emplace_back(d->listing[i]->nameText(), d->listing[i]->colourClass);
    // GDPX is itself an alias (green); GDP_REAL shows its alias GDPX and M1
    // its alias MONEY (blue); rows keep the record's place in name order.
    EXPECT_EQ(rows, (std::vector<std::pair<std::string, int>>{
                        {"A_VERY_LONG_NAME_OF_25_CH", 1}, {"GDP", 0}, {"GDPX", 3}, {"GDPX", 2}, {"MONEY", 3}}));
    EXPECT_EQ(d->recordNameOf(*d->listing[4]), "M1");
    EXPECT_EQ(d->recordNameOf(*d->listing[3]), "GDPX");

    // FETCH MONEY reads record M1 (4 everywhere) as MONEY; STORE MONEY
    // writes over record M1.
    auto first = [](const char* name) -> double {
        auto* x = dynamic_cast<series*>(currentWorkfile()->findObject(name, 0, false));
        return x != nullptr ? x->values()[0] : -1.0;
    };
    ASSERT_EQ(run("DELETE M1"), 0);
    ASSERT_EQ(run("FETCH MONEY"), 0);
    EXPECT_EQ(first("MONEY"), 4.0);
    EXPECT_EQ(currentWorkfile()->findObject("M1", 0, false), nullptr);
    ASSERT_EQ(run("SERIES MONEY = 9"), 0);
    ASSERT_EQ(run("STORE MONEY"), 0);
    ASSERT_EQ(run("DELETE MONEY"), 0);
    ASSERT_EQ(run("FETCH(D=MACRO) M1"), 0);
    EXPECT_EQ(first("M1"), 9.0);
    DBIOSpecification* s = d->connectedStream(false);
    ASSERT_NE(s, nullptr);
    std::string info;
    EXPECT_EQ(qx::get_record_info_by_name(s->handle(), "MONEY", info, "\r\n"), qx::ErrObjectNotFound);
    qx::clear_error();
    d->closeStream();
}

// ---- links ----

class StepUi : public ui::HeadlessUi {
  public:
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

// A new link takes a minute to connect, half a minute a conversation, a
// day before refreshing and 2000 KB; its options dialog shows them in
// seconds, stores what is typed in milliseconds, and its Clear button
// empties the cache while the dialog is up.
TEST_F(DatabaseObject, NewLinkStoresItsSettingsAndTheDialogEditsThem) {
    const std::string linkPath = (dir / "Remote.qdb").string();
    ASSERT_EQ(run("DBCREATE(T=LINK) \"" + linkPath + "\" AS LNK"), 0);
    qxDatabase* d = findOpenDatabase(vstring("LNK"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->linkKind, 1);
    EXPECT_TRUE(d->isLink());
    EXPECT_EQ(std::string(d->titleText().text()).rfind("Quarix database link: LNK - (", 0), 0u);
    EXPECT_EQ(d->viewMenuIndex(), 63);
    auto settings = [&](int& connect, int& conversation, int& days, int& kilobytes) {
        DBIOSpecification* s = d->connectedStream(false);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(qx::get_timeout_info(s->handle(), connect, conversation), 0);
        EXPECT_EQ(qx::get_cache_control_info(s->handle(), days, kilobytes), 0);
        d->closeStream();
    };
    int connect = 0, conversation = 0, days = 0, kilobytes = 0;
    settings(connect, conversation, days, kilobytes);
    EXPECT_EQ(connect, 60000);
    EXPECT_EQ(conversation, 30000);
    EXPECT_EQ(days, 1);
    EXPECT_EQ(kilobytes, 2000);
    ASSERT_EQ(run("SERIES GDP = 1"), 0);
    ASSERT_EQ(run("STORE(D=LNK) GDP"), 0);

    StepUi steps;
    ui::install(&steps);
    std::vector<std::string> fields;
    int records = -1;
    steps.steps.push_back([&] {
        const LinkOptionsRecord& r = linkOptionsRecord;
        fields = {r.days, r.kilobytes, r.connect, r.conversation};
        LinkOptionsDialog::active()->controlNotified(1853);
        DBIOSpecification* s = d->connectedStream(false);
        std::int32_t stats[3] = {};
        if (s != nullptr && qx::get_record_file_stats(s->handle(), stats) == 0) records = stats[0];
        d->closeStream();
        std::strcpy(linkOptionsRecord.connect, " 45");
        std::strcpy(linkOptionsRecord.conversation, "x");
        std::strcpy(linkOptionsRecord.days, "+3days");
        return ui::IdOk;
    });
    d->makeView(27, 0);
    ui::install(&ui_);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"LinkOptions"}));
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "2000", "60", "30"}));
    EXPECT_EQ(records, 0);
    settings(connect, conversation, days, kilobytes);
    EXPECT_EQ(connect, 45000);
    EXPECT_EQ(conversation, 0);
    EXPECT_EQ(days, 3);
    EXPECT_EQ(kilobytes, 2000);

    // A time-out set in milliseconds shows in whole seconds; Cancel changes nothing.
    DBIOSpecification* s = d->connectedStream(true);
    ASSERT_NE(s, nullptr);
    qx::set_timeout_info(s->handle(), 1500, 30000);
    d->closeStream();
    ui::install(&steps);
    steps.steps.push_back([&] {
        fields = {linkOptionsRecord.connect};
        std::strcpy(linkOptionsRecord.connect, "99");
        return ui::IdCancel;
    });
    d->makeView(27, 0);
    ui::install(&ui_);
    EXPECT_EQ(fields, (std::vector<std::string>{"1"}));
    settings(connect, conversation, days, kilobytes);
    EXPECT_EQ(connect, 1500);

    // An object the cache does not hold cannot be fetched from the source here.
    DBIOSpecification missing(vstring("LNK"));
    missing.setPath(vstring("M1"));
    EXPECT_EQ(missing.openRead(true), 0);
    EXPECT_EQ(pendingErrorCode(), err::DatabaseError);
    const std::string message = errorMessageText().text();
    EXPECT_NE(message.find("'M1' is not in the cache of link"), std::string::npos) << message;
    clearError();
}

TEST_F(DatabaseObject, LinkLinesLeaveTheLinkValues) {
    EXPECT_EQ(linkOptionValue("  -12x"), -12);
    EXPECT_EQ(linkOptionValue("abc"), 0);
    EXPECT_EQ(linkOptionValue(""), 0);
    EXPECT_EQ(linkOptionValue("99999999"), 2147483);
}

// ---- object display and export into a workfile ----

// Selects the listed rows of the names (after All).
void selectRows(qxDatabase& d, const std::vector<std::string>& wanted) {
    d.selection.clear();
    for (int i = 0; i < d.listing.count; ++i)
        if (std::find(wanted.begin(), wanted.end(), d.listing[i]->nameText()) != wanted.end())
            d.selection.push_back(d.listing[i]);
}

// The lowest frequency present wins and the years span every dated row; a
// selection without series or groups proposes the bare command.
TEST_F(DatabaseObject, ExportProposesAWorkfileSpanningTheSelection) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    for (const char* line : {"WORKFILE Q 1990:1 2004:4", "SERIES QX = 1", "STORE QX", "WORKFILE A 1985 1999",
                             "SERIES AX = 2", "STORE AX", "MATRIX(2,2) MX", "STORE MX", "GROUP GX AX",
                             "STORE GX"})
        ASSERT_EQ(run(line), 0) << line;
    ASSERT_EQ(d->queryAll(0), 0);
    struct Case {
        std::vector<std::string> rows;
        const char* proposal;
    } cases[] = {
        {{"QX", "AX"}, "CREATE(?) A 1985 2004"},
        {{"QX"}, "CREATE(?) Q 1990 2004"},
        {{"QX", "GDP"}, "CREATE(?) Q 1990 2004"},
        {{"MX"}, "CREATE(?) "},
        {{"MX", "GX"}, "CREATE(?) A 1985 1999"},
    };
    for (const Case& c : cases) {
        selectRows(*d, c.rows);
        ASSERT_EQ(d->selection.size(), c.rows.size());
        EXPECT_EQ(d->workfileProposal(), c.proposal) << c.rows[0];
        EXPECT_FALSE(errorPending());
    }
    d->selection.clear();
    EXPECT_EQ(d->workfileProposal(), "");
    EXPECT_EQ(pendingErrorCode(), err::NoObjectSelected);
    clearError();
}

// The heading puts "Database: " before a path of up to 34 characters only.
TEST_F(DatabaseObject, DisplayHeadingShowsLongPathsAlone) {
    for (std::size_t length : {std::size_t{30}, std::size_t{34}, std::size_t{35}, std::size_t{40}}) {
        std::string file = (dir / "").string();
        ASSERT_LT(file.size() + 5, length);
        file += std::string(length - file.size() - 4, 'd') + ".qdb";
        ASSERT_EQ(file.size(), length);
        ASSERT_EQ(run("DBCREATE \"" + file + "\" AS L" + std::to_string(length)), 0);
        qxDatabase* d = findOpenDatabase(vstring(("L" + std::to_string(length)).c_str()));
        ASSERT_NE(d, nullptr);
        QXDBobjDisplayDialog dialog(*d, "text");
        EXPECT_EQ(dialog.heading(), length <= 34 ? "Database: " + file : file);
    }
}

// View 22 shows the first selected row's stored information; its Export
// button asks for the workfile (the open ones, then New Workfile, the
// current one chosen) and fetches the selected rows into it.
TEST_F(DatabaseObject, DisplayThenExportFetchesTheSelection) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(run("DELETE GDP GDPX"), 0);
    ASSERT_EQ(d->queryAll(0), 0);
    selectRows(*d, {"GDP", "GDPX"});
    ui_.queueAnswer(ui::IdOk); // Export to WF
    ui_.queueAnswer(ui::IdOk); // the current workfile
    EXPECT_EQ(d->makeView(22, 1), d);
    EXPECT_FALSE(errorPending());
    EXPECT_NE(std::string(objectDisplayRecord.text.text()).find("Name: GDP\r\n"), std::string::npos) << objectDisplayRecord.text.text();
    EXPECT_EQ(databaseExportRecord.workfiles, (std::vector<std::string>{"UNTITLED", "New Workfile"}));
    EXPECT_EQ(databaseExportRecord.position, 0);
    EXPECT_NE(currentWorkfile()->findObject("GDP", 0, false), nullptr);
    EXPECT_NE(currentWorkfile()->findObject("GDPX", 0, false), nullptr);
    // Exit fetches nothing.
    ASSERT_EQ(run("DELETE GDP GDPX"), 0);
    ui_.queueAnswer(ui::IdCancel);
    EXPECT_EQ(d->makeView(22, 1), d);
    EXPECT_EQ(currentWorkfile()->findObject("GDP", 0, false), nullptr);
    // Cancel in the export dialog: nothing happens, no error.
    EXPECT_EQ(d->makeView(20, 1), d);
    EXPECT_EQ(currentWorkfile()->findObject("GDP", 0, false), nullptr);
    // Without a selection: 70, reported.
    d->selection.clear();
    EXPECT_EQ(d->makeView(20, 1), d);
    EXPECT_FALSE(errorPending());
    EXPECT_NE(ui_.lastMessage().find("No object is selected"), std::string::npos) << ui_.lastMessage();
}

// Outside a program, view 15 asks for the new name: the file keeps its
// folder and extension, the window its object under the new alias; Cancel
// renames nothing. A program cannot be asked (80).
TEST_F(DatabaseObject, RenameViewAsksForTheNewName) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    commandInterpreter.setProgramRunning(false);
    ui_.queueEditAnswer(ui::IdCancel, "Other");
    EXPECT_EQ(d->makeView(15, 1), d);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_STREQ(d->nameText(), "MACRO");

    ui_.queueEditAnswer(ui::IdOk, "Money");
    EXPECT_EQ(d->makeView(15, 1), d);
    EXPECT_FALSE(errorPending());
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(dir / "Money.qdb"));
    ASSERT_EQ(openDatabases().size(), 1u);
    EXPECT_EQ(openDatabases()[0], d);
    EXPECT_STREQ(d->nameText(), "MONEY");
    EXPECT_EQ(std::string(d->spec().path.text()), (dir / "Money.qdb").string());
    EXPECT_EQ(d->queryAll(0), 0);
    EXPECT_EQ(names(*d), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP", "GDP_REAL", "GDPX", "M1"}));

    // A name longer than the field's 25 characters is cut there.
    ui_.queueEditAnswer(ui::IdOk, "ABCDEFGHIJKLMNOPQRSTUVWXYZ01");
    EXPECT_EQ(d->makeView(15, 1), d);
    EXPECT_TRUE(std::filesystem::exists(dir / "ABCDEFGHIJKLMNOPQRSTUVWXY.qdb"));

    commandInterpreter.setProgramRunning(true);
    EXPECT_FALSE(renameDatabaseFile(d->spec(), std::string()));
    EXPECT_EQ(pendingErrorCode(), err::IncompleteCommandInBatch);
    clearError();
    EXPECT_TRUE(std::filesystem::exists(dir / "ABCDEFGHIJKLMNOPQRSTUVWXY.qdb"));
}

// View 16 asks for the destination, starting from the source's path
// without its extension; the copy opens as a database of its own. Onto an
// existing file it asks first, and No leaves that file alone.
TEST_F(DatabaseObject, CopyViewAsksForTheDestinationAndOpensTheCopy) {
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    commandInterpreter.setProgramRunning(false);
    StepUi steps;
    ui::install(&steps);
    const std::string copy = (dir / "Copy.qdb").string();
    std::string proposed;
    int mode = -1;
    steps.steps.push_back([&] {
        DBSpecDialog* dialog = DBSpecDialog::active();
        proposed = dialog->record().path;
        mode = dialog->mode();
        std::strcpy(dialog->record().path, copy.c_str());
        return ui::IdOk;
    });
    EXPECT_EQ(d->makeView(16, 1), d);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"NewDBFile"}));
    EXPECT_EQ(proposed, (dir / "Macro").string());
    EXPECT_EQ(mode, 2);
    ASSERT_TRUE(std::filesystem::exists(copy));
    ASSERT_EQ(openDatabases().size(), 2u);
    qxDatabase* opened = findOpenDatabase(vstring(copy.c_str()));
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->queryAll(0), 0);
    EXPECT_EQ(names(*opened), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP", "GDP_REAL", "GDPX", "M1"}));

    // Copying again onto it: the question names the file; No keeps it and its window.
    ASSERT_EQ(run("DELETE(D=COPY) GDP"), 0);
    steps.queueAnswer(ui::IdNo);
    steps.steps.push_back([&] {
        std::strcpy(DBSpecDialog::active()->record().path, copy.c_str());
        return ui::IdOk;
    });
    EXPECT_EQ(d->makeView(16, 1), d);
    EXPECT_EQ(steps.lastMessage(), copy + " already exists. Overwrite? ");
    EXPECT_EQ(findOpenDatabase(vstring(copy.c_str())), opened);
    EXPECT_EQ(opened->queryAll(0), 0);
    EXPECT_EQ(names(*opened), (std::vector<std::string>{"A_VERY_LONG_NAME_OF_25_CH", "GDP_REAL", "GDPX", "M1"}));

    // Cancel copies nothing.
    const std::size_t shown = steps.shown.size();
    EXPECT_EQ(d->makeView(16, 1), d);
    EXPECT_EQ(steps.shown.size(), shown + 1);
    EXPECT_EQ(openDatabases().size(), 2u);
    ui::install(&ui_);

    // A program cannot answer the dialog.
    commandInterpreter.setProgramRunning(true);
    resetErrorLog();
    d->makeView(16, 1);
    EXPECT_EQ(errorLog.stopCode, err::IncompleteCommandInBatch);
}

// View 28 offers this database in the registry entry dialog; OK adds it,
// or replaces the entry of its alias, and writes the registry file.
TEST_F(DatabaseObject, AddToRegistryViewWritesTheEntry) {
    TQuarixIni ini;
    ini.iniPath = vstring(dir.string().c_str());
    TQuarixIni* savedIni = quarixIni;
    quarixIni = &ini;
    databaseRegistry().read();
    qxDatabase* d = macro();
    ASSERT_NE(d, nullptr);
    commandInterpreter.setProgramRunning(false);
    StepUi steps;
    ui::install(&steps);
    std::string alias, shownPath;
    steps.steps.push_back([&] {
        DBSpecDialog* dialog = DBSpecDialog::active();
        alias = dialog->record().alias;
        shownPath = dialog->record().path;
        dialog->record().search = 1;
        return ui::IdOk;
    });
    EXPECT_EQ(d->makeView(28, 1), d);
    EXPECT_FALSE(errorPending());
    EXPECT_EQ(steps.shown, (std::vector<std::string>{"qxdbRegEntry"}));
    EXPECT_EQ(alias, "MACRO");
    EXPECT_EQ(shownPath, path);
    const std::string file = fileText((dir / "qxDB.ini").string());
    EXPECT_EQ(file, "Search=0\r\nDefDB=2\r\n" + path + ",MACRO,T,1,,,\"\"\r\n");

    // Again, the same alias: the entry is replaced, not doubled; Cancel changes nothing.
    steps.steps.push_back([&] {
        DBSpecDialog::active()->record().search = 0;
        return ui::IdOk;
    });
    EXPECT_EQ(d->makeView(28, 1), d);
    EXPECT_EQ(fileText((dir / "qxDB.ini").string()), "Search=0\r\nDefDB=2\r\n" + path + ",MACRO,F,1,,,\"\"\r\n");
    EXPECT_EQ(d->makeView(28, 1), d);
    EXPECT_EQ(databaseRegistry().entries.size(), 1u);
    ui::install(&ui_);

    commandInterpreter.setProgramRunning(true);
    EXPECT_EQ(d->makeView(28, 1), nullptr);
    EXPECT_EQ(pendingErrorCode(), err::IncompleteCommandInBatch);
    clearError();
    databaseRegistry().entries.clear();
    databaseRegistry().searchList.clear();
    quarixIni = savedIni;
}

} // namespace
