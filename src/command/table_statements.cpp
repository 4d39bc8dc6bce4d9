// table_statements.cpp - TABLE declarations, cell assignments and SETCELL, SETLINE, SETCOLWIDTH.
//
// Every handler returns at once while an error is pending and releases the
// operands it owns on every path. A cell written past a table's edge grows
// the table (rows and columns added at the end with the default width); an
// index below 1 is error 132 naming the index and the table, so nothing is
// silently dropped.
#include "command/table_statements.h"

#include "command/parse_tree.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "table/dense_table.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A 1-based index as a 0-based int; NA, infinities and numbers beyond the
// int range give -1, which the index check refuses.
int zeroBased(double x) {
    if (isNA(x) || !std::isfinite(x)) return -1;
    const double t = std::trunc(x);
    if (t < -2147483646.0 || t > 2147483647.0) return -1;
    return static_cast<int>(t) - 1;
}

// The table an operand is, or null with error 209 (or the "(" operand error
// naming TABLE when functionOperand is set).
DenseTable* tableOperand(object* value, bool functionOperand) {
    if (value != nullptr && value->typeCode() == TypeTable)
        if (auto* table = dynamic_cast<DenseTable*>(value)) return table;
    if (!functionOperand) {
        raiseErrorIfNone(err::NotATable);
    } else {
        const bool text = value != nullptr && value->typeCode() == TypeString;
        raiseOperandTypeError(OperandOp::FunctionOperand, value ? value->typeCode() : 0, TypeTable,
                              text || value == nullptr ? "" : value->nameText(), "");
    }
    return nullptr;
}

// The index check of a write: grows for indexes at or past the edge and
// reports an index below 1.
bool writableCell(DenseTable& table, int column, int row) {
    return table.checkIndexForWrite(column, row, 1) != 0 && !errorPending();
}

bool tooMany(const Node* node, int maximum) {
    if (node->argumentCount() <= maximum) return false;
    raiseError(err::TooManyArguments);
    return true;
}

const vstring* textOf(const object* value) {
    if (value == nullptr || value->typeCode() != TypeString) return nullptr;
    return static_cast<const vstring*>(value);
}

// Evaluates argument 0 as the table a statement edits, applies the edit to
// it and marks it modified when the edit raised nothing.
template <class Edit> EvalResult editTableArgument(Node* node, Edit edit) {
    EvalResult target = evaluateArgument(node, 0, true);
    DenseTable* table = errorPending() ? nullptr : tableOperand(target.value, true);
    if (table != nullptr) {
        edit(*table);
        if (!errorPending()) table->markModified();
    }
    // Nothing (the target released) when an error is pending.
    if (errorPending()) releaseEvalResult(target);
    return target;
}

} // namespace

nobject* makeDeclaredTable() {
    return makeUserTable(1, 1);
}

void resizeDeclaredTable(nobject& table, int rows, int columns) {
    if (errorPending()) return;
    if (auto* dense = dynamic_cast<DenseTable*>(&table))
        dense->resize(columns, rows);
    else
        raiseError(err::NotYetImplemented);
}

void assignTableCell(nobject& target, const object& source, double i, double j) {
    if (errorPending()) return;
    DenseTable* table = tableOperand(&target, false);
    if (table == nullptr) return;
    const int row = zeroBased(i);
    const int column = zeroBased(j);
    if (source.typeCode() == TypeScalar) {
        const double value = valueAsNumber(&source);
        if (errorPending() || !writableCell(*table, column, row)) return;
        table->setCellNumber(column, row, value, 0);
    } else if (const vstring* text = textOf(&source)) {
        if (!writableCell(*table, column, row)) return;
        table->setCellText(column, row, *text);
    } else {
        raiseError(err::TableCellType);
        return;
    }
    if (!errorPending()) table->markModified();
}

void assignWholeTable(nobject& target, object& source) {
    if (errorPending()) return;
    auto* table = dynamic_cast<DenseTable*>(&target);
    auto* from = source.typeCode() == TypeTable ? dynamic_cast<Table*>(&source) : nullptr;
    if (table == nullptr || from == nullptr) {
        const bool text = source.typeCode() == TypeString;
        raiseOperandTypeError('=', source.typeCode(), target.typeCode(),
                              text ? "" : source.nameText(), target.nameText());
        return;
    }
    DenseSheet frozen(*from);
    if (errorPending()) return;
    table->exchangeContents(frozen);
}

