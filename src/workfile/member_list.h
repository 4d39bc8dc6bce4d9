// member_list.h - member lists: groups, variable lists and coefficient lists, and name lists.
//
// Whenever the engine works on several variables at once it holds them in a
// `var_list`: a group of series, the variables an estimator builds from an
// equation (dependent variable, regressors and their lags), the coefficient
// list of an equation, a list of matrix and vector elements. A member is an
// object with an offset and a label. For a series the offset is its lag (the
// member's value at row r is the series' value at observation r + offset);
// for any other numeric object it is the index of the one cell the member
// stands for. The label is the text under which the list shows the member
// (X, X(-1), C, M(2,3), LOG(Y)).
//
// A list is a numeric object itself: through the element interface its
// columns are its members, each shifted by its offset, so moment matrices and
// views read lagged regressors straight from the series without copies.
//
// The list also reads the name-list language of the commands: blank-separated
// words naming series, series expressions, lags X(-1), lag ranges X(-1 TO -4),
// groups and group elements G(2), database references db::name and wildcard
// patterns X* (member_list_names.cpp).
//
// Ownership: the list holds one reference on every counted member and
// releases it whenever the entry leaves the list, so an unnamed series made
// for a list (a formula series, a shifted copy) lives as long as some list
// or formula refers to it; named workfile objects are never counted and
// never destroyed by a list. When the list has a dependency record (a
// group's), members are linked to it as they come and unlinked as they go.
// Every change of the members marks the list modified.
#pragma once

#include "core/dependency.h"
#include "core/error_codes.h"
#include "core/sample.h"
#include "core/vstring.h"
#include "numeric/matrix.h"

#include <cstdint>
#include <vector>

class GrpReportSpec;
class ReportEntrySpec;
class sample;
class vstringArray;

// The most cells `var_list::stackValues` joins into one vector.
constexpr std::int64_t MaxStackedObservations = 4000000;
// The position callers pass for "at the end of the list".
constexpr int AtListEnd = 32000;
// Words of a name list between two looks at the message queue.
constexpr int NameListPumpInterval = 500;

// The report settings of a group and of its members (the group report of
// the tables layer) live beside the members: each entry owns its own, and
// redefining a group keeps those of the members that stay.

// How `var_list::addName` reads one word of a name list. The defaults read
// a plain word: no series made, no repeats, at the end, "C" allowed, no
// expressions, lag ranges allowed, no wildcards.
struct AddNameOptions {
    // A valid name that nothing holds becomes a new series.
    bool create = false;
    // A member already in the list (same object and lag) is added again;
    // without it the index of the one there is answered.
    bool allowDuplicates = false;
    // Where the member goes (successive places for several); AtListEnd or
    // any place past the end appends.
    int position = AtListEnd;
    // "C" names the workfile's constant series; without it "C" adds nothing.
    bool allowC = true;
    // 0: names only; 1: a series expression becomes a formula series;
    // 2: as 1, and a database reference may load its series.
    int formulaMode = 0;
    // X(-1 TO -4) adds each lag of the range.
    bool allowRanges = true;
    // A series that `create` makes belongs to the list.
    bool own = false;
    // X* adds every series whose name matches the pattern.
    bool wildcards = false;
    // A valid name that nothing holds stands as the workfile's scratch
    // series (a member deleted or not yet made).
    bool keepMissing = false;
};

// One member of a list.
struct MemberEntry {
    nobject* object = nullptr;
    vstring label;
    std::int32_t offset = 0;
    ReportEntrySpec* report = nullptr; // owned; only while the list has group report settings
};

class var_list : public nvMatrix, public DependencyOperands {
  public:
    // An empty list whose names are looked up with the member class (44
    // series, 43 coefficients, 36 any data object) and room for capacity members.
    var_list(int memberClass, int capacity);
    ~var_list() override;
    var_list(const var_list&) = delete;
    var_list& operator=(const var_list&) = delete;

    int typeCode() const override { return TypeMatVecList; }
    vstring& name() const override;
    int collectDependencies(objectList& list, int flag, int includePlaceholders) override;

