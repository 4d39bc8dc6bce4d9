// program_runner.cpp - statements of a program's text, its compile step and its run.
//
// The statement scanner reads words from the read position: a word ends at
// a blank, a tab, "." or "=" outside quotes (and at "(" for a statement's
// first word); a single quote outside double quotes starts a comment that
// runs to the end of the line. A statement normally ends with its line; a
// line that ends in a blank and "_" goes on with the next line, and THEN,
// ELSE and ENDIF split a one-line IF into its parts. Offsets are bytes of
// the text; line records keep the start and end of their statement.
#include "command/program_runner.h"

#include "command/command_dispatch.h"
#include "command/command_interpreter.h"
#include "core/keyword_table.h"
#include "command/line_runner.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "core/shell_services.h"
#include "platform/files.h"

#include <cstring>
#include <string_view>

namespace {

// Offsets of line records are 32-bit; a program text stays well below.
constexpr std::int64_t MaxProgramBytes = std::int64_t(1) << 30;

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(unsigned char c) {
    return c == '\r' || c == '\n' || c == 0;
}

// Stores the statement's text, upper-cased, as the failing command of an
// error the compile step raised for it.
void nameFailingStatement(const vstring& text) {
    if (!errorPending() || !pendingError.failingCommand.empty()) return;
    pendingError.failingCommand.assignUpper(trimString(text).text());
}

// The name after SUBROUTINE, up to a blank or "(".
vstring subroutineName(const vstring& statement) {
    command words(statement);
    words.nextToken(' ', true);
    vstring rest(words.remainder());
    int end = 0;
    while (end < rest.length() && rest[end] != '(' && !isTextBlank(rest[end]))
        ++end;
    vstring name;
    name.assignUpper(leftString(rest, end).text());
    return name;
}

} // namespace

void Program::setNameText(const char* name) {
    name_.assignUpper(name ? name : "");
}

void Program::setText(const char* bytes, int count) {
    text_.assign(bytes ? bytes : "", bytes ? static_cast<std::size_t>(count) : 0);
    position_ = 0;
}

bool Program::loadFile(const vstring& path) {
    text_.clear();
    position_ = 0;
    if (errorPending()) return false;
    // Read to the end, not to a size: a program may come through a pipe
    // (/dev/stdin, a shell's <(...)), which has none.
    bool truncated = false, openFailed = false;
    const platform::FileError error =
        platform::readStreamToEnd(path.text(), text_, MaxProgramBytes, &truncated, &openFailed);
    if (error == platform::FileError::NotFound)
        raiseErrorArgs(err::NotFoundOnDisk, path, vstring());
    else if (error != platform::FileError::None)
        raiseErrorArgs(openFailed ? err::UnableToOpenFile : err::ErrorReadingFile, vstring(), path);
    else if (truncated)
        raiseErrorArgs(err::ErrorReadingFile, vstring(), path);
    if (errorPending()) {
        text_.clear();
        return false;
    }
    // An editor that saves in UTF-8 may put a byte-order mark in front of the
    // first line; it is no part of the program's text.
    if (text_.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0)
        text_.erase(0, Utf8ByteOrderMark.size());
    return true;
}

void Program::setReadPosition(int position) {
    if (position < 0) position = 0;
    if (position > static_cast<int>(text_.size())) position = static_cast<int>(text_.size());
    position_ = position;
}

bool Program::nextLine(vstring& out, int limit) {
    out.clear();
    const int n = static_cast<int>(text_.size());
    if (position_ >= n) return false;
    int i = position_;
    const int stop = limit > 0 && limit < n ? limit : n;
    while (i < stop && !isLineEnd(byteAt(i)))
        ++i;
    out = vstring(text_.data() + position_, i - position_);
    // Past the rest of the line and its end.
    while (i < n && !isLineEnd(byteAt(i)))
        ++i;
    if (i < n && byteAt(i) == '\r') {
        ++i;
        if (i < n && byteAt(i) == '\n') ++i;
    } else if (i < n) {
        ++i;
    }
    position_ = i;
    return true;
}

bool Program::hasNonBlankLine() const {
    for (char c : text_)
        if (static_cast<unsigned char>(c) > 32) return true;
    return false;
}

// ---- statement scanning ----------------------------------------------------------

