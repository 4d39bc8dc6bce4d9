// binary_dialogs.h - the dialog that asks for the success cutoff of the expectation-prediction
// table of a binary equation (resource "EqBinaryPredict").
//
// Edit 645 ("Success if prob is greater than: ", at most 16 characters)
// holds the cutoff text. The PREDICT view shows it when it runs from an
// object window's menu without a usable cutoff option, and again while
// the text is no probability strictly between 0 and 1.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

struct BinaryPredictTransfer {
    static constexpr int TextLimit = 16;
    vstring cutoff;
};
extern BinaryPredictTransfer binaryPredictTransfer;

// The dialog over binaryPredictTransfer; anything but OK leaves the record
// as it was.
class BinaryPredictDialog : public ResourceDialog {
  public:
    BinaryPredictDialog();
    int execute() override;
};
