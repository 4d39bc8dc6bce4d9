// matrix.h - the matrix, symmetric matrix, vector and coefficient classes.
//
// The class tree below `nvMatrix` (numeric_container.h):
//
//   BaseMatrix                  the storage header and the values; no type code
//     Matrix            (41)    column-major cells, then room for the column table
//       Vector          (42)    one column (flags 0) or one row (flags bit 0)
//         coefficient   (43)    estimated coefficients; always a column vector
//         (series, 44, and the estimation vectors derive from Vector elsewhere)
//     TriangularMatrix  (40)    symmetric n x n, the lower triangle packed by columns
//
// Shape (rows, columns, first row index, cell count, flags) lives in the class
// words of the object header; the doubles follow the header in the object's
// block. Cell (col, row) of a Matrix is at col x rows + row; a Matrix block
// ends with one pointer of room per column, where `columnTable` writes the
// table on each call. A symmetric cell (col, row) with col <= row is at
// col x n + row - col(col+1)/2, and a cell above the diagonal reads its mirror.
//
// Sizes are checked before anything is allocated: a negative size or a cell
// count beyond the 32-bit count of the header is error 19, a block the
// allocator cannot give is error 4; a constructor that fails leaves a 0 x 0
// object with the error pending. Statistics and algebra whose modules are not
// part of this file answer error 400 (matrix_unavailable_ops.cpp).
#pragma once

#include "numeric/numeric_container.h"

#include <cstdint>

class Index; // numeric/sort_index.h
struct PolynomialBasis; // numeric/kernel_smoothing.h
class sample;
class Index;
class Scalar;
class RemovableColumns; // numeric/removable_columns.h
class Matrix;

class BaseMatrix : public nvMatrix {
  public:
    ~BaseMatrix() override = default;

    // The words, views and procedures of every matrix kind (matrix_views.cpp).
    const NobAttr& viewProcTable() const override;
    nobject* makeView(int n, int report) override;
    int runProc(int& code, const vstring* options, const vstring& arguments) override;
    // The matrix window (windowServices().makeMatrixWindow); null without one.
    TBaseWindow* makeWindow(TBaseWindow* parent) override;

    int viewMenuIndex() const override { return 23; }    // spreadsheet, graph, statistics
    int procMenuIndex() const override { return 49; }    // data import and export
    int optionsMenuIndex() const override { return 19; } // edit, label and title switches
    // A copy of the same kind (types 40 to 43), unnamed for an empty name.
    nobject* copy(const vstring& newName) override;
    // Error 132 "(row,col) is not a valid index for matrix NAME" when reported.
    int checkIndex(int column, int row, int report) const override;
    int columnCount() const override;
    int rowCount() const override;

    double maxValue(int option) const override;
    int isSingular() const override;
    double minValue(int option) const override;
    // The statistics below (matrix_statistics.cpp) of a symmetric matrix are
    // those of the full matrix its packed store stands for: off-diagonal
    // values count twice. The largest and smallest values are those of the
    // stored cells.
    double mean(int option) const override;
    double median(int option) const override;
    double countNonNA(int option) const override;
    double stdev(int option) const override;
    double sum(int option) const override;
    double sumOfSquares(int option) const override;
    double variance(int option) const override;
    double quantile(double p, int option, int method) const override;
    void fill(double value) override;
    void fillNA() override;
    double determinant() const override;
    TriangularMatrix* crossProduct(TriangularMatrix* result) const override;
    nvMatrix* inverse() const override;
    nvMatrix* kronecker(const nvMatrix& other, nvMatrix* result) const override;
    Vector* toVector() const override;
    void solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const override;

    // Writes the numeric record of the object's class into the link the
    // file is filling.
    int save(workIOFile& file) override;
    // Record class of the save operation; a bare BaseMatrix answers 9 with
    // error 10001 pending.
    virtual int dataRecordClass() const;
    int rowBase() const override;
    // Doubles the block holds (the column table's room left out).
    virtual std::int64_t dataCellCount() const;
    // Storage position of (col, row); no bounds check.
    virtual std::int64_t cellIndex(int column, int row) const;
    double* cellAddress(int column, int row) const override;
    // Every cell equal to oldValue (NA matching only NA) := newValue.
    virtual void replaceValue(double oldValue, double newValue);
    // Copies the source's values into this object of the same shape:
    // between kinds of the same storage, and between a symmetric and a
    // full square matrix. Returns this object.
    virtual BaseMatrix* assignOverSample(const nobject& source);
    // The FILL procedure; the base class has none (error 156).
    virtual int fillFromText(const vstring& text, const vstring& options);

    // The storage header.
    int cellCount() const;
    void setRowBase(int firstRow);
    std::uint16_t flags() const;
    void setFlags(std::uint16_t flags);
    // Stores rows, columns and the cell count (rows x columns when count is
    // 0 and both are positive).
    void setDimensions(int columns, int rows, int count);
    int isColumnVector() const { return (flags() & NumericShape::RowVectorFlag) == 0; }
    // The first stored double, null without a block.
    double* cells() const { return reinterpret_cast<double*>(data); }

    // 1 with error 265 "NA found in matrix" at the first NA cell, else 0.
    int checkNoNA() const;
    // Stored-data NA code: NA := 1e-37 before a write, exact 1e-37 := NA after.
    void naToLegacyNA();
    void legacyNAToNA();

    // 1 when the two types copy cell for cell: equal types from 40 up, or
    // both among Matrix, Vector and coefficient.
    static int sameStorageKind(int sourceType, int targetType);

    // ---- Moment matrices (moment_matrix.cpp) ----
    // Each walks the included observations of the sample once, in blocks
    // gathered into contiguous memory; NA values propagate into the sums. A
    // sample whose rows lie outside a source is error 19; a target without
    // room is error 16 and is left unchanged. The message pump runs between
    // blocks; a break leaves the sums of the blocks already done.
    // S := X'X of the list's columns (S becomes k x k).
    static void momentMatrix(TriangularMatrix& s, const vmatrix& list, const sample& smpl);
    // S := sum of w(t)^2 x(t) x(t)' over the list's columns from firstColumn
    // on; without weights the plain moment matrix of all the list's columns.
    // A missing list is error 500.
    static void weightedMomentMatrix(TriangularMatrix& s, const vmatrix* list, const sample& smpl,
                                     const vmatrix* weights, int firstColumn);
    // out(j) := sum of w(t)^2 y(t) x(j, t), y the column yColumn of Y, w the
    // first column of the weights (none: 1); out needs X's column count of
    // cells (else error 16).
    static void crossProductWithColumn(BaseMatrix& out, const vmatrix& y, const vmatrix& x,
                                       const sample& smpl, int yColumn, const vmatrix* weights);
    // ---- end of moment matrices ----

