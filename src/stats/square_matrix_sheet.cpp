// square_matrix_sheet.cpp - covariance and correlation sheets (see square_matrix_sheet.h).
#include "stats/square_matrix_sheet.h"

#include "core/pending_error.h"
#include "core/vstring.h"

SquareMatrixSheet::SquareMatrixSheet(nobject* matrix, int side, workfile* wf, int width,
                                     int correlation)
    : SpreadSheet(matrix, side, side, wf, 1, width) {
    if (errorPending()) return;
    editMode = 0;
    tableKind = TableKindPlain;
    setTitle(vstring(correlation ? "Correlation Matrix" : "Covariance Matrix"));
    headerRows = 0;
}

cell* SquareMatrixSheet::cellAt(int column, int row) {
    if (column < 0 || row < 0 || column >= columnCount || row >= rowCount) return nullptr;
    if (column == 0 && row == 0) return nullptr;
    if (column == 0 || row == 0) {
        vstring label;
        if (!headLabel(row + column - 1, label)) return nullptr;
        textCell.setText(label);
        textCell.flags = cellflag::cellProtected | cellflag::cellCentre;
        return &textCell;
    }
    if (elementCell.matrix == nullptr) return nullptr;
    elementCell.column = column - 1;
    elementCell.row = row - 1;
    elementCell.flags = cellflag::cellCentre;
    elementCell.setFormat(columnFormat(column));
    return &elementCell;
}
