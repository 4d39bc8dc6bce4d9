// database_window_test.cpp - the database window: header, focus, clicks, rename, delete and paste.
//
// The pane runs on the fixed host of the list pane tests (7-pixel
// characters, 17-pixel rows, rows from y = 41, a 400-pixel client).
#include "shell/window_fixture.h"

#include "command/line_runner.h"
#include "core/shell_services.h"
#include "database/database_object.h"
#include "database/database_spec.h"
#include "platform/database.h"
#include "shell/database_window.h"
#include "shell/fixed_list_host.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace windowtest {
namespace {

using Names = std::vector<std::string>;

int advancedQueriesAsked = 0;
int easyQueriesAsked = 0;

class DatabaseWindowTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("qxdbwindow-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        advancedQueriesAsked = easyQueriesAsked = 0;
        databaseDialogs().advancedQuery = [](AdvQueryTransfer&) {
            ++advancedQueriesAsked;
            return static_cast<int>(ui::IdCancel);
        };
        databaseDialogs().easyQuery = [](ObFilter&) {
            ++easyQueriesAsked;
            return static_cast<int>(ui::IdCancel);
        };
        run("WORKFILE Q 1990:1 1994:4");
        for (const char* line : {"SERIES GDP = @TREND", "SERIES GDPX = 2", "SERIES M1 = 3", "SERIES M2 = 4"})
            run(line);
    }
    void TearDown() override {
        for (TDBWindow* w : windows_)
            if (isOpenWindow(w) && w->dbPane() != nullptr) w->dbPane()->attachHost(nullptr);
        closeAllDatabases();
        databaseDialogs() = DatabaseDialogs{};
        setDefaultDatabaseSpec(DBSpec());
        platform::qxdb::qx_dbase_cleanup();
        WindowTest::TearDown();
        std::filesystem::remove_all(dir_);
    }
    // A line as a program runs it: STORE and FETCH ask nothing.
    void run(const std::string& line, bool program = true) {
        commandInterpreter.setProgramRunning(program);
        executeTypedLine(vstring(line.c_str()));
        commandInterpreter.setProgramRunning(false);
        EXPECT_EQ(pendingErrorCode(), 0) << line;
        reportError();
    }
    // A database of the names, listed by All, in its window on the fixed host.
    TDBWindow* databaseWith(const char* alias, const std::string& names) {
        const std::string path = (dir_ / (std::string(alias) + ".qdb")).string();
        run("DBCREATE \"" + path + "\" AS " + alias, false);
        run("STORE(D=" + std::string(alias) + ") " + names);
        qxDatabase* d = findOpenDatabase(vstring(alias));
        EXPECT_NE(d, nullptr);
        if (d == nullptr) return nullptr;
        auto* window = dynamic_cast<TDBWindow*>(d->header()->window);
        EXPECT_NE(window, nullptr);
        if (window == nullptr) return nullptr;
        d->queryAll(1);
        window->dbPane()->attachHost(&host_);
        windows_.push_back(window);
        return window;
    }
    static Names listed(const qxDatabase& d) {
        Names names;
        for (int i = 0; i < d.listing.count; ++i)
            names.push_back(d.listing[i]->nameText());
        return names;
    }
    static void select(TDBWindow& w, std::initializer_list<int> rows) {
        w.selection().clear();
        for (int n : rows)
            w.selection().add(w.database()->listing[n]);
    }
    // A point on row n of the one-column layout, and one below every row.
    static int rowY(int n) { return 41 + 17 * n + 5; }

    std::filesystem::path dir_;
    FixedHost host_;
    std::vector<TDBWindow*> windows_;
};

struct HeaderCase {
    int format;
    int linkKind;
    std::int32_t stats[3];
    const char* displayed;
    const char* packable;
};

