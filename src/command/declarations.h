// declarations.h - declarations and assignments of expression lines.
//
// A declaration names a new object of the matrix language (SCALAR s,
// MATRIX(3,2) m, VECTOR(5) v ...) and enters it in the current workfile; an
// assignment gives an object, one of its cells or a program variable a new
// value (m = n, m(2,3) = 1, !n = 5, %s = "text"). The evaluator
// (command/evaluator.h) declares the handlers `evalAssignment`,
// `evalSizedDeclaration`, `declareNamedObject` and `checkDeclaredType`,
// dispatches to them and supplies the operand values; they are built in
// declarations.cpp. Series are not assigned here: the line runner sends an
// assignment to an existing series to GENR, and one that reaches this code
// is refused.
#pragma once

#include "command/evaluator.h"

// The type words a declaration may carry, as the subtype of a name node.
namespace DeclarationWord {
constexpr int Coef = 1401;
constexpr int Vector = 1402;
constexpr int Matrix = 1406;
constexpr int RowVector = 1413;
constexpr int Scalar = 1414;
constexpr int Sym = 1418;
constexpr int Table = 1420;
constexpr int None = 261; // a name without a type word
} // namespace DeclarationWord

