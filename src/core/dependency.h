// dependency.h - dependency records between objects, and placeholders for missing names.
//
// An object that takes part in a link holds a dependency record
// (`dependencySpec`) in its header: the objects it depends on (its sources)
// and the objects that depend on it (its dependents). The two lists mirror
// each other across objects: S is among D's sources exactly when D is among
// S's dependents. A name that a group or formula refers to but no object
// holds is stood for by a placeholder (`phantomDep`, type 29) in the active
// workfile's phantom list; a placeholder has no record, it keeps its
// dependents itself. When an object of that name is named into the workfile,
// `resolvePlaceholder` re-links the dependents to it and the placeholder goes.
//
// Changes travel through the record's virtual operations: a change of a
// source (`notifyDependents`, `notifyValueChanged`), a rename (the rename
// hook of names.h), a deletion (`unlinkForDelete`) and a resolved
// placeholder. The base record only keeps links; `groupDependencySpec`
// follows the members of a group, which the group hands over as a
// `DependencyOperands` table. Formula series have their own record class,
// built on this one by the series module.
//
// Invariants kept here: a record never lists a destroyed object. Destroying a
// record takes its owner out of both sides of every link, whether or not a
// workfile is active, and a placeholder going takes itself out of its
// dependents' sources; so objects may be destroyed in any order (as a closing
// workfile does) without leaving a stale pointer behind.
//
// The workfile's phantom list and scratch series are reached through
// `workfileServices()` (core/engine_services.h), which the workfile installs;
// without them no placeholder
// can be made and a member that loses its object is left without one (null).
// The operations named `nobject::...` in the object protocol that the header
// nobject.h does not declare are the free functions below taking the object
// first (`unlinkForDelete(object)` for `nobject::unlinkForDelete`).
#pragma once

#include "core/nobject.h"
#include "core/object_list.h"
#include "core/vstring.h"

#include <cstdint>

class phantomDep;

// The operand table of an object whose record follows its operands: a group's
// member entries (object, name text as the group shows it, lag) or a
// formula's operands. An operand that stands for a missing object points at
// the workfile's scratch series.
class DependencyOperands {
  public:
    virtual ~DependencyOperands() = default;
    virtual int operandCount() const = 0;
    virtual nobject* operandObject(int i) const = 0;
    virtual void setOperandObject(int i, nobject* object) = 0;
    // The operand's name text, such as X or X(-1).
    virtual vstring operandText(int i) const = 0;
    virtual void setOperandText(int i, const vstring& text) = 0;
    // The lag with which the operand refers to its object (-1 = previous observation).
    virtual int operandLag(int /*i*/) const { return 0; }
};

// A compiled formula as the record sees it: the series operands (the
// operand table the record links to), their lags, the normalised text, and
// its evaluation. Implemented by the expression layer; the formula series
// of the workfile layer (workfile/formula_series.h) hold one each.
class FormulaCode : public DependencyOperands {
  public:
    // The normalised text of the compiled formula.
    virtual vstring text() const = 0;
    virtual void setText(const vstring& text) = 0;
    // The most negative lag of the series read (0 or below) and the largest
    // lead (0 or above).
    virtual int smallestLag() const = 0;
    virtual int largestLead() const = 0;
    // Writes the value of every observation first..last into values[t]
    // (the data bound afresh first). An observation whose evaluation fails
    // gets NA; no error is left pending.
    virtual void evaluateRange(double* values, int first, int last) = 0;
    // The value at one observation, an error of its own cleared.
    virtual double evaluateOne(int obs) = 0;
    // True when the formula holds statistics of whole series (@MEAN(X)):
    // a change of any one value of a source then changes every value.
    virtual bool readsWholeSeries() const = 0;
    // The series operands collect their dependencies, and with flag 0 the
    // coefficient vectors too; 1 when anything was added.
    virtual int collectDependencies(objectList& list, int flag, int includePlaceholders) const = 0;
};