TEST_F(DatabaseWindowTest, HeaderCountsRowsRecordsAndPackableSpace) {
    TDBWindow* w = databaseWith("MACRO", "GDP GDPX M1 M2");
    ASSERT_NE(w, nullptr);
    qxDatabase& d = *w->database();
    EXPECT_EQ(w->caption().text(), std::string(d.titleText().text()));
    const HeaderCase cases[] = {
        // 40 records of which the 4 rows are listed; a third of the file packable.
        {1, -1, {40, 3000, 1000}, "Displayed: 4 of 40", "Packable space: 33%"},
        // No file statistics: nothing to pack.
        {1, -1, {40, 0, 5}, "Displayed: 4 of 40", "Packable space: 0%"},
        {1, -1, {40, -8, 5}, "Displayed: 4 of 40", "Packable space: 0%"},
        // A link shows no total.
        {1, 1, {40, 3000, 1000}, "Displayed: 4", "Packable space: 33%"},
    };
    for (const HeaderCase& c : cases) {
        d.linkKind = c.linkKind;
        for (int i = 0; i < 3; ++i)
            d.fileStats[i] = c.stats[i];
        const DatabaseHeaderTexts texts = databaseHeaderTexts(d);
        EXPECT_EQ(texts.displayed, c.displayed);
        EXPECT_EQ(texts.packable, c.packable);
    }
    d.linkKind = -1;

    // The window reads the statistics itself: four records.
    w->refresh();
    EXPECT_EQ(d.fileStats[0], 4);
    EXPECT_GT(d.fileStats[1], 0);
    host_.canvas.texts.clear();
    d.listingChanged = 1;
    w->dbPane()->paintPane(host_.canvas, ui::Rect{0, 0, 400, 200});
    EXPECT_EQ(d.listingChanged, 0);
    ASSERT_GE(host_.canvas.texts.size(), 3u);
    const auto& t = host_.canvas.texts;
    EXPECT_EQ(t[0].text, d.queryText.text());
    EXPECT_EQ(t[0].x, 3);
    EXPECT_EQ(t[0].y, 0);
    EXPECT_EQ(t[1].text, "Displayed: 4 of 4");
    EXPECT_EQ(t[1].y, 17);
    // Right-aligned: 400 - 7 * length - 3.
    const std::string packable = databaseHeaderTexts(d).packable;
    EXPECT_EQ(t[2].text, packable);
    EXPECT_EQ(t[2].x, 400 - 7 * static_cast<int>(packable.size()) - 3);
    EXPECT_EQ(t[2].y, 17);
}

TEST_F(DatabaseWindowTest, FocusAndClicksMakeTheDatabaseTheDefault) {
    TDBWindow* a = databaseWith("MACRO", "GDP");
    TDBWindow* b = databaseWith("MONEY", "M1");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    a->focusGained();
    EXPECT_EQ(std::string(defaultDatabaseRecord().name.text()), "MACRO");
    b->dbPane()->leftButtonDown(0, 10, rowY(0));
    EXPECT_EQ(std::string(defaultDatabaseRecord().name.text()), "MONEY");
    a->activate();
    EXPECT_EQ(std::string(defaultDatabaseRecord().name.text()), "MACRO");
}

TEST_F(DatabaseWindowTest, DoubleClickBelowTheRowsOpensTheQueryOfTheCurrentKind) {
    TDBWindow* w = databaseWith("MACRO", "GDP GDPX");
    ASSERT_NE(w, nullptr);
    const int below = rowY(5);
    w->database()->queryKind = 2;
    w->dbPane()->doubleClick(0, 10, below);
    EXPECT_EQ(advancedQueriesAsked, 1);
    EXPECT_EQ(easyQueriesAsked, 0);
    w->database()->queryKind = 1;
    w->dbPane()->doubleClick(0, 10, below);
    EXPECT_EQ(advancedQueriesAsked, 1);
    EXPECT_EQ(easyQueriesAsked, 1);
    // On a row: its stored information in the object display dialog.
    ui_.queueAnswer(ui::IdCancel);
    w->dbPane()->doubleClick(0, 10, rowY(1));
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(objectDisplayRecord.heading.empty(), false);
    EXPECT_NE(std::string(objectDisplayRecord.text.text()).find("Name: GDPX"), std::string::npos)
        << objectDisplayRecord.text.text();
}

TEST_F(DatabaseWindowTest, RightClickChoosesThePopupBySelection) {
    TDBWindow* w = databaseWith("MACRO", "GDP GDPX");
    ASSERT_NE(w, nullptr);
    w->dbPane()->clickAt(0, 10, rowY(1));
    EXPECT_EQ(w->dbPane()->lastPopup, 67);
    ASSERT_EQ(w->selection().count, 1);
    EXPECT_STREQ(w->selection().at(0)->nameText(), "GDPX");
    w->dbPane()->clickAt(0, 10, rowY(6));
    EXPECT_EQ(w->dbPane()->lastPopup, 76);
    EXPECT_EQ(w->selection().count, 0);
    // The popup's Delete deletes the row clicked.
    ui_.queuePopupChoice(1227);
    w->dbPane()->clickAt(0, 10, rowY(0));
    EXPECT_EQ(w->lastCommandLine(), "DELETE(D=MACRO) GDP");
    EXPECT_EQ(listed(*w->database()), Names({"GDPX"}));
}

