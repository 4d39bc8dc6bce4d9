// series_group.h - the group: a named list of series with lags, and what only groups do.
//
// A `series_list` (type code 38, "GROUP") is a member list of series
// (member_list.h) that the user defines with a name list and then looks at
// as a spreadsheet, a covariance matrix or graphs, or hands to procedures.
// On top of the list it adds: construction with shifted copies of lagged
// members, redefinition from a text keeping each member's report settings,
// dropping members by label, collecting output series, element bounds
// checks, the data members (@COUNT, @NAME, @SERIESNAME, @MAXOBS, @MINOBS,
// @COMOBS), the covariance matrix with listwise exclusion of missing values,
// and the projection of the unit vector on the members.
//
// Observations and lags: a member with lag k has at observation t the value
// of its series at t + k; where t + k lies outside the series the member is
// missing there, exactly as if the value were NA. Listwise exclusion takes
// out of a sample every observation at which any member is missing.
//
// The group implements `RemovableColumns`, so that
// `TriangularMatrix::choleskyDropCollinear` can drop collinear members from
// it while it factors the group's moment matrix.
#pragma once

#include <string>
#include <vector>

#include "numeric/removable_columns.h"
#include "workfile/member_list.h"

class sample;
class TriangularMatrix;
class workfile;

// The words and values of the group member table.
constexpr int GroupMemberScalarToken = 263;
constexpr int GroupMemberStringToken = 264;
constexpr int GroupMemberName = 1327;
constexpr int GroupMemberSeriesName = 1328;
constexpr int GroupMemberCount = 1527;
constexpr int GroupMemberCommonObs = 1530;
constexpr int GroupMemberMaxObs = 1531;
constexpr int GroupMemberMinObs = 1532;

// Pivot tolerance of the factorisation in `series_list::regressionQuadForm`.
constexpr double QuadFormCollinearTolerance = 1e-9;

class series_list : public var_list, public RemovableColumns {
  public:
    // An empty group with room for capacity members; display option 0 from
    // the "Group Table" setting.
    explicit series_list(int capacity = 0);
    // Without materialise a plain copy of the list. With materialise every
    // lagged member becomes a new unnamed series holding the lagged values
    // (owned by the group, labelled as the member was, X(-1)), so the
    // group's members all have lag 0.
    series_list(const var_list& list, bool materialise);

    int typeCode() const override { return TypeGroup; }
    int save(workIOFile& file) override;
    // The data members: a Scalar or string, owned by the caller.
    EvalValue evalMember(const vstring& word) override;
    const KeywordEntry* memberTable() const override;
    // Renames (refused for a name that objects wait for as a missing object
    // of another type) and, on success, refreshes the dependency record.
    int rename(const vstring& newName, int check, int listed) override;
    // A copy of the members stored under the name (an empty name hands the
    // unnamed copy back); null when refused or on error.
    nobject* copy(const vstring& newName) override;
    // The extraction copy (extract_copies.h): every member extracts itself;
    // a named group is made again in the new workfile from the member texts.
    nobject* extractCopy(sample& range, int includedOnly) override;
    // 1 when 0 <= column < count and 0 <= row < the current sample's
    // observation count; else 0, with report error 132 "(row,column)" for
    // "group NAME" (both 1-based).
    int checkIndex(int column, int row, int report) const override;
    // The covariance matrix (divisor n) over the observations of the sample
    // (the workfile's current one when null) where no member is missing;
    // every cell NA when none is left; null after a break or an error.
    TriangularMatrix* covarianceMatrix(const sample* s) const override;
    // The covariances (correlations with the flag) of every pair of members
    // over the observations of the sample where both, each shifted by its
    // lag, have a value; divisor the pair's count. Cell (i, j) is NA for a
    // pair without common observations and, as a correlation, for a member
    // without spread. counts, when given, is resized to the member count and
    // takes each pair's count. A new matrix the caller owns; null after a
    // break or an error (pairwise_covariance.cpp).
    TriangularMatrix* pairwiseCovariance(bool correlation, TriangularMatrix* counts,
                                         const sample& s) const;

