// removable_columns.h - a list whose columns a numerical routine may remove.
//
// `TriangularMatrix::choleskyDropCollinear` drops collinear columns of a
// moment matrix and removes the matching members from the list the matrix
// was built from. The list lives above the numerical library (a group of
// series), so the routine sees it only through this interface.
#pragma once

class RemovableColumns {
  public:
    virtual ~RemovableColumns() = default;
    // Removes the column (member) at the 0-based index; later ones move down.
    virtual void removeAt(int index) = 0;
};
