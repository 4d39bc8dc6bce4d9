// label_table.h - the label view: an object's name, label fields, remarks and history as a table.
//
// `LabelTable` shows the label of any object in two columns: captions on
// the left ("Name: ", "Display Name: ", ...), the texts on the right, which
// are edited in place (a new name renames the object, an empty remark line
// removes it). Rows 7 on hold the remark lines, one empty row, then the
// history lines. The table reads the object each time and never outlives
// the window that shows it.
#pragma once

#include "table/table.h"

class LabelTable : public Table {
  public:
    explicit LabelTable(nobject* object);

    cell* cellAt(int column, int row) override;
    // Column 1, and row 0 of column 0 (the heading).
    int setCellTextC(int column, int row, const char* text) override;
    // A plain table of the label as it stands, its text column as wide as
    // its widest text.
    viewObject* freezeCopy() override;

    nobject* shown = nullptr;
    vstring heading;
};

// The label view of an object (view 80).
nobject* makeLabelTable(nobject& object);
