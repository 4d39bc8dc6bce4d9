// ml_est_dialog.h - "MLAdvEst", the estimation dialog of the objects estimated by maximum
// likelihood: sample, algorithm, iteration limit, convergence, derivatives, settings display.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

// The longest texts of the sample, iteration and convergence edits, the
// terminating null included.
constexpr int MLEstSampleLimit = 1024;
constexpr int MLEstNumberLimit = 16;

// The transfer record of "MLAdvEst", in the order of its controls.
struct MLEstRecord {
    vstring sample;        // edit 1715
    vstring iterations;    // edit 1713
    vstring convergence;   // edit 1712
    int marquardt = 1;     // radio 1711
    int bhhh = 0;          // radio 1710
    int numericOnly = 0;   // check 619: shown, not passed on
    int accuracy = 1;      // radio 618
    int speed = 0;         // radio 617
    int displaySettings = 0; // check 1714
};

// "MLAdvEst", caption "Estimation"; it edits the caller's record.
class MLE_estDialog : public ResourceDialog {
  public:
    explicit MLE_estDialog(MLEstRecord& record);
    int execute() override;
    MLEstRecord& record() const { return record_; }

    // 1 when the record holds usable settings. Otherwise each failing field
    // is reset to its default (the default iteration limit and convergence,
    // the workfile's current sample), its message goes to the status line
    // and the result is 0. 0 while an error is pending.
    static int validate(MLEstRecord& record);
    // The iteration text evaluated as an integer, the convergence text as a
    // number (upper-cased first); the pending error of the evaluation is
    // cleared, a failed one giving 0 and NA.
    static int iterationValue(const vstring& text);
    static double convergenceValue(const vstring& text);

  private:
    MLEstRecord& record_;
};
