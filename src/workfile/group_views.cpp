// group_views.cpp - the group's keyword table, its views by number, its words with options and APPEND, ADD and DROP.
//
// `series_list::makeView` builds view n through the builders of
// view_builders.h (a group without members shows its spreadsheet whatever
// n is); views 15 and 16 make no view but run the composed LS or VAREST
// line as if typed. `series_list::runProc` keeps option settings in the
// display bytes and leaves the view number for the interpreter to show,
// builds the views that take options (handed back through
// `setProcedureView`), or changes the members.
#include "workfile/group_views.h"

#include "core/button_bar.h"
#include "core/dependency.h"
#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/views.h"
#include "workfile/graph_types.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <cstring>


const KeywordEntry groupViewWords[] = {
    KEYWORD_CODE("SPREADSHEET", GroupView::Spreadsheet),
    KEYWORD_CODE("SHEET", GroupView::Spreadsheet),
    KEYWORD_CODE("TABLE", GroupView::Spreadsheet),
    KEYWORD_CODE("DTABLE", GroupView::DatedTable),
    KEYWORD_CODE("CORRELATIONS", GroupView::Correlation),
    KEYWORD_CODE("COR", GroupView::Correlation),
    KEYWORD_CODE("COVARIANCE", GroupView::Covariance),
    KEYWORD_CODE("COV", GroupView::Covariance),
    KEYWORD_CODE("CORRELOGRAM", GroupView::Correlogram),
    KEYWORD_CODE("CORREL", GroupView::Correlogram),
    KEYWORD_CODE("IDENT", GroupView::Correlogram),
    KEYWORD_CODE("CROSSCORRELATION", GroupView::CrossCorrelogram),
    KEYWORD_CODE("CROSS", GroupView::CrossCorrelogram),
    KEYWORD_CODE("COINTEGRATION", GroupView::Cointegration),
    KEYWORD_CODE("COINT", GroupView::Cointegration),
    // A group has no unit root view of its own: UROOT tests cointegration.
    KEYWORD_CODE("UROOT", GroupView::Cointegration),
    KEYWORD_CODE("STATS", GroupView::StatsCommon),
    KEYWORD_CODE("CAUSE", GroupView::Causality),
    KEYWORD_CODE("XTAB", GroupView::CrossTab),
    KEYWORD_CODE("CROSSTAB", GroupView::CrossTab),
    KEYWORD_CODE("FREQ", GroupView::CrossTab),
    KEYWORD_CODE("TESTBTW", GroupView::TestBetween),
    KEYWORD_CODE("CDFPLOT", GroupView::CdfPlot),
    KEYWORD_CODE("QQPLOT", GroupView::QqPlot),
    KEYWORD_CODE("SCATMAT", GroupView::ScatterMatrix),
    KEYWORD_CODE("NNFIT", GroupView::NearestNeighborFit),
    KEYWORD_CODE("LINEFIT", GroupView::LineFit),
    KEYWORD_CODE("KERFIT", GroupView::KernelFit),
    KEYWORD_CODE("PCOMP", GroupView::PrincipalComponents),
    KEYWORD_CODE("LINE", GroupView::Line),
    KEYWORD_CODE("PLOT", GroupView::Line),
    KEYWORD_CODE("BAR", GroupView::Bar),
    KEYWORD_CODE("SCAT", GroupView::Scatter),
    KEYWORD_CODE("XY", GroupView::XyLine),
    KEYWORD_CODE("XYLINE", GroupView::XyLine),
    KEYWORD_CODE("SPIKE", GroupView::Spike),
    KEYWORD_CODE("HILO", GroupView::HighLow),
    KEYWORD_CODE("ERRBAR", GroupView::ErrorBar),
    KEYWORD_CODE("PIE", GroupView::Pie),
    KEYWORD_CODE("MULTIPLE", GroupView::Multiple),
    KEYWORD_CODE("MULT", GroupView::Multiple),
    KEYWORD_CODE("XYPAIR", GroupView::XyPairs),
    KEYWORD_CODE("XYPAIRS", GroupView::XyPairs),
    KEYWORD_CODE("SCATPAIRS", GroupView::ScatterPairs),
    KEYWORD_CODE("SCATPAIR", GroupView::ScatterPairs),
    KEYWORD_CODE("GRAPH", GroupView::Line),
    KEYWORD_CODE("APPEND", GroupView::AppendProc),
    KEYWORD_CODE("ADD", GroupView::AppendProc),
    KEYWORD_CODE("DROP", GroupView::DropProc),
    KEYWORD_CODE("RESAMPLE", GroupView::ResampleProc),
    {nullptr, UnknownViewCode, UnknownViewCode},
};


