// nobject_database.cpp - storing an object in a database, measuring its stored form, small forms.
//
// An object enters a database as one blob that holds it in the single-object
// file format of the record layer (work_io_file.h): the same bytes that a
// single-object file of the object holds. The target is "DATABASE::NAME";
// the blob takes NAME, upper-cased. A target without a database is the path
// of an individual object file (storeToObjectFile).
#include "core/nobject.h"

#include "core/dates.h"
#include "core/file_names.h"
#include "core/object.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "core/work_io_file.h"


#include <cctype>
#include <string>

namespace {

vstring upperOf(const vstring& text) {
    std::string s = text.text();
    for (char& ch : s)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return vstring(s.c_str());
}

// Writes the object's records into the open file and closes it. Every
// object keeps the date base of the workfile it came from, so that a fetch
// can hold it in a workfile of that base.
void writeObjectRecords(nobject& item, workIOFile& file) {
    const ActiveWorkfile* active = activeWorkfile;
    if (active != nullptr && active->dateBase() != nullptr) {
        file.setDateRange(*active->dateBase());
        file.setObservationCount(active->observationCount());
    } else {
        file.setDateRange(basedate());
        file.setObservationCount(0);
    }
    const int index = saveRecords(item, file);
    file.setRootIndex(index);
    file.finish();
}

} // namespace

int nobject::store(obHolder*, const vstring& target, int flag) {
    if (errorPending()) return 0;
    vstring name, database;
    splitDatabaseName(target, name, database);
    if (database.empty() && target.findNth("::", 1) < 0) return storeToObjectFile(target, flag);
    if (database.empty()) database = vstring("_DEF_DB_");
    name = upperOf(trimString(name));
    const int mode = flag != 0 ? 2 : 1;
    // An unnamed object borrows the stored name for the write.
    const bool borrowed = !isNamed();
    if (borrowed) setNameText(name, 0);
    if (errorPending()) return 0;
    {
        // An object that carries others with it (more directory room than
        // its own records need) is written with its directory, so that each
        // carried object keeps its entry; any other as a single-object file.
        const int room = storeDirectoryRoom();
        workIOFile file(name, mode, room, &database, this, room > 5 ? 0 : 1);
        if (!errorPending()) {
            writeObjectRecords(*this, file);
        }
    }
    if (borrowed && block != nullptr) header()->name[0] = '\0';
    return errorPending() ? 0 : 1;
}

int nobject::storeToObjectFile(const vstring& path, int flag) {
    if (errorPending()) return 0;
    // The file holds this object alone, under its own name, in the record
    // format of workfile files, so that the workfile reader finds it by name.
    // An unnamed object borrows the file's base name for the write.
    const bool borrowed = !isNamed();
    if (borrowed) {
        vstring base(path);
        toBaseName(base);
        setNameText(upperOf(trimString(base)), 0);
    }
    if (errorPending()) return 0;
    {
        const int room = storeDirectoryRoom();
        workIOFile file(path, flag != 0 ? 2 : 1, room, nullptr, this, 0);
        if (!errorPending()) {
            writeObjectRecords(*this, file);
        }
    }
    if (borrowed && block != nullptr) header()->name[0] = '\0';
    return errorPending() ? 0 : 1;
}

std::int64_t nobject::storedSize(int singleObject) {
    return measureStoredSize(*this, singleObject);
}

// The extraction copy of a class without one of its own: a copy of the
// whole object under its name in the new (active) workfile; the sample does
// not apply.
nobject* nobject::extractCopy(sample&, int) {
    if (errorPending() || !isNamed()) return nullptr;
    const vstring ownName(nameText());
    return copy(ownName);
}
