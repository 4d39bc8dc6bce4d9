// evaluator.h - the evaluator of expression-line trees: values, dispatch and shared operand rules.
//
// The line runner parses an expression line into a tree of `Node` and hands
// its root to `evaluateNode`. Every node yields one `EvalResult`: the value
// (a workfile object, a temporary object or a `vstring`) and whether the
// consumer owns it. Scalar results come from the ring of temporary scalars
// (numeric/scalar.h) and are never owned; the handlers copy the number of a
// scalar operand out before they evaluate the next operand, so a ring entry
// is never read after it may have been reused.
//
// The handlers of the node kinds live here (literals, names, element
// references, arithmetic, relations and logic, the show of a line beginning
// with "="); declarations and assignments are in command/declarations.h;
// the numeric function words, unary minus and the fill statements in
// command/builtin_functions.h; statistics, strings, dates, run-time values
// and data members in command/value_functions.h.
// Every handler takes the node and returns an `EvalResult`; it returns
// {null, false} when an error is pending on entry, releases every owned
// operand on every path, and releases an owned result of its own when it
// ends with an error pending.
#pragma once

#include "core/eval_value.h"
#include "core/na.h"

struct Node;
struct Symbol;
class object;
class nobject;
class nvMatrix;
class vstring;

// The value of a node: `value` (null when the node yields nothing or an
// error is pending) and `owned` (the consumer releases it with
// releaseEvalResult when done).
using EvalResult = EvalValue;

// Evaluates a node by its kind. {null, false} at once while an error is
// pending; an unknown kind raises 150 "Matrix parse tree contains invalid
// node" with "node type(" kind ")".
EvalResult evaluateNode(Node* node);

// Argument n (0-based) of the node, evaluated. Absent: {null, false}, and
// with required set error 214 ("Required argument " n + 1, "").
EvalResult evaluateArgument(Node* node, int n, bool required);

// Argument n as a number (valueAsNumber), released when owned; the default
// when it is absent (214 raised as above when required) or an error is
// pending.
double evaluateNumericArgument(Node* node, int n, double defaultValue, bool required);

// Releases an owned value (a buffer object through discard, a string by
// delete) and empties the result; a value not owned is only forgotten.
void releaseEvalResult(EvalResult& result);

// A scalar arithmetic operator ("+", "-", "*", "/", "^" or the Kronecker
// operator) applied to two numbers: NA in, NA out; the overflow and
// underflow rules of products, quotients and powers; a division by zero
// or an overflow raises its error and gives NA. NA for any other operator.
// Sums and differences, which have no such rules, are worked inline.
double scalarProductArithmetic(int op, double left, double right);
inline double scalarArithmetic(int op, double left, double right) {
    if (op == '+') return isNA(left) || isNA(right) ? NA : left + right;
    if (op == '-') return isNA(left) || isNA(right) ? NA : left - right;
    return scalarProductArithmetic(op, left, right);
}

// Numeric view of a value: a scalar, or a string whose text is a number.
bool isNumericValue(const object* value);
// The scalar's value or the string's number; error 193 "Non numerical
// argument" and NA for anything else.
double valueAsNumber(const object* value);
// The text of a string value; empty for anything else.
const char* valueAsString(const object* value);

// Operators of raiseOperandTypeError besides the character and token codes
// of the arithmetic and relations.
namespace OperandOp {
constexpr int FunctionOperand = '(';  // 247 "sent to function which operates on a"
constexpr int FunctionArgument = ')'; // 601 "sent to a function which is expecting a"
constexpr int Kronecker = 1300;       // 172 like "*"
constexpr int Convert = 604;          // 151 "converted to"
} // namespace OperandOp

// Raises the error of an operator whose operands have unsuitable types:
// "(" 247, ")" 601, "*" and Kronecker 172, "+" 170, "-" 171 (texts swapped),
// "/" 173, "=" 174, "^" 115, relations, OR and AND 217, Convert 151; any
// other operator raises nothing. Names may be null or empty.
void raiseOperandTypeError(int op, int leftType, int rightType, const char* leftName,
                           const char* rightName);

// 1 when the object's type code is requiredType (or at least requiredType
// with atLeast set); else the operand type error of ")" against the type
// expectedType (requiredType when expectedType is 45) and 0.
int checkArgumentType(Node* node, const object* value, int requiredType, bool atLeast,
                      int expectedType);

// An owned copy of a matrix-kind operand of its own kind (column or row
// vector, matrix, sym, series); any other kind (a coefficient vector too)
// raises 247 against "matrix" and gives {null, false}.
EvalResult copyMatrixOperand(Node* node, object* operand);

// The cell that indexes written in a program name: i the row and j the
// column, 1-based numbers truncated toward zero. True with the 0-based row
// and column when the object's own index check passes; otherwise false with
// the object's error 132, whose first argument shows the indexes as they
// were written (so NA, a fraction or a number beyond the int range reads as
// given, not as the index it became).
bool checkWrittenIndex(const nvMatrix& target, double i, double j, int& row, int& column);

// Node handlers of this evaluator.
EvalResult evalNumberLiteral(Node* node);
EvalResult evalStringLiteral(Node* node);
EvalResult evalName(Node* node);
EvalResult evalElementReference(Node* node);
EvalResult evalArithmetic(Node* node);
EvalResult evalLogical(Node* node);
EvalResult evalShow(Node* node);

// Handlers of declarations and assignments (command/declarations.cpp),
// called by evaluateNode and evalName.
EvalResult evalAssignment(Node* node);
// The part of an assignment after its operands were evaluated: `symbol` is
// the target's symbol and `compiledType` its type before the target was
// evaluated; i and j the row and column as written (1 when absent). Both
// values are taken over (released as evalAssignment releases them); the
// answer is evalAssignment's.
EvalResult completeAssignment(Node* node, const Symbol* symbol, int compiledType, double i,
                              double j, EvalResult source, EvalResult target);
EvalResult evalSizedDeclaration(Node* node);
// Creates the object a name node declares and enters it in the current
// workfile; the result belongs to the workfile (owned false).
EvalResult declareNamedObject(Node* nameNode);
// 1 when an existing object agrees with the type word (a name node's
// subtype); else error 72 "already exists and is a different type" (the
// caller puts the name in) and 0.
int checkDeclaredType(const nobject* value, int typeWord);
