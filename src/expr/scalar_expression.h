// scalar_expression.h - one-off evaluation of a scalar expression text.
//
// FILL lists read their values through evalScalarExpression; SMPL offsets,
// lags and indexes of name lists, difference orders, database lags and the
// RNDSEED seed read integers through evalIntegerExpression. Until the
// expression compiler is in place evalScalarExpression accepts number
// literals (and "NA") only: any other text raises error 400 "Not yet
// implemented in this version" and gives NA, so nothing pretends to have
// evaluated an expression it cannot.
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
// expression (NA gives 0; a value outside -4194304..4194304 raises 65). The
// sample module defines it beside the SMPL offset reader (core/sample.cpp);
// the expression compiler takes it over through `expressionServices().evalInteger`.
int evalIntegerExpression(const vstring& text);

// Installs the expression layer's services (core/engine_services.h).
void installExpressionServices();
