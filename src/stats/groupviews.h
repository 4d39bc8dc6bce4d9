// groupviews.h - the descriptive statistics table and the covariance and correlation views of
// groups.
//
// Three kinds of view summarise the members of a group: the statistics
// table (`groupStatsTable`: mean to observations, one column per member,
// over the common sample or each member's own observations; the STATS view
// of a series is this table for a one-member list), the covariance or
// correlation matrix over the common sample (`CovaTable`, a spreadsheet
// over the matrix it owns, rebuilt by its window when the sample changes),
// and the pairwise matrices, where each pair uses the observations at
// which both members have values. The numbers come from the
// descriptive-statistics record (matrixviews.h) and from the group's own
// matrix operations; the views keep no state beyond the matrix shown.
//
// The layer answers the statistics views of series and groups to the
// workfile layer through its view builders (workfile/view_builders.h),
// installed by `installStatisticsServices`.
#pragma once

#include "stats/square_matrix_sheet.h"
#include "table/spreadsheet.h"

#include <cstdint>
#include <vector>

class sample;
class series;
class series_list;
class var_list;
class workfile;

// Rows of the statistics table and the width of its columns.
constexpr int GroupStatsRows = 23;
constexpr int GroupStatsColumnWidth = 120;
constexpr int GroupStatsLabelWidth = 140;

// The statistics table of the list's members over the sample (the active
// workfile's current sample when null). With common set, observations at
// which any member (at its lag) is NA are left out for all of them, and
// none left is error 29; without it each member skips its own NA values.
// Null when an error is pending, the list is empty or a member fails.
Table* groupStatsTable(const var_list& list, const sample* s, int common);

// The covariance (divisor n) or correlation matrix of a group over the
// common sample of the workfile's current sample, as a (k + 1) x (k + 1)
// spreadsheet: member names along row 0 and column 0, cell (0, 0) empty.
class CovaTable : public SquareMatrixSheet {
  public:
    CovaTable(series_list* group, int correlation, workfile* wf);

    bool dependsOnSample() const override { return true; }

    series_list* group = nullptr; // not owned

  protected:
    bool headLabel(int i, vstring& label) const override;
};

// The pairwise covariance (correlation with the flag) matrix of the group
// over the current sample, titled "Pairwise Covariance Matrix" or
// "Pairwise Correlation Matrix"; null with the error pending.
Table* pairwiseMatrixView(series_list& group, int correlation);

// The pairwise Granger causality tests of the group's members over the
// range (null: the active sample), with the lag count of display option 3
// (below 1: 2), asked for with "LagSpec" when dialogs are allowed and
// stored back. Error 93 for fewer than two members; null with the error
// pending, or with none when the dialog is cancelled.
Table* grangerCausalityTable(series_list& group, const sample* range);
void installGrangerViewBuilder();

// The cross correlogram of the group's first two members over the range
// (null: the active sample) at lags and leads 0 to L, L from display option
// 1 (0: the default for the common observations), asked for with "LagSpec"
// when dialogs are allowed. Error 93 for fewer than two members, 29 for an
// empty common sample or fewer than two lags.
Table* crossCorrelogramView(series_list& group, const sample* range);
// The default L for n common observations: 12 + 4 ((n - 20) / 10), at most 36.
int defaultCrossCorrelogramLags(int n);
// The caption of y shifted by i (+1 a lead, -1 a lag): Y(-i), Y(-1+i) ...
vstring crossCorrelogramLabel(const vstring& name, int direction, bool isExpression);
// lag(k) and lead(k), k = 0 .. lags, over the observations first .. last
// where the flag is set; n the common count. False when n is 0.
bool crossCorrelations(const double* x, const double* y, const std::int16_t* included, int first,
                       int last, int lags, std::vector<double>& lag, std::vector<double>& lead,
                       int& n);
void installCrossCorrelogramViewBuilder();

// Installs the statistics table and the covariance and correlation views
// as the view builders of series and groups (workfile/view_builders.h).
void installStatisticsServices();
