// ss_dialogs.h - the dialogs of the state space results: the four series-type selections
// ("SSignalSelect", "SStateSelect", "SSignalSelectGraph", "SStateSelectGraph") and the
// forecast settings ("SSForecast").
//
// Each dialog edits the caller's record while it is up; the window layer
// binds the controls to the record's fields (the radio buttons 785 to 796
// and the edit 797 of the selections; the controls of the forecast in the
// order of its record). The forecast dialog says which controls are off:
// the horizon without the n-period method, each name edit without its
// check box, the mean and variance without the user's initial state.
#pragma once

#include "statespace/ss_forecast.h"
#include "statespace/ss_series.h"

#include "core/dialogs.h"

class SSelectDialog : public ResourceDialog {
  public:
    SSelectDialog(ui::WindowRef parent, const char* resource, SSelectTransfer& record);
    int execute() override;
    SSelectTransfer& record() const { return record_; }

  private:
    SSelectTransfer& record_;
};

class SSForecastDialog : public ResourceDialog {
  public:
    SSForecastDialog(ui::WindowRef parent, SSForecastTransfer& record);
    int execute() override;
    SSForecastTransfer& record() const { return record_; }
    // Whether the control is greyed for the record as it stands.
    static bool controlDisabled(const SSForecastTransfer& record, int id);

  private:
    SSForecastTransfer& record_;
};
