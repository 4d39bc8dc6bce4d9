// engine_services.h - what the lower layers ask of the higher ones.
//
// The engine is layered: core, numeric, workfile, the model subsystems, the
// shell's windows and the command language, each using only those below it.
// Where lower code must reach up (a dialog that restores the current
// workfile, a name that must not clash with the active workfile's objects, a
// deleted object that a running program forgets, FILL evaluating an
// expression), it calls one of these services: one struct per concern, each
// installed once at start-up by the layer that gives it, in layer order
// (`installEngineServices`, command/startup.h, for the engine; the desktop's
// start-up for `ProgramServices`). This is the only road upward: no layer
// keeps hook tables or function-pointer globals of its own.
// A service that is not installed is a null member; callers treat it as not
// available in this build. The tests install every service before each test,
// and walk `everyServiceMember` to see that start-up left none null.
#pragma once

#include <string>
#include <vector>

class ActiveWorkfile;
class FormulaCode;
class GrAttributes;
class SampleCondition;
class TextObject;
class TBaseWindow;
class nobject;
class object;
class objectList;
class sample;
class viewObject;
class vstring;
class workIOFile;
struct ObFilterTransfer;

// ---- the core's own modules ----
// (Seams inside the layer, kept as services so that the tests of labels,
// names and settings can stand in for the sample, dependency and frame code.)

// The sample of the active workfile and a sample's text for display, which
// labels write into history lines (installed by the sample module).
struct SampleServices {
    // The active workfile's current sample; null when there is none.
    const sample* (*activeSample)() = nullptr;
    // A sample's text for display, with its extra argument.
    vstring& (*formatSampleText)(const sample& s, int extra) = nullptr;
};
SampleServices& sampleServices();

// What renaming asks of the dependency records (installed by the
// dependency module).
struct DependencyServices {
    // The type code recorded by the active workfile's placeholder of that
    // name; -1 when there is no placeholder.
    int (*placeholderType)(const char* name) = nullptr;
    // Tells every object that depends on the renamed object its new name.
    void (*notifyRenamed)(nobject& renamed) = nullptr;
};
DependencyServices& dependencyServices();

// What the settings ask of the frame (installed by the shell services of
// core/shell_services.h).
struct FrameServices {
    void (*redrawStatusLine)() = nullptr;
    void (*updateFrameWindow)() = nullptr;
};
FrameServices& frameServices();

// ---- numeric ----

// Numbers as objects (installed by the numeric layer).
struct NumericServices {
    // A new unnamed scalar object holding the value; the caller owns it.
    object* (*makeScalar)(double value) = nullptr;
    // Series values: the target takes the source's values over the sample
    // (BaseMatrix::assignOverSample).
    void (*assignOverSample)(nobject& target, nobject& source) = nullptr;
};
NumericServices& numericServices();

// ---- workfile ----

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

// What the workfile and the samples need of the series class (installed by
// the series module); null members make the operations that need them raise
// 400.
struct SeriesServices {
    // A new unnamed series of n observations, every value `value`; null
    // with an error pending on failure.
    nobject* (*makeSeries)(int n, double value) = nullptr;
    // Sets every value of a series of the workfile's length.
    void (*fillSeries)(nobject& series, double value) = nullptr;
    // A new formula series of the text with a dependency kind (1, 3 or 4);
    // the workfile adds it to its formula list. Null on error.
    nobject* (*makeFormulaSeries)(const vstring& text, int kind) = nullptr;
};
SeriesServices& seriesServices();

// The conversions of pairs of kinds that involve a series or a group
// (installed by the series module). The converter answers false for a pair
// it does not convert.
struct ConversionServices {
    bool (*convertWithSeries)(nobject& target, const nobject& source, const sample* s,
                              const int* sourceLag, const int* targetLag, int dropNA) = nullptr;
};
ConversionServices& conversionServices();

// ---- expressions ----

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
    // Compiles the text of a formula series (workfile/formula_series.h);
    // with propagate set, names the workfile lacks are made automatic series
    // themselves. Null with the error pending when it does not compile.
    FormulaCode* (*compileFormula)(const vstring& text, int propagate) = nullptr;
};
ExpressionServices& expressionServices();

