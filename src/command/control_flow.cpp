// control_flow.cpp - IF, FOR, WHILE, EXITLOOP, STOP and GOTO of a running program.
//
// Compile time: every flow-of-control statement gets a `FlowRecord`. An
// opening line (IF, FOR, WHILE, CALL, SUBROUTINE) records its own number and
// the number of its first body line; a closing line (ELSE, ENDIF, NEXT,
// WEND, ENDSUB, and the record after each CALL) searches backward for the
// nearest open opener it accepts (kept in lists of open openers, one per
// kind of closer) and fixes the jump targets of both, so that at run time no
// line is searched for. `checkBlocks` then sends STOP and GOTO
// past the last record, lets a subroutine definition be jumped over, and
// refuses an ELSE that no ENDIF closed.
//
// Run time: the handler's flow stack holds the open loops and the call
// entries (an IF entry lives only while its line runs). Entering a block
// pushes a copy of the opener's flow record; testing it decides between the
// first body line and the line after the block; NEXT steps the loop
// variable, WEND tests again. A flow line first lets the message pump run
// when the coarse clock has moved on since the last flow line that did (the
// first flow line of a run always does), so a user break (Ctrl-C in a
// headless run) stops a long loop between lines within a clock tick or so,
// and a fast loop does not spend its time pumping. The clock itself is
// asked at every flow line while lines are slow, and at every second, fourth
// ... up to sixteenth flow line while many of them pass within a tick. A
// block whose condition, bounds or step fails is left as if its condition
// were false, so the error is met once.
#include "command/line_runner.h"

#include "command/command_dispatch.h"
#include "command/command_text.h"
#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "command/program_variables.h"
#include "command/scalar_line.h"
#include "core/error_codes.h"
#include "core/na.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "numeric/scalar.h"
#include "platform/clock.h"

#include <climits>

namespace {

// The scalar a FOR line's counter node gives, as evaluateArgument would
// give it, found directly for a number program variable that holds its
// number (the node's value then needs no walk of the tree); null for any
// other counter, which is then evaluated.
Scalar* directCounter(const Node* tree) {
    const Node* variable = tree->child(0);
    if (variable == nullptr || variable->kind != NodeKind::Name ||
        variable->subtype != NodeKind::Name || variable->data == nullptr)
        return nullptr;
    const Symbol& symbol = *variable->data;
    // A number variable's value is a Scalar, its own or an argument's.
    if (symbol.type != SymbolNumberVariable || (symbol.flags & SymbolHoldsNumber) == 0 ||
        symbol.valueObject == nullptr)
        return nullptr;
    return static_cast<Scalar*>(symbol.valueObject);
}

bool isLoopType(int type) {
    return type == FlowFor || type == FlowForString || type == FlowWhile;
}

} // namespace

const char* flowTypeName(int type) {
    if (type < 0 || type > 19) return "";
    return linePrefixTable[type + 4];
}

// ---- compile time ----------------------------------------------------------------

// The lists of open openers a closing line of a type searches, newest
// last: one list for each kind of closer (ENDIF takes an open IF or ELSE,
// ELSE only an open IF), so that finding the nearest open opener costs no
// walk back over the lines between.
std::vector<int>* ExecutionHandler::openBlocksFor(int closer) {
    switch (closer) {
    case FlowReturnFromCall:
        return &openBlocks_.calls;
    case FlowElse:
        return &openBlocks_.ifs;
    case FlowEndif:
        return &openBlocks_.ifsAndElses;
    case FlowEndsub:
        return &openBlocks_.subroutines;
    case FlowNext:
        return &openBlocks_.fors;
    case FlowWend:
        return &openBlocks_.whiles;
    default:
        return nullptr;
    }
}

void ExecutionHandler::noteOpenBlock(int number, int type) {
    switch (type) {
    case FlowCall:
        openBlocks_.calls.push_back(number);
        break;
    case FlowIf:
        openBlocks_.ifs.push_back(number);
        openBlocks_.ifsAndElses.push_back(number);
        break;
    case FlowElse:
        openBlocks_.ifsAndElses.push_back(number);
        break;
    case FlowSubroutine:
        openBlocks_.subroutines.push_back(number);
        break;
    case FlowFor:
    case FlowForString:
        openBlocks_.fors.push_back(number);
        break;
    case FlowWhile:
        openBlocks_.whiles.push_back(number);
        break;
    default:
        break;
    }
}

void ExecutionHandler::addFlowLine(LineRecord&& record, int type) {
    const int number = lineCount() + 1;
    record.flow = std::make_unique<FlowRecord>();
    record.flow->type = type;
    record.flow->next = number + 1;
    record.flow->line = number;
    appendLine(std::move(record));
    noteOpenBlock(number, type);
}

