// subroutines.cpp - SUBROUTINE, CALL, RETURN and ENDSUB of a running program.
//
// The compile step registers each subroutine (`declareRoutine`) with its
// first body line; ENDSUB's matching gives it its last line. A CALL line
// evaluates its arguments, pushes a call entry on the flow stack and a frame
// on the call stack, frees the trees of the subroutine's lines (each call
// compiles them again, so their names find this call's parameters), jumps
// to the first body line and binds the arguments: strings and !-numbers by
// pointing the parameter's symbol at the argument's value object, every
// other object by an alias under the parameter's name. So every argument is
// passed by reference. RETURN and ENDSUB pop the frame and every flow entry
// down to the call entry, which ends the loops open inside the subroutine.
//
// Calls nest at most `ExecutionHandler::MaxCallDepth` deep. The language
// itself sets no limit; this one keeps a runaway recursion from exhausting
// memory and ends it with a clear error instead.
#include "command/subroutines.h"

#include "command/command_text.h"
#include "command/evaluator.h"
#include "command/line_runner.h"
#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "core/engine_services.h"
#include "core/error_codes.h"
#include "core/names.h"
#include "core/number_format.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/text_utils.h"
#include "numeric/scalar.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <cstring>

namespace {

// Most routines a program may define, and most parameters of one.
constexpr int MaxRoutines = 4000;
constexpr int MaxParameters = 20;

struct ArgumentTypeWord {
    const char* word;
    int code;
};

constexpr ArgumentTypeWord ArgumentTypeWords[] = {
    {"COEF", 1401},   {"COEFFICIENT", 1401}, {"VECTOR", 1402}, {"EQUATION", 1403},
    {"GRAPH", 1404},  {"GROUP", 1405},       {"MATRIX", 1406}, {"MODEL", 1407},
    {"POOL", 1410},   {"ROWVECTOR", 1413},   {"SCALAR", 1414}, {"SERIES", 1415},
    {"SAMPLE", 1416}, {"STRING", 1417},      {"SYM", 1418},    {"SYMMETRICMATRIX", 1418},
    {"SYSTEM", 1419}, {"TABLE", 1420},       {"TEXT", 1421},   {"VAR", 1422},
};

int argumentTypeCode(const vstring& word) {
    for (const ArgumentTypeWord& entry : ArgumentTypeWords)
        if (std::strcmp(entry.word, word.text()) == 0) return entry.code;
    return 0;
}

// The type word code of an argument's value.
int argumentTypeOf(const object* value) {
    if (value == nullptr) return 0;
    if (value->typeCode() == TypeString) return SymbolStringVariable;
    const auto* named = dynamic_cast<const nobject*>(value);
    return named ? objectTypeWordCode(*named) : SymbolUntypedObject;
}

// The subroutine's name in a SUBROUTINE or CALL text: the word after the
// first one, up to a blank or an operator character; with LOCAL before it
// the next word. Sets local when LOCAL was there.
vstring routineNameOf(const vstring& text, bool* local, command* rest) {
    command words(text);
    words.nextToken(' ', true);
    auto nextName = [&words] {
        int p = words.position();
        while (p < words.length() && isTextBlank(words[p]))
            ++p;
        words.setPosition(p);
        return upperTrimmed(words.nextWord());
    };
    vstring name = nextName();
    if (local) *local = false;
    if (std::strcmp(name.text(), "LOCAL") == 0) {
        if (local) *local = true;
        name = nextName();
    }
    if (rest) *rest = command(vstring(words.remainder()));
    return name;
}

// Splits the text inside one pair of parentheses at its top-level commas.
std::vector<vstring> splitParameters(const vstring& inside) {
    std::vector<vstring> parts;
    const char* s = inside.text();
    int depth = 0;
    bool quoted = false;
    int start = 0;
    for (int i = 0; i <= inside.length(); ++i) {
        const char c = i < inside.length() ? s[i] : ',';
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth <= 0) {
            parts.emplace_back(s + start, i - start);
            start = i + 1;
        }
    }
    return parts;
}

} // namespace

object* resolveObjectAlias(object* item) {
    // Aliases of aliases are followed; a chain longer than the deepest
    // nesting of calls can only be a loop.
    for (int hops = 0; item != nullptr && item->typeCode() == TypeObjectAlias; ++hops) {
        if (hops > ExecutionHandler::MaxCallDepth + 1) return nullptr;
        item = static_cast<NobjectAlias*>(item)->target();
    }
    return item;
}

CallFrame::CallFrame() = default;

