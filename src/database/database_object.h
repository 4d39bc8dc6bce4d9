// database_object.h - the open database: its object, its listing of rows and its queries.
//
// An open database is an object of its own, `qxDatabase` (type 32), held in
// `openDatabases` while it exists, with a copy of its specification in
// `openDatabaseSpecs` so that its alias resolves for every command. Its
// rows (`dbEntry`, type 31) are the current listing: nothing at first ("No
// Query"), then the result of All, an EasyQuery or an advanced query, each
// run through the database library's selection (columns checked against
// the known ones, the condition parsed by the library into a statement with
// bound values). Rows are kept current when objects are stored into,
// deleted from or renamed in the database without a new query; under a
// condition the query text then reads "Out of date query".
//
// The object talks to the database through a stream on its own
// specification, connected for the time of one operation, or for the
// object's life when it was opened EXCLUSIVE.
#pragma once

#include "core/dialogs.h"
#include "core/io_specification.h"
#include "core/nobject.h"
#include "core/ob_filter.h"
#include "core/object_list.h"
#include "core/settings.h"
#include "core/text_object.h"
#include "core/vstring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The type code of a record's type word; 45 for a word it does not know.
int objectTypeCodeFromName(std::string_view word);

// One row of a database listing.
class dbEntry : public object {
  public:
    // Longest name kept inline; a longer one is kept whole beside it.
    static constexpr int InlineNameLength = 19;

    dbEntry(const char* name, int objectType, const char* description, int colourClass);
    ~dbEntry() override = default;

    int typeCode() const override { return TypeDbEntry; }
    const char* nameText() const override;
    vstring& name() const override;
    // The name without a trailing "(...)" group into the buffer; the row's
    // type code out; the description cut to the record's width when asked
    // through a non-null record.
    void formatListEntry(ListingRecord& record, int& typeOut, char* buffer,
                         int bufferLength) const override;
    // Class 1 red, 2 green, 3 blue, else the window-text colour (0x00BBGGRR).
    std::uint32_t listColor() const override;

    void setName(const char* name); // upper-cased
    bool hasLongName() const { return inlineName_[0] == '\0' && inlineName_[1] == '-'; }

    std::unique_ptr<std::string> description; // the further columns, or null
    std::int32_t objectType = 0;
    std::uint8_t colourClass = 0; // 0 plain, 1 invalid or reserved name, 2 alias, 3 shown alias

  private:
    char inlineName_[InlineNameLength + 1] = {};
    std::unique_ptr<std::string> longName_;
};

// The colours of the classes.
constexpr std::uint32_t DbEntryRed = 0x000000FF;
constexpr std::uint32_t DbEntryGreen = 0x0000C000;
constexpr std::uint32_t DbEntryBlue = 0x00FF0000;

// The byte that, followed by a column code, separates further columns in a
// row's description.
constexpr char ColumnCodeMark = '\x01';

// The record of the advanced query dialog ("AdvancedQuery").
struct AdvQueryTransfer {
    char select[257] = {};
    char condition[3001] = {};
    char order[65] = {};
    std::int32_t ascending = 1;
    std::int32_t descending = 0;
};

// The advanced query dialog's record while the dialog is up.
extern AdvQueryTransfer advQueryRecord;

// The advanced query dialog ("AdvancedQuery"): the select list, the
// condition, the order column and its direction; OK gives the record back.
class AdvQueryDialog : public ResourceDialog {
  public:
    explicit AdvQueryDialog(AdvQueryTransfer& record);
    int execute() override;

  private:
    AdvQueryTransfer& record_;
};

class qxDatabase : public obHolder {
  public:
    // Opens the database of a completed specification (see the file
    // comment). A missing database leaves 801 pending; the caller destroys
    // an object whose construction left an error.
    qxDatabase(const DatabaseSpec& spec, bool exclusive);
    ~qxDatabase() override;

    int typeCode() const override { return TypeDatabase; }
    const NobAttr& viewProcTable() const override;
    int viewMenuIndex() const override { return isLink() ? 63 : 52; }
    int procMenuIndex() const override { return isLink() ? 64 : 53; }
    int objectMenuIndex() const override { return isLink() ? 62 : 60; }
    nobject* makeView(int n, int report) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    void refreshContents() override;

