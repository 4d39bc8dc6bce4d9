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
#include "core/byte_buffer.h"
#include "core/file_names.h"
#include "core/io_specification.h"
#include "core/pending_error.h"
#include "core/vstring.h"
#include "core/shell_services.h"
#include "platform/files.h"
#include "ui/ui.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

// Offsets of line records are 32-bit; a program text stays well below.
constexpr std::int64_t MaxProgramBytes = std::int64_t(1) << 30;

constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

bool isLineEnd(unsigned char c) {
    return c == '\r' || c == '\n' || c == 0;
}

// Stores the statement's text, as it was written, as the failing command of
// an error the compile step raised for it.
void nameFailingStatement(const vstring& text) {
    if (!errorPending() || !pendingError.failingCommand.empty()) return;
    pendingError.failingCommand.assign(trimString(text));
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

std::vector<Program*>& livePrograms() {
    static std::vector<Program*> programs;
    return programs;
}

// The programs RUN has read: they stay loaded, as a program window would keep
// them, so a second RUN of the name uses the same object.
std::vector<std::unique_ptr<Program>>& runPrograms() {
    static std::vector<std::unique_ptr<Program>> programs;
    return programs;
}

vstring& currentProgramDirectory() {
    static vstring folder;
    return folder;
}

// Binary bytes are no program text: more than one byte in twenty a control
// byte other than tab, line ends, form feed and the end-of-file mark (random
// bytes hold about one in ten). A stray NUL in a text stays harmless: the
// reader of a line stops there. A file shorter than the encrypted header
// is plain text whatever it holds.
bool looksBinary(const std::string& text) {
    if (text.size() < static_cast<std::size_t>(EncryptedProgramHeaderSize)) return false;
    std::size_t control = 0;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32 && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != 0x1A) ++control;
    }
    return control * 20 > text.size();
}

// The name made absolute as the file system takes it: a relative name
// starts from the process's current folder. The letter case is kept.
vstring absoluteOnDisk(const vstring& path) {
    vstring out(path);
    if (!out.empty() && out[0] != '/') {
        vstring here(platform::currentFolder().c_str());
        if (!here.empty() && here[here.length() - 1] != '/') here.appendChar('/');
        here.append(out);
        out.takeFrom(here);
    }
    return out;
}

// The deepest chain of INCLUDE lines a compile follows; one more is too
// complex (error 12), never a deeper call stack.
constexpr int MaxIncludeDepth = 100;
// The INCLUDE lines being compiled now, outermost first.
thread_local int includeDepth = 0;

// The flow words whose line only opens or closes a block, with the flow
// type of the line and what the reader does with it: adds it to the open
// blocks, adds it as a line that runs nothing itself (its flow record does
// the work), or closes the nearest open block with it.
enum class FlowStep { Adds, AddsEmpty, Closes };
struct FlowWord {
    const char* word;
    int flow;
    FlowStep step;
};
constexpr FlowWord FlowWords[] = {
    {"ELSE", FlowElse, FlowStep::Closes},
    {"ENDIF", FlowEndif, FlowStep::Closes},
    {"EXITLOOP", FlowExitloop, FlowStep::AddsEmpty},
    {"FOR", FlowFor, FlowStep::Adds},
    {"GOTO", FlowGoto, FlowStep::Adds},
    {"IF", FlowIf, FlowStep::Adds},
    {"NEXT", FlowNext, FlowStep::Closes},
    {"RETURN", FlowReturn, FlowStep::AddsEmpty},
    {"STOP", FlowStop, FlowStep::Adds},
    {"WHILE", FlowWhile, FlowStep::Adds},
    {"WEND", FlowWend, FlowStep::Closes},
};

const FlowWord* flowWordOf(const char* word) {
    for (const FlowWord& f : FlowWords)
        if (std::strcmp(word, f.word) == 0) return &f;
    return nullptr;
}

} // namespace

const std::vector<Program*>& programList() {
    return livePrograms();
}

