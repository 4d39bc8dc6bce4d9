// band_factor.h - the L D L' factor of a symmetric positive definite band
// matrix with two diagonals above the main one, in linear time.
//
// The matrix is given column by column: columnOf(j, out) sets out[0] =
// A(j-2, j), out[1] = A(j-1, j) and out[2] = A(j, j). Its columns from
// `interiorFirst` to n - 3 must be equal (a constant band away from the
// ends). The factor's recursion then settles on a fixed point: once a
// column repeats the one before it exactly (in floating point), every
// column up to the last two is that same column, so only the columns
// before it and the last two are kept. The memory is then small and
// independent of n, and the solve runs without divisions in its chains
// over the settled stretch; the numbers are those of the full recursion,
// bit for bit. No pivoting: a pivot that is not positive refuses the
// matrix.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>

class SettlingBandFactor {
  public:
    // False when a pivot is not positive. A pivot of magnitude below 1e-20
    // is taken as 1e-20.
    template <class ColumnOf> bool factor(int n, int interiorFirst, const ColumnOf& columnOf);
    // y (n values) := the solution of the factored system.
    void solve(double* y) const;
    int size() const { return n_; }
    // The number of columns kept before the settled stretch.
    int keptColumns() const { return kept_; }

  private:
    struct Column {
        double l1 = 0, l2 = 0, d = 0; // L(j, j-1), L(j, j-2), D(j)
    };
    // Column j of the factor from column j of the matrix and the two
    // factor columns before it; false for a pivot that is not positive.
    static bool step(int j, const double column[3], const Column& before1, const Column& before2,
                     Column& out);
    void reset(int n);
    Column at(int j) const;
    int n_ = 0;
    int settled_ = -1; // columns settled_ .. n - 3 equal column settled_ - 1
    int kept_ = 0;
    // Room for n columns, never initialised: a factor that settles
    // touches only the first pages.
    std::unique_ptr<double[]> l1_, l2_, d_;
    Column tail_[2]; // columns n - 2 and n - 1 after a settled stretch
};

template <class ColumnOf>
bool SettlingBandFactor::factor(int n, int interiorFirst, const ColumnOf& columnOf) {
    reset(n);
    double column[3];
    Column c1, c2; // columns j - 1 and j - 2
    for (int j = 0; j < n_; ++j) {
        Column c;
        columnOf(j, column);
        if (!step(j, column, c1, c2, c)) return false;
        l1_[j] = c.l1;
        l2_[j] = c.l2;
        d_[j] = c.d;
        kept_ = j + 1;
        // Columns two past the interior's start take only interior inputs:
        // a column equal to the one before, which equalled its own
        // predecessor's pivot, feeds the next step the same inputs.
        if (j >= interiorFirst + 2 && j + 3 < n_ && c.d == c1.d && c1.d == c2.d && c.l1 == c1.l1 &&
            c.l2 == c1.l2) {
            settled_ = j + 1;
            Column last = c, beforeLast = c;
            for (int k = n_ - 2; k < n_; ++k) {
                Column t;
                columnOf(k, column);
                if (!step(k, column, last, beforeLast, t)) return false;
                tail_[k - (n_ - 2)] = t;
                beforeLast = last;
                last = t;
            }
            return true;
        }
        c2 = c1;
        c1 = c;
    }
    return true;
}
