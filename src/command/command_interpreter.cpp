// command_interpreter.cpp - the interpreter of command lines.
//
// `execute` is the frame every command runs in: it reports an error left
// pending before the line (and runs nothing), splits the line, dispatches,
// pumps messages so that a break key pressed meanwhile becomes the pending
// error, and reports the error the command leaves. Only the first failing
// line of a program run is recorded as the failing command, so a nested
// command's report names the line that started it.
//
// The handler runs under the floating-point guard: a trap in any subsystem
// (an integer division by zero, say) ends the command with the error the
// trap handler raised, and the session goes on. Objects the command had
// made by then are not destroyed; the guard spans one whole command.
#include "command/command_interpreter.h"

#include "command/command_dispatch.h"
#include "command/command_services.h"
#include "core/nobject.h"
#include "core/option_list.h"
#include "core/pending_error.h"
#include "core/dialogs.h"
#include "core/shell_services.h"
#include "platform/fpe.h"
#include "workfile/workfile_list.h"

#include <cfenv>

CommandInterpreter commandInterpreter;

namespace {

// The text upper-cased, every byte kept (ASCII letters change).
void assignUpperCase(vstring& target, const vstring& source) {
    target.assign(source);
    const int n = target.length();
    if (n == 0) return;
    char* p = target.data();
    for (int i = 0; i < n; ++i)
        if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
}

bool isLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The position of the "." that splits an object name from its word, or -1.
int objectWordSplit(const vstring& name) {
    const char* s = name.text();
    const int n = name.length();
    int depth = 0;
    for (int i = n - 1; i >= 0; --i) {
        const char c = s[i];
        if (c == ')') {
            --depth;
        } else if (c == '(') {
            ++depth;
        } else if (c == '.' && depth == 0) {
            int j = i + 1;
            while (j < n && isDigit(s[j]))
                ++j;
            if (j + 1 < n && (s[j] == 'E' || s[j] == 'e') && (s[j + 1] == '+' || s[j + 1] == '-'))
                ++j;
            if (j < n && isLetter(s[j])) return i;
        }
    }
    return -1;
}

void resetFloatingPoint() {
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(FE_DFL_ENV);
}

void dispatchGuarded(void* interpreter) {
    dispatchCommand(*static_cast<CommandInterpreter*>(interpreter));
}

// Runs the command's handler; a floating-point trap ends it with an error.
void runHandler(CommandInterpreter& interpreter) {
    if (platform::runFpeGuarded(dispatchGuarded, &interpreter)) return;
    // The trap left the floating-point unit as it was at the fault.
    resetFloatingPoint();
    // The trap handler raised the error of the trap; a trap it does not
    // count as one (an underflow) still cut the command short.
    raiseErrorIfNone(err::FloatingPointException);
}

} // namespace

void CommandInterpreter::execute(vstring& text, nobject* object) {
    if (errorPending() || text.empty()) {
        text.clear();
        reportError();
        return;
    }
    resetFloatingPoint();
    interactiveCallFlag = 1;
    releaseTemporaryDatabases();

    vstring taken;
    taken.takeFrom(text);
    text.clear();
    line.assign(taken);
    vstring shown;
    shown.takeFrom(shownLine);
    shownLine.clear();

    currentObject = object;
    if (object != nullptr && object->typeCode() == TypeWorkfile) currentObject = nullptr;

    word.assign(line.nextToken(' ', false));
    rawArgs.assign(line.remainder());
    command upperArgs;
    assignUpperCase(upperArgs, rawArgs);
    args.assign(upperArgs);

    splitOptions(word, rawOptions, MaxOptions);
    assignUpperCase(word, vstring(word));
    for (int i = 0; i < MaxOptions; ++i)
        assignUpperCase(options[i], rawOptions[i]);

    redrawStatusLine(true);

    if (!args.empty() && args[args.length() - 1] == '\n') {
        vstring cut;
        cut.assignPart(args, 0, args.length() - 1);
        args.assign(cut);
    }

    viewNumber = 0;
    BusyCursor::push();
    if (!errorPending()) runHandler(*this);
    BusyCursor::pop();

    pumpMessages();

    if (errorPending()) {
        // The line as it was written (a nested command has emptied `line`
        // by now), in the letter case it was written: it may hold a file
        // name.
        if (programRunning() && pendingError.failingCommand.empty())
            pendingError.failingCommand.assign(shown.empty() ? taken : shown);
        reportError();
    }

    objectName.clear();
    procWord.clear();
    args.assign(vstring());
    line.assign(vstring());
    interactiveCallFlag = 0;
}

