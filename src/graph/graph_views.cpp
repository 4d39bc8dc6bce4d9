// graph_views.cpp - the graph views of series, groups and equations, installed as their view
// builders.
//
// Series and groups choose their graph views in the workfile layer
// (workfile/series_views.cpp, workfile/group_views.cpp) and ask for them
// through view_builders.h; the graph layer answers with a SeriesGraph of
// the series or group, or a DynamicMultipleGraph page of the group, over
// the request's sample. The graph attributes come from the object: its own
// when the user customised them (or always, for the views that take their
// type from stored attributes), else fresh defaults.
//
// An equation's residual graphs (its views 3, 29 and 30) are ResidGraphs
// of the equation's estimates.
//
// A graph of an empty sample is refused (error 29): it would have nothing
// to draw.
//
// Options a graph cannot apply yet (a template option, a group's graph
// options other than M for a page and S for a line or bar graph) raise 400
// rather than being passed over.
#include "graph/graph_views.h"
#include "graph/rls_graph.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/views.h"
#include "platform/files.h"
#include "platform/metafile.h"
#include "estimation/equation.h"
#include "graph/graph_kinds.h"
#include "graph/graph_options.h"
#include "workfile/graph_types.h"
#include "workfile/series_group.h"
#include "workfile/view_builders.h"

#include <cstring>
#include <string>

