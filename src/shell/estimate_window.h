// estimate_window.h - the object window of an object with an Estimate button.
//
// Equations, VARs, likelihood and state space objects carry an Estimate
// button on their strip (command 204, also the Procs popup's Estimate or
// Specify/Estimate item). Their windows run their own `estimate` for it and
// treat every other command as an object window does.
#pragma once

#include "shell/object_window.h"

constexpr int EstimateCommand = 204;

class TEstimateWindow : public TNOBWindow {
  public:
    using TNOBWindow::TNOBWindow;

    // Estimates the shown object from its dialog and shows the outcome.
    virtual void estimate() = 0;

    // 204 runs estimate; the rest as every object window.
    bool handleCommand(int id) override {
        if (id != EstimateCommand) return TNOBWindow::handleCommand(id);
        estimate();
        return true;
    }
};
