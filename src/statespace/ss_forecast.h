// ss_forecast.h - the FORECAST procedure of an estimated state space object: dynamic,
// n-period-ahead and smoothed forecasts of its signals and states with their standard
// errors, from an initial state the user chooses.
//
// A forecast runs a copy of the object over the forecast sample with no
// signal observed (a handler without data), from the initial state of the
// record's choice: the estimation's one-step predicted or smoothed state at
// the forecast start, the estimation's own initial state, or a vector and a
// symmetric matrix of the workfile. The outputs are written into workfile
// series that are NA everywhere outside the forecast sample.
//
// The n-period-ahead method forecasts from every origin i the observation
// i + n - 1. An origin up to l + 1 (l the estimation's last observation)
// takes the estimation's state at i, also when its window ends after l;
// a later origin takes its state from an extended handler that continues
// the estimation's filter past its end without data (its row i - (l + 1)).
// An origin before the estimation sample is error 718.
#pragma once

#include "core/vstring.h"

#include <cstdint>

class SSHandler;
class StateSpace;
class TriangularMatrix;
class nobject;
class Vector;
class sample;

constexpr int SSForecastSampleLimit = 1024;
constexpr int SSForecastNameLimit = 1024;
constexpr int SSForecastShortLimit = 16;

// The record of the forecast settings, in the order of the controls of
// "SSForecast" (flags 0 or 1).
struct SSForecastTransfer {
    vstring forecastSample;
    std::int32_t insertActuals = 0;
    vstring outSignalNames;
    vstring outSignalSENames;
    vstring outStateNames;
    vstring outStateSENames;
    std::int32_t makeGraph = 0;
    std::int32_t makeEvaluation = 0;
    std::int32_t wantSignals = 0;
    std::int32_t wantSignalSEs = 0;
    std::int32_t wantStates = 0;
    std::int32_t wantStateSEs = 0;
    std::int32_t initSmoothed = 0;
    std::int32_t initOneStep = 0;
    std::int32_t initComputed = 0;
    std::int32_t initUser = 0;
    vstring userMeanName;
    vstring userVarName;
    std::int32_t methodDynamic = 0;
    std::int32_t methodNStep = 0;
    vstring nStepPeriods;
    std::int32_t methodSmoothed = 0;
};

// Defaults (the object's sample, "*f" and "*se", one period, signals,
// dynamic, one-step states), then the options and the output names.
void initForecastOptions(SSForecastTransfer& record, const StateSpace& space,
                         const vstring* options, const vstring* args);
// M=, N= and I= are read from the options named exactly by that letter;
// MPRIOR= and VPRIOR= (also with "@") name the user's initial state.
void parseForecastOptions(SSForecastTransfer& record, const vstring* options);
// "@SIGNAL names @STATESE pattern ...": error 14 for a text that does not
// start with a keyword.
void parseForecastOutputNames(SSForecastTransfer& record, const vstring& args);
// 1 when the record can run; otherwise 0 with a status text (and for some
// refusals an error pending; see the source).
int validateForecastOptions(SSForecastTransfer& record, StateSpace& space);

// The initial state for a forecast starting at observation begin, from the
// handler of the estimation (or the extended handler); mean (m) and
// variance (order m) are set.
void chooseInitialState(SSHandler& handler, const SSForecastTransfer& record, int begin,
                        Vector& mean, TriangularMatrix& variance);
// The one-step predicted (or smoothed) state of the handler at observation
// begin: error 718 when begin is before its sample or more than one
// observation after it.
void estimatedInitialState(SSHandler& handler, const SSForecastTransfer& record, int begin,
                           Vector& mean, TriangularMatrix& variance);

// FORECAST (options and args null from the menu). With the graph asked
// for (a choice of the dialog only) it answers the page of forecast graphs,
// one per signal and per state (owned by the caller), and shows the
// evaluation table of each signal's forecast against its actual values in
// a window of its own; otherwise null.
nobject* forecastStateSpace(StateSpace& space, const vstring* options, const vstring* args);
