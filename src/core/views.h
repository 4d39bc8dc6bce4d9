// views.h - view and procedure codes, common procedures, named results and output redirection.
//
// An object shows itself through numbered views and acts through numbered
// procedures, both reached by words of its class's keyword table. This
// module holds what every class shares on that road: the word-to-code rule
// with the words every object knows (DEFAULT, LAST, LABEL, COPY, DNAME and
// DISPLAYNAME), completing a view once made, the common procedures, storing
// a produced object under a requested name (asking whether to replace an
// object that has it), sending printed output into frozen objects or an
// output text file, and the calls that refresh windows.
//
// Windows, tables and series values belong to other modules, reached through
// the services of core/engine_services.h; until they are installed, what
// needs them raises error 400 ("Not yet implemented in this version") and
// nothing pretends to succeed. Making a model from an object fails as an
// internal fault instead: start-up always installs the models layer.
// The output file is written through the byte streams of io_specification.h.
//
// The operations named `nobject::...` or `viewObject::...` that nobject.h
// does not declare are the free functions below taking the object first.
#pragma once

#include "core/nobject.h"
#include "core/vstring.h"

// View and procedure codes.
constexpr int DefaultViewCode = 0;
constexpr int LabelViewCode = 80;
constexpr int FirstProcedureCode = 100; // codes from here go to runProc, below to view
constexpr int CopyProcCode = 181;
constexpr int DisplayNameProcCode = 182;
constexpr int LabelProcCode = 1000;
constexpr int UnknownViewCode = -1;

// A command's option array: this many strings, unused ones empty.
constexpr int CommandOptionCount = 20;

// The print-all-output flag: PON sets it in a program, POFF and the end of
// the run clear it (command_dispatch.cpp keeps it).
extern int printAllOutputFlag;

// The output settings of the printer object, set by the OUTPUT command and
// for one print by PRINT. At most one of the three destinations is on.
struct TQuarixPrinter {
    bool printToPrinter = true;  // printed output goes to the printer
    bool freezeOutput = false;   // ... into frozen objects named after freezeBaseName
    vstring freezeBaseName;      // an object name; "OUTPUT" when empty
    bool fileOutput = false;     // ... appended to the text file outputPath
    vstring outputPath;          // a full file name
    bool outputWriteFailed = false; // set when a write to the output file failed
    vstring statusText;          // "Output(T) = FILE.TXT", "Output = NAME"; empty otherwise
    int orientationOverride = 0; // 1 portrait, -1 landscape, 0 as set up
    // Every view a program shows is printed too (PON).
    static bool printAllOutput() { return printAllOutputFlag != 0; }
};
TQuarixPrinter& quarixPrinter();


// The code of a view or procedure word for the object; raises 187 "is not a
// valid view for" (word, object name) and answers -1 for an unknown word.
int viewCode(const nobject& object, const vstring& word);

// The procedures every object knows (COPY, DISPLAYNAME, LABEL); answers a
// view to show or null. `options` is null or CommandOptionCount strings; the
// code becomes 80 for LABEL without a text.
nobject* runCommonProc(nobject& object, int& code, const vstring* options,
                       const vstring& arguments);

// A view that a procedure built from its options (a graph with a template,
// a test with its options) waits here until the interpreter, which called
// the procedure, takes it and shows it in the object's window. Setting a
// view destroys one left waiting; taking it empties the slot.
void setProcedureView(nobject* view);
nobject* takeProcedureView();

// Completes view n made for the object: makes the label view for n = 80
// when none was given; a missing or failed view is destroyed, its error
// reported (report set) or cleared, and the default view answered instead.
nobject* finishView(nobject& object, int n, nobject* view, ButtonBar* bar, int report);

// View n of an object whose one view is itself: the label view for n = 80
// (through finishView), else view 0, the object itself; n < 0 is the view
// shown last. Null while an error is pending.
nobject* selfOrLabelView(nobject& object, int n, int report);

// Gives an object made from a source the source's label and the requested
// name, asking (outside programs, or after Yes to All) whether to replace an
// object of that name. Returns the object that holds the result, or null
// (the result destroyed).
nobject* storeNamedResult(nobject* source, nobject* result, const vstring& name);

// The name asked for the object a procedure makes: the option N=NAME, else
// the first blank-delimited word of the arguments; upper case, empty when
// neither is given. Both given with different names is error 14 "in
// options". `options` is null or CommandOptionCount strings.
vstring requestedResultName(const vstring& arguments, const vstring* options);

// When output is redirected: 1 after the view went to a frozen object or to
// the output file, 0 when printing should go ahead.
int applyOutputRedirection(viewObject& view);

// Shows the view's source object (or the one given) in its window; 1 when shown.
int showSource(viewObject& view, nobject* source);
// Clears the view's source, and the source record's reference to the view.
void forgetSource(viewObject& view);
// When the source's record names another view, that reference is cleared.
void releaseOwnerLink(viewObject& view);

// Asks the object's window to refresh when stale.
void refreshWindowIfStale(nobject& object);
// Repaints the workfile window, holding a pending error aside meanwhile.
void refreshWorkfileWindow();