// (What the records need of the workfile is a service: core/engine_services.h.)

// Installs the placeholder type test and the rename notice
// (`dependencyServices()`, core/engine_services.h). Runs once at start-up;
// calling it again is harmless.
void installDependencyServices();

class dependencySpec {
  public:
    dependencySpec(nobject& owner, const vstring& text);
    dependencySpec(const dependencySpec&) = delete;
    dependencySpec& operator=(const dependencySpec&) = delete;

    virtual ~dependencySpec();                                                     // slot 0
    virtual int relink();                                                          // slot 1
    virtual void sourceChanged(ModificationStamp stamp, int refreshNow);           // slot 2
    virtual int sourceValueChanged(nobject& source, int observation, int refresh); // slot 3
    virtual int sourceRenamed(nobject& source);                                    // slot 4
    virtual int sourceDeleted(nobject& source);                                    // slot 5
    virtual int placeholderResolved(phantomDep& placeholder, nobject& object);     // slot 6
    virtual bool isEmpty() const;                                                  // slot 7

    // Adds the source (no duplicates), making its record when missing, and
    // the owner to the source's dependents.
    void addLink(nobject& source);
    // Removes the source and the owner from its dependents; the source's
    // record goes when it is then empty.
    void removeLink(nobject& source);
    // When the placeholder is one of the sources, the object it stood for
    // takes its place: the owner leaves the placeholder's dependents and the
    // object is linked. False when the placeholder is none of the sources.
    bool linkInPlaceOf(phantomDep& placeholder, nobject& resolved);
    // Removes every source, last to first; placeholders and source records
    // left empty are destroyed.
    void unlinkSources();
    // Links every operand; one pointing at the scratch series is stood for
    // by the placeholder of its name (a trailing "(...)" removed).
    void linkOperands(const DependencyOperands& operands);
    // For a series source the record lists: the link becomes a placeholder
    // of the source's name and type, operands that pointed at the source
    // point at the scratch series, and the record hears of the change (slot
    // 2 with the current stamp, refresh now). 1 when replaced, else 0.
    int replaceDeletedSource(nobject& source, DependencyOperands& operands);
    // True when the object is a source, directly or through the sources' records.
    bool dependsOn(const nobject& object) const;
    // The owner's window, else the host window of the record's view.
    TBaseWindow* window() const;
    // With now set the window refreshes at once (when stale); otherwise it
    // is marked stale and refreshes when next painted.
    void refreshViews(int now);

    nobject* owner;
    viewObject* view = nullptr; // the owner's current live view
    objectList sources;         // room for 1, not sorted, not owning
    objectList dependents;      // room for 2, not sorted, not owning
    std::int32_t reserved = 0;
    std::int32_t active = 1; // 0 while a source the owner needs has been deleted
    vstring text;            // the specification text; empty for plain records
};

// The handlers of slots 1 to 6 that a record of its own kind of owner defines.
#define DEPENDENCY_SPEC_HANDLERS                                                                   \
    int relink() override;                                                                         \
    void sourceChanged(ModificationStamp stamp, int refreshNow) override;                          \
    int sourceValueChanged(nobject& source, int observation, int refresh) override;                \
    int sourceRenamed(nobject& source) override;                                                   \
    int sourceDeleted(nobject& source) override;                                                   \
    int placeholderResolved(phantomDep& placeholder, nobject& object) override;

// The record of a group: follows the group's member table. The group keeps
// the table alive as long as the record.
class groupDependencySpec : public dependencySpec {
  public:
    // Links to the members at once.
    groupDependencySpec(nobject& group, DependencyOperands& members);

    DEPENDENCY_SPEC_HANDLERS

    DependencyOperands& members;
};

// A stand-in for a name that objects refer to and no object holds.
class phantomDep : public nobject {
  public:
    // Named `name`, entered into the active workfile's phantom list (made
    // when missing). Without a phantom list `placed()` answers false.
    phantomDep(const vstring& name, int expectedType);
    ~phantomDep() override;

