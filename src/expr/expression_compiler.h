// expression_compiler.h - compiles expression texts into RPNequation programs.
//
// The compiler reads one line of expression text: it drops a comment (from
// the first apostrophe), reads an optional target ("Y =" or, under flag
// 0x2000, an expression of one series such as "LOG(Y) ="), resolves names
// against the active workfile (series with their lags, scalars and matrix
// elements as constants, coefficient elements, group elements G(i) as their
// member series, object members OBJ.@WORD and bare @-members of the default
// equation as constants), expands the lag macros (D,
// DLOG, @PCH and relatives, @MOVAV, @MOVSUM), computes whole-sample
// statistics once, and orders the operators by precedence with one operator
// stack. Errors are numbered pending errors; a failed compile leaves an
// equation that must not be evaluated.
//
// Precedence (higher binds tighter, every binary operator left-associative):
// 6 "^" and operands and functions, 5 unary minus, 4 "*" "/", 3 "+" "-",
// 2 comparisons, 1 AND OR. So -2^2 is -4 and 2^3^2 is 64.
#pragma once

#include "expr/compiled_code.h"

#include <cstddef>
#include <string>

namespace CompileFlag {
constexpr int LeftSideOnly = 0x1;
constexpr int MakeCoefList = 0x2;
constexpr int FullResolution = 0x4;
constexpr int NoSubexpressions = 0x8;
constexpr int TargetMayCreate = 0x100;
constexpr int AnySeriesMayCreate = 0x200;
constexpr int ImplicitLeftSide = 0x1000;
constexpr int InvertLeftSide = 0x2000;
constexpr int HasTarget = 0x8000;
constexpr int SeriesAssignment = 0xA100;
} // namespace CompileFlag

// At most this many parentheses and argument positions may be open at once.
constexpr int MaxOpenLevels = 29;
// At most this many operators may wait on the operator stack.
constexpr int MaxPendingOperators = 99;
// The longest word the word reader accepts.
constexpr int MaxWordLength = 200;
// The longest left side that may be inverted, in code words.
constexpr int MaxInvertedWords = 400;
// A lag beyond this magnitude is refused (error 65).
constexpr int MaxLag = 4194304;

// Compiles the text (upper- or mixed-case) into the equation. Nothing when
// an error is pending. With the flags of CompileFlag. When the target series
// did not exist and was made for the assignment, `createdTarget` (when
// given) is set, so that a caller can remove it again when the generation
// fails.
void parseAndCompile(RPNequation& eq, const vstring& text, int flags,
                     bool* createdTarget = nullptr);

// Compiles a sample condition; statistics without a sample of their own use
// the sample text given (the date part of the SMPL text), or the current
// sample when it is empty.
void compileCondition(RPNequation& eq, const vstring& text, const vstring& sampleText);

// The position of the top-level "=" of an assignment text (not part of
// "<=", ">=", "<>" and not inside parentheses or double quotes); npos when
// there is none.
std::size_t findAssignment(const std::string& text);

// Registers the own parameter that the arguments of "@COEF(i)" or
// "@COEF(i, start)" name (the text inside the parentheses) with the
// equation: i is an integer expression counted from 1, start a scalar
// expression stored unless it is NA (RPNequation::makeRoomForParam).
// Returns the 0-based element, or -1 with error 112 ("Index missing", "for
// @COEF") for no index, 132 ("is not a valid index for", the index text
// and "@COEF") for an index below 1, 216 for more than two arguments, or
// the error of an argument's evaluation.
int registerOwnParameter(RPNequation& eq, const std::string& arguments);

// Compiles the residual form of the equation (eq.residualForm()): for a text
// "left = right" the text "left-(right)" without a target, compiled with
// flags 0; the comment (from "'") and the " @ " tail are removed first, and
// the tail is kept in atTail. Without "=" the equation is its own residual
// form. Nothing when an error is pending.
void compileResidualForm(RPNequation& eq);