vstring& Program::nextWord(bool stopAtParenthesis) {
    vstring& word = nextTempString();
    word.clear();
    wordEndedLine_ = false;
    if (errorPending() || atEnd()) return word;
    const int n = static_cast<int>(text_.size());
    int i = position_;
    while (i < n && byteAt(i) <= 32)
        ++i;
    const int start = i;
    int end = i;
    bool quoted = false;
    bool comment = false;
    while (i < n && !isLineEnd(byteAt(i))) {
        const unsigned char c = byteAt(i);
        if (!comment) {
            if (c == '"')
                quoted = !quoted;
            else if (c == '\'' && !quoted)
                comment = true;
        }
        ++i;
        if (!comment) end = i;
        if (end > start && !quoted && !comment && i < n) {
            const unsigned char next = byteAt(i);
            if (next == ' ' || next == '\t' || next == '.' || next == '=' ||
                (stopAtParenthesis && next == '('))
                break;
        }
    }
    while (i < n && (byteAt(i) == ' ' || byteAt(i) == '\t'))
        ++i;
    if (i >= n || byteAt(i) == '\r' || byteAt(i) == '\n') {
        wordEndedLine_ = true;
        statementEnd_ = end;
    }
    while (i < n && (byteAt(i) == '\r' || byteAt(i) == '\n'))
        ++i;
    position_ = i;
    lastWordStart_ = start;
    lastWordEnd_ = end;
    if (end == start) return word;
    word = vstring(text_.data() + start, end - start);
    word.tabsToBlanks();
    if (wordEndedLine_) {
        vstring upper;
        upper.assignUpper(word.text());
        const bool keepsState =
            std::strcmp(upper.text(), "ENDIF") == 0 &&
            (split_ == SplitState::AfterThen || split_ == SplitState::AfterElse);
        if (!keepsState) split_ = SplitState::None;
    }
    return word;
}

vstring& Program::firstWord() {
    const int n = static_cast<int>(text_.size());
    while (!atEnd()) {
        while (position_ < n && byteAt(position_) <= 32)
            ++position_;
        if (position_ >= n) break;
        const unsigned char c = byteAt(position_);
        const bool loneAt = c == '@' && byteAt(position_ + 1) <= 32;
        if (c != '\'' && !loneAt) break;
        // A comment line, or a line that is a lone "@": no statement.
        while (position_ < n && !isLineEnd(byteAt(position_)))
            ++position_;
        while (position_ < n && isLineEnd(byteAt(position_)))
            ++position_;
    }
    statementStart_ = position_;
    return nextWord(true);
}

bool Program::nextStatement(CompileRecord& record) {
    record.needsSubstitution = false;
    record.end = 0;
    record.firstChar = 0;
    statementEnd_ = 0;
    vstring word(firstWord());
    record.start = statementStart_;
    if (word.empty()) return false;
    record.firstWord = word;
    record.needsSubstitution = needsSubstitution(word.text(), true);
    vstring upper;
    upper.assignUpper(word.text());
    bool ended = wordEndedLine_;
    if (std::strcmp(upper.text(), "ELSE") == 0) {
        ended = true;
        statementEnd_ = position_;
        if (split_ == SplitState::AfterIf) split_ = SplitState::AfterElse;
    }
    if (split_ == SplitState::None && std::strcmp(upper.text(), "IF") == 0)
        split_ = SplitState::AfterIf;
    if (!ended) {
        const unsigned char c = byteAt(position_);
        record.firstChar = static_cast<char>(c);
    }
    while (!ended && !errorPending()) {
        vstring next(nextWord(false));
        if (next.empty()) {
            if (atEnd()) break;
            if (wordEndedLine_) ended = true;
            continue;
        }
        upper.assignUpper(next.text());
        const char* u = upper.text();
        if (std::strcmp(u, "ENDIF") == 0 &&
            (split_ == SplitState::AfterThen || split_ == SplitState::AfterElse)) {
            statementEnd_ = lastWordStart_;
            position_ = lastWordStart_;
            split_ = SplitState::None;
            ended = true;
        } else if (std::strcmp(u, "ELSE") == 0 && split_ == SplitState::AfterThen) {
            statementEnd_ = lastWordStart_;
            position_ = lastWordStart_;
            split_ = SplitState::AfterElse;
            ended = true;
        } else if (std::strcmp(u, "THEN") == 0 && split_ == SplitState::AfterIf) {
            split_ = SplitState::AfterThen;
            statementEnd_ = lastWordEnd_;
            ended = true;
        } else if (wordEndedLine_ && std::strcmp(u, "_") == 0 && lastWordEnd_ >= 2 &&
                   byteAt(lastWordEnd_ - 2) == ' ' && !atEnd()) {
            statementEnd_ = 0; // goes on with the next line
        } else if (wordEndedLine_) {
            ended = true;
        }
        if (!record.needsSubstitution)
            record.needsSubstitution = needsSubstitution(next.text(), false);
    }
    record.end = statementEnd_;
    return record.start < position_;
}

// ---- compiling -----------------------------------------------------------------

