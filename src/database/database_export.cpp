// database_export.cpp - the object display of a database row and the export of rows into a workfile.
//
// The display dialog shows what the database keeps about one object; its
// Export to WF button starts the export of the selected rows. The export
// asks which open workfile receives them, or offers a new workfile, for
// which it first looks up the frequency and dates of every selected series
// and group and proposes a CREATE command that spans them all. The objects
// then travel as a FETCH from the database. The names go to the fetch as a
// list, one record name each, so that a stored name holding blanks or
// pattern characters is never read as several names or as a pattern; the
// command line shown keeps the usual FETCH text.
#include "database/database_object.h"
#include "database/store_fetch.h"

#include "core/dates.h"
#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "core/wildcard.h"
#include "platform/database.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace qx = platform::qxdb;

ObjectDisplayRecord objectDisplayRecord;
DatabaseExportRecord databaseExportRecord;

namespace {

// Paths up to this length get "Database: " in front in the display heading.
constexpr std::size_t ShortPathLength = 34;

std::string trimmedText(const std::string& s) {
    const std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The code of a frequency letter as the listing keeps it; -1 for none.
int frequencyCodeOfLetter(char letter) {
    switch (letter) {
    case 'A': return FreqAnnual;
    case 'Q': return FreqQuarterly;
    case 'M': return FreqMonthly;
    case 'W': return FreqWeekly;
    case 'D':
    case '5': return FreqDaily5;
    case '7': return FreqDaily7;
    case 'U': return FreqUndated;
    case 'S': return FreqSemiannual;
    default: return -1;
    }
}

// The stored information as the library words it, its "Type: " line
// given the type word ("Series") for the type code the library writes.
std::string withTypeWord(const std::string& text) {
    const std::string key = "Type: ";
    const std::size_t at = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key);
    if (at == std::string::npos) return text;
    const std::size_t from = at == 0 ? key.size() : at + 1 + key.size();
    std::size_t end = from;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == from) return text;
    const char* typeWord = typeCodeText(std::atoi(text.substr(from, end - from).c_str()));
    if (typeWord == nullptr || *typeWord == '\0') return text;
    std::string word = lowerCased(typeWord);
    word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    return text.substr(0, from) + word + text.substr(end);
}

// The name the database keeps a row under (its alias map may rename it).
std::string storedNameOf(const dbEntry& row) {
    return row.nameText();
}

} // namespace

bool selectionOrReport(const qxDatabase& database) {
    if (!database.selection.empty()) return true;
    raiseErrorIfNone(err::NoObjectSelected);
    reportError();
    return false;
}

// ---- dialogs ----

QXDBobjDisplayDialog::QXDBobjDisplayDialog(const qxDatabase& database, const std::string& text)
    : ResourceDialog(ui::NoWindow, "ObjTextDisplay"), text_(text) {
    title = "Object Description";
    const std::string path = database.spec().path.text();
    heading_ = !path.empty() && path.size() <= ShortPathLength ? "Database: " + path : path;
}

void QXDBobjDisplayDialog::setupWindow() {
    setupCenteredDialog(*this);
    objectDisplayRecord.heading = vstring(heading_.c_str());
    objectDisplayRecord.text = vstring(text_.c_str());
}

QXDBexportDialog::QXDBexportDialog(int* position) : ResourceDialog(ui::NoWindow, "DBExport"), position_(position) {
    title = "Database Export";
}

QXDBexportDialog* QXDBexportDialog::active() {
    return dynamic_cast<QXDBexportDialog*>(ResourceDialog::current());
}

void QXDBexportDialog::setupWindow() {
    setupCenteredDialog(*this);
    DatabaseExportRecord& r = databaseExportRecord;
    r.workfiles.clear();
    *position_ = 0;
    const workfile* current = currentWorkfile();
    for (int i = 0; i < WorkfileList::count(); ++i) {
        const workfile* wf = WorkfileList::at(i);
        r.workfiles.push_back(wf != nullptr ? upperCased(wf->nameText()) : std::string());
        if (wf != nullptr && wf == current) *position_ = i;
    }
    r.workfiles.push_back("New Workfile");
    r.position = *position_;
}

void QXDBexportDialog::workfileSelectionChanged(int notification) {
    if (notification != 1) return;
    const int last = static_cast<int>(databaseExportRecord.workfiles.size()) - 1;
    *position_ = std::clamp(static_cast<int>(databaseExportRecord.position), 0, std::max(last, 0));
}

int QXDBexportDialog::execute() {
    setupWindow();
    const int result = ui::current().runDialog(resource_.text());
    workfileSelectionChanged(1);
    return result;
}