    // ---- matrix kernels (matrix_kernels.cpp) ----
    // In-place updates for estimation loops and the matrix operators. The
    // caller sizes every operand and result beforehand; nothing allocates and
    // nothing runs while an error is pending (except negateInPlace). The cell
    // kernels pair cell i of each operand in storage order over the first
    // operand's cell count. sign: 1 adds, anything else subtracts; mode: 1
    // multiplies, anything else divides, where a divisor cell that is 0 or NA
    // gives NA and leaves error 66 pending while the other cells are done.
    static void negateInPlace(BaseMatrix& a);
    static void negateInto(const BaseMatrix& a, BaseMatrix& out);
    static void scaleInPlace(BaseMatrix& a, double x);
    static void scaleInto(const BaseMatrix& a, double x, BaseMatrix& out);
    static void addScalarInPlace(BaseMatrix& a, double x, int sign);
    static void addScalarInto(const BaseMatrix& a, double x, int sign, BaseMatrix& out);
    static void addOrSubtractCells(BaseMatrix& a, const BaseMatrix& b, int sign);
    static void addOrSubtractCellsInto(const BaseMatrix& a, const BaseMatrix& b, int sign,
                                       BaseMatrix& out);
    // C := A +- B.
    static void sumCellsInto(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c, int sign);
    static void multiplyOrDivideCells(BaseMatrix& a, const BaseMatrix& b, int mode);
    static void elementwiseProductOrQuotient(const BaseMatrix& a, const BaseMatrix& b, int mode,
                                             BaseMatrix& out);
    // out := A + x B; error 127 unless B and out have as many cells as A.
    static void axpyInto(const BaseMatrix& a, double x, const BaseMatrix& b, BaseMatrix& out);
    // A := A +- B, or with transposeB A(r, c) := A(r, c) +- B(c, r) over A's
    // rows and columns (full operands, through their column tables; with
    // the transpose B must not be A).
    static void addOrSubtract(BaseMatrix& a, const BaseMatrix& b, int sign, int transposeB);
    // C := A, then addOrSubtract(C, B, sign, transposeB).
    static void sumInto(const BaseMatrix& a, const BaseMatrix& b, BaseMatrix& c, int sign,
                        int transposeB);
    // ---- end of matrix kernels ----

    // ---- matrix arithmetic (matrix_arithmetic.cpp) ----
    // The operators of the matrix language. Operands and results are any
    // numeric objects (series and groups are copied into a full Matrix
    // first); a result given by the caller is filled and never destroyed,
    // a result made here is returned, or destroyed when the operation fails.
    // Each returns null (or does nothing) while an error is pending.
    //
    // A op B for op "*" (product), "+", "-" and "#" (cell quotient, NA where
    // the divisor is 0 or NA, no error). Two symmetric operands of "+", "-"
    // or "#" stay packed and give a symmetric result; a product or mixed
    // kinds work on full copies. Error 127 when the shapes do not fit. The
    // result is out when given (out must then take the result's shape, else
    // error 116), else a new symmetric matrix, a Vector when A has one row
    // or B one column, or a Matrix.
    static nobject* matrixOp(nobject* a, nobject* b, nobject* out, int op);
    // Every cell of A (a copy, unless A is out) combined with x: "*" x c,
    // "+" x + c, "-" c - x, "/" c / x; NA cells stay NA. A group or list
    // becomes a Matrix of its values over the active sample first. Returns
    // the work object, or out after the work has been copied into it.
    static nobject* scalarOp(nobject* a, double x, nobject* out, int op);
    // The products M S M' (transposed) or M' S M of a packed S into a packed
    // out; only out's cells (l, j), l <= j, are computed. Error 127 "in
    // quadratic form" unless out has the result's order, S's columns match M
    // and a given work vector has S's rows.
    static void setQuadraticFormSym(const TriangularMatrix& s, const Matrix& m,
                                    TriangularMatrix& out, int transposed, Vector* work);
    // ---- end of matrix arithmetic ----

    // ---- element comparisons (matrix_comparisons.cpp) ----
    // Relation codes: 0 equal, 1 greater, 2 greater or equal, 3 less, 4 less
    // or equal, 6 not equal. Equality treats NA as a value (NA equals only
    // NA); a pair holding an NA never fails the four ordered relations. Any
    // other code holds for every cell.
    // 1 when every stored cell (a symmetric matrix's packed cells once each)
    // stands in the relation to the value, cell on the left.
    static int allCellsCompare(const BaseMatrix& a, double value, int code);
    // 1 when every cell of A stands in the relation to B's cell at the same
    // place; error 127 unless the shapes are equal. A symmetric and a full
    // operand are compared over every (column, row) cell.
    static int allCellsCompareWith(const BaseMatrix& a, const BaseMatrix& b, int code);
    // ---- end of element comparisons ----