int justificationCode(const vstring& text) {
    const char first = text.empty() ? '\0' : text.text()[0];
    switch (first) {
    case 'R':
    case 'r':
        return cellflag::cellRight;
    case 'L':
    case 'l':
        return 0;
    case 'C':
    case 'c':
        return cellflag::cellCentre;
    default:
        raiseErrorIfNone(err::InvalidJustification);
        return cellflag::cellCentre;
    }
}

EvalResult evalSetCell(Node* node) {
    if (errorPending() || tooMany(node, 6)) return {};
    const double r = evaluateNumericArgument(node, 1, 1, true);
    const double c = evaluateNumericArgument(node, 2, 1, true);
    if (errorPending()) return {};
    // The format and the justification: numbers and texts, the later one of
    // a kind counting.
    bool formatGiven = false;
    double format = 0;
    int justification = -1;
    for (int n = 4; n <= 5 && !errorPending(); ++n) {
        EvalResult option = evaluateArgument(node, n, false);
        if (option.value != nullptr && !errorPending()) {
            if (option.value->typeCode() == TypeScalar) {
                format = valueAsNumber(option.value);
                formatGiven = true;
            } else if (const vstring* text = textOf(option.value)) {
                justification = justificationCode(*text);
            } else {
                raiseError(err::InvalidArgument);
            }
        }
        releaseEvalResult(option);
    }
    if (errorPending()) return {};
    EvalResult value = evaluateArgument(node, 3, true);
    if (errorPending()) {
        releaseEvalResult(value);
        return {};
    }
    EvalResult target = evaluateArgument(node, 0, true);
    DenseTable* table = errorPending() ? nullptr : tableOperand(target.value, false);
    const object* v = value.value;
    const bool isNumber = v != nullptr && v->typeCode() == TypeScalar;
    const vstring* text = textOf(v);
    if (table != nullptr && !isNumber && text == nullptr) raiseError(err::TableCellType);
    const int row = zeroBased(r);
    const int column = zeroBased(c);
    if (!errorPending() && table != nullptr && writableCell(*table, column, row)) {
        if (isNumber) {
            const double x = valueAsNumber(v);
            if (justification >= 0)
                table->setCellNumberAligned(column, row, x, format, justification);
            else
                table->setCellNumber(column, row, x, format);
            // A whole-number format sets the cell's decimals as well.
            if (formatGiven && std::isfinite(format) && std::fabs(format) < 1e6 &&
                static_cast<long long>(std::floor(format * 100)) % 100 == 0)
                table->setCellFormat(column, row, static_cast<int>(format));
        } else if (justification >= 0) {
            table->setCellTextAligned(column, row, *text, justification);
        } else {
            table->setCellText(column, row, *text);
        }
        if (!errorPending()) table->markModified();
    }
    releaseEvalResult(value);
    // Nothing (the target released) when an error is pending.
    if (errorPending()) releaseEvalResult(target);
    return target;
}

EvalResult evalSetLine(Node* node) {
    if (errorPending() || tooMany(node, 2)) return {};
    const double r = evaluateNumericArgument(node, 1, 1, false);
    if (errorPending()) return {};
    return editTableArgument(node, [&](DenseTable& table) {
        if (isNA(r) || !(r >= 1) || r > 2147483647.0)
            raiseError(err::TableFunctionNeedsPositive);
        else
            table.setRowLine(zeroBased(r));
    });
}

EvalResult evalSetColWidth(Node* node) {
    if (errorPending() || tooMany(node, 3)) return {};
    const double c = evaluateNumericArgument(node, 1, 1, false);
    const double w = evaluateNumericArgument(node, 2, 0, false);
    if (errorPending()) return {};
    return editTableArgument(node, [&](DenseTable& table) {
        if (isNA(c) || isNA(w) || !(c >= 1) || !(w >= 0) || c > 2147483647.0)
            raiseError(err::TableFunctionNeedsPositive);
        else // Widths are kept in tenths of a character, stored in 16 bits.
            table.setColumnWidth(zeroBased(c), static_cast<int>(std::min(w * 10, 32767.0)));
    });
}