void ExecutionHandler::closeFlowBlock(LineRecord&& record, int type) {
    const int number = lineCount() + 1;
    record.kind = LineNothing;
    record.flow = std::make_unique<FlowRecord>();
    FlowRecord& closer = *record.flow;
    closer.type = type;
    closer.target = number + 1;
    appendLine(std::move(record));
    // The nearest opener still open that this closer accepts, short of the
    // last subroutine's end: blocks never reach across it. Openers closed
    // meanwhile leave their lists as they come to the top.
    int found = 0;
    if (std::vector<int>* open = openBlocksFor(type)) {
        while (!open->empty() && line(open->back()).flow->closed != 0)
            open->pop_back();
        if (!open->empty() && open->back() > lastEndsubLine_) found = open->back();
    }
    if (type == FlowElse) noteOpenBlock(number, FlowElse);
    if (type == FlowEndsub) lastEndsubLine_ = number;
    FlowRecord& closing = *lines_[static_cast<std::size_t>(number - 1)].flow;
    if (found == 0) {
        vstring where;
        if (currentRoutine_ != 0) {
            where.assignText(" inside ");
            where.append(currentRoutineName());
        }
        raiseErrorArgs(err::OutsideLoopOrIf, vstring(flowTypeName(type)), where);
        return;
    }
    FlowRecord& opener = *lines_[static_cast<std::size_t>(found - 1)].flow;
    opener.target = closing.target;
    closing.next = opener.next;
    opener.closed = 1;
    if (type != FlowElse) closing.closed = 1;
    if (type != FlowEndsub) closing.line = opener.line;
    if (type == FlowEndsub) {
        if (currentRoutine_ >= 1 && currentRoutine_ <= routineCount())
            routines_[static_cast<std::size_t>(currentRoutine_ - 1)].lastLine = number;
        currentRoutine_ = 0;
    }
}

void ExecutionHandler::checkBlocks() {
    const int count = lineCount();
    for (int n = 1; n <= count && !errorPending(); ++n) {
        FlowRecord* flow = record(n).flow.get();
        if (flow == nullptr) continue;
        switch (flow->type) {
        case FlowStop:
        case FlowGoto:
            flow->target = count + 1;
            break;
        case FlowGotoSub:
            if (n < count && record(n + 1).flow) flow->target = record(n + 1).flow->target;
            break;
        case FlowElse:
        case FlowEndif:
            if (flow->closed == 0) {
                vstring where("at \"");
                where.append(trimString(lineText(flow->line)));
                where.appendChar('"');
                raiseErrorArgs(err::StatementUnterminated, vstring(flowTypeName(flow->type)),
                               where);
            }
            break;
        default:
            break;
        }
    }
}

// ---- run time ----------------------------------------------------------------------

void ExecutionHandler::popFlow() {
    if (!flow_.empty()) flow_.pop_back();
}

void ExecutionHandler::runFlowRecord(int n) {
    LineRecord& r = record(n);
    // CALL, FOR, IF, WHILE, GOTO and STOP lines are parsed before their flow
    // record runs; a GOTO with anything after it is no statement.
    if (r.kind == LineExpression && !r.tree) {
        compileLine(n, nullptr);
        if (errorPending() && r.flow->type == FlowGoto && pendingErrorCode() == err::SyntaxError) {
            clearError();
            raiseErrorArgs(err::NotDefinedOrIllegalCommand, vstring("GOTO"), vstring());
        }
        if (errorPending()) {
            leaveFailedBlock(*r.flow);
            return;
        }
    }
    executeFlowLine(n);
}

bool ExecutionHandler::pumpDue() {
    if (--pumpCountdown_ > 0) return false;
    const std::int64_t now = platform::coarseMilliseconds();
    if (now == lastPumpTick_) {
        // The lines are fast: the clock is asked less often.
        if (pumpStride_ < MaxPumpStride) pumpStride_ *= 2;
        pumpCountdown_ = pumpStride_;
        return false;
    }
    // The clock moved: the messages are pumped, and slow lines soon have
    // the clock asked at each of them again.
    lastPumpTick_ = now;
    if (pumpStride_ > 1) pumpStride_ /= 2;
    pumpCountdown_ = pumpStride_;
    return true;
}

