// view_builders.h - the builders of series, group and equation views, installed by the layers that
// own them.
//
// Series and groups decide here, in the workfile layer, which view a word or
// a view number asks for, with which options, sample, number kept and
// fallback (series_views.cpp, group_views.cpp). The views themselves are
// built higher up: spreadsheets by the table layer, graphs by the graph
// layer, statistics tables and tests by the stats layer and so on. Each of
// those layers installs its builders here once at start-up with
// `installViewBuilder`; the dispatchers reach them only through
// `buildView`. A builder that is not installed answers error 400 ("Not yet
// implemented in this version"), so a view of a subsystem this build does
// not have yet fails the way every missing subsystem does, and the
// dispatcher's fallback (the spreadsheet, or nothing) follows.
//
// A builder answers a new view that the caller owns, or null with the error
// pending; a dialog cancelled by the user answers null with no error. It
// must not keep the request's pointers: the group of a series' STATS view,
// for one, is a temporary deleted once the view is made.
#pragma once

#include <span>

class nobject;
class sample;
class vstring;

// What a builder makes. Series and groups share the kinds that exist for both.
enum class ViewKind : int {
    // Graphs: a SeriesGraph of the series or group (`type` the graph type
    // code; `options` the template or graph options; `flags`
    // GraphKeepsAttributes, GraphTemplateInFirstOption). Unless the
    // attributes are kept, the object's own are used when the user has
    // customised them, else fresh defaults (nobject::graphAttributes keep 0).
    SeriesGraph,
    // A DynamicMultipleGraph of the group, one graph per member.
    MultipleGraph,
    Histogram,          // HistGraph of the series; `arguments` the name shown, if any
    StatsTable,         // groupStatsTable; `type` 1 for individual samples
    Correlogram,        // IdentTable of the series or group (display bytes 1, 2); `type`
                        // the ARMA terms of an equation's residuals
    UnitRoot,           // series unit root test view
    HpFilter,           // Hodrick-Prescott filter procedure
    CdfPlot,            // distribution graphs (series or group)
    QqPlot,
    KernelDensity,
    Smooth,             // exponential smoothing procedure
    SeasonalAdjust,     // moving-average and X11 seasonal adjustment
    OneWayTabulation,
    HypothesisTest,
    StatsByClassification,
    EqualityTestBy,
    X12,
    EdfTest,
    SeasonalGraph,      // `options` null or {"M"}
    BdsTest,
    TramoSeats,
    Resample,           // series or group resampling; `flags` ViewAsksDialog
    // Groups only.
    GroupReport,        // the dated data table
    DefinitionScreen,   // the editable member list
    CovarianceTable,    // `type`: CovarianceCorrelation, CovariancePairwise bits
    CrossCorrelogram,
    Cointegration,
    GrangerCausality,
    CrossTabulation,
    EqualityTestBetween,
    ScatterMatrix,
    NearestNeighborFit,
    LineFit,
    KernelFit,
    PrincipalComponents,
    // Equations: the actual, fitted and residual graph of the equation in
    // `object`; `type` is the mode (0 actual, fitted and residual; 1 the
    // residuals only; 2 the standardized residuals).
    EquationResidualGraph,
    // The graph of an equation's forecast: `object` the group of the
    // forecast and, with standard errors, its upper and lower bands;
    // `range` the forecast sample; `arguments`, when given, the text of the
    // evaluation box (lines separated by CR LF) shown beside the graph.
    // With `type` ForecastWithVariance the group's last member is the
    // variance forecast of an ARCH equation, drawn under the forecast.
    ForecastGraph,
    Count
};

// ViewRequest::type of a ForecastGraph with the variance forecast.
constexpr int ForecastWithVariance = 1;

// Bits of ViewRequest::flags.
constexpr int ViewAsksDialog = 1;        // the procedure may ask with its dialog
constexpr int GraphKeepsAttributes = 2;  // the graph takes its type from stored attributes
// A series' LINE or BAR with a template option: options[0] is that option,
// to be applied with Graph::applyTemplateOption. Without it a graph's
// options, when given, are a group's graph options for Graph::changeType.
constexpr int GraphTemplateInFirstOption = 4;
// A SeriesGraph with its legend switched on (option 13).
constexpr int GraphLegendShown = 8;
// A multiple graph of a group made for the view alone: the page takes the
// group (and the graph attributes it holds) and deletes it with itself.
constexpr int GraphOwnsGroup = 16;
// Bits of ViewRequest::type for CovarianceTable.
constexpr int CovarianceCorrelation = 1;
constexpr int CovariancePairwise = 2;