    // ---- element-wise built-in functions (matrix_builtins.cpp) ----
    // Every stored cell i of this object := the built-in function of that
    // token code, evaluated by the command language's evaluators (through
    // builtinFunctionServices). With cellFirst set the cell's own value is
    // the function's first argument, followed by the other arguments;
    // without it only the other arguments are passed. Matrix arguments give
    // their cell i and must have this object's column and row counts and
    // storage kind (else error 127, no cell changed). Evaluator errors stay
    // pending for the caller; every cell receives what the evaluator returns.
    void applyBuiltin(int code, int cellFirst);
    void applyBuiltinS(double x, int code, int cellFirst);
    void applyBuiltinSS(double x, double y, int code, int cellFirst);
    // Always cell first; code 710 only, else error 281 "distribution CODE":
    // incompleteBetaDerivative(D_i, x, y, z truncated to an integer).
    void applyBuiltinSSS(double x, double y, double z, int code);
    void applyBuiltinM(const BaseMatrix& n, int code, int cellFirst);
    void applyBuiltinMS(const BaseMatrix& n, double x, int code, int cellFirst);
    void applyBuiltinMSS(const BaseMatrix& n, double x, double y, int code, int cellFirst);
    void applyBuiltinMM(const BaseMatrix& n, const BaseMatrix& p, int code, int cellFirst);
    void applyBuiltinMMS(const BaseMatrix& n, const BaseMatrix& p, double x, int code,
                         int cellFirst);
    // Always cell first; code 710 only, as applyBuiltinSSS.
    void applyBuiltinMMM(const BaseMatrix& n, const BaseMatrix& p, const BaseMatrix& q, int code);
    // ---- end of element-wise built-in functions ----

  protected:
    // What a new block's cells hold: 0, or nothing yet for a maker that
    // writes every cell itself before the object is used (a load).
    enum class CellStart { Zero, Unset };
    // A block of cellCount x 8 + extraBytes bytes, all cells 0 (or unset);
    // flags and the first row index stored. The subclass stores the
    // dimensions afterwards.
    BaseMatrix(std::int64_t cellCount, int flags, std::int64_t extraBytes, int firstRowIndex,
               CellStart start = CellStart::Zero);
    // Whether a constructor's block is in place: false leaves a 0 x 0 object.
    bool constructed() const { return constructed_; }

  private:
    bool constructed_ = false;
};

class Matrix : public BaseMatrix {
  public:
    Matrix() : Matrix(0, 0) {}
    Matrix(int columns, int rows, int firstRowIndex = 0, int flags = 0);
    Matrix(const vstring& name, int columns, int rows, int check, int listed, int firstRowIndex = 0,
           int flags = 0);
    explicit Matrix(const nobject& source);
    ~Matrix() override = default;

    int typeCode() const override { return TypeMatrix; }
    // 1 on success. Keep copies the overlapping block back; a new shape of
    // an object shown in a window or of a series is error 11.
    int resize(int columns, int rows, double fillValue, int keep) override;
    int dataRecordClass() const override { return 13; }
    std::int64_t dataCellCount() const override;
    int fillFromText(const vstring& text, const vstring& options) override;

    // T[c] points at column c's cell of row firstRow (first row index taken
    // off); written into the block's room on each call.
    double** columnTable(int firstRow) const override;
    double** columnTableVirtual(int firstRow) const override { return columnTable(firstRow); }

    // n x n with ones on the diagonal.
    void setIdentity(int n);
    // Rows become columns; the object keeps its name, label and window.
    void transposeInPlace();

    // ---- structural operations (matrix_operations.cpp) ----
    // Indexes are 0-based; new results belong to the caller. Every operation
    // returns at once (null, NA or nothing) while an error is pending, and a
    // failed check leaves the target unchanged.
    // Column j as a new column vector; error 119 outside 0..cols-1.
    Vector* extractColumn(int index) const override;
    // Row i as a new row vector; error 119 outside 0..rows-1.
    Vector* extractRow(int index) const override;
    // Cells (c1..c2, r1..r2); -1 for c2 or r2 means the last. A column
    // vector when c1 = c2, else a row vector when r1 = r2, else a Matrix;
    // error 119 for a block outside the matrix.
    nvMatrix* extractSubmatrix(int c1, int r1, int c2, int r2) const override;
    // The min(rows, cols) diagonal cells as a new column vector.
    Vector* mainDiagonal() const override;
    // The same into out (resized to one column, nothing kept) when given.
    Vector* mainDiagonal(Vector* out) const;
    // The columns one after another.
    Vector* vec() const override;
    // For each column j the cells of rows j..rows-1.
    Vector* vech() const override;
    // Sum of the diagonal cells; NA when one of them is NA.
    double trace() const override;
    // Column j := the source's first column. Error 117 for a source that is
    // no matrix kind (type code above 40), 119 for j out of range, 16 when
    // the row counts differ.
    void setColumn(const nvMatrix& source, int index) override;
    // Row i := the first cell of each of the source's columns; the same
    // checks with the column counts.
    void setRow(const nvMatrix& source, int index) override;
    // Cell (column + c, row + r) := B(c, r) over all of B. Error 117 for a
    // B that is no matrix kind, 119 for a corner outside, 16 when B does
    // not fit.
    void placeSubmatrix(const nvMatrix& matrix, int column, int row) override;
    // B's columns appended (nothing for a null B). Unless allowRowMismatch,
    // the row counts must be equal (error 16); otherwise the matrix takes
    // the larger row count and every new cell starts as fillValue.
    void appendColumns(const Matrix* b, int allowRowMismatch, double fillValue);
    // Running sums over blocks of blockRows consecutive rows: block b :=
    // block b + block b-1 in order. Error 19 when the rows are not a
    // multiple of blockRows (at least 1).
    void accumulateRowBlocks(int blockRows);
    // ---- end of structural operations ----

    // ---- matrix tests (matrix_comparisons.cpp) ----
    // 1 when square and every mirror pair (a below, b above the diagonal)
    // has |b - a| <= (|a| + 1) 1e-10; a pair holding an NA passes.
    static int isSymmetric(const Matrix& a);
    // 1 when square with exactly 1 on the diagonal and 0 elsewhere.
    static int isIdentity(const Matrix& a);
    // Cells equal to value; for an NA value, the NA cells.
    static int countCellsEqual(const Matrix& a, double value);
    // The smallest (or largest) non-NA cell scanned row by row, the first one
    // on ties; row and column stay -1 when there is none.
    static void findExtreme(const Matrix& a, int smallest, double& value, int& row, int& column);
    // Largest |cell|, -1 when empty; NA while an error is pending.
    static double maxAbs(const Matrix& a);
    // Largest |a - b| / max(1, |a|, |b|) over A's shape (B at least as
    // large), -1 when empty.
    static double maxRelativeDifference(const Matrix& a, const Matrix& b);
    // ---- end of matrix tests ----

