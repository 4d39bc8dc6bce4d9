// series_views.cpp - the series' keyword table, its views by number and its words with options.
//
// Three roads end here: an object line (the interpreter maps the word
// through `seriesViewWords` and calls `series::runProc`), a menu choice
// (the window asks `series::makeView` for view n) and the rebuilding of a
// window's view after a change of sample or data (again `makeView`, with
// the view's own number). `runProc` either keeps a setting in the display
// bytes and lets the interpreter show view `code`, builds a view from its
// options (handed back through `setProcedureView`), or runs a procedure.
// The builders of the views are installed by the layers above
// (view_builders.h); one that is missing raises 400, and the view's
// fallback, when it has one, shows the spreadsheet instead.
#include "workfile/series_views.h"

#include "core/engine_services.h"
#include "core/keyword_table.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/views.h"
#include "core/vstring.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <cmath>
#include <memory>


const KeywordEntry seriesViewWords[] = {
    KEYWORD_CODE("SPREADSHEET", SeriesView::Spreadsheet),
    KEYWORD_CODE("SHEET", SeriesView::Spreadsheet),
    KEYWORD_CODE("TABLE", SeriesView::Spreadsheet),
    KEYWORD_CODE("LINE", SeriesView::Line),
    KEYWORD_CODE("BAR", SeriesView::Bar),
    KEYWORD_CODE("HISTOGRAM", SeriesView::Histogram),
    KEYWORD_CODE("HIST", SeriesView::Histogram),
    KEYWORD_CODE("STATS", SeriesView::Stats),
    KEYWORD_CODE("CORRELOGRAM", SeriesView::Correlogram),
    KEYWORD_CODE("CORREL", SeriesView::Correlogram),
    KEYWORD_CODE("IDENT", SeriesView::Correlogram),
    KEYWORD_CODE("ADF", SeriesView::UnitRoot),
    KEYWORD_CODE("UROOT", SeriesView::UnitRoot),
    KEYWORD_CODE("CDFPLOT", SeriesView::CdfPlot),
    KEYWORD_CODE("QQPLOT", SeriesView::QqPlot),
    KEYWORD_CODE("KDENSITY", SeriesView::KernelDensity),
    KEYWORD_CODE("ONEWAY", SeriesView::OneWay),
    KEYWORD_CODE("TABULATE", SeriesView::OneWay),
    KEYWORD_CODE("FREQ", SeriesView::OneWay),
    KEYWORD_CODE("TESTSTAT", SeriesView::TestStat),
    KEYWORD_CODE("STATBY", SeriesView::StatBy),
    KEYWORD_CODE("TESTBY", SeriesView::TestBy),
    KEYWORD_CODE("SPIKE", SeriesView::Spike),
    KEYWORD_CODE("EDFTEST", SeriesView::EdfTest),
    KEYWORD_CODE("SEASPLOT", SeriesView::SeasonalPlot),
    KEYWORD_CODE("BDSTEST", SeriesView::BdsTest),
    KEYWORD_CODE("SMOOTH", SeriesView::SmoothProc),
    KEYWORD_CODE("SEAS", SeriesView::SeasProc),
    KEYWORD_CODE("X11", SeriesView::X11Proc),
    KEYWORD_CODE("X12", SeriesView::X12Proc),
    KEYWORD_CODE("HPF", SeriesView::HpfProc),
    KEYWORD_CODE("FILL", SeriesView::FillProc),
    KEYWORD_CODE("SETCONVERT", SeriesView::SetConvertProc),
    KEYWORD_CODE("TRAMOSEATS", SeriesView::TramoProc),
    KEYWORD_CODE("TRAMO", SeriesView::TramoProc),
    KEYWORD_CODE("RESAMPLE", SeriesView::ResampleProc),
    {nullptr, UnknownViewCode, UnknownViewCode},
};


// ---------------------------------------------------------------------------
// Option rules

int applySeriesSheetOptions(int byte, const vstring* options) {
    static constexpr SheetOptionLetter letters[] = {{'A', SeriesSheetSampleOnly, false},
                                                    {'S', SeriesSheetSampleOnly, true},
                                                    {'L', SeriesSheetNoLabels, false},
                                                    {'N', SeriesSheetNoLabels, true}};
    return options == nullptr ? byte : applySheetOptionLetters(byte, options, letters);
}

int parseDifferenceOption(const vstring* options) {
    if (options == nullptr) return 0;
    int order = 0;
    for (int i = 0; i < 9; ++i) {
        if (options[i].empty() || options[i][0] != 'D') continue;
        const double value = parseNumberWithCommas(options[i].text() + 1);
        order = std::isfinite(value) && std::fabs(value) < 1e9 ? static_cast<int>(value) : 0;
    }
    return order;
}

