// command_interpreter.h - the interpreter of command lines.
//
// One global interpreter, `commandInterpreter`, runs every command line: the
// lines of the command window that the line runner has classified as
// commands, the command lines of programs, and the bare command words that
// menus and buttons send. `CommandInterpreter::execute` splits a line into
// its command word, up to 20 options written in parentheses directly after
// the word, and the argument text; hands it to the handler of the word
// (command_dispatch.h); pumps window messages; and reports whatever error is
// pending, naming the failing line, as it was written, while a program runs.
//
// The interpreter's fields are the context the handlers read. Commands nest
// (RUN runs program lines through the same interpreter, menu handlers run
// commands), and a nested command overwrites the fields, so a handler reads
// what it needs before it runs further commands. Between commands `line`,
// `args`, `objectName` and `procWord` are empty; the other fields keep the
// last command's values.
#pragma once

#include "command/command_text.h"
#include "command/options.h"
#include "core/session.h"
#include "core/vstring.h"

class nobject;
class workfile;
class TBaseWindow;

class CommandInterpreter {
  public:
    vstring word;                         // the command word, upper case, without options
    vstring options[MaxOptions];          // the options, upper case; unused slots empty
    vstring rawOptions[MaxOptions];       // the options as typed
    command args;                         // the argument text, upper case, final line feed removed
    command rawArgs;                      // the argument text as typed
    command line;                         // the whole line as given
    vstring objectName;                   // the object of a name.word line
    vstring procWord;                     // the view or procedure word of a name.word line
    int fromDatabase = 0;                 // the object of a name.word line is an open database
    nobject* currentObject = nullptr;     // the object the command works on
    TBaseWindow* currentWindow = nullptr; // the window a menu command came from
    int viewNumber = 0; // view of an object the command creates and shows; 0 per command
    // The program line as its writer wrote it (program variables
    // substituted), when the text the next `execute` gets differs from it:
    // the line runner's "DO_ ", "GENR " and "NEW " in front of a line, or
    // an encrypted line. An error names this line, not the text run; the
    // next `execute` takes it and leaves it empty.
    vstring shownLine;

    // A program is running: set and cleared by the program runner.
    // (The session state of core/session.h, kept here for the handlers.)
    bool programRunning() const { return ::programRunning(); }
    void setProgramRunning(bool running) { ::setProgramRunning(running); }

    // Runs one command line with the object as its current object (a
    // workfile counts as none). Takes the text over: the caller's string is
    // empty afterwards. On return no error is pending: the command's error,
    // or one already pending at entry (then nothing runs), has been reported.
    void execute(vstring& text, nobject* object = nullptr);
    // Runs the line for a window: the window becomes currentWindow and its
    // object the current object.
    void executeFor(vstring& text, TBaseWindow* window);
    // Runs a bare command word for a window (menus): the command then asks
    // for its arguments.
    void runWordFor(const char* commandWord, TBaseWindow* window);

    // Option queries on `options`.
    bool hasOption(const char* optionWord) const { return hasOptionWord(optionWord, options); }
    vstring& optionValue(char letter) const { return getOptionValue(letter, options); }
    // Empties the option equal to the word and answers true; false when none is.
    bool takeOption(const char* optionWord);
    // Splits the option list of the first word of `line`, as typed, into the
    // shared option array and returns it.
    vstring* parseOptions();

    // Asks for the argument text in a one-line edit dialog over the command
    // window. 1 when a non-empty text was confirmed: it replaces `args`, upper
    // case. Otherwise raises the silent error 999 and answers the dialog's
    // result (2 for an empty answer). While a program runs no dialog shows:
    // error 80 "Incomplete command in batch mode" and 2.
    int promptArguments(const char* resource, int limit, const char* initialText);

    // ---- object lines (object_views.h) ----
    // Splits the next token of `args` into `objectName` and, after its last
    // "." outside parentheses that a letter follows, `procWord` with its
    // options (they replace `options`); the rest stays in `args`. Error 189
    // for a line that begins with the ".".
    void splitObjectProc();
    // Runs the object line held in `args` (mode ObjectLine...): the object,
    // its result view (null when none), the code run and the view number the
    // object had before. With `created` the caller learns that the object is
    // a temporary made from a list of names. Answers 1 for a procedure.
    int runObjectProc(int mode, nobject*& object, nobject*& view, int& code, int& savedView,
                      int* created = nullptr);
    nobject* findProcObject(const vstring& wholeText, int& created);
    void applyDisplayOptions(nobject* object, int first);
    TBaseWindow* showResult(nobject*& object, nobject*& view, int code);
    // True when option "P" is given (it is taken) or PON is on.
    bool printRequested();
    // DO while a program runs, SHOW otherwise.
    void showOrDo();

    // ---- handlers ----
    // Carried out by the dispatch itself (command_dispatch.cpp).
    void execEXIT();
    void execPARAM();
    void execFORECAST();
    // Handlers of the workfile, object, estimation and graph commands; SOLVE
    // runs the model's SOLVE (model_commands.cpp) and SYS a system's
    // estimation word (system_commands.cpp).
    void runEstimation();
    void execEquationView();
    void execSeriesView();
    void execGroupView();
    // The graph command words with no graph name; a GRAPH declaration
    // passes the declared name and leaves the type word in `word`
    // (graph_commands.cpp).
    void execGraph();
    void execGraph(const vstring& graphName);
    // GRAPH name[.word(options)] list: the graph of the word (LINE when
    // none) named as declared.
    void declareGraph();
    void execCOPY();
    void execCLOSE();
    void createWorkfile(const vstring& name);
    void execCD();
    void execDO();
    // DO; with showViews a view word is shown even when the object has no
    // window (a procedure still shows only in a window it has).
    void runAsDo(bool showViews);
    void execObjectLine();
    void execDATA();
    void execDELETE();
    void execRANGE();
    void declareObject();
    void declareVAR(const vstring& name);
    void execFREEZE();
    void execGENR();
    void execLOAD();
    void execMTOS();
    void execOPEN();
    void execOUTPUT();
    void execPRINT();
    void execRENAME();
    void execREADWRITE(int write);
    void execRUN();
    void execSHOW();
    void execSAVE();
    void execSMPL();
    void execSORT();
    void execSOLVE();
    void execSTOM(int keepNA);
    void execSYS();
    void execWORKFILE();
};

extern CommandInterpreter commandInterpreter;

// `CommandInterpreter::execute` on the global interpreter with no object; the
// text is taken over (left empty).
void executeCommandLine(vstring& text);
void executeCommandLine(const char* text);
// The same with the object as the current object.
void executeCommandOn(vstring& text, nobject* object);
void executeCommandOn(const char* text, nobject* object);
// A bare command word from a menu, with no window or with the window.
void runCommandWord(const char* commandWord);
void runObjectCommandWord(const char* commandWord, TBaseWindow* window);

// Raises error 2 "Illegal command" naming the word.
void raiseIllegalCommand(const vstring& commandWord);
