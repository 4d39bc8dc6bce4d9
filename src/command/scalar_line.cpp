// scalar_line.cpp - compiling number assignments to flat steps, and running the steps.
//
// The steps are postfix: each operator's right operand first, then its
// left one, then the operator; a cell's row (and column) first, then the
// cell; an assignment's row and column, then its value. A run keeps the
// numbers on a small stack. A name is resolved at each run exactly as
// evalName finds it when that takes no side effect and raises nothing: a
// number program variable that holds its number, or the object the name
// found last in the current workfile; anything else sends the line back to
// the tree walk, before any step has changed anything.
#include "command/scalar_line.h"

#include "command/command_interpreter.h"
#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "core/na.h"
#include "core/nobject.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "numeric/numeric_container.h"
#include "numeric/scalar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The deepest stack of numbers a compiled line may need.
constexpr int MaxDepth = 32;

bool scalarLinesEnabled = true;

enum class StepKind : std::uint8_t {
    Number,   // pushes the literal
    Name,     // pushes the number of a scalar name
    Cell,     // pops the column (with three arguments) and the row, pushes the cell
    Operator, // pops the left and the right operand, pushes the result
};

struct Step {
    StepKind kind = StepKind::Number;
    int code = 0;               // the operator; for a cell, the node's argument count
    double value = 0;           // the literal
    const Node* name = nullptr; // the name node of a name or a cell's object
};

bool isPlainName(const Node* node) {
    return node != nullptr && node->kind == NodeKind::Name && node->subtype == NodeKind::Name &&
           node->data != nullptr;
}

bool isScalarOperator(int kind) {
    return kind == '+' || kind == '-' || kind == '*' || kind == '/' || kind == '^';
}

// The value evalName gives the name node when it gives one without a side
// effect and without an error: null otherwise.
object* resolveName(const Node* node, const workfile* wf) {
    const Symbol& symbol = *node->data;
    if (symbol.type == SymbolNumberVariable)
        return (symbol.flags & SymbolHoldsNumber) != 0 ? symbol.valueObject : nullptr;
    if (symbol.type == SymbolStringVariable) return nullptr;
    if (symbol.type == SymbolComputedName || symbol.extra != 0) return nullptr;
    if (wf == nullptr || symbol.cachedObject == nullptr || symbol.cachedWorkfile != wf)
        return nullptr;
    return symbol.cachedObject;
}

// The scalar a name gives (resolveName), null when it gives no scalar. A
// number variable's value is always a Scalar (its own or an argument's).
const Scalar* resolveScalar(const Node* node, const workfile* wf) {
    const object* value = resolveName(node, wf);
    if (value == nullptr) return nullptr;
    if (node->data->type != SymbolNumberVariable && value->typeCode() != TypeScalar) return nullptr;
    return static_cast<const Scalar*>(value);
}

} // namespace

// What a step's name stands for during a run of passes (bindScalarLine):
// the number of a name, or the object of a cell with the indexes written
// last and the cell they gave.
struct Slot {
    const double* number = nullptr;
    nvMatrix* matrix = nullptr;
    bool known = false; // i, j and cell hold the last indexes and their cell
    double i = 0;
    double j = 0;
    double* cell = nullptr;
};

struct ScalarLine {
    std::vector<Step> steps;          // the row and column programs, then the value's
    int indexCount = 0;               // how many of row and column are written (0 to 2)
    const Node* sourceName = nullptr; // the value when it is a name alone (it has no steps)
    const Node* target = nullptr;
    // The status line this line set last (setStatusLinePartsAgain).
    std::uint64_t statusMemo = 0;
    // A deferred run gave a whole scalar its number, or a cell its value,
    // and left the marks to finishScalarLine.
    bool effectsPending = false;
    // Set by bindScalarLine: the steps' names (parallel to steps), the
    // value's name, and the target: a whole scalar, or the cells of a
    // matrix or series.
    std::vector<Slot> slots;
    const double* boundSource = nullptr;
    Scalar* boundScalar = nullptr;
    Slot targetCells;

    bool emit(const Node* node, int depth, int& deepest);
};

