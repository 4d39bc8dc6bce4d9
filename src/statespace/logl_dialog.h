// logl_dialog.h - the estimation options dialog of the likelihood and state space objects.
//
// "MLAdvEst" (caption "Estimation") edits one transfer record: the sample,
// the iteration limit and the convergence criterion as texts, the
// algorithm (Marquardt or BHHH), the derivative method (accuracy or speed)
// and whether the settings are shown. The "Use numeric only" box is part of
// the record but nothing reads it: it opens cleared.
//
// `MLE_estDialog::validate` accepts a record whose iteration text is a
// positive integer expression, whose convergence text is a positive number
// and whose sample is not empty; each failed check puts its message on the
// status line and the default (or the current sample) back in the field,
// and the dialog opens again.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <cstdint>

constexpr int MLESampleLimit = 1024;
constexpr int MLENumberLimit = 16;

struct MLEEstRecord {
    vstring sample;      // edit 1715
    vstring iterations;  // edit 1713
    vstring convergence; // edit 1712
    std::uint32_t marquardt = 0;       // radio 1711
    std::uint32_t bhhh = 0;            // radio 1710
    std::uint32_t numericOnly = 0;     // check 619
    std::uint32_t accuracy = 0;        // radio 618
    std::uint32_t speed = 0;           // radio 617
    std::uint32_t displaySettings = 0; // check 1714
};

class MLE_estDialog : public ResourceDialog {
  public:
    MLE_estDialog(ui::WindowRef parent, const char* resource, MLEEstRecord& record);
    ~MLE_estDialog() override;
    int execute() override;
    // 1 for valid settings; otherwise the fields corrected and 0.
    static int validate(MLEEstRecord& record);
    MLEEstRecord& record() const { return record_; }

  private:
    MLEEstRecord& record_;
};

// The shared record the dialog works through, for the whole run.
MLEEstRecord& mleTransferRecord();
