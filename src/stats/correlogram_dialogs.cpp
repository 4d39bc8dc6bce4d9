// correlogram_dialogs.cpp - "LagSpec" and "IdentSpec": the lag count and difference order of a correlogram.
#include "stats/correlogram_dialogs.h"

#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/sample.h"
#include "stats/seriesviews.h"

#include <cmath>
#include <string>

namespace {

int defaultOverActiveSample() {
    const sample* s = activeSample();
    return s != nullptr ? defaultCorrelogramLags(*s) : 0;
}

int runWithRecord(ResourceDialog& dialog) {
    dialog.setupWindow();
    return ui::current().runDialog(dialog.resource().text());
}

} // namespace

int storedLagCount(int typed, int defaultLags) {
    if (typed == defaultLags || typed < 0) return 0;
    return typed >= MaxDialogLags ? MaxDialogLags : typed;
}

int lagByteFromText(const vstring& text, int limit, int defaultLags, int oldByte) {
    if (text.length() >= limit) return oldByte;
    vstring trimmed(text);
    trimmed.trim();
    if (trimmed.empty() || !isNumberText(trimmed.text())) return oldByte;
    const double value = parseNumberWithCommas(trimmed.text());
    if (!std::isfinite(value)) return oldByte;
    const double bounded = std::fmax(std::fmin(value, 1e6), -1e6);
    return storedLagCount(static_cast<int>(bounded), defaultLags);
}

CorrelogramDialog::CorrelogramDialog(ui::WindowRef parent, nobject& object)
    : ResourceDialog(parent, "LagSpec"), object_(object) {
    title = "Lag Specification";
    defaultLags_ = defaultOverActiveSample();
    const int stored = object_.displayOption(1);
    lagText = std::to_string(stored > 0 ? stored : defaultLags_).c_str();
}

CorrelogramDialog::~CorrelogramDialog() {
    object_.setDisplayOption(
        1, lagByteFromText(lagText, LagSpecTextLimit, defaultLags_, object_.displayOption(1)));
}

int CorrelogramDialog::execute() {
    return runWithRecord(*this);
}

IdentDialog::IdentDialog(ui::WindowRef parent, nobject& object)
    : ResourceDialog(parent, "IdentSpec"), object_(object) {
    title = "Correlogram Specification";
    defaultLags_ = defaultOverActiveSample();
    const int difference = std::min(object_.displayOption(2) / 7, 2);
    order[static_cast<std::size_t>(difference)] = 1;
    const int stored = object_.displayOption(1);
    lagText = std::to_string(stored >= 2 ? stored : defaultLags_).c_str();
}

IdentDialog::~IdentDialog() {
    const int chosen = order[0] != 0 ? 0 : order[1] != 0 ? 1 : 2;
    const int old = object_.displayOption(2);
    object_.setDisplayOption(2, (old % 7 + 7 * chosen) & 0xFF);
    object_.setDisplayOption(
        1, lagByteFromText(lagText, IdentSpecTextLimit, defaultLags_, object_.displayOption(1)));
}

int IdentDialog::execute() {
    return runWithRecord(*this);
}