    // Creates the database file or link (DBCREATE, DB of a missing one);
    // 1 on success, 0 with the error pending and nothing left behind.
    int open(int linkKind, const vstring& connection, const vstring& password, const vstring& databank);
    void getSpec(DatabaseSpec& out) const { out = spec_; }
    const DatabaseSpec& spec() const { return spec_; }
    int format() const { return spec_.type != 0 ? spec_.type : 1; }
    bool isLink() const { return linkKind == 1 || linkKind == 2; }

    // "format name: ALIAS - (path in lower case)".
    vstring titleText() const;
    // The listing changed: the window (when one shows the database) redraws.
    void updateWindow();
    // The library's summary of the database, or an empty text on failure.
    std::string summaryText();
    // "No errors were found in " and the path, or the errors the library found.
    std::string checkText();

    // Queries; each returns 1 when an error is pending afterwards (reported
    // first when report is set), else 0.
    int queryAll(int report);
    int easyQuery(int report);
    int advancedQuery(int report);
    // The EasyQuery from the filter the dialog confirmed: its patterns and
    // types give the condition, its display fields the further columns.
    int applyEasyQuery(const ObFilter& chosen, int report);
    // The advanced query from the dialog's record (its OK).
    int applyAdvancedQuery(const AdvQueryTransfer& record, int report);
    // Runs the query of the kind (0 all, 1 easy, 2 advanced) over the
    // columns, condition and order set: the listing is read again.
    int runQuery(int kind, int report);
    void buildQueryText();
    void markQueryOutOfDate();

    // Row upkeep.
    dbEntry* makeEntry(const char* name, int objectType, const char* description);
    void recordWritten(const char* name, int objectType, bool markOutOfDate);
    void addListingEntry(const vstring& name);
    // The rows whose names match the pattern ("*", "?", case ignored).
    void matchEntries(std::vector<dbEntry*>& out, const vstring& pattern) const;
    // Deletes in the database, then the matching rows.
    void deleteObjects(const vstring& pattern);
    // Removes the matching rows only (the records are already gone).
    void dropEntries(const vstring& pattern);
    // Takes the rows out of the selection and the listing and destroys
    // them; the query is then out of date.
    void removeRows(const std::vector<dbEntry*>& rows);
    void renameObject(const vstring& oldName, const vstring& newName);
    // Deletes the records of the rows by their exact names (never read as
    // patterns or split), then the rows; stops at the first failure with
    // the error pending, the rows deleted before it gone.
    void deleteRows(const std::vector<dbEntry*>& rows);
    // Reads the file statistics of the database (records, bytes of the
    // file, bytes packing would recover); zeros when the library has none.
    void readFileStats();
    // The file was renamed (DBRENAME): the object follows, and its alias
    // becomes one made from the new base name.
    void fileRenamed(const vstring& newPath);
    // The stored information of the first selected row in the object
    // display dialog (view 22); its Export button exports the selection.
    void displayObjectInfo();
    // Brings the selected rows into an open workfile or a new one (view 20).
    void exportSelected();
    // The CREATE command that proposes a workfile spanning the selected
    // series and groups; empty with the error pending.
    std::string workfileProposal();
    // Runs the proposal; the new current workfile, or null when none was made.
    nobject* createWorkfileFor();
    // The object alias map as an editable text (view 26): one
    // "NAME = RECORD" line per entry in name order; null with the error
    // pending when the database has no map.
    nobject* aliasMapView();
    // The cache and time-out settings of a link in the link options dialog
    // (view 27); OK stores what the dialog shows.
    void editLinkOptions();
    // Adds this database to the registry (view 28): the registry entry
    // dialog starts from its specification, and OK writes the registry
    // file; 80 in a program.
    void addToRegistry();
    // The record name the database keeps a row under: a row that shows a
    // workfile alias (class 3) maps back through the alias map.
    std::string recordNameOf(const dbEntry& row) const;

    // Lower-case names of the selected rows (all rows below 50 without a
    // selection), separated by two blanks.
    std::string selectedNamesText(std::size_t limit = 0x6000) const;

    // The stream on the database, connected for reading or writing; null
    // with the error pending.
    DBIOSpecification* connectedStream(bool forWriting);
    void closeStream();

