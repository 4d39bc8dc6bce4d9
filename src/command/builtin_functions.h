// builtin_functions.h - the built-in numeric functions of the command language and their handlers.
//
// A word such as "@LOG", "@QCHISQ" or "SQR" is a function code (its value in
// the expression keyword table, named in core/function_codes.h); the parser
// gives a unary minus the code `BuiltinCode::UnaryMinus`, and a fill
// statement such as "RNORM" its program-table code. Two
// levels serve a call:
//
// - The number evaluators `evalBuiltinNoArg` ... `evalBuiltinFourArgs`
//   compute the function of plain numbers, arguments in the order written
//   (a distribution's point or probability first, then its parameters; a
//   draw takes only the parameters). An error is raised as the called
//   function defines it and the result is then NA. A code the evaluator does
//   not serve raises 281 "Bad distribution requested" with the detail
//   "distribution(" code ")" ("distribution " code for four arguments).
// - The handlers `evalBuiltin<0>` ... `evalBuiltin<4>` take a node's evaluated
//   arguments. A scalar first argument gives a temporary scalar (never
//   owned); a column or row vector, a matrix, a symmetric matrix or a series
//   as the first argument gives an owned copy in which every stored cell has
//   been replaced by f(cell, ...), each further argument being a number for
//   every cell or, when it has the first argument's type, taken cell by cell
//   (the sizes must agree, 127). Anything else raises 247 "sent to function
//   which operates on a".
//
// The random fill statements (RNORM(m), RUNIF(m, 0, 1) ...) change their
// first argument in place through `evalRandomFill<0>` ... `evalRandomFill<2>`.
//
// The derivative type of "@BETADER", "@BETALOGDER", "@GAMMAINCDER" and
// "@BETAINCDER" (their last argument) is truncated toward zero; the scaling
// flag of "@BESSELK" is set by any number but 0.
#pragma once

#include "core/eval_value.h"
#include "core/function_codes.h"

// The number of arguments a built-in numeric function code takes: 0 to 4, or
// -1 for a code that is not a built-in numeric function (a statistic, a
// string function, a fill statement ...).
int builtinArity(int code);
// The number of parameters a random fill statement code takes (0, 1 or 2),
// or -1 for a code that is not a fill statement.
int randomFillArity(int code);

// The number evaluators. NA at once while an error is pending.
double evalBuiltinNoArg(int code);
//   abs, ceiling, floor, round (halves away from zero), unary minus: NA
//     stays NA;
//   log, log10: NA for NA, error 64 "Log of non positive number" for x <= 0;
//   square root: error 111 "Log or square root of negative number" unless
//     x >= 0 (NA included);
//   arc cosine, arc sine: error 110 "Function argument out of range" unless
//     -1 <= x <= 1 (NA included);
//   atan, cos, sin, tan, exp: NA for NA, overflow and domain errors as the
//     checked math functions raise them;
//   the distribution, gamma-family and draw words: the numerical library.
double evalBuiltinOneArg(double x, int code);
// Also "@LOGX"(x, base): NA only when both are NA; x must exceed 0 (64) and
// the base must exceed 1 (194 "Invalid argument", "for base of logarithm").
double evalBuiltinTwoArgs(double x, double y, int code);
double evalBuiltinThreeArgs(double x, double y, double z, int code);
double evalBuiltinFourArgs(double x, double y, double z, double w, int code);

// The handlers of a function word with its node's evaluated arguments (count
// of them). Every owned argument is released and every entry of the array
// emptied, on every path. The result is {null, false} while an error is
// pending on entry or when the call ends with one; an owned copy made here is
// then released.
//   evalBuiltin<0>: any argument raises 216 "Too many arguments".
//   evalBuiltin<1>: none raises 215 "More arguments required", more than one 216.
//   evalBuiltin<2>: none raises 215, one 214 ("Required argument 2"), more 216.
//   evalBuiltin<3>, evalBuiltin<4>: fewer raise 214 for the first one missing,
//     more 216.
// Arity runs from 0 to 4; the five handlers are instantiated in
// builtin_handlers.cpp.
template <int Arity> EvalValue evalBuiltin(int code, EvalValue* arguments, int count);
template <> EvalValue evalBuiltin<0>(int code, EvalValue* arguments, int count);

// The fill statements: arguments[0] is the target, filled in place and
// returned not owned (a scalar target receives one draw). A target that is
// neither a scalar nor of a matrix kind (type code 40 and up) raises 5
// "Illegal function call"; a parameter of the wrong kind raises 247.
//   evalRandomFill<Parameters>, Parameters from 0 to 2: exactly
//   Parameters + 1 arguments (fewer: 214 for the first one missing,
//   none: 215; more: 216).
template <int Parameters> EvalValue evalRandomFill(int code, EvalValue* arguments, int count);
