// binary_dialogs.h - the dialogs of the evaluation views of a binary equation: the success
// cutoff of the expectation-prediction table (resource "EqBinaryPredict") and the grouping
// of the goodness-of-fit tests (resource "EqBinaryChiSquare").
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

// The grouping of the goodness-of-fit tests, as its dialog edits it:
// radios 646/647 (by predicted risk or by the series or expression of
// edit 648), radios 649/652 (quantile cells, as many as edit 650 says, or
// one cell per distinct value, at most edit 653), check box 651 (ties
// broken at random to balance the quantile cells).
struct BinaryChiSquareTransfer {
    static constexpr int SeriesLimit = 255;
    static constexpr int CountLimit = 7;
    int riskGrouping = 1;
    int seriesGrouping = 0;
    vstring seriesText;
    int quantileCells = 1;
    int distinctCells = 0;
    int randomizeTies = 1;
    vstring quantileCount{"10"};
    vstring maxCells{"100"};
};
extern BinaryChiSquareTransfer binaryChiSquareTransfer;

// The dialog over binaryChiSquareTransfer, which it fills from the record
// given: a quantile count below 1 shows as "10", a cell limit below 1 as
// "100", and the series text is shown only when the grouping is by series
// (in the letter case the settings choose for dialogs). Anything but OK
// leaves the transfer record as it was filled.
class BinaryChiSquareDialog : public ResourceDialog {
  public:
    explicit BinaryChiSquareDialog(const BinaryChiSquareTransfer& record);
    int execute() override;
};