    // ---- views and procedures (group_views.h, group_views.cpp) ----
    // The group's words, its views by number (a group without members shows
    // its spreadsheet for every number) and its words with options. A
    // negative view number or code means the current view.
    const NobAttr& viewProcTable() const override;
    nobject* makeView(int n, int report) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // The group window (windowServices().makeGroupWindow), after the
    // group's dependency record is brought up to date; null without one.
    TBaseWindow* makeWindow(TBaseWindow* parent) override;
    // The View popup of the shared object menu: 3 for a group with members,
    // 34 (members, spreadsheet, label) for an empty one; the Procs popup: 4
    // with two members or more, 35 (resample only) otherwise.
    int viewMenuIndex() const override { return count() > 0 ? 3 : 34; }
    int procMenuIndex() const override { return count() >= 2 ? 4 : 35; }
    // APPEND and ADD: the members named in the text join the group (names,
    // groups, lags, wildcards, expressions as a name list takes them); a
    // text with a bad name adds nothing and leaves the error pending.
    void appendNames(const vstring& text);
    // DROP: the members named in the text go (dropNames).
    void dropMembers(const vstring& text);

    // ---- RemovableColumns ----
    void removeAt(int index) override { var_list::removeAt(index); }

    // ---- the group's own operations ----
    // The GROUP command on an existing group: the members become those of
    // the text (series, groups, expressions, wildcards). A member that was
    // there before (same series and lag) keeps its report settings, a new
    // one gets defaults. On a bad name list nothing changes and the error
    // stays pending.
    void redefine(const vstring& text);
    // For each blank-separated word (blanks inside it removed) the first
    // member whose label equals it goes; words that match none are passed over.
    void dropNames(const vstring& text);
    // Adds the series of that name, made when it does not exist, and
    // answers its index. Error 83 when the name holds something that is not
    // a series; with mustGrow, error 451 when the series is a member already.
    int addSeries(const vstring& name, int mustGrow);
    // Adds n new unnamed NA series of the workfile's length, owned by the group.
    void addEmptySeries(int n);
    // Every examined member whose object is oldItem (and, with onlyUnlagged,
    // whose lag is 0) takes newItem, keeping its label and lag; only member 0
    // is examined with firstOnly. oldItem is released; newItem gets no
    // reference and no link here (the caller links it).
    void replaceMember(nobject* oldItem, nobject* newItem, int onlyUnlagged, int firstOnly);
    // The index of the last member labelled "C"; 0 when none is.
    int indexOfConstant() const;
    // 1'X (X'X)^-1 X'1 over the sample, X the members that are not
    // collinear. The group is a working copy that the call changes: the
    // constant is inserted as member 0 (its cross products with the members
    // are their sums) and collinear members are removed. 0 when no member
    // is left.
    // The sample must keep every member's lagged rows inside its series. NA
    // with the error pending on failure.
    double regressionQuadForm(const sample& s);
};

// ---- listwise exclusion ----

// Takes out of the sample every included observation at which a member
// first..end-1 of the list (with its lag) is NA or lies outside its series.
// Linear in the observations; nothing while an error is pending.
void excludeMissingMembers(sample& s, const var_list& list, int first, int end);
void excludeMissingMembers(sample& s, const var_list& list);

// The shared last step of procedures that make a new object: with a
// non-empty name the object is given it (an error of the rename is
// reported at once); then, outside programs, the object is shown. Nothing
// for a null object or while an error is pending.
void showNamedResult(nobject* item, const vstring& name);

// Adds count output series to group, for the MAKEGRADS-like procedures:
// the i-th is named by names[i] (then by new names from base: GRAD01, ...)
// and made when the workfile lacks it; temporary, each is a new unnamed
// series labelled by labels[i] (or blank). Stops at the first error.
void addResultSeries(series_list& group, workfile& wf, int count, const std::vector<std::string>& names,
                     const std::vector<std::string>& labels, bool temporary, const char* base);

// The last step of procedures that make a group to keep (a model's
// endogenous series): with a name (blanks trimmed) the group takes it and,
// outside programs, is shown; a rename that fails deletes the group, its
// error pending. Without a name the group is shown, and deleted in a
// program, where no window would take it and it would be lost.
void keepMadeGroup(series_list* group, const vstring& name);