    // ---- covariance and cross moments (covariance.cpp) ----
    // Columns are variables, rows observations; rows holding an NA in any
    // column are left out, and the moments divide by the rows used.
    TriangularMatrix* covarianceMatrix(const sample* smpl) const override;
    // out (resized to k x k, NA) := covariances of the columns at row t with
    // the columns at row t - |lag|; out's rows are the current variables.
    static void laggedCrossCovariance(const Matrix& x, Matrix& out, int lag);
    // (1/n) sum over the rows of X(t, a) X(t, b) X(t, c); NA propagates.
    static double thirdCrossMoment(const Matrix& x, int a, int b, int c);
    static double fourthCrossMoment(const Matrix& x, int a, int b, int c, int d);
    // ---- end of covariance ----

    // ---- Linear systems, inverses and determinants (linear_systems.cpp) ----
    // Every operation returns at once while an error is pending. The LU
    // operations raise 126 for a non-square matrix and 265 for an NA (or
    // infinite) cell, and count a matrix whose reciprocal condition is
    // below 2^-53 as near singular (error 15).
    // Factors in place (pivots: columnCount() entries); the factors stay
    // also when error 15 is raised.
    void luFactor(int* pivots);
    // result := A^-1 b. result must be a Vector (else 205) with A's row
    // count of cells (else 127), A square (else 126); A and b unchanged.
    void solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const override;
    // A := A^-1; on error 15 A holds its LU factors.
    void invertInPlace();
    // NA with the error pending on failure; a singular matrix gives 0.
    double determinant() const override;
    // 1 when near singular (or an error is pending on entry), else 0.
    int isSingular() const override;
    // A new inverse, null on error.
    nvMatrix* inverse() const override;
    // The symmetric inverse of the lower triangle written over all of A.
    void invertSymmetricInPlace();
    // Solves S x = b through the Cholesky factor of S's lower triangle; b is
    // overwritten by the forward substitution; x receives the solution as
    // its first row (n columns or more) or first column (n rows or more),
    // else error 125.
    void choleskySolveSymmetric(Vector& rightHandSide, vmatrix& result) const;
    // Gauss-Jordan elimination of R b = rhs with column pivoting along the
    // rows (R: r rows, c >= r columns, permutation: c entries). 1 on
    // success, 0 at an exactly zero pivot.
    int eliminateWithColumnPivoting(Vector& rightHandSide, int* permutation);
    // ---- end of linear systems ----

    // ---- Symmetric eigen decomposition (symmetric_eigen.cpp) ----
    // values (A's order of cells) := the eigenvalues of the symmetric matrix
    // in A's lower triangle (the upper one is not read), ascending; vectors
    // (n x n) := the unit eigenvectors as columns in the same order. Error
    // 126 for a non-square A, 127 for results of another size, 265 for an NA.
    static void symmetricEigen(const Matrix& a, Vector& values, Matrix& vectors);
    // ---- end of symmetric eigen decomposition ----

    // ---- Singular values, rank, general eigenvalues (singular_values.cpp) ----
    // Each returns at once while an error is pending; a matrix holding an NA
    // is error 265, a failed decomposition error 122.
    // s := A's singular values, descending, as a column of A's column count
    // (entries past min(rows, columns) are 0).
    static void singularValues(const Matrix& a, Vector& s);
    // The number of singular values above the tolerance; a negative
    // tolerance means 1e-12 times the largest, an NA one gives 0.
    int rank(double tolerance) const override;
    // X = U diag(s) V': X (n x p, n >= p, else error 16) is overwritten by
    // U (n x p); s becomes p values, descending; V becomes p x p.
    static void svd(Matrix& x, Vector& s, Matrix& v);
    // result := X+ b, the minimum-norm least-squares solution; singular
    // values below max(n, p) x s1 x 2^-52 count as 0. X (n x p) is
    // destroyed. Error 16 for an empty X, b without n rows, or a result not
    // p rows by b's columns.
    static void leastSquaresSVD(Matrix& x, const Matrix& b, Matrix& result);
    // The n eigenvalues of the square A (else error 126): real parts into
    // column 0, imaginary parts into column 1 of out (n rows and 2 columns
    // or more, else error 127). Complex pairs come together, the positive
    // imaginary part first; with byModulus set the rows are ordered by
    // modulus, largest first (equal moduli keep their order). Failure is
    // error 998 "Max iterations exceeded in eigenvalue computation.".
    static void generalEigenvalues(const Matrix& a, Matrix& out, int byModulus);
    // ---- end of singular values ----

    // ---- Norms and condition numbers (norms.cpp) ----
    // Type -1 the largest absolute row sum, 0 Frobenius, 1 the largest
    // absolute column sum, 2 spectral; any other type is error 122 and 0.
    // A row or column holding an NA never gives the largest sum; in the
    // other norms an NA cell makes the result NA.
    double norm(int type) const override;
    // norm(A) x norm(A^-1); NA with the inverse's error pending when it fails.
    double conditionNumber(int normType) const override;
    // ---- end of norms ----

