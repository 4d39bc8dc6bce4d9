// workfile_commands.h - WORKFILE, CREATE, LOAD, SAVE, RANGE, EXPAND and SORT, with their dialogs.
//
// Seven commands make, open, switch, save, resize and sort workfiles; their
// handlers are members of the interpreter (`CommandInterpreter::execWORKFILE`,
// `createWorkfile`, `execLOAD`, `execSAVE`, `execRANGE`, `execSORT`).
// CREATE reads a frequency letter and a start and end date from its argument
// text ("create q 1990:1 2000:4", "create mywf m 1990:1 1999:12", "create u
// 100"); a line that names no frequency or no end asks for them in the Range
// dialog, and inside a program it is refused with error 80 instead. CREATE
// and LOAD open the new workfile's window and enter the pair in the list of
// open workfiles; a workfile that cannot be made, read or shown leaves no
// trace, and the previous workfile and window are current again.
//
// Two dialogs belong here. The Range dialog (CREATE, RANGE, EXPAND) works on
// one record for the whole run, `rangeDialogRecord`, so that a dialog shown
// again offers what was last typed; OK keeps the entries, Cancel restores
// the record as it was. The Sort dialog asks for the key series and the
// order; its record is cleared at every construction.
#pragma once

#include "command/command_interpreter.h"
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
// The control ids of those buttons, in the same order.
inline constexpr int RangeButtonIds[RangeButtonCount] = {301, 313, 302, 303, 304, 305, 306, 307};
constexpr int UndatedFrequency = 6;
constexpr int RangeUndatedButton = 307;
constexpr int RangeFrequencyGroup = 308;

// Errors the workfile commands raise themselves.

// The frequency code of a command-line token: a single character "A", "S",
// "Q", "M", "W", "D", "7" or "U" (upper case); -1 for any other token.
int frequencyOfToken(const vstring& token);

// What the Range dialog shows and leaves behind: one state per frequency
// button (1 checked), the start and end texts and the two labels. The texts
// are kept whole, however long: a date text the edit field could not hold
// is refused by the date parser with its own error instead of being cut into
// another date.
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

// The Range dialog on the resource "Range" (caption "Workfile Range", for
// CREATE) or "Expand" ("Change Workfile Range", for RANGE and EXPAND). The
// window layer shows `rangeDialogRecord` while the dialog is up and routes
// the notifications of its controls to `controlNotified`; OK leaves the
// edited entries in the record, any other answer puts the record back as it
// was when the dialog opened.
class RangeDialog : public ModalDialog {
  public:
    explicit RangeDialog(const char* resource);
    ~RangeDialog() override;
    RangeDialog(const RangeDialog&) = delete;
    RangeDialog& operator=(const RangeDialog&) = delete;

    int execute() override;
    const char* resource() const { return resource_; }
    const char* caption() const;

    // A notification from a control: the undated button (307) or any of the
    // seven dated buttons of the group 308.
    void controlNotified(int controlId);
    // The undated choice: the start becomes "1" and the labels speak of
    // observations.
    void undatedChosen();
    // A dated choice: the labels speak of dates.
    void datedChosen();

    // The Range dialog that is up, null when none.
    static RangeDialog* active();

  private:
    const char* resource_;
    RangeDialog* outer_ = nullptr;
};

// The Sort dialog's record: the order buttons (1 checked) and the key text.
struct SortDialogRecord {
    std::int32_t ascending = 1;
    std::int32_t descending = 0;
    vstring keys;
};
extern SortDialogRecord sortDialogRecord;
constexpr int SortKeyLimit = 256;

// The Sort dialog on the resource "Sort" (caption "Sort Workfile Series").
// Construction clears `sortDialogRecord` and checks Ascending; the window
// layer edits the record while the dialog is up.
class SortDialog : public ModalDialog {
  public:
    SortDialog();
    int execute() override;
};

class workfile;

// SORT's work: orders the n observations by the key series the names give
// (blank-separated, lags allowed; later keys order within the ties of the
// earlier ones), NA first ascending and last descending, ties in their
// earlier order, and moves the values of every series of the workfile but
// the hidden constant into that order. An unknown name is an error and
// changes nothing.
void sortObservations(workfile& wf, int n, const vstring& keyNames, bool descending);
