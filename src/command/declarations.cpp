// declarations.cpp - declarations of matrix-language objects and assignments to objects and cells.
//
// `declareNamedObject` makes the object a type word names (a 1 x 1 matrix,
// a vector of one element, a scalar holding 0 ...) and enters it in the
// current workfile under the name; `checkDeclaredType` decides whether an
// existing object agrees with a type word. The two node handlers work on
// values the evaluator supplies: `evalSizedDeclaration` resizes the object
// its name node finds or creates, and `evalAssignment` copies a value into a
// whole object, into one cell, or into a program variable. Indexes arrive
// 1-based from the language and are made 0-based here. Every step returns
// at once while an error is pending, and an owned source is released on
// every path.
#include "command/declarations.h"

#include "command/command_interpreter.h"
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "core/dependency.h"
#include "command/program_variables.h"
#include "command/table_statements.h"
#include "core/na.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "workfile/series_conversions.h"
#include "numeric/matrix.h"
#include "numeric/scalar.h"
#include "core/shell_services.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// The name text of an object value; "" for strings and unnamed objects.
const char* valueName(const object* value) {
    if (!value || value->typeCode() == TypeString) return "";
    return value->nameText();
}

// The object name a name node stands for: the symbol's name, rebuilt from
// its program-variable parts for a computed name, upper-cased.
vstring declaredName(const Symbol& symbol) {
    vstring text(symbol.name);
    if (symbol.extra != 0 && runningHandler) {
        runningHandler->substituteBraces(text);
        runningHandler->substitutePercents(text);
    }
    vstring upper;
    upper.assignUpper(text.text());
    upper.trim();
    return upper;
}

// A new object of the type word, or null with the error raised.
nobject* makeDeclaredObject(int word, const vstring& name) {
    switch (word) {
    case DeclarationWord::Coef:
        return new coefficient(1);
    case DeclarationWord::Vector:
        return new Vector(1, 0, 1);
    case DeclarationWord::RowVector:
        return new Vector(1, 0, 0);
    case DeclarationWord::Matrix:
        return new Matrix(1, 1);
    case DeclarationWord::Scalar:
        return new Scalar(0.0);
    case DeclarationWord::Sym:
        return new TriangularMatrix(1);
    case DeclarationWord::Table:
        return makeDeclaredTable();
    case DeclarationWord::None:
        raiseErrorArgs(err::NotDefinedOrIllegalCommand, name, vstring());
        return nullptr;
    default:
        raiseErrorArgs(err::InvalidTypeForCreate, name, vstring(std::to_string(word).c_str()));
        return nullptr;
    }
}

// Shows "NAME" + suffix on the status line while screen updates are on.
void showOutcome(const char* name, const char* suffix) {
    if (!screenUpdatesOn()) return;
    vstring text(name);
    text.appendText(suffix);
    setStatusLine(text, true);
}

// A size written by the user as an int; NA, infinities and values beyond the
// int range are error 19, the rest is truncated toward zero. Negative and
// zero sizes are left for the matrix classes to refuse.
int sizeArgument(double value) {
    if (errorPending()) return 0;
    if (isNA(value) || !std::isfinite(value) ||
        std::fabs(value) > double(std::numeric_limits<int>::max())) {
        raiseError(err::MatrixSizeError);
        return 0;
    }
    return static_cast<int>(value);
}

// The symbol of an assignment target: its own, or for a sized declaration
// that of its name node.
const Symbol* targetSymbol(const Node* target) {
    if (!target) return nullptr;
    if (target->data) return target->data;
    const Node* nameNode = target->child(0);
    return nameNode ? nameNode->data : nullptr;
}

bool isProgramVariable(const Symbol* symbol) {
    return symbol && (symbol->type == SymbolNumberVariable || symbol->type == SymbolStringVariable);
}

// Resizes a matrix-kind object to the sizes of a sized declaration.
void resizeDeclared(nvMatrix& target, int rows, int columns) {
    switch (target.typeCode()) {
    case TypeVector:
        if (static_cast<BaseMatrix&>(target).isColumnVector())
            target.resize(1, rows, 0.0, 1);
        else
            target.resize(rows, 1, 0.0, 1);
        return;
    case TypeSym:
        target.resize(rows, rows, 0.0, 1);
        return;
    default:
        target.resize(columns, rows, 0.0, 1);
        return;
    }
}

