// evaluator.cpp - evaluation of expression-line trees: dispatch, literals, names, operators.
//
// `evaluateNode` dispatches on the node kind; the handlers here read their
// operands through `evaluateArgument`, copy a scalar operand's number out at
// once (the temporary scalars are a ring of ten), and release every owned
// operand before they return. Scalar arithmetic and the NA-aware relations
// are computed here; arithmetic of a matrix with a number works on a copy of
// the matrix cell by cell. Products and sums of two matrices and the
// Kronecker product are the matrix operators of command/matrix_functions.h.
// The recursion over the tree is bounded by the parser, which refuses lines
// nested deeper than its stacks.
#include "command/evaluator.h"

#include "command/builtin_functions.h"
#include "command/value_functions.h"
#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/matrix_functions.h"
#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "command/table_statements.h"
#include "core/na.h"
#include "core/keyword_table.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/operand_errors.h"
#include "core/number_format.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "table/table.h"
#include "core/shell_services.h"
#include "workfile/member_list.h"
#include "workfile/series.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cctype>
#include <cmath>
#include <cstdint>

namespace {

constexpr double OverflowLimit = 1e150;
constexpr double UnderflowLimit = 1e-100;

vstring decimalText(int n) {
    return vstring(intToString(n));
}

void upperText(vstring& s) {
    for (int i = 0; i < s.length(); ++i)
        s[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
}

const char* objectName(const object* value) {
    if (value == nullptr || !value->isNamedObject()) return "";
    const char* name = value->nameText();
    return name == nullptr ? "" : name;
}

const vstring* asString(const object* value) {
    return value != nullptr && value->typeCode() == TypeString ? static_cast<const vstring*>(value)
                                                               : nullptr;
}

bool isMatrixKind(const object* value) {
    return value != nullptr && value->typeCode() >= TypeSym;
}

EvalResult failWith(int code) {
    raiseErrorIfNone(code);
    return {};
}

// The checks of a count of arguments: more than the maximum raises 216.
bool tooManyArguments(const Node* node, int maximum) {
    if (node->argumentCount() <= maximum) return false;
    raiseError(err::TooManyArguments);
    return true;
}

} // namespace

double scalarProductArithmetic(int op, double left, double right) {
    double result = NA;
    switch (op) {
    case '*':
    case OperandOp::Kronecker:
        result = isNA(left) || isNA(right) ? NA : left * right;
        break;
    case '/':
        if (isNA(right)) return NA;
        if (right == 0) {
            raiseError(err::DivisionByZero);
            return NA;
        }
        result = isNA(left) ? NA : left / right;
        break;
    case '^':
        if (isNA(left) || isNA(right)) return NA;
        if (right == 0) return 1.0;
        if (left < 0 && right != std::floor(right)) {
            raiseError(err::NegativeToNonIntegerPower);
            return NA;
        }
        result = std::pow(left, right);
        if (std::isnan(result)) return NA;
        break;
    default:
        return NA;
    }
    if (isNA(result) && !std::isinf(result)) return result;
    if (std::fabs(result) > OverflowLimit) {
        raiseError(err::Overflow);
        return NA;
    }
    if (std::fabs(result) < UnderflowLimit) return 0.0;
    return result;
}

namespace {

// A copy of the matrix operand with every stored cell replaced by
// cell (op) value. A symmetric matrix stores each distinct cell once, which
// is all a cell-by-cell operation needs.
EvalResult matrixScalarOp(Node* node, object* matrix, double value, int op) {
    EvalResult copy = copyMatrixOperand(node, matrix);
    if (copy.value == nullptr) return {};
    auto* m = dynamic_cast<BaseMatrix*>(copy.value);
    if (m == nullptr) {
        releaseEvalResult(copy);
        return {};
    }
    double* cells = m->cells();
    const std::int64_t n = m->cellCount();
    for (std::int64_t i = 0; i < n && !errorPending(); ++i)
        cells[i] = scalarArithmetic(op, cells[i], value);
    m->markModified();
    if (errorPending()) releaseEvalResult(copy);
    return copy;
}

bool isRelation(int token) {
    return token >= NodeKind::GreaterEqual && token <= NodeKind::Less;
}

// The relation code of the matrix library's every-cell comparisons
// (BaseMatrix::allCellsCompare); "<>" is tested as "=" and negated.
int matrixRelationCode(int token) {
    switch (token) {
    case NodeKind::GreaterEqual:
        return 2;
    case NodeKind::LessEqual:
        return 4;
    case NodeKind::Greater:
        return 1;
    case NodeKind::Less:
        return 3;
    default:
        return 0;
    }
}

// True when every cell of the matrix stands in the relation to the number,
// or to the other matrix's cell at the same place (error 127 unless the
// two have the same shape); "<>" is true when some cell differs.
bool matrixRelation(int token, const BaseMatrix& left, const BaseMatrix* right, double value) {
    const int code = matrixRelationCode(token);
    const int all = right != nullptr ? BaseMatrix::allCellsCompareWith(left, *right, code)
                                     : BaseMatrix::allCellsCompare(left, value, code);
    if (errorPending()) return false;
    return token == NodeKind::NotEqual ? all == 0 : all != 0;
}

bool textRelation(int token, const vstring& left, const vstring& right) {
    vstring a(left);
    vstring b(right);
    upperText(a);
    upperText(b);
    const int c = compareText(a.text(), b.text());
    switch (token) {
    case NodeKind::GreaterEqual:
        return c >= 0;
    case NodeKind::LessEqual:
        return c <= 0;
    case NodeKind::Equal:
        return c == 0;
    case NodeKind::NotEqual:
        return c != 0;
    case NodeKind::Greater:
        return c > 0;
    case NodeKind::Less:
        return c < 0;
    case NodeKind::Or:
        return !left.empty() || !right.empty();
    case NodeKind::And:
        return !left.empty() && !right.empty();
    default:
        return false;
    }
}

bool numberRelation(int token, double a, double b) {
    switch (token) {
    case NodeKind::GreaterEqual:
        return naGreaterEqual(a, b) != 0;
    case NodeKind::LessEqual:
        return naLessEqual(a, b) != 0;
    case NodeKind::Equal:
        return naEqual(a, b) != 0;
    case NodeKind::NotEqual:
        return naNotEqual(a, b) != 0;
    case NodeKind::Greater:
        return naGreater(a, b) != 0;
    case NodeKind::Less:
        return naLess(a, b) != 0;
    case NodeKind::Or:
        return naOr(a, b) != 0;
    case NodeKind::And:
        return naAnd(a, b) != 0;
    default:
        return false;
    }
}

// One operand of a logical node, read at once: its number when numeric,
// with the NA check of a matrix operand.
struct LogicalOperand {
    EvalResult result;
    bool numeric = false;
    double number = NA;
};

LogicalOperand readLogicalOperand(Node* node, int n) {
    LogicalOperand operand;
    operand.result = evaluateArgument(node, n, true);
    const object* value = operand.result.value;
    if (value == nullptr) return operand;
    if (isNumericValue(value)) {
        operand.numeric = true;
        operand.number = valueAsNumber(value);
    } else if (isMatrixKind(value)) {
        const auto* m = dynamic_cast<const BaseMatrix*>(value);
        if (m != nullptr) m->checkNoNA();
    }
    return operand;
}

EvalResult truthValue(bool value) {
    return {nextTempScalar(value ? 1.0 : 0.0), false};
}

// The rebuilt text of a computed name: program variables replaced, upper case.
vstring rebuiltName(const Symbol& symbol) {
    vstring text(symbol.name);
    if (runningHandler != nullptr) {
        runningHandler->substituteBraces(text);
        runningHandler->substitutePercents(text);
    }
    upperText(text);
    text.trim();
    return text;
}

} // namespace

// ---- values ------------------------------------------------------------------

void releaseEvalResult(EvalResult& result) {
    releaseEvalValue(result);
}

bool isNumericValue(const object* value) {
    if (value == nullptr) return false;
    if (value->typeCode() == TypeScalar) return true;
    const vstring* s = asString(value);
    return s != nullptr && isNumberText(s->text());
}

double valueAsNumber(const object* value) {
    if (value != nullptr && value->typeCode() == TypeScalar)
        return static_cast<const Scalar*>(value)->value;
    const vstring* s = asString(value);
    if (s != nullptr && isNumberText(s->text())) return parseNumberWithCommas(s->text());
    raiseErrorIfNone(err::NonNumericalArgument);
    return NA;
}

const char* valueAsString(const object* value) {
    const vstring* s = asString(value);
    return s != nullptr ? s->text() : "";
}

// ---- operand rules -----------------------------------------------------------

namespace {

// The error of an operand of the wrong type, by operator.
struct OperandErrorRow {
    int op;
    int code;
};
constexpr OperandErrorRow OperandErrorRows[] = {
    {OperandOp::FunctionOperand, err::SentToFunctionOperatingOn},
    {OperandOp::FunctionArgument, err::SentToFunctionExpecting},
    {'*', err::MultipliedBy},
    {OperandOp::Kronecker, err::MultipliedBy},
    {'+', err::AddedTo},
    {'-', err::SubtractedFrom},
    {'/', err::DividedBy},
    {'=', err::AssignedTo},
    {'^', err::RaisedTo},
    {OperandOp::Convert, err::ConvertedTo},
};

} // namespace

void raiseOperandTypeError(int op, int leftType, int rightType, const char* leftName,
                           const char* rightName) {
    int code = 0;
    for (const OperandErrorRow& row : OperandErrorRows)
        if (row.op == op) {
            code = row.code;
            break;
        }
    // The comparisons share one message.
    if (code == 0 && op >= NodeKind::GreaterEqual && op <= NodeKind::And) code = err::ComparedWith;
    if (code == 0) return;
    raiseOperandTypesError(code, leftType, rightType, leftName, rightName, op == '-');
}

int checkArgumentType(Node* /*node*/, const object* value, int requiredType, bool atLeast,
                      int expectedType) {
    if (errorPending() || value == nullptr) return 0;
    const int type = value->typeCode();
    if (atLeast ? type >= requiredType : type == requiredType) return 1;
    const char* name = asString(value) != nullptr ? "" : objectName(value);
    raiseOperandTypeError(OperandOp::FunctionArgument, type,
                          expectedType == 45 ? requiredType : expectedType, name, "");
    return 0;
}

EvalResult copyMatrixOperand(Node* /*node*/, object* operand) {
    if (errorPending() || operand == nullptr) return {};
    BaseMatrix* made = nullptr;
    switch (operand->typeCode()) {
    case TypeSym:
        if (auto* m = dynamic_cast<TriangularMatrix*>(operand))
            made = new TriangularMatrix(static_cast<const nobject&>(*m));
        break;
    case TypeMatrix:
        if (auto* m = dynamic_cast<Matrix*>(operand))
            made = new Matrix(static_cast<const nobject&>(*m));
        break;
    case TypeVector:
        if (auto* m = dynamic_cast<Vector*>(operand))
            made = new Vector(static_cast<const nobject&>(*m));
        break;
    case TypeSeries:
        if (auto* m = dynamic_cast<series*>(operand)) made = new series(*m);
        break;
    default:
        break;
    }
    if (made == nullptr) {
        const char* name = asString(operand) != nullptr ? "" : objectName(operand);
        raiseOperandTypeError(OperandOp::FunctionOperand, operand->typeCode(), TypeMatrix, name,
                              "");
        return {};
    }
    if (errorPending()) {
        made->discard();
        return {};
    }
    return {made, true};
}

// ---- arguments ---------------------------------------------------------------

EvalResult evaluateArgument(Node* node, int n, bool required) {
    if (errorPending() || node == nullptr) return {};
    if (node->argumentCount() <= n) {
        if (required) {
            vstring first("Required argument ");
            first.append(decimalText(n + 1));
            raiseErrorArgs(err::Missing, first, vstring());
        }
        return {};
    }
    return evaluateNode(node->child(n));
}

double evaluateNumericArgument(Node* node, int n, double defaultValue, bool required) {
    if (errorPending()) return defaultValue;
    EvalResult r = evaluateArgument(node, n, required);
    if (r.value == nullptr) return defaultValue;
    const double x = valueAsNumber(r.value);
    releaseEvalResult(r);
    return errorPending() ? defaultValue : x;
}

// ---- dispatch ----------------------------------------------------------------

namespace {

bool isFunctionWord(int kind) {
    using namespace BuiltinCode;
    return (kind >= FillRBeta && kind <= FillRWeib) || (kind >= Abs && kind <= ObsSmpl) ||
           (kind >= RBeta && kind <= Val) || (kind >= Cholesky && kind <= Permute) ||
           (kind >= Elem && kind <= IsObject);
}

// The most arguments any function word or fill statement takes.
constexpr int MaxFunctionArguments = 4;

using ValueHandler = EvalValue (*)(int code, EvalValue* arguments, int count);

// Evaluates the node's arguments in order and hands them to the handler. A
// count above `maximum` raises 216 before any argument is evaluated, so an
// argument with side effects (a draw) runs only for a call that can proceed.
EvalResult evalWithHandler(Node* node, int maximum, ValueHandler handler) {
    const int count = node->argumentCount();
    if (count > maximum) return failWith(err::TooManyArguments);
    EvalValue arguments[MaxFunctionArguments];
    for (int i = 0; i < count && !errorPending(); ++i)
        arguments[i] = evaluateArgument(node, i, true);
    if (errorPending()) {
        for (int i = 0; i < count; ++i)
            releaseEvalResult(arguments[i]);
        return {};
    }
    return handler(node->kind, arguments, count);
}

EvalResult evalBuiltinWord(Node* node, int arity) {
    static constexpr ValueHandler handlers[] = {evalBuiltin<0>, evalBuiltin<1>, evalBuiltin<2>,
                                                evalBuiltin<3>, evalBuiltin<4>};
    return evalWithHandler(node, arity, handlers[arity]);
}

EvalResult evalFillStatement(Node* node, int parameters) {
    static constexpr ValueHandler handlers[] = {evalRandomFill<0>, evalRandomFill<1>,
                                                evalRandomFill<2>};
    return evalWithHandler(node, parameters + 1, handlers[parameters]);
}

EvalResult invalidNode(int kind) {
    vstring second("node type(");
    second.append(decimalText(kind));
    second.appendChar(')');
    raiseErrorArgs(err::InvalidParseTreeNode, vstring(), second);
    return {};
}

} // namespace

EvalResult evaluateNode(Node* node) {
    if (errorPending()) return {};
    if (node == nullptr) return {};
    const int kind = node->kind;
    // The kinds of this switch are no matrix word's code, so the words are
    // tried only for the other kinds.
    switch (kind) {
    case '*':
    case '+':
    case '-':
    case '/':
    case '^':
    case OperandOp::Kronecker:
        return evalArithmetic(node);
    case NodeKind::Assignment:
        return evalAssignment(node);
    case NodeKind::Number:
        return evalNumberLiteral(node);
    case NodeKind::Indexing:
        return evalElementReference(node);
    case NodeKind::String:
        return evalStringLiteral(node);
    case NodeKind::Name:
        return evalName(node);
    case NodeKind::ScalarMember:
    case NodeKind::MatrixMember:
    case NodeKind::Member2:
        return evalMemberNode(node);
    case NodeKind::LineEquals:
        return evalShow(node);
    case NodeKind::SizedDeclaration:
        return evalSizedDeclaration(node);
    case NodeKind::Empty:
        return {};
    case TableStatementCode::SetCell:
        return evalSetCell(node);
    case TableStatementCode::SetLine:
        return evalSetLine(node);
    case TableStatementCode::SetColWidth:
        return evalSetColWidth(node);
    default:
        break;
    }
    if (EvalResult matrixResult; evalMatrixWord(node, matrixResult)) return matrixResult;
    if ((kind >= NodeKind::GreaterEqual && kind <= NodeKind::Not) || kind == 1204)
        return evalLogical(node);
    // The fill statements come from the program table, whose codes 600 to
    // 629 the expression table does not use for draws.
    if (const int parameters = randomFillArity(kind); parameters >= 0)
        return evalFillStatement(node, parameters);
    if (const int arity = builtinArity(kind); arity >= 0) return evalBuiltinWord(node, arity);
    if (EvalResult result; evalValueFunction(node, result)) return result;
    if (isFunctionWord(kind)) return failWith(err::NotYetImplemented);
    return invalidNode(kind);
}

// ---- literals and names ------------------------------------------------------

EvalResult evalNumberLiteral(Node* node) {
    if (errorPending()) return {};
    return {nextTempScalar(node->value), false};
}

EvalResult evalStringLiteral(Node* node) {
    if (errorPending()) return {};
    auto* text = new vstring();
    if (node->data != nullptr) {
        const vstring& name = node->data->name;
        // The symbol's name is the literal between "SLITERAL*" and "*".
        constexpr int Prefix = 9;
        if (name.length() > Prefix) text->assignPart(name, Prefix, name.length() - Prefix - 1);
    }
    if (errorPending()) {
        delete text;
        return {};
    }
    return {text, true};
}

EvalResult evalName(Node* node) {
    if (errorPending()) return {};
    Symbol* symbol = node->data;
    if (symbol == nullptr) return invalidNode(node->kind);
    const bool typed = node->subtype != NodeKind::Name;

    if (symbol->type == SymbolNumberVariable) {
        if (typed) {
            raiseErrorArgs(err::IllegalOrReservedName, symbol->name, vstring());
            return {};
        }
        if (node->flag != 0) symbol->flags |= SymbolHoldsNumber;
        if ((symbol->flags & SymbolHoldsNumber) == 0 || symbol->valueObject == nullptr) {
            raiseErrorArgs(err::NotDefined, symbol->name, vstring());
            return {};
        }
        return {symbol->valueObject, false};
    }
    if (symbol->type == SymbolStringVariable) {
        if (typed) {
            raiseErrorArgs(err::IllegalOrReservedName, symbol->name, vstring());
            return {};
        }
        if (symbol->valueObject == nullptr) return failWith(6);
        return {symbol->valueObject, false};
    }

    const bool computed = symbol->type == SymbolComputedName || symbol->extra != 0;
    if (!computed && symbol->cachedObject != nullptr) {
        // The object this name found last in the current workfile, without
        // making the name's text again (the loop of a program reads it on
        // every pass).
        workfile* wf = currentWorkfile();
        if (wf != nullptr && symbol->cachedWorkfile == wf) {
            nobject* found = symbol->cachedObject;
            if (checkDeclaredType(found, node->subtype) != 0) return {found, false};
            if (pendingErrorCode() == 72) {
                vstring name(symbol->name);
                upperText(name);
                name.trim();
                raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
            }
            return {};
        }
    }
    vstring name(symbol->name);
    upperText(name);
    name.trim();
    if (computed) {
        // A name whose variables make it a number is that number; it needs
        // no workfile, as it names no object.
        name = rebuiltName(*symbol);
        if (errorPending()) return {};
        if (!name.empty() && isNumberText(name.text()))
            return {nextTempScalar(parseNumberWithCommas(name.text())), false};
    }
    if (requireWorkfile() != 0) return {};
    workfile* wf = currentWorkfile();
    nobject* found = nullptr;
    if (symbol->cachedObject != nullptr && symbol->cachedWorkfile == wf)
        found = symbol->cachedObject;
    if (computed && found != nullptr && compareText(objectName(found), name.text()) != 0)
        found = nullptr;
    if (found == nullptr && !name.empty()) {
        if (checkObjectName(name, true) != 0) return {};
        found = wf->findObject(name.text(), TypeObject, false);
        if (errorPending()) return {};
    }
    if (found != nullptr) {
        if (checkDeclaredType(found, node->subtype) == 0) {
            if (pendingErrorCode() == 72)
                raiseErrorArgs(err::ExistsWithDifferentType, name, vstring());
            return {};
        }
        symbol->cachedObject = found;
        symbol->cachedWorkfile = wf;
        return {found, false};
    }
    if (name.empty()) {
        raiseErrorArgs(err::EmptySubstitution, symbol->name, vstring());
        return {};
    }
    if (node->flag != 0) return declareNamedObject(node);
    raiseErrorArgs(err::NotDefined, name, vstring());
    return {};
}

// ---- element references ------------------------------------------------------

namespace {

// A 1-based index as a 0-based int; NA, infinities and numbers whose index
// the int range (less one, so that index + 1 still fits) cannot hold become
// -1, which every index check refuses.
int zeroBasedIndex(double x) {
    if (isNA(x) || !std::isfinite(x)) return -1;
    const double t = std::trunc(x);
    if (t < -2147483646.0 || t > 2147483647.0) return -1;
    return static_cast<int>(t) - 1;
}

} // namespace

bool checkWrittenIndex(const nvMatrix& target, double i, double j, int& row, int& column) {
    row = zeroBasedIndex(i);
    column = zeroBasedIndex(j);
    if (errorPending()) return false;
    if (target.checkIndex(column, row, 1) != 0 && !errorPending()) return true;
    // The check names the index it was handed, in its own form: one number,
    // or "(row,column)".
    if (pendingErrorCode() == err::NotValidIndex) {
        vstring written;
        if (pendingError.argument1.text()[0] == '(') {
            written.appendChar('(');
            written.append(numberToString(i));
            written.appendChar(',');
            written.append(numberToString(j));
            written.appendChar(')');
        } else {
            written.assign(numberToString(i));
        }
        pendingError.argument1.assign(written);
    }
    return false;
}

EvalResult evalElementReference(Node* node) {
    if (errorPending() || tooManyArguments(node, 3)) return {};
    const int count = node->argumentCount();
    const double i = evaluateNumericArgument(node, 1, 1, true);
    const double j = evaluateNumericArgument(node, 2, 1, false);
    EvalResult target = evaluateArgument(node, 0, true);
    if (errorPending()) {
        releaseEvalResult(target);
        return {};
    }
    object* value = target.value;
    if (value == nullptr) return {};
    const int type = value->typeCode();
    EvalResult result;
    if (type == TypeGroup && count == 2) {
        const int row = zeroBasedIndex(i);
        auto* group = dynamic_cast<var_list*>(value);
        if (group == nullptr || row < 0 || row >= group->count()) {
            raiseErrorArgs(err::InvalidCoefficientOrMatrixIndex, vstring(), numberToString(i));
        } else if (group->entryAt(row).offset == 0) {
            result = {group->memberAt(row), false};
        } else {
            workfile* wf = currentWorkfile();
            nobject* made =
                wf != nullptr ? wf->findOrMakeAutoSeries(group->memberName(row), true, false, false)
                              : nullptr;
            if (made == nullptr && !errorPending()) raiseError(err::NotYetImplemented);
            // The lagged series stays in the workfile's list of formula
            // series, which keeps it for later references; it is not ours.
            result = {made, false};
        }
    } else if (type >= TypeCoefList && type != TypeString) {
        auto* m = dynamic_cast<nvMatrix*>(value);
        if (m == nullptr) {
            raiseError(err::NotYetImplemented);
        } else if (int row = 0, column = 0; checkWrittenIndex(*m, i, j, row, column)) {
            result = {nextTempScalar(m->cellValueOrNA(column, row)), false};
        }
    } else if (type == TypeTable) {
        // A cell of a table is the text it shows, empty for a blank cell.
        auto* table = dynamic_cast<Table*>(value);
        const int row = zeroBasedIndex(i);
        const int column = zeroBasedIndex(j);
        if (table == nullptr) {
            raiseError(err::NotYetImplemented);
        } else if (table->checkIndex(column, row, 1) != 0 && !errorPending()) {
            auto* text = new vstring();
            table->getCellText(column, row, 0, *text);
            result = {text, true};
        }
    } else if (type == TypeString) {
        const char* written = "";
        if (Node* object = node->child(0); object != nullptr && object->data != nullptr)
            written = object->data->name.text();
        raiseErrorTexts(err::StringElementAccess, "", written);
    } else {
        const double x = valueAsNumber(value);
        if (!errorPending()) result = {nextTempScalar(x), false};
    }
    releaseEvalResult(target);
    if (errorPending()) releaseEvalResult(result);
    return result;
}

// ---- show --------------------------------------------------------------------

EvalResult evalShow(Node* node) {
    if (errorPending() || tooManyArguments(node, 1)) return {};
    EvalResult argument = evaluateArgument(node, 0, true);
    if (errorPending() || argument.value == nullptr) {
        releaseEvalResult(argument);
        return {};
    }
    if (const vstring* s = asString(argument.value)) {
        if (screenUpdatesOn()) {
            if (s->empty()) {
                setStatusLine(vstring("Empty string"), true);
            } else {
                vstring line("String = ");
                line.append(*s);
                setStatusLine(line, true);
            }
        }
    } else if (auto* named = dynamic_cast<nobject*>(argument.value)) {
        named->show(0, 1);
        // A window that shows a made object keeps it; one that failed to
        // open keeps nothing, and the object is released below.
        if (!errorPending() && argument.value->typeCode() != TypeScalar) argument.owned = false;
    }
    if (argument.owned) {
        releaseEvalResult(argument);
        return {};
    }
    if (errorPending()) return {};
    argument.owned = false;
    return argument;
}

// ---- relations and logic -----------------------------------------------------

EvalResult evalLogical(Node* node) {
    if (errorPending() || tooManyArguments(node, 2)) return {};
    const int token = node->kind;
    const bool unary = token == NodeKind::Not || token == 1204;
    LogicalOperand left = readLogicalOperand(node, 0);
    LogicalOperand right;
    if (!unary && !errorPending()) right = readLogicalOperand(node, 1);
    EvalResult result;
    const object* l = left.result.value;
    const object* r = right.result.value;
    if (!errorPending() && l != nullptr) {
        const int leftType = l->typeCode();
        const int rightType = r != nullptr ? r->typeCode() : 0;
        if (isMatrixKind(l) && !left.numeric) {
            if (!isRelation(token)) {
                raiseError(err::LogicalFunctionsNotAvailable);
            } else if (r != nullptr && right.numeric) {
                result = truthValue(matrixRelation(token, *dynamic_cast<const BaseMatrix*>(l),
                                                   nullptr, right.number));
            } else if (isMatrixKind(r)) {
                const bool holds = matrixRelation(token, *dynamic_cast<const BaseMatrix*>(l),
                                                  dynamic_cast<const BaseMatrix*>(r), 0);
                if (!errorPending()) result = truthValue(holds);
            } else {
                raiseOperandTypeError(token, leftType, rightType, "", "");
            }
        } else if (left.numeric &&
                   (leftType == TypeScalar || (r != nullptr && r->typeCode() == TypeScalar))) {
            if (token == NodeKind::Not)
                result = truthValue(left.number == 0 || isNA(left.number));
            else if (token == 1204)
                result = truthValue(isNA(left.number));
            else if (r != nullptr && right.numeric)
                result = truthValue(numberRelation(token, left.number, right.number));
            else
                raiseOperandTypeError(token, leftType, rightType, "", "");
        } else if (const vstring* ls = asString(l)) {
            if (token == NodeKind::Not) {
                result = truthValue(ls->empty());
            } else if (token == 1204) {
                result = truthValue(false);
            } else if (const vstring* rs = asString(r)) {
                result = truthValue(textRelation(token, *ls, *rs));
            } else {
                raiseOperandTypeError(token, leftType, rightType, "", "");
            }
        } else {
            result = truthValue(false);
        }
    }
    releaseEvalResult(left.result);
    releaseEvalResult(right.result);
    if (errorPending()) return {};
    return result;
}

// ---- arithmetic --------------------------------------------------------------

EvalResult evalArithmetic(Node* node) {
    if (errorPending() || tooManyArguments(node, 2)) return {};
    const int op = node->kind;
    EvalResult right = evaluateArgument(node, 1, true);
    const bool rightNumeric = !errorPending() && isNumericValue(right.value);
    const double rightNumber = rightNumeric ? valueAsNumber(right.value) : NA;
    EvalResult left = evaluateArgument(node, 0, true);
    EvalResult result;
    if (!errorPending() && left.value != nullptr && right.value != nullptr) {
        const bool leftNumeric = isNumericValue(left.value);
        const double leftNumber = leftNumeric ? valueAsNumber(left.value) : NA;
        const int leftType = left.value->typeCode();
        const int rightType = right.value->typeCode();
        const bool leftScalar = leftType == TypeScalar;
        const bool rightScalar = rightType == TypeScalar;
        const bool leftMatrix = isMatrixKind(left.value);
        const bool rightMatrix = isMatrixKind(right.value);
        if ((leftScalar && rightNumeric) || (rightScalar && leftNumeric)) {
            const double x = scalarArithmetic(op, leftNumber, rightNumber);
            if (!errorPending()) result = {nextTempScalar(x), false};
        } else if (leftMatrix && rightNumeric) {
            if (op == '^')
                raiseOperandTypeError(op, leftType, rightType, "", "");
            else
                result = matrixScalarOp(node, left.value, rightNumber,
                                        op == OperandOp::Kronecker ? '*' : op);
        } else if (leftNumeric && rightMatrix) {
            if (op == '*' || op == OperandOp::Kronecker)
                result = matrixScalarOp(node, right.value, leftNumber, '*');
            else
                raiseOperandTypeError(op, leftType, rightType, "", "");
        } else if (leftMatrix && rightMatrix) {
            result = evalMatrixPair(op, left.value, right.value);
        } else if (op == '+' && asString(left.value) != nullptr &&
                   asString(right.value) != nullptr) {
            auto* joined = new vstring(*asString(left.value));
            joined->append(*asString(right.value));
            result = {joined, true};
        } else {
            raiseOperandTypeError(op, leftType, rightType, "", "");
        }
    }
    releaseEvalResult(left);
    releaseEvalResult(right);
    if (errorPending()) releaseEvalResult(result);
    return result;
}