int correlogramDifferenceByte(int oldByte, int order) {
    return (order * 7 + oldByte % 7) & 0xFF;
}

void x11SeasonalOptions(const vstring* options, vstring* out) {
    int slot = CommandOptionCount - 1;
    for (int i = CommandOptionCount - 1; i >= 0; --i) {
        out[i] = options != nullptr ? options[i] : vstring();
        if (out[i].empty()) slot = i;
    }
    // The first free slot, so that no option written is lost; with all
    // twenty taken the last gives way.
    out[slot] = vstring("X");
}

const vstring* graphTemplateOption(const vstring* options) {
    if (options == nullptr) return nullptr;
    for (int i = 0; i < 10; ++i)
        if (!options[i].empty() && (options[i][0] == 'T' || options[i][0] == 'O'))
            return &options[i];
    return nullptr;
}

// ---------------------------------------------------------------------------
// Views by number

namespace {

int graphTypeOf(int n) {
    switch (n) {
    case SeriesView::Line:
        return GraphTypeLine;
    case SeriesView::Bar:
        return GraphTypeBar;
    default:
        return GraphTypeSpike;
    }
}

// The STATS view: the statistics table of a temporary group holding the
// series alone, over the workfile's current sample, with the common flag
// off (one member: the same observations either way).
nobject* statsTableOf(series& s) {
    auto group = std::make_unique<series_list>(30);
    if (errorPending()) return nullptr;
    group->addMember(&s, 0, 0, -1, 1, nullptr);
    if (errorPending()) return nullptr;
    ViewRequest request;
    request.object = group.get();
    request.type = 1;
    return buildView(ViewKind::StatsTable, request);
}

constexpr int Kept = ViewKeepsNumber;
constexpr int Back = ViewFallsBack;
constexpr int Args = ViewTakesArguments;
constexpr int Dialog = ViewAsksDialog;
constexpr int Opts = ViewFromOptions;

// The views by number that differ only in their kind, traits, flags, type
// and option; those with Opts are also built by their words from the
// options.
constexpr CodedView numberedViews[] = {
    {SeriesView::Line, ViewKind::SeriesGraph, Kept | Back, 0, GraphTypeLine},
    {SeriesView::Bar, ViewKind::SeriesGraph, Kept | Back, 0, GraphTypeBar},
    {SeriesView::Spike, ViewKind::SeriesGraph, Kept | Back, 0, GraphTypeSpike},
    {SeriesView::Histogram, ViewKind::Histogram, Kept | Back},
    {SeriesView::Correlogram, ViewKind::Correlogram, Kept | Back},
    {SeriesView::UnitRoot, ViewKind::UnitRoot, Opts},
    {SeriesView::HpFilterMenu, ViewKind::HpFilter, Back | Args, Dialog},
    {SeriesView::CdfPlot, ViewKind::CdfPlot, Opts},
    {SeriesView::QqPlot, ViewKind::QqPlot, Opts},
    {SeriesView::KernelDensity, ViewKind::KernelDensity, Opts},
    {SeriesView::SmoothMenu, ViewKind::Smooth, Back | Args, Dialog},
    {SeriesView::SeasonalMenu, ViewKind::SeasonalAdjust, Back | Args, Dialog},
    {SeriesView::OneWay, ViewKind::OneWayTabulation, Back | Opts},
    {SeriesView::TestStat, ViewKind::HypothesisTest, Back | Opts},
    {SeriesView::StatBy, ViewKind::StatsByClassification, Back | Args | Opts},
    {SeriesView::TestBy, ViewKind::EqualityTestBy, Back | Args | Opts},
    {SeriesView::X12Menu, ViewKind::X12, Back | Args, Dialog},
    {SeriesView::X11Menu, ViewKind::SeasonalAdjust, Back | Args, Dialog, 0, "X"},
    {SeriesView::EdfTest, ViewKind::EdfTest, Opts},
    {SeriesView::SeasonalPlot, ViewKind::SeasonalGraph, Back | Opts},
    {SeriesView::SeasonalSplitPlot, ViewKind::SeasonalGraph, Back, 0, 0, "M"},
    {SeriesView::BdsTest, ViewKind::BdsTest, Opts},
    {SeriesView::TramoMenu, ViewKind::TramoSeats, Back | Args, Dialog},
    {SeriesView::ResampleMenu, ViewKind::Resample, Args, Dialog},
};

// The seasonal and smoothing procedures: each may ask with its dialog.
constexpr CodedView procedureViews[] = {
    {SeriesView::SmoothProc, ViewKind::Smooth, Args, Dialog},
    {SeriesView::SeasProc, ViewKind::SeasonalAdjust, Args, Dialog},
    {SeriesView::X11Proc, ViewKind::SeasonalAdjust, Args, Dialog},
    {SeriesView::HpfProc, ViewKind::HpFilter, Args, Dialog},
    {SeriesView::X12Proc, ViewKind::X12, Args, Dialog},
    {SeriesView::TramoProc, ViewKind::TramoSeats, Args, Dialog},
};

} // namespace

