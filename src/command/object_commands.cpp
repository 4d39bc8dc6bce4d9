// object_commands.cpp - DELETE, COPY and RENAME of objects by name and by pattern.
//
// The three commands take lists of names, and names may carry the wildcards
// "*" and "?". A plain name that matches nothing is an error (6, "is not
// defined"); a pattern that matches nothing is passed over in silence. The
// objects a name or pattern stands for are collected first and handled one
// by one afterwards, so that renaming or deleting never disturbs the walk of
// the workfile's sorted list. COPY and RENAME with patterns derive each new
// name from the old one: what the source pattern's wildcards match goes into
// the destination pattern's wildcards (renameByPattern).
//
// The coefficient vector C, the series RESID and the hidden constant series
// belong to the workfile: DELETE passes over them (outside programs it says
// so once at the end, error 11 naming "C and RESID"), RENAME refuses them.
//
// A name written db::name (or any name with the option "D=") addresses a
// database: DELETE removes stored objects (a pattern in one search), COPY
// stores workfile objects into a database or fetches them out of one (or
// out of an open workfile or a workfile file named before "::", converting
// between frequencies), or copies records from one database into another;
// RENAME renames records inside a database.
#include "command/command_interpreter.h"
#include "command/command_services.h"

#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/file_names.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/shell_services.h"
#include "core/views.h"
#include "core/wildcard.h"
#include "database/database_spec.h"
#include "database/store_fetch.h"
#include "platform/files.h"
#include "shell/base_window.h"
#include "ui/ui.h"
#include "workfile/frequency_conversion.h"
#include "workfile/workfile.h"
#include "workfile/workfile_io.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cstring>

