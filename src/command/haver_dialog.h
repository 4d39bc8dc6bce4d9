// haver_dialog.h - the "HAVER" dialog of HFETCH and HLABEL, and its transfer record.
//
// HFETCH or HLABEL typed without a database or without series names asks
// for both in this dialog (outside programs only): which of the two the
// command does (import into the workfile, or the description on the status
// line), the Haver database and the series. The record is filled when the
// dialog is made and read back only after OK; `haverDialogHook`, when set,
// answers in place of the window layer (a test edits the record there).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

struct HaverTransfer {
    int importToWorkfile = 1;   // radio 975
    int displayDescription = 0; // radio 976
    vstring databaseName;       // 977, at most 511 characters
    vstring seriesNames;        // 978, at most 511 characters
};
extern HaverTransfer haverTransfer;

extern int (*haverDialogHook)(const char* resource);

class HaverDialog : public ResourceDialog {
  public:
    // The texts are shown in the case the "Dialog LowerCase" setting
    // chooses; fetch checks "Import to workfile".
    HaverDialog(bool fetch, const vstring& database, const vstring& names);
    int execute() override;
    // After OK: the database as typed (a file name keeps its letter case),
    // the series names upper-cased, and whether "Import to workfile" is set.
    static void takeDialogValues(vstring& database, vstring& names, bool& fetch);
};