// One cell of a matrix-kind target (column j, row i, as written: 1-based)
// receives the source's number.
void assignElement(Node* node, object* target, object* source, double i, double j) {
    const int type = target->typeCode();
    if (type >= TypeSym) {
        auto* matrix = static_cast<nvMatrix*>(target);
        int row = 0;
        int column = 0;
        if (!checkWrittenIndex(*matrix, i, j, row, column)) return;
        const double value = valueAsNumber(source);
        if (errorPending()) return;
        double* cell = matrix->cellAddress(column, row);
        if (!cell) {
            raiseError(err::NotYetImplemented);
            return;
        }
        *cell = value;
        matrix->markModified();
        // What reads the series (formula series, groups) follows the one
        // observation that changed.
        if (type == TypeSeries) notifyValueChanged(*matrix, row, 1);
        return;
    }
    if (type == TypeTable) {
        assignTableCell(*static_cast<nobject*>(target), *source, i, j);
        return;
    }
    if (type == TypeString) {
        const Node* targetNode = node->child(0);
        const Symbol* symbol = targetSymbol(targetNode);
        raiseErrorArgs(err::StringElementAccess, vstring(),
                       symbol ? symbol->name : vstring());
        return;
    }
    raiseErrorArgs(err::NoIndividualElements, vstring(), vstring(target->nameText()));
}

// The whole target receives the source's value.
void assignWhole(object* target, object* source, bool resizeAllowed) {
    const int type = target->typeCode();
    const int sourceType = source->typeCode();
    auto refuse = [&]() {
        raiseOperandTypeError('=', sourceType, type, valueName(source), valueName(target));
    };
    switch (type) {
    case TypeScalar:
        if (sourceType != TypeScalar) {
            refuse();
            return;
        }
        static_cast<Scalar*>(target)->value = static_cast<Scalar*>(source)->value;
        static_cast<Scalar*>(target)->markModified();
        return;
    case TypeString:
        if (sourceType != TypeString) {
            refuse();
            return;
        }
        static_cast<vstring*>(target)->assign(*static_cast<vstring*>(source));
        return;
    case TypeSeries:
        raiseError(err::SeriesFromMatrix);
        return;
    case TypeSym:
    case TypeMatrix:
    case TypeVector:
    case TypeCoef: {
        auto* matrix = static_cast<nvMatrix*>(target);
        if (sourceType >= TypeSym || sourceType == TypeGroup) {
            workfile* wf = currentWorkfile();
            assignFrom(matrix, static_cast<nobject*>(source), resizeAllowed ? 1 : 0,
                       wf ? wf->currentSample() : nullptr, nullptr, nullptr, 1);
        } else if (sourceType == TypeScalar) {
            matrix->fill(static_cast<Scalar*>(source)->value);
        } else {
            refuse();
            return;
        }
        if (!errorPending()) matrix->markModified();
        return;
    }
    case TypeTable:
        // A table takes a frozen copy of a table.
        assignWholeTable(*static_cast<nobject*>(target), *source);
        return;
    default:
        // Groups, samples and every other object below the matrix kinds
        // take no value through "=".
        refuse();
        return;
    }
}

} // namespace

int checkDeclaredType(const nobject* value, int typeWord) {
    if (errorPending() || !value) return 0;
    // The object type of each type word; a vector agrees with VECTOR when it
    // is a column and with ROWVECTOR when it is a row. Other words agree
    // with every object.
    struct WordType {
        int word;
        int type;
    };
    static constexpr WordType WordTypes[] = {
        {DeclarationWord::Coef, TypeCoef},        {DeclarationWord::Vector, TypeVector},
        {DeclarationWord::RowVector, TypeVector}, {DeclarationWord::Matrix, TypeMatrix},
        {DeclarationWord::Scalar, TypeScalar},    {DeclarationWord::Sym, TypeSym},
        {DeclarationWord::Table, TypeTable},
    };
    const int type = value->typeCode();
    bool agrees = true;
    for (const WordType& w : WordTypes)
        if (w.word == typeWord) agrees = type == w.type;
    if (agrees && type == TypeVector &&
        (typeWord == DeclarationWord::Vector || typeWord == DeclarationWord::RowVector))
        agrees = (static_cast<const BaseMatrix*>(value)->isColumnVector() != 0) ==
                 (typeWord == DeclarationWord::Vector);
    if (agrees) return 1;
    raiseError(err::ExistsWithDifferentType);
    return 0;
}

EvalResult declareNamedObject(Node* nameNode) {
    if (errorPending() || !nameNode || !nameNode->data) return {};
    if (requireWorkfile()) return {};
    Symbol& symbol = *nameNode->data;
    const vstring name = declaredName(symbol);
    if (errorPending()) return {};
    if (name.empty()) {
        raiseErrorArgs(err::EmptySubstitution, symbol.name, vstring());
        return {};
    }
    if (checkObjectName(name, true) != 0) return {};

    nobject* made = makeDeclaredObject(nameNode->subtype, name);
    if (!made) return {};
    if (errorPending() || !made->rename(name, 1, 1) || errorPending()) {
        // Not in the workfile: nobody else holds it.
        delete made;
        return {};
    }

    workfile* wf = currentWorkfile();
    symbol.cachedObject = made;
    symbol.cachedWorkfile = wf;
    const int declaredType = objectTypeWordCode(*made);
    if (symbol.extra == 0) {
        symbol.type = declaredType;
    } else {
        if (symbol.extra == SymbolNewName) symbol.extra = declaredType;
        if (runningHandler) {
            Symbol* rebuilt = runningHandler->findVariable(name);
            if (rebuilt && rebuilt->type == SymbolNewName) rebuilt->type = declaredType;
        }
    }
    showOutcome(made->nameText(), " successfully created");
    return {made, false};
}

