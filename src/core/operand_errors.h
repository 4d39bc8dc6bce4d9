// operand_errors.h - the error of an operator or function given operands of the wrong types.
#pragma once

// Raises the error `code`, a message of two texts such as "%1 multiplied by
// %2", for operands of the two type codes: each type's name followed by the
// object's name when there is one, the left type capitalised and the right
// in lower case. With rightFirst (subtraction: "B subtracted from A") the
// right operand is named first, capitalised, and the left follows in lower
// case.
void raiseOperandTypesError(int code, int leftType, int rightType, const char* leftName,
                            const char* rightName, bool rightFirst);
