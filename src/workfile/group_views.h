// group_views.h - the group's words of views and procedures, its view numbers and the commands two menu entries compose.
//
// A group answers the object protocol with `series_list::viewProcTable`
// (the keyword table `groupViewWords`), `series_list::makeView` and
// `series_list::runProc` (group_views.cpp). The views are built by the
// layers above through view_builders.h; the procedures APPEND, ADD and DROP
// change the members here. The interpreter's graph commands (LINE, BAR,
// SCAT ...) use the same table on a temporary group of the series named.
//
// Display bytes of a group (object header, saved with the workfile):
// byte 0 the spreadsheet flags (GroupSheetSampleOnly, GroupSheetTransposed),
// byte 1 the lag count of the correlogram and cross correlogram (0 the
// default), byte 2 the cointegration test's trend case (modulo 7) and the
// correlogram's difference order (divided by 7), byte 3 the lag count of
// the Granger causality tests.
#pragma once

#include "core/vstring.h"

struct KeywordEntry;
class series_list;

// The group's keyword table: 50 rows and the end row (no word, code -1).
extern const KeywordEntry groupViewWords[];

// View numbers and procedure codes of groups.
namespace GroupView {
constexpr int Spreadsheet = 0;
constexpr int DatedTable = 1;
constexpr int Definition = 2;
constexpr int Correlation = 3;
constexpr int Covariance = 4;
constexpr int Correlogram = 5;
constexpr int CrossCorrelogram = 6;
constexpr int Cointegration = 7;
constexpr int StatsCommon = 8;
constexpr int StatsIndividual = 9;
constexpr int Causality = 10;
constexpr int CrossTab = 13;
constexpr int TestBetween = 14;
constexpr int MakeEquation = 15;
constexpr int MakeVar = 16;
constexpr int CdfPlot = 17;
constexpr int QqPlot = 18;
constexpr int ScatterMatrix = 19;
constexpr int NearestNeighborFit = 20;
constexpr int LineFit = 21;
constexpr int KernelFit = 22;
constexpr int ResampleMenu = 23;
constexpr int PairwiseCovariance = 24;
constexpr int PairwiseCorrelation = 25;
constexpr int PrincipalComponents = 26;
constexpr int Line = 30;
constexpr int Bar = 31;
constexpr int Scatter = 32;
constexpr int XyLine = 33;
constexpr int Spike = 34;
constexpr int Multiple = 37;
constexpr int ErrorBar = 38;
constexpr int Pie = 39;
constexpr int MultipleLine = 40;
constexpr int MultipleSpike = 44;
constexpr int HighLow = 48;
constexpr int ScatterPairs = 49;
constexpr int XyPairs = 50;
constexpr int StoredGraph = 51;
constexpr int StoredMultipleGraph = 52;
constexpr int AppendProc = 101;
constexpr int DropProc = 102;
constexpr int ResampleProc = 123;
} // namespace GroupView

// Spreadsheet flags of the group's display byte 0 that SHEET sets.
constexpr int GroupSheetSampleOnly = 1;
constexpr int GroupSheetTransposed = 8;

// Display byte 0 after the SHEET options: the transposed flag goes, then
// each of the first four options by its first letter: A clears
// GroupSheetSampleOnly, S sets it, T sets GroupSheetTransposed.
int applyGroupSheetOptions(int byte, const vstring* options);

// The graph type code of a graph view number (30 to 34, 38, 39, 48 to 52;
// 40 to 44 as the number minus 10); 0 for a number that is no graph view.
int groupGraphType(int view);

// The command text of the Procs entries: "LS(?) " and the members' names,
// each followed by a blank, then "C" unless a member after the first is
// named C; and "VAREST(?) 1 2 " and the names.
vstring composeEquationCommand(const series_list& group);
vstring composeVarCommand(const series_list& group);