// ---- the database's side ----

void qxDatabase::displayObjectInfo() {
    if (errorPending() || !selectionOrReport(*this)) return;
    const dbEntry* row = selection.front();
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) {
        reportError();
        return;
    }
    std::string text;
    if (qx::get_record_info_by_name(s->handle(), storedNameOf(*row), text, "\r\n") != 0) s->reportLibraryError();
    closeStream();
    if (errorPending()) {
        reportError();
        return;
    }
    if (runModalDialog(new QXDBobjDisplayDialog(*this, withTypeWord(text)), false) == ui::IdOk)
        exportSelected();
}

void qxDatabase::exportSelected() {
    if (errorPending() || !selectionOrReport(*this)) return;
    int position = 0;
    if (runModalDialog(new QXDBexportDialog(&position), false) != ui::IdOk) return;
    std::vector<std::string> names;
    for (const dbEntry* row : selection)
        names.push_back(storedNameOf(*row));
    if (!errorPending()) {
        if (position < WorkfileList::count()) {
            WorkfileList::activate(position);
            fetchListedObjects(names, vstring(nameText()));
        } else if (createWorkfileFor() != nullptr) {
            fetchListedObjects(names, vstring(nameText()));
        }
    }
    if (errorPending()) reportError();
}

std::string qxDatabase::workfileProposal() {
    if (errorPending()) return std::string();
    if (selection.empty()) {
        raiseError(err::NoObjectSelected);
        return std::string();
    }
    DBIOSpecification* s = connectedStream(false);
    if (s == nullptr) return std::string();
    int counts[8] = {};
    int dated = 0;
    long first = 9999999;
    long last = 0;
    for (const dbEntry* row : selection) {
        const std::string name = storedNameOf(*row);
        if (row->objectType != TypeSeries && row->objectType != TypeGroup && row->objectType != 30 &&
            row->objectType != 34)
            continue;
        std::string found;
        if (qx::select_record_by_name(s->handle(), "freq,start,end", name, found, ",") != 0) {
            s->reportLibraryError();
            closeStream();
            return std::string();
        }
        setStatusLineText(("Lookup " + name).c_str());
        const std::vector<std::string> fields = splitAtSeparator(trimmedText(found), ',');
        const std::string frequency = fields.empty() ? std::string() : trimmedText(fields[0]);
        std::string start = fields.size() > 1 ? trimmedText(fields[1]) : std::string();
        std::string end = fields.size() > 2 ? trimmedText(fields[2]) : std::string();
        const int code = frequency.empty() ? -1 : frequencyCodeOfLetter(frequency[0]);
        if (code >= 0 && code < 8) ++counts[code];
        if (code == FreqAnnual || code == FreqQuarterly || code == FreqMonthly || code == FreqSemiannual) {
            start = start.substr(0, 4);
            end = end.substr(0, 4);
            ++dated;
        } else if (code == FreqWeekly || code == FreqDaily5 || code == FreqDaily7) {
            start = start.size() > 4 ? start.substr(start.size() - 4) : start;
            end = end.size() > 4 ? end.substr(end.size() - 4) : end;
            ++dated;
        } else {
            start.clear();
            end.clear();
        }
        if (!start.empty()) first = std::min(first, std::strtol(start.c_str(), nullptr, 10));
        if (!end.empty()) last = std::max(last, std::strtol(end.c_str(), nullptr, 10));
    }
    closeStream();
    std::string command = "CREATE(?) ";
    if (dated > 0 && first > 1000 && last < 2500) {
        static const struct {
            int code;
            const char* word;
        } order[] = {{FreqAnnual, "A "},   {FreqSemiannual, "S "}, {FreqQuarterly, "Q "}, {FreqMonthly, "M "},
                     {FreqWeekly, "W "},   {FreqDaily5, "D "},     {FreqDaily7, "7 "}};
        for (const auto& f : order) {
            if (counts[f.code] == 0) continue;
            command += f.word;
            break;
        }
        command += std::to_string(first) + " " + std::to_string(last);
    }
    return command;
}

nobject* qxDatabase::createWorkfileFor() {
    const std::string command = workfileProposal();
    if (errorPending()) {
        reportError();
        return nullptr;
    }
    workfile* before = currentWorkfile();
    if (commandServices().executeLine == nullptr) {
        raiseErrorIfNone(err::NotYetImplemented);
        reportError();
        return nullptr;
    }
    commandServices().executeLine(command.c_str());
    if (errorPending()) reportError();
    workfile* after = currentWorkfile();
    return after != before ? after : nullptr;
}