    // ---- matrix kernels (matrix_kernels.cpp) ----
    // Products and updates of full matrices; see the BaseMatrix block for
    // the common rules. Operands typed vmatrix may be any container with a
    // column table (a group of series, a lagged view): when the operands'
    // columns lie one after another with the row count as stride (every
    // Matrix and Vector) the product runs through BLAS, otherwise through
    // the column tables.
    // With flag set C := A +- B; with it clear C := (A +- B)', C shaped as A'.
    static void sumOrTransposedSumInto(const Matrix& a, const Matrix& b, Matrix& c, int sign,
                                       int flag);
    // A(r, c) := A(r, c) +- S(r, c).
    static void addOrSubtractSymmetric(Matrix& a, const TriangularMatrix& s, int sign);
    static void sumSymmetricInto(const Matrix& a, const TriangularMatrix& s, Matrix& c, int sign);
    // out := op(A) op(B), op the transpose when its flag is set; out's shape
    // gives the result's rows and columns, A the inner dimension.
    static void productInto(const vmatrix& a, const vmatrix& b, vmatrix& out, int transposeA,
                            int transposeB);
    // out := M S, or M' S with transposeM.
    static void productWithSymmetric(const vmatrix& m, const TriangularMatrix& s, vmatrix& out,
                                     int transposeM);
    // M(i, j) := M(i, j) +- x(i) y(j); x and y are read as their cells in order.
    static void addOuterProduct(Matrix& m, const BaseMatrix& x, const BaseMatrix& y, int sign);
    // M := a (assignOverSample), then addOuterProduct.
    static void assignAddOuterProduct(const nobject& a, const BaseMatrix& x, const BaseMatrix& y,
                                      Matrix& m, int sign);
    // M(i, j) := u(i) v(j); error 127 unless v, M's rows and M's columns
    // all have u's length.
    static void setOuterProduct(const BaseMatrix& u, const BaseMatrix& v, Matrix& m);
    // out := M' v; error 127 unless v has M's row count of cells and out
    // M's column count.
    static void transposeTimesVector(const vmatrix& m, const BaseMatrix& v, BaseMatrix& out);
    // out := M v; error 127 unless v has M's column count of cells and out
    // M's row count.
    static void timesVector(const vmatrix& m, const BaseMatrix& v, BaseMatrix& out);
    // Column (columnFlag set) or row `index` of M := v's cells in order.
    static void putVector(Matrix& m, const BaseMatrix& v, int index, int columnFlag);
    // ---- end of matrix kernels ----

    // ---- matrix arithmetic (matrix_arithmetic.cpp) ----
    // A new Matrix u v' (u's cells as rows, v's as columns); error 127 when
    // the lengths differ, the matrix then left at 0.
    static Matrix* newOuterProduct(const BaseMatrix& u, const BaseMatrix& v);
    // x' M x; error 127 unless M has x's cell count of columns, 622 unless M
    // is square; NA on error.
    static double quadForm(const Matrix& m, const BaseMatrix& x);
    // out := M S M' (transposed) or M' S M, for a general square S the
    // transpose of the products; errors 127 and 622 "in quadratic form".
    static void setQuadraticForm(const Matrix& s, const Matrix& m, Matrix& out, int transposed,
                                 Vector* work);
    // ---- end of matrix arithmetic ----

  protected:
    Matrix(int columns, int rows, int firstRowIndex, int flags, CellStart start);
};

class TriangularMatrix : public BaseMatrix {
  public:
    explicit TriangularMatrix(int n = 0);
    explicit TriangularMatrix(const nobject& source);
    ~TriangularMatrix() override = default;

    int typeCode() const override { return TypeSym; }
    // 1 on success; error 124 unless columns = rows.
    int resize(int columns, int rows, double fillValue, int keep) override;
    int dataRecordClass() const override { return 15; }
    std::int64_t cellIndex(int column, int row) const override;
    double* cellAddress(int column, int row) const override;
    int fillFromText(const vstring& text, const vstring& options) override;

    // n x n with n(n+1)/2 cells; returns the count.
    int setDimensions(int n);
    // 1 when keep is set and n is unchanged (nothing done); otherwise the
    // pending error code, 0 on success. The block never shrinks.
    int resizePacked(int n, double fillValue, int keep);
    void setIdentity(int n);

    // ---- structural operations (matrix_operations.cpp) ----
    // As the Matrix operations, over the full symmetric matrix the packed
    // store stands for; results are never symmetric matrices.
    Vector* extractColumn(int index) const override;
    Vector* extractRow(int index) const override;
    nvMatrix* extractSubmatrix(int c1, int r1, int c2, int r2) const override;
    Vector* mainDiagonal() const override;
    Vector* mainDiagonal(Vector* out) const;
    Vector* vec() const override;
    // The packed store in its order (the lower triangle by columns).
    Vector* vech() const override;
    double trace() const override;
    // out (a full matrix at least n x n, not resized) := 0, then its lower
    // triangle := S's. Returns n.
    static int lowerToMatrix(const TriangularMatrix& s, Matrix& out);
    // ---- end of structural operations ----

    // ---- covariance (covariance.cpp) ----
    // The covariance of the columns of the full matrix S stands for.
    TriangularMatrix* covarianceMatrix(const sample* smpl) const override;
    // A new matrix of r_ij = s_ij / sqrt(s_ii s_jj); NA where that product
    // is NA or not positive.
    static TriangularMatrix* covToCorrelation(const TriangularMatrix& s);
    // ---- end of covariance ----

    // ---- Cholesky factorisation and symmetric inversion (cholesky.cpp) ----
    // In place on the packed store: the factor L (S = L L') replaces the
    // lower triangle. With border 1 row and column 0 are a border (the
    // cross products with the dependent variable) and only the trailing
    // block is factored. A pivot is accepted when the stored diagonal d is
    // a number > 0 and (d - the sum of squares of its row's computed
    // entries) / d >= tolerance.
    // -1 on success, else the failing column (border counted), error 15
    // pending. Partly factored on failure.
    int choleskyFactor(int border, double tolerance);
    // Solves L L' x = v with this factor (v given), or in border mode (v
    // null) with column 0 rows 1..n-1 as v and the trailing block as L; v
    // is overwritten by L^-1 v. x goes into the result's row 0 when it has
    // at least m columns, else into its column 0 (at least m rows, else
    // error 125).
    void choleskySolve(vmatrix& result, Vector* rightHandSide);
    // out := (L L')^-1 of the factored block (m = n - border; out becomes
    // m x m; error 16 when out has no room).
    void choleskyInverse(TriangularMatrix& out, int border) const;
    // Factors, dropping the columns that fail one at a time; the list's
    // members at the dropped indexes are removed. Returns the number dropped.
    int choleskyDropCollinear(int border, RemovableColumns* list, double tolerance);
    // marks: n entries, 0 on entry; a dropped column's original index gets
    // 1. S then holds the factor of the reduced matrix. Returns the number
    // dropped.
    int findCollinearColumns(int border, int* marks, double tolerance);
    // In place; closed forms for orders 1 and 2, else through the Cholesky
    // factor, and through LU when that fails. Error 15 when singular.
    void invertSymmetric();
    // As invertSymmetric without the LU fallback; work is S's size.
    void invertCholesky(TriangularMatrix& work);
    void solveSystem(const nvMatrix& rightHandSide, nvMatrix& result) const override;
    int isSingular() const override;
    // Through the Cholesky factor; through LU when that fails (an
    // indefinite matrix has its true determinant, not 0).
    double determinant() const override;
    // The same with the caller's work matrix of S's size.
    double determinantViaCholesky(TriangularMatrix& work) const;
    nvMatrix* inverse() const override;
    // L in the lower triangle of a full n x n matrix (the result, resized,
    // or a new one); null on error (a result made here is destroyed).
    Matrix* choleskyMatrix(Matrix* result) const;
    // ---- end of Cholesky ----

