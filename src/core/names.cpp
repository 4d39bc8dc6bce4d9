// names.cpp - legal object names, the reserved words, renaming and removal from the workfile.
//
// The name rules are plain character tests. Renaming follows one order so
// that a failure never loses an object: take the entry out of its list,
// store the new name, insert again, and on failure put the object back under
// its old name with the pending error held aside while the list works.
#include "core/engine_services.h"
#include "core/names.h"

#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/shell_services.h"

#include <cstring>

const char* const reservedWords[32] = {
    "D",    "EXP",  "LOG",   "SIN",  "COS",  "CNORM", "PRN", "DLOG", "DNORM", "CON",     "COM1",
    "COM2", "LPT1", "LPT2",  "NA",   "NRND", "RND",   "SQR", "ABS",  "LOGIT", "AR",      "MA",
    "SAR",  "SMA",  "GARCH", "THEN", "ELSE", "ENDIF", "AND", "OR",   "NOT",   "UNTITLED"};

namespace {

bool isUpperLetter(char c) {
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32 || c == 127;
}

// The name as the report shows it: the name, or "An empty string" when it
// holds nothing visible.
void reportIllegalName(const char* name) {
    if (errorPending()) return; // the first cause stays
    bool visible = false;
    for (const char* p = name; *p; ++p)
        if (!isBlankOrControl(*p)) {
            visible = true;
            break;
        }
    raiseErrorTexts(err::IllegalOrReservedName, visible ? name : "An empty string", nullptr);
}

} // namespace

bool isReservedWord(const char* name) {
    if (!name) return false;
    // The first two letters turn most names away without a comparison
    // (long listings check every row's name). Every word has two letters
    // or more, or one and its end, so word[1] and name[1] can be read once
    // the first letters agree.
    for (const char* word : reservedWords)
        if (word[0] == name[0] && word[1] == name[1] && std::strcmp(word, name) == 0) return true;
    return false;
}

int checkObjectName(const char* name, bool report) {
    if (!name) name = "";
    const std::size_t length = std::strlen(name);
    bool legal = length >= 1 && length <= std::size_t(MaxObjectNameLength) &&
                 !isReservedWord(name) && (isUpperLetter(name[0]) || name[0] == '_');
    for (std::size_t i = 1; legal && i < length; ++i) {
        const char c = name[i];
        legal = isUpperLetter(c) || isDigit(c) || c == '_' || c == '$';
    }
    if (legal) return 0;
    if (report) reportIllegalName(name);
    return 1;
}

bool isInvalidOrReservedName(const char* name) {
    if (checkObjectName(name, false)) return true;
    return std::strcmp(name, "C") == 0 || std::strcmp(name, "RESID") == 0;
}

vstring& cutToNameLength(const vstring& name) {
    vstring& t = nextTempString();
    if (name.length() <= MaxObjectNameLength) return t.assign(name);
    return t.assign(vstring(name.text(), MaxObjectNameLength));
}

// ---- names of objects ----

namespace {

// Writes the name field without stamping (cut to the header's room).
void writeName(nobject& obj, const char* text) {
    ObjectHeader* h = obj.header();
    if (!h) return;
    std::memset(h->name, 0, sizeof h->name);
    std::strncpy(h->name, text ? text : "", MaxObjectNameLength);
}

// The entry of the object in a list, found by its name; null when the list
// does not hold this object.
object** entryOf(objectList* list, nobject& obj) {
    if (!list) return nullptr;
    object** slot = list->findEntryByName(obj.nameText());
    return slot && *slot == &obj ? slot : nullptr;
}

vstring lowerCase(const vstring& text) {
    vstring result(text);
    for (int i = 0; i < result.length(); ++i)
        if (result[i] >= 'A' && result[i] <= 'Z') result[i] = static_cast<char>(result[i] + 32);
    return result;
}

void forgetInProgram(nobject& obj) {
    if (commandServices().forgetObject) commandServices().forgetObject(&obj);
}

// Inserts a named object into a list of the workfile: 0 with error 8 when
// the name is in use, also in a list kept in insertion order.
int insertNamed(objectList& list, nobject& obj) {
    if (!list.sorted && list.findByName(obj.nameText())) {
        raiseErrorTexts(err::AlreadyExists, obj.nameText(), nullptr);
        return 0;
    }
    return list.insert(&obj, true);
}

// The name a rename works with: the given text, with check set cut to 24
// characters and checked (error 17 on failure).
bool prepareNewName(const vstring& given, int check, vstring& out) {
    out.assign(check ? cutToNameLength(given) : given);
    return !(check && checkObjectName(out, true));
}

} // namespace

