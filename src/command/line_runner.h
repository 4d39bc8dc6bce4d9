// line_runner.h - runs typed lines and program lines of the command language.
//
// Every line runs here. A typed line from the command window arrives through
// `executeTypedLine`, which joins lines ending in " _", and runs in a
// temporary `ExecutionHandler`; a program hands its statements, one
// `LineRecord` each, to the handler of its run and calls
// `ExecutionHandler::runLines`. For each line the handler decides whether it
// is a command line (sent to the command interpreter, with a "DO_ ",
// "GENR " or "NEW " prefix where the line's form asks for one) or an
// expression line (for the parser and evaluator), replaces program variables
// in the text of a running program, and reports the pending error after the
// line; while a program runs the failing line's display text ends the
// message.
//
// The newest handler is `runningHandler`; each handler pushes itself on that
// chain when it is built and pops itself when it goes. `currentLine` counts
// records from 1; 2147483647 marks a finished run.
//
// An expression line is scanned and parsed into a tree (kept in its record
// for later runs) and the tree is evaluated (command/evaluator.h). Lines of
// flow of control (IF, FOR, WHILE, EXITLOOP, STOP, GOTO) run in
// command/control_flow.cpp, subroutines and calls in command/subroutines.cpp.
// Program variables live in the handler's symbol tables
// (command/program_variables.h): inside a call the frame's parameters come
// first, then a LOCAL subroutine's own table or the global one; substitution
// replaces those the tables know and treats the others as missing: %name is
// dropped, {%name} vanishes, {!name} raises error 6.
#pragma once

#include "core/eval_value.h"
#include "core/vstring.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

class MyScan;
class Program;
class mp_parse;
struct Node;
struct Symbol;
class SymbolTable;
class Scalar;
class nobject;
class object;
class workfile;

// Kinds of line records.
enum LineKind : std::int32_t {
    LineNothing = 0,    // the flow record does everything
    LineExpression = 1, // parsed and evaluated
    LineCommand = 2,    // passed to the command interpreter
    LineParameters = 3, // the parameter list of a SUBROUTINE line
};

// Line prefixes, indexes into `linePrefixTable`.
enum LinePrefix : std::int16_t {
    PrefixNone = 0,
    PrefixDo = 1,   // "DO_ ": an object procedure line (eq1.ls y c x)
    PrefixGenr = 2, // "GENR ": an assignment to an existing series
    PrefixNew = 3,  // "NEW ": a declaration word alone (MATRIX, MATRIX(3,3))
};

// Entries 0 to 3 are the line prefixes; entry n + 4 is the name of flow
// type n (the table of flow types continues with the flow records).
extern const char* const linePrefixTable[24];

// The name of a flow type ("" for one that has none).
const char* flowTypeName(int type);

// Flow-record types that the program reader hands over.
enum FlowType : int {
    FlowExitloop = 1,
    FlowCall = 2,
    FlowReturnFromCall = 3,
    FlowElse = 4,
    FlowEndif = 5,
    FlowEndsub = 6,
    FlowFor = 7,
    FlowGoto = 8,
    FlowGotoSub = 9,
    FlowIf = 10,
    FlowNext = 11,
    FlowRepeat = 12,
    FlowReturn = 13,
    FlowStop = 14,
    FlowForString = 15,
    FlowSubroutine = 16,
    FlowUntil = 17,
    FlowWend = 18,
    FlowWhile = 19,
};

// The flow record of a flow-of-control line. Line numbers are 1-based
// record numbers; matching a closing line to its opener at compile time and
// the block check after it fix them all.
struct FlowRecord {
    std::int32_t target = 0; // where to go on when the block is left (or the jump target)
    std::int32_t next = 0;   // the first line of the block's body
    std::int32_t line = 0;   // an opener's own number; a closer's opener
    std::int32_t type = 0;   // FlowType
    std::int32_t closed = 0; // the block was matched
};

