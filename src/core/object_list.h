// object_list.h - the list of named objects: sorted by name, looked up by name and class.
//
// objectList is the list every workfile, subroutine scope and dependency
// record keeps its objects in. A sorted list holds its objects in ascending
// compareText order of their names and refuses a second object of the same
// name (error 8); an unsorted one keeps insertion order. Names are compared
// exactly: callers give upper-case names. Look-ups may select by class: a
// class equals a type code, except that 36 selects any data object (codes
// above 36) and 12 selects a series or a group as well as a pool; an alias
// (type 25) is judged by its target's type.
//
// The workfile, the program runner and the windows are reached through the
// services of core/engine_services.h; until they are installed, each has its
// neutral form (no running program, aliases without targets). The workfile
// list keeps `activeWorkfileList` up to date; the workfile itself is stamped
// through activeWorkfile (nobject.h).
//
// While an error is pending, insertion and look-ups do nothing.
#pragma once

#include "core/containers.h"
#include "core/vstring.h"

class objectList;

// The active workfile's object list (set by the workfile list; null when no
// workfile is active); adding or removing a listed object there stamps the
// active workfile modified.
extern objectList* activeWorkfileList;

// True when an object of type code `type` passes the class selection `cls`
// (0 selects every type).
bool typePassesClass(int type, int cls);

class objectList : public PtrList<object> {
  public:
    explicit objectList(int capacity = 0, bool sortedByName = false);
    ~objectList() override;

    // 1 when the object is in the list afterwards, 0 on error.
    int insert(object* item, bool allowDuplicate = false);
    // Inserts every object of the other list that is not yet in this one.
    void addAll(const objectList& other);

    object** findEntryByName(const char* name, int cls = 0, bool report = false) const;
    object* findByName(const char* name, int cls = 0, bool report = false) const;
    object** findEntry(const object* item, bool report = false) const;
    int indexOf(const object* item) const { return find(item); }
    object* objectAt(int n, bool listedOnly = false, bool report = false) const;
    int positionAfterListed(int n) const;

    int remove(const object* item, bool report = false);
    int removeByName(const char* name, int cls = 0, bool report = false);
    void removeEntry(object** slot);
    // Removes and deletes the named entry; 1 when found. A workfile's
    // residual series or coefficient vector stays: error 11.
    int deleteByName(const char* name, int cls = 0, bool report = false);
    // Deletes every object (a named one is first forgotten by a running
    // program, its window closed and its name cleared), then the list,
    // which must come from new.
    static void destroyWithObjects(objectList* list);

    int countObjects(int type = 0, bool listedOnly = false) const;
    // base followed by a number of at least two digits that no entry bears.
    // base is upper-cased in place ("" becomes "VAR"); *number gives the
    // first number to try (1 when number is null) and receives the one used.
    vstring& newUniqueName(vstring& base, int* number = nullptr) const;

    // Name texts, each name followed by a blank; "C" and "RESID" are left
    // out unless includeReserved is set. Results are temporaries.
    vstring& namesText(bool seriesOnly = false, bool includeReserved = false) const;
    vstring& seriesAndGroupNames(int n, bool includeReserved = false) const;
    vstring& namesOfType(int type, int n, bool includeReserved = false) const;
    // One line per entry: name, tab, lower-case type name, tab, listing text, "\r\n".
    vstring& listingText() const;

    // Inserts into destination the entry named pattern, or, when the pattern
    // has "*" or "?", every entry whose name matches it ignoring case.
    void addMatches(objectList& destination, const char* pattern) const;

    bool sorted = false;

  private:
    // Bisection over a sorted list: the slot of an equal name, or -1 and
    // *insertAt set to the position the name belongs at.
    int bisect(const char* name, int* insertAt) const;
    bool isActiveWorkfileList() const { return activeWorkfileList == this; }
    void noteWorkfileChange(const object* item) const;
    vstring& collectNames(int selection, int limit, bool includeReserved) const;
};

// A typed view of an objectList for lists that hold one class.
template <class T> class ObjectList : public objectList {
  public:
    explicit ObjectList(int capacity = 0, bool sortedByName = false)
        : objectList(capacity, sortedByName) {}
    T* at(int i) const { return static_cast<T*>(items()[i]); }
    T* operator[](int i) const { return at(i); }
};

// For each blank-separated pattern of text, inserts into destination the
// objects of the active workfile that match it and have the type code `type`
// (any type when 0). A pattern that matches nothing raises 6 when report is
// set. Returns the number of objects inserted.
int addMatchingObjects(objectList& destination, const char* text, int type, bool allowDuplicate,
                       bool report);