void storeNameText(nobject& obj, const char* text) {
    if (!obj.header()) {
        // An object gets its block when it is made; one without can hold no name.
        raiseErrorIfNone(err::InternalError);
        return;
    }
    obj.markModified();
    writeName(obj, text);
}

void clearName(nobject& obj) {
    writeName(obj, "");
}

int nobject::setNameText(const vstring& newName, int check) {
    if (errorPending()) return 0;
    vstring text;
    if (!prepareNewName(newName, check, text)) return 0;
    storeNameText(*this, text.text());
    return errorPending() ? 0 : 1;
}

int renameCore(nobject& obj, const vstring& newName, int check, int listed) {
    if (errorPending() || newName.empty()) return 0;
    vstring name;
    if (!prepareNewName(newName, check, name)) return 0;
    ObjectHeader* h = obj.header();
    if (!h) {
        raiseError(err::InternalError);
        return 0;
    }
    objectList* objects = activeWorkfileList;
    if (!objects) {
        raiseError(err::NoWorkfile); // no workfile to hold the name
        return 0;
    }
    objectList* local = workfileServices().localList ? workfileServices().localList() : nullptr;
    h->listed = static_cast<std::int8_t>(listed);

    if (!obj.isNamed()) {
        storeNameText(obj, name.text());
        if (insertNamed(local ? *local : *objects, obj)) return 1;
        clearName(obj);
        return 0;
    }

    const vstring oldName(obj.nameText());
    if (obj.isWorkfileBuiltin()) {
        raiseErrorArgs(err::CannotRenameOrDelete, oldName, vstring());
        return 0;
    }
    objectList* holder = nullptr;
    object** slot = entryOf(local, obj);
    if (slot) {
        holder = local;
    } else if ((slot = entryOf(objects, obj))) {
        holder = objects;
    }
    if (holder) {
        forgetInProgram(obj);
        holder->removeEntry(slot);
    }

    storeNameText(obj, name.text());
    objectList* target = holder ? holder : (local ? local : objects);
    if (insertNamed(*target, obj)) {
        if (holder && dependencyServices().notifyRenamed) dependencyServices().notifyRenamed(obj);
        return errorPending() ? 0 : 1;
    }
    if (!holder) {
        clearName(obj);
        return 0;
    }
    // Back under the old name; the list must work while the cause is held aside.
    {
        GlobalErrorHolder hold;
        writeName(obj, oldName.text());
        holder->insert(&obj, true);
    }
    return 0;
}

int nobject::rename(const vstring& newName, int check, int listed) {
    if (errorPending() || newName.empty()) return 0;
    if (dependencyServices().placeholderType) {
        const vstring name(check ? cutToNameLength(newName) : newName);
        const int type = dependencyServices().placeholderType(name.text());
        if (type >= 0 && type != typeCode()) {
            vstring message("You may not name a ");
            message.append(lowerCase(typeName()));
            message.appendChar(' ');
            message.append(name);
            message.appendText(" while other objects depend on a ");
            message.append(lowerCase(typeCodeName(type)));
            message.appendText(" named ");
            message.append(name);
            raiseErrorArgs(err::MessageInArgument, message, vstring());
            return 0;
        }
    }
    return renameCore(*this, newName, check, listed);
}

int renameFromFile(nobject& obj, vstring& name) {
    if (errorPending()) return 0;
    const vstring given(name);
    if (obj.rename(given, 1, 1)) return 1;
    if (pendingErrorCode() != 17) return 0;
    clearError();
    vstring withX(given);
    withX.appendChar('X');
    if (!obj.rename(withX, 1, 1)) {
        if (pendingErrorCode() == 17) pendingError.argument1.assign(given);
        return 0;
    }
    name.assignText(obj.nameText());
    vstring status(given);
    status.appendText(" is illegal name - renamed ");
    status.append(name);
    setStatusLine(status);
    return 1;
}

int nobject::removeFromWorkfile() {
    objectList* objects = activeWorkfileList;
    if (!objects || !isNamed()) return 0;
    // Destruction comes here too, often with an error pending: the list must
    // let go of the object all the same, or it would keep a dangling entry.
    GlobalErrorHolder hold;
    forgetInProgram(*this);
    int removed = 0;
    if (object** slot = entryOf(objects, *this)) {
        objects->removeEntry(slot);
        removed = 1;
        if (windowServices().removeFromWorkfileWindow) windowServices().removeFromWorkfileWindow(*this);
    } else if (objectList* local = workfileServices().localList ? workfileServices().localList() : nullptr) {
        if (object** localSlot = entryOf(local, *this)) {
            local->removeEntry(localSlot);
            removed = 1;
        }
    }
    clearName(*this);
    return removed;
}

void discardUnnamed(nobject* obj) {
    if (obj && !obj->isNamed()) obj->discard();
}