namespace {

// Names in a row that run with the window refresh held back.
constexpr int DeleteRefreshRun = 24;

bool equalsNoCase(const vstring& a, const char* b) {
    const char* p = a.text();
    for (; *p != '\0' && *b != '\0'; ++p, ++b) {
        const auto x = static_cast<unsigned char>(*p);
        const auto y = static_cast<unsigned char>(*b);
        if (std::toupper(x) != std::toupper(y)) return false;
    }
    return *p == *b;
}

bool hasDatabasePart(const vstring& text) {
    return std::strstr(text.text(), "::") != nullptr;
}

void refreshWorkfileViews() {
    if (TBaseWindow* window = currentWorkfileWindow()) TBaseWindow::refreshViews(window);
}

// The objects of the active workfile that the name or pattern stands for. A
// plain name that matches nothing raises 6; a pattern is silent.
void collectNamed(objectList& into, const vstring& pattern) {
    addMatchingObjects(into, pattern.text(), 0, false, !hasWildcardChars(pattern.text()));
}

// The token the arguments' reader has just returned, with its database
// part before "::" as it was typed: the language upper-cases its arguments,
// and a database path keeps its letter case when its file is opened. The
// token as it is when the typed text does not hold it at that place.
vstring typedDatabaseToken(const CommandInterpreter& ci, const vstring& token) {
    const std::string upper = token.text();
    const std::size_t sep = upper.find("::");
    if (sep == std::string::npos || sep == 0) return token;
    const std::string typed = ci.rawArgs.text();
    const int at = ci.args.previous();
    if (ci.rawArgs.length() != ci.args.length() || at < 0 ||
        static_cast<std::size_t>(at) + upper.size() > typed.size())
        return token;
    const std::string piece = typed.substr(static_cast<std::size_t>(at), upper.size());
    if (upperCased(piece) != upperCased(upper)) return token;
    return vstring((piece.substr(0, sep) + upper.substr(sep)).c_str());
}

// The value of the option "D=" as typed (a path keeps its case).
vstring typedDatabaseOption(const CommandInterpreter& ci) {
    const vstring upper(ci.optionValue('D'));
    if (upper.empty()) return upper;
    for (const vstring& option : ci.rawOptions) {
        const std::string o = option.text();
        const std::size_t eq = o.find('=');
        if (eq == std::string::npos) continue;
        std::string value = o.substr(eq + 1);
        value.erase(0, value.find_first_not_of(' '));
        value.erase(value.find_last_not_of(' ') + 1);
        if (upperCased(value) == upperCased(upper.text())) return vstring(value.c_str());
    }
    return upper;
}

// The name of the database a name addresses: its own "db::" part, or the
// default database of the option "D=".
vstring databaseOf(const vstring& token, vstring& name, const vstring& defaultDatabase) {
    vstring database;
    splitDatabaseName(token, name, database);
    if (database.empty() && !hasDatabasePart(token)) database = defaultDatabase;
    return database;
}

// The copy replace mode that storing a named result reads.
void setCopyReplaceMode(bool overwrite) {
    copyManyFlag = true;
    replaceAnswer = overwrite ? ui::IdYesToAll : ui::IdYes;
}

// The answer goes back to Yes as well, so that an overwrite copy does not
// make a later single copy replace without asking.
void clearCopyReplaceMode() {
    copyManyFlag = false;
    replaceAnswer = ui::IdYes;
}

// The name the question and messages use for an object.
vstring displayName(const nobject& item) {
    if (item.isNamed()) return vstring(item.nameText());
    vstring text("untitled ");
    text.append(vstring(item.typeName()));
    return text;
}

// Deletes one object of the workfile: its window closes first (taking the
// entry out of the workfile fires no window hook), then the workfile deletes
// it, handing it to a running program's frame when it belongs there.
void deleteOne(workfile& wf, nobject& item) {
    if (item.header() != nullptr && item.header()->window != nullptr &&
        windowServices().closeObjectWindows != nullptr)
        windowServices().closeObjectWindows(&item);
    if (!item.isNamed()) {
        // An untitled object lives in its window only; closing it took the object.
        return;
    }
    const vstring name(item.nameText());
    wf.deleteObject(name.text(), 0, true);
}

// Deletes what the pattern names from the workfile; `answer` is the button
// state shared by all names of the command. Leaves the internal code 500
// pending when a reserved object was passed over outside a program.
void deleteFromWorkfile(CommandInterpreter& ci, const vstring& pattern, int& answer) {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    objectList found(0, false);
    if (equalsNoCase(pattern, "Untitled") && ci.currentObject != nullptr)
        found.insert(ci.currentObject, false);
    else
        collectNamed(found, pattern);
    if (errorPending()) return;
    bool reservedSkipped = false;
    for (int i = 0; i < found.count && !errorPending() && answer != ui::IdCancel; ++i) {
        if (pumpMessages() != 0) break;
        auto* item = dynamic_cast<nobject*>(found.at(i));
        if (item == nullptr) continue;
        if (item->isWorkfileBuiltin()) {
            reservedSkipped = true;
            continue;
        }
        if (!ci.programRunning() && answer != ui::IdYesToAll) {
            vstring message("Delete ");
            message.append(displayName(*item));
            message.appendText(" from workfile?");
            answer = askQuestion("YANCQuestion", message);
        }
        if (answer != ui::IdYes && answer != ui::IdYesToAll) continue;
        deleteOne(*wf, *item);
        if (answer != ui::IdYesToAll) refreshWorkfileViews();
    }
    if (answer == ui::IdYesToAll) refreshWorkfileViews();
    if (reservedSkipped && !ci.programRunning() && !errorPending()) raiseError(err::InternalError);
}

// New names for the objects of a workfile copy or rename: the destination, or
// for a pattern the name derived from the object's own. False with an error.
bool targetName(const nobject& item, const vstring& source, const vstring& destination,
                bool pattern, vstring& target) {
    if (!pattern) {
        target = destination;
        return true;
    }
    return renameByPattern(vstring(item.nameText()), target, source, destination) != 0;
}

// True when the destination of a copy may be used: wildcards only, or a
// database part without a name, keep the source names; any other wildcard
// raises 480, and the name part must be a legal name (17).
bool checkCopyDestination(const vstring& destination) {
    vstring text(destination);
    bool stripped = false;
    while (text.length() > 0 &&
           (text[text.length() - 1] == '*' || text[text.length() - 1] == '?')) {
        text = vstring(text.text(), text.length() - 1);
        stripped = true;
    }
    if (text.empty()) return true;
    vstring name;
    vstring database;
    splitDatabaseName(text, name, database);
    if (hasDatabasePart(text) && name.empty()) return true;
    if (stripped || hasWildcardChars(text.text())) {
        raiseErrorTexts(err::WildcardNotAllowed, "", "in Copy destination.");
        return false;
    }
    return checkObjectName(name, true) == 0;
}

void copyWithinWorkfile(CommandInterpreter& ci, const vstring& source, const vstring& destination,
                        bool overwrite) {
    objectList found(0, false);
    if (source.empty() && ci.currentObject != nullptr &&
        ci.currentObject->typeCode() != TypeWorkfile)
        found.insert(ci.currentObject, false);
    else
        collectNamed(found, source);
    if (errorPending() || found.count == 0) return;
    const bool pattern = hasWildcardChars(source.text()) || hasWildcardChars(destination.text());
    if (pattern || overwrite)
        setCopyReplaceMode(overwrite);
    else
        clearCopyReplaceMode();
    for (int i = 0; i < found.count && !errorPending(); ++i) {
        auto* item = dynamic_cast<nobject*>(found.at(i));
        if (item == nullptr) continue;
        vstring target;
        if (!targetName(*item, source, destination, pattern, target)) break;
        if (!checkCopyDestination(target)) break;
        target.toUpperOutsideQuotes();
        // A copy of an object onto itself does nothing.
        if (!target.empty() && item->isNamed() && equalsNoCase(target, item->nameText())) break;
        nobject* made = item->copy(target);
        if (made != nullptr && made != item && !made->isNamed() && !errorPending())
            made->show(0, 1);
        refreshWorkfileViews();
    }
    clearCopyReplaceMode();
}

// A source written "wf::name" whose part before "::" names no database
// file: an open workfile or a workfile file of that name, whose object comes
// through a holding workfile, converted to the active workfile's frequency
// by the C= option or its own method word. An object that is not there is
// 182. False, with no error pending, when the source is no workfile
// either (a pattern, a database destination, no such workfile): the
// database's own error then stands.
bool copyFromWorkfileSource(CommandInterpreter& ci, const vstring& source,
                            const vstring& destination) {
    vstring name;
    vstring database;
    splitDatabaseName(source, name, database);
    if (name.empty() || database.empty() || hasWildcardChars(name.text())) return false;
    if (!checkCopyDestination(destination)) return true;
    vstring target(destination);
    if (hasWildcardChars(target.text())) target = vstring();
    if (hasDatabasePart(target)) return false;
    const vstring letters(ci.optionValue('C'));
    const std::uint16_t word = letters.empty() ? 0 : parseConversionOptions(letters);
    if (errorPending()) return true;
    HelperWF* held = fetchFromWorkfile(name, database, target.empty() ? nullptr : &target);
    if (held == nullptr) {
        if (pendingErrorCode() == err::WasNotFound) return true;
        clearError();
        return false;
    }
    HelperWF::moveIntoWorkfile(held, word, database);
    refreshWorkfileViews();
    return true;
}

// A "DB::NAME" source names a database, not an open workfile, when its
// database text is the default database or names a database file that exists.
bool sourceIsDatabase(const vstring& source) {
    vstring name, database;
    splitDatabaseName(source, name, database);
    if (database.empty()) return true;
    if (WorkfileList::findByName(database) != nullptr) return false;
    const DBSpec* spec = resolveDatabaseSpec(database, nullptr, 0);
    const bool found = !spec->path.empty() && platform::fileExists(spec->path.text());
    releaseTemporaryDatabases();
    return found;
}

// COPY DB::X NEW (patterns in both): the stored objects under new names.
void copyFromDatabaseSource(CommandInterpreter& ci, const vstring& source, const vstring& destination,
                            bool overwrite) {
    copyFromDatabase(databaseCommandOf(ci), source, destination, overwrite);
    refreshWorkfileViews();
}

// Each object the source names is stored under the destination's name in
// its database ("DB::" alone, or a pattern, keeps or renames by the source
// names), as STORE stores it: with O every object is replaced, otherwise a
// program merges a series into a stored one and replaces anything else.
void copyToDatabase(const vstring& source, const vstring& destination, bool overwrite) {
    objectList found(0, false);
    collectNamed(found, source);
    if (errorPending()) return;
    if (!checkCopyDestination(destination)) return;
    vstring destName;
    vstring database;
    splitDatabaseName(destination, destName, database);
    const bool pattern = hasWildcardChars(source.text()) || hasWildcardChars(destName.text());
    int answer = overwrite ? StoreAnswerAll : StoreAnswerMerge;
    for (int i = 0; i < found.count && !errorPending() && answer != StoreAnswerCancel; ++i) {
        auto* item = dynamic_cast<nobject*>(found.at(i));
        if (item == nullptr || !item->isNamed()) continue;
        vstring target;
        if (destName.empty())
            target = vstring(item->nameText());
        else if (!targetName(*item, source, destName, pattern, target))
            break;
        if (checkObjectName(target, true) != 0) break;
        vstring full(database);
        full.appendText("::");
        full.append(target);
        answer = storeObjectToDatabase(*item, full, answer, false);
        if (answer != StoreAnswerAll && answer != StoreAnswerCancel) answer = overwrite ? StoreAnswerAll : StoreAnswerMerge;
    }
}

void renameInWorkfile(CommandInterpreter& ci, const vstring& oldPattern) {
    if (requireWorkfile()) return;
    workfile* wf = currentWorkfile();
    const vstring newName(ci.args.nextToken());
    if (newName.empty()) return;
    objectList found(0, false);
    collectNamed(found, oldPattern);
    if (errorPending()) return;
    const bool pattern = hasWildcardChars(oldPattern.text()) || hasWildcardChars(newName.text());
    for (int i = 0; i < found.count && !errorPending(); ++i) {
        auto* item = dynamic_cast<nobject*>(found.at(i));
        if (item == nullptr) continue;
        vstring target;
        if (!targetName(*item, oldPattern, newName, pattern, target)) break;
        if (checkObjectName(target, true) != 0) break;
        const vstring oldName(item->nameText());
        wf->renameObject(oldName.text(), target, 1);
        refreshWorkfileViews();
    }
}

} // namespace