    int typeCode() const override { return TypePlaceholder; }
    bool placed() const { return home_ != nullptr; }

    std::int32_t expectedType; // the type of the object it replaces; 44 for a name never held
    objectList dependents;     // room for 20, not sorted, not owning

  private:
    objectList* home_ = nullptr;
};

// ---- records of objects ----

// The object's record, null when it has none.
dependencySpec* dependencyRecord(const nobject& object);
// Calls `call` with the record of each dependent of `object`, from the last
// to the first, re-reading the object's record after each call (a call may
// change it); stops when the record is gone.
template <class Call> void forEachDependentRecord(nobject& object, Call call) {
    dependencySpec* record = dependencyRecord(object);
    if (record == nullptr) return;
    for (int i = record->dependents.count - 1; i >= 0; --i) {
        auto* dependent = static_cast<nobject*>(record->dependents.at(i));
        if (dependencySpec* theirs = dependent ? dependencyRecord(*dependent) : nullptr)
            call(*theirs);
        record = dependencyRecord(object);
        if (record == nullptr) return;
        if (i > record->dependents.count) i = record->dependents.count;
    }
}
// Destroys the object's record and clears the header's reference.
void deleteDependencySpec(nobject& object);
// Clears the record's view, unlinks its sources and destroys the record when
// nothing depends on the owner any more.
void dropDependencyView(nobject& object);
int sourcesCount(const nobject& object);
int dependentsCount(const nobject& object);
// Sets the record's text when there is a record.
void setDependencyText(nobject& object, const vstring& text);
// Makes the owner's record when missing (its makeDependencySpec, empty text)
// and links the source.
void dependOn(nobject& owner, nobject& source);

// A group's record: relinked (made when missing) and given a live view.
void updateGroupDependencySpec(nobject& group, DependencyOperands& members);
void attachGroupView(nobject& group, DependencyOperands& members, viewObject* view);

// ---- placeholders ----

// The active workfile's placeholder of that name (aliases followed); null
// when there is none or no phantom list.
phantomDep* findPlaceholder(const char* name);
// The placeholder for the object's name (made with its type code) or for a
// name (made with 44), with the dependent added; null without a phantom list.
phantomDep* placeholderForObject(nobject& object, nobject& dependent);
phantomDep* placeholderForName(const vstring& name, nobject& dependent);
// Removes the object from the dependents of every placeholder; those left
// without dependents are destroyed.
void dropFromPlaceholders(nobject& object);
// After an object has been named into the workfile: the placeholder of its
// name passes its dependents to it (each record's placeholderResolved) and is destroyed.
// 1 when there was a placeholder.
int resolvePlaceholder(nobject& object);
// The name text without a trailing "(...)": X(-1) gives X.
vstring nameWithoutLag(const vstring& text);

// ---- telling the dependents ----

// Stamps the object modified, then tells every dependent's record
// (sourceChanged) with the object's stamp and the code as refresh flag.
void notifyDependents(nobject& object, int code);
// Refreshes the object's views at once, then tells every dependent's record
// (sourceValueChanged) which observation changed.
void notifyValueChanged(nobject& object, int observation, int refreshNow);
// Before an object goes: unlinks its sources, takes it out of the workfile's
// lists, tells its dependents (sourceDeleted) and clears its name. Called by the
// destructors of series, coefficients and lists.
void unlinkForDelete(nobject& object);
// The object's window (or its record's) notes that it was just refreshed.
void markWindowRefreshed(nobject& object);

// ---- collecting ----

// A member list's collectDependencies: each member's own dependencies; a member at the
// scratch series contributes, when asked, the placeholder of its name.
// 1 when anything was added.
int collectOperandDependencies(const DependencyOperands& operands, objectList& list, int flag,
                               int includePlaceholders);
// The names of what the object's collectDependencies collects, blank-separated,
// reserved names included (a temporary).
vstring& dependencyNames(nobject& object, int flag);
