// resample.h - RESAMPLE of a series or a group: bootstrap draws, blocks, weights, permutations.
//
// The observations of a series, or the rows of a group (all members at
// once, so that the new series keep their joint distribution), are drawn
// from an input sample into new series over an output sample: with
// replacement, optionally in blocks of consecutive observations and by the
// weights of a weight series, or without replacement (a permutation). Rows
// with NA can stay in the pool (the default), be dropped from it (DROPNA),
// or be dropped and copied unchanged to the output (FIXNA). The new series
// are named by a pattern ("*_B" by default); a group may also collect them
// into a group (NAME=). Draws come from the engine's uniform generator, so
// RNDSEED repeats them.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

class series;
class series_list;
class var_list;

// The settings of "BootStrapGroup" ("Resample"), its transfer record.
struct ResampleOptions {
    int withoutReplacement = 0; // check box 3558
    int includeNA = 1;          // radio 3557
    int excludeNA = 0;          // radio 3550
    int excludeCopy = 0;        // radio 3551
    vstring weight;             // edit 3552
    vstring pattern;            // edit 3553
    vstring inputSample;        // edit 3554
    vstring outputSample;       // edit 3555
    vstring block;              // edit 3556
};

// Edit limits, the terminating null included.
constexpr int ResampleNameLimit = 16;
constexpr int ResampleSampleLimit = 128;

// The defaults: include NAs, pattern "*_B", both samples the current
// sample's text, block "1", the texts in the dialog's letter case.
void initResampleOptions(ResampleOptions& record);

class BootStrapDialog : public RecordResourceDialog<ResampleOptions> {
  public:
    explicit BootStrapDialog(ResampleOptions& record);
    int execute() override;
    // The check box "Draw without replacement" clicked (its new state is in
    // the record): checked selects "Include NAs in draws".
    void controlNotified(int id);
    // Whether the weight and block edits and the two exclude radios are
    // enabled: exactly when the box is unchecked.
    bool drawOptionsEnabled() const { return record_.withoutReplacement == 0; }
    // The dialog showing now, or null.
    static BootStrapDialog* active();

};

// The core over a list (named sourceName in the history line): the new
// series go into `made` in member order; `groupName` receives NAME=. 0 on
// success, -1 with the error pending, -2 when the dialog was cancelled.
int resampleList(var_list& source, const char* sourceName, series_list& made, vstring& groupName,
                 const vstring& pattern, const vstring* options, int interactive);

void installResampleViewBuilder();
