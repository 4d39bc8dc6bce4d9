// fill.h - the FILL procedure of matrices, vectors, coefficients and symmetric matrices.
//
// FILL loads cells from a comma-separated list of values, each item
// evaluated as a scalar expression (expr/scalar_expression.h). A full
// matrix (and so a vector or coefficient vector) fills by columns in
// storage order or, with "B=R...", by rows; a symmetric matrix fills its
// packed lower triangle column by column. Options, separated by commas and
// known by their first letter: "L" loops the list until every cell is
// filled, "B" chooses the order, "O=n" starts at the n-th cell (from 1), "S"
// is refused (a sample belongs to series). Fewer items than cells leave the
// remaining cells as they were; more items than cells, without "L", is error
// 282. A series has a FILL of its own over observations (workfile/series.h).
#pragma once

#include "core/error_codes.h"
#include "core/vstring.h"

#include <cstddef>
#include <string>
#include <vector>

class Matrix;
class TriangularMatrix;

// The items of a FILL list, handed out in turn, each evaluated as a scalar
// expression; the series FILL reads its list through this too.
class FillItems {
  public:
    // An empty list raises 282.
    FillItems(const vstring& text, bool loop);
    // The next value; false at the end of the list (without looping) or with
    // an error pending.
    bool next(double& value);
    // Raises 282 when items are left over and the list does not loop.
    void finish();

  private:
    std::vector<std::string> items_;
    std::size_t next_ = 0;
    bool loop_;
};

// The FILL options, comma-separated and known by their first letter in either
// case: 1 when one begins with the letter; the trimmed text after its "="
// ("" when none).
int hasFillOption(char letter, const vstring& options);
vstring fillOptionValue(char letter, const vstring& options);

// Both return 1 on success and 0 with the error pending; cells written
// before an error keep their new values.
int fillFromText(Matrix& target, const vstring& text, const vstring& options);
int fillFromText(TriangularMatrix& target, const vstring& text, const vstring& options);
