// stack_evaluator.h - evaluates compiled programs, one observation or a column block at a time.
//
// `evaluateAt` computes a bound program (expr/compiled_code.h) at one
// observation: the classic stack machine, one value per stack slot. It
// returns NA with the error pending when the evaluation failed.
//
// `evaluateBlock` computes the same program over a block of consecutive
// observations column by column: every stack slot is a column of up to
// `EvaluationBlockSize` values (or one constant standing for a whole
// column), and each operation is one tight loop over the block. An
// observation whose evaluation fails keeps its first error code in the
// error column and comes back as NA, exactly as the one-observation path
// would have stopped there. Both paths compute every value through the same
// element functions (expr/element_ops.h), or, for the common operations,
// through the same IEEE operation on vector lanes, so they agree bit for bit.
//
// Only one evaluation runs at a time (the operand columns are shared).
#pragma once

#include "expr/compiled_code.h"

#include <cstdint>

constexpr int EvaluationBlockSize = 2048;

// The value at observation obs; NA with the error pending on failure, NA at
// once when an error is pending on entry.
double evaluateAt(RPNequation& eq, int obs);

// The values at observations first .. first + count - 1 (count at most
// EvaluationBlockSize) into out; errors[i] receives the error code of
// observation first + i, 0 where it succeeded. Answers true when any
// observation failed. Raises no pending error itself. A program that draws
// random numbers or uses subexpressions is evaluated observation by
// observation here, so its values follow the observations in order.
bool evaluateBlock(RPNequation& eq, int first, int count, double* out, std::uint16_t* errors);

// Raises an evaluation error code with the arguments its message takes.
void raiseEvaluationError(int code);
