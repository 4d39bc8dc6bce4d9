// citibase_dialog.h - the "CITIBASE" dialog of CFETCH, CLABEL and CCOPY, and its transfer record.
//
// Any of the three commands typed without series names (outside programs)
// asks in this dialog what to do with which series: import them into the
// workfile, show a description on the status line, or copy them to ".DB"
// files. "Import to workfile" is chosen when the dialog opens, whichever
// word asked, and the names field starts empty. The record is read back
// only after OK; `citibaseDialogHook`, when set, answers in place of the
// window layer (a test edits the record there).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

// The three radio buttons in the order the dialog makes them, then the
// names (at most 24448 characters; a copy name may carry a folder).
struct CitibaseTransfer {
    int importToWorkfile = 1;   // radio 865
    int displayDescription = 0; // radio 867
    int copyToDbFiles = 0;      // radio 866
    vstring seriesNames;        // 868
};
extern CitibaseTransfer citibaseTransfer;

extern int (*citibaseDialogHook)(const char* resource);

class CitibaseDialog : public ResourceDialog {
  public:
    CitibaseDialog();
    int execute() override;
};
