// object_list.cpp - insertion, look-up, removal and name texts of objectList.
//
// A sorted list is searched by bisection over compareText; an unsorted one
// from first to last. Name texts are built in the shared text scratch buffer
// and handed back as temporaries.
#include "core/engine_services.h"
#include "core/object_list.h"

#include "core/nobject.h"

#include <cctype>
#include <cstdio>
#include <new>

objectList* activeWorkfileList = nullptr;

namespace {
constexpr int TypeSelectAnyData = TypeAnyData; // 36: codes above 36
constexpr int ScratchGrowth = 65536;           // extra room asked when the scratch grows

// The type code that decides a class selection: an alias counts as its
// target; -1 when the alias has no target.
int selectionType(object* item) {
    const int type = item->typeCode();
    if (type != TypeObjectAlias) return type;
    auto* resolve = commandServices().resolveAlias;
    object* target = resolve != nullptr ? resolve(item) : nullptr;
    return target ? target->typeCode() : -1;
}

bool equalNoCase(char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
}

// "*" matches any run of characters, "?" any one; letter case is ignored.
bool matchesPattern(const char* name, const char* pattern) {
    const char* star = nullptr; // position after the last "*" seen
    const char* resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = ++pattern;
            resume = name;
        } else if (*pattern && (*pattern == '?' || equalNoCase(*pattern, *name))) {
            ++pattern;
            ++name;
        } else if (star) {
            pattern = star;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

bool hasWildcard(const char* pattern) {
    for (const char* p = pattern; *p; ++p)
        if (*p == '*' || *p == '?') return true;
    return false;
}

bool isReservedName(const char* name) {
    return compareText(name, "C") == 0 || compareText(name, "RESID") == 0;
}

// Makes room in the scratch buffer for `needed` bytes; false at its cap.
bool scratchRoom(std::int64_t needed) {
    if (needed > TextScratch::MaxCapacity) return false;
    return ensureScratchBuffer(static_cast<int>(needed), ScratchGrowth);
}

vstring& scratchToTemp(int length) {
    vstring& out = nextTempString();
    if (length == 0) {
        out.clear();
        return out;
    }
    out = vstring(textScratch.buffer, length);
    return out;
}
} // namespace

bool typePassesClass(int type, int cls) {
    if (cls == 0 || cls == type) return true;
    if (cls == TypeSelectAnyData) return type > TypeSelectAnyData;
    if (cls == TypePool) return type == TypeSeries || type == TypeGroup;
    return false;
}

objectList::objectList(int capacity, bool sortedByName)
    : PtrList<object>(capacity > 0 ? capacity : 0, false), sorted(sortedByName) {}

objectList::~objectList() {
    if (owns) deleteAll();
}

int objectList::bisect(const char* name, int* insertAt) const {
    int low = -1;
    int high = count;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        const int order = compareText(name, at(middle)->nameText());
        if (order == 0) return middle;
        if (order > 0)
            low = middle;
        else
            high = middle;
    }
    if (insertAt) *insertAt = low + 1;
    return -1;
}

void objectList::noteWorkfileChange(const object* item) const {
    if (isActiveWorkfileList() && item->isListed() && activeWorkfile)
        activeWorkfile->workfileObject().markModified();
}

int objectList::insert(object* item, bool allowDuplicate) {
    if (errorPending() || !item) return 0;
    int position = count;
    if (sorted) {
        // Names are unique in a sorted list, so the pointer, when present,
        // sits where its name does: one bisection answers both questions.
        const int equal = bisect(item->nameText(), &position);
        if (equal >= 0) {
            if (!allowDuplicate && at(equal) == item) return 1;
            raiseErrorTexts(err::AlreadyExists, item->nameText(), nullptr);
            return 0;
        }
    } else if (!allowDuplicate && find(item) >= 0) {
        return 1;
    }
    if (count == INT_MAX) {
        raiseError(err::OutOfMemory);
        return 0;
    }
    if (count + 1 > capacity() && !setCapacity(containers_detail::grownCapacity(count + 1)))
        return 0;
    object** slots = reinterpret_cast<object**>(items());
    std::memmove(slots + position + 1, slots + position,
                 sizeof(object*) * static_cast<std::size_t>(count - position));
    slots[position] = item;
    ++count;
    noteWorkfileChange(item);
    return 1;
}

void objectList::addAll(const objectList& other) {
    if (&other == this) return;
    for (int i = 0; i < other.count && !errorPending(); ++i)
        insert(other.at(i), false);
}

object** objectList::findEntryByName(const char* name, int cls, bool report) const {
    if (errorPending() || !name) return nullptr;
    object** slots = reinterpret_cast<object**>(const_cast<void**>(items()));
    int found = -1;
    if (sorted) {
        found = bisect(name, nullptr);
    } else {
        for (int i = 0; i < count && found < 0; ++i)
            if (slots[i] && compareText(name, slots[i]->nameText()) == 0) found = i;
    }
    if (found >= 0 && cls != 0 && !typePassesClass(selectionType(slots[found]), cls)) found = -1;
    if (found >= 0) return slots + found;
    if (report) raiseErrorTexts(err::NotDefined, name, nullptr);
    return nullptr;
}

