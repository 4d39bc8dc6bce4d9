// eq_options_dialog.h - the estimation options dialog over the options record `EqOpTransfer`.
//
// The Options button of an equation's specification dialog opens
// `EqOptionsDialog` on the loop's options record; the resource chooses the
// layout: "LSOptions" (least squares and two-stage least squares),
// "BaseEqOptions" (GMM), "ARCHOptions" (ARCH, numeric derivatives forced)
// and "BinaryOptions" (binary, ordered, censored and count models, whose
// starting-value list names the program's own values). The window layer
// moves the sixteen transfer fields in the record's order; the starting
// value list is the dialog's own: its choice is kept while the dialog is up
// and stored in the record when it closes by either button, so a cancelled
// dialog still keeps a new list choice. Which controls are greyed follows
// the two check boxes (`eqOptionsDisabled`).
#pragma once

#include "core/dialogs.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class EqOpTransfer;

namespace eqopt {
constexpr int Robust = 633, Weighted = 610, WeightLabel = 609, WeightName = 611,
              MaxIterations = 613, Convergence = 614, Marquardt = 628, Bhhh = 627,
              NewtonRaphson = 667, Glm = 668, White = 612, NeweyWest = 634, Backcast = 616,
              NumericOnly = 619, Accuracy = 618, Speed = 617, ShowSettings = 1714,
              StartValues = 615;
} // namespace eqopt

// The six texts of the starting-value list: the first list, or with
// programValues the second (binary, ordered, censored and count models).
const std::vector<std::string>& startValueListTexts(bool programValues);

// The controls greyed for a record: the covariance buttons without 633,
// the weight edit and its label without 610, and in the ARCH layout the
// numeric-derivatives box.
std::set<int> eqOptionsDisabled(const EqOpTransfer& record, bool archLayout);

class EqOptionsDialog : public ResourceDialog {
  public:
    EqOptionsDialog(EqOpTransfer& record, const char* resource);
    ~EqOptionsDialog() override;
    // The button pressed. The window layer edits a working copy of the
    // record (`shown`), which replaces the record's fields after OK only;
    // the list's choice goes to `startValues` either way.
    int execute() override;

    EqOpTransfer& record() const { return record_; }
    EqOpTransfer& shown() { return *shown_; }
    bool archLayout() const { return archLayout_; }
    bool programValueList() const { return programValueList_; }
    // The list's current choice (0 to 5); a new selection is recorded here.
    int startChoice() const { return startChoice_; }
    void chooseStart(int choice);

  private:
    EqOpTransfer& record_;
    std::unique_ptr<EqOpTransfer> shown_;
    bool archLayout_ = false;
    bool programValueList_ = false;
    int startChoice_ = 0;
};
