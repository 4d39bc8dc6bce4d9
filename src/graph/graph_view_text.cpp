// graph_view_text.cpp - the one-line description of a graph view.
#include "graph/graph_view_text.h"

#include "core/number_text.h"
#include "graph/graph_object.h"

#include <string>

namespace {

std::string inches(double value) {
    return printDouble("%g", value);
}

} // namespace

const char* graphKindWords(const Graph& graph) {
    const GrAttributes& a = graph.attributes();
    if (a.multiple) return "multiple";
    const bool stacked = a.stacked != 0;
    switch (a.typeCode) {
    case GraphTypeLine:
        return stacked ? "stacked line" : "line";
    case GraphTypeBar:
    case GraphTypeBarAlias:
        return stacked ? "stacked bar" : "bar";
    case GraphTypeBarLines:
        return "bar and line";
    case GraphTypeSpike:
        return stacked ? "stacked spike" : "spike";
    case GraphTypeSpikeLines:
        return "spike and line";
    case GraphTypeAnyXY:
    case GraphTypeXYLine:
        return "XY line";
    case GraphTypeScatter:
        return "scatter";
    case GraphTypeXYPairs:
        return "XY pairs";
    case GraphTypeScatterPairs:
        return "scatter pairs";
    case GraphTypeErrorBar:
        return "error bar";
    case GraphTypeHighLow:
        return "high-low";
    case GraphTypePie:
        return "pie";
    case GraphTypeHistogram:
        return "histogram";
    default:
        return "other";
    }
}

vstring graphDescription(Graph& graph) {
    std::string line = "Graph ";
    line += graph.isNamed() ? graph.nameText() : "Untitled";
    line += ": ";
    line += graphKindWords(graph);
    line += " graph";
    if (graph.isMultiple()) {
        const int n = graph.memberCount();
        line += " of " + std::to_string(n) + (n == 1 ? " graph" : " graphs");
    } else {
        const int n = graph.seriesCount;
        line += " of " + std::to_string(n) + " series, ";
        line += std::to_string(graph.observationCount);
        line += graph.observationCount == 1 ? " observation, " : " observations, ";
        GrAttributes& a = graph.attributes();
        line += inches(a.frameWidthInches()) + " x " + inches(a.frameHeightInches()) + " inches";
    }
    return vstring(line.c_str());
}