    // ---- the element interface: columns are the members ----
    int columnCount() const override { return count(); }
    // The row count of member 0; 0 for an empty list.
    int rowCount() const override;
    int rowBase() const override { return 0; }
    virtual vstring& memberLabel(int i) const { return memberDisplayName(i); }
    // Entry i points at member i's double at position offset + firstRow of
    // its data. Callers keep the rows they read inside every member.
    double** columnTable(int firstRow) const override;
    double** columnTableVirtual(int firstRow) const override { return columnTable(firstRow); }
    // The member's cell at row + offset; null outside the member.
    double* cellAddress(int member, int row) const override;
    virtual int addMember(nobject* item, int offset, int own, int position, int allowDuplicates,
                          const vstring* label);
    // The smallest offset, but at most 0; the largest, but at least 0.
    virtual int minLag() const;
    virtual int maxLag() const;
    virtual int memberLag(int i) const;
    int minRowOffset() const override { return minLag(); }
    int maxRowOffset() const override { return maxLag(); }
    int columnRowOffset(int column) const override { return memberLag(column); }
    vstring& columnLabel(int column) const override { return memberLabel(column); }

    // ---- the member table seen by the dependency records ----
    int operandCount() const override { return count(); }
    nobject* operandObject(int i) const override { return memberAt(i); }
    void setOperandObject(int i, nobject* item) override;
    vstring operandText(int i) const override;
    void setOperandText(int i, const vstring& text) override { setMemberLabel(i, text); }
    int operandLag(int i) const override { return memberLag(i); }

    // ---- storage ----
    int count() const { return static_cast<int>(entries_.size()); }
    int capacity() const { return capacity_; }
    int memberClass() const { return memberClass_; }
    // Room for n members (never fewer than the count); error 4 when refused,
    // the list unchanged.
    void setCapacity(int n);
    // Grows by a fifth, at least 24, when the count has reached the capacity.
    void ensureRoom();
    void shrinkToFit();
    // No members; every counted member released.
    void clear();
    void copyFrom(const var_list& other);

    // ---- members ----
    int addMemberFrom(const var_list& other, int i);
    void appendList(const var_list& other);
    // Error 500 for a bad index.
    void removeAt(int i);
    // The list stops owning the member, unless it is an unnamed formula series.
    void disownEntry(int i);
    nobject* memberAt(int i) const;
    // A copy of the label text.
    vstring memberName(int i) const;
    // The label's display name for a member without offset that has one,
    // else the label text (a temporary).
    vstring& memberDisplayName(int i) const;
    void setMemberLabel(int i, const vstring& text);
    // The first member whose label equals the text exactly; -1 when none.
    int indexOfName(const vstring& text) const;
    int containsMember(const nobject* item, int offset) const;
    // 1 when a member is the active workfile's RESID; with raise, error 406.
    int containsResidual(int raise) const;
    void markMembersModified();
    void touchMember(int i, std::uint32_t time);
    const MemberEntry& entryAt(int i) const { return entries_[static_cast<std::size_t>(i)]; }

    // ---- report settings of groups ----
    GrpReportSpec* getReportSpec() const { return reportSpec_; }
    // Replaces (and frees) the settings; null drops every entry's too.
    void setReportSpec(GrpReportSpec* spec);
    // The settings, made with their defaults for the periods per year when
    // the group has none.
    GrpReportSpec* reportSpecCreating(int periodsPerYear);
    // Entry i's settings, made with their defaults when absent; null for a
    // bad index.
    ReportEntrySpec* entryReportSpec(int i);
    // Entry i's settings as they are (null when none or a bad index).
    const ReportEntrySpec* storedEntryReportSpec(int i) const;
    // Entry i takes (and owns) the settings, freeing its old ones.
    void setEntryReportSpec(int i, ReportEntrySpec* spec);
    // The texts of a report set by the code that builds the group: the
    // title (the settings made for the active sample when absent), a
    // member's heading, its removal, and the label of row 0 or 1. The
    // member operations mark the group modified.
    void setReportTitle(const vstring& text);
    void setMemberHeading(int i, const vstring& text);
    void clearMemberHeading(int i);
    void setMemberRowLabel(int i, int row, const vstring& text);

    // ---- texts and values ----
    // The labels, each followed by one blank. Without all, unnamed formula
    // series are left out; with skipRepeats, repeats of an object and offset.
    vstring& namesText(int all, int skipRepeats) const;
    // Element i := member i's value at row 0. The vector takes the count as length.
    void getValues(Vector& values) const;
    // Member i's cell at row 0 := element i. With mark the members and the
    // workfile are marked modified and the result is 0; else the count.
    int assignValues(const Vector& source, int mark, Vector* oldValues);
    // 1 when each value from..to exceeds its predecessor; firstBad takes the
    // first that does not; with fix it becomes the predecessor + step.
    int checkIncreasing(int from, int to, int fix, double* firstBad, double step);
    // The members' values over the sample, member after member; NA left out
    // unless keepNA. Errors 29 and 627; null on error.
    Vector* stackValues(const sample& s, int keepNA, Vector* counts, vstringArray* names) const;
    // Row j of the matrix goes to the members' cells at the j-th included
    // observation. Errors 131 and 129.
    void assignFromMatrix(const nvMatrix& matrix, const sample& s);

