// value_functions.h - statistics, matrix properties, strings, dates, run-time values and members.
//
// The handlers of `evaluateNode` for the function words that are not plain
// numeric functions: the descriptive statistics of a matrix, group or series
// (@MEAN, @OBS, @QUANTILE ...), the scalar properties of a matrix (@DET,
// @RANK ...), the string and date functions (@STR, @LEFT, @OTOD ...), the
// run-time values (@DATE, @TIME, @OBSSMPL, @TEMPPATH ...) and the data
// members written object.@word. Each takes the node, evaluates the
// arguments it needs, releases every owned operand on every path, and
// returns {null, false} when an error is pending on entry or at the end.
// Numbers come back as temporary scalars (not owned), texts as new strings
// (owned).
#pragma once

#include "core/eval_value.h"

struct Node;

// Routes a node whose kind is one of the words above to its handler. False,
// with the result untouched, when the kind is none of them.
bool evalValueFunction(Node* node, EvalValue& result);

// @COLUMNS, @ROWS, @OBS, @SUM, @SUMSQ, @MEAN, @MED(IAN), @MIN, @MAX, @VAR
// (divisor n), @STDEV (divisor n - 1), @QUANTILE(x, p, [type]). Argument 0
// may be written name(k): a series then gives the statistic of its lag k
// over the current sample; a matrix ignores k. Type codes up to 37 are
// refused with 247 (naming the object when it is a named object).
EvalValue evalStatistic(Node* node);
// @COND, @DET, @NORM, @RANK, @ISSINGULAR, @TRACE: a matrix kind must hold no
// NA (265); the optional second argument defaults to -1.
EvalValue evalMatrixScalar(Node* node);
// @OTOD, @DTOO, @STR, @LENGTH/@STRLEN, @VAL, @ISOBJECT.
EvalValue evalStringFunction(Node* node);
// @LEFT(text, [n]), @RIGHT(text, [n]), @MID(text, [start], [n]).
EvalValue evalSubstring(Node* node);
// @DATE ("%m/%d/%y") and @TIME ("%H:%M") of the engine clock.
EvalValue evalDateTime(Node* node);
EvalValue evalToc(Node* node);
EvalValue evalObsRange(Node* node);
EvalValue evalObsSmpl(Node* node);
EvalValue evalTempPath(Node* node);
EvalValue evalRunPath(Node* node);
EvalValue evalProgramPath(Node* node);
// object.@word, object.@word(i), object.@word(i, j) and a bare @word of the
// workfile's default equation: the object's answer to evalMember for the
// word with its arguments written after it, "@COEFS(2)".
EvalValue evalMemberNode(Node* node);