object* objectList::findByName(const char* name, int cls, bool report) const {
    object** slot = findEntryByName(name, cls, report);
    if (!slot) return nullptr;
    object* item = *slot;
    if (item->typeCode() != TypeObjectAlias) return item;
    return commandServices().resolveAlias ? commandServices().resolveAlias(item) : nullptr;
}

object** objectList::findEntry(const object* item, bool report) const {
    const int i = find(item);
    if (i >= 0) return reinterpret_cast<object**>(const_cast<void**>(items())) + i;
    if (report && !errorPending()) raiseErrorTexts(err::NotDefined, "Object", nullptr);
    return nullptr;
}

object* objectList::objectAt(int n, bool listedOnly, bool report) const {
    if (errorPending()) return nullptr;
    object* result = nullptr;
    if (listedOnly) {
        int seen = 0;
        for (int i = 0; i < count && !result && n >= 0; ++i)
            if (at(i) && at(i)->isListed() && seen++ == n) result = at(i);
    } else if (n >= 0 && n < count) {
        result = at(n);
    }
    if (!result && report) raiseErrorTexts(err::NotDefined, "Object", nullptr);
    return result;
}

int objectList::positionAfterListed(int n) const {
    int seen = 0;
    for (int i = 0; i < count; ++i)
        if (at(i) && at(i)->isListed() && seen++ == n) return i + 1;
    return count;
}

void objectList::removeEntry(object** slot) {
    object** slots = reinterpret_cast<object**>(items());
    if (!slot || slot < slots || slot >= slots + count) return;
    object* item = *slot;
    const std::int64_t position = slot - slots;
    std::memmove(slot, slot + 1, sizeof(object*) * static_cast<std::size_t>(count - position - 1));
    slots[--count] = nullptr;
    if (item) noteWorkfileChange(item);
}

int objectList::remove(const object* item, bool report) {
    object** slot = findEntry(item, report);
    if (!slot) return 0;
    removeEntry(slot);
    return 1;
}

int objectList::removeByName(const char* name, int cls, bool report) {
    object** slot = findEntryByName(name, cls, report);
    if (!slot) return 0;
    removeEntry(slot);
    return 1;
}

int objectList::deleteByName(const char* name, int cls, bool report) {
    object** slot = findEntryByName(name, cls, report);
    if (!slot) return 0;
    object* item = *slot;
    const nobject* named = dynamic_cast<const nobject*>(item);
    if (named && named->isWorkfileBuiltin()) {
        raiseErrorTexts(err::CannotRenameOrDelete, item->nameText(), nullptr);
        return 0;
    }
    // A window never outlives its object: whatever shows it closes first
    // (a fetch or copy that replaces an object deletes it through here).
    if (named != nullptr && windowServices().closeObjectWindows != nullptr) {
        windowServices().closeObjectWindows(item);
        slot = findEntryByName(name, cls, false);
        if (slot == nullptr || *slot != item) return 1;
    }
    removeEntry(slot);
    delete item;
    return 1;
}

void objectList::destroyWithObjects(objectList* list) {
    if (!list) return;
    for (int i = list->count - 1; i >= 0; --i) {
        object* item = list->at(i);
        list->items()[i] = nullptr;
        if (!item) continue;
        if (item->isNamedObject()) {
            if (commandServices().forgetObject) commandServices().forgetObject(item);
            nobject* named = dynamic_cast<nobject*>(item);
            if (named && named->header()) {
                if (named->header()->window && windowServices().closeObjectWindows)
                    windowServices().closeObjectWindows(item);
                // Unnamed, it no longer looks for itself in the workfile.
                named->header()->name[0] = '\0';
            }
        }
        delete item;
    }
    list->count = 0;
    delete list;
}

int objectList::countObjects(int type, bool listedOnly) const {
    if (type == 0 && !listedOnly) return count;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const object* item = at(i);
        if (!item || (type != 0 && item->typeCode() != type)) continue;
        if (listedOnly && !item->isListed()) continue;
        ++n;
    }
    return n;
}

vstring& objectList::newUniqueName(vstring& base, int* number) const {
    vstring upper;
    upper.assignUpper(base.text());
    base.takeFrom(upper);
    if (base.empty()) base = "VAR";
    int n = number ? *number : 1;
    vstring& name = nextTempString();
    for (;; ++n) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%02d", n);
        name = base;
        name.appendText(digits);
        // Any entry of that name, alias or not, makes the name taken.
        if (errorPending() || !findEntryByName(name.text(), 0, false)) break;
    }
    if (number) *number = n;
    return name;
}

