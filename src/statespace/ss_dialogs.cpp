// ss_dialogs.cpp - the series-type and forecast dialogs of a state space object.
#include "statespace/ss_dialogs.h"

#include "ui/ui.h"

#include <string>

namespace {

vstring clipped(const vstring& text, int limit) {
    if (text.length() < limit) return text;
    return vstring(std::string(text.text()).substr(0, std::size_t(limit - 1)).c_str());
}

} // namespace

SSelectDialog::SSelectDialog(ui::WindowRef parent, const char* resource, SSelectTransfer& record)
    : ResourceDialog(parent, resource), record_(record) {
    const std::string name(resource);
    title = name == "SSignalSelect"        ? "Signal Results"
            : name == "SStateSelect"       ? "State Results"
            : name == "SSignalSelectGraph" ? "Signal Graphs"
                                           : "State Graph";
}

int SSelectDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    record_.names = clipped(record_.names, SSelectNameLimit);
    return answer;
}

SSForecastDialog::SSForecastDialog(ui::WindowRef parent, SSForecastTransfer& record)
    : ResourceDialog(parent, "SSForecast"), record_(record) {
    title = "Forecast";
}

int SSForecastDialog::execute() {
    setupWindow();
    const int answer = ui::current().runDialog(resource().text());
    SSForecastTransfer& r = record_;
    r.forecastSample = clipped(r.forecastSample, SSForecastSampleLimit);
    for (vstring* text : {&r.outSignalNames, &r.outSignalSENames, &r.outStateNames,
                          &r.outStateSENames})
        *text = clipped(*text, SSForecastNameLimit);
    for (vstring* text : {&r.userMeanName, &r.userVarName, &r.nStepPeriods})
        *text = clipped(*text, SSForecastShortLimit);
    return answer;
}

bool SSForecastDialog::controlDisabled(const SSForecastTransfer& r, int id) {
    switch (id) {
    case 784: return r.methodNStep == 0;
    case 770: return r.wantSignals == 0;
    case 771: return r.wantSignalSEs == 0;
    case 772: return r.wantStates == 0;
    case 773: return r.wantStateSEs == 0;
    case 779:
    case 780: return r.initUser == 0;
    default: return false;
    }
}
