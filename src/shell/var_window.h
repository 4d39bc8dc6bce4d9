// var_window.h - the window of a vector autoregression, its menus and Specify/Estimate.
//
// A VAR shows itself in an object window of its own class (VAR::makeWindow,
// reached from the VAR layer through windowServices().makeVARWindow) with
// the VAR's button strip (caption resource 859): View, Procs, Objects,
// Print, Name, Freeze, Estimate (command 204), Stats (view 1), Impulse
// (view 4) and Resids (view 3). Its View and Procs popups are the VAR's
// own menus, picked by the VAR's menu indexes: 6 for an estimated VAR, 86
// with an identified structural factorisation, 87 for a VEC, 30 before
// estimation; Procs 7, 88 for a VEC, 31 before estimation.
//
// Specify/Estimate moves the VAR's specification and results to a backup,
// runs the specification dialog and estimates; an estimation error is
// reported and the dialog comes back; Cancel puts the backup back, so the
// VAR is as before. Without a dialog installed the action is not
// available and changes nothing.
//
// A refresh redraws the shown view in place, except the endogenous graph
// (view 8), which follows the data and is built again.
#pragma once

#include "shell/menu_lines.h"
#include "shell/estimate_window.h"

#include <vector>

class VAR;

// The window is the object window's width (66 digit widths); its Estimate
// button and the Procs popup's Specify/Estimate send EstimateCommand.
class TVARWindow : public TEstimateWindow {
  public:
    using TEstimateWindow::TEstimateWindow;
    // Specify/Estimate (above). On success the window shows view 1 and the
    // current workfile's windows are refreshed.
    void estimate() override;
    void refresh() override;
};

// The specification dialog: edits the VAR's specification (the previous
// state is in `previous`); 1 for OK, 0 for Cancel.
using VARSpecificationDialog = int (*)(VAR& var, const VAR& previous);
// Installs the dialog (null: Specify/Estimate is not available).
void installVARSpecificationDialog(VARSpecificationDialog dialog);

// The leaves of a VAR popup by its menu index, in order: each view item's
// code is its view number (command 1000 + code), each procedure item's the
// menu command it sends (word empty) or its procedure code; `submenu` names
// the enclosing submenu. Empty for an index the VAR does not use.
std::vector<ObjectMenuItem> varMenuItems(int menuIndex);

// Installs the VAR window (windowServices().makeVARWindow).
void installVARWindow();