    // ---- Symmetric eigen solver (symmetric_eigen.cpp) ----
    // The n eigenvalues of S, ascending, as a new column vector; null while
    // an error is pending on entry or for an NA cell (error 265). After a
    // failure of the iterations (error 122) the result is still returned.
    static Vector* symEigenvalues(const TriangularMatrix& s);
    // The n x n matrix whose column k is the unit eigenvector of the k-th
    // smallest eigenvalue; the entry of largest magnitude of each column is
    // positive. Null and failure as for symEigenvalues.
    static Matrix* symEigenvectors(const TriangularMatrix& s);
    // ---- end of symmetric eigen solver ----

    // Through the expanded full copy (norms.cpp, singular_values.cpp).
    double norm(int type) const override;
    double conditionNumber(int normType) const override;
    int rank(double tolerance) const override;

    // ---- matrix kernels (matrix_kernels.cpp) ----
    // Kernels on the packed store; see the BaseMatrix block for the common
    // rules. S(r, c) reads the packed cell of the lower triangle, and a write
    // to S(r, c) sets S(c, r) with it.
    // out(r, c) := S(r, c) +- A(c, r), A square; out is full.
    static void sumWithTransposeInto(const Matrix& a, const TriangularMatrix& s, Matrix& out,
                                     int sign);
    // out(r, c) and out(c, r) := S(r, c) +- B(r, c) (B(c, r) with
    // transposeB) for r >= c: B's lower triangle (its upper one when
    // transposed) is read and the full result is symmetric.
    static void sumIntoFull(const TriangularMatrix& s, const Matrix& b, Matrix& out, int sign,
                            int transposeB);
    // out := S M, or S M' with transposeM.
    static void productInto(const TriangularMatrix& s, const vmatrix& m, vmatrix& out,
                            int transposeM);
    // S := S +- x x'.
    static void addOuterProduct(TriangularMatrix& s, const BaseMatrix& x, int sign);
    // S := a (assignOverSample), then addOuterProduct.
    static void assignAddOuterProduct(const nobject& a, const BaseMatrix& x, TriangularMatrix& s,
                                      int sign);
    // S(k, i) := v(i) for every cell i of v: row and column k together.
    static void putVector(TriangularMatrix& s, const BaseMatrix& v, int k);
    // Over out's rows i and columns j: flag set out(i, j) := S(a + i, b + j),
    // clear out(i, j) := S(b + i, a + j).
    static void getBlock(Matrix& out, const TriangularMatrix& s, int a, int b, int flag);
    // flag clear: S(b + i, a + j) := M(i, j) over M's rows and columns; flag
    // set: S(b + i, a + j) := M(j, i) over the rows and columns of M'.
    static void putBlock(TriangularMatrix& s, const Matrix& m, int a, int b, int flag);
    // S(offset + j, offset + i) := small(j, i) over the packed cells of small.
    static void putDiagonalBlock(TriangularMatrix& s, const TriangularMatrix& small, int offset);
    // small(j, i) := S(offset + j, offset + i) over the packed cells of small.
    static void getDiagonalBlock(TriangularMatrix& small, const TriangularMatrix& s, int offset);
    // v(i) := S(i, i) for every cell of v; with flag 1 a negative value
    // becomes 0 first; then a value that is NA or not >= 0 becomes NA.
    static void diagonalInto(const TriangularMatrix& s, BaseMatrix& v, int flag);
    // Texts of the cells ("%.10g", "NA" for NA) joined by the separator, as
    // temporaries; rows end at a newline in the ByRows forms.
    static vstring& textByRows(const TriangularMatrix& s, const vstring& separator);
    static vstring& textLowerByRows(const TriangularMatrix& s, const vstring& separator);
    static vstring& textFlatByColumns(const TriangularMatrix& s, const vstring& separator);
    static vstring& textVechByColumns(const TriangularMatrix& s, const vstring& separator);
    static vstring& textFlatByRows(const TriangularMatrix& s, const vstring& separator);
    static vstring& textLowerFlatByRows(const TriangularMatrix& s, const vstring& separator);
    // ---- end of matrix kernels ----

    // ---- matrix arithmetic (matrix_arithmetic.cpp) ----
    // x' S x, the diagonal and the off-diagonal sums kept apart; error 127
    // unless S has x's cell count of columns; NA on error.
    static double quadForm(const TriangularMatrix& s, const BaseMatrix& x);
    // out := N S N, all packed; error 127 "in quadratic form" on a shape
    // that does not fit.
    static void setQuadraticForm(const TriangularMatrix& s, const TriangularMatrix& n,
                                 TriangularMatrix& out, Vector* work);
    // ---- end of matrix arithmetic ----
};

class Vector : public Matrix {
  public:
    Vector() : Matrix(0, 0) {}
    // Orientation 1: n x 1 column vector; 0: 1 x n row vector.
    explicit Vector(int n, int firstRowIndex = 0, int orientation = 1);
    Vector(const vstring& name, int n, int check, int listed, int firstRowIndex = 0,
           int orientation = 1);
    explicit Vector(const nobject& source);
    ~Vector() override = default;

    int typeCode() const override { return TypeVector; }
    // Valid when (row, column) lies in the shape, or when column is 0 and
    // row names an element (the single-index form, which reaches a row
    // vector's elements too); error 132 reported with the element number
    // (single index) or "(row,column)", and "vector-series-coefficient NAME".
    int checkIndex(int column, int row, int report) const override;
    // Error 429 unless one dimension is 1; the orientation follows the shape
    // (a 1 x 1 result keeps the previous one).
    int resize(int columns, int rows, double fillValue, int keep) override;
    // Makes the target (result, or this vector when null) the i-th unit
    // vector of length n, i counted from 1; i outside 1..n is error 33.
    Vector* makeUnitVector(Vector* result, int n, int i) override;
    int dataRecordClass() const override { return 14; }
    std::int64_t cellIndex(int column, int row) const override;
    double* cellAddress(int column, int row) const override;