nobject* series::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    if (const CodedView* row = findCodedView(numberedViews, n)) return makeCodedView(*this, *row, report);
    switch (n) {
    case SeriesView::Spreadsheet:
        return makeSpreadsheetView(*this, report);
    case SeriesView::ConversionMenu:
        editConversion();
        return nullptr;
    case SeriesView::Stats:
        return finishObjectView(*this, n, statsTableOf(*this), true, report);
    case SeriesView::StoredGraph: {
        nobject* view = buildObjectView(*this, ViewKind::SeriesGraph, nullptr, nullptr,
                                        GraphTypeBarAlias, GraphKeepsAttributes);
        return finishObjectView(*this, currentView(), view, true, report);
    }
    default:
        // The label view (80), which finishView makes; so for any number
        // that names no view of a series.
        return finishObjectView(*this, LabelViewCode, nullptr, false, report);
    }
}

// ---------------------------------------------------------------------------
// Words with options

const NobAttr& series::viewProcTable() const {
    static const NobAttr attributes(seriesViewWords, nullptr, 810, nullptr, nullptr, nullptr);
    return attributes;
}

int series::runProc(int& code, const vstring* options, const vstring& arguments) {
    if (errorPending()) return 0;
    if (code < 0) code = currentView();
    if (const CodedView* row = findCodedView(numberedViews, code);
        row != nullptr && (row->traits & ViewFromOptions) != 0) {
        nobject* made = buildCodedView(*this, *row, options, arguments);
        code = 0;
        return finishProcedureView(made);
    }
    if (const CodedView* row = findCodedView(procedureViews, code)) {
        vstring rewritten[CommandOptionCount];
        if (code == SeriesView::X11Proc) {
            x11SeasonalOptions(options, rewritten);
            options = rewritten;
        }
        nobject* made = buildCodedView(*this, *row, options, arguments);
        interactiveCallFlag = 0;
        code = 0;
        return finishProcedureView(made);
    }
    switch (code) {
    case SeriesView::Spreadsheet:
        if (options != nullptr) setDisplayOption(0, applySeriesSheetOptions(displayOption(0), options));
        return errorPending() ? 0 : 1;
    case SeriesView::Line:
    case SeriesView::Bar: {
        // Only the template option goes to the graph, as its first option.
        vstring templ[CommandOptionCount];
        const vstring* chosen = graphTemplateOption(options);
        if (chosen != nullptr) templ[0] = *chosen;
        return finishProcedureView(buildObjectView(*this, ViewKind::SeriesGraph, templ, nullptr,
                                                   graphTypeOf(code),
                                                   chosen != nullptr ? GraphTemplateInFirstOption : 0));
    }
    case SeriesView::Correlogram: {
        const int order = parseDifferenceOption(options);
        setDisplayOption(2, correlogramDifferenceByte(displayOption(2), order));
        // The byte holds 0 to 255 lags (0 asks for the default).
        vstring lags(arguments);
        lags.trim();
        storeLagCount(*this, 1, lags);
        return errorPending() ? 0 : 1;
    }
    case SeriesView::FillProc: {
        // FILL reads its options as one text, separated by commas.
        vstring joined;
        for (int i = 0; options != nullptr && i < CommandOptionCount; ++i) {
            if (options[i].empty()) continue;
            if (!joined.empty()) joined.appendChar(',');
            joined.append(options[i]);
        }
        fillFromText(arguments, joined);
        return errorPending() ? 0 : 1;
    }
    case SeriesView::ResampleProc:
        code = 0;
        return finishProcedureView(buildObjectView(*this, ViewKind::Resample, options, &arguments));
    case SeriesView::SetConvertProc:
        setConversionFromText(arguments);
        if (!errorPending()) markModified();
        return errorPending() ? 0 : 1;
    default:
        return nobject::runProc(code, options, arguments);
    }
}

// ---------------------------------------------------------------------------
// The window

TBaseWindow* series::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeSeriesWindow;
    return make != nullptr ? make(*this) : nullptr;
}