void ExecutionHandler::executeFlowLine(int n) {
    if (pumpDue() && pumpMessages() != 0) return;
    LineRecord& r = record(n);
    const FlowRecord& flow = *r.flow;
    switch (flow.type) {
    case FlowExitloop:
        exitLoop();
        break;
    case FlowCall:
    case FlowSubroutine:
        callRoutine(n);
        break;
    case FlowReturnFromCall:
        raiseError(err::InternalError);
        break;
    case FlowElse:
    case FlowEndif:
    case FlowGoto:
    case FlowGotoSub:
    case FlowStop:
        currentLine_ = flow.target;
        break;
    case FlowEndsub:
    case FlowReturn:
        returnFromRoutine();
        break;
    case FlowFor:
    case FlowForString:
    case FlowIf:
    case FlowWhile:
        enterBlock(n);
        testBlock();
        break;
    case FlowNext:
    case FlowWend: {
        // The innermost open loop must be the one this line closes; blocks
        // that overlap (an ENDIF between a FOR and its NEXT) can bring the
        // flow here without it.
        const FlowEntry* top = flow_.empty() ? nullptr : &flow_.back();
        if (top == nullptr || top->record.line != flow.line) {
            raiseErrorArgs(err::OutsideLoopOrIf, vstring(flowTypeName(flow.type)), vstring());
            break;
        }
        const Scalar* counter = flow.type == FlowNext ? stepLoop(flow.line) : nullptr;
        testBlock(counter);
        break;
    }
    default:
        raiseError(err::InternalError);
        break;
    }
    if (errorPending()) leaveFailedBlock(flow);
}

// An error in the condition, the bounds or the step of a block (IF, FOR,
// WHILE, and the test at NEXT and WEND) is reported once: the flow goes on
// as if the condition were false, past the block or to its ELSE, and the
// block's entry leaves the flow stack. Running the line again would raise
// the same error at every pass.
void ExecutionHandler::leaveFailedBlock(const FlowRecord& flow) {
    switch (flow.type) {
    case FlowFor:
    case FlowForString:
    case FlowIf:
    case FlowWhile:
    case FlowNext:
    case FlowWend:
        break;
    default:
        return;
    }
    if (flow.closed == 0 && flow.type != FlowNext && flow.type != FlowWend) return;
    if (!flow_.empty() && flow_.back().record.line == flow.line) popFlow();
    currentLine_ = flow.target;
}

void ExecutionHandler::enterBlock(int n) {
    if (errorPending()) return;
    LineRecord& r = record(n);
    FlowRecord& flow = *r.flow;
    if (flow.closed == 0) {
        raiseErrorArgs(err::StatementUnterminated, vstring(flowTypeName(flow.type)), vstring());
        return;
    }
    if (!r.tree) compileLine(n, nullptr);
    if (errorPending()) return;
    Node* tree = r.tree;
    if (tree == nullptr) {
        raiseError(err::InternalError);
        return;
    }
    const bool words =
        flow.type == FlowForString || (flow.type == FlowFor && tree->child(0) != nullptr &&
                                       tree->child(0)->kind == NodeKind::String);
    if (words) {
        flow.type = FlowForString;
        FlowEntry entry;
        entry.record = flow;
        EvalResult name = evaluateArgument(tree, 0, true);
        if (name.value)
            entry.names.assignUpper(trimString(vstring(valueAsString(name.value))).text());
        releaseEvalResult(name);
        EvalResult list = evaluateArgument(tree, 1, true);
        if (list.value) entry.values.assignText(valueAsString(list.value));
        releaseEvalResult(list);
        // The words may come from string variables ("FOR %w %list").
        substituteBraces(entry.values);
        substitutePercents(entry.values);
        flow_.push_back(std::move(entry));
        stepLoop(n);
        return;
    }
    FlowEntry entry;
    entry.record = flow;
    if (flow.type == FlowFor) {
        Node* variable = tree->child(0);
        if (variable && variable->kind == NodeKind::Name && variable->data &&
            variable->data->type == SymbolNumberVariable)
            variable->data->flags |= SymbolHoldsNumber;
        EvalResult counter = evaluateArgument(tree, 0, true);
        const bool scalar = counter.value && counter.value->typeCode() == TypeScalar;
        releaseEvalResult(counter);
        if (errorPending()) return;
        if (!scalar) {
            raiseError(err::IllegalLoopCounter);
            return;
        }
        // End and step are read once, before the start value is assigned.
        entry.end = evaluateNumericArgument(tree, 2, 0, true);
        entry.step = evaluateNumericArgument(tree, 3, 1, false);
        const double start = evaluateNumericArgument(tree, 1, 0, true);
        if (errorPending()) return;
        // An NA bound or step never ends the loop: the loop is refused and
        // the flow goes past its NEXT, even when errors are allowed to go on.
        const char* naPart = isNA(start)        ? "as FOR start value"
                             : isNA(entry.end)  ? "as FOR end value"
                             : isNA(entry.step) ? "as FOR step"
                                                : nullptr;
        if (naPart != nullptr) {
            raiseErrorTexts(err::MissingValueFound, "", naPart);
            currentLine_ = flow.target;
            return;
        }
        EvalResult again = evaluateArgument(tree, 0, true);
        if (again.value && again.value->typeCode() == TypeScalar)
            static_cast<Scalar*>(again.value)->value = start;
        releaseEvalResult(again);
        if (errorPending()) return;
    }
    flow_.push_back(std::move(entry));
}

