// equation_window.h - the window of an equation: its button strip, menus by family and Estimate.
//
// An equation shows itself in an object window of its own class with the
// equation's strip (caption resource 858): View, Procs, Objects, Print,
// Name, Freeze, Estimate (command 204), Forecast (212), Stats (view 1) and
// Resids (view 3). Its View and Procs popups depend on the family and on
// whether the equation has estimates (the menu indexes of
// Equation::viewMenuIndex and Equation::procMenuIndex).
//
// The window makes its equation the workfile's default equation. When the
// window of an unnamed default equation closes, the default moves to the
// first equation of the workfile; a named one stays the default.
//
// Estimate runs the specification dialog and estimates; an estimation
// error is reported and the dialog comes back; Cancel leaves the equation
// as it was. On success the window shows the estimation output.
#pragma once

#include "shell/menu_lines.h"
#include "shell/estimate_window.h"

#include <vector>

class Equation;

// The Forecast button's command (Estimate is EstimateCommand, also the
// Procs popup's Specify/Estimate).
constexpr int EquationForecastCommand = 212;

class TEquationWindow : public TEstimateWindow {
  public:
    TEquationWindow(Equation* shown, workfile* wf);
    ~TEquationWindow() override;
    void estimate() override;
    // 212 runs the FORECAST procedure; the rest as every window with an
    // Estimate button.
    bool handleCommand(int id) override;

  private:
    // Makes the window's equation the workfile's default equation and
    // refreshes the workfile window's header when that changes it.
    void makeDefaultEquation();
};

// The leaves of an equation popup by its menu index, in order: a view
// item's code is its view number (command 1000 + code), a procedure item's
// the menu command it sends; `submenu` names the enclosing submenu. Empty
// for an index equations do not use.
std::vector<ObjectMenuItem> equationMenuItems(int menuIndex);