// An open loop, IF or call on the handler's flow stack: a copy of the
// opening line's flow record with the loop's state.
struct FlowEntry {
    FlowRecord record;
    double end = 0;  // numeric FOR: the end value
    double step = 0; // numeric FOR: the step
    vstring names;   // FOR over words: the loop variable's name
    vstring values;  // FOR over words: the words not assigned yet
    int valuesPosition = 0; // where the next word starts
    // Numeric FOR: the counter's scalar as directCounter found it through
    // the opener's tree, valid while no line tree was freed since.
    Scalar* counter = nullptr;
    std::uint64_t counterTrees = 0;
};

// A subroutine of the program: its upper-case name, its first body line (the
// line after the parameter-list record) and its ENDSUB line.
struct Routine {
    vstring name;
    Program* program = nullptr;
    int firstLine = 0;
    int lastLine = 0;
    bool local = false;
};

struct CallFrame;

// One program statement or one typed line.
struct LineRecord {
    Node* tree = nullptr;             // parse tree of an expression line (owned)
    Program* program = nullptr;       // the program whose text holds the line; null when typed
    std::unique_ptr<FlowRecord> flow; // flow-of-control lines only
    std::int32_t textStart = 0;       // offset of the line's first character in the program text
    std::int32_t textEnd = 0;         // where the statement ends; 0: the end of the (joined) line
    std::int32_t kind = LineNothing;
    std::int32_t classified = 0;        // classified once by runLines
    std::int32_t needsSubstitution = 0; // classified and substituted on every run
    std::int16_t prefix = PrefixNone;
};

class ExecutionHandler {
  public:
    // A handler for one typed line.
    ExecutionHandler();
    // A handler for the run of a program.
    explicit ExecutionHandler(Program* program);
    ~ExecutionHandler();
    ExecutionHandler(const ExecutionHandler&) = delete;
    ExecutionHandler& operator=(const ExecutionHandler&) = delete;

    // Classifies a typed line, appends it as the only record and runs it;
    // the pending error is reported afterwards. A flow-of-control word raises
    // error 224 and nothing runs.
    void runTypedLine(const vstring& text);
    // Runs the records from the first until the end, an error that stops, or
    // a stop request.
    void runLines();
    // Builds the parse tree of record n (1-based) from the text, or from the
    // record's source text when the text is null.
    void compileLine(int n, const vstring* text);

    // The source text of a record, continuation lines joined, comments cut.
    // Joined lines longer than 65535 characters are cut there and raise
    // error 242.
    vstring& sourceLineText(const LineRecord& record);
    vstring& lineText(int n);
    // The text of record n as the status line and error messages show it.
    vstring& displayLineText(int n);
    // The echo of a running line on the status line (passwords masked). The
    // values of program variables may make a line far longer than it is
    // written (a string grown by a character at each pass): the echo then
    // shows the first EchoWidth characters, or as many as the line has as
    // written when that is more, followed by " ...", so that what a run
    // echoes grows with its program and not with its variables.
    void echoLine(const vstring& text, int writtenLength);
    // The echo of record n: its display text.
    void echoRecord(int n);
    static constexpr int EchoWidth = 255;
    // True when the record at currentLine belongs to an encrypted program.
    bool isEncryptedLine() const;

    // Replace program variables in the text, in place: {%name} and {!name}
    // groups, and %name and !name words.
    void substituteBraces(vstring& text);
    void substitutePercents(vstring& text);
    // Both, in place, outside the double-quoted parts of the text: the
    // literals of an expression line, which run as written.
    void substituteOutsideQuotes(vstring& text);
    // The first steps of both: the variables of the running call's
    // arguments, then those of the active table, in the mode given
    // (a SubstituteMode); false when an error is pending after them.
    bool substituteVariables(vstring& text, int mode);

    // The program variables: the handler's table of symbols (257 buckets for
    // a program, 1 for a typed line).
    SymbolTable& variables() { return *variables_; }
    // The symbol type of a plain name (an object of the active workfile, a
    // number text, a new name); 0 with error 17 or 201 otherwise.
    int nameType(const vstring& name);
    Symbol* findVariable(const vstring& name);
    // Finds or makes the symbol of a name, classified with the given type (0:
    // by the name); the caller checks the pending error.
    Symbol* declareVariable(const vstring& name, int type);
    Symbol* setStringVariable(const vstring& name, const vstring& text);