struct ViewRequest {
    nobject* object = nullptr;         // the series, group or equation the view is of
    const vstring* options = nullptr;  // null: no options (a dialog may ask); else 20 strings
    const vstring* arguments = nullptr; // the argument text; null for none
    const sample* range = nullptr;     // null: the active workfile's current sample
    int type = 0;                      // kind-specific: graph type, covariance bits ...
    int flags = 0;                     // ViewAsksDialog, GraphKeepsAttributes
    // The object whose graph attributes a graph keeps as its template, when
    // the data shown is made for the view alone and goes with the call
    // (null: the object's own).
    nobject* templateOwner = nullptr;
};

using ViewBuilderFunction = nobject* (*)(const ViewRequest& request);

// Installs (or, with null, removes) the builder of a kind.
void installViewBuilder(ViewKind kind, ViewBuilderFunction builder);
bool hasViewBuilder(ViewKind kind);
// The view the kind's builder makes; error 400 and null when none is installed.
nobject* buildView(ViewKind kind, const ViewRequest& request);

// The last step of a series or group view made by number: a view that came
// back is completed by `finishView` with the number it keeps (0 for none).
// A view that failed is destroyed and its error reported (report set) or
// cleared; then, with fallback set, the object's spreadsheet (view 0) is
// made in its place, otherwise the current view becomes 0 and nothing is
// shown. A view that came back empty without an error shows nothing, except
// the label view 80, which `finishView` makes.
nobject* finishObjectView(nobject& object, int kept, nobject* view, bool fallback, int report);

// A series' or group's view over the active sample: the request of `kind`
// with these parts, built by the kind's builder.
nobject* buildObjectView(nobject& object, ViewKind kind, const vstring* options = nullptr,
                         const vstring* arguments = nullptr, int type = 0, int flags = 0);

// The spreadsheet by number (view 0, no fallback), from the table library's
// service; an internal fault when that service is not installed.
nobject* makeSpreadsheetView(nobject& object, int report);

// Bits of CodedView::traits.
constexpr int ViewKeepsNumber = 1;    // made by number, the view keeps its number (else 0)
constexpr int ViewFallsBack = 2;      // made by number, a failed view gives way to the spreadsheet
constexpr int ViewTakesArguments = 4; // the argument text goes with the request (by number, empty)
constexpr int ViewFromOptions = 8;    // the word of the code builds the view from its options

// One row of a series' or group's table of views that differ only in these
// parts: the view number or procedure code, the kind built, the traits
// above, the request's flags and type, and one option (the others empty)
// when made by number.
struct CodedView {
    int code;
    ViewKind kind;
    int traits = 0;
    int flags = 0;
    int type = 0;
    const char* option = nullptr;
};

// The row of `code`, or null.
const CodedView* findCodedView(std::span<const CodedView> rows, int code);
// The row's view made by number and finished by finishObjectView.
nobject* makeCodedView(nobject& object, const CodedView& row, int report);
// The row's view built from a word's options and argument text (the row's
// option is not used); null with the error pending when it fails.
// Used for the rows with ViewFromOptions.
nobject* buildCodedView(nobject& object, const CodedView& row, const vstring* options,
                        const vstring& arguments);

// The end of a runProc that may have built a view: a view made while an
// error is pending is discarded (0); else the view, when there is one, is
// handed to the interpreter through setProcedureView (1).
int finishProcedureView(nobject* made);

// Display byte 0 after the spreadsheet options: each of the first four
// options (null as none) by its first letter sets or clears the bit of its
// row; other options change nothing. The result is kept within a byte.
struct SheetOptionLetter {
    char letter;
    int bit;
    bool set;
};
int applySheetOptionLetters(int byte, const vstring* options, std::span<const SheetOptionLetter> letters);

// A lag count written as a number into display byte `byte`: 0 to 255, a
// larger count lowered to 255, a negative or non-finite one 0; the command
// asks no dialog then. A text that is no number changes nothing.
void storeLagCount(nobject& object, int byte, const vstring& text);
