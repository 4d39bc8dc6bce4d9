// workfile_commands.cpp - CREATE and the Range dialog it asks with.
//
// The Range dialog is run through the interpreter's modal dialog runner on
// the resource "Range"; the window layer fills `rangeDialogRecord` while it
// is up, and OK leaves the entries there for CREATE to read. A creation that
// fails outside programs is reported and the dialog asked again with the last
// entries, until it succeeds or the dialog is cancelled (the silent error
// 999). The new workfile joins the open workfiles and becomes the active one;
// its window belongs to the shell, which opens it when it shows the active
// workfile.
#include "command/workfile_commands.h"

#include "command/command_interpreter.h"
#include "core/pending_error.h"
#include "shell/shell_services.h"
#include "ui/ui.h"
#include "workfile/workfile.h"
#include "shell/workfile_list.h"

#include <cstdlib>

RangeDialogRecord rangeDialogRecord = [] {
    RangeDialogRecord record;
    initRangeDialogRecord(record);
    return record;
}();

int frequencyOfToken(const vstring& token) {
    if (token.length() != 1) return -1;
    switch (token.text()[0]) {
    case 'A':
        return 0;
    case 'S':
        return 7;
    case 'Q':
        return 1;
    case 'M':
        return 2;
    case 'W':
        return 3;
    case 'D':
        return 4;
    case '7':
        return 5;
    case 'U':
        return 6;
    default:
        return -1;
    }
}

void RangeDialogRecord::clearButtons() {
    for (auto& state : buttons)
        state = 0;
}

void RangeDialogRecord::clearAll() {
    clearButtons();
    startText.clear();
    endText.clear();
    startLabel.clear();
    endLabel.clear();
}

void RangeDialogRecord::checkFrequency(int frequency) {
    int slot = 0;
    for (int i = 0; i < RangeButtonCount; ++i)
        if (RangeButtonCodes[i] == frequency) slot = i;
    buttons[slot] = 1;
}

int RangeDialogRecord::checkedFrequency(int fallback) const {
    int frequency = fallback;
    for (int i = 0; i < RangeButtonCount; ++i)
        if (buttons[i] != 0) frequency = RangeButtonCodes[i];
    return frequency;
}

void initRangeDialogRecord(RangeDialogRecord& record) {
    record.clearAll();
    record.buttons[0] = 1;
    record.startLabel = "&Start date";
    record.endLabel = "&End date";
}

namespace {

// The Range dialog: the window layer shows the record's entries and, on OK,
// leaves the edited ones in it.
class RangeDialog : public ModalDialog {
  public:
    explicit RangeDialog(const char* resource) : resource_(resource) {}
    int execute() override { return ui::current().runDialog(resource_); }

  private:
    const char* resource_;
};

} // namespace

void CommandInterpreter::createWorkfile(const vstring& givenName) {
    if (errorPending()) return;
    if (WorkfileList::count() >= MaxOpenWorkfiles) {
        raiseError(ErrorTooManyWorkfiles);
        return;
    }
    RangeDialogRecord& record = rangeDialogRecord;
    record.clearButtons();
    int frequency = 0;
    bool ask = false;
    vstring name(givenName);

    const vstring first(args.nextToken());
    const vstring second(args.nextToken());
    const int firstCode = frequencyOfToken(first);
    const int secondCode = frequencyOfToken(second);
    vstring start;
    bool named = true;
    if (secondCode >= 0) {
        name = first;
        frequency = secondCode;
        start = args.nextToken();
    } else if (firstCode >= 0) {
        frequency = firstCode;
        start = second;
    } else {
        ask = true;
        named = false;
        record.clearAll();
    }
    if (named) {
        vstring end(args.nextToken());
        if (end.empty() && frequency == UndatedFrequency) {
            end = start;
            start = "1";
        }
        record.startText = start;
        record.endText = end;
        if (end.empty()) ask = true;
    }
    record.checkFrequency(frequency);

    if (!errorPending() && ask && programRunning()) raiseError(IncompleteInBatchError);
    if (hasOption("?")) ask = true;
    workfile* previous = currentWorkfile();
    if (errorPending()) return;

    workfile* wf = nullptr;
    for (;;) {
        if (ask && runModalDialog(new RangeDialog("Range"), true) != ui::IdOk) {
            raiseError(SilentStopError);
            return;
        }
        wf = new workfile();
        setCurrentWorkfile(wf);
        const int code = record.checkedFrequency(frequency);
        if (wf->create(code, record.startText, record.endText) && !name.empty()) wf->setName(name);
        if (!errorPending()) break;
        {
            GlobalErrorHolder hold;
            delete wf;
            setCurrentWorkfile(previous);
        }
        wf = nullptr;
        if (programRunning()) return;
        reportError();
        ask = true;
    }

    ++workfileSwitchHold;
    if (WorkfileList::add(wf)) {
        setCurrentWorkfile(wf);
    } else {
        GlobalErrorHolder hold;
        delete wf;
        setCurrentWorkfile(previous);
    }
    updateFrameWindow();
    --workfileSwitchHold;
}