    // Binds the words of the argument text of a run to %0, %1 and so on.
    void setProgramArguments(const vstring& text);
    // Empties the flow state, the routines and the line records; the
    // variables too when asked.
    void reset(bool clearVariables);
    // 0 on success; 1 with error 200 for no program, or error 221 "included
    // more than once" naming a program already compiled in this run.
    int addCompiledProgram(Program* program);
    // The handler deletes the program with itself.
    void addOwnedProgram(Program* program);
    // RUN inside a running program: the run of the current lines ends after
    // the RUN line, and the program then takes their place in this handler
    // with the argument text, keeping the variables (Program::run does it).
    void chainProgram(Program* program, const vstring& arguments);
    // The program and argument text of a chained RUN; false when none waits.
    // The handler is then bound to that program.
    bool takeChainedProgram(Program*& program, vstring& arguments);

    // Appends a record (taken over).
    void appendLine(LineRecord&& record);
    // Appends a flow-of-control record of a type; closing records of blocks
    // (ELSE, ENDIF, NEXT, WEND, ENDSUB) through closeFlowBlock, which matches
    // them to their opener or raises error 213.
    void addFlowLine(LineRecord&& record, int type);
    void closeFlowBlock(LineRecord&& record, int type);
    // Runs the flow record of record n and sets currentLine.
    void executeFlowLine(int n);
    // After the whole program was compiled: STOP and GOTO jump past the end,
    // a subroutine definition is skipped, an ELSE or ENDIF left open raises
    // error 212.
    void checkBlocks();

    // Subroutines (command/subroutines.cpp).
    // Registers the subroutine whose SUBROUTINE records were appended last.
    void declareRoutine();
    // The name of the subroutine being compiled or run ("Subroutine" for
    // one without a name).
    vstring currentRoutineName() const;
    int routineCount() const { return static_cast<int>(routines_.size()); }
    int callDepth() const { return static_cast<int>(calls_.size()); }
    // The deepest nesting of calls a program may reach; one more raises
    // error 500 "Internal Error" naming the subroutine.
    static constexpr int MaxCallDepth = 10000;
    // Rebinds the local objects and argument aliases of the top call frame
    // to the current workfile.
    void syncWorkfileScope();
    // A workfile goes: no frame keeps a reference to it.
    void dropWorkfile(const workfile* wf);
    // A named object that is being deleted inside a call: true when it was a
    // parameter's alias or a local object, which the frame then lets go.
    bool releaseObject(object* named);

    int lineCount() const { return static_cast<int>(lines_.size()); }
    const LineRecord& line(int n) const { return lines_[static_cast<std::size_t>(n - 1)]; }
    int currentLine() const { return currentLine_; }
    Program* program() const { return program_; }
    ExecutionHandler* previous() const { return previous_; }
    // The stop code that ended the last runLines (0 when no error stopped it).
    int lastStopCode() const { return lastStopCode_; }