CallFrame::~CallFrame() {
    for (LocalObjects& scope : localLists) {
        if (scope.wf && scope.wf->localList == scope.objects) scope.wf->localList = nullptr;
        objectList::destroyWithObjects(scope.objects);
    }
    if (boundWorkfile && boundWorkfile->frameList == aliases) boundWorkfile->frameList = nullptr;
    objectList::destroyWithObjects(aliases);
    for (EvalValue& argument : arguments)
        releaseEvalResult(argument);
}

// ---- compile time ----------------------------------------------------------------

void ExecutionHandler::declareRoutine() {
    if (errorPending() || lines_.empty()) return;
    bool local = false;
    vstring name = routineNameOf(sourceLineText(lines_.back()), &local, nullptr);
    if (routineCount() >= MaxRoutines) {
        raiseError(err::TooManySubroutines);
        return;
    }
    Routine routine;
    routine.name = name;
    routine.program = lines_.back().program;
    routine.firstLine = lineCount() + 1;
    routine.local = local;
    routines_.push_back(std::move(routine));
    currentRoutine_ = routineCount();
}

vstring ExecutionHandler::currentRoutineName() const {
    if (currentRoutine_ < 1 || currentRoutine_ > routineCount()) return vstring("Subroutine");
    const vstring& name = routines_[static_cast<std::size_t>(currentRoutine_ - 1)].name;
    return name.empty() ? vstring("Subroutine") : name;
}

void ExecutionHandler::compileParameterList(int n, const vstring& text) {
    LineRecord& r = record(n);
    command rest;
    routineNameOf(text, nullptr, &rest);
    vstring list = trimString(rest);
    vstring shown(displayLineText(n));
    std::vector<vstring> parameters;
    if (!list.empty()) {
        const int last = list.length() - 1;
        if (list[0] != '(' || list[last] != ')') {
            vstring called(shown);
            called.appendText(" called");
            raiseErrorArgs(err::SubroutineParameterMismatch, list, called);
            return;
        }
        parameters = splitParameters(midString(list, 2, last - 1));
    }
    if (static_cast<int>(parameters.size()) > MaxParameters) {
        raiseError(err::TooManyArguments);
        return;
    }
    Node* node = new Node(NodeKind::ParameterList);
    for (const vstring& parameter : parameters) {
        if (errorPending()) break;
        command words(parameter);
        vstring type = upperTrimmed(words.nextToken());
        vstring name = upperTrimmed(words.nextToken());
        const int code = argumentTypeCode(type);
        if (code == 0) {
            vstring where(type);
            where.appendText(" defined by ");
            where.append(shown);
            raiseErrorArgs(err::InvalidTypeForCreate,
                           name.empty() ? vstring("Local variable") : name, where);
            break;
        }
        if (name.empty()) {
            vstring word(type);
            for (int c = 1; c < word.length(); ++c)
                if (word[c] >= 'A' && word[c] <= 'Z')
                    word[c] = static_cast<char>(word[c] - 'A' + 'a');
            vstring where("name in ");
            where.append(shown);
            where.appendText(" called");
            raiseErrorArgs(err::Missing, word, where);
            break;
        }
        if (code == SymbolStringVariable && !isValidVariableName(name, StringVariableName, true)) {
            raiseErrorArgs(err::NotValidStringOrScalarName, name, vstring());
            break;
        }
        Symbol* symbol = declareVariable(name, 0);
        if (errorPending() || symbol == nullptr) break;
        Node* item = new Node(NodeKind::Name);
        item->data = symbol;
        item->subtype = code;
        node->addArgument(item);
    }
    if (errorPending()) {
        delete node;
        return;
    }
    r.tree = node;
}

// ---- calls -------------------------------------------------------------------------

SymbolTable& ExecutionHandler::activeVariables() {
    if (!calls_.empty() && calls_.back()->localVariables) return *calls_.back()->localVariables;
    return *variables_;
}

void ExecutionHandler::freeRoutineTrees(const Routine& routine) {
    const int last = routine.lastLine > 0 ? routine.lastLine : lineCount();
    for (int k = routine.firstLine - 1; k >= 1 && k <= last && k <= lineCount(); ++k)
        freeLineParseTree(record(k).tree);
}

void ExecutionHandler::clearParameterCaches(int parameterLine) {
    if (parameterLine < 1 || parameterLine > lineCount()) return;
    Node* list = record(parameterLine).tree;
    if (list == nullptr) return;
    for (int i = 0; i < list->argumentCount(); ++i) {
        Node* item = list->child(i);
        if (item && item->data) {
            item->data->cachedObject = nullptr;
            item->data->cachedWorkfile = nullptr;
        }
    }
}