// Selections of collectNames: 0 any type, -1 series and groups, else one code.
vstring& objectList::collectNames(int selection, int limit, bool includeReserved) const {
    initTextScratch();
    int length = 0;
    int taken = 0;
    for (int i = 0; i < count && taken < limit; ++i) {
        const object* item = at(i);
        if (!item) continue;
        const int type = item->typeCode();
        if (selection == -1 ? (type != TypeSeries && type != TypeGroup)
                            : (selection != 0 && type != selection))
            continue;
        const char* name = item->nameText();
        if (!includeReserved && isReservedName(name)) continue;
        const std::int64_t nameLength = static_cast<std::int64_t>(std::strlen(name));
        const std::int64_t room = nameLength + 1 > 128 ? nameLength + 1 : 128;
        if (!scratchRoom(length + room)) break;
        std::memcpy(textScratch.buffer + length, name, static_cast<std::size_t>(nameLength));
        length += static_cast<int>(nameLength);
        textScratch.buffer[length++] = ' ';
        ++taken;
    }
    return scratchToTemp(length);
}

vstring& objectList::namesText(bool seriesOnly, bool includeReserved) const {
    return collectNames(seriesOnly ? TypeSeries : 0, INT_MAX, includeReserved);
}

vstring& objectList::seriesAndGroupNames(int n, bool includeReserved) const {
    return collectNames(-1, n, includeReserved);
}

vstring& objectList::namesOfType(int type, int n, bool includeReserved) const {
    return collectNames(type, n, includeReserved);
}

vstring& objectList::listingText() const {
    constexpr int ListingChars = 128;
    initTextScratch();
    int length = 0;
    for (int i = 0; i < count; ++i) {
        const object* item = at(i);
        if (!item) continue;
        ListingRecord record;
        int type = item->typeCode();
        char listing[ListingChars + 1] = {};
        item->formatListEntry(record, type, listing, ListingChars + 1);
        const char* name = item->nameText();
        const char* typeText = typeCodeText(type);
        const std::int64_t nameLength = static_cast<std::int64_t>(std::strlen(name));
        const std::int64_t typeLength = static_cast<std::int64_t>(std::strlen(typeText));
        const std::int64_t longest = nameLength + typeLength + ListingChars + 4;
        if (!scratchRoom(length + (longest > 225 ? longest : 225))) break;
        char* out = textScratch.buffer + length;
        std::memcpy(out, name, static_cast<std::size_t>(nameLength));
        out += nameLength;
        *out++ = '\t';
        for (const char* t = typeText; *t; ++t)
            *out++ = static_cast<char>(std::tolower(static_cast<unsigned char>(*t)));
        *out++ = '\t';
        // A code 1 in the listing marks a column: it becomes a tab and the
        // character after it is dropped.
        for (const char* c = listing; *c; ++c) {
            if (*c != 1) {
                *out++ = *c;
                continue;
            }
            *out++ = '\t';
            if (c[1]) ++c;
        }
        *out++ = '\r';
        *out++ = '\n';
        length = static_cast<int>(out - textScratch.buffer);
    }
    return scratchToTemp(length);
}

void objectList::addMatches(objectList& destination, const char* pattern) const {
    if (errorPending() || !pattern) return;
    if (!hasWildcard(pattern)) {
        object** slot = findEntryByName(pattern, 0, false);
        if (slot) destination.insert(*slot, false);
        return;
    }
    for (int i = 0; i < count && !errorPending(); ++i)
        if (at(i) && matchesPattern(at(i)->nameText(), pattern)) destination.insert(at(i), false);
}

int addMatchingObjects(objectList& destination, const char* text, int type, bool allowDuplicate,
                       bool report) {
    if (errorPending() || !text) return 0;
    if (!workfileServices().collectObjects) {
        raiseError(err::NoWorkfile);
        return 0;
    }
    int inserted = 0;
    const char* p = text;
    while (!errorPending()) {
        while (*p && isTextBlank(*p))
            ++p;
        if (!*p) break;
        const char* start = p;
        while (*p && !isTextBlank(*p))
            ++p;
        vstring pattern(start, static_cast<int>(p - start));
        objectList matches(0, false);
        if (!workfileServices().collectObjects(matches, pattern.text())) {
            raiseErrorIfNone(err::NoWorkfile);
            break;
        }
        if (matches.count == 0 && report) {
            raiseErrorArgs(err::NotDefined, pattern, vstring());
            break;
        }
        for (int i = 0; i < matches.count && !errorPending(); ++i) {
            object* item = matches.at(i);
            if (type != 0 && item->typeCode() != type) continue;
            if (!allowDuplicate && destination.find(item) >= 0) continue;
            if (destination.insert(item, allowDuplicate)) ++inserted;
        }
    }
    return inserted;
}