void ExecutionHandler::testBlock(const Scalar* counter) {
    if (errorPending() || flow_.empty()) return;
    FlowEntry& entry = flow_.back();
    const int a = entry.record.line;
    LineRecord& opener = record(a);
    bool done = false;
    if (entry.record.type == FlowForString) {
        done = entry.names.empty();
    } else {
        if (!opener.tree) compileLine(a, nullptr);
        if (errorPending()) return;
        if (entry.record.type == FlowFor) {
            if (counter == nullptr) counter = directCounter(opener.tree);
            const double v = counter != nullptr ? counter->value
                                                : evaluateNumericArgument(opener.tree, 0, 0, true);
            if (errorPending()) return;
            if (isNA(v)) {
                // A counter set to NA in the body: the loop stops here.
                vstring part("as FOR counter");
                const Node* variable = opener.tree->child(0);
                if (variable && variable->kind == NodeKind::Name && variable->data) {
                    part.appendChar(' ');
                    part.append(variable->data->name);
                }
                raiseErrorArgs(err::MissingValueFound, vstring(), part);
                done = true;
            } else {
                done = entry.step > 0 ? v > entry.end : v < entry.end;
            }
        } else {
            const double c = evaluateNumericArgument(opener.tree, 0, 0, true);
            if (errorPending()) return;
            done = c == 0 || isNA(c);
        }
    }
    const bool isIf = entry.record.type == FlowIf;
    currentLine_ = done ? entry.record.target : entry.record.next;
    if (done || isIf) popFlow();
    // A line with program variables in its text is compiled again for the
    // next test, with the variables' values then.
    if (opener.needsSubstitution) freeLineParseTree(opener.tree);
}

const Scalar* ExecutionHandler::stepLoop(int n) {
    if (errorPending() || flow_.empty()) return nullptr;
    FlowEntry& entry = flow_.back();
    if (entry.record.type == FlowForString) {
        command values(entry.values);
        values.setPosition(entry.valuesPosition);
        // Every word assigned: the test ends the loop.
        if (trimString(values.remainder()).empty()) {
            entry.names.clear();
            return nullptr;
        }
        command names(entry.names);
        while (!errorPending()) {
            vstring name(names.nextField());
            if (name.empty()) break;
            vstring word(values.nextField());
            setStringVariable(name, word);
        }
        entry.valuesPosition = values.position();
        return nullptr;
    }
    // The counter found at the last step serves while the opener's tree is
    // the one it was found through.
    if (entry.counter != nullptr && entry.counterTrees == freedLineTreeCount) {
        entry.counter->value += entry.step;
        return entry.counter;
    }
    LineRecord& opener = record(n);
    if (!opener.tree) compileLine(n, nullptr);
    if (errorPending() || !opener.tree) return nullptr;
    if (Scalar* direct = directCounter(opener.tree)) {
        entry.counter = direct;
        entry.counterTrees = freedLineTreeCount;
        direct->value += entry.step;
        return direct;
    }
    EvalResult counter = evaluateArgument(opener.tree, 0, true);
    if (counter.value && counter.value->typeCode() == TypeScalar)
        static_cast<Scalar*>(counter.value)->value += entry.step;
    releaseEvalResult(counter);
    return nullptr;
}