bool ScalarLine::emit(const Node* node, int depth, int& deepest) {
    if (node == nullptr) return false;
    Step step;
    if (node->kind == NodeKind::Number) {
        step.kind = StepKind::Number;
        step.value = node->value;
    } else if (isPlainName(node)) {
        step.kind = StepKind::Name;
        step.name = node;
    } else if (node->kind == NodeKind::Indexing) {
        const int count = node->argumentCount();
        if (count < 2 || count > 3 || !isPlainName(node->child(0))) return false;
        // The row, then the column, as evalElementReference evaluates them.
        for (int k = 1; k < count; ++k)
            if (!emit(node->child(k), depth + k - 1, deepest)) return false;
        step.kind = StepKind::Cell;
        step.code = count;
        step.name = node->child(0);
    } else if (isScalarOperator(node->kind) && node->argumentCount() == 2) {
        // The right operand first, as evalArithmetic evaluates it.
        if (!emit(node->child(1), depth, deepest) || !emit(node->child(0), depth + 1, deepest))
            return false;
        step.kind = StepKind::Operator;
        step.code = node->kind;
    } else {
        return false;
    }
    if (depth + 1 > deepest) deepest = depth + 1;
    if (deepest > MaxDepth) return false;
    steps.push_back(step);
    return true;
}

void compileScalarLine(Node* tree) {
    if (tree == nullptr || tree->compileTried) return;
    tree->compileTried = true;
    if (tree->kind != NodeKind::Assignment) return;
    const int count = tree->argumentCount();
    if (count < 2 || count > 4 || !isPlainName(tree->child(0))) return;
    auto line = std::make_unique<ScalarLine>();
    line->target = tree->child(0);
    int deepest = 0;
    // The row and column, as evalAssignment evaluates them, stay at the
    // bottom of the stack.
    for (int k = 2; k < count; ++k) {
        if (!line->emit(tree->child(k), line->indexCount, deepest)) return;
        ++line->indexCount;
    }
    const Node* source = tree->child(1);
    if (isPlainName(source))
        line->sourceName = source;
    else if (!line->emit(source, line->indexCount, deepest))
        return;
    tree->compiled = line.release();
}

bool hasScalarLine(const Node* tree) {
    return tree != nullptr && tree->compiled != nullptr;
}

