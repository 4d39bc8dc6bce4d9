// builtin_functions.h - the built-in numeric functions of one argument and unary minus.
//
// A word such as "@LOG" or "SQR" is a function code (its value in the
// expression keyword table); the parser gives a unary minus the code 1525.
// Two levels serve a call with one argument:
//
// - `evalBuiltinOneArg` (x, code) computes the function of one number. An
//   error is raised as the function defines it and the result is then NA.
//   A code outside every function table raises 281 "Bad distribution
//   requested" with the detail "distribution(" code ")".
// - `evalBuiltin1` is the evaluator's handler of a node with such a code,
//   given the node's evaluated arguments. A scalar argument gives a
//   temporary scalar (never owned); a column or row vector, a matrix, a
//   symmetric matrix or a series gives an owned copy in which every cell
//   has been replaced by f(cell); anything else (a coefficient vector, a
//   group, a string, also a numeric one) raises 247 "sent to function
//   which operates on a" with "matrix".
//
// The mathematical functions are served here over the checked math
// functions of core/math_errors.h. The distribution, gamma-family and
// random-draw words of one argument belong to the special functions and
// random generators of the numerical library; until those exist their
// codes raise 400 "Not yet implemented in this version" and give NA.
#pragma once

#include "core/eval_value.h"

// Codes of the one-argument functions served here.
namespace BuiltinCode {
constexpr int Abs = 700;
constexpr int Acos = 701;
constexpr int Asin = 702;
constexpr int Atan = 703;
constexpr int Ceiling = 714;
constexpr int Cos = 716;
constexpr int Exp = 757;
constexpr int Floor = 761;
constexpr int Log = 768;
constexpr int Log10 = 770;
constexpr int Round = 790;
constexpr int Sin = 792;
constexpr int Sqrt = 793;
constexpr int Tan = 795;
constexpr int UnaryMinus = 1525;
} // namespace BuiltinCode

// The function of one number. NA at once while an error is pending.
//   abs, ceiling, floor, round (halves away from zero), unary minus: NA
//     stays NA;
//   log, log10: NA for NA, error 64 "Log of non positive number" for x <= 0;
//   square root: error 111 "Log or square root of negative number" unless
//     x >= 0 (NA included);
//   arc cosine, arc sine: error 110 "Function argument out of range" unless
//     -1 <= x <= 1 (NA included);
//   atan, cos, sin, tan, exp: NA for NA, overflow and domain errors as the
//     checked math functions raise them.
double evalBuiltinOneArg(double x, int code);

// The handler of a one-argument function word or of unary minus, given the
// node's evaluated arguments (count of them). No argument raises 215 "More
// arguments required", more than one 216 "Too many arguments". Every owned
// argument is released and every entry of the array emptied, on every path.
// The result is {null, false} while an error is pending on entry or when
// the call ends with one; an owned copy made here is then released.
EvalValue evalBuiltin1(int code, EvalValue* arguments, int count);
