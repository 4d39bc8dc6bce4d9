// seas_dialog.h - the seasonal adjustment dialog of SEAS and X11.
//
// `SeasDialog` edits the caller's options record (stats/seasonal_driver.h):
// the two output names, the method, sliding spans and the holiday and
// trading-day choices. It is built from "SEASX11" (asked for by X11) or
// "SEASXM" (by SEAS), which hold the same controls in another layout. For
// any data but monthly the holiday and trading-day choices other than
// "Never" (controls 964, 965, 967 and 968) are shown greyed.
#pragma once

#include "core/dialogs.h"

#include <set>

class sample;
struct SeasonalOptionsRecord;

// Edit limits of the two names, the terminating null included.
constexpr int SeasNameLimit = 25;

class SeasDialog : public RecordResourceDialog<SeasonalOptionsRecord> {
  public:
    SeasDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource);
    void setupWindow() override;
    int execute() override;

    // The controls shown greyed, known once the dialog is set up.
    const std::set<int>& disabledControls() const { return disabled_; }

  private:
    const sample& working_;
    std::set<int> disabled_;
};

// Shows the dialog on the record; the button pressed (ui::IdOk for OK).
int runSeasonalDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource);
