// mod_series.h - the model variable: a series a model equation solves for, with its add factors.
//
// A `ModSeries` is the record that a model equation's `modelVariable`
// points to (RPNequation, expr/compiled_code.h): a series of the workfile's
// length holding the model's values of the variable, with
//   - its add-factor kind: 0 none, 1 an add factor on the equation's
//     residual (read by codes 77 and 78), 2 one on the variable itself
//     (codes 79 and 80);
//   - its add-factor series (not owned; none when null), whose value at an
//     observation counts 0 when NA or outside the series;
//   - its fixed adjustment, added with the kind-1 terms (0 when none);
//   - `inRecursiveBlock`, set to 1 by the model's block ordering for the
//     equations of blocks that are not simultaneous: the Jacobian analysis
//     leaves their rows to the recursive solution.
// The evaluator applies the add factors through `applyAddFactor`.
#pragma once

#include "core/vstring.h"
#include "workfile/series.h"

#include <cstdint>

class RPNequation;

class ModSeries : public series {
  public:
    // A series of the active workfile's length, NA everywhere, standing for
    // the variable of the name (upper case, no database prefix).
    explicit ModSeries(const vstring& variableName);

    // The add factor at observation obs: 0 without an add factor, where it
    // is NA, or outside its range.
    double addFactorAt(int obs) const;

    vstring variableName;
    int addFactorKind = 0;
    series* addFactor = nullptr;
    double fixedAdjustment = 0.0;
    std::int32_t inRecursiveBlock = 0;
};

// The value x after add-factor operation code (77 to 80) of the equation at
// observation obs. Without a model variable the operations leave x as it is.
// 77 adds the kind-1 add factor (when add factors are on and the kind is 1)
// and then the fixed adjustment; 78 subtracts both; 79 adds the kind-2 add
// factor (when on and the kind is 2); 80 subtracts it. NA stays NA.
double applyAddFactor(const RPNequation& eq, std::int32_t code, double x, int obs);

// True when the program holds an add-factor operation.
bool usesAddFactors(const RPNequation& eq);
