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
#include "core/sample.h"
#include "core/session.h"
#include "core/views.h"
#include "core/vstring.h"
#include "workfile/graph_types.h"
#include "workfile/series.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <cmath>
#include <memory>

#define SERIES_WORD(word, code)                                                                    \
    { word, code, code }

const KeywordEntry seriesViewWords[] = {
    SERIES_WORD("SPREADSHEET", SeriesView::Spreadsheet),
    SERIES_WORD("SHEET", SeriesView::Spreadsheet),
    SERIES_WORD("TABLE", SeriesView::Spreadsheet),
    SERIES_WORD("LINE", SeriesView::Line),
    SERIES_WORD("BAR", SeriesView::Bar),
    SERIES_WORD("HISTOGRAM", SeriesView::Histogram),
    SERIES_WORD("HIST", SeriesView::Histogram),
    SERIES_WORD("STATS", SeriesView::Stats),
    SERIES_WORD("CORRELOGRAM", SeriesView::Correlogram),
    SERIES_WORD("CORREL", SeriesView::Correlogram),
    SERIES_WORD("IDENT", SeriesView::Correlogram),
    SERIES_WORD("ADF", SeriesView::UnitRoot),
    SERIES_WORD("UROOT", SeriesView::UnitRoot),
    SERIES_WORD("CDFPLOT", SeriesView::CdfPlot),
    SERIES_WORD("QQPLOT", SeriesView::QqPlot),
    SERIES_WORD("KDENSITY", SeriesView::KernelDensity),
    SERIES_WORD("ONEWAY", SeriesView::OneWay),
    SERIES_WORD("TABULATE", SeriesView::OneWay),
    SERIES_WORD("FREQ", SeriesView::OneWay),
    SERIES_WORD("TESTSTAT", SeriesView::TestStat),
    SERIES_WORD("STATBY", SeriesView::StatBy),
    SERIES_WORD("TESTBY", SeriesView::TestBy),
    SERIES_WORD("SPIKE", SeriesView::Spike),
    SERIES_WORD("EDFTEST", SeriesView::EdfTest),
    SERIES_WORD("SEASPLOT", SeriesView::SeasonalPlot),
    SERIES_WORD("BDSTEST", SeriesView::BdsTest),
    SERIES_WORD("SMOOTH", SeriesView::SmoothProc),
    SERIES_WORD("SEAS", SeriesView::SeasProc),
    SERIES_WORD("X11", SeriesView::X11Proc),
    SERIES_WORD("X12", SeriesView::X12Proc),
    SERIES_WORD("HPF", SeriesView::HpfProc),
    SERIES_WORD("FILL", SeriesView::FillProc),
    SERIES_WORD("SETCONVERT", SeriesView::SetConvertProc),
    SERIES_WORD("TRAMOSEATS", SeriesView::TramoProc),
    SERIES_WORD("TRAMO", SeriesView::TramoProc),
    SERIES_WORD("RESAMPLE", SeriesView::ResampleProc),
    {nullptr, UnknownViewCode, UnknownViewCode},
};

#undef SERIES_WORD

// ---------------------------------------------------------------------------
// Option rules

int applySeriesSheetOptions(int byte, const vstring* options) {
    if (options == nullptr) return byte;
    for (int i = 0; i < 4; ++i) {
        if (options[i].empty()) continue;
        switch (options[i][0]) {
        case 'A':
            byte &= ~SeriesSheetSampleOnly;
            break;
        case 'S':
            byte |= SeriesSheetSampleOnly;
            break;
        case 'L':
            byte &= ~SeriesSheetNoLabels;
            break;
        case 'N':
            byte |= SeriesSheetNoLabels;
            break;
        default:
            break;
        }
    }
    return byte & 0xFF;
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

nobject* seriesView(series& s, ViewKind kind, const vstring* options = nullptr,
                    const vstring* arguments = nullptr, int type = 0, int flags = 0) {
    ViewRequest request;
    request.object = &s;
    request.options = options;
    request.arguments = arguments;
    request.range = activeSample();
    request.type = type;
    request.flags = flags;
    return buildView(kind, request);
}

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

// One option "X" or "M" and nineteen empty ones.
struct OneOption {
    vstring strings[CommandOptionCount];
    explicit OneOption(const char* text) { strings[0] = vstring(text); }
};

} // namespace