    // Elements: max(rows, columns) of them, in order.
    int length() const { return cellCount(); }
    double* elements() const { return cells(); }
    // The first element at least u of a vector sorted ascending (the
    // cumulative probabilities of a draw); length() when none is. 0 while
    // an error is pending or for an NA u.
    int lowerBound(double u) const;

    // ---- structural operations (matrix_operations.cpp) ----
    // The first element; error 121 for a vector without cells.
    double trace() const override;
    // A new (n + |k|) square matrix of zeros with the elements on diagonal k:
    // above the main one for k > 0, below it for k < 0.
    Matrix* makeDiagonalMatrix(int k) const;
    // ---- end of structural operations ----

    // ---- covariance (covariance.cpp) ----
    // A new scalar: the covariance (correlation with the flag) of this
    // vector and other, rows with an NA in either left out. The lags and the
    // sample serve the series form (series::covarianceWith) and are ignored
    // here. Error 16 when the cell counts differ, 227 unless other is a
    // Vector (type 42 exactly); null on error.
    Scalar* covarianceWith(const nvMatrix& other, int lag, int otherLag, const sample* smpl,
                           int correlation) const;
    // ---- end of covariance ----

    // ---- statistics over an ordering index (matrix_statistics.cpp) ----
    // The median (a quantile by method 0..4) of the elements at positions
    // start .. start+count-1 of the index, NA skipped; the column argument
    // is ignored (a vector has one). Error 33 and NA unless the run lies in
    // the index, the index is no longer than the vector and the run's
    // positions name elements.
    double columnMedianOver(const Index& index, int start, int count, int column) const;
    double columnQuantileOver(double p, int method, const Index& index, int start, int count,
                              int column) const;
    // ---- end of statistics over an ordering index ----

    // Over the stored cells: type -1 the largest |x|, 0 and 2 the Euclidean
    // norm, 1 the sum of |x|, p >= 3 (sum of |x|^p)^(1/p); below -1 error
    // 122 and 0. An NA element never wins the largest and makes the sums NA.
    double norm(int type) const override;
    // 1 when the vector has a cell (error 121 and 0 when empty).
    int rank(double tolerance) const override;

    // ---- matrix kernels (matrix_kernels.cpp) ----
    // The elements' texts ("%.10g", "NA" for NA) joined by the separator, as
    // a temporary.
    static vstring& text(const Vector& v, const vstring& separator);
    // ---- end of matrix kernels ----

    // The sum of v(i) w(i); error 127 and 0 when the cell counts differ.
    static double dot(const BaseMatrix& v, const BaseMatrix& w);

    // ---- ordering (ordering.cpp) ----
    // Orderings through the sort index (numeric/sort_index.h). A Vector
    // orders all its elements, NA values first (last when descending) as
    // one tie group, and ignores the sample, which a series override uses
    // instead. Destinations of ranks and groups are Vectors resized to n;
    // a destination of another class is error 227. While an error is
    // pending nothing runs; a break reported after the sort leaves the
    // destination unchanged and the operation returns 0.
    // Reorders the values into the order that sorts the key (error 19 when
    // the key has another length).
    virtual void sortAlong(const Vector& key, const sample* s, int descending);
    virtual void sortValues(const sample* s, int descending);
    // The rank of every element by the tie method (TieMethod, ordering.h);
    // returns the number of distinct values.
    virtual int ranks(nobject& destination, const sample* s, int tieMethod, int descending);
    // 1 for the smallest value, 2 for the next, ...; returns their number.
    virtual int distinctRanks(nobject& destination, const sample* s, int descending);
    // ceil(g x rank / n); returns the highest group used.
    virtual int quantileGroups(nobject& destination, int groups, const sample* s, int tieMethod,
                               int descending);
    // One plotting position per distinct value, in sorted order.
    virtual void plottingPositions(nobject& destination, const sample* s, int method,
                                   int descending);
    virtual void distinctValues(nobject& destination, const sample* s, int descending);
    // The theoretical quantiles of the plotting positions of the distinct
    // values under the distribution (ScoreDistribution, ordering.h).
    virtual void scores(nobject& destination, const sample* s, int method, int distribution,
                        int descending);
    // The empirical quantiles at the plotting positions of `points` points.
    virtual void quantileGrid(nobject& destination, int points, const sample* s, int method,
                              int descending);

    // Operations that turn a sorted index into ranks, groups and positions.
    // Rank of element i at position order[i] (error 16 when the destination
    // is shorter than the index; tie method 4 shuffles the index's ties).
    static void setRanks(Vector& destination, Index& index, int tieMethod);
    // Siegel-Tukey ranks of the values, tied ranks replaced by their mean.
    static void siegelTukeyRanks(Vector& values, const Index& sorted);
    // Element order[i] gets the 1-based number of its group (error 16 when
    // the destination is shorter than the index).
    static void denseRanks(Vector& destination, const Index& index);
    static int quantileGroupNumbers(Vector& destination, Index& index, int groups, int tieMethod);
    static void computePlottingPositions(Vector& destination, const Index& index, int method);
    static void copyByIndex(Vector& destination, const Vector& source, const Index& index);
    // One value per group: the distribution's quantile of its plotting position.
    static void theoreticalQuantiles(Vector& destination, const Index& index, int method,
                                     int distribution);
    static void empiricalQuantiles(Vector& destination, const Vector& values, int points,
                                   const Index& index, int method);
    // Element i becomes the old element order[i] (error 19 when shorter).
    static void reorderByIndex(Vector& v, const Index& index);
    // The values at the position index's positions take the sorted order.
    static void reorderByIndexes(Vector& v, const Index& sorted, const Index& positions);
    // destination[i] := source[order[i]] (error 19 when shorter).
    static void gatherByIndex(Vector& destination, const Vector& source, const Index& index);
    // ---- end of ordering ----