// ---- tables ----

// What views need of the tables (installed by the table module).
struct TableServices {
    // The label view (a LabelTable) of an object and its button bar.
    nobject* (*makeLabelTable)(nobject& object) = nullptr;
    // The spreadsheet of a series, group or matrix (its view 0); null for
    // any other object.
    nobject* (*makeSpreadsheet)(nobject& object) = nullptr;
    // The plain text of a view for the output file, printing and headless
    // windows: a table through Table::renderText. False when the view has
    // none (with an error pending when making it failed).
    bool (*viewOutputText)(viewObject& view, vstring& text) = nullptr;
    // The selection (columns, shown rows) of the pane that shows the table
    // view; left at -1 when no pane shows it or nothing is selected.
    void (*paneSelection)(viewObject& table, int& left, int& top, int& right, int& bottom) = nullptr;
    // The print options dialog of the resource over the printer settings:
    // 1 on OK, anything else when the print is not to go ahead.
    int (*runPrintSetup)(const char* resource) = nullptr;
};
TableServices& tableServices();

// ---- graphs ----

// The graph module's side of the graph attributes that object headers keep
// (core/nobject_services.h; installed by the graph layer). While a member is
// null the functions there fall back to what an engine without graphs does
// (copies and records raise 400).
struct GraphAttributeServices {
    int (*state)(const GrAttributes& attributes) = nullptr;
    void (*setState)(GrAttributes& attributes, int state) = nullptr;
    GrAttributes* (*copyDefaults)() = nullptr;
    void (*destroy)(GrAttributes* attributes) = nullptr;
    // Writes the record and appends its link as the first attached link of
    // the object being saved; the position of that link (0 when none).
    int (*writeRecord)(GrAttributes& attributes, workIOFile& file) = nullptr;
    void (*syncWithTemplate)(nobject& graph) = nullptr;
    // Hands graph attributes read from an object's attached records to the
    // object, which takes them over. Without it they are dropped.
    void (*attach)(object& owner, object* attributes) = nullptr;
};
GraphAttributeServices& graphAttributeServices();

// A graph's picture in a file, for documents that embed it (the rich-text
// filter); installed by whoever can render graphs. writePng renders the
// graph as a PNG image into the file at path (which exists and may be
// overwritten); false when it could not.
struct GraphPictureServices {
    bool (*writePng)(nobject& graph, const std::string& path) = nullptr;
    // The graph as a standard metafile (its records without the placeable
    // header), installed by the graph layer; preferred where installed.
    bool (*writeStandardMetafile)(nobject& graph, const std::string& path) = nullptr;
};
GraphPictureServices& graphPictureServices();

// ---- foreign files ----

// The READ and WRITE procedures of matrices, vectors and other numeric
// objects (installed by the foreign-file layer, foreign/read_write.h); the
// object is always a numeric one (an nvMatrix of the numeric layer):
// direction 0 reads, 1 writes; the typed arguments are the file name as
// typed and what follows it; options holds optionCount option strings.
struct ForeignFileServices {
    void (*readWrite)(nobject& object, int direction, const vstring& typedArguments,
                      const vstring* options, int optionCount) = nullptr;
};
ForeignFileServices& foreignFileServices();

// ---- matrix views ----

// The views of matrices, vectors and coefficients that the layers above the
// numeric one build (BaseMatrix::makeView asks; the stats layer installs
// the tables, the graph layer the graphs). Each answers a new view the
// caller owns, or null with the error pending.
struct MatrixViewServices {
    // Descriptive statistics by column (view 4).
    nobject* (*columnStats)(nobject& matrix) = nullptr;
    // The correlation (flag set, view 5) or covariance (view 6) matrix of
    // the columns.
    nobject* (*covarianceTable)(nobject& matrix, int correlation) = nullptr;
    // A graph of the columns by view number: 30 to 34, 38, 39 and 48 to 50
    // one graph, 40 to 44 a page of one graph per column. Options are null
    // or CommandOptionCount strings, M among them already applied.
    nobject* (*graph)(nobject& matrix, int view, const vstring* options) = nullptr;
};
MatrixViewServices& matrixViewServices();

