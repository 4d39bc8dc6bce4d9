// store_fetch_dialog.cpp - the dialogs that ask where an object is stored and what is fetched.
//
// One dialog class serves three resources: "QXDBStore" (one object of
// several: Yes, Yes to All, No, Cancel), "QXDBSingleStore" (one object: Yes,
// No) and "QXDBFetch" (OK, Cancel). The target list chooses a database
// (alias or path), for a fetch the search of the registered databases, or a
// folder of individual object files; the field above the names shows and
// takes what the target needs. `runStoreFetchDialog` fills the record,
// runs the dialog and gives back the names as the commands read them: for
// a database each name and a blank, for individual files each path in
// double quotes and a blank. Folders and database paths keep their letter
// case (a path opened must be the one typed); names show in the dialog
// case.
#include "database/store_fetch.h"

#include "core/file_names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/settings.h"
#include "core/text_utils.h"
#include "database/database_spec.h"
#include "ui/ui.h"

#include <string>
#include <vector>

StoreFetchRecord storeFetchRecord;
int storeFetchUseDatabase = 1;

namespace {

constexpr const char* DatabaseCaption = " &Database Alias or Path:";
constexpr const char* FolderCaption = " &Path for DB Files:";
constexpr const char* SearchText = "Database registry search order";
// Above this many names the dialog shows their count instead.
constexpr std::size_t CountShownAbove = 1500;
constexpr int BrowseButton = 1162;
constexpr const char* DatabaseFilter = "Database(*.qdb)|*.qdb|All files(*.*)|*.*|";
constexpr const char* ObjectFilter = "Data Bank(*.db)|*.db*|All files(*.*)|*.*|";
constexpr const char* ObjectFilesFilter = "Data Bank(*.db?)|*.db*|All files(*.*)|*.*|";

// Words of the names field, which may hold line breaks.
std::vector<std::string> blankWords(const std::string& s) {
    return quotedWords(s, true);
}

std::string clipped(const std::string& text, std::size_t limit) {
    return text.size() <= limit ? text : text.substr(0, limit);
}

std::string inDialogCase(const std::string& text) {
    return dialogLowerCase != 0 ? lowerCased(text) : upperCased(text);
}

// The folder of a path with its final separator; "" when it has none.
std::string folderOf(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

} // namespace

StoreFetchDialog::StoreFetchDialog(bool store, bool single, const std::string& database,
                                   const std::string& folder, const std::string& caption, bool* search)
    : ResourceDialog(ui::NoWindow, store ? (single ? "QXDBSingleStore" : "QXDBStore") : "QXDBFetch"),
      store_(store), database_(database), folder_(folder), caption_(caption), search_(search) {
    title = store ? "Store to DB" : "Fetch from DB";
}

StoreFetchDialog* StoreFetchDialog::active() {
    return dynamic_cast<StoreFetchDialog*>(ResourceDialog::current());
}

int StoreFetchDialog::individualIndex() const {
    return store_ ? 1 : 2;
}

void StoreFetchDialog::setupWindow() {
    ResourceDialog::setupWindow();
    StoreFetchRecord& r = storeFetchRecord;
    r.targets.clear();
    r.targets.push_back("Database");
    if (!store_) r.targets.push_back("Search Databases");
    r.targets.push_back("Individual .DB? files");
    if (!store_ && search_ != nullptr && *search_)
        r.target = 1;
    else
        r.target = storeFetchUseDatabase != 0 ? 0 : individualIndex();
    r.databaseCaption = vstring(storeFetchUseDatabase != 0 ? DatabaseCaption : FolderCaption);
    r.namesCaption = vstring(caption_.c_str());
    shown_ = -1;
    onTargetChange();
}

void StoreFetchDialog::onTargetChange() {
    StoreFetchRecord& r = storeFetchRecord;
    // What was typed for the kind shown so far stays with that kind.
    if (shown_ == 0) database_ = r.database.text();
    if (shown_ == individualIndex()) folder_ = r.database.text();
    const bool files = r.target == individualIndex();
    const bool searching = !store_ && r.target == 1;
    storeFetchUseDatabase = files ? 0 : 1;
    if (search_ != nullptr) *search_ = searching;
    r.searchChosen = searching ? 1 : 0;
    if (files) {
        r.databaseCaption = vstring(FolderCaption);
        r.database = vstring(clipped(folder_, StoreFetchRecord::DatabaseLength).c_str());
    } else {
        r.databaseCaption = vstring(DatabaseCaption);
        std::string text = searching ? std::string(SearchText) : database_;
        if (!searching && text.empty()) text = defaultDatabaseRecord().path.text();
        r.database = vstring(clipped(text, StoreFetchRecord::DatabaseLength).c_str());
    }
    shown_ = r.target;
}

void StoreFetchDialog::controlNotified(int id) {
    StoreFetchRecord& r = storeFetchRecord;
    if (id == 1163) {
        onTargetChange();
        return;
    }
    // Yes to All, No and Browse end the dialog with their own answer.
    if (id == ui::IdYesToAll || id == ui::IdNo || id == 1162) {
        if (id == 1162 && r.searchChosen != 0) return;
        r.pressed = id;
        r.closeForm = 1;
    }
}

int StoreFetchDialog::execute() {
    StoreFetchRecord& r = storeFetchRecord;
    setupWindow();
    const StoreFetchRecord before = r;
    r.pressed = 0;
    r.closeForm = 0;
    int result = ui::current().runDialog(resource_.text());
    // The form's own OK stands for Yes in the store dialogs; its other
    // buttons close it as OK and leave their answer in the record.
    if (result == ui::IdOk) {
        if (r.pressed != 0)
            result = r.pressed;
        else if (store_)
            result = ui::IdYes;
    }
    r.closeForm = 0;
    if (result == ui::IdCancel || result == ui::IdNo) {
        r.database = before.database;
        r.names = before.names;
    }
    // The kind of target the user ended with.
    const bool files = r.target == individualIndex();
    storeFetchUseDatabase = files ? 0 : 1;
    if (search_ != nullptr) *search_ = !store_ && r.target == 1;
    return result;
}

int runStoreFetchDialog(vstring& namesOut, vstring& database, bool& search, bool store, const vstring& namesIn,
                        const nobject* object, bool single) {
    std::string names = namesIn.text();
    std::string databaseText;
    std::string folder = currentDataFolder().text();
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    if (!database.empty()) {
        const vstring alias = databaseNameFor(database, false);
        databaseText = alias.empty() ? database.text() : alias.text();
        storeFetchUseDatabase = 1;
    } else if (!search) {
        storeFetchUseDatabase = 0;
    }
    std::string caption = store ? "Store object as" : "Objects to fetch";
    if (store && object != nullptr) {
        const std::string objectName = object->isNamed() ? object->nameText() : "Untitled";
        caption = "Store " + upperCased(objectName).substr(0, 24) + " as:";
        if (!names.empty()) {
            vstring name, db;
            if (parseStoreFetchName(vstring(names.c_str()), name, db)) {
                names = name.text();
                if (!db.empty()) {
                    databaseText = db.text();
                    storeFetchUseDatabase = 1;
                }
            } else {
                const std::string typed = namesIn.text();
                const std::string dir = folderOf(typed);
                vstring base(typed.c_str());
                toBaseName(base);
                names = base.text();
                if (!dir.empty()) {
                    folder = dir;
                    storeFetchUseDatabase = 0;
                }
            }
        } else if (!object->isNamed()) {
            names = "untitled";
        }
    }
    // Many names are set aside: the dialog shows their count.
    const std::vector<std::string> given = blankWords(names);
    const bool setAside = given.size() > CountShownAbove;

    StoreFetchRecord& r = storeFetchRecord;
    r = StoreFetchRecord{};
    const std::string shownNames = setAside ? std::to_string(given.size()) + " objects" : inDialogCase(names);
    r.names = vstring(clipped(shownNames, StoreFetchRecord::NamesLength).c_str());
    if (!databaseText.empty()) {
        // A registered alias shows as its path.
        DBSpec* found = nullptr;
        vstring copy(databaseText.c_str());
        found = findDatabaseSpec(copy);
        if (found != nullptr && !found->path.empty()) databaseText = found->path.text();
    }
    bool searching = search;
    int answer = 0;
    for (;;) {
        answer = runModalDialog(
            new StoreFetchDialog(store, single, databaseText, folder, caption, store ? nullptr : &searching),
            false);
        if (errorPending()) answer = ui::IdCancel;
        if (answer != BrowseButton) break;
        // Browse: a database file for a database target; object files
        // otherwise (several for a fetch), which give the folder and names.
        const bool toDatabase = storeFetchUseDatabase != 0;
        if (toDatabase) databaseText = r.database.text();
        else folder = r.database.text();
        const std::string typedNames = r.names.text();
        ui::FileDialogRequest request;
        request.open = !store || toDatabase;
        request.multiple = !store && !toDatabase;
        request.filters = toDatabase ? DatabaseFilter : store ? ObjectFilter : ObjectFilesFilter;
        request.folder = toDatabase ? std::string_view() : std::string_view(folder);
        const std::string proposal = store && !toDatabase ? lowerCased(typedNames) : std::string();
        request.name = proposal;
        request.title = request.open ? "Open" : "SaveAs";
        ui::FileDialogAnswer chosen;
        const int button = ui::current().runFileDialogEx(request, chosen);
        if (button == ui::IdOk && !chosen.paths.empty()) {
            if (toDatabase) {
                databaseText = chosen.paths.front();
            } else {
                folder = folderOf(chosen.paths.front());
                std::string list;
                for (const std::string& path : chosen.paths) {
                    std::string base = path.substr(folderOf(path).size());
                    // A stored object's name leaves its extension behind.
                    if (store) base = base.substr(0, base.find_last_of('.'));
                    list += base + " ";
                }
                names = trimmedText(list);
            }
        } else {
            names = typedNames;
        }
        r = StoreFetchRecord{};
        r.names = vstring(clipped(inDialogCase(names), StoreFetchRecord::NamesLength).c_str());
    }
    if (answer != ui::IdOk && answer != ui::IdYes && answer != ui::IdYesToAll) {
        namesOut = vstring();
        return answer;
    }
    search = searching;
    const bool toDatabase = storeFetchUseDatabase != 0;
    std::string text = trimmedText(r.database.text());
    std::vector<std::string> words =
        setAside && std::string(r.names.text()) == shownNames ? given : blankWords(r.names.text());
    std::string out;
    if (toDatabase && !searching) {
        if (text.empty()) {
            raiseError(err::NoDatabaseSpecified);
            namesOut = vstring();
            return answer;
        }
        database = databaseNameFor(vstring(text.c_str()), true);
    } else if (searching) {
        database = vstring();
    } else {
        if (!text.empty() && text.back() != '/' && text.back() != '\\') text += '/';
        database = vstring();
    }
    for (const std::string& word : words) {
        if (toDatabase)
            out += word + " ";
        else
            out += "\"" + text + lowerCased(word) + "\" ";
    }
    if (errorPending()) out.clear();
    namesOut = vstring(trimmedText(out).c_str());
    return answer;
}
