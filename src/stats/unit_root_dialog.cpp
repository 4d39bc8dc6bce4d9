// unit_root_dialog.cpp - the remembered record of the unit root dialog: its defaults for a
// series and sample, and the transfer of its answer into the test's options.
#include "stats/unitroot.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "core/vstring.h"
#include "ui/ui.h"
#include "workfile/series.h"

#include <iterator>
#include <string>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

UnitRootDialogRecord remembered;

void setText(char (&field)[8], long v) {
    std::snprintf(field, sizeof field, "%ld", v);
}

// A text that reads as a whole number of at least 0 (an empty text reads
// as 0); false otherwise.
bool readCount(const char* text, long& out) {
    char buffer[8];
    std::size_t n = strnlen(text, sizeof buffer - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    const char* p = buffer;
    while (*p == ' ')
        ++p;
    if (*p == '\0') {
        out = 0;
        return true;
    }
    char* end = nullptr;
    const long v = std::strtol(p, &end, 10);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == nullptr || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

bool readBandwidth(const char* text, double& out) {
    char buffer[8];
    std::size_t n = strnlen(text, sizeof buffer - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buffer, &end);
    while (end != nullptr && *end == ' ')
        ++end;
    if (end == buffer || end == nullptr || *end != '\0' || !(v >= 0) || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

} // namespace

UnitRootDialogRecord& unitRootDialogRecord() {
    return remembered;
}

void initUnitRootDialogRecord() {
    remembered = UnitRootDialogRecord();
}

bool unitRootDialogDefaults(UnitRootDialogRecord& r, const char* name, int T) {
    if (T < 1) {
        raiseError(err::InsufficientObservations);
        return false;
    }
    const bool otherSeries = std::strncmp(r.seriesName, name, sizeof r.seriesName - 1) != 0;
    if (T != r.observations || otherSeries) {
        const long maxLag = static_cast<long>(12.0 * std::pow(T / 100.0, 0.25));
        setText(r.maxLags, maxLag);
        setText(r.truncationMaxLags, maxLag);
    }
    if (otherSeries) {
        setText(r.userLag, 1 + (T > 60) + 2 * (T > 100));
        setText(r.userBandwidth, static_cast<long>(std::floor(4 * std::pow(T / 100.0, 2.0 / 9.0))));
    }
    std::snprintf(r.seriesName, sizeof r.seriesName, "%s", name);
    r.observations = T;
    return true;
}

bool unitRootOptionsFromDialog(UnitRootTest& test, const UnitRootDialogRecord& r,
                               vstring* badField) {
    static const int types[] = {unitroot::ADF,  unitroot::DFGLS, unitroot::PP,
                                unitroot::KPSS, unitroot::ERS,   unitroot::NgPerron};
    static const int methods[] = {8, 2, 3, 4, 5, 6, 7};
    auto bad = [&](const char* field) {
        if (badField != nullptr) *badField = vstring(field);
        return false;
    };
    test.resetOptions();
    test.testType = types[r.testType >= 0 && r.testType < 6 ? r.testType : 0];
    test.differenceOrder = r.firstDifference ? 1 : r.secondDifference ? 2 : 0;
    test.exogenous = r.none ? 0 : r.trendAndIntercept ? 2 : 1;
    if (test.testType == unitroot::ADF || test.testType == unitroot::DFGLS) {
        long v = 0;
        if (r.lagAutomatic) {
            test.infoCriterion = (r.lagCriterion >= 0 && r.lagCriterion < 6 ? r.lagCriterion : 1) + 1;
            if (!readCount(r.maxLags, v)) return bad("Maximum lags");
            test.maxLag = static_cast<int>(v);
        } else {
            test.infoCriterion = 0;
            if (!readCount(r.userLag, v)) return bad("User specified lag");
            test.lag = static_cast<int>(v);
        }
    }
    test.spectralMethod = methods[r.spectralMethod >= 0 && r.spectralMethod < 7 ? r.spectralMethod : 0];
    if (test.spectralMethod == 8)
        test.spectralMethod = test.testType == unitroot::ERS        ? 5
                              : test.testType == unitroot::NgPerron ? 7
                                                                    : 2;
    if (test.testType != unitroot::ADF && test.testType != unitroot::DFGLS) {
        if (r.truncationUser) {
            test.bandwidthMethod = 0;
            if (!readBandwidth(r.userBandwidth, test.bandwidth)) return bad("User specified bandwidth");
        } else if (test.spectralMethod >= 2 && test.spectralMethod <= 4) {
            test.bandwidthMethod = r.truncationBandwidthRule == 0 ? 2 : 1;
        } else {
            long v = 0;
            test.infoCriterion =
                (r.truncationCriterion >= 0 && r.truncationCriterion < 6 ? r.truncationCriterion : 1) + 1;
            if (!readCount(r.truncationMaxLags, v)) return bad("Maximum lags");
            test.maxLag = static_cast<int>(v);
            test.bandwidthMethod = 4;
        }
    }
    return true;
}

namespace {

UnitRootDialogRecord working;

const char* const CriterionNames[] = {"Akaike Info Criterion", "Schwartz Info Criterion",
                                      "Hannan-Quinn Criterion", "Modified Akaike",
                                      "Modified Schwartz", "Modified Hannan-Quinn"};

// A field the user got wrong goes back to its default for T observations.
void resetField(UnitRootDialogRecord& r, const vstring& field, int T) {
    const std::string name(field.text());
    if (name == "User specified lag") setText(r.userLag, 1 + (T > 60) + 2 * (T > 100));
    else if (name == "User specified bandwidth")
        setText(r.userBandwidth, static_cast<long>(std::floor(4 * std::pow(T / 100.0, 2.0 / 9.0))));
    else {
        const long maxLag = static_cast<long>(12.0 * std::pow(T / 100.0, 0.25));
        setText(r.maxLags, maxLag);
        setText(r.truncationMaxLags, maxLag);
    }
}

} // namespace

UnitRootDialogRecord& unitRootDialogWorking() {
    return working;
}

UnitRootDialogControls unitRootDialogControls(UnitRootDialogRecord& r) {
    UnitRootDialogControls c;
    const int t = r.testType;
    c.testItems = {"Augmented Dickey-Fuller", "Dickey-Fuller GLS (ERS)", "Phillips-Perron",
                   "Kwiatkowski-Phillips-Schmidt-Shin", "Elliott-Rothenberg-Stock Point-Optimal",
                   "Ng-Perron"};
    c.criterionItems.assign(std::begin(CriterionNames), std::end(CriterionNames));
    c.noneEnabled = !(t == 1 || t == 3 || t == 4 || t == 5);
    if (!c.noneEnabled && r.none) {
        r.none = 0;
        r.intercept = 1;
        r.trendAndIntercept = 0;
    }
    c.lagGroupShown = t == 0 || t == 1;
    c.criterionEnabled = c.maxLagsEnabled = r.lagAutomatic != 0;
    c.userLagEnabled = r.lagUser != 0;
    c.autoregressive = r.spectralMethod >= 4 || (r.spectralMethod == 0 && (t == 4 || t == 5));
    c.truncationTitle = c.autoregressive ? "Lag length" : "Bandwidth";
    c.truncationComboEnabled = r.truncationAutomatic != 0;
    c.userBandwidthEnabled = r.truncationUser != 0;
    c.truncationMaxShown = c.autoregressive && r.truncationAutomatic != 0;
    c.spectralItems = {t == 4   ? "Default  (AR spectral OLS)"
                       : t == 5 ? "Default  (AR GLS-detrended)"
                                : "Default  (Bartlett kernel)",
                       "Bartlett kernel", "Parzen kernel", "Quadratic spectral kernel",
                       "AR spectral - OLS", "AR spectral - OLS detrended",
                       "AR spectral - GLS detrended"};
    if (c.autoregressive) {
        c.truncationItems.assign(std::begin(CriterionNames), std::end(CriterionNames));
        c.truncationSelection = r.truncationCriterion;
    } else {
        c.truncationItems = {"Newey-West Bandwidth", "Andrews Bandwidth"};
        c.truncationSelection = r.truncationBandwidthRule;
    }
    return c;
}

int runUnitRootDialog(UnitRootTest& test) {
    if (errorPending()) return 2;
    if (programRunning()) {
        // A running program never asks; its empty option list runs the
        // defaults before this is reached.
        raiseError(err::IncompleteCommandInBatch);
        return 2;
    }
    const int T = countTestObservations(test.y->values(), test.y->observationCount(),
                                        test.testSample, 0);
    if (errorPending()) return 2;
    working = remembered;
    if (!unitRootDialogDefaults(working, test.y->displayName().text(), T)) return 2;
    // Asked again until the answer reads; a bad field is named on the
    // status line and set back to its default.
    for (;;) {
        const int answer = ui::current().runDialog("Uroot");
        if (answer != ui::IdOk || errorPending()) return 2;
        if (ui::current().pollUserBreak()) return 2;
        vstring bad;
        if (unitRootOptionsFromDialog(test, working, &bad)) break;
        vstring message(bad);
        message.appendText(" is not valid: enter a number of at least 0");
        ui::current().setStatusLine(message.text());
        resetField(working, bad, T);
    }
    remembered = working;
    return 0;
}
