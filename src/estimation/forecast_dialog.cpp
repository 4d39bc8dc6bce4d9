// forecast_dialog.cpp - the Forecast dialog: proposals, the record, clicks and the answers.
#include "estimation/forecast_dialog.h"

#include "core/pending_error.h"
#include "core/sample.h"
#include "estimation/forecast_handler.h"
#include "estimation/method_codes.h"
#include "ui/ui.h"

#include <cctype>
#include <string>

ForecastDialogRecord forecastDialogRecord;

namespace {

ForecastDialog* activeForecastDialog = nullptr;

// A text cut to keep characters followed by " ..." when longer than limit.
vstring shortened(const vstring& text, int limit, int keep) {
    const std::string s(text.text());
    if (static_cast<int>(s.size()) <= limit) return text;
    return vstring((s.substr(0, static_cast<std::size_t>(keep)) + " ...").c_str());
}

vstring trimmed(const vstring& text) {
    vstring out(text);
    trimTextBlanks(out);
    return out;
}

// Names are upper case in the workfile, as the command language makes them.
vstring upperName(const vstring& text) {
    std::string s(trimmed(text).text());
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return vstring(s.c_str());
}

} // namespace

ForecastDialog::ForecastDialog(const char* resource) : resource_(resource) {}

ForecastDialog::~ForecastDialog() {
    if (activeForecastDialog == this) activeForecastDialog = outer_;
}

int ForecastDialog::execute() {
    const ForecastDialogRecord before = forecastDialogRecord;
    outer_ = activeForecastDialog;
    activeForecastDialog = this;
    const int result = ui::current().runDialog(resource_);
    activeForecastDialog = outer_;
    if (result != ui::IdOk) forecastDialogRecord = before;
    return result;
}

ForecastDialog* ForecastDialog::active() {
    return activeForecastDialog;
}

void ForecastDialog::controlNotified(int controlId) {
    ForecastDialogRecord& r = forecastDialogRecord;
    // The dynamic (1) or static (0) method: a static forecast adjusts no
    // sample, so its box is off.
    const auto chooseDynamic = [&r](int dynamic) {
        r.dynamic = dynamic;
        r.isStatic = 1 - dynamic;
        r.adjust = dynamic;
        r.adjustOff = dynamic == 0;
    };
    switch (controlId) {
    case ForecastControl::Static:
        chooseDynamic(0);
        break;
    case ForecastControl::Dynamic:
        chooseDynamic(1);
        break;
    case ForecastControl::Structural:
        // The window layer has toggled the box already.
        if (r.structural != 0 && !r.hasDynamics) {
            chooseDynamic(0);
            r.dynamicOff = true;
        } else {
            r.dynamicOff = false;
            r.adjustOff = r.isStatic != 0;
        }
        break;
    default:
        break;
    }
}

vstring proposedForecastName(const vstring& dependentName) {
    std::string name(dependentName.text());
    if (name.empty()) return vstring("FORECAST");
    const std::size_t colons = name.find("::");
    if (colons != std::string::npos) name = name.substr(colons + 2);
    return vstring((name.substr(0, 10) + "F").c_str());
}

void runForecastDialog(ForecastHandler& h) {
    if (errorPending()) return;
    ForecastDialogRecord& r = forecastDialogRecord;
    r = ForecastDialogRecord{};
    vstring first(h.dependentName);
    vstring second(h.dependentText);
    const char* resource = "Forecast";
    // Binary, censored and count equations choose between their mean (a
    // probability or an expected value) and the index; their choice
    // texts are shown whole.
    const int family = h.familyCode;
    const bool byIndex = family == MethodCode::BinaryFamily ||
                         family == MethodCode::CensoredFamily || family == MethodCode::CountFamily;
    if (family == MethodCode::BinaryFamily) {
        first = vstring("Probability");
        second = vstring("Index - where Prob = 1-F( -Index )");
    } else if (family == MethodCode::CensoredFamily) {
        first = vstring("Expected dependent variable");
        second = vstring("Index - Expected latent variable");
    } else if (family == MethodCode::CountFamily) {
        second = vstring("Index - where E(Dep) = exp( Index )");
    } else if (h.dependentForm == 2 ||
               compareText(h.dependentText.text(), h.dependentName.text()) == 0) {
        if (h.dependentForm == 2) first = h.dependentText;
        second = vstring();
        resource = "ForecastNE";
    }
    const bool whole = family == MethodCode::BinaryFamily || family == MethodCode::CensoredFamily;
    r.firstText = whole ? first : shortened(first, 20, 18);
    r.secondText = whole ? second : shortened(second, 22, 20);
    if (second.empty()) {
        vstring label("Forecast of ");
        label.append(r.firstText);
        r.forecastOfText = label;
    }
    const int chosen = byIndex ? h.indexForecast : h.forecastExpression;
    r.secondChoice = chosen;
    r.firstChoice = chosen ? 0 : 1;
    r.dynamic = h.dynamic;
    r.isStatic = h.dynamic ? 0 : 1;
    r.structural = h.structural;
    r.graph = h.graphWanted;
    r.evaluation = h.evaluationWanted;
    r.insertActuals = h.insertActuals;
    r.adjust = h.adjustSample;
    r.name = h.forecastName.empty() ? proposedForecastName(h.dependentName) : h.forecastName;
    r.seName = h.seName;
    r.sampleText = displaySampleText(&h.forecastSampleText);
    r.hasDynamics = h.hasDynamics != 0;
    r.dynamicOff = h.dependentForm == 2;
    r.evaluationOff = h.objectsCreated != 0;
    r.structuralOff = h.hasArmaTerms == 0;
    r.varianceOff = family != MethodCode::Arch;
    if (!h.hasArmaTerms && !h.hasDynamics) {
        r.dynamicOff = true;
        r.adjustOff = true;
        r.adjust = 0;
    }
    r.seOff = h.seAllowed == 0;
    for (;;) {
        const int answer = runModalDialog(new ForecastDialog(resource), false);
        if (answer != ui::IdOk) {
            raiseError(err::SilentStop);
            return;
        }
        if (byIndex)
            h.indexForecast = r.secondChoice;
        else
            h.forecastExpression = r.secondChoice;
        h.forecastName = upperName(r.name);
        h.seName = upperName(r.seName);
        h.varianceName = upperName(r.varianceName);
        h.forecastSampleText = trimmed(r.sampleText);
        h.dynamic = r.dynamic;
        h.graphWanted = r.graph;
        h.evaluationWanted = h.indexForecast ? 0 : r.evaluation;
        h.structural = r.structural;
        h.insertActuals = r.insertActuals;
        h.adjustSample = 1;
        if (h.forecastName.empty())
            raiseError(err::ForecastNameNotSpecified);
        else if (h.forecastSampleText.empty())
            raiseError(err::SampleNotSpecified);
        else
            return;
        reportError();
    }
}
