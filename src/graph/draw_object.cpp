// draw_object.cpp - lines and bands: construction, positions from texts, measuring, cloning.
#include "graph/draw_object.h"

#include "core/error_codes.h"
#include "core/number_text.h"
#include "core/pending_error.h"
#include "graph/graph_pens.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

int baseType(const Graph& g) {
    return g.attributes().typeCode & ~GraphStackedBit;
}

// The sample that places observations: the graph's own, else its first
// member's.
const sample* placingSample(const Graph& g) {
    if (const sample* s = g.graphSample()) return s;
    for (int i = 0; i < g.children().count(); ++i) {
        const GraphObject* child = g.children().at(i);
        if (const Graph* member = child ? child->asGraph() : nullptr) return member->graphSample();
    }
    return nullptr;
}

// Whether a value axis record of the graph is in use: the left axis on
// every graph with value axes, the right one when a series is drawn on it,
// the bottom one on XY graphs and histograms.
bool valueAxisInUse(const Graph& g, int axis) {
    const GrAttributes& a = g.attributes();
    if (a.multiple || a.typeCode == GraphTypePie) return false;
    switch (axis) {
    case AxisLeft:
        return true;
    case AxisRight:
        for (int i = 0; i < g.seriesCount; ++i) {
            const GrSeriesAttr* s = const_cast<GrAttributes&>(a).seriesAttr(i, 0);
            if (s && s->axis == AxisRight) return true;
        }
        return false;
    case AxisBottom:
        return a.isGraphType(GraphTypeAnyXY) || a.typeCode == GraphTypeHistogram;
    default:
        return false;
    }
}

// The first observation's layout position and the spacing of observations
// across the graph's width: bar-like graphs give each observation a slot
// and put it in the middle, other graphs spread them from edge to edge.
void observationPlacement(const Graph& g, const sample& s, double& first, double& spacing) {
    const int n = s.includedCount;
    if (isBarLikeGraph(g)) {
        spacing = n > 0 ? double(g.width) / n : 0;
        first = spacing / 2;
    } else {
        spacing = n > 1 ? double(g.width) / (n - 1) : 0;
        first = 0;
    }
}

// The target observations of the source's two positions; false when the
// drawing does not fall within the target's sample.
// v held between two ends given in either order.
std::int32_t clampBetween(std::int32_t v, std::int32_t a, std::int32_t b) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

bool mapToTarget(const sample& from, const sample& to, double& first, double& second) {
    if (from.frequency != to.frequency || from.includedCount == 0 || to.includedCount == 0)
        return false;
    const int a = to.obsOfDate(from.dateOfObs(static_cast<int>(std::floor(first))));
    const int b = to.obsOfDate(from.dateOfObs(static_cast<int>(std::floor(second))));
    if (errorPending()) return false;
    const int lo = std::min(a, b), hi = std::max(a, b);
    if (hi < to.first || lo > to.last) return false;
    first = std::max(lo, to.first);
    second = std::min(hi, to.last);
    return true;
}

} // namespace

bool hasObservationAxis(const Graph& g) {
    if (g.isMultiple()) return true;
    switch (baseType(g)) {
    case GraphTypeLine:
    case GraphTypeBar:
    case GraphTypeBarLines:
    case GraphTypeSpike:
    case GraphTypeSpikeLines:
    case GraphTypeHighLow:
    case GraphTypeErrorBar:
    case GraphTypeBarAlias:
        return true;
    default:
        return false;
    }
}

bool isBarLikeGraph(const Graph& g) {
    if (g.isMultiple()) return false;
    switch (baseType(g)) {
    case GraphTypeBar:
    case GraphTypeBarAlias:
    case GraphTypeHighLow:
    case GraphTypeErrorBar:
    case GraphTypeSpike:
        return true;
    default:
        return false;
    }
}

DrawObj::DrawObj(GraphObject* owner) : GraphObject(owner) {
    const Graph* g = graph();
    const sample* s = g ? g->graphSample() : nullptr;
    if (!s) return;
    axis = AxisBottom;
    isLine = 1;
    onObservationAxis = hasObservationAxis(*g) ? 1 : 0;
    if (onObservationAxis) {
        from = s->first;
        to = s->last;
    }
}