// ---------------------------------------------------------------------------
// Option rules and composed commands

int applyGroupSheetOptions(int byte, const vstring* options) {
    static constexpr SheetOptionLetter letters[] = {{'A', GroupSheetSampleOnly, false},
                                                    {'S', GroupSheetSampleOnly, true},
                                                    {'T', GroupSheetTransposed, true}};
    return applySheetOptionLetters(byte & ~GroupSheetTransposed, options, letters);
}

int groupGraphType(int view) {
    if (view >= GroupView::MultipleLine && view <= GroupView::MultipleSpike) view -= 10;
    static constexpr struct {
        int view, graphType;
    } types[] = {
        {GroupView::Line, GraphTypeLine},       {GroupView::Bar, GraphTypeBar},
        {GroupView::Scatter, GraphTypeScatter}, {GroupView::XyLine, GraphTypeXYLine},
        {GroupView::Spike, GraphTypeSpike},     {GroupView::ErrorBar, GraphTypeErrorBar},
        {GroupView::Pie, GraphTypePie},         {GroupView::HighLow, GraphTypeHighLow},
        {GroupView::ScatterPairs, GraphTypeScatterPairs}, {GroupView::XyPairs, GraphTypeXYPairs},
        {GroupView::StoredGraph, GraphTypeBarAlias}, {GroupView::StoredMultipleGraph, GraphTypeBarAlias},
    };
    for (const auto& t : types)
        if (t.view == view) return t.graphType;
    return 0;
}

vstring composeEquationCommand(const series_list& group) {
    vstring text("LS(?) ");
    text.append(group.namesText(1, 0));
    if (group.indexOfConstant() <= 0) text.appendChar('C');
    return text;
}

vstring composeVarCommand(const series_list& group) {
    vstring text("VAREST(?) 1 2 ");
    text.append(group.namesText(1, 0));
    return text;
}

// ---------------------------------------------------------------------------
// Views by number