Program* findProgram(const vstring& name) {
    const vstring given(trimString(name));
    vstring upper;
    upper.assignUpper(given.text());
    if (upper.empty()) return nullptr;
    for (Program* program : livePrograms()) {
        if (std::strcmp(program->name().text(), upper.text()) != 0) continue;
        // Asked by a path, a program read from a file is found by the path
        // as spelt: two files whose names differ only in letter case are
        // two programs.
        if (isPathSeparator(given[0]) && !program->path().empty() &&
            std::strcmp(program->path().text(), given.text()) != 0)
            continue;
        return program;
    }
    return nullptr;
}

void setProgramDirectory(Program* program) {
    vstring& folder = currentProgramDirectory();
    folder.clear();
    if (!program) return;
    // The file's own path keeps the letter case the file system needs; a
    // program never read from a file has only its name.
    vstring path(program->path().empty() ? program->name() : program->path());
    if (path.empty()) return;
    GlobalErrorHolder hold;
    makeFullPath(path);
    if (errorPending()) {
        clearError();
        return;
    }
    folder.assign(directoryPart(path));
    if (errorPending()) {
        clearError();
        folder.clear();
    }
}

const vstring& programDirectory() {
    return currentProgramDirectory();
}

std::uint16_t drawEncryptionKey() {
    // A small linear congruential generator (the constants of the C
    // standard's example); its upper bits give the uniform draw.
    static std::uint32_t state = 12345;
    state = state * 1103515245u + 12345u;
    const double draw = static_cast<double>((state >> 8) & 0xFFFFFFu) / 16777216.0;
    return static_cast<std::uint16_t>(32000.0 * draw);
}

Program::Program() {
    livePrograms().push_back(this);
}

Program::~Program() {
    std::vector<Program*>& programs = livePrograms();
    programs.erase(std::remove(programs.begin(), programs.end(), this), programs.end());
}

void Program::setEncrypted() {
    if (encrypted_) return;
    encrypted_ = true;
    // A pane that shows the program takes its edits back first, then shows
    // the placeholder.
    if (editorPane != nullptr) editorPane->switchToEncrypted();
    changed = 1;
}

void Program::storeEditedText(const char* bytes, std::uint32_t n) {
    setText(bytes, static_cast<int>(n));
}

void Program::printText(const vstring& title) {
    if (errorPending()) return;
    if (encrypted_) {
        raiseError(err::EncryptedFileReadOnly);
        return;
    }
    ui::current().showText(std::string_view(title.text(), static_cast<std::size_t>(title.length())),
                           text_);
}

void Program::setNameText(const char* name) {
    name_.assignUpper(name ? name : "");
}

void Program::setText(const char* bytes, int count) {
    text_.assign(bytes ? bytes : "", bytes ? static_cast<std::size_t>(count) : 0);
    position_ = 0;
}

bool Program::loadFile(const vstring& path, bool streamAllowed) {
    changed = 0;
    text_.clear();
    position_ = 0;
    path_.clear();
    if (errorPending()) return false;
    path_.assign(absoluteOnDisk(path));
    // The program of the command line is read to the end, not to a size: it
    // may come through a pipe (/dev/stdin, a shell's <(...)), which has none.
    // Any other reader takes regular files only, without opening anything
    // else: a named pipe with no writer would block the open for ever.
    bool truncated = false, openFailed = true;
    const platform::FileError error =
        streamAllowed ? platform::readStreamToEnd(path.text(), text_, MaxProgramBytes, &truncated,
                                                  &openFailed)
                      : platform::readWholeFile(path.text(), text_, MaxProgramBytes, &truncated);
    if (!streamAllowed) openFailed = error != platform::FileError::Other;
    if (error == platform::FileError::NotFound) {
        raiseErrorArgs(err::NotFoundOnDisk, path, vstring());
    } else if (error == platform::FileError::NotAFile) {
        vstring message(path);
        toFileName(message);
        message.append(vstring(" is not a program file: a pipe, a device or a socket is not read"));
        raiseErrorArgs(err::MessageInArgument, message, vstring());
    } else if (error != platform::FileError::None) {
        raiseErrorArgs(openFailed ? err::UnableToOpenFile : err::ErrorReadingFile, vstring(), path);
    } else if (truncated) {
        raiseErrorArgs(err::ErrorReadingFile, vstring(), path);
    }
    if (errorPending()) {
        text_.clear();
        return false;
    }
    // An editor that saves in UTF-8 may put a byte-order mark in front of the
    // first line; it is no part of the program's text.
    if (isEncryptedProgram(text_)) {
        setEncrypted();
        changed = 0;
        std::string plain;
        const bool restored = decryptProgramText(text_, plain);
        text_.swap(plain);
        if (!restored) {
            // Error 1000: the program stays encrypted and empty.
            text_.clear();
            return false;
        }
    } else if (text_.compare(0, Utf8ByteOrderMark.size(), Utf8ByteOrderMark) == 0) {
        text_.erase(0, Utf8ByteOrderMark.size());
    }
    if (looksBinary(text_)) {
        text_.clear();
        // The file's own name: the message names no folder.
        vstring message(path);
        toFileName(message);
        message.append(vstring(" is not a program: it holds binary bytes, not text"));
        raiseErrorArgs(err::MessageInArgument, message, vstring());
        return false;
    }
    return true;
}