DrawObj::DrawObj(GraphObject* owner, int axisIn, double fromIn, double toIn, int isLineIn,
                 std::int32_t colour, int dashedIn, double widthPoints)
    : GraphObject(owner) {
    axis = axisIn;
    const Graph* g = graph();
    onObservationAxis = axis == AxisBottom && g && hasObservationAxis(*g) ? 1 : 0;
    // A missing end takes the other's (replaced) value, so a line at a
    // missing value is a line at 0, never a band to NA.
    from = isNA(fromIn) ? 0.0 : fromIn;
    to = isNA(toIn) ? from : toIn;
    isLine = from == to ? 1 : (isLineIn != 0 ? 1 : 0);
    if (colour != -1) {
        if (isLine)
            lineColour = static_cast<std::uint32_t>(colour);
        else
            shadeColour = static_cast<std::uint32_t>(colour);
    }
    dashed = dashedIn;
    widthIndex = widthPoints >= 0 ? lineWidthIndex(widthPoints) : 1;
}

DrawObj* addValueLine(Graph& g, int axis, double value, std::int32_t colour, int dashed,
                      double widthPoints) {
    if (errorPending()) return nullptr;
    auto line = std::make_unique<DrawObj>(&g, axis, value, value, 1, colour, dashed, widthPoints);
    DrawObj* made = line.get();
    g.children().append(std::move(line));
    g.measured = false;
    return made;
}

int DrawObj::setPosition(const vstring& fromText, const vstring& toText, int validate) {
    if (errorPending()) return 0;
    const Graph* g = graph();
    if (!g) {
        raiseError(err::BadLineShadeSpecification);
        return 0;
    }
    const bool barLike = isBarLikeGraph(*g);
    onObservationAxis = axis == AxisBottom && hasObservationAxis(*g) ? 1 : 0;
    if (onObservationAxis) {
        const sample* s = placingSample(*g);
        if (!s) {
            raiseError(err::BadLineShadeSpecification);
            return 0;
        }
        const int a = s->parseDate(fromText);
        if (errorPending()) return 0;
        const int b = isLine ? a : s->parseDate(toText);
        if (errorPending()) return 0;
        from = std::min(std::max(a, s->first), s->last);
        to = std::min(std::max(b, static_cast<int>(from)), s->last);
        if (from == to && !barLike) isLine = 1;
    } else {
        if (!isNumberText(fromText.text())) {
            raiseError(err::BadLineShadeSpecification);
            return 0;
        }
        from = readDouble(fromText.text());
        if (isLine || !isNumberText(toText.text())) {
            to = from;
            isLine = 1;
        } else {
            to = readDouble(toText.text());
        }
        if (from != to || isLine || barLike) {
            if (from > to) std::swap(from, to);
        } else {
            isLine = 1;
        }
    }
    if (errorPending()) return 0;
    if (validate && !checkAxis()) {
        raiseError(err::BadLineShadeSpecification);
        return 0;
    }
    return 1;
}

int DrawObj::checkAxis() {
    valid = 1;
    const Graph* g = graph();
    if (!g) return valid = 0;
    if (onObservationAxis)
        valid = hasObservationAxis(*g) ? 1 : 0;
    else
        valid = valueAxisInUse(*g, axis) ? 1 : 0;
    return valid;
}

void DrawObj::measure() {
    x = y = width = height = 0;
    if (!checkAxis()) return;
    if (!isLine && from != to)
        displayFlags = static_cast<std::uint16_t>(displayFlags | PaintBehind);
    else
        displayFlags = static_cast<std::uint16_t>(displayFlags & ~PaintBehind);
    if (!onObservationAxis) return;
    Graph* g = owningGraph();
    const sample* s = g ? placingSample(*g) : nullptr;
    if (!s) return;
    g->plotRect.left = 0;
    g->plotRect.right = g->width;
    double first = 0, spacing = 0;
    observationPlacement(*g, *s, first, spacing);
    placeOnObservations(first, spacing);
}