namespace {

// The captions and commands of the definition screen's button bar.
constexpr int DefinitionScreenBar = 870;

bool isSingleGraphView(int n) {
    return (n >= GroupView::Line && n <= GroupView::Spike) || n == GroupView::ErrorBar ||
           n == GroupView::Pie || (n >= GroupView::HighLow && n <= GroupView::XyPairs);
}

bool isMultipleGraphView(int n) {
    return n >= GroupView::MultipleLine && n <= GroupView::MultipleSpike;
}

void refreshDependencies(series_list& g) {
    if (g.isNamed()) updateGroupDependencySpec(g, g);
}

void runComposedLine(const vstring& line) {
    if (commandServices().executeLine == nullptr) {
        raiseError(err::NotYetImplemented);
        return;
    }
    commandServices().executeLine(line.text());
}

// The number lag option of CORREL, CROSS and CAUSE: a count of 0 to 255
// into the display byte, and no dialog for this command. CORREL and CROSS
// lower a longer count to what the sample holds; the causality tests would
// run every regression at the clamped count, so a count the byte cannot hold
// is refused there.
void storeLagOption(series_list& g, int byte, const vstring* options, bool refuseBeyond = false) {
    if (options == nullptr || options[0].empty() || !isNumberText(options[0].text())) return;
    if (refuseBeyond && !(parseNumberWithCommas(options[0].text()) <= 255.0)) {
        raiseErrorArgs(err::IllegalLagSpecificationNamed, vstring(), options[0]);
        return;
    }
    storeLagCount(g, byte, options[0]);
}

constexpr int Kept = ViewKeepsNumber;
constexpr int Back = ViewFallsBack;
constexpr int Args = ViewTakesArguments;
constexpr int Opts = ViewFromOptions;

// The views by number that differ only in their kind, traits, flags and
// type; a failed one gives way to the spreadsheet. Those with Opts are also
// built by their words from the options.
constexpr CodedView numberedViews[] = {
    {GroupView::DatedTable, ViewKind::GroupReport, Kept | Back},
    {GroupView::Correlation, ViewKind::CovarianceTable, Kept | Back, 0, CovarianceCorrelation},
    {GroupView::Covariance, ViewKind::CovarianceTable, Kept | Back, 0, 0},
    {GroupView::PairwiseCovariance, ViewKind::CovarianceTable, Kept | Back, 0, CovariancePairwise},
    {GroupView::PairwiseCorrelation, ViewKind::CovarianceTable, Kept | Back, 0,
     CovarianceCorrelation | CovariancePairwise},
    {GroupView::Correlogram, ViewKind::Correlogram, Kept | Back},
    {GroupView::CrossCorrelogram, ViewKind::CrossCorrelogram, Kept | Back},
    {GroupView::Cointegration, ViewKind::Cointegration, Back | Args | Opts},
    {GroupView::StatsCommon, ViewKind::StatsTable, Kept | Back, 0, 0},
    {GroupView::StatsIndividual, ViewKind::StatsTable, Kept | Back, 0, 1},
    {GroupView::Causality, ViewKind::GrangerCausality, Back},
    {GroupView::CrossTab, ViewKind::CrossTabulation, Back | Opts},
    {GroupView::TestBetween, ViewKind::EqualityTestBetween, Back | Opts},
    {GroupView::CdfPlot, ViewKind::CdfPlot, Back | Opts},
    {GroupView::QqPlot, ViewKind::QqPlot, Back | Opts},
    {GroupView::ScatterMatrix, ViewKind::ScatterMatrix, Kept | Back},
    {GroupView::NearestNeighborFit, ViewKind::NearestNeighborFit, Back | Opts},
    {GroupView::LineFit, ViewKind::LineFit, Back | Opts},
    {GroupView::KernelFit, ViewKind::KernelFit, Back | Opts},
    {GroupView::ResampleMenu, ViewKind::Resample, Back | Args, ViewAsksDialog},
    {GroupView::PrincipalComponents, ViewKind::PrincipalComponents, Back | Args | Opts},
};

// The codes whose views runProc builds itself, from the options.
bool buildsFromOptions(int code) {
    const CodedView* row = findCodedView(numberedViews, code);
    return (row != nullptr && (row->traits & ViewFromOptions) != 0) || isSingleGraphView(code) ||
           isMultipleGraphView(code);
}

bool hasOption(const vstring* options, const char* word) {
    for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
        if (options[i].empty()) break;
        if (std::strcmp(options[i].text(), word) == 0) return true;
    }
    return false;
}

} // namespace

nobject* series_list::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    if (count() == 0) n = GroupView::Spreadsheet;
    refreshDependencies(*this);
    if (errorPending()) return nullptr;
    if (const CodedView* row = findCodedView(numberedViews, n)) return makeCodedView(*this, *row, report);
    nobject* view = nullptr;
    switch (n) {
    case GroupView::Spreadsheet:
        return makeSpreadsheetView(*this, report);
    case GroupView::Definition: {
        view = buildObjectView(*this, ViewKind::DefinitionScreen);
        // The screen carries the definition-screen bar with its
        // UpdateGroup button, which also makes it the window's current view.
        nobject* made = finishObjectView(*this, n, view, true, report);
        if (auto* screen = dynamic_cast<viewObject*>(made);
            screen != nullptr && screen->viewNumber == GroupView::Definition)
            screen->buttonBar = standardButtonBar(DefinitionScreenBar);
        return made;
    }
    case GroupView::MakeEquation:
        runComposedLine(composeEquationCommand(*this));
        return nullptr;
    case GroupView::MakeVar:
        runComposedLine(composeVarCommand(*this));
        return nullptr;
    case GroupView::StoredGraph:
    case GroupView::StoredMultipleGraph:
        view = buildObjectView(*this,
                               n == GroupView::StoredGraph ? ViewKind::SeriesGraph
                                                           : ViewKind::MultipleGraph,
                               nullptr, nullptr, groupGraphType(n), GraphKeepsAttributes);
        return finishObjectView(*this, currentView(), view, true, report);
    case LabelViewCode:
        return finishObjectView(*this, LabelViewCode, nullptr, false, report);
    default:
        if (isSingleGraphView(n))
            view = buildObjectView(*this, ViewKind::SeriesGraph, nullptr, nullptr, groupGraphType(n));
        else if (isMultipleGraphView(n))
            view = buildObjectView(*this, ViewKind::MultipleGraph, nullptr, nullptr, groupGraphType(n));
        else
            return nullptr; // no view has that number
        // A view that fails from its number gives way to the spreadsheet.
        return finishObjectView(*this, n, view, true, report);
    }
}

