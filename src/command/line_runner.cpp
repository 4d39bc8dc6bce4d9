// line_runner.cpp - the execution handler: classifying, substituting and running lines.
//
// A line is classified by its first word (the target): followed by "." it is
// an object procedure line and goes to the interpreter as "DO_ " and the
// line; followed by "=" it is an assignment, which goes as "GENR " and the
// line when it assigns to an existing series (or to a group written with a
// parenthesised group, or to a function of an existing series such as
// LOG(Y) = X), and is an expression line otherwise; a command word
// makes a command line; a declaration word alone (or with one parenthesised
// group) goes as "NEW " and the line. Whatever is left is an expression line.
// A record is classified on its first run and keeps its kind, except a line
// whose text holds program variables in its words, which is classified and
// substituted again on every run.
#include "command/line_runner.h"

#include "command/command_dispatch.h"
#include "command/command_interpreter.h"
#include "command/command_text.h"
#include "command/evaluator.h"
#include "command/parse_tree.h"
#include "command/parser.h"
#include "command/program_runner.h"
#include "command/program_variables.h"
#include "command/scalar_line.h"
#include "command/scanner.h"
#include "command/subroutines.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/names.h"
#include "core/nobject.h"
#include "core/object_list.h"
#include "core/pending_error.h"
#include "core/shell_services.h"
#include "core/text_utils.h"
#include "expr/compiled_code.h"
#include "workfile/workfile.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cstring>
#include <string>

const char* const linePrefixTable[24] = {
    "",      "DO_ ", "GENR ", "NEW ",      "",       "Exitloop",   "Call",  "Return from call",
    "Else",  "Endif", "Endsub", "For",     "Goto",   "Goto (sub)", "If",    "Next",
    "Repeat", "Return", "Stop", "For (string)", "Subroutine", "Until", "Wend", "While"};

ExecutionHandler* runningHandler = nullptr;
EvalValue lastLineResult;

void dropCompiledLineResult() {
    if (lastLineResult.owned)
        releaseEvalResult(lastLineResult);
    else
        lastLineResult = {};
}

