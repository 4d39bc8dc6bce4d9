// make_resid_dialog.h - MAKERESID's kinds of residuals by estimation family and its dialog.
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

class Equation;

// The kinds of residuals: ordinary, standardized, generalized.
constexpr int ResidOrdinary = 0, ResidStandardizedKind = 1, ResidGeneralized = 2;
// Bits of the kinds a family does not offer: 1 ordinary, 2 standardized,
// 4 generalized.
constexpr int ResidMaskOrdinary = 1, ResidMaskStandardized = 2, ResidMaskGeneralized = 4;
// The longest name of the dialog, the terminating null included.
constexpr int MakeResidNameLimit = 25;

// The kinds the equation's family does not offer (ARCH: generalized;
// censored: none, or only generalized with indicator limits (option I);
// ordered: only generalized; binary and count: none; the others:
// generalized, and standardized when the estimation had no weights).
int residualKindMask(const Equation& eq);
// The kind a request becomes for the family: a kind not offered becomes
// generalized where only that is offered, else ordinary (a censored model
// keeps the kind asked for).
int offeredResidualKind(const Equation& eq, int kind);

// The transfer record of "MakeResid": the three kind buttons (1330 to
// 1332) and the name (edit 1333).
struct MakeResidRecord {
    int ordinary = 1;
    int standardized = 0;
    int generalized = 0;
    vstring name;
    // The kinds shown greyed (not transferred).
    int mask = 0;
    int kind() const { return generalized ? 2 : standardized ? 1 : 0; }
};

// "MakeResid", caption "Make Residuals"; it edits the caller's record.
class MResidDialog : public ResourceDialog {
  public:
    explicit MResidDialog(MakeResidRecord& record);
    int execute() override;
    MakeResidRecord& record() const { return record_; }

  private:
    MakeResidRecord& record_;
};