  private:
    void classify(LineRecord& record, const vstring& text);
    LineRecord& record(int n) { return lines_[static_cast<std::size_t>(n - 1)]; }
    // Control flow (command/control_flow.cpp).
    void runFlowRecord(int n);
    // Compile time: the open openers a closer of the type may match.
    std::vector<int>* openBlocksFor(int closer);
    void noteOpenBlock(int number, int type);
    // True when a flow line should pump the messages now (see
    // control_flow.cpp); notes the time when it says so.
    bool pumpDue();
    void enterBlock(int n);
    // The counter, when given, is the FOR loop's counter as directly found
    // (control_flow.cpp), which the test then need not find again.
    void testBlock(const Scalar* counter = nullptr);
    // Answers the counter it stepped when it found it directly.
    const Scalar* stepLoop(int n);
    // After the NEXT line `next` sent a numeric FOR loop round again: runs
    // its passes while every body line runs from its compiled form (see
    // control_flow.cpp). Answers the line whose error is pending, else 0.
    int runCompiledPasses(int next);
    void exitLoop();
    void popFlow();
    // After an error in a block's opening line or its test: the flow goes
    // past the block (or to its ELSE) and the block's entry is popped.
    void leaveFailedBlock(const FlowRecord& flow);
    // Subroutines (command/subroutines.cpp).
    void callRoutine(int n);
    void bindArguments(std::vector<EvalValue>& arguments);
    void returnFromRoutine();
    void markLocal();
    void popCallFrame();
    void freeRoutineTrees(const Routine& routine);
    // The table where a program variable is looked up or made: the local
    // table of a local subroutine's frame, else the global one.
    SymbolTable& activeVariables();
    void clearParameterCaches(int parameterLine);
    void compileParameterList(int n, const vstring& text);
    void runCommandRecord(LineRecord& record, vstring& text);
    void runRecord(int n, LineRecord& record, bool echo);
    void runOtherRecord(int n, LineRecord& record, vstring& text, bool echo);
    void freeTrees();

    // Depth of the parser's stacks: how deeply a line may nest.
    static constexpr unsigned ParserDepth = 150;

    ExecutionHandler* previous_ = nullptr;
    Program* program_ = nullptr;
    std::vector<LineRecord> lines_;
    std::unique_ptr<SymbolTable> variables_;
    std::unique_ptr<MyScan> scanner_;
    std::unique_ptr<mp_parse> parser_;
    std::vector<FlowEntry> flow_;
    // Compile time: the record numbers of openers not closed yet (some in
    // these lists may have been closed since), by the closers that take
    // them, and the last ENDSUB record.
    struct OpenBlocks {
        std::vector<int> calls, ifs, ifsAndElses, subroutines, fors, whiles;
    } openBlocks_;
    int lastEndsubLine_ = 0;
    std::vector<std::unique_ptr<CallFrame>> calls_;
    // The first frame releaseObject searches (frames below it cannot know
    // the object going).
    std::size_t releaseFloor_ = 0;
    std::vector<Routine> routines_;
    std::vector<Program*> compiledPrograms_;
    std::vector<std::unique_ptr<Program>> ownedPrograms_;
    Program* chained_ = nullptr;
    vstring chainedArguments_;
    int currentLine_ = INT_MAX;
    int currentRoutine_ = 0;
    int lastStopCode_ = 0;
    // The coarse clock's reading at the last flow line that pumped (runLines
    // starts with one no reading equals); the flow lines until the clock is
    // asked again, and how many pass between two askings.
    std::int64_t lastPumpTick_ = INT64_MIN;
    int pumpCountdown_ = 1;
    int pumpStride_ = 1;
    static constexpr int MaxPumpStride = 16;
    vstring typedText_;
};

// The newest handler, null when none is alive.
extern ExecutionHandler* runningHandler;

// The result of the last expression line evaluated (released at once when
// owned).
extern EvalValue lastLineResult;
// After a compiled number assignment: its result is the target itself,
// owned by no one, and is dropped (released when it is owned after all).
void dropCompiledLineResult();

// Runs one line typed in the command window.
void executeTypedLine(const vstring& text);
// True while a typed line ending in " _" waits for its continuation.
bool typedLineContinues();
// Forgets a held typed line (the command window was cleared).
void clearHeldTypedLine();

// True when a word of the text holds "{", or, with embedded set, a "!" or
// "%" after its first character. Words are split at blanks outside
// parentheses and double quotes.
bool needsSubstitution(const char* text, bool embedded);

// The first word of a line: the name up to a blank, "=", ".", a single
// quote or "(", the character that ended it ("=" when an "=" follows after
// an optional parenthesised group and blanks), whether a parenthesised
// group followed the name, and the offset where reading goes on (after the
// group and the blanks).
struct LineTarget {
    vstring word;
    char stop = 0;
    bool group = false;
    int next = 0;
};
LineTarget readLineTarget(const vstring& text);

// Installs the line runner's hooks: running programs forget objects that go.
void installLineRunnerHooks();