namespace {

// Error codes raised here.

// The longest text a line's source joins or its substitution makes.
constexpr int MaxSubstitutedLength = 65535;

// The deepest nesting of parentheses in a line's text, those inside double
// quotes apart.
int parenthesisDepth(const vstring& text) {
    int depth = 0;
    int deepest = 0;
    bool quoted = false;
    for (int i = 0; i < text.length(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(') deepest = std::max(deepest, ++depth);
        if (c == ')' && depth > 0) --depth;
    }
    return deepest;
}

// The statements a typed line may not start with.
constexpr const char* RefusedTypedWords[] = {"CALL",       "ELSE",  "ENDIF",   "ENDSUB", "FOR",
                                             "GOTO",       "IF",    "INCLUDE", "NEXT",   "STOP",
                                             "SUBROUTINE", "WHILE", "WEND"};

// The part of a typed line held back for joining with the next one.
vstring heldTypedLine;
bool lineContinues = false;

bool isRefusedTypedWord(const vstring& word) {
    for (const char* refused : RefusedTypedWords)
        if (std::strcmp(word.text(), refused) == 0) return true;
    return false;
}

bool endsWithContinuation(const vstring& text) {
    int n = text.length();
    return n >= 2 && text[n - 2] == ' ' && text[n - 1] == '_';
}

// After brace substitution: every "{" left over must open a group of a
// string variable that no table knows, and such a group vanishes.
void checkBraceGroups(vstring& text) {
    while (!errorPending()) {
        int open = text.findChar('{');
        if (open == 0) return;
        int close = text.findChar('}');
        if (close == 0 || close < open) {
            vstring whole(text);
            raiseErrorArgs(err::UnmatchedBraces, vstring(), whole);
            return;
        }
        char after = text[open]; // the character behind "{" (0-based open)
        if (after != '%') {
            vstring inner = upperTrimmed(midString(text, open + 1, close - open - 1));
            raiseErrorArgs(after == '!' ? err::NotDefined : err::NotValidStringOrScalarName, inner,
                           vstring());
            return;
        }
        vstring group(midString(text, open, close - open + 1));
        replaceText(text, group.text(), "");
    }
}

bool isUpperNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// After plain substitution: a "%" followed by letters or digits names a
// string variable that no table knows; it is dropped with its name.
void dropUndefinedPercents(vstring& text) {
    const char* s = text.text();
    const int n = text.length();
    std::string out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (s[i] == '%' && i + 1 < n && isUpperNameChar(s[i + 1])) {
            while (i + 1 < n && isUpperNameChar(s[i + 1]))
                ++i;
            continue;
        }
        out.push_back(s[i]);
    }
    if (static_cast<int>(out.size()) == n) return;
    text = vstring(out.data(), static_cast<int>(out.size()));
}

// The table of command words, and the declaration words of the program table.
bool isCommandWord(const vstring& word) {
    return lookupKeyword(commandKeywords, word) == CommandWordToken;
}

bool isDeclarationWord(const vstring& word) {
    return lookupKeyword(programKeywords, word) == TypeWordToken;
}

// A transformed series on the left, LOG(Y) = X: the target word is no
// object but a function of the series language, and the first name in its
// parenthesised group is a series of the workfile. GENR inverts the left
// side (or says why it cannot); the expression evaluator would only report
// the function word as an unknown name.
bool isTransformedSeriesTarget(const vstring& word, const vstring& text, workfile& wf) {
    const char* w = word.text();
    const bool known = w[0] == '@' ? functionCode(w + 1, true).table != 0
                                   : functionCode(w, false).table != 0 ||
                                         std::strcmp(w, "D") == 0 || std::strcmp(w, "DLOG") == 0;
    if (!known) return false;
    const char* s = text.text();
    const char* open = std::strchr(s, '(');
    if (open == nullptr) return false;
    const char* p = open + 1;
    while (isTextBlank(*p))
        ++p;
    const char* start = p;
    while (*p != '\0' && std::strchr(" \t()*+-/^,=<>", *p) == nullptr)
        ++p;
    if (p == start) return false;
    vstring name = upperTrimmed(vstring(start, static_cast<int>(p - start)));
    nobject* found = wf.findObject(name.text(), 0, false);
    return found != nullptr && found->typeCode() == TypeSeries;
}

} // namespace

// ---- the first word of a line ---------------------------------------------

LineTarget readLineTarget(const vstring& text) {
    LineTarget target;
    command line(text);
    target.word = line.nextTarget(target.stop, target.group);
    target.next = line.position();
    return target;
}

bool needsSubstitution(const char* text, bool embedded) {
    GlobalErrorHolder hold;
    command words(text ? text : "");
    bool found = false;
    while (!found) {
        int before = words.position();
        vstring& word = words.nextToken(' ', false);
        // An unbalanced parenthesis is the line's own fault, found when it runs.
        if (errorPending()) clearError();
        if (word.empty() && words.position() == before) break;
        if (word.empty()) continue;
        if (word.findChar('{') != 0) found = true;
        if (embedded) {
            const char* w = word.text();
            if (std::strchr(w + 1, '!') != nullptr || std::strchr(w + 1, '%') != nullptr)
                found = true;
        }
    }
    return found;
}

// ---- typed lines -------------------------------------------------------------

bool typedLineContinues() {
    return lineContinues;
}

void clearHeldTypedLine() {
    heldTypedLine.clear();
    lineContinues = false;
}

void executeTypedLine(const vstring& text) {
    if (errorPending()) {
        reportError();
        return;
    }
    ExecutionHandler handler;
    if (lineContinues) {
        heldTypedLine.appendChar(' ');
        heldTypedLine.append(text);
    } else {
        heldTypedLine.assign(text);
    }
    trimTextBlanks(heldTypedLine);
    if (endsWithContinuation(heldTypedLine)) {
        lineContinues = true;
        heldTypedLine = leftString(heldTypedLine, heldTypedLine.length() - 2);
        return;
    }
    redrawStatusLine(true);
    vstring line;
    line.takeFrom(heldTypedLine);
    lineContinues = false;
    handler.runTypedLine(line);
}

// ---- the handler ---------------------------------------------------------------

ExecutionHandler::ExecutionHandler()
    : previous_(runningHandler), variables_(std::make_unique<SymbolTable>(1)),
      scanner_(std::make_unique<MyScan>()), parser_(std::make_unique<mp_parse>(ParserDepth)) {
    runningHandler = this;
    resetErrorLog();
}

ExecutionHandler::ExecutionHandler(Program* program)
    : previous_(runningHandler), program_(program),
      variables_(std::make_unique<SymbolTable>(program ? 257 : 1)),
      scanner_(std::make_unique<MyScan>()), parser_(std::make_unique<mp_parse>(ParserDepth)) {
    runningHandler = this;
    resetErrorLog();
}

ExecutionHandler::~ExecutionHandler() {
    if (program_) resetErrorLog();
    flow_.clear();
    while (!calls_.empty())
        popCallFrame();
    syncWorkfileScope();
    ownedPrograms_.clear();
    runningHandler = previous_;
    freeTrees();
    lines_.clear();
}

void ExecutionHandler::freeTrees() {
    for (LineRecord& record : lines_)
        freeLineParseTree(record.tree);
}

void ExecutionHandler::runTypedLine(const vstring& text) {
    errorLog.stopCode = 0;
    int staleExit = 0;
    if (!commandInterpreter.programRunning()) takeExitRequest(staleExit);
    typedText_.assign(text);
    LineTarget target = readLineTarget(typedText_);
    vstring word = upperTrimmed(target.word);
    LineRecord record;
    if (target.stop == '.' || target.stop == '=') {
        record.kind = LineExpression;
    } else if (isCommandWord(word)) {
        record.kind = LineCommand;
    } else if (isRefusedTypedWord(word)) {
        raiseError(err::FlowControlFromCommandLine);
    } else {
        record.kind = LineExpression;
    }
    if (!errorPending()) {
        appendLine(std::move(record));
        runLines();
    }
    reportError();
    resetErrorLog();
    typedText_.clear();
}

void ExecutionHandler::appendLine(LineRecord&& record) {
    lines_.push_back(std::move(record));
}

void ExecutionHandler::runLines() {
    if (errorPending()) return;
    currentLine_ = 1;
    currentRoutine_ = 0;
    lastStopCode_ = 0;
    lastPumpTick_ = INT64_MIN;
    pumpCountdown_ = 1;
    pumpStride_ = 1;
    const bool echo = screenUpdatesOn() && commandInterpreter.programRunning();
    // EXIT ends the run after its line, as the last line would.
    while (!errorPending() && errorLog.stopCode == 0 && !chained_ && !exitPending() &&
           currentLine_ <= lineCount()) {
        int n = currentLine_;
        LineRecord& record = lines_[static_cast<std::size_t>(n - 1)];
        if (record.flow) {
            // Flow lines are never command lines: they need no
            // classification, and their text only for the status line and
            // when they are compiled.
            if (echo) echoRecord(n);
            const bool next = record.flow->type == FlowNext;
            runFlowRecord(n);
            // A loop sent round again may run its passes from compiled lines.
            if (next && !echo && !errorPending()) {
                if (const int failed = runCompiledPasses(n)) n = failed;
            }
        } else if (!echo && record.tree != nullptr && record.classified &&
                   !record.needsSubstitution && record.kind == LineExpression &&
                   runScalarLine(record.tree, lastLineResult)) {
            // A number assignment that needs neither its text nor a new
            // classification ran from its compiled form.
            dropCompiledLineResult();
            ++currentLine_;
        } else {
            runRecord(n, record, echo);
        }
        if (errorPending()) {
            if (commandInterpreter.programRunning()) {
                vstring display(displayLineText(n));
                pendingError.failingCommand.takeFrom(display);
            }
            reportError();
        }
        if (errorLog.stopCode != 0) {
            lastStopCode_ = errorLog.stopCode;
            currentLine_ = lineCount() + 1;
        }
    }
    resetErrorLog();
    currentLine_ = INT_MAX;
}

void ExecutionHandler::runRecord(int n, LineRecord& record, bool echo) {
    {
        vstring text;
        if (!record.tree || echo || record.needsSubstitution || !record.classified)
            text.assign(sourceLineText(record));
        if (errorPending()) {
            // The statement could not be read whole (its joined lines are
            // too long): no part of it runs.
            ++currentLine_;
        } else {
            if (record.needsSubstitution || !record.classified) classify(record, text);
            if (record.kind == LineCommand) {
                runCommandRecord(record, text);
            } else {
                runOtherRecord(n, record, text, echo);
            }
        }
    }
}

void ExecutionHandler::classify(LineRecord& record, const vstring& text) {
    LineTarget target = readLineTarget(text);
    vstring word(target.word);
    substituteBraces(word);
    word = upperTrimmed(word);
    vstring substituted(word);
    substitutePercents(substituted);
    if (target.stop == '.' && (checkObjectName(substituted, false) == 0 ||
                               std::strncmp(substituted.text(), "::", 2) == 0)) {
        record.prefix = PrefixDo;
        record.kind = LineCommand;
    } else if (target.stop == '=') {
        if (needsSubstitution(word.text(), true)) {
            substitutePercents(word);
            word = upperTrimmed(word);
        }
        record.prefix = PrefixNone;
        record.kind = LineExpression;
        workfile* wf = currentWorkfile();
        if (!word.empty() && wf) {
            nobject* found = wf->findObject(word.text(), 0, false);
            int type = found ? found->typeCode() : -1;
            if ((type == TypeSeries && !target.group) || (type == TypeGroup && target.group) ||
                (found == nullptr && target.group && isTransformedSeriesTarget(word, text, *wf))) {
                record.prefix = PrefixGenr;
                record.kind = LineCommand;
                // The tree of the expression form is stale now.
                freeLineParseTree(record.tree);
            }
        }
    } else if (isCommandWord(word)) {
        record.prefix = PrefixNone;
        record.kind = LineCommand;
    } else if (isDeclarationWord(word)) {
        command rest(text);
        rest.setPosition(target.next);
        vstring first(rest.nextToken(' ', false));
        vstring second(rest.nextToken(' ', false));
        if (errorPending() && pendingErrorCode() == err::UnmatchedParenthesis) clearError();
        if (first.empty() || (isParenthesizedGroup(first.text()) && second.empty())) {
            record.prefix = PrefixNew;
            record.kind = LineCommand;
        }
    }
    record.classified = 1;
}

void ExecutionHandler::runCommandRecord(LineRecord& record, vstring& text) {
    if (commandInterpreter.programRunning()) {
        const int written = text.length();
        substituteBraces(text);
        substitutePercents(text);
        if (screenUpdatesOn()) {
            if (isEncryptedLine())
                setStatusLineText(EncryptedLineMarker, true);
            else
                echoLine(text, written);
        }
    }
    if (!errorPending()) {
        // An error names the line as written, never the runner's prefix nor
        // the text of an encrypted line.
        if (isEncryptedLine())
            commandInterpreter.shownLine.assignText(EncryptedLineMarker);
        else if (record.prefix != PrefixNone)
            commandInterpreter.shownLine.assign(text);
        if (record.prefix != PrefixNone) {
            vstring prefixed(linePrefixTable[record.prefix]);
            prefixed.append(text);
            text.takeFrom(prefixed);
        }
        executeCommandLine(text);
    }
    ++currentLine_;
}

void ExecutionHandler::runOtherRecord(int n, LineRecord& record, vstring& text, bool echo) {
    if (echo) echoRecord(n);
    if (!record.tree) compileLine(n, &text);
    if (errorPending() || !record.tree || record.kind != LineExpression) {
        ++currentLine_;
        return;
    }
    Node* tree = record.tree;
    // A line of one name is neither a statement nor an expression to run.
    if (tree->kind == NodeKind::Name && tree->subtype == NodeKind::Name) {
        vstring name(tree->data ? tree->data->name : vstring());
        raiseErrorArgs(err::NotDefinedOrIllegalCommand, name, vstring());
    }
    // A number assignment runs from its compiled form when its names
    // resolve the simple way; otherwise the tree is walked.
    if (!tree->compileTried) compileScalarLine(tree);
    if (!runScalarLine(tree, lastLineResult)) lastLineResult = evaluateNode(tree);
    releaseEvalResult(lastLineResult);
    ++currentLine_;
}

void ExecutionHandler::compileLine(int n, const vstring* text) {
    LineRecord& record = lines_[static_cast<std::size_t>(n - 1)];
    freeLineParseTree(record.tree);
    vstring source(text ? *text : sourceLineText(record));
    if (errorPending() || record.kind == LineNothing) return;
    if (record.kind == LineParameters) {
        compileParameterList(n, source);
        return;
    }
    // A line both too long for the scanner and nested deeper than the
    // parser's stacks is stopped by its depth, the error an expression nested
    // too deep gives, whatever its length.
    if (source.length() > scanner_->capacity() &&
        parenthesisDepth(source) >= static_cast<int>(ParserDepth)) {
        raiseError(err::EquationTooComplex);
        return;
    }
    scanner_->setText(source);
    if (errorPending()) return;
    scanner_->restart();
    parser_->restart = 1;
    runParser(*parser_, *scanner_);
    record.tree = takeParserResult();
    if (errorPending()) freeLineParseTree(record.tree);
    if (!errorPending() || pendingErrorCode() != err::SyntaxError) return;
    // A syntax error on a line whose first word is nothing the language or
    // the workfile knows says that the word is the fault.
    vstring word = upperTrimmed(readLineTarget(source).word);
    if (word.empty() || lookupKeyword(programKeywords, word) != 0) return;
    workfile* wf = currentWorkfile();
    if (wf && wf->findObject(word.text(), 0, false)) return;
    raiseErrorArgs(err::NotDefinedOrIllegalCommand, word, vstring());
}

// ---- texts of records --------------------------------------------------------

vstring& ExecutionHandler::sourceLineText(const LineRecord& record) {
    vstring& out = nextTempString();
    if (!record.program) {
        out.assign(typedText_);
        return out;
    }
    Program& program = *record.program;
    GlobalErrorHolder hold;
    const int keep = program.readPosition();
    program.setReadPosition(record.textStart);
    vstring text;
    program.nextLine(text, record.textEnd);
    stripComment(text);
    // The program reader has found where the statement ends (textEnd, in its
    // last line). A line ending in " _" is joined with the next one only
    // while the statement goes on: a " _" the reader did not take for a
    // continuation (inside an open double quote, say) is text, and the line
    // after it is a statement of its own, which must not run twice. Blank
    // lines inside a statement join nothing, as the reader skips them too.
    auto statementGoesOn = [&record, &program] {
        return record.textEnd == 0 || program.readPosition() <= record.textEnd;
    };
    while (endsWithContinuation(text) && !errorPending() && statementGoesOn()) {
        vstring next;
        if (!program.nextLine(next, record.textEnd)) break;
        stripComment(next);
        next.trim();
        if (next.empty() && record.textEnd != 0 && statementGoesOn()) continue;
        vstring joined(leftString(text, text.length() - 2));
        joined.appendChar(' ');
        joined.append(next);
        text.takeFrom(joined);
        if (text.length() > MaxSubstitutedLength) {
            // Cut where the limit is, and say so: the rest of the statement
            // is not run in silence.
            text = leftString(text, MaxSubstitutedLength);
            raiseErrorArgs(err::LineTooLong, vstring(),
                           vstring("(its joined lines hold more than 65535 characters)"));
            break;
        }
    }
    stripComment(text);
    program.setReadPosition(keep);
    out.takeFrom(text);
    return out;
}

vstring& ExecutionHandler::lineText(int n) {
    if (n < 1 || n > lineCount()) {
        vstring& none = nextTempString();
        none.clear();
        return none;
    }
    return sourceLineText(line(n));
}

vstring& ExecutionHandler::displayLineText(int n) {
    vstring& out = nextTempString();
    out.clear();
    // A nested run may have replaced the records meanwhile.
    if (n < 1 || n > lineCount()) return out;
    GlobalErrorHolder hold;
    const LineRecord& record = line(n);
    if (record.program && record.program->isEncrypted()) {
        out.assignText(EncryptedLineMarker);
        return out;
    }
    vstring text(sourceLineText(record));
    int k = 0;
    for (int i = 0; i < text.length(); ++i) {
        if (text[i] == '=' || text[i] == '(') {
            k = i + 1;
            break;
        }
    }
    vstring rest(midString(text, k + 1, text.length() - k));
    stripComment(rest);
    // The blanks that open the rest stay, so the line reads as written
    // ("Y = 3", not "Y =3"); substitution trims what it rewrites.
    int lead = 0;
    while (lead < rest.length() && isTextBlank(rest[lead]))
        ++lead;
    vstring shown(leftString(text, k));
    shown.append(leftString(rest, lead));
    // The text as it runs: a command line is substituted whole; an
    // expression line keeps its double-quoted literals as written, since
    // the evaluator reads them so.
    vstring substituted(rest);
    trimTextBlanks(substituted);
    const vstring written(substituted);
    if (record.kind == LineCommand) {
        substituteBraces(substituted);
        substitutePercents(substituted);
    } else {
        substituteOutsideQuotes(substituted);
    }
    // Errors of the substitution belong to the line's run, not to its
    // display, which then shows the line as written.
    if (errorPending()) {
        clearError();
        substituted.assign(written);
    }
    shown.append(substituted);
    trimTextBlanks(shown);
    // In the letter case it was written: a file name in it keeps its case.
    out.takeFrom(shown);
    return out;
}

void ExecutionHandler::echoLine(const vstring& text, int writtenLength) {
    vstring shown(maskPasswordOptions(text));
    const int limit = std::max(EchoWidth, writtenLength);
    if (shown.length() > limit) {
        shown = leftString(shown, limit);
        shown.appendText(" ...");
    }
    setStatusLine(shown, true);
}

void ExecutionHandler::echoRecord(int n) {
    const vstring shown(displayLineText(n));
    // The line as written is read again only when the echo is long.
    echoLine(shown, shown.length() > EchoWidth ? lineText(n).length() : 0);
}

bool ExecutionHandler::isEncryptedLine() const {
    if (currentLine_ < 1 || currentLine_ > lineCount()) return false;
    const LineRecord& record = line(currentLine_);
    return record.program && record.program->isEncrypted();
}

// ---- substitution ----------------------------------------------------------------

// Each table of the handler rewrites the text in turn (each pass ends by
// trimming it); then the closing step removes what names no variable.
bool ExecutionHandler::substituteVariables(vstring& text, int mode) {
    if (errorPending()) return false;
    if (!calls_.empty() && calls_.back()->argumentVariables)
        calls_.back()->argumentVariables->substitute(text, mode);
    if (errorPending()) return false;
    activeVariables().substitute(text, mode);
    return !errorPending();
}

void ExecutionHandler::substituteBraces(vstring& text) {
    if (substituteVariables(text, SubstituteBraces)) checkBraceGroups(text);
}

void ExecutionHandler::substitutePercents(vstring& text) {
    if (substituteVariables(text, SubstitutePlain)) dropUndefinedPercents(text);
}

// Each stretch between double-quoted parts is substituted on its own, with
// the blanks at its ends kept (substitution trims what it rewrites); the
// quoted parts, an unclosed one to the end, stay as written.
void ExecutionHandler::substituteOutsideQuotes(vstring& text) {
    if (errorPending()) return;
    const vstring source(text);
    const char* s = source.text();
    const int n = source.length();
    std::string out;
    int i = 0;
    while (i < n && !errorPending()) {
        int j = i;
        if (s[i] == '"') {
            j = i + 1;
            while (j < n && s[j] != '"')
                ++j;
            if (j < n) ++j;
            out.append(s + i, static_cast<std::size_t>(j - i));
            i = j;
            continue;
        }
        while (j < n && s[j] != '"')
            ++j;
        int from = i;
        int to = j;
        while (from < to && isTextBlank(s[from]))
            ++from;
        while (to > from && isTextBlank(s[to - 1]))
            --to;
        vstring part(s + from, to - from);
        substituteBraces(part);
        substitutePercents(part);
        out.append(s + i, static_cast<std::size_t>(from - i));
        out.append(part.text(), static_cast<std::size_t>(part.length()));
        out.append(s + to, static_cast<std::size_t>(j - to));
        if (out.size() > static_cast<std::size_t>(MaxSubstitutedLength) && !errorPending())
            raiseSubstitutedLineTooLong(out.size());
        i = j;
    }
    if (errorPending()) return;
    text = vstring(out.data(), static_cast<int>(out.size()));
}

void ExecutionHandler::setProgramArguments(const vstring& text) {
    if (errorPending()) return;
    if (trimString(text).empty()) return;
    // Word i of the argument text becomes the string variable %i.
    bindProgramArguments(*this, text);
}

// ---- run state ---------------------------------------------------------------------

void ExecutionHandler::reset(bool clearVariables) {
    flow_.clear();
    while (!calls_.empty())
        popCallFrame();
    syncWorkfileScope();
    routines_.clear();
    if (clearVariables) variables_->clear();
    currentRoutine_ = 0;
    freeTrees();
    lines_.clear();
    openBlocks_ = {};
    lastEndsubLine_ = 0;
    // A new compile of the programs: each may be compiled once again.
    compiledPrograms_.clear();
}

int ExecutionHandler::addCompiledProgram(Program* program) {
    if (!program) {
        raiseError(err::InternalFault);
        return 1;
    }
    for (Program* compiled : compiledPrograms_) {
        if (compiled == program) {
            raiseErrorArgs(err::IncludedMoreThanOnce, program->name(), vstring());
            return 1;
        }
    }
    compiledPrograms_.push_back(program);
    return 0;
}

void ExecutionHandler::addOwnedProgram(Program* program) {
    if (program) ownedPrograms_.emplace_back(program);
}

void ExecutionHandler::chainProgram(Program* program, const vstring& arguments) {
    chained_ = program;
    chainedArguments_.assign(arguments);
}

bool ExecutionHandler::takeChainedProgram(Program*& program, vstring& arguments) {
    if (!chained_) return false;
    program = chained_;
    arguments.assign(chainedArguments_);
    program_ = chained_;
    chained_ = nullptr;
    chainedArguments_.clear();
    return true;
}

namespace {

// What a running program knows of objects that go.
//
// Every handler of a run keeps, per name, the object that name found last
// and the workfile it was found in. Objects go while a program runs (a
// workfile that closes takes every object it holds with it); each object that
// goes is forgotten by every handler, so no later line (in a workfile that may well be made at
// the same address) finds a dead object through its name.
void forgetInRunningHandlers(object* item) {
    auto* named = dynamic_cast<nobject*>(item);
    if (named == nullptr) return;
    for (ExecutionHandler* handler = runningHandler; handler != nullptr;
         handler = handler->previous()) {
        handler->variables().forgetObject(named);
        handler->releaseObject(named);
    }
}

void syncRunningScope() {
    if (runningHandler) runningHandler->syncWorkfileScope();
}

} // namespace

void installLineRunnerHooks() {
    commandServices().forgetObject = forgetInRunningHandlers;
    commandServices().scopeSync = syncRunningScope;
    commandServices().resolveAlias = resolveObjectAlias;
}