// The passes of a numeric FOR loop whose body is number assignments that
// run from their compiled form (command/scalar_line.h) go round here rather
// than through runLines: the body's lines, then the NEXT through stepLoop
// and testBlock, with the messages pumped when pumpDue says so, as
// executeFlowLine does. What each assignment does besides storing its
// number (the modified marks and the status line) is done for the last
// pass only, in the order the lines last ran, whenever the passes stop or
// the messages are pumped, so what is marked and shown is what line-by-line
// running leaves, with the clock and the status line asked once instead of
// at every pass. The passes stop at the end of the loop, at an error, at a
// break and before any line that does not run from its compiled form,
// which runLines then runs.
//
// Between two pumps of the messages nothing runs but these lines and the
// counter's step, and none of them adds, removes, renames or re-types an
// object or changes the workfile or its page: the lines' names and the
// counter are resolved once for those passes (bindScalarLine) and again
// after each pump, when anything may have changed.
int ExecutionHandler::runCompiledPasses(int next) {
    constexpr int MaxBodyLines = 16;
    if (flow_.empty() || errorPending()) return 0;
    const FlowEntry& entry = flow_.back();
    const int first = entry.record.next;
    const int opener = entry.record.line;
    const int count = next - first;
    if (entry.record.type != FlowFor || currentLine_ != first || count < 1 || count > MaxBodyLines)
        return 0;
    Node* trees[MaxBodyLines];
    for (int i = 0; i < count; ++i) {
        const LineRecord& r = record(first + i);
        if (r.flow || r.tree == nullptr || !r.classified || r.needsSubstitution || r.kind != LineExpression ||
            !hasScalarLine(r.tree))
            return 0;
        trees[i] = r.tree;
    }
    // The marks left undone, in the order the lines ran: from line `from`
    // on. They belong to lines that ran before any error now pending, and
    // are made as they were then (a pending error puts the screen updates
    // on).
    auto finish = [&](int from) {
        const bool failed = errorPending();
        PendingError saved;
        if (failed) {
            saved = pendingError;
            clearError();
        }
        for (int k = 0; k < count; ++k)
            finishScalarLine(trees[(from + k) % count]);
        if (failed) pendingError = saved;
    };
    // Whether every line's names are bound, and the counter that the NEXT
    // steps here when stepLoop would step the one it found last.
    bool bound = false;
    Scalar* counter = nullptr;
    auto bind = [&]() {
        bound = false;
        counter = nullptr;
        for (int i = 0; i < count; ++i)
            if (!bindScalarLine(trees[i])) return;
        bound = true;
        const FlowEntry& top = flow_.back();
        const LineRecord& r = record(opener);
        if (top.record.line == opener && top.counter != nullptr && top.counterTrees == freedLineTreeCount &&
            r.tree != nullptr && !r.needsSubstitution)
            counter = top.counter;
    };
    bind();
    // A bound line leaves no result: what dropping it would leave.
    if (bound) dropCompiledLineResult();
    // A stop, a RUN of another program or an EXIT comes from a line that
    // is not one of these, or from the messages: it is looked for before
    // the first pass and after each pump.
    bool lookForStop = true;
    for (;;) {
        if (lookForStop && (errorLog.stopCode != 0 || chained_ || exitPending())) break;
        lookForStop = false;
        for (int i = 0; i < count; ++i) {
            if (bound ? !runBoundScalarLine(trees[i]) : !runScalarLineDeferred(trees[i], lastLineResult)) {
                finish(i);
                currentLine_ = first + i;
                return 0;
            }
            if (!bound) dropCompiledLineResult();
            if (errorPending()) {
                finish(i + 1);
                currentLine_ = first + i + 1;
                return first + i;
            }
        }
        currentLine_ = next;
        if (pumpDue()) {
            finish(0);
            if (pumpMessages() != 0) return errorPending() ? next : 0;
            if (flow_.empty()) return 0;
            bind();
            lookForStop = true;
        }
        if (counter != nullptr) {
            // stepLoop and testBlock for a counter that goes on: the step,
            // and the test that sends the flow round again. The end of the
            // loop and an NA counter are testBlock's.
            const FlowEntry& top = flow_.back();
            counter->value += top.step;
            const double v = counter->value;
            if (!isNA(v) && !(top.step > 0 ? v > top.end : v < top.end)) {
                currentLine_ = first;
                continue;
            }
            testBlock(counter);
        } else {
            testBlock(stepLoop(opener));
        }
        if (errorPending()) {
            finish(0);
            leaveFailedBlock(*record(next).flow);
            return next;
        }
        if (currentLine_ != first || flow_.empty() || flow_.back().record.line != opener) break;
    }
    finish(0);
    return 0;
}

// EXITLOOP leaves the innermost loop and the IF blocks open inside it. Outside
// any loop it is an error reported once: the flow stack stays as it is and
// the run goes on with the next line, as after a failed block condition,
// so that a run that lets errors go on does not meet the same line again.
void ExecutionHandler::exitLoop() {
    std::size_t loop = flow_.size();
    while (loop > 0 && flow_[loop - 1].record.type == FlowIf)
        --loop;
    if (loop > 0 && isLoopType(flow_[loop - 1].record.type)) {
        currentLine_ = flow_[loop - 1].record.target;
        flow_.erase(flow_.begin() + static_cast<std::ptrdiff_t>(loop - 1), flow_.end());
        return;
    }
    raiseError(err::BreakOutsideFlowControl);
    ++currentLine_;
}
