// estimate_dialog.h - the equation specification dialog and its loop.
//
// `runEquationSpecDialog` shows the dialog of the equation's family (the
// resources of estimate_dialog_state.h), each run on an `EqSpecRecord`.
// Choosing another method in the combo box ends the dialog with 100: the
// equation takes that method's codes, keeps what was typed, and the loop
// opens the new family's dialog. After OK the family's option words and
// the options record's words are written and the specification is parsed
// without estimating; a parse error stays pending for the caller. A
// cancelled loop leaves the equation's texts, codes and options as they were. A
// program never gets here: the command layer refuses an incomplete
// estimation command in a program.
#pragma once

#include "core/dialogs.h"
#include "estimation/estimate_dialog_state.h"
#include "estimation/estimation_options.h"

class Equation;

// The dialog's result when another method was chosen.
constexpr int EstimateMethodChanged = 100;

class EstimateDialog : public ResourceDialog {
  public:
    EstimateDialog(Equation& equation, EqSpecRecord& record, EqOpTransfer& options);
    // The button pressed, or 100 when the record says the method changed.
    int execute() override;
    Equation& equation() const { return equation_; }
    EqSpecRecord& record() const { return record_; }
    EqOpTransfer& options() const { return options_; }
    // The Options button: the estimation options dialog of the family
    // (estimationOptionsResource) on the loop's options record; the
    // button pressed.
    int CmOptions();

  private:
    Equation& equation_;
    EqSpecRecord& record_;
    EqOpTransfer& options_;
};

// The dialog loop; true after OK. activeSample: the sample the sample edit
// shows when the equation has none.
bool runEquationSpecDialog(Equation& equation, const vstring& activeSample);

// An estimation procedure without its specification: the dialog of the
// method's family, then the estimation, until one succeeds (true) or the
// dialog is cancelled (false; the equation as it was). An estimation's
// error is shown and the dialog comes back.
bool estimateEquationFromDialog(Equation& equation, int method);

// "?" among an estimation command's options (EquationOptionCount of them,
// or null) asks for the estimation dialog, wherever it stands.
bool optionsAskForDialog(const vstring* options);