namespace {

// What giving a whole scalar (the target, found through the line's target
// name) its number does besides storing it: in a program the status line
// says so, and the object and its workfile are marked modified; a deferred
// run leaves both to finishScalarLine.
void showAssigned(ScalarLine& line, Scalar* target) {
    if (!commandInterpreter.programRunning()) return;
    const Symbol* symbol = line.target->data;
    const char* shown = symbol->type == SymbolNumberVariable ? symbol->name.text() : target->nameText();
    setStatusLinePartsAgain(shown ? shown : "", " successfully computed", true, line.statusMemo);
}

// The mark of an assignment to the whole target or to one of its cells.
void markAssigned(ScalarLine& line, nobject& target) {
    target.markModified();
    if (line.target->data->type == SymbolNewName) {
        if (workfile* current = currentWorkfile()) current->setModifiedFlag();
    }
}

// The matrix kinds and series: every object of these types is a numeric
// container.
nvMatrix* asCells(object* value) {
    if (value == nullptr) return nullptr;
    const int type = value->typeCode();
    if (type < TypeSym || type > TypeSeries) return nullptr;
    return static_cast<nvMatrix*>(static_cast<nobject*>(value));
}

enum class Outcome : std::uint8_t {
    Ran,        // the steps left the value on the stack
    Failed,     // an error is pending: the line ends there
    Unresolved, // a name did not resolve the simple way: the tree is to be walked
};

// The cell that the written indexes name: the indexes checked as an
// assignment or a reference checks them, unless they are the ones checked
// last for this slot. A bound slot's object keeps its shape while it is
// bound (nothing that runs then adds, removes or resizes an object).
Outcome boundCell(Slot& slot, double i, double j, double*& cell) {
    if (!slot.known || i != slot.i || j != slot.j) {
        int row = 0;
        int column = 0;
        if (!checkWrittenIndex(*slot.matrix, i, j, row, column))
            return errorPending() ? Outcome::Failed : Outcome::Unresolved;
        slot.cell = slot.matrix->cellAddress(column, row);
        slot.i = i;
        slot.j = j;
        slot.known = true;
    }
    cell = slot.cell;
    return Outcome::Ran;
}

// Names resolved at the run, as the tree walk finds them.
struct NamesNow {
    const workfile* wf;
    const double* number(ScalarLine&, std::size_t, const Step& step) const {
        const Scalar* value = resolveScalar(step.name, wf);
        return value != nullptr ? &value->value : nullptr;
    }
    Outcome cell(ScalarLine&, std::size_t, const Step& step, double i, double j, double& x) const {
        const nvMatrix* matrix = asCells(resolveName(step.name, wf));
        if (matrix == nullptr) return Outcome::Unresolved;
        int row = 0;
        int column = 0;
        if (!checkWrittenIndex(*matrix, i, j, row, column))
            return errorPending() ? Outcome::Failed : Outcome::Unresolved;
        x = matrix->cellValueOrNA(column, row);
        return Outcome::Ran;
    }
};

// Names as bindScalarLine resolved them.
struct NamesBound {
    const double* number(ScalarLine& line, std::size_t k, const Step&) const {
        return line.slots[k].number;
    }
    Outcome cell(ScalarLine& line, std::size_t k, const Step&, double i, double j, double& x) const {
        double* cell = nullptr;
        const Outcome outcome = boundCell(line.slots[k], i, j, cell);
        // What cellValueOrNA gives, no error being pending.
        if (outcome == Outcome::Ran) x = cell != nullptr ? *cell : NA;
        return outcome;
    }
};

// Runs the steps on the stack, taking each name's number or cell from
// `names`.
template <class Names>
Outcome runSteps(ScalarLine& line, const Names& names, double* stack, int& top) {
    const std::size_t count = line.steps.size();
    for (std::size_t k = 0; k < count; ++k) {
        const Step& step = line.steps[k];
        switch (step.kind) {
        case StepKind::Number:
            stack[top++] = step.value;
            break;
        case StepKind::Name: {
            const double* value = names.number(line, k, step);
            if (value == nullptr) return Outcome::Unresolved;
            stack[top++] = *value;
            break;
        }
        case StepKind::Cell: {
            const double j = step.code == 3 ? stack[--top] : 1.0;
            const double i = stack[--top];
            double x = 0;
            const Outcome outcome = names.cell(line, k, step, i, j, x);
            if (outcome != Outcome::Ran) return outcome;
            stack[top++] = x;
            break;
        }
        case StepKind::Operator: {
            const double left = stack[--top];
            const double right = stack[--top];
            const double x = scalarArithmetic(step.code, left, right);
            if (errorPending()) return Outcome::Failed;
            stack[top++] = x;
            break;
        }
        }
    }
    return Outcome::Ran;
}

bool runCompiled(Node* tree, EvalValue& result, bool defer);

} // namespace

bool runScalarLine(Node* tree, EvalValue& result) {
    return runCompiled(tree, result, false);
}

bool runScalarLineDeferred(Node* tree, EvalValue& result) {
    return runCompiled(tree, result, true);
}

void finishScalarLine(Node* tree) {
    if (tree == nullptr || tree->compiled == nullptr || !tree->compiled->effectsPending) return;
    ScalarLine& line = *tree->compiled;
    line.effectsPending = false;
    object* target = resolveName(line.target, currentWorkfile());
    if (target == nullptr) return;
    if (line.indexCount > 0) {
        // A cell was given its value (runBoundScalarLine).
        if (nvMatrix* cells = asCells(target)) markAssigned(line, *cells);
        return;
    }
    if (line.target->data->type != SymbolNumberVariable && target->typeCode() != TypeScalar) return;
    auto* scalar = static_cast<Scalar*>(target);
    markAssigned(line, *scalar);
    showAssigned(line, scalar);
}

