// matrixviews.h - the descriptive-statistics record and the column statistics of series and
// matrices.
//
// Almost every statistic shown about one series or one matrix column (the
// STATS views, histograms, tests, statistics by classification) is computed
// by the operations below, which fill one small record that the caller owns.
// Three kinds of receiver answer all seven operations:
//   - a `series` reads the observations of a sample, shifted by an
//     observation offset (a negative offset reads earlier observations, a
//     lag), clipped so that t + offset stays inside the workfile; the column
//     argument is ignored;
//   - a `Matrix` reads rows 0 .. rowCount-1 of one column (a `Vector` is one
//     column of its elements); the sample and the offset are ignored. A
//     series handed over as a Matrix is still read as a series;
//   - a `TriangularMatrix` is read through a full temporary copy.
// With `includeNA` 0 every NA value is skipped; otherwise every selected
// value enters and an NA among them makes the sums and moments NA.
//
// Numerics: the moments take a first pass (count, sum, sum of squares, the
// largest magnitude) and a second pass of deviations from the first mean
// whose sum corrects the mean and the sum of squared deviations. When the
// largest magnitude is so large (or so small) that squares would overflow
// (or vanish), the passes run on values scaled by a power of two, which is
// exact, and the results are scaled back; a result that cannot be
// represented (a sum of values near 1e308, say) is NA, never an infinity.
// The median selects (no full sort) over an index of positions; the data
// are never reordered. Every operation does nothing while an error is
// pending (the value operations return NA).
#pragma once

#include "stats/square_matrix_sheet.h"
#include "table/spreadsheet.h"

#include <cstdint>

class BaseMatrix;
class Index;
class Table;
class nvMatrix;
class workfile;
class Matrix;
class TriangularMatrix;
class sample;
class series;

// One count and twelve statistics; a statistic that could not be formed is NA.
struct DescriptiveStats {
    std::int32_t count = 0; // values that entered the statistics
    double sum = 0;
    double mean = 0;
    double variance = 0;   // divisor n
    double sumSquares = 0; // raw, not centred
    double sumSqDev = 0;   // squared deviations from the mean
    double stdDev = 0;     // divisor n - 1
    double skewness = 0;
    double kurtosis = 0; // not excess: about 3 for a normal sample
    double jarqueBera = 0;
    double minimum = 0;
    double maximum = 0;
    double median = 0;
};

// count := 0 and every statistic := NA (or the value); both return the record.
DescriptiveStats& initDescriptiveStats(DescriptiveStats& record);
// The rows of the statistics table from row `first` on: the labels in
// column 0 (Mean to Observations, with empty rows between the blocks), and
// one column's values.
void writeDescriptiveLabels(Table& table, int first);
void writeDescriptiveColumn(Table& table, int column, int first, const DescriptiveStats& d);
DescriptiveStats& fillDescriptiveStats(DescriptiveStats& record, double value);

// ---- series: over the sample (the active one when null), shifted by offset ----

// columnFirstMoments with the same arguments.
void columnSums(DescriptiveStats& record, const series& x, const sample* s, int offset, int column,
                int includeNA);
// count, sum, sumSquares, mean, sumSqDev, variance and stdDev.
void columnFirstMoments(DescriptiveStats& record, const series& x, const sample* s, int offset,
                        int column, int includeNA);
// The first moments, then minimum, maximum, skewness, kurtosis and jarqueBera.
void columnHigherMoments(DescriptiveStats& record, const series& x, const sample* s, int offset,
                         int column, int includeNA);
// median (NA always skipped), and count when the record arrives with count
// 0. A sample that includes nothing resets the whole record to NA.
void columnOrderStats(DescriptiveStats& record, const series& x, const sample* s, int offset,
                      int column, int includeNA);
// The smallest and largest selected value; both NA when none is selected.
void columnMinMax(double& minimum, double& maximum, const series& x, const sample* s, int offset,
                  int column, int includeNA);

// ---- matrices and vectors: one column; a bad column is error 33 ----

void columnSums(DescriptiveStats& record, const Matrix& m, const sample* s, int offset, int column,
                int includeNA);
void columnFirstMoments(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                        int column, int includeNA);
void columnHigherMoments(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                         int column, int includeNA);
void columnOrderStats(DescriptiveStats& record, const Matrix& m, const sample* s, int offset,
                      int column, int includeNA);
void columnMinMax(double& minimum, double& maximum, const Matrix& m, const sample* s, int offset,
                  int column, int includeNA);
// The median (quantile at p by method 0 to 4, `quantilePosition`) of the
// non-NA values of the column at the rows named by positions start ..
// start+length-1 of the index. Error 33 for a bad column, start below 0,
// length below 1, a run past the index's end, or an index longer than the
// column; NA then and when no value is left. The index is not changed.
double columnMedianOver(const Matrix& m, const Index& index, int start, int length, int column);
double columnQuantileOver(const Matrix& m, double p, int method, const Index& index, int start,
                          int length, int column);

// ---- symmetric matrices: the Matrix operations over the full matrix ----

void columnSums(DescriptiveStats& record, const TriangularMatrix& m, const sample* s, int offset,
                int column, int includeNA);
void columnFirstMoments(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                        int offset, int column, int includeNA);
void columnHigherMoments(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                         int offset, int column, int includeNA);
void columnOrderStats(DescriptiveStats& record, const TriangularMatrix& m, const sample* s,
                      int offset, int column, int includeNA);
void columnMinMax(double& minimum, double& maximum, const TriangularMatrix& m, const sample* s,
                  int offset, int column, int includeNA);
double columnMedianOver(const TriangularMatrix& m, const Index& index, int start, int length,
                        int column);
double columnQuantileOver(const TriangularMatrix& m, double p, int method, const Index& index,
                          int start, int length, int column);

// The upper tail of the chi-square distribution with 2 degrees of freedom
// at the record's Jarque-Bera statistic: the probability the views show.
double jarqueBeraProbability(const DescriptiveStats& record);

// ---- the views of matrices, vectors and coefficients ----

// Descriptive statistics by column (a matrix's view 4), titled with the
// matrix's name: the labels C1, C2, ... over the columns and, by row, mean,
// median, maximum, minimum, standard deviation, skewness, kurtosis,
// Jarque-Bera with its probability, sum, sum of squared deviations and the
// count of non-NA values. NA values are skipped; a matrix without rows
// shows the labels alone; a symmetric matrix is read as its full square.
// Null with the error pending.
Table* columnStatsView(const BaseMatrix& m);

// The covariance (divisor n) or, with the flag, correlation matrix of a
// matrix's columns (views 6 and 5), headed along the top and down the left
// by the source's column labels. The table owns the matrix it computed; the
// source is read again only for its labels.
class MatrixCovaTable : public SquareMatrixSheet {
  public:
    MatrixCovaTable(nvMatrix& source, int correlation, workfile* wf);

    bool dependsOnSample() const override { return false; }

    nvMatrix* sourceMatrix = nullptr; // not owned

  protected:
    bool headLabel(int i, vstring& label) const override;
};

// Installs the two builders above as matrixViewServices().
void installMatrixViewServices();