    // ---- transforms (transforms.cpp; types in transforms.h) ----
    // Transforms every non-NA element in place: 1 ln x, 2 1/x, 3 x^a, 4
    // Box-Cox (x^a - 1)/a (ln x at a = 0); other types change nothing. With
    // a sample only the elements from its first to its last included
    // observation that it includes are visited. A failing element (ln of a
    // value that is not positive, 1/0, ...) raises its error and becomes
    // NA, and the visit stops there.
    void applyTransform(int type, double a, const sample* s);
    // The inverse: 0 and 5 nothing, 1 e^x, 2 1/x, 3 x^(1/a), 4 (a x +
    // 1)^(1/a) (e^x at a = 0); another type is internal error 500.
    void applyInverseTransform(int type, double a, const sample* s);

    // ---- kernel smoothing (kernel_smoothing.cpp, local_regression.cpp;
    // kernels and shared pieces in kernel_smoothing.h) ----
    // The estimates on a grid: result (points rows, 2 columns, or 4 with
    // bracket: bandwidths 0.5 h, h, 1.5 h) holds the grid in column 0. The
    // density is of this vector's values; the regression of this vector (y)
    // on x, a local polynomial of the degree (0 to 25). Exact sums every
    // observation over the grid points of its window; binned convolves
    // linear-binned sums with discrete kernel weights. Error 500 for a bad
    // kernel, 16 for x of another length.
    void kernelDensityExact(Matrix& result, int kernel, int points, int bracket, double h,
                            double lower, double upper) const;
    void kernelDensityBinned(Matrix& result, int kernel, int points, int bracket, double h,
                             double lower, double upper) const;
    void kernelRegressionExact(Matrix& result, const Vector& x, int kernel, int points,
                               int bracket, double h, double lower, double upper,
                               int degree) const;
    void kernelRegressionBinned(Matrix& result, const Vector& x, int kernel, int points,
                                int bracket, double h, double lower, double upper,
                                int degree) const;
    // Linear binning of every column of this matrix-shaped vector on the
    // grid (lower, step, points): counts (one column per column, zeroed).
    void linearBinCounts(Matrix& counts, int points, double lower, double step) const;
    // The values of this vector's columns binned at the positions (error 16
    // unless the row count equals the positions' length).
    void linearBinWeighted(Matrix& result, const Vector& positions, int points, double lower,
                           double step) const;
    // This vector := the normalised one-sided kernel weights w_0 .. w_(M-1).
    void fillKernelWeights(double h, double step, int kernel);
    // This vector holds x: column p of result := binned sums of z^p (column
    // 0 the counts), p < count; with y the binned sums of y z^p.
    void binPowerSums(Matrix& result, int count, int points, double lower, double step,
                      const PolynomialBasis& basis) const;
    void binWeightedPowerSums(Matrix& result, const Vector& y, int count, int points,
                              double lower, double step, const PolynomialBasis& basis) const;
    // This vector holds the abscissae: out[p] := the polynomial at x[p] for
    // p = index[start] .. index[start+count-1]; error 33 for a bad run, 16
    // when out is shorter.
    void evaluatePolynomial(Vector& out, const Vector& coefficients, const Index& index,
                            int start, int count, const PolynomialBasis& basis) const;
    // Nearest-neighbour local regression of this vector (y) on x at the
    // sorted positions of the index (k neighbours, tricube weights, delta
    // subsampling, symmetric windows, iterations bisquare passes).
    void loessFit(Vector& fitted, const Vector& x, int degree, int k, int iterations, int tricube,
                  double delta, const Index& index, int symmetric) const;
    // One polynomial over every indexed point, with robustness passes.
    void robustPolynomialFit(Vector& fitted, const Vector& x, int degree, int iterations,
                             const Index& index) const;
    int robustPolynomialCoefficients(Vector& coefficients, PolynomialBasis& basis, const Vector& x,
                                     int degree, int iterations, const Index& index, int start,
                                     int count) const;
    // The weighted polynomial fit over sorted positions start ..
    // start+count-1; with tricube the weights fall to 0 at the farthest
    // point from x0. The basis chosen is written to `basis`.
    int localPolynomialCoefficients(Vector& coefficients, PolynomialBasis& basis, const Vector& x,
                                    const Vector& weights, int degree, int tricube, double x0,
                                    const Index& index, int start, int count) const;
    // This vector holds x: unmarks the interior points within delta of the
    // last fitted one; answers the number left marked.
    int markFitPoints(std::int16_t* marks, int markCount, double delta, const Index& index,
                      int start, int count) const;
    int nearestWindowStart(double x0, int k, const Index& index, int j) const;
    int nearestNeighborWindow(int& length, double x0, int k, const Index& index, int j) const;
    // ---- end of kernel smoothing ----

  protected:
    // An n x 1 column vector whose cells are unset: the maker writes them all.
    Vector(int n, CellStart start);
};

class coefficient : public Vector {
  public:
    explicit coefficient(int n = 0);
    coefficient(const vstring& name, int n, int check, int listed);
    // The vector copy, made a coefficient.
    explicit coefficient(const nobject& source);
    ~coefficient() override;

    int typeCode() const override { return TypeCoef; }
    int dataRecordClass() const override { return 12; }
    // The extraction copy: the vector named C fills the new (active)
    // workfile's own C with its first values, as many as both have, and
    // passes on its label and modification stamp; any other is copied whole.
    nobject* extractCopy(sample& range, int includedOnly) override;
    // The stochastic-simulation coefficient replaces these two.
    virtual void restoreBaseValues() {}
    virtual int drawSimulatedValues(int /*draw*/) { return -1; } // not available
};

// ---- numeric records (classes 10 to 15) ----

class workIOFile;
struct DiskLink;

// The class a numeric object is saved as: the object's own, except that a
// series follows `seriesRecordClass`.
int numericRecordClassOf(const BaseMatrix& item);
// Writes the 22-byte head (rows, columns, 0, first row index, cell count,
// flags) and the cells as the trailing block; 1 on success. The second form
// fills the file's save target (what a save slot does).
int saveNumericRecord(const BaseMatrix& item, workIOFile& file, DiskLink& out);
int saveNumericRecord(const BaseMatrix& item, workIOFile& file);