// ---- databases ----

struct DatabaseSpec;

// The registry's search of the databases for a series the workfile lacks.
struct DatabaseSearch {
    bool automatic = false;           // the registry's "Automatically search"
    int defaultPlace = 2;             // the default database: 0 first, 1 last, 2 not searched
    std::vector<std::string> aliases; // the aliases searched, in order
    std::string defaultAlias;         // the default database's alias, upper case; empty when none
};

// The database layer (installed by database/database_spec.h).
struct DatabaseServices {
    // The database a text names (an alias, a path, "_DEF_DB_", empty for
    // the default), under the command's connection options: spec.name is
    // its alias. False with the error pending when none can be had.
    bool (*resolve)(const vstring& text, const vstring* options, int optionCount,
                    DatabaseSpec& spec) = nullptr;
    // The user name and password that last opened a database of that path
    // and server in this run (false when none), and the record of a new one.
    bool (*findConnection)(const DatabaseSpec& spec, DatabaseSpec& remembered) = nullptr;
    void (*rememberConnection)(const DatabaseSpec& spec) = nullptr;
    // The object alias map of the database (a handle of the library's
    // alias maps, loaded from the alias file when first asked for in the
    // run); -1 when there is none.
    int (*aliasMap)(const DatabaseSpec& spec) = nullptr;
    // An object of that name and type code was stored into the database:
    // an open database's listing takes the row.
    void (*recordWritten)(const DatabaseSpec& spec, const char* name, int type) = nullptr;
    // The user name and password of a database the library refused (refused:
    // the password was wrong; otherwise they were wanted): 1 with both taken
    // from the user, 0 when the user cancelled.
    int (*askCredentials)(vstring& user, vstring& password, const vstring& path, bool refused) = nullptr;
    // The alias of the database a text designates (with resolve, a database
    // that is neither registered nor open gets a specification for the
    // command); empty when none.
    void (*nameFor)(const vstring& text, bool resolve, vstring& alias) = nullptr;
    // The registry's search settings now.
    void (*searchSettings)(DatabaseSearch& out) = nullptr;
};
DatabaseServices& databaseServices();

// ---- models ----

// The model object (installed by the models layer): a new unnamed model
// whose specification is the text; null with the error pending.
struct ModelServices {
    nobject* (*makeModel)(const vstring& text) = nullptr;
};
ModelServices& modelServices();
// ---- systems of equations ----

// Systems (installed by the models layer), for the lower layers that make
// them (MAKESYSTEM of a VAR).
struct SystemServices {
    // A new untitled system whose specification is the text's; the caller
    // owns it. Null with the error pending on failure.
    nobject* (*makeSystem)(const TextObject& text) = nullptr;
};
SystemServices& systemServices();

// ---- the shell ----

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
    // The series window and the group window of an object (not yet
    // created); null when the object is not of that class.
    TBaseWindow* (*makeSeriesWindow)(nobject& shown) = nullptr;
    TBaseWindow* (*makeGroupWindow)(nobject& shown) = nullptr;
    // The matrix window of a matrix, vector or coefficient (not yet created).
    TBaseWindow* (*makeMatrixWindow)(nobject& shown) = nullptr;
    // The window of a vector autoregression (not yet created).
    TBaseWindow* (*makeVARWindow)(nobject& shown) = nullptr;
    TBaseWindow* (*makeLoglWindow)(nobject& shown) = nullptr;
    TBaseWindow* (*makeSspaceWindow)(nobject& shown) = nullptr;
    TBaseWindow* (*makeModelWindow)(nobject& shown) = nullptr;
};
WindowServices& windowServices();

// ---- the command language ----

