// exp_smoothing.h - exponential smoothing of a series (SMOOTH and the series menu's smoothing view).
//
// Five methods smooth a series: single (S), Holt-Winters without a
// seasonal (N), with a multiplicative (M) or an additive (A) seasonal, and
// double smoothing (D). The smoothing parameters that are not given are
// searched for the least mean squared one-step-ahead error over the
// estimation sample (the sample given, without the source's NAs, cut to
// its last unbroken run). The output series receives the one-step-ahead
// fitted values over the sample and the forecasts from the next
// observation to the end of the workfile's range, NA before the sample; a
// table shows the method, the parameters, the fit and the end-of-period
// levels. An existing output series keeps its values when the run fails.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <array>
#include <memory>
#include <vector>

class DenseTable;
class sample;
class series;

// Method codes, as the letters "SNMAD" give them.
enum SmoothMethod : int {
    SmoothSingle = 0,
    SmoothHoltWinters = 1,
    SmoothMultiplicative = 2,
    SmoothAdditive = 3,
    SmoothDouble = 4,
};

// The names the table shows, by method code, and the parameter names.
extern const char* const smoothMethodNames[5];
extern const char* const smoothParameterNames[3];

// The transfer record of "Smooth": the radio of each method by code, the
// parameter texts (465 alpha, 466 beta, 467 gamma), the output name (469),
// the cycle (468) and the estimation sample (470).
struct SmoothRecord {
    std::array<int, 5> method{};
    std::array<vstring, 3> parameters;
    vstring name;
    vstring cycle;
    vstring sampleText;
};

// Edit limits of "Smooth", the terminating null included.
constexpr int SmoothParameterLimit = 8;
constexpr int SmoothNameLimit = 16;
constexpr int SmoothCycleLimit = 8;
constexpr int SmoothSampleLimit = 128;

class SmoothDialog : public RecordResourceDialog<SmoothRecord> {
  public:
    explicit SmoothDialog(SmoothRecord& record);
    int execute() override;

};

// The numerical core, over the values y[first..last] of a series whose
// workfile has `length` observations: given parameters (-1 to search),
// the starting values, the search and the final pass. Kept apart from the
// procedure so that it can be checked on plain arrays.
struct SmoothingRun {
    int method = SmoothHoltWinters;
    int cycle = 0;            // s, for M and A
    std::array<double, 3> given{-1, -1, -1};
    // Results.
    std::array<double, 3> best{-2, -2, -2};
    double bestMse = 1e37;
    double finalLevel = 0, finalTrend = 0; // for D the final S and D
    double initialLevel = 0, initialTrend = 0;
    std::vector<double> fitted;  // the workfile's length; NA outside the sample and forecasts
    std::vector<double> seasons; // length + s

    // Runs the whole estimation of y over first..last (length values in
    // all); false with the error pending (66, 419) or after a break (the
    // best parameters found so far are then used).
    bool estimate(const double* y, int first, int last, int length);
    int parameterCount() const;
    // The level and trend the table shows (for D 2S - D and b (S - D)).
    double shownLevel() const;
    double shownTrend() const;

  private:
    bool evaluate(int mode);
    bool estimateSingleDouble();
    bool estimateHoltWinters();
    void showParameters() const;

    const double* y_ = nullptr;
    int first_ = 0, last_ = 0, n_ = 0, length_ = 0;
    std::array<double, 3> current_{0, 0, 0};
};

// SMOOTH on a series: the output table, or null with the error pending; a
// cancelled dialog gives null with no error. options null: the menu view
// (method and name asked); arguments: the output name and the cycle.
DenseTable* smoothProc(series& source, const vstring* options, const vstring* arguments);

void installSmoothViewBuilder();
