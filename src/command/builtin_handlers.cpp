// builtin_handlers.cpp - the handlers of built-in function words and fill statements over values.
//
// A handler takes the node's evaluated arguments. A scalar first argument
// goes to the number evaluator at once; its number (and those of the other
// scalar arguments) is copied out before a temporary is taken for the
// result, since the temporaries are a ring of ten. A matrix-kind first
// argument is copied into an object of its own kind and every stored cell is
// replaced in place (a symmetric matrix stores its lower triangle, which is
// all a function of each cell needs). Each further argument is then either
// one number for every cell or, when it has the first argument's type, the
// matrix whose corresponding cell is used; the allowed orders are the
// numbers after the matrices, so (m, m, 1) and (m, 1, 1) are calls but
// (m, 1, m) is not. The fill statements change their target in place the
// same way, drawing a new number per cell.
#include "command/builtin_functions.h"

#include "command/evaluator.h"

#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"

#include <cstdint>

namespace {

constexpr int MaxArity = 4;

void releaseAll(EvalValue* arguments, int count) {
    for (int i = 0; i < count; ++i)
        releaseEvalResult(arguments[i]);
}

const char* nameOf(const object* value) {
    if (value == nullptr || value->typeCode() == TypeString || !value->isNamedObject()) return "";
    const char* name = value->nameText();
    return name == nullptr ? "" : name;
}

// The count rule of a handler of `arity` required arguments: none raises
// 215, too few 214 for the first one missing, too many 216.
bool countFails(int count, int arity, int required, bool noneIsMissing = false) {
    if (count > arity) {
        raiseErrorIfNone(err::TooManyArguments);
        return true;
    }
    if (count >= required) return false;
    if (count == 0 && required > 0 && arity < 3 && !noneIsMissing) {
        raiseErrorIfNone(err::MoreArgumentsRequired);
        return true;
    }
    vstring first("Required argument ");
    first.append(vstring(std::to_string(count + 1).c_str()));
    raiseErrorArgs(err::Missing, first, vstring());
    return true;
}

bool isScalarValue(const object* value) {
    return value != nullptr && value->typeCode() == TypeScalar;
}

double scalarValue(const object* value) {
    return static_cast<const Scalar*>(value)->value;
}

// One further argument of a cell-by-cell call.
struct CellArgument {
    double number = NA;
    const BaseMatrix* cells = nullptr;
};

bool sameShape(const BaseMatrix& a, const BaseMatrix& b) {
    return a.cellCount() == b.cellCount() && a.rowCount() == b.rowCount() &&
           a.columnCount() == b.columnCount();
}

// Reads arguments[first ..] for cells of the shape of `target` (of type
// `type`): matrices of that type while they come, then numbers by
// valueAsNumber. False with the error raised when an argument fits neither.
bool readCellArguments(EvalValue* arguments, int count, int first, const BaseMatrix& target,
                       int type, CellArgument* out) {
    bool numbersOnly = false;
    for (int k = first; k < count && !errorPending(); ++k) {
        const object* value = arguments[k].value;
        CellArgument& a = out[k - first];
        if (value == nullptr) {
            raiseErrorIfNone(err::MoreArgumentsRequired);
            return false;
        }
        if (numbersOnly) {
            a.number = valueAsNumber(value);
            continue;
        }
        if (isScalarValue(value)) {
            a.number = scalarValue(value);
            numbersOnly = true;
            continue;
        }
        if (value->typeCode() == type) {
            const auto* m = dynamic_cast<const BaseMatrix*>(value);
            if (m != nullptr) {
                if (!sameShape(*m, target)) {
                    raiseError(err::MatrixFunctionSizeMismatch);
                    return false;
                }
                a.cells = m;
                continue;
            }
        }
        raiseOperandTypeError(OperandOp::FunctionOperand, value->typeCode(), type, nameOf(value),
                              "");
        return false;
    }
    return !errorPending();
}

double callEvaluator(int arity, int code, const double* x) {
    switch (arity) {
    case 0:
        return evalBuiltinNoArg(code);
    case 1:
        return evalBuiltinOneArg(x[0], code);
    case 2:
        return evalBuiltinTwoArgs(x[0], x[1], code);
    case 3:
        return evalBuiltinThreeArgs(x[0], x[1], x[2], code);
    default:
        return evalBuiltinFourArgs(x[0], x[1], x[2], x[3], code);
    }
}

// Every stored cell of m becomes the function of (cell, further arguments)
// when withCell is set, of the further arguments alone otherwise.
void transformCells(BaseMatrix& m, int arity, int code, bool withCell, const CellArgument* further,
                    int furtherCount) {
    double* cells = m.cells();
    const std::int64_t n = m.cellCount();
    double x[MaxArity] = {NA, NA, NA, NA};
    const int offset = withCell ? 1 : 0;
    for (std::int64_t i = 0; i < n && !errorPending(); ++i) {
        if (withCell) x[0] = cells[i];
        for (int k = 0; k < furtherCount; ++k)
            x[k + offset] =
                further[k].cells != nullptr ? further[k].cells->cells()[i] : further[k].number;
        cells[i] = callEvaluator(arity, code, x);
    }
    m.markModified();
}

// The first of exactly `arity` arguments (the count rule of countFails);
// null, with every argument released, when an error is pending or the
// first argument is missing (error 215).
object* firstOfExactly(EvalValue* arguments, int count, int arity, bool noneIsMissing) {
    if (errorPending() || countFails(count, arity, arity, noneIsMissing)) {
        releaseAll(arguments, count);
        return nullptr;
    }
    object* first = arguments[0].value;
    if (first == nullptr) {
        raiseErrorIfNone(err::MoreArgumentsRequired);
        releaseAll(arguments, count);
    }
    return first;
}

// The shared body of the handlers of one to four arguments.
EvalValue applyFunction(int code, int arity, EvalValue* arguments, int count) {
    object* first = firstOfExactly(arguments, count, arity, false);
    if (first == nullptr) return {};
    if (isScalarValue(first)) {
        double x[MaxArity] = {scalarValue(first), NA, NA, NA};
        for (int k = 1; k < count && !errorPending(); ++k)
            x[k] = valueAsNumber(arguments[k].value);
        releaseAll(arguments, count);
        if (errorPending()) return {};
        const double y = callEvaluator(arity, code, x);
        if (errorPending()) return {};
        return {nextTempScalar(y), false};
    }
    EvalResult copy = copyMatrixOperand(nullptr, first);
    auto* result = dynamic_cast<BaseMatrix*>(copy.value);
    CellArgument further[MaxArity - 1];
    if (result != nullptr &&
        readCellArguments(arguments, count, 1, *result, first->typeCode(), further))
        transformCells(*result, arity, code, true, further, count - 1);
    releaseAll(arguments, count);
    if (errorPending() || result == nullptr) {
        releaseEvalResult(copy);
        return {};
    }
    return copy;
}

// The shared body of the fill statements with `parameters` parameters.
EvalValue fillRandom(int code, int parameters, EvalValue* arguments, int count) {
    object* target = firstOfExactly(arguments, count, parameters + 1, true);
    if (target == nullptr) return {};
    const int type = target->typeCode();
    if (type == TypeScalar) {
        double x[2] = {NA, NA};
        const object* p1 = count > 1 ? arguments[1].value : nullptr;
        if (parameters == 1 && !isScalarValue(p1))
            raiseOperandTypeError(OperandOp::FunctionOperand, TypeMatrix, TypeScalar, "", "");
        for (int k = 0; k < parameters && !errorPending(); ++k)
            x[k] = valueAsNumber(arguments[k + 1].value);
        const double y = errorPending() ? NA : callEvaluator(parameters, code, x);
        if (!errorPending()) {
            auto* s = static_cast<Scalar*>(target);
            s->value = y;
            s->markModified();
        }
    } else if (type >= TypeSym) {
        auto* m = dynamic_cast<BaseMatrix*>(target);
        CellArgument further[2];
        if (m == nullptr)
            raiseErrorIfNone(err::IllegalFunctionCall);
        else if (readCellArguments(arguments, count, 1, *m, type, further))
            transformCells(*m, parameters, code, false, further, parameters);
    } else {
        raiseError(err::IllegalFunctionCall);
    }
    EvalValue result = arguments[0];
    arguments[0] = {};
    releaseAll(arguments, count);
    if (errorPending()) {
        releaseEvalResult(result);
        return {};
    }
    return result;
}

} // namespace

template <> EvalValue evalBuiltin<0>(int code, EvalValue* arguments, int count) {
    if (errorPending() || count > 0) {
        if (count > 0) raiseErrorIfNone(err::TooManyArguments);
        releaseAll(arguments, count);
        return {};
    }
    const double y = evalBuiltinNoArg(code);
    if (errorPending()) return {};
    return {nextTempScalar(y), false};
}

template <int Arity> EvalValue evalBuiltin(int code, EvalValue* arguments, int count) {
    return applyFunction(code, Arity, arguments, count);
}

template <int Parameters> EvalValue evalRandomFill(int code, EvalValue* arguments, int count) {
    return fillRandom(code, Parameters, arguments, count);
}

template EvalValue evalBuiltin<1>(int, EvalValue*, int);
template EvalValue evalBuiltin<2>(int, EvalValue*, int);
template EvalValue evalBuiltin<3>(int, EvalValue*, int);
template EvalValue evalBuiltin<4>(int, EvalValue*, int);
template EvalValue evalRandomFill<0>(int, EvalValue*, int);
template EvalValue evalRandomFill<1>(int, EvalValue*, int);
template EvalValue evalRandomFill<2>(int, EvalValue*, int);