    ObjectList<dbEntry> listing{300, true};
    ObFilter filter;
    std::vector<dbEntry*> selection; // the window's selected rows
    std::int32_t keepOpen = 0;
    std::int32_t needsQuery = 0;
    std::int32_t listingChanged = 0;
    std::int32_t extraColumns = 0;
    std::int32_t queryKind = 0;
    std::int32_t linkKind = -1;
    vstring queryText{"No Query"};
    vstring columns{"name, type"};
    vstring condition;
    vstring order{"name"};
    std::vector<int> columnCodes; // the widths of the further columns
    std::int32_t fileStats[3] = {}; // records, file bytes, packable bytes
    int createFailure = 0;        // the library's number when creating failed

  private:
    // The link kind of the connected stream's database (-1 for none).
    void readLinkKind();
    void destroyRows();
    void insertRow(dbEntry* row);
    // One row of a selection into the listing; false for a row without a
    // type word, which ends the listing.
    bool readRow(std::string_view row);
    DatabaseSpec spec_;
    std::unique_ptr<DBIOSpecification> stream_;
};

// The object alias map of a database as an editable text. Closing its
// window after edits asks "Changes have been made. Do you want to update
// the Alias Map?": No discards the edits; Yes reads the text, upper-cased,
// back into the map and saves it into the alias file. A text the map
// refuses, or a failed save, is reported and keeps the window open.
class AliasScreen : public TextObject {
  public:
    AliasScreen(int map, std::string mapName, std::string text);
    int queryClose() override;

  private:
    int map_;
    std::string mapName_;
    std::string shown_;
};

// The object display dialog ("ObjTextDisplay"): the heading (the
// database's path) over the stored information. Its Export to WF button
// answers 1, Exit 2.
struct ObjectDisplayRecord {
    vstring heading;
    vstring text;
};
extern ObjectDisplayRecord objectDisplayRecord;

class QXDBobjDisplayDialog : public ResourceDialog {
  public:
    QXDBobjDisplayDialog(const qxDatabase& database, const std::string& text);
    void setupWindow() override;
    const std::string& heading() const { return heading_; }

  private:
    std::string heading_;
    std::string text_;
};

// The export dialog ("DBExport"): the open workfiles, then "New Workfile";
// the position is the caller's, read and written by the dialog.
struct DatabaseExportRecord {
    std::vector<std::string> workfiles;
    std::int32_t position = 0;
};
extern DatabaseExportRecord databaseExportRecord;

class QXDBexportDialog : public ResourceDialog {
  public:
    explicit QXDBexportDialog(int* position);
    static QXDBexportDialog* active();
    void setupWindow() override;
    int execute() override;
    // A new choice in the list (notification 1): the position follows.
    void workfileSelectionChanged(int notification);

  private:
    int* position_;
};

// The open databases, in the order they were opened.
std::vector<qxDatabase*>& openDatabases();
// The open database of an alias or a path (letter case ignored); null when none.
qxDatabase* findOpenDatabase(const vstring& text);
// Destroys an open database (its window goes first); the pointer dies.
void closeDatabase(qxDatabase* database);
void closeAllDatabases();
// An opened database enters the recent-files list: a database file by its
// path, a database on a server by its alias when the registry has it.
// Nothing while an error is pending or a program runs.
void addRecentDatabase(const qxDatabase& database);
// Whether rows of the database are selected; otherwise the no-selection
// error is raised (unless one is pending) and reported.
bool selectionOrReport(const qxDatabase& database);

// The dialogs a database object runs; each returns 1 on OK. The advanced
// query runs its own dialog when none is set; the EasyQuery is the object
// filter dialog, which the window layer sets; without it the EasyQuery
// answers "not available".
struct DatabaseDialogs {
    int (*advancedQuery)(AdvQueryTransfer& record) = nullptr;
    int (*easyQuery)(ObFilter& filter) = nullptr;
};
DatabaseDialogs& databaseDialogs();

// The text a headless window shows of a database: the query text, then
// one line per row (name, type and the further columns).
std::string databaseViewText(qxDatabase& database);

// Tests stand for the user's break through the hook, called at each
// progress report of a listing, every so many seconds (0.5 by default).
extern void (*databaseListingProgressHook)(qxDatabase& database, int rows);
extern double databaseListingProgressSeconds;
