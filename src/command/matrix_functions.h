// matrix_functions.h - the matrix functions and procedure statements of the expression language.
//
// The words that build, reshape, decompose and combine matrices (@IDENTITY,
// @INVERSE, @TRANSPOSE, @OUTER, @SOLVESYSTEM ...) and the statements that
// change a matrix in place (COLPLACE, ROWPLACE, MATPLACE) are nodes whose
// kind is the word's code. `evaluateNode` offers every node to
// `evalMatrixWord` first; the handlers here check the argument count and the
// operand kinds and call the numeric classes, which do the arithmetic. The
// matrix operators of two matrix operands (A * B, A + B, A - B, @KRONECKER)
// come here from the arithmetic handler through `evalMatrixPair`.
//
// Results made here are owned; scalar results are temporary scalars.
// Statements yield nothing. Words whose numeric operation the library does
// not have answer 400 "Not yet implemented in this version" from that
// operation.
#pragma once

#include "core/eval_value.h"

struct Node;
class object;

// Codes of the words served here (their values in the expression and
// program keyword tables).
namespace MatrixWord {
constexpr int Cholesky = 1500;
constexpr int Cor = 1503;
constexpr int Cov = 1504;
constexpr int ColumnExtract = 1501;
constexpr int Outer = 1505;
constexpr int MakeDiagonal = 1507;
constexpr int Dot = 1508;
constexpr int EigenValues = 1509;
constexpr int EigenVectors = 1510;
constexpr int FilledMatrix = 1511;
constexpr int FilledSym = 1512;
constexpr int FilledRowVector = 1513;
constexpr int FilledVector = 1514;
constexpr int MainDiagonal = 1515;
constexpr int Vec = 1516;
constexpr int Vech = 1517;
constexpr int Identity = 1518;
constexpr int Inner = 1519;
constexpr int Inverse = 1520;
constexpr int Nan = 1535;
constexpr int Replace = 1536;
constexpr int RowExtract = 1537;
constexpr int SolveSystem = 1539;
constexpr int SubExtract = 1541;
constexpr int Transpose = 1544;
constexpr int UnitVector = 1546;
constexpr int Resample = 1548;
constexpr int Permute = 1549; // @PERMUTE and @SHUFFLE
constexpr int ColPlace = 603;
constexpr int Convert = 604;
constexpr int Explode = 606;
constexpr int Implode = 611;
constexpr int RowPlace = 620;
constexpr int MatPlace = 624;
constexpr int Svd = 625;
constexpr int Elem = 1600;
} // namespace MatrixWord

// True when the node's kind is a word served here; the result is then the
// word's value ({null, false} with the error pending on failure).
bool evalMatrixWord(Node* node, EvalValue& result);

// @RESAMPLE and @PERMUTE (matrix_resampling.cpp), and the row operations
// they run: the result (resized to the source's columns and its rows plus
// extraRows when its shape differs) filled by blocks of blockSize rows
// drawn with replacement, by the weights of their first rows when given;
// or the source's rows in random order.
class Matrix;
class Vector;
EvalValue evalResample(Node* node);
EvalValue evalPermute(Node* node);
void resampleRows(const Matrix& source, Matrix& result, int extraRows, int blockSize,
                  const Vector* weights);
void permuteRows(const Matrix& source, Matrix& result);

// left op right for two operands of matrix kinds: "*", "+" and "-" through
// the matrix operators, the Kronecker operator (1300) through the left
// operand's Kronecker product; "/" and "^" raise the operand type error.
// The operands stay the caller's; the result is owned.
EvalValue evalMatrixPair(int op, object* left, object* right);
