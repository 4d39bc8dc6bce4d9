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
// Each thread keeps its own operand columns, so blocks of one program may be
// evaluated on several threads at once when `evaluatesOnAnyThread` says so.
#pragma once

#include "expr/compiled_code.h"

#include <cstddef>
#include <cstdint>
#include <vector>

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

// True when every operation of the program is a pure function of the
// observation's operands (series values, constants, coefficients, whole-
// sample statistics, the trend and calendar values, and the operations of
// expr/element_ops.h): its blocks then touch no shared state (no pending
// error, no random draws, no subexpression slots) and can run on any thread,
// in any order, with the same values and error codes. The numerical
// library's functions report through the pending error and are not.
bool evaluatesOnAnyThread(const RPNequation& eq);

// The draw operation (op::Rnd or op::Nrnd) of a program that draws once per
// observation: it has one draw, every other operation is pure (see above),
// it keeps no subexpressions and it draws anew (drawRandom set). The draws
// of a sample are then the same numbers in the same order whether each
// observation makes its own or all are made beforehand in observation
// order, leaving out the observations where an operation before the draw
// fails (one evaluated alone stops there, before it draws). So they may be
// made beforehand (presetDraws) and the program evaluated by columns on any
// thread, with the values and errors of the one-observation path. 0 for
// every other program. When an operation before the draw may fail,
// failingPrefixEnd receives the code index of the draw, which ends the part
// whose failures decide which observations draw (ProgramPrefix); else 0.
std::int32_t drawnAhead(const RPNequation& eq, int& failingPrefixEnd);

// While it lives, the program of eq ends at code index prefixEnd (a draw that
// drawnAhead found), so evaluateBlock gives the errors of the operations
// before it: the failures that stop an observation evaluated alone before
// it draws. The blocks keep to the column path and may run on any thread.
class ProgramPrefix {
  public:
    ProgramPrefix(RPNequation& eq, int prefixEnd);
    ~ProgramPrefix();
    ProgramPrefix(const ProgramPrefix&) = delete;
    ProgramPrefix& operator=(const ProgramPrefix&) = delete;

  private:
    RPNequation& eq_;
    int at_;
    std::int32_t kept_;
    const double* keptDraws_;
};

// The operand stack of one block at the draw where a ProgramPrefix ends the
// program: evaluatePrefixBlock keeps it, and resumeBlock runs the rest of
// the program on it once the draws are made, so the part before the draw is
// computed once. Operands that were columns of the thread's stack are
// copied (column is their place in columns); series data are pointed to.
struct HeldBlock {
    struct Operand {
        const double* values = nullptr;
        std::ptrdiff_t column = -1;
        double constant = 0.0;
        bool isConstant = true;
        std::uint8_t deferred = 0;
    };
    int first = 0;
    int count = 0;
    bool failed = false;
    std::vector<Operand> operands; // stack depths 1, 2, ...
    std::vector<double> columns;
};

// While a ProgramPrefix lives: the errors of the operations before the draw
// at observations first .. first + count - 1 into errors (those that stop
// an observation evaluated alone before it draws), and the stack there into
// held. True when any observation failed. May run on any thread.
bool evaluatePrefixBlock(RPNequation& eq, int first, int count, std::uint16_t* errors,
                         HeldBlock& held);

// With the ProgramPrefix gone and the draws preset: the rest of the program,
// from the draw at code index prefixEnd, on held's stack; errors holds the
// errors evaluatePrefixBlock gave and receives those of the rest, out the
// values, as evaluateBlock would give them. True when any observation
// failed. May run on any thread.
bool resumeBlock(RPNequation& eq, int prefixEnd, const HeldBlock& held, double* out,
                 std::uint16_t* errors);

// Raises an evaluation error code with the arguments its message takes.
void raiseEvaluationError(int code);