// The command language (installed by the command layer).
struct CommandServices {
    // A running program forgets every reference to the object.
    void (*forgetObject)(object* named) = nullptr;
    // Rebinds a running program's local scope to the current workfile;
    // called whenever the open workfiles or the current one change while a
    // program runs.
    void (*scopeSync)() = nullptr;
    // The command line as typed (null when there is none).
    const vstring* (*typedCommandLine)() = nullptr;
    // The data folder a CD set while no settings object exists; empty
    // when none did (the settings' data path or the documents folder then).
    std::string (*dataFolder)() = nullptr;
    // Workfile extraction of the workfile (its view 20): the dialog, then a
    // new workfile of the chosen sample and objects.
    void (*extractWorkfile)(nobject& workfile) = nullptr;
    // A whole command line, and a bare command word that asks for its
    // arguments (the windows' menu commands run these).
    void (*executeLine)(const char* text) = nullptr;
    void (*runWord)(const char* word) = nullptr;
    // A menu command id, routed as the frame routes it (popup menus of panes).
    void (*runMenuCommand)(int id) = nullptr;
    // A command word of an object's window (its menus), run on that window's
    // object.
    void (*runObjectWord)(const char* word, TBaseWindow* window) = nullptr;
    // The object an alias stands for; null when the target is gone.
    object* (*resolveAlias)(object* alias) = nullptr;
    // SMPL on a sample object with the argument text (empty: the Sample
    // dialog); the sample's SET procedure and its showing. An error stays
    // pending.
    void (*runSmplOn)(nobject& sampleObject, const vstring& arguments) = nullptr;
    // The PARAM command on a line of name/value pairs (the word PARAM or
    // @PARAM first, or not). An error stays pending.
    void (*runParamLine)(const vstring& line) = nullptr;
};
CommandServices& commandServices();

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

// ---- the program around the engine ----

// What the engine asks of the program that runs it (installed by the
// desktop's start-up; the headless runner installs `exitProcess` alone).
struct ProgramServices {
    // Closes the frame's child windows, each of which may refuse (a window
    // that asks to save its contents and is cancelled); true when every one
    // closed. While null there is no child window and the answer is true.
    bool (*closeChildWindows)() = nullptr;
    // How the process ends on EXIT once no window refused; while null the
    // process ends with the code.
    void (*exitProcess)(int exitCode) = nullptr;
    // The object filter dialog of a workfile window: fills the record and
    // answers the button pressed. While null the dialog of the window layer
    // (ui/ui.h) is used.
    int (*filterDialog)(const char* resource, ObFilterTransfer& record) = nullptr;
};
ProgramServices& programServices();

// ---- the members, for the start-up test ----

// One member of a service: its struct, its name and whether it is installed.
struct ServiceMember {
    const char* service;
    const char* member;
    bool installed;
};
// The members of each service, in declaration order.
std::vector<ServiceMember> serviceMembers(const SampleServices& s);
std::vector<ServiceMember> serviceMembers(const DependencyServices& s);
std::vector<ServiceMember> serviceMembers(const FrameServices& s);
std::vector<ServiceMember> serviceMembers(const NumericServices& s);
std::vector<ServiceMember> serviceMembers(const WorkfileServices& s);
std::vector<ServiceMember> serviceMembers(const SeriesServices& s);
std::vector<ServiceMember> serviceMembers(const ConversionServices& s);
std::vector<ServiceMember> serviceMembers(const ExpressionServices& s);
std::vector<ServiceMember> serviceMembers(const TableServices& s);
std::vector<ServiceMember> serviceMembers(const GraphAttributeServices& s);
std::vector<ServiceMember> serviceMembers(const ForeignFileServices& s);
std::vector<ServiceMember> serviceMembers(const MatrixViewServices& s);
std::vector<ServiceMember> serviceMembers(const DatabaseServices& s);
std::vector<ServiceMember> serviceMembers(const ModelServices& s);
std::vector<ServiceMember> serviceMembers(const SystemServices& s);
std::vector<ServiceMember> serviceMembers(const WindowServices& s);
std::vector<ServiceMember> serviceMembers(const CommandServices& s);
std::vector<ServiceMember> serviceMembers(const BuiltinFunctionServices& s);
std::vector<ServiceMember> serviceMembers(const ProgramServices& s);
// Every member of every service installed now, in layer order.
std::vector<ServiceMember> everyServiceMember();