void Program::compile(ExecutionHandler& handler) {
    if (errorPending()) return;
    if (handler.addCompiledProgram(this) != 0) return;
    const int keep = position_;
    position_ = 0;
    insideSubroutine_ = false;
    vstring routine;
    CompileRecord statement;
    while (!errorPending() && nextStatement(statement)) {
        LineRecord record;
        record.program = this;
        record.textStart = statement.start;
        record.textEnd = statement.end;
        record.needsSubstitution = statement.needsSubstitution ? 1 : 0;
        record.kind = LineExpression;
        vstring word;
        word.assignUpper(statement.firstWord.text());
        const char* w = word.text();
        auto is = [w](const char* text) { return std::strcmp(w, text) == 0; };
        if (statement.firstChar == '.' || statement.firstChar == '=') {
            handler.appendLine(std::move(record));
        } else if (lookupKeyword(commandKeywords, word) == CommandWordToken) {
            record.kind = LineCommand;
            handler.appendLine(std::move(record));
        } else if (is("CALL")) {
            LineRecord closing;
            closing.program = this;
            closing.textStart = record.textStart;
            closing.textEnd = record.textEnd;
            handler.addFlowLine(std::move(record), FlowCall);
            handler.closeFlowBlock(std::move(closing), FlowReturnFromCall);
        } else if (is("ELSE")) {
            handler.closeFlowBlock(std::move(record), FlowElse);
        } else if (is("ENDIF")) {
            handler.closeFlowBlock(std::move(record), FlowEndif);
        } else if (is("ENDSUB")) {
            if (insideSubroutine_) {
                handler.closeFlowBlock(std::move(record), FlowEndsub);
                insideSubroutine_ = false;
            } else {
                raiseError(err::EndsubOutsideSubroutine);
                nameFailingStatement(handler.sourceLineText(record));
            }
        } else if (is("EXITLOOP")) {
            record.kind = LineNothing;
            handler.addFlowLine(std::move(record), FlowExitloop);
        } else if (is("FOR")) {
            handler.addFlowLine(std::move(record), FlowFor);
        } else if (is("GOTO")) {
            handler.addFlowLine(std::move(record), FlowGoto);
        } else if (is("IF")) {
            handler.addFlowLine(std::move(record), FlowIf);
        } else if (is("INCLUDE")) {
            // Including another program's statements needs the program list.
            raiseError(insideSubroutine_ ? err::NestedSubroutine : NotAvailableError);
            nameFailingStatement(handler.sourceLineText(record));
        } else if (is("NEXT")) {
            handler.closeFlowBlock(std::move(record), FlowNext);
        } else if (is("RETURN")) {
            record.kind = LineNothing;
            handler.addFlowLine(std::move(record), FlowReturn);
        } else if (is("STOP")) {
            handler.addFlowLine(std::move(record), FlowStop);
        } else if (is("SUBROUTINE")) {
            if (insideSubroutine_) {
                raiseError(err::NestedSubroutine);
                nameFailingStatement(handler.sourceLineText(record));
            } else {
                routine = subroutineName(handler.sourceLineText(record));
                LineRecord parameters;
                parameters.program = this;
                parameters.textStart = record.textStart;
                parameters.textEnd = record.textEnd;
                parameters.needsSubstitution = record.needsSubstitution;
                parameters.kind = LineParameters;
                record.kind = LineNothing;
                handler.addFlowLine(std::move(record), FlowGotoSub);
                handler.addFlowLine(std::move(parameters), FlowSubroutine);
                handler.declareRoutine();
                insideSubroutine_ = true;
            }
        } else if (is("WHILE")) {
            handler.addFlowLine(std::move(record), FlowWhile);
        } else if (is("WEND")) {
            handler.closeFlowBlock(std::move(record), FlowWend);
        } else {
            handler.appendLine(std::move(record));
        }
        if (errorPending()) {
            // A block that does not match, say: the statement is named.
            LineRecord failing;
            failing.program = this;
            failing.textStart = statement.start;
            failing.textEnd = statement.end;
            nameFailingStatement(handler.sourceLineText(failing));
        }
    }
    if (insideSubroutine_ && !errorPending())
        raiseErrorArgs(err::DoesNotEndBeforeFileEnds,
                       routine.empty() ? vstring("Subroutine") : routine, vstring());
    insideSubroutine_ = false;
    position_ = keep;
}

// ---- running ---------------------------------------------------------------------

bool Program::run(const vstring& arguments) {
    ExecutionHandler handler(this);
    commandInterpreter.setProgramRunning(true);
    bool stopped = false;
    if (hasNonBlankLine()) {
        WorkfileFocusPreserver keepWorkfile;
        if (!errorPending()) handler.setProgramArguments(arguments);
        split_ = SplitState::None;
        if (!errorPending()) compile(handler);
        if (!errorPending()) handler.checkBlocks();
        if (!errorPending()) handler.runLines();
        stopped = handler.lastStopCode() != 0;
    }
    printAllOutputFlag = 0;
    commandInterpreter.setProgramRunning(false);
    if (errorPending()) stopped = true;
    reportError();
    resetErrorLog();
    if (std::strncmp(statusLineText(), "Running", 7) == 0) redrawStatusLine(true);
    return stopped;
}

int runProgramFile(const char* path, const std::vector<std::string>& arguments,
                   void (*onLoaded)()) {
    Program program;
    program.setNameText(path);
    if (!program.loadFile(vstring(path ? path : ""))) {
        reportError();
        return 2;
    }
    if (onLoaded) onLoaded();
    vstring text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) text.appendChar(' ');
        text.append(vstring(argument.data(), static_cast<int>(argument.size())));
    }
    return program.run(text) ? 1 : 0;
}