bool bindScalarLine(Node* tree) {
    if (tree == nullptr || tree->compiled == nullptr || !scalarLinesEnabled) return false;
    ScalarLine& line = *tree->compiled;
    const workfile* wf = currentWorkfile();
    line.slots.assign(line.steps.size(), Slot{});
    for (std::size_t k = 0; k < line.steps.size(); ++k) {
        const Step& step = line.steps[k];
        Slot& slot = line.slots[k];
        if (step.kind == StepKind::Name) {
            const Scalar* value = resolveScalar(step.name, wf);
            if (value == nullptr) return false;
            slot.number = &value->value;
        } else if (step.kind == StepKind::Cell) {
            slot.matrix = asCells(resolveName(step.name, wf));
            if (slot.matrix == nullptr) return false;
        }
    }
    line.boundSource = nullptr;
    if (line.sourceName != nullptr) {
        const Scalar* value = resolveScalar(line.sourceName, wf);
        if (value == nullptr) return false;
        line.boundSource = &value->value;
    }
    object* target = resolveName(line.target, wf);
    line.boundScalar = nullptr;
    line.targetCells = Slot{};
    if (target == nullptr) return false;
    if (line.indexCount == 0) {
        // A number variable's value is always a Scalar.
        if (line.target->data->type != SymbolNumberVariable && target->typeCode() != TypeScalar)
            return false;
        line.boundScalar = static_cast<Scalar*>(target);
        return true;
    }
    // A cell of a series that something follows (a formula, a group, a
    // window) is given its value with the notice of the change at each
    // run: such a line is not bound.
    nvMatrix* cells = asCells(target);
    if (cells == nullptr) return false;
    if (cells->typeCode() == TypeSeries) {
        const ObjectHeader* header = cells->header();
        if (header != nullptr && (header->dependencies != nullptr || header->window != nullptr)) return false;
    }
    line.targetCells.matrix = cells;
    return true;
}

bool runBoundScalarLine(Node* tree) {
    ScalarLine& line = *tree->compiled;
    double stack[MaxDepth];
    int top = 0;
    Outcome outcome = runSteps(line, NamesBound{}, stack, top);
    if (outcome == Outcome::Ran) {
        const double value = line.boundSource != nullptr ? *line.boundSource : stack[top - 1];
        if (line.boundScalar != nullptr) {
            line.boundScalar->value = value;
            line.effectsPending = true;
            return true;
        }
        // One cell, as an element assignment gives it its value; a series
        // bound here has nothing to tell of the change.
        const double i = line.indexCount >= 1 ? stack[0] : 1.0;
        const double j = line.indexCount >= 2 ? stack[1] : 1.0;
        double* cell = nullptr;
        outcome = boundCell(line.targetCells, i, j, cell);
        if (outcome == Outcome::Ran && cell != nullptr) {
            *cell = value;
            line.effectsPending = true;
            return true;
        }
    }
    // An error ends the line; an unresolved cell, or one without storage,
    // sends it to the tree walk, whose element assignment refuses the latter.
    return outcome == Outcome::Failed;
}

namespace {

bool runCompiled(Node* tree, EvalValue& result, bool defer) {
    if (tree == nullptr || tree->compiled == nullptr || !scalarLinesEnabled || errorPending())
        return false;
    ScalarLine& line = *tree->compiled;
    const workfile* wf = currentWorkfile();
    double stack[MaxDepth];
    int top = 0;
    switch (runSteps(line, NamesNow{wf}, stack, top)) {
    case Outcome::Ran:
        break;
    case Outcome::Failed:
        result = {};
        return true;
    case Outcome::Unresolved:
        return false;
    }
    if (line.indexCount == 0 && line.sourceName == nullptr) {
        // A whole scalar receives a number: what completeAssignment does
        // then, without its temporary.
        object* target = resolveName(line.target, wf);
        if (target == nullptr) return false;
        const Symbol* symbol = line.target->data;
        // A number variable's value is always a Scalar; resolveName gives
        // no string variable.
        const bool variable = symbol->type == SymbolNumberVariable;
        if (variable || target->typeCode() == TypeScalar) {
            auto* scalar = static_cast<Scalar*>(target);
            scalar->value = stack[top - 1];
            if (defer) {
                line.effectsPending = true;
            } else {
                markAssigned(line, *scalar);
                showAssigned(line, scalar);
            }
            result = {target, false};
            return true;
        }
    }
    const double i = line.indexCount >= 1 ? stack[0] : 1.0;
    const double j = line.indexCount >= 2 ? stack[1] : 1.0;
    EvalValue source;
    if (line.sourceName != nullptr) {
        source.value = resolveName(line.sourceName, wf);
        if (source.value == nullptr) return false;
    } else {
        source.value = nextTempScalar(stack[top - 1]);
    }
    object* target = resolveName(line.target, wf);
    if (target == nullptr) return false;
    const Symbol* symbol = line.target->data;
    result = completeAssignment(tree, symbol, symbol->type, i, j, source, {target, false});
    return true;
}

} // namespace

void deleteScalarLine(ScalarLine* line) {
    delete line;
}

void setScalarLinesEnabled(bool enabled) {
    scalarLinesEnabled = enabled;
}