bool Program::saveFile(const vstring& path) {
    if (errorPending()) return false;
    const std::string bytes = encrypted_ ? encryptProgramText(text_, drawEncryptionKey()) : text_;
    const platform::FileError error = platform::writeFileAtomically(path.text(), bytes);
    if (error != platform::FileError::None) {
        raiseUnableToWrite(path, error);
        return false;
    }
    changed = 0;
    // The text lives in this file now: RUN finds it, and INCLUDE reads
    // beside it, by this path.
    path_.assign(absoluteOnDisk(path));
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
        // "." marks an object reference only right after the word, as on a
        // typed line: in INCLUDE ./Q.PRG or RUN .\R it begins a file name.
        const unsigned char c = byteAt(position_);
        if (c != '.' || position_ == lastWordEnd_) record.firstChar = static_cast<char>(c);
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
        } else if (const FlowWord* flow = flowWordOf(w)) {
            if (flow->step == FlowStep::AddsEmpty) record.kind = LineNothing;
            if (flow->step == FlowStep::Closes)
                handler.closeFlowBlock(std::move(record), flow->flow);
            else
                handler.addFlowLine(std::move(record), flow->flow);
        } else if (is("ENDSUB")) {
            if (insideSubroutine_) {
                handler.closeFlowBlock(std::move(record), FlowEndsub);
                insideSubroutine_ = false;
            } else {
                raiseError(err::EndsubOutsideSubroutine);
                nameFailingStatement(handler.sourceLineText(record));
            }
        } else if ((is("INCLUDE") || is("SUBROUTINE")) && insideSubroutine_) {
            raiseError(err::NestedSubroutine);
            nameFailingStatement(handler.sourceLineText(record));
        } else if (is("INCLUDE")) {
            includeProgram(record, handler);
        } else if (is("SUBROUTINE")) {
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

void Program::includeProgram(const LineRecord& record, ExecutionHandler& handler) {
    // The name as typed (its case kept for the file system), and upper-cased
    // as programs are named.
    command words(handler.sourceLineText(record));
    words.nextToken(' ', true);
    vstring typed(trimString(vstring(words.remainder())));
    typed.unquote();
    vstring upper;
    upper.assignUpper(typed.text());
    if (errorPending()) return;
    if (upper.empty()) {
        raiseErrorArgs(err::MessageInArgument, vstring("INCLUDE needs the name of a program file"),
                       vstring());
        return;
    }
    vstring baseName(upper);
    toBaseName(baseName);
    vstring withExtension(baseName);
    withExtension.append(vstring(".PRG"));
    Program* included = findProgram(upper);
    if (!included) included = findProgram(baseName);
    if (!included) included = findProgram(withExtension);
    if (!included) {
        vstring path(typed);
        makeFullPath(path, programDirectory());
        if (!errorPending() && extensionPart(path).empty()) path.append(vstring(".prg"));
        if (errorPending()) return;
        auto loaded = std::make_unique<Program>();
        loaded->setNameText(upper.text());
        if (!loaded->loadFile(path)) return;
        handler.addOwnedProgram(loaded.release());
        included = findProgram(upper);
        if (!included) {
            vstring text("Include of ");
            text.append(upper);
            text.append(vstring(" failed"));
            raiseErrorArgs(err::InternalError, text, vstring());
            return;
        }
    }
    if (pumpMessages() != 0) return;
    if (includeDepth >= MaxIncludeDepth) {
        raiseErrorIfNone(err::EquationTooComplex);
        return;
    }
    ++includeDepth;
    included->compile(handler);
    --includeDepth;
}

// ---- running ---------------------------------------------------------------------

bool Program::run(const vstring& arguments) {
    commitEdits();
    if (commandInterpreter.programRunning() && runningHandler && runningHandler->program()) {
        // RUN inside a run: this program takes the running one's place once
        // the current line is done (see the loop below).
        runningHandler->chainProgram(this, arguments);
        return false;
    }
    int staleExit = 0;
    takeExitRequest(staleExit);
    ExecutionHandler handler(this);
    commandInterpreter.setProgramRunning(true);
    bool stopped = false;
    Program* current = this;
    vstring currentArguments(arguments);
    for (;;) {
        setProgramDirectory(current);
        if (current->hasNonBlankLine()) {
            WorkfileFocusPreserver keepWorkfile;
            if (!errorPending()) handler.setProgramArguments(currentArguments);
            current->split_ = SplitState::None;
            if (!errorPending()) current->compile(handler);
            if (!errorPending()) handler.checkBlocks();
            if (!errorPending()) handler.runLines();
            stopped = handler.lastStopCode() != 0;
        }
        Program* next = nullptr;
        if (errorPending() || stopped || exitPending() ||
            !handler.takeChainedProgram(next, currentArguments))
            break;
        // The handler keeps its variables; lines, blocks and calls go.
        handler.reset(false);
        current = next;
    }
    printAllOutputFlag = 0;
    commandInterpreter.setProgramRunning(false);
    setProgramDirectory(nullptr);
    if (errorPending()) stopped = true;
    reportError();
    resetErrorLog();
    if (std::strncmp(statusLineText(), "Running", 7) == 0) redrawStatusLine(true);
    return stopped;
}

void runProgramByName(const vstring& typedName, const vstring& arguments) {
    if (errorPending()) return;
    vstring name(trimString(typedName));
    if (name.empty()) return;
    makeFullFileName(name, ".prg");
    if (errorPending()) return;
    Program* program = findProgram(name);
    if (!program) {
        auto loaded = std::make_unique<Program>();
        loaded->setNameText(name.text());
        if (!loaded->loadFile(name)) return; // the load error stays pending
        program = loaded.get();
        runPrograms().push_back(std::move(loaded));
    }
    if (!commandInterpreter.programRunning()) {
        // Shown even in quiet mode, which otherwise keeps the status line.
        const int keepVerbose = verboseProgramsFlag;
        const char* text =
            keepVerbose ? "Running program in verbose mode." : "Running program in quiet mode.";
        verboseProgramsFlag = 1;
        setProgramRunning(true);
        setStatusLineText(text, true);
        setProgramRunning(false);
        verboseProgramsFlag = keepVerbose;
    }
    program->run(arguments);
}

int runProgramFile(const char* path, const std::vector<std::string>& arguments,
                   void (*onLoaded)()) {
    Program program;
    program.setNameText(path);
    if (!program.loadFile(vstring(path ? path : ""), true)) {
        reportError();
        return 2;
    }
    if (onLoaded) onLoaded();
    // The words after the file are the argument text of a RUN line, and
    // keep their letter case as RUN's do: an argument may be a file name.
    std::string joined;
    for (const std::string& argument : arguments) {
        if (!joined.empty()) joined.push_back(' ');
        joined += argument;
    }
    const std::uint64_t errorsBefore = reportedErrorTotal;
    const bool stopped = program.run(vstring(joined.data(), static_cast<int>(joined.size())));
    int exitCode = 0;
    if (takeExitRequest(exitCode)) return exitCode;
    // An error the run was allowed to go past (RUN(V, N)) still fails it.
    return stopped || reportedErrorTotal != errorsBefore ? 1 : 0;
}
