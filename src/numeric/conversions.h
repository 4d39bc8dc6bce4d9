// conversions.h - assignment between numeric kinds and the sample-driven column routines.
//
// One routine, `assignFrom`, decides what happens when a value of one
// numeric kind is assigned to an object of another: matrix, vector and
// coefficient vector copy cell for cell into one another; a symmetric matrix
// expands into a full one and a full matrix gives its lower triangle to a
// symmetric one; a one-dimensional matrix or vector goes into a series over
// the included observations of a sample; a series or a group becomes a
// vector or matrix of its values over a sample. The single-purpose
// converters it calls stand beside it, with the promotion of operands to
// full matrices, the two sample-driven column routines and the conversion
// history line that series receive.
//
// Results: a routine given a result object writes into it and never
// destroys it; a routine given none hands a new object to its caller. A
// sample argument that is null means the active workfile's current sample.
// A lag specification is a pointer to the lag written with the operand, null
// when none was written. Every routine returns at once while an error is
// pending, and the inner loops walk runs of included observations through
// column tables: no virtual call and no allocation per cell.
//
// These routines carry the matrix classes' assignment member functions:
// `BaseMatrix::assignFrom` is `assignFrom`, `Matrix::toTriangularMatrix` is
// `toTriangularMatrix`, `var_list::toMatrixOverSample` is
// `toMatrixOverSample`, and so on, with the object they worked on as the
// first argument.
#pragma once

#include <cstdint>

class nobject;
class vmatrix;
class dblArray;
class BaseMatrix;
class Matrix;
class TriangularMatrix;
class Vector;
class sample;

// The history text given to series filled from a matrix or vector.
inline constexpr const char* ConversionHistoryText = "Converted from ";

// Assigns the source's values to the target with type conversion. Without
// resizeAllowed a source of another shape is error 116. The sample governs
// conversions to and from series and groups; dropNA leaves out observations
// with a missing value when a series or group becomes a matrix or vector. A
// pair of kinds without a conversion is error 174 "assigned to". Assigning
// an object to itself does nothing.
void assignFrom(nobject* target, const nobject* source, int resizeAllowed, const sample* s,
                const int* sourceLag, const int* targetLag, int dropNA);

// The assignment of copy constructors and of the "=" of the command language
// into an existing object: no resize, the active workfile's current sample,
// NA observations dropped. Returns the target.
BaseMatrix* assignOverSample(BaseMatrix& target, const nobject& source);

// A new Vector of max(columns, rows) elements holding a one-dimensional
// matrix in storage order, a column vector when the source has one column;
// error 134 when both dimensions exceed 1.
Vector* toVector(const BaseMatrix& source);

// The lower triangle of a square matrix as a symmetric matrix. With check,
// a source that is not symmetric (to 1e-10 relative) is error 124, as is a
// source that is not square; the result argument is then returned
// unchanged. Without a result a new one is made.
TriangularMatrix* toTriangularMatrix(const BaseMatrix& source, TriangularMatrix* result, int check);

// The full n x n matrix of a symmetric one; without a result a new one.
Matrix* expandToMatrix(const TriangularMatrix& source, Matrix* result);

// A new n x 1 Matrix from a column vector, 1 x n from a row vector.
Matrix* fromVectorShape(const Vector& vector);

// The group's columns over the sample into the matrix, rows for included
// observations. Unless the sample is used unchanged, observations where any
// member (with its lag) is missing are left out first.
void toMatrixOverSample(Matrix& matrix, const nobject& group, const sample* s, int append,
                        int useSampleUnchanged);

// The columns of a group (or the one column of a series) over the sample's
// included observations into the matrix, after its existing columns with
// append (the row count must then match, error 125). A member value whose
// lagged observation lies outside the workfile range is NA. Errors 29 for an
// empty sample and 75 for anything but a series or a group.
void fillMatrixOverSample(Matrix& matrix, const nobject& list, const sample* s, int append);

// The object as a full-storage matrix for an operator: a series, a group
// (or list) and, with promoteSymmetric, a symmetric matrix are copied into a
// new Matrix; a Matrix, Vector or coefficient vector (and a symmetric matrix
// without promotion) is returned itself. Null on error. A caller destroys
// the result when it differs from the object.
BaseMatrix* asFullMatrix(nobject* object, int promoteSymmetric);

// Rows (sample first - offset) to the sample's last observation of one source
// column into the same rows of one target column (row numbers counted from
// each object's first row index). Error 19 unless both columns exist and the
// rows lie inside both objects.
void copyColumnOverSample(vmatrix& target, const vmatrix& source, const sample& s, int targetColumn,
                          int sourceColumn, int offset);

// Column means over the included observations of the sample for the first
// min(columns, result length) columns; an NA value makes its column's mean
// NA. Rows outside the matrix are error 19.
void columnMeansOverSample(const vmatrix& matrix, dblArray* result, const sample* s);

// The sample a conversion runs over: the one given, else the active
// workfile's current sample; error 41 when there is neither.
const sample* conversionSample(const sample* s);

// The conversions of pairs of kinds that involve a series or a group come
// from the workfile layer through `conversionServices()`
// (core/engine_services.h).
