// scalar_expression.h - one-off evaluation of a scalar expression text.
//
// FILL lists, SMPL offsets, lags and indexes of name lists, difference
// orders, database lags and the RNDSEED seed read their values through these
// two routines. Until the expression compiler is in place they accept number
// literals (and "NA") only: any other text raises error 400 "Not yet
// implemented in this version" and gives NA, so nothing pretends to have
// evaluated an expression it cannot.
#pragma once

#include "core/vstring.h"

#include <cstdint>

// The value of the text at the active workfile's current observation. A
// text that cannot be evaluated leaves its error pending and gives NA; an
// error already pending gives NA at once.
double evalScalarExpression(const char* text);
inline double evalScalarExpression(const vstring& text) {
    return evalScalarExpression(text.text());
}

// The limit of evalIntegerExpression's results, either sign.
constexpr std::int32_t IntegerExpressionLimit = 4194304;

// An integer read from a text: a plain signed digit string converts
// directly, an empty (or blank) text gives 0, anything else is evaluated as a
// scalar expression and truncated toward zero; NA gives 0. A value outside
// -4194304..4194304 raises error 65 and gives 0.
std::int32_t evalIntegerExpression(const char* text);
inline std::int32_t evalIntegerExpression(const vstring& text) {
    return evalIntegerExpression(text.text());
}