nobject* series::makeView(int n, int report) {
    if (errorPending()) return nullptr;
    if (n < 0) n = currentView();
    const vstring noArguments;
    nobject* view = nullptr;
    switch (n) {
    case SeriesView::Spreadsheet:
        if (tableServices().makeSpreadsheet != nullptr)
            view = tableServices().makeSpreadsheet(*this);
        else
            raiseError(err::NotYetImplemented);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::Line:
    case SeriesView::Bar:
    case SeriesView::Spike:
        view = seriesView(*this, ViewKind::SeriesGraph, nullptr, nullptr, graphTypeOf(n));
        return finishObjectView(*this, n, view, true, report);
    case SeriesView::Histogram:
        view = seriesView(*this, ViewKind::Histogram);
        return finishObjectView(*this, n, view, true, report);
    case SeriesView::Correlogram:
        view = seriesView(*this, ViewKind::Correlogram);
        return finishObjectView(*this, n, view, true, report);
    case SeriesView::UnitRoot:
        view = seriesView(*this, ViewKind::UnitRoot);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::HpFilterMenu:
        view = seriesView(*this, ViewKind::HpFilter, nullptr, &noArguments, 0, ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::CdfPlot:
        view = seriesView(*this, ViewKind::CdfPlot);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::QqPlot:
        view = seriesView(*this, ViewKind::QqPlot);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::KernelDensity:
        view = seriesView(*this, ViewKind::KernelDensity);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::SmoothMenu:
        view = seriesView(*this, ViewKind::Smooth, nullptr, &noArguments, 0, ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::SeasonalMenu:
        view = seriesView(*this, ViewKind::SeasonalAdjust, nullptr, &noArguments, 0,
                          ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::OneWay:
        view = seriesView(*this, ViewKind::OneWayTabulation);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::TestStat:
        view = seriesView(*this, ViewKind::HypothesisTest);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::StatBy:
        view = seriesView(*this, ViewKind::StatsByClassification, nullptr, &noArguments);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::TestBy:
        view = seriesView(*this, ViewKind::EqualityTestBy, nullptr, &noArguments);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::ConversionMenu:
        editConversion();
        return nullptr;
    case SeriesView::X12Menu:
        view = seriesView(*this, ViewKind::X12, nullptr, &noArguments, 0, ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::X11Menu: {
        const OneOption x("X");
        view = seriesView(*this, ViewKind::SeasonalAdjust, x.strings, &noArguments, 0,
                          ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    }
    case SeriesView::EdfTest:
        view = seriesView(*this, ViewKind::EdfTest);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::Stats:
        view = statsTableOf(*this);
        return finishObjectView(*this, n, view, true, report);
    case SeriesView::SeasonalPlot:
        view = seriesView(*this, ViewKind::SeasonalGraph);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::SeasonalSplitPlot: {
        const OneOption m("M");
        view = seriesView(*this, ViewKind::SeasonalGraph, m.strings);
        return finishObjectView(*this, 0, view, true, report);
    }
    case SeriesView::BdsTest:
        view = seriesView(*this, ViewKind::BdsTest);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::TramoMenu:
        view = seriesView(*this, ViewKind::TramoSeats, nullptr, &noArguments, 0, ViewAsksDialog);
        return finishObjectView(*this, 0, view, true, report);
    case SeriesView::ResampleMenu:
        view = seriesView(*this, ViewKind::Resample, nullptr, &noArguments, 0, ViewAsksDialog);
        return finishObjectView(*this, 0, view, false, report);
    case SeriesView::StoredGraph:
        view = seriesView(*this, ViewKind::SeriesGraph, nullptr, nullptr, GraphTypeBarAlias,
                          GraphKeepsAttributes);
        return finishObjectView(*this, currentView(), view, true, report);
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
    nobject* made = nullptr;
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
        made = seriesView(*this, ViewKind::SeriesGraph, templ, nullptr, graphTypeOf(code),
                          chosen != nullptr ? GraphTemplateInFirstOption : 0);
        break;
    }
    case SeriesView::Correlogram: {
        const int order = parseDifferenceOption(options);
        setDisplayOption(2, correlogramDifferenceByte(displayOption(2), order));
        vstring lags(arguments);
        lags.trim();
        if (!lags.empty() && isNumberText(lags.text())) {
            // The byte holds 0 to 255 lags (0 asks for the default).
            const double value = parseNumberWithCommas(lags.text());
            const double bounded = std::isfinite(value) ? std::fmin(std::fmax(value, 0.0), 255.0) : 0.0;
            setDisplayOption(1, static_cast<int>(bounded));
            interactiveCallFlag = 0;
        }
        return errorPending() ? 0 : 1;
    }
    case SeriesView::UnitRoot:
        made = seriesView(*this, ViewKind::UnitRoot, options);
        code = 0;
        break;
    case SeriesView::CdfPlot:
    case SeriesView::QqPlot:
    case SeriesView::KernelDensity:
    case SeriesView::OneWay:
    case SeriesView::TestStat:
    case SeriesView::SeasonalPlot:
    case SeriesView::BdsTest: {
        static constexpr struct {
            int code;
            ViewKind kind;
        } kinds[] = {{SeriesView::CdfPlot, ViewKind::CdfPlot},
                     {SeriesView::QqPlot, ViewKind::QqPlot},
                     {SeriesView::KernelDensity, ViewKind::KernelDensity},
                     {SeriesView::OneWay, ViewKind::OneWayTabulation},
                     {SeriesView::TestStat, ViewKind::HypothesisTest},
                     {SeriesView::SeasonalPlot, ViewKind::SeasonalGraph},
                     {SeriesView::BdsTest, ViewKind::BdsTest}};
        for (const auto& k : kinds)
            if (k.code == code) made = seriesView(*this, k.kind, options);
        code = 0;
        break;
    }
    case SeriesView::StatBy:
    case SeriesView::TestBy:
        made = seriesView(*this,
                          code == SeriesView::StatBy ? ViewKind::StatsByClassification
                                                     : ViewKind::EqualityTestBy,
                          options, &arguments);
        code = 0;
        break;
    case SeriesView::EdfTest:
        made = seriesView(*this, ViewKind::EdfTest, options);
        code = 0;
        break;
    case SeriesView::SmoothProc:
    case SeriesView::SeasProc:
    case SeriesView::X11Proc:
    case SeriesView::HpfProc:
    case SeriesView::X12Proc:
    case SeriesView::TramoProc: {
        ViewKind kind = ViewKind::SeasonalAdjust;
        if (code == SeriesView::SmoothProc) kind = ViewKind::Smooth;
        if (code == SeriesView::HpfProc) kind = ViewKind::HpFilter;
        if (code == SeriesView::X12Proc) kind = ViewKind::X12;
        if (code == SeriesView::TramoProc) kind = ViewKind::TramoSeats;
        vstring rewritten[CommandOptionCount];
        if (code == SeriesView::X11Proc) {
            x11SeasonalOptions(options, rewritten);
            options = rewritten;
        }
        made = seriesView(*this, kind, options, &arguments, 0, ViewAsksDialog);
        interactiveCallFlag = 0;
        code = 0;
        break;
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
    case SeriesView::SetConvertProc:
        setConversionFromText(arguments);
        if (!errorPending()) markModified();
        return errorPending() ? 0 : 1;
    case SeriesView::ResampleProc:
        made = seriesView(*this, ViewKind::Resample, options, &arguments);
        code = 0;
        break;
    default:
        return nobject::runProc(code, options, arguments);
    }
    if (errorPending()) {
        if (made != nullptr) made->discard();
        return 0;
    }
    if (made != nullptr) setProcedureView(made);
    return 1;
}

// ---------------------------------------------------------------------------
// The window

TBaseWindow* series::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeSeriesWindow;
    return make != nullptr ? make(*this) : nullptr;
}
