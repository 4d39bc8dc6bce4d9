// workfile_commands.h - CREATE: a new workfile from a frequency and a range.
//
// CREATE reads a frequency letter and a start and end date from its argument
// text ("create q 1990:1 2000:4", "create mywf m 1990:1 1999:12", "create u
// 100") and makes the new workfile the active one. A line that names no
// frequency or no end asks for them in the Range dialog; inside a program it
// is refused with error 80 instead. The dialog's entries live in one record
// for the whole run, so that a dialog shown again offers what was last typed.
// The handler itself is `CommandInterpreter::createWorkfile`.
#pragma once

#include "core/vstring.h"

#include <cstdint>

// Frequency codes of the date base, with the letters of the command line.
// The Range dialog shows one button per frequency, in the order of
// RangeButtonCodes.
constexpr int RangeButtonCount = 8;
// The frequency code of each button of the Range dialog, in record order:
// annual, semi-annual, quarterly, monthly, weekly, daily (5-day weeks),
// daily (7-day weeks), undated.
inline constexpr int RangeButtonCodes[RangeButtonCount] = {0, 7, 1, 2, 3, 4, 5, 6};
constexpr int UndatedFrequency = 6;

// The frequency code of a command-line token: a single character "A", "S",
// "Q", "M", "W", "D", "7" or "U" (upper case); -1 for any other token.
int frequencyOfToken(const vstring& token);

// What the Range dialog shows and leaves behind: one state per frequency
// button (1 checked), the start and end texts and the two labels.
struct RangeDialogRecord {
    std::int32_t buttons[RangeButtonCount] = {};
    vstring startText;
    vstring endText;
    vstring startLabel;
    vstring endLabel;

    void clearButtons();
    // Buttons, texts and labels emptied.
    void clearAll();
    // Checks the button of the frequency (unknown codes: annual).
    void checkFrequency(int frequency);
    // The code of the last checked button in record order; the fallback when
    // none is checked.
    int checkedFrequency(int fallback) const;
};

// Annual checked, empty texts, the labels "&Start date" and "&End date".
void initRangeDialogRecord(RangeDialogRecord& record);

// The record every Range dialog of the run works on.
extern RangeDialogRecord rangeDialogRecord;
