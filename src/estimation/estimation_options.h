// estimation_options.h - the options of an iterative estimation as one record: `EqOpTransfer`.
//
// Estimation options travel as option texts (the up to twenty words in
// parentheses after an estimation command, "M=100", "H", "DERIV=FN") and,
// in the options dialogs, as the fields of `EqOpTransfer`, which is also
// the dialogs' transfer buffer (the first sixteen fields in control
// order). `parseOptions` reads the options every iterative estimator
// shares (iterations, convergence, algorithm, derivatives, display of the
// settings) and sets the settings of the run under way (`iterationLimit`
// and `convergenceCriterion`, numeric/maximizer.h); `parseEquationOptions`
// adds the letters only equations read (covariance, weights, starting
// values, MA backcasting). The two writers turn the record back into
// option texts: the equation letters that are set, and the common options
// that differ from the settings' defaults.
//
// Option comparisons are exact: the command layer hands options over in
// upper case. An option is split at its first "=" into a name and a value,
// both trimmed; an option without "=" has an empty value.
#pragma once

#include "core/vstring.h"

#include <string>

class Equation;

class EqOpTransfer {
  public:
    // No equation: the defaults; the caller then runs parseOptions.
    EqOpTransfer();
    // With an equation: the defaults, then the equation's stored options
    // (nothing while an error is pending).
    explicit EqOpTransfer(Equation* owner);

    void setDefaults();
    // options: twenty texts or null.
    void parseOptions(const vstring* options);
    void parseEquationOptions(const vstring* options);
    // Write into options from slot first on; return the next free slot.
    int writeEquationOptions(vstring* options, int first) const;
    int writeOptions(vstring* options, int first) const;

    // The transfer fields, in the dialog's control order.
    int robustCovariance = 0;
    int weighted = 0;
    char weightName[128] = {};
    char maxIterationsText[16] = {};
    char convergenceText[16] = {};
    int marquardt = 1;
    int bhhh = 0;
    int newtonRaphson = 0;
    int glmCovariance = 0;
    int whiteCovariance = 1;
    int neweyWestCovariance = 0;
    int backcastMA = 1;
    int numericDerivatives = 0;
    int favourAccuracy = 1;
    int favourSpeed = 0;
    int showSettings = 0;
    // 0 the estimator's own starting values, 1 to 3 0.8, 0.5 and 0.3 times
    // them, 4 zero, 5 the values in the coefficient vector.
    int startValues = 0;
    Equation* equation = nullptr;
};

// The settings' defaults the options start from (start-up values when no
// settings are loaded): the iteration limit, the convergence criterion and
// the flags (bit 0 favour speed, bit 1 numeric derivatives, bit 2 show the
// settings).
// The settings word of an option: "SHOWOPTS", "+SHOWOPTS" or "-SHOWOPTS".
bool isShowOptions(const std::string& name);
int defaultIterationLimit();
double defaultConvergence();
int defaultEstimationFlags();
// The starting-value choice of an S=x option: 0 above 0.9, 1 above 0.7, 2
// above 0.4, 3 above 0.1, else 4; x is read in single precision, and NA,
// negative values and values above 1 count as 1.
int startValueChoice(const vstring& value);

// One option word split at its first "=": the name before it and the value
// after it, each without surrounding blanks or tabs; with upperCase the name
// and value are upper-cased first.
struct SplitOption {
    std::string name;
    std::string value;
    bool hasValue = false;
};
SplitOption splitOptionWord(const vstring& option, bool upperCase = false);