// A database's strip has All, Rename and Delete; a link's has Cache instead.
TEST_F(DatabaseWindowTest, StripOfADatabaseAndOfALink) {
    TDBWindow* w = databaseWith("MACRO", "GDP");
    ASSERT_NE(w, nullptr);
    auto captions = [&](TDBWindow& window) {
        Names out;
        for (const auto& button : ui_.strip(window.windowId()))
            out.push_back(button.caption);
        return out;
    };
    EXPECT_EQ(captions(*w), Names({"View", "Procs", "Objects", "All", "EasyQuery", "Query", "Rename", "Delete",
                                   "Export"}));
    run("DBCREATE(T=LINK) \"" + (dir_ / "remote.qdb").string() + "\" AS LNK", false);
    qxDatabase* link = findOpenDatabase(vstring("LNK"));
    ASSERT_NE(link, nullptr);
    auto* linkWindow = dynamic_cast<TDBWindow*>(link->header()->window);
    ASSERT_NE(linkWindow, nullptr);
    EXPECT_EQ(captions(*linkWindow), Names({"View", "Procs", "Objects", "Cache", "EasyQuery", "Query", "Export"}));
}

TEST_F(DatabaseWindowTest, RenameChangesTheFirstSelectedObjectOnly) {
    TDBWindow* w = databaseWith("MACRO", "GDP GDPX M1 M2");
    ASSERT_NE(w, nullptr);
    select(*w, {1, 2, 3}); // GDPX M1 M2
    ui_.queueEditAnswer(ui::IdOk, "output");
    w->handleCommand(472);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(listed(*w->database()), Names({"GDP", "M1", "M2", "OUTPUT"}));
    // The records follow the rows.
    w->database()->queryAll(1);
    EXPECT_EQ(listed(*w->database()), Names({"GDP", "M1", "M2", "OUTPUT"}));
}

TEST_F(DatabaseWindowTest, DeleteRemovesTheSelectedRecordsByName) {
    TDBWindow* w = databaseWith("MACRO", "GDP GDPX M1 M2");
    ASSERT_NE(w, nullptr);
    select(*w, {0, 2}); // GDP M1
    w->handleCommand(1227);
    EXPECT_EQ(w->lastCommandLine(), "DELETE(D=MACRO) GDP M1");
    EXPECT_EQ(listed(*w->database()), Names({"GDPX", "M2"}));
    EXPECT_EQ(w->selection().count, 0);
    w->database()->queryAll(1);
    EXPECT_EQ(listed(*w->database()), Names({"GDPX", "M2"}));

    // Nothing selected: 70.
    printed();
    w->handleCommand(1227);
    EXPECT_NE(printed().find(std::string(errorTableText(err::NoObjectSelected))), std::string::npos);
    EXPECT_EQ(listed(*w->database()), Names({"GDPX", "M2"}));
}

TEST_F(DatabaseWindowTest, PasteBetweenDatabaseWindowsAsksBeforeOverwriting) {
    TDBWindow* from = databaseWith("MACRO", "GDP GDPX M1"); // GDP of 20 observations
    // MONEY's GDP holds 4 observations (the NA ends are not stored).
    run("SERIES GDP = NA");
    run("SMPL 1990:1 1990:4");
    run("GDP = 100");
    run("SMPL @ALL");
    TDBWindow* into = databaseWith("MONEY", "GDP");
    ASSERT_NE(from, nullptr);
    ASSERT_NE(into, nullptr);
    auto observationsOfGdp = [&]() {
        std::string info;
        DBIOSpecification* s = into->database()->connectedStream(false);
        EXPECT_NE(s, nullptr);
        if (s != nullptr) platform::qxdb::get_record_info_by_name(s->handle(), "GDP", info, "|");
        into->database()->closeStream();
        const std::size_t at = info.find("Observations: ");
        return at == std::string::npos ? std::string() : info.substr(at + 14, info.find('|', at) - at - 14);
    };
    ASSERT_EQ(observationsOfGdp(), "4");
    select(*from, {0, 1}); // GDP GDPX
    from->handleCommand(24323);
    // GDP is in MONEY already: No keeps it, and GDPX is copied.
    ui_.queueAnswer(ui::IdNo);
    into->handleCommand(24324);
    EXPECT_EQ(pendingErrorCode(), 0);
    EXPECT_EQ(observationsOfGdp(), "4");
    EXPECT_EQ(listed(*into->database()), Names({"GDP", "GDPX"}));
    // Yes replaces it with MACRO's.
    ui_.queueAnswer(ui::IdYes);
    into->handleCommand(24324);
    EXPECT_EQ(observationsOfGdp(), "20");
    // Cancel stops at the first question: M1 is not copied.
    select(*from, {0, 2}); // GDP M1
    from->handleCommand(24323);
    ui_.queueAnswer(ui::IdCancel);
    into->handleCommand(24324);
    into->database()->queryAll(1);
    EXPECT_EQ(listed(*into->database()), Names({"GDP", "GDPX"}));
}

} // namespace
} // namespace windowtest
