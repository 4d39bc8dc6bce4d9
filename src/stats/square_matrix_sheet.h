// square_matrix_sheet.h - a covariance or correlation matrix shown as a
// read-only spreadsheet, headed along row 0 and down column 0.
#pragma once

#include "table/spreadsheet.h"

class vstring;

// The (k + 1) x (k + 1) sheet of a k x k matrix, which it owns: the heads
// along row 0 and down column 0 (label i at column or row i + 1), cell
// (0, 0) empty, titled "Correlation Matrix" or "Covariance Matrix".
class SquareMatrixSheet : public SpreadSheet {
  public:
    SquareMatrixSheet(nobject* matrix, int side, workfile* wf, int width, int correlation);

    cell* cellAt(int column, int row) override;
    int setCellTextC(int, int, const char*) override { return 0; }

  protected:
    // Head i into label; false when the source of the heads is gone.
    virtual bool headLabel(int i, vstring& label) const = 0;
};
