// record_dialog.h - running a dialog that edits a record of its fields.
//
// The window layer shows the record's fields and changes them while the
// dialog is up; the dialog is reachable meanwhile through its class's
// "active" pointer (dialogs nest, so the previous one is kept). Anything but
// OK puts the record back as it was.
#pragma once

#include "ui/ui.h"

template <class Record, class Dialog>
int runRecordDialog(const char* resource, Record& record, Dialog* dialog, Dialog*& active,
                    Dialog*& outer) {
    const Record before = record;
    outer = active;
    active = dialog;
    const int result = ui::current().runDialog(resource);
    active = outer;
    if (result != ui::IdOk) record = before;
    return result;
}
