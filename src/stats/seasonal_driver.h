// seasonal_driver.h - SEAS and X11 of a series: checks, options, outputs and history.
//
// The driver checks that the data can be adjusted (quarterly or monthly,
// no breaks in the sample or in the series over it), reads the output
// names and the option letters, asks with the seasonal dialog when
// interactive and no mode was given, finds or makes the adjusted series
// and the factor series, and hands the work to one of two methods: the
// ratio-to (difference-from) moving-average method or the X11 program.
// Both belong to the seasonal-adjustment layer, which sits above this one
// and installs them here with `installSeasonalMethods`; while they are not
// installed a call answers error 400. On success the outputs are marked
// changed and get the history line, e.g. "x.x11(m) xsa xsf".
//
// A failing call leaves no series behind that it made itself (an output
// that existed before keeps its place). W (write the X11 input files and
// stop) is not a failure: its new outputs stay, unfilled.
#pragma once

#include "core/vstring.h"

class nobject;
class sample;
class series;
class series_list;

// The transfer record of the seasonal dialogs "SeasX11" and "SeasXM": the
// two names, then the radio and check states in their order.
struct SeasonalOptionsRecord {
    vstring adjustedName;      // 24 characters
    vstring factorName;        // 24 characters
    int x11Multiplicative = 0; // 961
    int x11Additive = 0;       // 960
    int ratioToMovingAverage = 0;      // 851
    int differenceFromMovingAverage = 0; // 850
    int slidingSpans = 0;      // 962
    int holidayNever = 0;      // 963
    int holidayAlways = 0;     // 964
    int holidayIfSignificant = 0; // 965
    int tradingNever = 0;      // 966
    int tradingAlways = 0;     // 967
    int tradingIfSignificant = 0; // 968
};

// One X11 run over a series and its outputs (factors may be null). Each
// step raises its own errors.
class X11Adjuster {
  public:
    virtual ~X11Adjuster() = default;
    // Codes 0 never, 1 always, 2 if significant.
    virtual void setOptions(int additive, int tradingDay, int holiday, int slidingSpans) = 0;
    // The input files go to, and the results come from, the temporary
    // folder itself, where a run of the program outside the system finds
    // and leaves them (the W and R options). Otherwise each run works in a
    // folder of its own that it removes at the end.
    virtual void useTemporaryFolderItself() {}
    virtual void writeInputFiles() = 0;
    virtual void runProgram() = 0;
    // Fills the outputs; the view of the program's output, or null.
    virtual nobject* readResults() = 0;
};

struct SeasonalMethods {
    // Fills member 0 (adjusted) and member 1 (factors, when named) of the
    // outputs over the working sample; a table or null.
    nobject* (*adjustByMovingAverage)(series& source, series_list& outputs, int additive,
                                      const sample& working) = nullptr;
    // A new adjuster the caller deletes.
    X11Adjuster* (*makeX11Adjuster)(series& source, series& adjusted, series* factors) = nullptr;
    // Shows the dialog of the resource ("SeasX11" or "SeasXM") on the
    // record over the working sample; the button pressed.
    int (*runSeasonalDialog)(SeasonalOptionsRecord& record, const sample& working,
                             const char* resource) = nullptr;
};

// Installs the methods (null: removes them).
void installSeasonalMethods(const SeasonalMethods* methods);

// SEAS (and X11, whose options carry "X"): the method's view or null. The
// options are 20 upper-case strings or null (the menu view); the arguments
// the adjusted and the factor series' names.
nobject* seasonalAdjustProc(series& source, const vstring* options, const vstring* arguments);

void installSeasonalAdjustViewBuilder();
