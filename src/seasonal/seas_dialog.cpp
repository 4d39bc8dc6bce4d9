// seas_dialog.cpp - the seasonal adjustment dialog (see seas_dialog.h).
#include "seasonal/seas_dialog.h"

#include "core/edit_limit.h"
#include "core/dates.h"
#include "core/sample.h"
#include "stats/seasonal_driver.h"

#include <string>

SeasDialog::SeasDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource)
    : RecordResourceDialog(ui::NoWindow, resource, "Seasonal Adjustment", record), working_(working) {}

void SeasDialog::setupWindow() {
    setupCenteredDialog(*this);
    disabled_.clear();
    if (working_.frequency != FreqMonthly) disabled_ = {964, 965, 967, 968};
}

int SeasDialog::execute() {
    const int answer = ResourceDialog::execute();
    // The window layer keeps to the edit limits; a longer text is cut as
    // the edit would cut it.
    for (vstring* name : {&record_.adjustedName, &record_.factorName})
        *name = cutToEditLimit(*name, SeasNameLimit);
    return answer;
}

int runSeasonalDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource) {
    return runModalDialog(new SeasDialog(record, working, resource), false);
}
