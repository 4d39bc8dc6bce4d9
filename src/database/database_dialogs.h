// database_dialogs.h - the dialogs that describe a database, edit the registry and ask for a user.
//
// `DBSpecDialog` edits one `DBSpecTransfer` in one of four layouts: a
// database file ("NewDBFile"), a database on a server ("NewDBServer"), a
// link with a local cache ("NewLink") and a registry entry
// ("qxdbRegEntry"). Choosing a format of another kind, browsing for a file
// or picking a registered database closes the dialog with 1177, and
// `runDatabaseSpecDialog` opens it again in the layout that now fits, with
// the values entered so far. After OK a new password of a file database is
// typed a second time (`UserIDDialog` in its verify form).
//
// `qxDBRegDialog` lists the registry's entries and changes them in memory:
// add, edit, remove, move to the top of the search order, switch the
// search flag; its check box and radio buttons set the two search settings.
// `editDatabaseRegistry` writes the file after OK and reads it back in
// every case, so Cancel loses what the dialog changed. The browse form of
// the same dialog ("qxdbRegBrowse") lets the specification dialog pick a
// registered database.
//
// Passwords stay in memory: the registry file never holds one, and the
// dialogs show a password field's text only to the window layer's
// password edit.
#pragma once

#include "core/dialogs.h"
#include "core/io_specification.h"
#include "core/vstring.h"
#include "database/database_spec.h"

#include <cstdint>
#include <string>
#include <vector>

// The description of a database as the specification dialog edits it.
struct DBSpecTransfer {
    char path[129] = {};
    char server[129] = {};
    char user[65] = {};
    char password[65] = {};
    char alias[17] = {};
    std::int32_t search = 0;
    char databank[129] = {};
    char connection[129] = {};
    std::int32_t format = 0;
    std::int32_t linkKind = -1;

    void fromSpec(const DBSpec& spec);
    DBSpec toSpec() const;
};

// The format codes of the list, in its order.
inline constexpr int DatabaseFormatOrder[] = {1, 3, 15, 10, 2, 11, 4, 7, 5, 6, 8, 12};

// What the window layer shows of the specification dialog while it is up.
struct DBSpecFormState {
    std::vector<std::string> formatNames;
    std::int32_t formatPosition = 0;
    bool serverEnabled = false;
    bool userEnabled = false;
    bool passwordEnabled = false;
    int closeWith = 0; // a button that closes the form (1177), 0 none
};

class DBSpecDialog : public ResourceDialog {
  public:
    // Modes: 0 open, 1 new database, 2 copy destination, 3 registry entry.
    DBSpecDialog(const char* resource, DBSpecTransfer& record, int mode);
    static DBSpecDialog* active();
    void setupWindow() override;
    int execute() override;
    // A control notified while the form is up: 1177 the format list (its
    // position in the form state), 1178 Browse Files, 1182 Browse
    // Registry, 1170 Add to Registry.
    void controlNotified(int id);
    void enableFields();

    DBSpecTransfer& record() { return record_; }
    DBSpecFormState& form() { return form_; }
    int mode() const { return mode_; }
    // The table position of a list position (the left-out formats skipped).
    int formatAtListPosition(int position) const;

  private:
    void formatChosen();
    void browseFiles();
    void browseRegistry();
    void addToRegistry();
    DBSpecTransfer& record_;
    int mode_;
    DBSpecFormState form_;
};

// Runs the specification dialog until it ends (see the file comment);
// 1 for OK, else the button that ended it.
int runDatabaseSpecDialog(DBSpecTransfer& record, int mode);

// ---- user identification ----

// The fields of the user identification dialog: password (1300), user
// name (1301) and the line about the database (1302).
struct UserIdRecord {
    char password[33] = {};
    char user[33] = {};
    vstring databaseLine;
};
extern UserIdRecord userIdRecord;

class UserIDDialog : public ResourceDialog {
  public:
    // "UserIDDlg" (user first) or "PasswordDlg" (password first).
    UserIDDialog(const char* resource, const vstring& databaseName, bool verify);
    void setupWindow() override;
    int execute() override;

  private:
    vstring databaseName_;
    bool verify_;
};

// Asks for the user name and password of a database: the password-first
// form when the library refused the password, else the user-first form.
// On OK both take the fields and the result is 1; otherwise they are left
// as they were and the result is 0.
int askUserAndPassword(vstring& user, vstring& password, const vstring& databaseName, bool refused);

// ---- link options ----

// The fields of the link options dialog ("LinkOptions"): days before
// cached objects are refreshed (1850), the cache's size limit in
// kilobytes (1851), the connect and conversation time-outs in seconds
// (1854, 1855); eight characters each.
struct LinkOptionsRecord {
    char days[9] = {};
    char kilobytes[9] = {};
    char connect[9] = {};
    char conversation[9] = {};
};
extern LinkOptionsRecord linkOptionsRecord;

// The link options of one database link; its buttons 1852 (Reset Cache
// Now) and 1853 (Reset & Clear Cache Now) act at once on the link's stream
// while the dialog stays up.
class LinkOptionsDialog : public ResourceDialog {
  public:
    explicit LinkOptionsDialog(DBIOSpecification& stream);
    static LinkOptionsDialog* active();
    int execute() override;
    void controlNotified(int id);
    void resetCache();
    void clearCache();

  private:
    void onCache(int (*call)(int handle));
    DBIOSpecification& stream_;
};

// A field read as the dialog's number: leading blanks and a sign, then
// digits up to the first other character; no digits give 0.
int linkOptionValue(const char* field);

// ---- the registry dialog ----

// "ALIAS = [server]path (format label) [search]"; empty past the entries.
std::string registryEntryText(const qxDBRegistry& registry, int i);
// " (" + the format's label + ")", empty for a format the library does not know.
std::string registryFormatLabel(int format);

// The record of the registry dialog while it is up: the search settings,
// the list's lines and its selection.
struct RegistryDialogRecord {
    std::int32_t search = 0;
    std::int32_t atStart = 0;
    std::int32_t atEnd = 0;
    std::int32_t notIncluded = 0;
    std::vector<std::string> lines;
    std::int32_t selected = 0;
    int closeWith = 0; // 1183 or 1184 when a button closed the form
};
extern RegistryDialogRecord registryDialogRecord;

class qxDBRegDialog : public ResourceDialog {
  public:
    qxDBRegDialog(int* index, const char* resource);
    static qxDBRegDialog* active();
    void setupWindow() override;
    int execute() override;
    // A control notified: 1812 add, 1813 edit, 1814 remove, 1817 toggle the
    // search flag, 1819 move to the top, 1815 a new selection (the record's),
    // 1184 select and 1183 edit the registry (both close the form).
    void controlNotified(int id);
    void fillList();

  private:
    int* index_;
};

// Runs the registry dialog on the registry (see the file comment) and
// returns the index it left selected.
int editDatabaseRegistry(qxDBRegistry& registry, int index);