void ExecutionHandler::callRoutine(int n) {
    LineRecord& r = record(n);
    if (r.flow->type == FlowSubroutine) {
        // A definition is entered only by a call; otherwise it is passed over.
        currentLine_ = r.flow->target;
        return;
    }
    const int returnLine = r.flow->target;
    const vstring name = routineNameOf(sourceLineText(r), nullptr, nullptr);
    if (callDepth() >= MaxCallDepth) {
        vstring text("Subroutine calls nested more than ");
        text.append(intToString(MaxCallDepth));
        text.appendText(" deep at ");
        text.append(name);
        raiseErrorArgs(err::MessageInArgument, text, vstring());
        setErrorLogStop(err::MessageInArgument);
        return;
    }
    const int index = [&] {
        for (int k = routineCount(); k >= 1; --k)
            if (std::strcmp(routines_[static_cast<std::size_t>(k - 1)].name.text(), name.text()) ==
                0)
                return k;
        return 0;
    }();
    if (index == 0) {
        raiseErrorArgs(err::NotASubroutine, name, vstring());
        return;
    }
    std::vector<EvalValue> arguments;
    Node* tree = r.tree;
    for (int i = 0; tree && i < tree->argumentCount() && !errorPending(); ++i) {
        EvalValue value = evaluateArgument(tree, i, true);
        // The evaluator's temporary scalars are reused: keep a copy.
        if (value.value && isTempScalar(value.value)) {
            value.value = new Scalar(*static_cast<Scalar*>(value.value));
            value.owned = true;
        }
        arguments.push_back(value);
    }
    if (errorPending()) {
        for (EvalValue& argument : arguments)
            releaseEvalResult(argument);
        return;
    }
    const int keepLine = currentLine_;
    const int keepRoutine = currentRoutine_;
    FlowEntry entry;
    entry.record = *r.flow;
    flow_.push_back(std::move(entry));
    auto frame = std::make_unique<CallFrame>();
    frame->arguments = std::move(arguments);
    frame->returnLine = returnLine;
    frame->callerRoutine = currentRoutine_;
    frame->routine = index;
    calls_.push_back(std::move(frame));
    const Routine& routine = routines_[static_cast<std::size_t>(index - 1)];
    freeRoutineTrees(routine);
    currentLine_ = routine.firstLine;
    currentRoutine_ = index;
    if (routine.local) markLocal();
    bindArguments(calls_.back()->arguments);
    if (!errorPending()) return;
    // A call that fails to bind leaves no frame behind: the CALL line is
    // where the program stands.
    popCallFrame();
    while (!flow_.empty() && flow_.back().record.type != FlowCall)
        popFlow();
    popFlow();
    freeRoutineTrees(routine);
    currentLine_ = keepLine;
    currentRoutine_ = keepRoutine;
    syncWorkfileScope();
}

void ExecutionHandler::markLocal() {
    CallFrame& frame = *calls_.back();
    frame.local = true;
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    if (!frame.localVariables) frame.localVariables = std::make_unique<SymbolTable>(1);
    syncWorkfileScope();
}

void ExecutionHandler::bindArguments(std::vector<EvalValue>& arguments) {
    if (errorPending()) return;
    const int parameterLine = currentLine_ - 1;
    if (!record(parameterLine).tree) compileLine(parameterLine, nullptr);
    Node* list = record(parameterLine).tree;
    if (errorPending() || list == nullptr) return;
    const int m = list->argumentCount();
    const int k = static_cast<int>(arguments.size());
    if (k < m) {
        raiseError(err::MoreArgumentsRequired);
        return;
    }
    if (k > m) {
        raiseError(err::TooManyArguments);
        return;
    }
    CallFrame& frame = *calls_.back();
    frame.aliases = new objectList(MaxParameters, false);
    frame.argumentVariables = std::make_unique<SymbolTable>(1);
    frame.boundWorkfile = currentWorkfile();
    if (frame.boundWorkfile) frame.boundWorkfile->frameList = frame.aliases;
    for (int i = 0; i < m && !errorPending(); ++i) {
        Node* parameter = list->child(i);
        Symbol* symbol = parameter->data;
        symbol->cachedObject = nullptr;
        symbol->cachedWorkfile = nullptr;
        object* value = arguments[static_cast<std::size_t>(i)].value;
        if (argumentTypeOf(value) != parameter->subtype) {
            vstring where("at argument ");
            where.append(intToString(i + 1));
            raiseErrorArgs(err::TypeMismatch, vstring(), where);
            break;
        }
        const bool number = value->typeCode() == TypeScalar && symbol->name[0] == '!';
        if (value->typeCode() == TypeString || number) {
            Symbol* bound = frame.argumentVariables->find(symbol->name);
            if (bound == nullptr)
                bound = frame.argumentVariables->add(symbol->name, number ? SymbolNumberVariable
                                                                          : SymbolStringVariable);
            if ((bound->flags & SymbolArgument) == 0) delete bound->valueObject;
            bound->flags |= SymbolArgument;
            if (number) bound->flags |= SymbolHoldsNumber;
            bound->valueObject = value;
            continue;
        }
        if (requireWorkfile() != 0) break;
        vstring aliasName(leftString(symbol->name, 24));
        if (checkObjectName(aliasName, true) != 0) break;
        auto* target = dynamic_cast<nobject*>(value);
        frame.aliases->insert(new NobjectAlias(aliasName, target), true);
    }
}

