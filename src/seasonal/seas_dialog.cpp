// seas_dialog.cpp - the seasonal adjustment dialog (see seas_dialog.h).
#include "seasonal/seas_dialog.h"

#include "core/dates.h"
#include "core/sample.h"
#include "stats/seasonal_driver.h"

#include <string>

SeasDialog::SeasDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource)
    : ResourceDialog(ui::NoWindow, resource), record_(record), working_(working) {
    title = "Seasonal Adjustment";
}

void SeasDialog::setupWindow() {
    setupCenteredDialog(*this);
    disabled_.clear();
    if (working_.frequency != FreqMonthly) disabled_ = {964, 965, 967, 968};
}

int SeasDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    // The window layer keeps to the edit limits; a longer text is cut as
    // the edit would cut it.
    for (vstring* name : {&record_.adjustedName, &record_.factorName})
        if (name->length() >= SeasNameLimit)
            *name = vstring(std::string(name->text()).substr(0, SeasNameLimit - 1).c_str());
    return answer;
}

int runSeasonalDialog(SeasonalOptionsRecord& record, const sample& working, const char* resource) {
    return runModalDialog(new SeasDialog(record, working, resource), false);
}