EvalResult evalSizedDeclaration(Node* node) {
    if (errorPending() || !node) return {};
    if (node->argumentCount() > 3) {
        raiseError(err::TooManyArguments);
        return {};
    }
    const int rows = sizeArgument(evaluateNumericArgument(node, 1, 1.0, false));
    const int columns = sizeArgument(evaluateNumericArgument(node, 2, 1.0, false));
    if (errorPending()) return {};
    // Sizes the object could never take, and cells the memory cannot hold,
    // are refused before a new name is declared and announced, so a failed
    // declaration leaves nothing behind. The matrix classes check the same
    // sizes again when they resize.
    const Node* nameNode = node->child(0);
    const int word = nameNode && nameNode->flag != 0 ? nameNode->subtype : 0;
    if (word == DeclarationWord::Table) {
        if (rows <= 0 || columns <= 0) {
            raiseError(err::NonPositiveTableDimension);
            return {};
        }
    } else if (word == DeclarationWord::Matrix || word == DeclarationWord::Vector ||
               word == DeclarationWord::RowVector || word == DeclarationWord::Coef ||
               word == DeclarationWord::Sym) {
        // A vector, a row vector, a coefficient vector and a symmetric
        // matrix take the first size alone.
        const bool twoSizes = word == DeclarationWord::Matrix;
        if (rows <= 0 || (twoSizes && columns <= 0)) {
            raiseError(err::NonPositiveMatrixDimension);
            return {};
        }
        const std::int64_t cells = word == DeclarationWord::Sym
                                       ? std::int64_t(rows) * (std::int64_t(rows) + 1) / 2
                                       : std::int64_t(rows) * (twoSizes ? columns : 1);
        if (cells > std::numeric_limits<std::int32_t>::max()) {
            raiseError(err::MatrixSizeError);
            return {};
        }
        if (!dblArray::memoryCanHold(cells)) {
            raiseError(err::OutOfMemory);
            return {};
        }
    }
    EvalResult named = evaluateArgument(node, 0, true);
    if (errorPending() || !named.value) {
        releaseEvalResult(named);
        return {};
    }
    const int type = named.value->typeCode();
    if (type == TypeTable) {
        resizeDeclaredTable(*static_cast<nobject*>(named.value), rows, columns);
    } else if (type >= TypeSym) {
        resizeDeclared(*static_cast<nvMatrix*>(named.value), rows, columns);
    }
    if (errorPending()) {
        releaseEvalResult(named);
        return {};
    }
    showOutcome(named.value->nameText(), " successfully sized");
    return named;
}

EvalResult evalAssignment(Node* node) {
    if (errorPending() || !node) return {};
    const int count = node->argumentCount();
    if (count > 4) {
        raiseError(err::TooManyArguments);
        return {};
    }
    // The target's symbol type as the line was compiled, before evaluating
    // the target declares it.
    const Symbol* symbol = targetSymbol(node->child(0));
    const int compiledType = symbol ? symbol->type : 0;
    const double i = evaluateNumericArgument(node, 2, 1.0, false);
    const double j = evaluateNumericArgument(node, 3, 1.0, false);
    if (errorPending()) return {};
    EvalResult source = evaluateArgument(node, 1, true);
    // Evaluates nothing when the source failed; the completion then
    // releases the source.
    EvalResult target = evaluateArgument(node, 0, true);
    return completeAssignment(node, symbol, compiledType, i, j, source, target);
}

EvalResult completeAssignment(Node* node, const Symbol* symbol, int compiledType, double i,
                              double j, EvalResult source, EvalResult target) {
    if (errorPending() || !source.value || !target.value) {
        releaseEvalResult(source);
        releaseEvalResult(target);
        return {};
    }
    const int count = node->argumentCount();
    if (target.value != source.value) {
        if (count > 2) {
            assignElement(node, target.value, source.value, i, j);
        } else {
            const bool variable = isProgramVariable(symbol);
            bool resizeAllowed = true;
            if (!variable && target.value->isNamedObject()) {
                const nobject* shown = static_cast<const nobject*>(target.value);
                resizeAllowed = !shown->header() || shown->header()->window == nullptr;
            }
            assignWhole(target.value, source.value, resizeAllowed);
            if (!errorPending() && commandInterpreter.programRunning()) {
                // The frame keeps the text even while screen updates are off;
                // it is painted at once when they are on.
                const char* shown = variable ? symbol->name.text() : target.value->nameText();
                setStatusLineParts(shown ? shown : "", " successfully computed", true);
            }
        }
    }
    if (!errorPending() && compiledType == SymbolNewName) {
        if (workfile* wf = currentWorkfile()) wf->setModifiedFlag();
    }
    releaseEvalResult(source);
    if (errorPending()) releaseEvalResult(target);
    return target;
}