    // ---- matrix kernels ----
    // Member i of the group := v(i) at observation t + the member's lag, for
    // the members that v has cells for; an observation outside a member's
    // data is skipped. Nothing while an error is pending.
    static void putObservationRow(var_list& group, const BaseMatrix& v, int t);
    // ---- end of matrix kernels ----

    // ---- name lists (member_list_names.cpp) ----
    void addEntries(const vstring& text, int create, int allowDuplicates, int formulaMode);
    void addNames(const vstring& text, int create, int allowDuplicates, int formulaMode,
                  int wildcards, int keepMissing);
    int addEntry(const vstring& word, int create, int allowDuplicates, int position, int allowC,
                 int formulaMode);
    int addObjectName(const vstring& word, int create, int allowDuplicates, int position);
    // One word: a name, a lag, a lag range, a group or group element, a
    // pattern or an expression. The index of the (last) member added or
    // found; 0 with the error pending on failure.
    int addName(const vstring& word, const AddNameOptions& options = {});
    // What addName does with a word that is the plain name of a series the
    // workfile holds, for that series found already (a caller that looks up
    // many names at once).
    int addFoundName(nobject* member, const vstring& name, const AddNameOptions& options = {});
    // A member that stands for what cannot be had now (a link whose
    // database is missing): the workfile's scratch series under the label,
    // at the end. The index; 0 without a workfile.
    int addMissingMember(const vstring& label);

  protected:
    // Inserts at position (clamped; negative is the end), taking the
    // reference and the link; the list marked modified. The index.
    int insertEntry(nobject* item, int offset, const vstring& label, int own, int position);
    // Index of a member with this object and offset, -1 when none.
    int findMember(const nobject* item, int offset) const;

  private:
    // The cases of addName (member_list_names.cpp).
    struct ParsedName;
    int addGroupName(var_list& group, const ParsedName& word, const AddNameOptions& options);
    int addLagRange(const ParsedName& word, const AddNameOptions& options);
    int addFoundSeries(nobject* member, const ParsedName& word, const AddNameOptions& options,
                       bool rangesAllowed);
    int addUnknownName(const ParsedName& word, const AddNameOptions& options, bool triedDatabases);
    int insertNamed(nobject* member, const vstring& label, int lag, int own,
                    const AddNameOptions& options);

    void releaseEntry(MemberEntry& entry);
    void linkMember(nobject& item);
    void unlinkMember(nobject& item);
    double cellValue(int i, int row) const;

    int memberClass_;
    int capacity_ = 0;
    std::vector<MemberEntry> entries_;
    mutable std::vector<double*> columnPointers_;
    GrpReportSpec* reportSpec_ = nullptr;
};

// The coefficient list of an equation: elements of coefficient vectors.
class coef_list : public var_list {
  public:
    explicit coef_list(int capacity);
    // Room for 30, then the names of the text (no creation, no duplicates,
    // formula mode 1).
    explicit coef_list(const vstring& text);
    int typeCode() const override { return TypeCoefList; }
    // Members C(start) .. C(start + n - 1) of the coefficient vector C.
    void addCoefElements(int n, int start);
};

// ---- the list as the sample adjustment reads it ----

// The list's members for `sample::excludeNA` and its neighbours: each
// member's first column (a series' values) read at the member's offset.
SampleDataList sampleDataOf(const var_list& list);
// One series (or another one-column data object) at a lag.
SampleDataMember sampleMemberOf(const nobject& object, int lag);

// ---- the text helpers of name lists ----

namespace member_list_detail {
// The next blank-separated word of a name list from the position on,
// keeping a parenthesised group with its blanks together (F(X) Y gives F(X),
// while F(X)+1 stays one word); "" at the end. Errors 23 and 102 for an open
// parenthesis or quote.
vstring nextListWord(const vstring& text, int& position);
// Splits a trailing option list off a word: LS(D, H) leaves LS and gives D
// and H. Nothing is split when anything but blanks follows the group or the
// group never closes. Error 216 for more options than `limit`.
bool splitTrailingOptions(vstring& word, std::vector<vstring>& options, int limit);
} // namespace member_list_detail
