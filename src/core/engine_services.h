// engine_services.h - what the lower layers ask of the higher ones.
//
// The engine is layered: core, numeric, workfile, the model subsystems, the
// shell's windows and the command language, each using only those below it.
// Where lower code must reach up (a dialog that restores the current
// workfile, a window that runs a typed line, FILL evaluating an expression),
// it calls a service here, which the higher layer installs once at start-up
// (shell/startup.cpp, `startEngine`). A service that is not installed is a
// null member; callers treat it as "not available in this build".
#pragma once

class ActiveWorkfile;
class TBaseWindow;
class object;

// The open-workfile list (installed by the workfile layer).
struct WorkfileServices {
    // Makes the workfile current again when it is still open; null makes no
    // workfile current.
    void (*restoreCurrent)(ActiveWorkfile* wf) = nullptr;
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
};
WindowServices& windowServices();

// Numbers as objects (installed by the numeric layer).
struct NumericServices {
    // A new unnamed scalar object holding the value; the caller owns it.
    object* (*makeScalar)(double value) = nullptr;
};
NumericServices& numericServices();

// Expressions (installed by the expression layer).
struct ExpressionServices {
    // The value of a scalar expression text at the active workfile's current
    // observation; NA with the error pending when it cannot be evaluated.
    double (*evalScalar)(const char* text) = nullptr;
    // An offset or index text that is not a plain signed integer, evaluated
    // to an integer. While null, offsets made of numbers and + - * / ^ ( )
    // are evaluated by the sample module and a name raises 400.
    int (*evalInteger)(const class vstring& text) = nullptr;
};
ExpressionServices& expressionServices();
