// workfile.h - the workfile: one range of observations and the named objects over it.
//
// A workfile holds a list of named objects sorted by name, the current
// sample (whose date base gives the frequency and start), and the objects it
// keeps for itself: the residual series RESID (listed), the constant series
// "&&Const" (all 1.0, not listed), the coefficient vector C of 751 elements,
// and a zero series and a scratch series made on demand. Formula series made
// for expressions and database links are cached in a second, unsorted list.
// While a program runs a subroutine, the program sets a local list (which
// then replaces the object list for look-ups, insertions and unique names)
// and a frame list (searched before everything else).
//
// The series class is reached through `seriesServices()`
// (core/engine_services.h), which the series module installs; without it a
// workfile cannot be created (error 400). A range change tells every object
// to adjust (`adjustToRange`); while it runs,
// `rangeChangeInProgress` describes the old and new ranges, and
// `shiftToNewRange` moves a column of values across (cut, or padded with NA).
//
// Exactly one workfile is active at a time (workfile_list.h); the object
// lists and names of the engine reach it through the services it installs.
#pragma once

#include "core/error_codes.h"
#include "core/nobject.h"
#include "core/ob_filter.h"
#include "core/record_classes.h"
#include "core/object_list.h"
#include "core/vstring.h"

#include <cstdint>

class basedate;
class coefficient;
class sample;

constexpr int CoefficientVectorLength = 751;

// The range change that `workfile::resize` is carrying out.
struct RangeChange {
    const sample* oldSample = nullptr; // the old range: date base and count
    nobject* temporarySeries = nullptr;
    int offset = 0;   // the new first observation, numbered in the old range
    int oldCount = 0; // observations before
    int newCount = 0; // observations after
};
// The change in progress, null outside workfile::resize.
const RangeChange* rangeChangeInProgress();
// Writes change.newCount values: new[i] = old[i + offset] where that lies in
// the old range, NA elsewhere. The two buffers must not overlap.
void shiftToNewRange(const double* oldValues, double* newValues, const RangeChange& change);

class workfile : public obHolder, public ActiveWorkfile {
  public:
    workfile();
    ~workfile() override;
    workfile(const workfile&) = delete;
    workfile& operator=(const workfile&) = delete;

    // ActiveWorkfile
    nobject& workfileObject() override { return *this; }
    void setModifiedFlag() override { modifiedFlag = 1; }
    bool keepsForItself(const nobject& object) const override;

    // Protocol slots.
    int typeCode() const override { return TypeWorkfile; }
    const char* nameText() const override { return wfName.text(); }
    vstring& name() const override;
    int rename(const vstring& newName, int check, int listed) override;
    int viewMenuIndex() const override { return currentView() == 80 ? 47 : 13; }
    int procMenuIndex() const override { return 14; }
    int objectMenuIndex() const override { return 59; }
    // View 20 is the extraction (extract); 80, the label view, is not here.
    nobject* makeView(int n, int report) override;
    int isNamedObject() const override { return 0; }
    // Workfile extraction: a new workfile over a sample of this one with a
    // choice of its objects (command/workfile_extract.h).
    void extract();

    // Builds the contents over a range; 1, or 0 with an error pending (the
    // workfile then holds nothing).
    int create(int frequency, const vstring& startText, const vstring& endText);
    int setName(const vstring& newName);
    const basedate* dateBase() const override;

    // ---- look-up ----
    object** findEntry(const char* name, int cls, bool report) const;
    nobject* findObject(const char* name, int cls, bool report) const override;
    // The series of a name ("NAME(3)" looks up NAME); with formulas allowed
    // an expression or a "db::name" becomes a formula series.
    nobject* findSeries(const vstring& text, bool allowFormula, bool report);
    nobject* findOrMakeAutoSeries(const vstring& text, bool report, bool kind1, bool kind4);
    object** entryOf(const nobject& item, bool report, bool alsoFormulas) const;
    object** entryOfAny(const nobject& item, bool report, bool alsoFormulas) const;
    void collectObjects(objectList& into, const char* pattern, bool seriesOnly,
                        bool includeSpecial) const;
    vstring& newUniqueName(vstring& base, int* number) const;

    // ---- contents ----
    int insertObject(nobject& item);
    int deleteObject(const char* name, int cls, bool report);
    int renameObject(const char* oldName, const vstring& newName, int listed);
    nobject* setDefaultEquation(nobject* equation);
    nobject* defaultEquation() const { return defaultEquation_; }

    // ---- special series ----
    nobject* zeroSeries();
    nobject* scratchSeries();
    void freeScratchSeries();

    // ---- range ----
    int changeRange(const vstring& startText, const vstring& endText, int ask);
    int extendRange(const vstring& startText, const vstring& endText);
    int resize(const vstring& startText, int n);

    // ---- filtered iteration over listed objects ----
    void skipFiltered(int n);
    nobject* nextFiltered();
    int filteredPosition(int n) const;
    int countFiltered() const;
    nobject* filteredAt(int n) const;
    // Empties the list and adds every listed object that passes the filter
    // (the display filter plays no part); the number added. The window's
    // Select By Filter edits the filter in its dialog first.
    int fillFilteredList(objectList& list, const ObFilter& filter) const;

    sample* currentSample() const override { return sample_; }
    int observationCount() const override { return obsCount; }
    objectList* objects() const { return objectList_; }
    objectList* formulas() const { return formulaList_; }
    // The placeholders that stand for names formulas refer to (owning).
    objectList* phantoms() const { return phantomList_; }
    objectList* activeList() const { return localList ? localList : objectList_; }

    objectList* localList = nullptr; // set by the program runner
    objectList* frameList = nullptr; // set by the program runner
    vstring wfName;
    int modifiedFlag = 0;
    // What the workfile window lists: listed objects that pass it.
    ObFilter displayFilter;

  private:
    bool passesFilter(const object* item) const;
    void destroyContents();
    void adjustEveryObject();

    objectList* objectList_ = nullptr;
    objectList* formulaList_ = nullptr;
    objectList* phantomList_ = nullptr;
    sample* sample_ = nullptr;
    nobject* residual_ = nullptr;
    nobject* constant_ = nullptr;
    nobject* zero_ = nullptr;
    nobject* scratch_ = nullptr;
    coefficient* coefficients_ = nullptr;
    nobject* defaultEquation_ = nullptr;
    int obsCount = 0;
    int filterCursor_ = 0;
};

// 0 when a workfile is active (or an error is pending: then 1); otherwise
// raises 20 and returns 1.
int requireWorkfile();

// The next free default name for a new object of the object's class in the
// active workfile ("SER01", "EQ01", "GRAPH01", ...); a temporary.
vstring& defaultObjectName(const nobject& item);

// The NEW sequence without the window: a workfile made active, created over
// the range, named when a name is given and added to the open workfiles. On
// failure it is destroyed, the previous workfile is active again and the
// error stays pending.
workfile* makeNewWorkfile(int frequency, const vstring& startText, const vstring& endText,
                          const vstring& name);
