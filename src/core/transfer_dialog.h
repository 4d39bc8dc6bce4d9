// transfer_dialog.h - a resource dialog over a transfer record its caller owns.
//
// The window layer edits the record's fields while the dialog is up; the
// record outlives the dialog (runModalDialog deletes the dialog), so the
// caller reads the answers from it afterwards. An edit keeps to its field's
// limit, counted with the terminating zero as the field's size; a text that
// reaches the dialog longer is cut when it ends as the edit would cut it
// (`cutToEditLimit`).
#pragma once

#include "core/dialogs.h"
#include "core/vstring.h"

#include <string>

template <class Record> class TransferDialog : public ResourceDialog {
  public:
    TransferDialog(ui::WindowRef parent, const char* resource, const char* caption, Record& record)
        : ResourceDialog(parent, resource), record_(record) {
        title = caption;
    }

    Record& record() const { return record_; }

  protected:
    Record& record_;
};

// The text as an edit of `limit` bytes (the zero included) holds it: a text
// of limit characters or more keeps its first limit - 1.
inline vstring cutToEditLimit(const vstring& text, int limit) {
    if (text.length() < limit) return text;
    return vstring(std::string(text.text()).substr(0, std::size_t(limit - 1)).c_str());
}
