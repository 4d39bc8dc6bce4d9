// unit_root_dialog.cpp - the remembered record of the unit root dialog: its defaults for a
// series and sample, and the transfer of its answer into the test's options.
#include "stats/unitroot.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "core/vstring.h"
#include "workfile/series.h"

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

int runUnitRootDialog(UnitRootTest& test) {
    if (errorPending()) return 2;
    // The desktop's unit root dialog is not part of this build: a program
    // cannot ask, and a menu call is refused the way every missing dialog is.
    (void)test;
    raiseError(programRunning() ? err::IncompleteCommandInBatch : err::NotYetImplemented);
    return 2;
}