void CommandInterpreter::execDELETE() {
    int answer = ui::IdYes;
    bool reservedSkipped = false;
    const vstring defaultDatabase(typedDatabaseOption(*this));
    if (args.empty() && currentObject != nullptr && currentObject->typeCode() != TypeWorkfile)
        args = currentObject->isNamed() ? vstring(currentObject->nameText()) : vstring("Untitled");
    args.rewind();
    const int modalBefore = modalDialogUp;
    int inRow = 0;
    vstring token(typedDatabaseToken(*this, args.nextToken()));
    while (!token.empty() && !errorPending() && answer != ui::IdCancel) {
        const vstring following(typedDatabaseToken(*this, args.nextToken()));
        // Up to 24 names in a row run with the refresh pass held back.
        if (!following.empty() && inRow < DeleteRefreshRun) {
            modalDialogUp = 1;
            ++inRow;
        } else {
            modalDialogUp = modalBefore;
            inRow = 0;
        }
        vstring name;
        const vstring database = databaseOf(token, name, defaultDatabase);
        if (database.empty() && !hasDatabasePart(token)) {
            if (requireWorkfile()) break;
            deleteFromWorkfile(*this, name, answer);
            if (pendingErrorCode() == err::InternalError) {
                clearError();
                reservedSkipped = true;
            }
        } else {
            deleteFromDatabase(database, name);
        }
        if (pumpMessages() != 0) break;
        token = following;
    }
    modalDialogUp = modalBefore;
    if (reservedSkipped && !errorPending())
        raiseErrorTexts(err::CannotRenameOrDelete, "C and RESID", nullptr);
    clearStatusLine();
    refreshWorkfileViews();
}

