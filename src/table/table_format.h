// table_format.h - "A1" cell names and the format commands of a user table.
//
// A user table is formatted by views 6 to 11 of its window: column widths,
// number formats, justification, the grid, inserting and deleting columns
// and rows, and horizontal rule lines. Each runs a dialog over the
// selection of the table's pane and writes its result into the cells.
// The dialogs exchange their values through the records below; the apply
// functions carry out what a record says, so that they can be run and
// tested without a dialog. Input outside the bounds changes nothing and
// gives no message.
#pragma once

#include "core/vstring.h"

#include <string>
#include <string_view>

class DenseTable;
class Table;

// ---- cell names ----

// Column letters: "A" for 0 to "Z" for 25, then "AA" (26) onwards; a
// negative column is "A".
std::string columnLetters(int column);
// The row counted from 1; a negative row is "1".
std::string rowNumberText(int row);
// Column letters and row number ("B12" is column 1, row 11); a negative
// column or row gives "A1".
std::string cellName(int column, int row);
// Reads a name back without regard to case: the leading letters give the
// column (0 when there are none), the rest the row (0 when the number is
// 1 or less or missing). Never fails.
void parseCellName(std::string_view text, int& column, int& row);

// ---- the selection the dialogs start from ----

struct TableSelection {
    int left = -1, top = -1, right = -1, bottom = -1;
    bool any() const { return left >= 0 && top >= 0; }
};
// The selection of the pane that shows the table (rows are shown rows),
// or none when no pane shows it.
TableSelection paneSelectionOf(Table& table);

// ---- dialog records ----

// "ColumnWidth" (caption "Column Width"): radios 878 all and 879 selected,
// edits 880 first and 881 last column, 882 the width in characters.
struct ColumnWidthRecord {
    int all = 1;
    int selected = 0;
    vstring first, last, width;
};
extern ColumnWidthRecord columnWidthRecord;

// "NumericFormat" ("Number Format") and "Justify" ("Justification"):
// radios 878 all and 879 selected cells, edits 880 and 881 the corners,
// 883 the width, 886 the decimals, radios 884 fixed characters (digits)
// and 885 fixed decimal, and the justification radios 887 no change,
// 889 right, 888 left, 890 centre.
struct NumberFormatRecord {
    int all = 1;
    int selected = 0;
    vstring upperLeft, lowerRight, width, decimals;
    int fixedCharacters = 0;
    int fixedDecimal = 1;
    int noChange = 1, right = 0, left = 0, centre = 0;
};
extern NumberFormatRecord numberFormatRecord;

// "DenseInsDel" ("Insert-Delete"): radios 900 insert and 901 delete,
// 902 columns and 903 rows, edit 905 the cell and 907 the count or the
// second cell, with the labels 904 and 906 that follow the action. The
// selection's corner names are kept for the switch between the actions.
struct TableInsDelRecord {
    int insert = 1, remove = 0;
    int columns = 1, rows = 0;
    vstring cellLabel, cell, secondLabel, second;
    vstring upperLeftName, lowerRightName;
};
extern TableInsDelRecord tableInsDelRecord;
// The dialog's answer to a click on 900 or 901: labels and fields of the
// chosen action.
void tableInsDelActionChosen(int controlId);

// "TableLine" ("Horizontal Lines"): radios 910 add and 911 remove, edit
// 912 the row, 905 the first and 907 the last column.
struct TableLineRecord {
    int add = 1, remove = 0;
    vstring row, first, last;
};
extern TableLineRecord tableLineRecord;

// ---- setting the records up from a selection ----

void startColumnWidth(Table& table, const TableSelection& selection, ColumnWidthRecord& record);
void startNumberFormat(Table& table, const TableSelection& selection, NumberFormatRecord& record);
void startInsertDelete(const TableSelection& selection, TableInsDelRecord& record);
void startTableLine(const TableSelection& selection, TableLineRecord& record);

// ---- carrying a record out; true when the table changed ----

bool applyColumnWidth(Table& table, const ColumnWidthRecord& record);
bool applyNumberFormat(DenseTable& table, const NumberFormatRecord& record);
bool applyJustification(DenseTable& table, const NumberFormatRecord& record);
bool applyInsertDelete(DenseTable& table, const TableInsDelRecord& record);
// A pending error (a table that cannot grow) stops it with the cells unchanged.
bool applyTableLine(DenseTable& table, const TableLineRecord& record);

// Views 6 to 11 of a user table: the dialog over the pane's selection and,
// on OK, the change (9 flips the grid without a dialog). True when the
// command was carried out.
bool runTableFormatView(DenseTable& table, int view);