namespace {

GrAttributes* attributesFor(nobject& object, int flags) {
    return object.graphAttributes(1, (flags & GraphKeepsAttributes) != 0 ? 1 : 0);
}

// The type word of a view's graph type (0 for a type without one).
int typeWordCode(int type) {
    switch (type & ~GraphStackedBit) {
    case GraphTypeLine:
        return 30;
    case GraphTypeBar:
        return 31;
    case GraphTypeScatter:
        return 32;
    case GraphTypeXYLine:
    case GraphTypeAnyXY:
        return 33;
    case GraphTypeSpike:
        return 34;
    case GraphTypeErrorBar:
        return 38;
    case GraphTypePie:
        return 39;
    case GraphTypeHighLow:
        return 48;
    case GraphTypeScatterPairs:
        return 49;
    case GraphTypeXYPairs:
        return 50;
    default:
        return 0;
    }
}

// Error 831 for an option the view does not take: the type variants S, L
// and B, the scale letters D, X, N and A, a template T= or O=, and M
// (which chose the page, so a single graph that still has it is of a kind
// without pages).
bool refuseGraphOptions(const ViewRequest& request, bool multiple) {
    if (request.options == nullptr) return false;
    for (int i = 0; i < CommandOptionCount; ++i) {
        const vstring& option = request.options[i];
        if (option.empty()) continue;
        const char* text = option.text();
        if (multiple && std::strcmp(text, "M") == 0) continue;
        if (text[1] == '\0' && std::strchr("SLBDXNA", text[0]) != nullptr) continue;
        if ((text[0] == 'T' || text[0] == 'O') && text[1] == '=') continue;
        raiseErrorArgs(err::InvalidGraphOption, option, vstring());
        return true;
    }
    return false;
}

// The view's options as the type word of its graph type takes them.
void applyViewOptions(Graph& graph, const ViewRequest& request) {
    if (request.options == nullptr) return;
    bool any = false;
    for (int i = 0; i < CommandOptionCount; ++i)
        if (!request.options[i].empty() && std::strcmp(request.options[i].text(), "M") != 0)
            any = true;
    const int code = typeWordCode(request.type);
    if (!any || code == 0) return;
    graph.changeType(code, request.options);
}

// Error 500 for a request that does not fit its builder (the wrong object).
nobject* notAView() {
    raiseError(err::InternalError);
    return nullptr;
}

// The graph a builder made, or null (the graph destroyed) when an error is pending.
template <class G> nobject* keptUnlessError(G* graph) {
    if (!errorPending()) return graph;
    delete graph;
    return nullptr;
}

// Error 29 when the graph has no observation to draw (an empty sample);
// a page is judged by its first member, all members sharing the sample.
bool refuseEmptySample(Graph& graph) {
    Graph* first = graph.isMultiple() ? graph.firstMember() : &graph;
    if (first == nullptr || first->observationCount > 0) return false;
    raiseError(err::InsufficientObservations);
    return true;
}

nobject* seriesGraphView(const ViewRequest& request) {
    auto* data = dynamic_cast<nvMatrix*>(request.object);
    if (data == nullptr) return notAView();
    if (refuseGraphOptions(request, false)) return nullptr;
    nobject& owner = request.templateOwner != nullptr ? *request.templateOwner : *request.object;
    GrAttributes* templ = attributesFor(owner, request.flags);
    if (errorPending()) return nullptr;
    auto* graph = new SeriesGraph(data, request.type, nullptr, templ, request.range);
    if (!errorPending() && !refuseEmptySample(*graph)) applyViewOptions(*graph, request);
    if (!errorPending() && (request.flags & GraphLegendShown) != 0) graph->setAttributeOption(13, 1);
    return keptUnlessError(graph);
}

nobject* multipleGraphView(const ViewRequest& request) {
    auto* group = dynamic_cast<series_list*>(request.object);
    if (group == nullptr) return notAView();
    // A group made for the view alone goes with the page, or is deleted
    // here when there is none.
    const int owns = (request.flags & GraphOwnsGroup) != 0 ? 1 : 0;
    auto dropGroup = [&] {
        if (owns != 0) delete group;
        return nullptr;
    };
    if (refuseGraphOptions(request, true)) return dropGroup();
    GrAttributes* templ = attributesFor(*request.object, request.flags);
    if (errorPending()) return dropGroup();
    // The page follows the group, which keeps it (own 0), or takes it.
    auto* page = new DynamicMultipleGraph(group, request.type, templ, request.range, owns);
    if (!errorPending() && !refuseEmptySample(*page)) applyViewOptions(*page, request);
    return keptUnlessError(page);
}

// The actual, fitted and residual graph of an equation in the mode of the
// request's type.
nobject* equationResidualGraphView(const ViewRequest& request) {
    auto* eq = dynamic_cast<Equation*>(request.object);
    if (eq == nullptr || request.type < ResidActualFitted || request.type > ResidStandardized)
        return notAView();
    auto* graph = new ResidGraph(*eq, request.type);
    return keptUnlessError(graph);
}

// The forecast graph of an equation: the forecast and its bands from the
// group, over the forecast sample; with an evaluation text the graph drops
// its legend box (option 14) and shows the text beside its frame.
nobject* forecastGraphView(const ViewRequest& request) {
    auto* group = dynamic_cast<var_list*>(request.object);
    if (group == nullptr || request.range == nullptr) return notAView();
    if (request.type == ForecastWithVariance) {
        auto* list = dynamic_cast<series_list*>(group);
        if (list == nullptr) return notAView();
        auto* page = new ArchForecastGraph(
            *list, *request.range, request.arguments != nullptr ? request.arguments->text() : "");
        return keptUnlessError(page);
    }
    auto* graph = new ForecastGraph(*group, *request.range, nullptr);
    if (!errorPending() && request.arguments != nullptr && !request.arguments->empty()) {
        graph->setAttributeOption(14, 0);
        graph->addTextAt(request.arguments->text(), graph->frameWidth() + 1800, 0, 12, false, 0,
                         true);
    }
    return keptUnlessError(graph);
}

// The graph type of a matrix's graph view (a page's views 40 to 44 take
// the type of view n - 10); 0 for a number that is no graph view.
int matrixGraphType(int view) {
    if (view >= 40 && view <= 44) view -= 10;
    switch (view) {
    case 30: return GraphTypeLine;
    case 31: return GraphTypeBar;
    case 32: return GraphTypeScatter;
    case 33: return GraphTypeXYLine;
    case 34: return GraphTypeSpike;
    case 38: return GraphTypeErrorBar;
    case 39: return GraphTypePie;
    case 48: return GraphTypeHighLow;
    case 49: return GraphTypeScatterPairs;
    case 50: return GraphTypeXYPairs;
    default: return 0;
    }
}

// A graph of a matrix's columns against their row numbers, or a page of
// one graph per column (views 40 to 44), synchronised with its template.
nobject* matrixGraphView(nobject& object, int view, const vstring* options) {
    auto* data = dynamic_cast<nvMatrix*>(&object);
    const int type = matrixGraphType(view);
    if (data == nullptr || type == 0) return notAView();
    const bool multiple = view >= 40 && view <= 44;
    ViewRequest request;
    request.options = options;
    request.type = type;
    // M chose the page already; on error bars, pies and high-low graphs,
    // which have none, it does nothing.
    if (refuseGraphOptions(request, true)) return nullptr;
    Graph* graph = nullptr;
    if (multiple) {
        graph = new MultipleGraph(*data, type, 1);
    } else {
        graph = new MatrixGraph(data, type, nullptr);
    }
    if (!errorPending()) applyViewOptions(*graph, request);
    if (!errorPending()) graph->syncWithTemplate(0);
    return keptUnlessError(graph);
}

// The graph as a standard metafile for a rich-text picture: the records
// of the placeable form without its 22-byte header, in black and white.
bool writeStandardMetafilePicture(nobject& object, const std::string& path) {
    auto* graph = dynamic_cast<Graph*>(&object);
    if (graph == nullptr || errorPending()) return false;
    std::string bytes;
    if (!graph->placeableMetafileBytes(0, bytes) || bytes.size() <= platform::metafile::PlaceableHeaderSize)
        return false;
    bytes.erase(0, platform::metafile::PlaceableHeaderSize);
    return platform::writeFileAtomically(path, bytes) == platform::FileError::None;
}

} // namespace

void installGraphViewBuilders() {
    graphPictureServices().writeStandardMetafile = writeStandardMetafilePicture;
    matrixViewServices().graph = matrixGraphView;
    installViewBuilder(ViewKind::ForecastGraph, forecastGraphView);
    installViewBuilder(ViewKind::SeriesGraph, seriesGraphView);
    installViewBuilder(ViewKind::MultipleGraph, multipleGraphView);
    installViewBuilder(ViewKind::EquationResidualGraph, equationResidualGraphView);
    installRecursiveGraphs();
}