void CommandInterpreter::execCOPY() {
    const bool overwrite = hasOption("O");
    args.rewind();
    vstring source(typedDatabaseToken(*this, args.nextToken()));
    vstring destination(typedDatabaseToken(*this, args.nextToken()));
    const bool fromWindow = currentObject != nullptr && currentObject->typeCode() != TypeWorkfile &&
                            currentObject->typeCode() != TypeDatabase;
    if (!fromWindow) {
        currentObject = nullptr;
        if (source.empty() || (destination.empty() && !hasDatabasePart(source))) {
            // The source and destination are asked for; a program cannot be asked.
            if (programRunning()) return;
            if (promptArguments("Copy", 255, nullptr) != 1) return;
            args.rewind();
            source = typedDatabaseToken(*this, args.nextToken());
            destination = typedDatabaseToken(*this, args.nextToken());
            if (source.empty() || destination.empty()) return;
        }
    }
    const bool sourceInDatabase = hasDatabasePart(source);
    const bool destinationInDatabase = hasDatabasePart(destination);
    if (!(sourceInDatabase && destinationInDatabase) && requireWorkfile()) return;
    if (!sourceInDatabase && !destinationInDatabase)
        copyWithinWorkfile(*this, source, destination, overwrite);
    else if (!sourceInDatabase)
        copyToDatabase(source, destination, overwrite);
    else if (!destinationInDatabase && sourceIsDatabase(source))
        copyFromDatabaseSource(*this, source, destination, overwrite);
    else if (!destinationInDatabase) {
        // Not a database file: an open workfile or a workfile file, else
        // the database's error.
        if (!copyFromWorkfileSource(*this, source, destination))
            copyFromDatabaseSource(*this, source, destination, overwrite);
    }
    else
        copyBetweenDatabases(source, destination, overwrite);
    releaseTemporaryDatabases();
}

void CommandInterpreter::execRENAME() {
    const vstring defaultDatabase(typedDatabaseOption(*this));
    args.rewind();
    for (vstring token(typedDatabaseToken(*this, args.nextToken())); !token.empty() && !errorPending();
         token = typedDatabaseToken(*this, args.nextToken())) {
        vstring name;
        const vstring database = databaseOf(token, name, defaultDatabase);
        if (database.empty() && !hasDatabasePart(token)) {
            renameInWorkfile(*this, name);
        } else {
            const vstring newName(args.nextToken());
            renameInDatabase(database, name, newName);
        }
    }
}