// ---------------------------------------------------------------------------
// Words with options

const NobAttr& series_list::viewProcTable() const {
    static const NobAttr attributes(groupViewWords, nullptr, 810, nullptr, nullptr, nullptr);
    return attributes;
}

void series_list::appendNames(const vstring& text) {
    if (errorPending()) return;
    // A list with a bad name adds nothing: the members added before it go again.
    const int before = count();
    addNames(text, 0, 0, 1, 1, 0);
    if (errorPending()) {
        GlobalErrorHolder keep;
        while (count() > before)
            var_list::removeAt(count() - 1);
        return;
    }
    refreshDependencies(*this);
    markModified();
}

void series_list::dropMembers(const vstring& text) {
    if (errorPending()) return;
    dropNames(text);
    if (errorPending()) return;
    refreshDependencies(*this);
    markModified();
}

int series_list::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentView();
    // A group without members shows its spreadsheet for every view, those
    // built from options too: the interpreter asks makeView for the code.
    if (count() == 0 && buildsFromOptions(code)) return 1;
    if (const CodedView* row = findCodedView(numberedViews, code);
        row != nullptr && (row->traits & ViewFromOptions) != 0) {
        nobject* made = buildCodedView(*this, *row, options, arguments);
        code = 0;
        return finishProcedureView(made);
    }
    switch (code) {
    case GroupView::Spreadsheet:
        setDisplayOption(0, applyGroupSheetOptions(displayOption(0), options));
        return errorPending() ? 0 : 1;
    case GroupView::DatedTable:
        return 1;
    case GroupView::Correlation:
        if (hasOption(options, "I")) code = GroupView::PairwiseCorrelation;
        return 1;
    case GroupView::Covariance:
        if (hasOption(options, "I")) code = GroupView::PairwiseCovariance;
        return 1;
    case GroupView::Correlogram:
        // CORREL shows levels; then the lag count as CROSS takes it.
        setDisplayOption(2, displayOption(2) % 7);
        storeLagOption(*this, 1, options);
        return errorPending() ? 0 : 1;
    case GroupView::CrossCorrelogram:
        storeLagOption(*this, 1, options);
        return errorPending() ? 0 : 1;
    case GroupView::StatsCommon:
        if (options != nullptr && !options[0].empty() && options[0][0] == 'I')
            code = GroupView::StatsIndividual;
        return 1;
    case GroupView::Causality:
        storeLagOption(*this, 3, options, true);
        return errorPending() ? 0 : 1;
    case GroupView::AppendProc:
        appendNames(arguments);
        code = currentView();
        return errorPending() ? 0 : 1;
    case GroupView::DropProc:
        dropMembers(arguments);
        code = currentView();
        return errorPending() ? 0 : 1;
    case GroupView::ResampleProc:
        code = 0;
        return finishProcedureView(buildObjectView(*this, ViewKind::Resample, options, &arguments));
    default:
        if (!isSingleGraphView(code) && !isMultipleGraphView(code))
            return nobject::runProc(code, options, arguments);
        {
            bool multiple = isMultipleGraphView(code);
            if (multiple) code -= 10;
            if (code < GroupView::ErrorBar && hasOption(options, "M")) multiple = true;
            // The graph layer sets the type from the code and the options,
            // applies them and settles the scales.
            if (multiple) code += 10;
            return finishProcedureView(buildObjectView(
                *this, multiple ? ViewKind::MultipleGraph : ViewKind::SeriesGraph, options, nullptr,
                groupGraphType(code)));
        }
    }
}

// ---------------------------------------------------------------------------
// The window

TBaseWindow* series_list::makeWindow(TBaseWindow*) {
    refreshDependencies(*this);
    if (errorPending()) return nullptr;
    auto* make = windowServices().makeGroupWindow;
    return make != nullptr ? make(*this) : nullptr;
}
