// table_statements.h - the language's table statements and the table cases of declarations.
//
// TABLE declarations make user tables (table t: 1 x 1; table(rows, columns)
// t sizes it), t(i, j) = value writes one cell (a number or a text; the table
// grows to take the cell), t = u makes T a frozen copy of the table U, and
// the statements SETCELL, SETLINE and SETCOLWIDTH change a table in place.
// Indexes arrive 1-based from the language.
#pragma once

#include "command/evaluator.h"

class nobject;
class object;
struct Node;

// The parse-tree codes of the table statements.
namespace TableStatementCode {
constexpr int SetCell = 621;
constexpr int SetLine = 622;
constexpr int SetColWidth = 623;
} // namespace TableStatementCode

// A new 1 x 1 user table, or null with the error pending.
nobject* makeDeclaredTable();
// TABLE(rows, columns) on a table: resized to columns x rows (error 136 for
// a size below 1).
void resizeDeclaredTable(nobject& table, int rows, int columns);
// t(i, j) = source: a number or a text into column j, row i (1-based);
// error 211 for any other source, 132 for an index below 1.
void assignTableCell(nobject& table, const object& source, double i, double j);
// t = source: the table takes a frozen copy of a source table; any other
// source is the "=" operand error.
void assignWholeTable(nobject& table, object& source);

// SETCELL(t, r, c, value, [f1], [f2]), SETLINE(t, [r]), SETCOLWIDTH(t, [c], [w]).
EvalResult evalSetCell(Node* node);
EvalResult evalSetLine(Node* node);
EvalResult evalSetColWidth(Node* node);
// The justification code of a text: "R..." 2, "L..." 0, "C..." 4; any
// other first letter raises 109 and gives 4.
int justificationCode(const vstring& text);
