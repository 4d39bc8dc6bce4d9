// scalar_expression.h - one-off evaluation of a scalar expression text.
//
// FILL lists read their values through evalScalarExpression; SMPL offsets,
// lags and indexes of name lists, difference orders, database lags and the
// RNDSEED seed read integers through evalIntegerExpression. A text that is
// not a number literal is compiled and evaluated once at the first
// observation of the active workfile's current sample.
#pragma once

#include "core/vstring.h"

// The value of the text at the active workfile's current observation. A
// text that cannot be evaluated leaves its error pending and gives NA; an
// error already pending gives NA at once.
double evalScalarExpression(const char* text);
inline double evalScalarExpression(const vstring& text) {
    return evalScalarExpression(text.text());
}

// An integer read from a text: a plain signed digit string converts
// directly, an empty text gives 0, anything else is evaluated as an
// expression, whose floor is the value (NA gives 0; a value outside
// -4194304..4194304 raises 65). The sample module defines it beside the SMPL
// offset reader (core/sample.cpp) and hands expressions to this layer
// through `expressionServices().evalInteger`.
int evalIntegerExpression(const vstring& text);

// Installs the expression layer's services (core/engine_services.h).
void installExpressionServices();