void DrawObj::paint() {
    Graph* g = owningGraph();
    if (!g || !valid || !dc() || dc()->fillBackground == 0) return;
    const Graph* root = rootGraph();
    const double sx = root ? root->horizontalScale : 1;
    const double sy = root ? root->verticalScale : 1;
    const ui::Rect plot = g->plotRect;
    const ui::Rect frame = g->frameRect;
    const int r = g->framePenWidth % 2;
    const bool barLike = isBarLikeGraph(*g);
    const bool bottom = onObservationAxis || axis == AxisBottom;
    std::int32_t a = 0, e = 0;
    if (onObservationAxis) {
        a = static_cast<std::int32_t>(std::trunc(plot.left + startPos * sx));
        if (isLine || (from == to && !barLike))
            e = a;
        else
            e = static_cast<std::int32_t>(std::trunc(plot.left + endPos * sx + 1 + r));
    } else {
        const AxisScale& scale = g->axisScale(axis, 0);
        a = scale.position(from);
        e = to != from ? scale.position(to) : a;
        // A value that has no place on the axis (NA, or not positive on a
        // log axis) draws nothing.
        if (isNoPosition(a) || isNoPosition(e)) return;
        if (to != from) e += r + 1;
    }
    if (bottom) {
        a = clampBetween(a, plot.left, plot.right);
        e = clampBetween(e, plot.left, plot.right);
        x = static_cast<std::int32_t>(std::trunc((a - plot.left) / sx - 200));
        width = static_cast<std::int32_t>(std::trunc((e - a) / sx + 400));
        y = 0;
        height = g->height;
    } else {
        a = clampBetween(a, plot.top, plot.bottom);
        e = clampBetween(e, plot.top, plot.bottom);
        y = static_cast<std::int32_t>(std::trunc((e - plot.top) / sy - 200));
        height = static_cast<std::int32_t>(std::trunc((a - e) / sy + 400));
        x = 0;
        width = g->width;
    }
    GraphDC& context = *dc();
    ui::GraphPainter* painter = context.painter();
    if (!painter) return;
    context.clipToRect(plot);
    if (a == e) {
        std::unique_ptr<GraphLine> pen =
            setupGraphPen(*g, lineColour, lineWidthPoints(widthIndex), dashed, 0x80, 1);
        if (bottom) {
            pen->moveTo(a, frame.top + 1);
            pen->lineTo(a, frame.bottom - 1);
        } else {
            pen->moveTo(frame.left + 1, a);
            pen->lineTo(frame.right - 1, a);
        }
    } else {
        painter->selectPen(ui::Pen{ui::PenStyle::Null, 0, 0});
        GraphBar fill(&context);
        fill.setFill(&context, shadeColour, 0, -1, true);
        if (bottom)
            fill.drawRect(a, plot.top - 1, e, frame.bottom);
        else
            fill.drawRect(frame.left + 1, e - 1, frame.right, a + 1);
        painter->restorePen();
    }
    painter->selectBrush(ui::Brush{});
    context.clearClip();
}

void DrawObj::placeOnObservations(double firstX, double spacing) {
    const Graph* g = graph();
    const sample* s = g ? placingSample(*g) : nullptr;
    if (!s) return;
    const double half = isBarLikeGraph(*g) ? spacing / 2 : 0;
    const bool barLike = isBarLikeGraph(*g);
    bool foundFrom = false, foundTo = false;
    // On graphs that are not bar-like the series painter draws the first
    // included observation after a run of excluded ones where it drew the
    // last one before the run; the walk steps back once per run to match.
    bool afterIncluded = false;
    double x = firstX;
    for (int obs = s->first; obs <= s->last && !(foundFrom && (foundTo || isLine)); ++obs) {
        if (!s->isIncluded(obs)) {
            if (!barLike && afterIncluded) x -= spacing;
            afterIncluded = false;
            continue;
        }
        afterIncluded = true;
        if (!foundFrom && obs == from) {
            startPos = endPos = static_cast<std::int32_t>(std::trunc(x - half));
            foundFrom = true;
            if (isLine) break;
        }
        if (foundFrom && !foundTo && obs == to) {
            endPos = static_cast<std::int32_t>(std::trunc(x + half));
            foundTo = true;
        }
        x += spacing;
    }
}

std::unique_ptr<GraphObject> DrawObj::clone(GraphObject* newOwner) const {
    if (errorPending()) return nullptr;
    double a = from, b = to;
    if (onObservationAxis) {
        const Graph* source = owningGraph();
        const Graph* target = newOwner ? newOwner->owningGraph() : nullptr;
        const sample* fromSample = source ? placingSample(*source) : nullptr;
        const sample* toSample = target ? placingSample(*target) : nullptr;
        if (!fromSample || !toSample) return nullptr;
        const bool inside = mapToTarget(*fromSample, *toSample, a, b);
        // A failed date lookup only means the drawing is not cloned.
        if (errorPending()) clearError();
        if (!inside) return nullptr;
    }
    auto copy = std::make_unique<DrawObj>(newOwner);
    copy->startPos = startPos;
    copy->endPos = endPos;
    copy->axis = axis;
    copy->onObservationAxis = onObservationAxis;
    copy->from = a;
    copy->to = b;
    copy->isLine = isLine;
    copy->shadeColour = shadeColour;
    copy->lineColour = lineColour;
    copy->dashed = dashed;
    copy->widthIndex = widthIndex;
    copy->active = active;
    copy->valid = valid;
    copyInto(copy.get());
    return copy;
}
