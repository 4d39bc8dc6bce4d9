// estimate_dialog_state.h - what the equation specification dialogs show and set.
//
// The estimation dialogs ("EqSpec", "EqWithInst", "EqGMM", "EqARCHSpec",
// "EqBinarySpec", "EqOrderedSpec", "EqTobitSpec", "EqCountSpec") edit an
// equation's texts and codes and a shared set of family options
// (`EqDialogState`). The options come from the equation's option words
// when a dialog loop starts (`readDialogOptions`) and go back to them after
// OK (`writeDialogOptions`); the texts and codes go back whenever a dialog
// closes (`closeEqSpecRecord`), so that a change of method keeps what the
// user typed and Cancel still leaves the texts upper-cased.
//
// A dialog's controls travel in an `EqSpecRecord`: `openEqSpecRecord`
// fills it from the equation and the state, the window layer shows and
// edits it, and `closeEqSpecRecord` writes it back. Each step is a plain
// function, so the mapping of choices to method codes and option words is
// tested without a window layer.
#pragma once

#include "core/vstring.h"

class Equation;

struct EqDialogState {
    int gmmQuadraticKernel = 0;
    int gmmPrewhitening = 0;
    int gmmBandwidthMethod = 0; // 0 fixed or Newey-West, 1 Andrews, 2 variable
    int gmmFixedBandwidth = -1; // -1: Newey-West
    int gmmWhiteWeighting = 0;
    int archOrder = 1, garchOrder = 1;
    int archModel = 0;  // 0 GARCH, 1 EGARCH, 2 component, 16 TARCH, 18 asymmetric component
    int archInMean = 0; // 0 none, 1 standard deviation, 2 variance
    double countVariance = 1.0;
    vstring censorLeftText, censorRightText;
    int censorIndicator = 0;
    int censorTruncated = 0;
};

// The one state the modal dialogs share.
EqDialogState& eqDialogState();

// Resets the state and reads the equation's option words into it.
void readDialogOptions(const Equation& equation);
// Rewrites the equation's 20 option words from the state for its family;
// the slots it does not use are emptied.
void writeDialogOptions(Equation& equation);

// The method combo box: the eight entries, the entry of a family and the
// method code of an entry.
constexpr int EstimationMethodCount = 8;
extern const char* const EstimationMethodNames[EstimationMethodCount];
int comboIndexFromFamily(int family);
int methodFromComboIndex(int index);

// The dialog resource of a family, and the options dialog its Options
// button opens.
const char* estimationDialogResource(int family);
const char* estimationOptionsResource(int family);

// The controls of one dialog. Radio sets are kept as the id of the button
// selected.
struct EqSpecRecord {
    int family = 1;
    int comboIndex = 0;
    vstring spec;        // 604
    vstring sampleText;  // 607
    vstring instruments; // 605
    vstring variance;    // 620
    // Binary, ordered, censored: 602, 603 or 636.
    int distribution = 603;
    // Censored: 640 or 641, the texts of 638 and 639, 1484.
    int censorKind = 640;
    vstring leftText, rightText;
    int truncated = 0;
    // Count: 654 to 658 and the fixed variance of 659.
    int countMethod = 654;
    vstring countVarianceText;
    // ARCH: the orders of 624 and 625, the model (621, 622, 623, 629, 630)
    // and the in-mean terms (626, 631, 632).
    vstring archOrderText, garchOrderText;
    int archModelButton = 621;
    int archInMeanButton = 626;
    // GMM: 756 or 759, 760, 761 or 762, 763 to 765, the bandwidth of 767.
    int gmmWeighting = 756;
    int prewhitening = 0;
    int kernel = 761;
    int bandwidthButton = 765;
    vstring bandwidthText;
    // Set by the window layer when the method combo box chose another
    // entry: the dialog ends with 100 and the loop opens that method's.
    int methodChanged = 0;
};

// The record of the equation's family from the equation and the state;
// the sample edit shows the active workfile's sample when the equation
// has none (activeSample, empty without a workfile).
void openEqSpecRecord(const Equation& equation, const vstring& activeSample, EqSpecRecord& record);
// Writes the record back into the equation's texts and codes and into the
// state, innermost family first (after OK, Cancel or a change of method).
void closeEqSpecRecord(Equation& equation, const EqSpecRecord& record);
// The controls the record's choices grey: the count variance edit unless a
// quasi-likelihood method with a fixed variance (656, 657) is chosen; the
// GMM HAC controls unless 756, and the bandwidth unless 756 and Fixed.
bool countVarianceEnabled(const EqSpecRecord& record);
bool gmmHacEnabled(const EqSpecRecord& record);
bool gmmBandwidthEnabled(const EqSpecRecord& record);