void ExecutionHandler::returnFromRoutine() {
    if (calls_.empty()) {
        if (!errorPending()) raiseError(err::InvalidReturn);
        return;
    }
    CallFrame& frame = *calls_.back();
    if (!errorPending() && frame.routine >= 1 && frame.routine <= routineCount()) {
        const Routine& routine = routines_[static_cast<std::size_t>(frame.routine - 1)];
        const int parameterLine = routine.firstLine - 1;
        if (!record(parameterLine).tree) compileLine(parameterLine, nullptr);
        clearParameterCaches(parameterLine);
        freeRoutineTrees(routine);
    }
    currentRoutine_ = frame.callerRoutine;
    currentLine_ = frame.returnLine;
    popCallFrame();
    while (!flow_.empty() && flow_.back().record.type != FlowCall)
        popFlow();
    popFlow();
    syncWorkfileScope();
}

void ExecutionHandler::popCallFrame() {
    if (calls_.empty()) return;
    // Symbols of the frame's tables may be cached by the names of objects
    // the frame is about to destroy; nothing keeps them after this. The
    // objects that go with the frame (its local objects, its aliases) were
    // reached only while it was on top, through its own tables and the
    // global one: the frames below need not be searched for them, which
    // keeps a deep recursion's returns from costing its depth each.
    std::unique_ptr<CallFrame> frame = std::move(calls_.back());
    calls_.pop_back();
    const std::size_t keepFloor = releaseFloor_;
    releaseFloor_ = calls_.size();
    frame.reset();
    releaseFloor_ = keepFloor;
    if (workfile* wf = currentWorkfile()) {
        variables_->forgetWorkfile(wf);
        if (!calls_.empty() && calls_.back()->localVariables)
            calls_.back()->localVariables->forgetWorkfile(wf);
    }
}

void ExecutionHandler::syncWorkfileScope() {
    workfile* wf = currentWorkfile();
    if (wf == nullptr) return;
    if (calls_.empty()) {
        wf->localList = nullptr;
        wf->frameList = nullptr;
        return;
    }
    CallFrame& frame = *calls_.back();
    objectList* local = nullptr;
    for (LocalObjects& scope : frame.localLists)
        if (scope.wf == wf) local = scope.objects;
    if (local == nullptr && frame.local) {
        // A local subroutine still reaches the workfile's coefficient vector
        // and residual series.
        nobject* coefficients = wf->findObject("C", 0, false);
        nobject* residuals = wf->findObject("RESID", 0, false);
        local = new objectList(20, true);
        if (coefficients) local->insert(new NobjectAlias(vstring("C"), coefficients), true);
        if (residuals) local->insert(new NobjectAlias(vstring("RESID"), residuals), true);
        frame.localLists.push_back({wf, local});
        if (!frame.localVariables) frame.localVariables = std::make_unique<SymbolTable>(1);
    }
    wf->localList = local;
    if (frame.boundWorkfile == wf) wf->frameList = frame.aliases;
}

void ExecutionHandler::dropWorkfile(const workfile* wf) {
    for (auto& frame : calls_) {
        if (frame->boundWorkfile == wf) frame->boundWorkfile = nullptr;
        for (LocalObjects& scope : frame->localLists)
            if (scope.wf == wf) scope.wf = nullptr;
    }
}

bool ExecutionHandler::releaseObject(object* named) {
    auto* item = dynamic_cast<nobject*>(named);
    for (std::size_t k = releaseFloor_; k < calls_.size(); ++k) {
        CallFrame* frame = calls_[k].get();
        if (item && frame->localVariables) frame->localVariables->forgetObject(item);
        if (item && frame->argumentVariables) frame->argumentVariables->forgetObject(item);
        for (int i = 0; frame->aliases && i < frame->aliases->count; ++i) {
            auto* alias = static_cast<NobjectAlias*>(frame->aliases->at(i));
            if (alias && alias->target() == named) alias->setTarget(nullptr);
        }
    }
    return false;
}
