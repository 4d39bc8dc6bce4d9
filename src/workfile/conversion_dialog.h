// conversion_dialog.h - the dialog state of a frequency-conversion method word, and its dialog.
//
// One dialog edits the method word (frequency_conversion.h) of one series
// ("FreqConversion") or, with the date display settings, the global setting
// ("DateFormat", run by the frame's global settings command). Its state is a
// transfer record of one 32-bit state per control (1 on, 0 off): the eight
// high-to-low radio buttons 674 to 681 (default, average, sum, first, last,
// maximum, minimum, no down conversion), the eight low-to-high radio
// buttons 689 to 696 (default, constant match average and sum, quadratic
// match average and sum, linear match last, cubic match last, no up
// conversion), the NA check box 682, the date order buttons 670 and 671,
// the delimiter buttons 672 and 673; then the two resolved methods. A
// default button resolves to the method of the setting "FrequencyConversion".
#pragma once

#include "core/dialogs.h"

#include <array>
#include <cstdint>

struct FreqConvTransfer {
    FreqConvTransfer() = default;
    // Date buttons: 670 on when monthFirst, else 671; 673 on when
    // frequencyDelimiter, else 672; then setFromCode.
    FreqConvTransfer(std::uint16_t word, bool monthFirst, bool frequencyDelimiter);

    // The seventeen method controls from a word, and the resolved methods.
    void setFromCode(std::uint16_t word);
    // The methods taken again from the buttons that are on, resolved the
    // same way (after the dialog's OK).
    void resolveFromButtons();
    // The word: 0 in bits 0-3 (and no NA flag) with the high-to-low default,
    // 0 in bits 8-11 with the low-to-high default.
    std::uint16_t code() const;

    // The button of the high-to-low group that is on, 0 (674) to 7 (681);
    // likewise for the low-to-high group (689 to 696).
    int highButton() const;
    int lowButton() const;

    std::array<std::int32_t, 8> high{};  // 674 to 681
    std::array<std::int32_t, 8> low{};   // 689 to 696
    std::int32_t propagateNA = 0;        // 682
    std::int32_t monthFirst = 1;         // 670
    std::int32_t dayFirst = 0;           // 671
    std::int32_t colonDelimiter = 1;     // 672
    std::int32_t frequencyDelimiter = 0; // 673
    std::uint16_t resolvedHigh = 1;
    std::uint16_t resolvedLow = 0x100; // in bits 8-11
};

// The dialog over "DateFormat" (global) or "FreqConversion" (one series)
// with the state as its transfer record; anything but OK leaves the state
// as it was.
class FreqConvDialog : public ResourceDialog {
  public:
    FreqConvDialog(const char* templateName, FreqConvTransfer& state);
    ~FreqConvDialog() override = default;
    int execute() override;
    // The state the dialog edits (the window layer shows it while it is up).
    FreqConvTransfer& state() const { return state_; }

  private:
    FreqConvTransfer& state_;
};

// Runs the dialog modally; 0 when cancelled (the state unchanged), else 1
// with the methods resolved again from the buttons.
int runFreqConvDialog(FreqConvTransfer& state, bool global);