void CommandInterpreter::executeFor(vstring& text, TBaseWindow* window) {
    currentWindow = window;
    nobject* windowObject = window != nullptr ? objectOfWindow(window) : nullptr;
    execute(text, windowObject);
}

void CommandInterpreter::runWordFor(const char* commandWord, TBaseWindow* window) {
    vstring text(commandWord);
    executeFor(text, window);
}

bool CommandInterpreter::takeOption(const char* optionWord) {
    if (optionWord == nullptr) return false;
    for (vstring& option : options) {
        if (compareText(option.text(), optionWord) == 0) {
            option.clear();
            return true;
        }
    }
    return false;
}

vstring* CommandInterpreter::parseOptions() {
    command typed;
    typed.assign(line);
    vstring first(typed.nextToken(' ', false));
    return splitOptions(first, nullptr, 0);
}

int CommandInterpreter::promptArguments(const char* resource, int limit, const char* initialText) {
    // A running program has nobody to answer the dialog: the command is
    // incomplete, and says so instead of stopping the run silently.
    if (programRunning() && !errorPending()) {
        raiseError(err::IncompleteCommandInBatch);
        return ui::IdCancel;
    }
    vstring answer;
    int result = runModalDialog(
        new OneEdit(ui::CommandWindowRef, resource, limit, initialText, true, answer), true);
    if (result == ui::IdOk && answer.empty()) result = ui::IdCancel;
    if (result == ui::IdOk) {
        command upper;
        assignUpperCase(upper, answer);
        args.assign(upper);
        return 1;
    }
    raiseError(err::SilentStop);
    return result;
}

void executeCommandLine(vstring& text) {
    commandInterpreter.execute(text, nullptr);
}
void executeCommandLine(const char* text) {
    vstring line(text);
    commandInterpreter.execute(line, nullptr);
}
void executeCommandOn(vstring& text, nobject* object) {
    commandInterpreter.execute(text, object);
}
void executeCommandOn(const char* text, nobject* object) {
    vstring line(text);
    commandInterpreter.execute(line, object);
}
void runCommandWord(const char* commandWord) {
    commandInterpreter.runWordFor(commandWord, nullptr);
}
void runObjectCommandWord(const char* commandWord, TBaseWindow* window) {
    commandInterpreter.runWordFor(commandWord, window);
}

void raiseIllegalCommand(const vstring& commandWord) {
    raiseErrorArgs(err::IllegalCommand, commandWord, vstring());
}

// Splits OBJECT.WORD(options) args into the object name, the upper-cased
// word and its options; the rest stays in args.
void CommandInterpreter::splitObjectProc() {
    args.rewind();
    objectName.assign(args.nextToken());
    const vstring rest(args.remainder());
    args.assign(rest);
    procWord.clear();
    if (errorPending()) return;

    const int split = objectWordSplit(objectName);
    if (split < 0) return;
    procWord.assignUpper(objectName.text() + split + 1);
    if (split == 0) {
        raiseError(err::NoObjectForMethod);
        return;
    }
    vstring name;
    name.assignPart(objectName, 0, split);
    objectName.takeFrom(name);
    vstring split20[MaxOptions];
    splitOptions(procWord, split20, MaxOptions);
    for (int i = 0; i < MaxOptions; ++i)
        options[i].takeFrom(split20[i]);
}
