// conversion_dialog.cpp - the frequency-conversion dialog state, word to buttons and back.
#include "workfile/conversion_dialog.h"

#include "core/session.h"
#include "workfile/frequency_conversion.h"
#include "workfile/series.h"

namespace {

// The resolved methods of the buttons that are on: a default button takes
// the setting's method when it exceeds 1, else method 1 (and the NA box
// takes the setting's flag); any other button is its own method.
void resolve(FreqConvTransfer& state) {
    const int setting = conversionSetting();
    const int h = state.highButton();
    if (h == 0) {
        const int fromSetting = setting & 0xF;
        state.resolvedHigh = static_cast<std::uint16_t>(fromSetting > 1 ? fromSetting : 1);
        state.propagateNA = (setting & ConversionNAFlag) != 0 ? 1 : 0;
    } else {
        state.resolvedHigh = static_cast<std::uint16_t>(h);
    }
    const int u = state.lowButton();
    if (u == 0) {
        const int fromSetting = (setting >> 8) & 0xF;
        state.resolvedLow = static_cast<std::uint16_t>((fromSetting > 1 ? fromSetting : 1) << 8);
    } else {
        state.resolvedLow = static_cast<std::uint16_t>(u << 8);
    }
}

} // namespace

FreqConvTransfer::FreqConvTransfer(std::uint16_t word, bool monthFirstOn,
                                   bool frequencyDelimiterOn) {
    monthFirst = monthFirstOn ? 1 : 0;
    dayFirst = monthFirstOn ? 0 : 1;
    frequencyDelimiter = frequencyDelimiterOn ? 1 : 0;
    colonDelimiter = frequencyDelimiterOn ? 0 : 1;
    setFromCode(word);
}

void FreqConvTransfer::setFromCode(std::uint16_t word) {
    high.fill(0);
    low.fill(0);
    propagateNA = 0;
    const int h = word & 0xF;
    high[static_cast<std::size_t>(h == 0 || h >= 8 ? 0 : h)] = 1;
    const int u = (word >> 8) & 0xF;
    low[static_cast<std::size_t>(u >= 1 && u <= 7 ? u : 0)] = 1;
    propagateNA = (word & ConversionNAFlag) != 0 ? 1 : 0;
    resolve(*this);
}

void FreqConvTransfer::resolveFromButtons() {
    resolve(*this);
}

int FreqConvTransfer::highButton() const {
    for (int i = 0; i < 8; ++i)
        if (high[static_cast<std::size_t>(i)] != 0) return i;
    return 0;
}

int FreqConvTransfer::lowButton() const {
    for (int i = 0; i < 8; ++i)
        if (low[static_cast<std::size_t>(i)] != 0) return i;
    return 0;
}

std::uint16_t FreqConvTransfer::code() const {
    const bool highDefault = highButton() == 0;
    const int h = highDefault ? 0 : resolvedHigh;
    const int u = lowButton() == 0 ? 0 : resolvedLow;
    int word = h | u;
    if (!highDefault && propagateNA != 0) word |= ConversionNAFlag;
    return static_cast<std::uint16_t>(word);
}

FreqConvDialog::FreqConvDialog(const char* templateName, FreqConvTransfer& state)
    : ResourceDialog(ui::NoWindow, templateName), state_(state) {}

int FreqConvDialog::execute() {
    const FreqConvTransfer before = state_;
    setupWindow();
    const int result = ui::current().runDialog(resource_.text());
    if (result != ui::IdOk) state_ = before;
    return result;
}

int runFreqConvDialog(FreqConvTransfer& state, bool global) {
    const FreqConvTransfer before = state;
    const int result =
        runModalDialog(new FreqConvDialog(global ? "DateFormat" : "FreqConversion", state), false);
    if (result != ui::IdOk) {
        state = before;
        return 0;
    }
    state.resolveFromButtons();
    return 1;
}

void series::editConversion() {
    FreqConvTransfer state(conversionMethod(), true, false);
    if (runFreqConvDialog(state, false) == 1) setConversionMethod(state.code());
}
