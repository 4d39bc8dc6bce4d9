// var_residual_dialogs.h - the dialogs of the VAR residual correlograms and normality tests.
//
// A residual view that runs from a window's menu without options asks for
// its settings: "MultCorrelogram" (`MultCorrelDialog`) for the correlogram
// form and lag count, "MultJBera" (`MultJBeraDialog`) for the factorisation
// of the normality tests. The view fills the transfer record from the VAR's
// remembered settings, runs the dialog and reads the record back only after
// OK, so Cancel leaves the VAR as it was.
#pragma once

#include "core/dialogs.h"

#include <cstdint>

class VAR;

// The lag field of "MultCorrelogram": 6 characters, the null included.
constexpr int CorrelogramLagFieldSize = 6;

// The record of "MultCorrelogram": the radio buttons 3500 (graph), 3501
// (tabulate by lag) and 3502 (tabulate by variable), then edit 340.
struct CorrelogramTransfer {
    std::int32_t graph = 0;
    std::int32_t byLag = 0;
    std::int32_t byVariable = 0;
    char lags[CorrelogramLagFieldSize] = {};
};

// Clears the record, writes the lags as decimal text (cut to the field)
// and sets the flag of the form: 0 by lag, 1 by variable, any other graph.
void fillCorrelogramTransfer(CorrelogramTransfer& record, int form, int lags);
// The form of a record: 0 by lag, 1 by variable, else 2 (graph).
int correlogramFormOf(const CorrelogramTransfer& record);
// The lag count of the field as the C library reads an integer: an
// optional sign and the leading digits, 0 when there are none.
int correlogramLagsOf(const CorrelogramTransfer& record);

class MultCorrelDialog : public ResourceDialog {
  public:
    explicit MultCorrelDialog(CorrelogramTransfer& record);
    int execute() override;
    CorrelogramTransfer& record() const { return record_; }

  private:
    CorrelogramTransfer& record_;
};

// The record of "MultJBera": the radio buttons 3401 (Cholesky), 3402
// (correlation root), 3403 (covariance root) and 3404 (structural).
struct NormalityTransfer {
    std::int32_t cholesky = 0;
    std::int32_t correlation = 0;
    std::int32_t covariance = 0;
    std::int32_t structural = 0;
};

class MultJBeraDialog : public ResourceDialog {
  public:
    // The structural button is offered only when the VAR has a structural
    // factorisation with both its A and B matrices.
    MultJBeraDialog(NormalityTransfer& record, const VAR& var);
    int execute() override;
    NormalityTransfer& record() const { return record_; }
    bool structuralAllowed() const { return structuralAllowed_; }

  private:
    NormalityTransfer& record_;
    bool structuralAllowed_ = false;
};
