// pool_system_windows.h - the windows of systems and pools, and the menus of models, systems and pools.
//
// A system shows its specification; its Estimate button and every
// estimation entry of its Procs popup run the system's own estimation
// procedure, which refuses (systems are not estimated here) exactly as the
// typed SYS1.LS does. A pool shows its cross-section identifiers (Define,
// edited in place: the identifiers are taken from the pane when the view
// changes or the window closes) or the spreadsheet of a pool list (Sheet,
// which asks for the list); its Estimate refuses as POOL1.LS does. A model
// lists its specification and label, and Solve, which refuses.
#pragma once

#include "shell/estimate_window.h"
#include "shell/menu_lines.h"

#include <vector>

class Panel;
class System;

class TSystemWindow : public TEstimateWindow {
  public:
    TSystemWindow(System* shown, workfile* wf);

    void estimate() override;
    bool handleCommand(int id) override;
};

class TPoolWindow : public TEstimateWindow {
  public:
    TPoolWindow(Panel* shown, workfile* wf);

    void estimate() override;
    bool handleCommand(int id) override;
    TSubWindow* showView(int viewNumber, bool quiet) override;
    bool CanClose() override;

    // The identifiers typed into the Define pane go to the pool (nothing
    // when the pane shows another view or was not edited). False when the
    // pool refused them; the error is then reported.
    bool applyDefinition();
    // Sheet: asks for the pool list (the last one offered), then shows it.
    void showSheet();
};

// The popup items of model, system and pool windows, by the object's type
// and popup (true: View).
std::vector<ObjectMenuItem> modelMenuItems(bool views);
std::vector<ObjectMenuItem> systemMenuItems(bool views);
std::vector<ObjectMenuItem> poolMenuItems(bool views);

// The menu indexes the windows give their View and Procs popups.
constexpr int ModelViewMenuIndex = 90;
constexpr int ModelProcMenuIndex = 91;
// The model window's Solve command.
constexpr int ModelSolveCommand = 3901;
// The model's SOLVE procedure code.
constexpr int ModelSolveProcCode = 103;
