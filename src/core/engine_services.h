// engine_services.h - what the lower layers ask of the higher ones.
//
// The engine is layered: core, numeric, workfile, the model subsystems, the
// shell's windows and the command language, each using only those below it.
// Where lower code must reach up (a dialog that restores the current
// workfile, a name that must not clash with the active workfile's objects, a
// deleted object that a running program forgets, FILL evaluating an
// expression), it calls one of these services, which the higher layer
// installs once at start-up (`installEngineServices`, command/startup.h).
// A service that is not installed is a null member; callers treat it as not
// available in this build. The tests install every service before each test.
#pragma once

#include <string>

class ActiveWorkfile;
class SampleCondition;
class TBaseWindow;
class nobject;
class object;
class objectList;
class vstring;

// The active workfile and the open-workfile list (installed by the workfile
// layer).
struct WorkfileServices {
    // Makes the workfile current again when it is still open; null makes no
    // workfile current.
    void (*restoreCurrent)(ActiveWorkfile* wf) = nullptr;
    // Fills `into` with the active workfile's objects whose names match the
    // pattern, built-in objects included; false when no workfile is active.
    bool (*collectObjects)(objectList& into, const char* pattern) = nullptr;
    // The local list of the running subroutine's scope in the active
    // workfile; null when there is none.
    objectList* (*localList)() = nullptr;
    // True for the residual series or coefficient vector of any open workfile.
    bool (*isBuiltin)(const nobject& object) = nullptr;
    // True when the active workfile has an object of that name.
    bool (*hasName)(const char* name) = nullptr;
    // The active workfile's phantom list (sorted by name, owning); with
    // create set it is made when missing. Null without an active workfile.
    objectList* (*phantomList)(bool create) = nullptr;
    // The active workfile's scratch series, made on first use; null without one.
    nobject* (*scratchSeries)() = nullptr;
};
WorkfileServices& workfileServices();

// The windows (installed by the shell). The workfile list keeps each open
// workfile's window as an opaque pointer and reaches it only through these.
struct WindowServices {
    // The workfile the current document window shows; null when none.
    ActiveWorkfile* (*currentWindowWorkfile)() = nullptr;
    // Closes every open window of the workfile (it is being deleted).
    void (*closeWindowsOf)(const ActiveWorkfile* wf) = nullptr;
    // Closes every open window but the command window.
    void (*closeAllWindows)() = nullptr;
    // Repaints a window; brings a window to the top.
    void (*refresh)(TBaseWindow* window) = nullptr;
    void (*bringToTop)(TBaseWindow* window) = nullptr;
    // Shows an object in its window (nobject::show).
    int (*showObject)(nobject& object, int flag, int bringToTop) = nullptr;
    // Refreshes a window when stale, at once, or marks it stale; notes a
    // refresh; closes a window; repaints the workfile window when open.
    void (*refreshIfStale)(TBaseWindow* window) = nullptr;
    void (*refreshNow)(TBaseWindow* window) = nullptr;
    void (*markStale)(TBaseWindow* window) = nullptr;
    void (*markRefreshed)(TBaseWindow* window) = nullptr;
    void (*closeWindow)(TBaseWindow* window) = nullptr;
    void (*repaintWorkfileWindow)() = nullptr;
    // Closes the object's windows when one is open.
    void (*closeObjectWindows)(object* named) = nullptr;
    // Removes the object from the open workfile window's list.
    void (*removeFromWorkfileWindow)(nobject& object) = nullptr;
    // A named object is being destroyed: no window may keep it selected.
    void (*objectGoing)(const object* item) = nullptr;
    // A graph object's own window (not yet created); null when none.
    TBaseWindow* (*makeGraphWindow)(nobject& graph) = nullptr;
};
WindowServices& windowServices();

// The command language (installed by the command layer).
struct CommandServices {
    // A running program takes a named object that is being deleted: inside a
    // subroutine call it leaves the call frame, otherwise it is deleted.
    // Answers false (object untouched) when no program runs.
    bool (*releaseToProgram)(object* named) = nullptr;
    // A running program forgets every reference to the object.
    void (*forgetObject)(object* named) = nullptr;
    // Rebinds a running program's local scope to the current workfile;
    // called whenever the open workfiles or the current one change while a
    // program runs.
    void (*scopeSync)() = nullptr;
    // The command line as typed (null when there is none).
    const vstring* (*typedCommandLine)() = nullptr;
    // The data folder a CD set while no settings object exists.
    std::string (*dataFolder)() = nullptr;
    // Workfile extraction of the workfile (its view 20): the dialog, then a
    // new workfile of the chosen sample and objects.
    void (*extractWorkfile)(nobject& workfile) = nullptr;
    // A whole command line, and a bare command word that asks for its
    // arguments (the windows' menu commands run these).
    void (*executeLine)(const char* text) = nullptr;
    void (*runWord)(const char* word) = nullptr;
};
CommandServices& commandServices();

// Numbers as objects (installed by the numeric layer).
struct NumericServices {
    // A new unnamed scalar object holding the value; the caller owns it.
    object* (*makeScalar)(double value) = nullptr;
};
NumericServices& numericServices();

// The built-in numeric functions of the command language by number of
// arguments (installed by the command layer). Each takes the argument
// values and the function's token code and returns the value, NA with the
// error pending when the function fails. The matrix cell-by-cell appliers
// (BaseMatrix::applyBuiltin...) evaluate through these.
struct BuiltinFunctionServices {
    double (*noArg)(int code) = nullptr;
    double (*oneArg)(double x, int code) = nullptr;
    double (*twoArgs)(double x, double y, int code) = nullptr;
    double (*threeArgs)(double x, double y, double z, int code) = nullptr;
    double (*fourArgs)(double x, double y, double z, double w, int code) = nullptr;
};
BuiltinFunctionServices& builtinFunctionServices();

// Expressions (installed by the expression layer).
struct ExpressionServices {
    // The value of a scalar expression text at the active workfile's current
    // observation; NA with the error pending when it cannot be evaluated.
    double (*evalScalar)(const char* text) = nullptr;
    // An offset or index text that is not a plain signed integer, evaluated
    // to an integer. While null, offsets made of numbers and + - * / ^ ( )
    // are evaluated by the sample module and a name raises 400.
    int (*evalInteger)(const vstring& text) = nullptr;
    // Compiles the condition of SMPL ... IF (with the date part of the
    // sample text as its default sample); null with the error pending. While
    // null, a condition raises 400.
    SampleCondition* (*compileSampleCondition)(const vstring& condition,
                                               const vstring& defaultSampleText) = nullptr;
};
ExpressionServices& expressionServices();
