// ss_series.h - the filter and smoother results of a state space object as workfile series:
// the series-type record, output names from a pattern, groups of output series and the
// MAKESIGNALS and MAKESTATES procedures.
//
// Every run here happens at the estimates: they go into the workfile's
// coefficient vectors for the time of the run (`runAtEstimates`), a handler
// is built and freed, and the values the vectors held go back, also when
// the run failed. The series-type record is shared with the state and
// signal graphs (ss_graphs.h) and the forecasts (ss_forecast.h).
#pragma once

#include "core/vstring.h"

#include <array>
#include <cstdint>
#include <functional>

class SSHandler;
class StateSpace;
class sample;
class series_list;

// The choices of the record, in the order of their controls (785 to 796).
enum SSelectChoice {
    SelPredicted = 0,
    SelPredictedSE,
    SelFiltered,
    SelFilteredSE,
    SelSmoothed,
    SelSmoothedSE,
    SelResidual,
    SelResidualSE,
    SelStdResidual,
    SelDisturbance,
    SelDisturbanceSE,
    SelStdDisturbance,
    SelChoiceCount
};

constexpr int SSelectNameLimit = 1024;

// The series-type record: one radio group of twelve flags, then the names.
struct SSelectTransfer {
    std::array<std::int32_t, SelChoiceCount> flags{};
    vstring names;
};

// Predicted chosen, names "*F" (in the dialog letter case).
void resetSeriesSelection(SSelectTransfer& record);
void copySeriesSelection(SSelectTransfer& to, const SSelectTransfer& from);
// The T= option (error 194 with the value for a word outside the list);
// args, when given, replaces the names first.
void parseSeriesSelection(SSelectTransfer& record, const vstring* options, const vstring* args);
// The moment bit of the choice and whether the smoother keeps it; error
// 194 for a choice the kind does not offer. 0 with the error pending.
std::uint32_t decodeSeriesSelection(const SSelectTransfer& record, bool states, bool& smoothed);
// The T= word of the chosen flag ("" when none is set).
const char* seriesSelectionWord(const SSelectTransfer& record);
// 1 when the names fit the kind (see the status texts in the source).
int validateSeriesSelection(SSelectTransfer& record, StateSpace& space, bool states);

// The output names for each signal (states false) or state: the names put
// into the pattern's wildcard, or the pattern's own words; error 716 and ""
// when the count differs.
vstring expandOutputNames(const StateSpace& space, bool states, const vstring& pattern);
// Adds count series to the group: new unnamed ones, or the series of the
// words of names (made when missing; with uniqueNames the first free
// numbered name of each word). Errors 717 for a name given twice and 706
// for a lag or lead unless allowLags.
void addOutputSeries(series_list& group, int count, bool createUnnamed, bool uniqueNames,
                     const vstring& names, bool allowLags);
// Writes the moment of the bit into the members of the group from the
// sample's first observation on (each member NA everywhere first with
// fillNA); the filter's or the smoother's moments.
void fillGroupFromFilter(SSHandler& handler, std::uint32_t bit, series_list& group,
                         const sample& over, bool fillNA);
void fillGroupFromSmoother(SSHandler& handler, std::uint32_t bit, series_list& group,
                           const sample& over, bool fillNA);

// The frame of a run at the estimates: install (saving the current
// values), build a handler, work, free it, restore the saved values.
void runAtEstimates(StateSpace& space, const std::function<void(SSHandler&)>& work);

// MAKESIGNALS (states false) and MAKESTATES: options and args are null from
// the menu.
void makeStateSignalSeries(StateSpace& space, bool states, const vstring* options,
                           const vstring* args);
