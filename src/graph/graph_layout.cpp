// graph_layout.cpp - measuring a graph, margins, scaling to the device and the member grid.
//
// Before a graph is drawn it is measured: its frame is fixed in layout units
// (1/7200 inch), its axes and legend are worked out and every element is
// measured. A root graph is then laid out: its extent with margins is scaled
// to the device keeping its proportions and centred there, every element
// is placed, and the plot and frame rectangles and the axis transforms
// follow in device units. A multiple graph arranges its members in a grid.
//
// Positions of graphs stay on a grid of 50 units. A device without a
// resolution or a drawing rectangle gives scales of 0: nothing is divided
// by them, and the graph lays out as an empty plot.
#include "core/na.h"
#include "core/pending_error.h"
#include "graph/graph_object.h"
#include "graph/graph_pens.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

std::int32_t truncated(double v) {
    if (!(v > -2147483647.0 && v < 2147483647.0)) return 0;
    return static_cast<std::int32_t>(v);
}

// Device units of a pen of a width in points on the graph's device.
int penWidthOf(Graph& g, double points) {
    auto pen = setupGraphPen(g, 0, points, 0, 0x80, 0);
    return std::max(1, pen ? pen->penWidth : 1);
}

} // namespace

GraphPrintOptions& graphPrintOptions() {
    static GraphPrintOptions options;
    return options;
}

bool isFloatNA(float value) {
    return std::isnan(value) || value == floatNA();
}

// ---------------------------------------------------------------------------
// Extent and margins

void fitMargin(std::int32_t& min, std::int32_t& max, std::int32_t& position, std::int32_t margin) {
    if (min < 0) {
        position -= min;
        max -= min;
        min = 0;
    }
    const std::int32_t b = position - snapToGrid(position);
    if (b > 0) {
        position += 50;
        max += 100;
    }
    max += 2 * (margin - b);
    position += margin;
}

void measureGraphExtent(GraphObject* e, std::int32_t& minX, std::int32_t& minY, std::int32_t& maxX,
                        std::int32_t& maxY) {
    // The element's place is read once: measuring the children changes
    // nothing above them.
    const std::int64_t ex = e->x, ey = e->y;
    std::int64_t highX = ex + e->width, highY = ey + e->height;
    std::int64_t childMaxX = 0, childMaxY = 0, childMinX = 32000, childMinY = 32000;
    for (int i = 0; i < e->children().count(); ++i) {
        GraphObject* child = e->children().at(i);
        if (!child) continue;
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        measureGraphExtent(child, a, b, c, d);
        childMinX = std::min<std::int64_t>(childMinX, a);
        childMinY = std::min<std::int64_t>(childMinY, b);
        childMaxX = std::max<std::int64_t>(childMaxX, c);
        childMaxY = std::max<std::int64_t>(childMaxY, d);
    }
    highX = std::max(highX, ex + childMaxX);
    highY = std::max(highY, ey + childMaxY);
    // Elements reaching left of or above the owner's origin lower the extent.
    const std::int64_t lowX = ex + childMinX < 0 ? ex + childMinX : ex;
    const std::int64_t lowY = ey + childMinY < 0 ? ey + childMinY : ey;
    const auto clamp32 = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    maxX = clamp32(highX);
    maxY = clamp32(highY);
    minX = clamp32(lowX);
    minY = clamp32(lowY);
    if (e->owner()) return;

    const Graph* g = e->asGraph();
    const GraphDC* dc = e->dc();
    const bool screen = dc && dc->deviceKind == DeviceScreen && !dc->printing;
    const std::int32_t largest = std::max(maxX, maxY);
    std::int32_t m;
    if (g && g->viewToggle && screen)
        m = (largest / 6 + 90) / 50 * 50;
    else
        m = std::max(50, (truncated(largest * 0.025) + 40) / 50 * 50);
    if (dc && dc->deviceKind == DeviceScreen && dc->printing) m = 0;
    fitMargin(minX, maxX, e->x, m);
    fitMargin(minY, maxY, e->y, m);
}

// ---------------------------------------------------------------------------
// Measuring and layout

void Graph::measureGraph() {
    if (errorPending()) return;
    const Graph* page = owner() ? owner()->owningGraph() : nullptr;
    if (page && !page->measured) measured = false;
    if (measured) return;
    syncWithTemplate(0);
    if (page) {
        horizontalScale = page->horizontalScale;
        verticalScale = page->verticalScale;
    } else {
        horizontalScale = static_cast<float>(dc()->pixelsPerInchX() / 7200.0);
        verticalScale = static_cast<float>(dc()->pixelsPerInchY() / 7200.0);
    }
    createFont(0);
    if (verticalScale > 0) dc()->lineHeight = truncated(dc()->lineHeight / verticalScale);
    if (horizontalScale > 0)
        dc()->averageCharWidth = truncated(dc()->averageCharWidth / horizontalScale);
    releaseFont();

    if (isMultiple()) {
        plottedSeriesCount = 0;
        fitToMembers();
    } else {
        validateType();
        const int t = attributes().typeCode;
        plottedSeriesCount = seriesCount;
        if (t == GraphTypeErrorBar) plottedSeriesCount = std::min(seriesCount, 3);
        if (t == GraphTypeHighLow && seriesCount > 3) plottedSeriesCount = 4;
        if (t == GraphTypeXYPairs || t == GraphTypeScatterPairs)
            plottedSeriesCount = seriesCount / 2 * 2;
        width = frameWidth();
        height = frameHeight();
        updateScales();
        updateLegendAndTitles();
    }
    for (int i = 0; i < children().count(); ++i)
        if (GraphObject* child = children().at(i)) child->measure();
    if (errorPending()) return;
    if (!owner()) layoutGraph();
    measured = true;
}

void Graph::layoutGraph() {
    const Graph* page = owner() ? owner()->owningGraph() : nullptr;
    if (page) {
        horizontalScale = page->horizontalScale;
        verticalScale = page->verticalScale;
    } else {
        scaleToDevice();
    }
    x = snapToGrid(x);
    y = snapToGrid(y);
    framePenWidth = penWidthOf(*this, 0.65);
    releaseFont();
    std::int32_t ax, ay;
    absolutePosition(ax, ay);
    for (int i = 0; i < children().count(); ++i)
        if (GraphObject* child = children().at(i)) child->layout();

    const double sx = horizontalScale, sy = verticalScale;
    if (isMultiple()) {
        plotRect.left = truncated(x * sx);
        plotRect.right = truncated(width * sx + plotRect.left);
        plotRect.top = truncated(y * sy);
        plotRect.bottom = truncated(height * sy + plotRect.top);
        frameRect = plotRect;
        for (Graph* m = firstMember(); m; m = nextMember())
            m->computeAxisTransforms();
        return;
    }
    plotRect.left = truncated(ax * sx);
    plotRect.right = truncated(frameWidth() * sx + plotRect.left);
    plotRect.top = truncated(ay * sy);
    plotRect.bottom = truncated(frameHeight() * sy + plotRect.top);
    const int pw = penWidthOf(*this, lineWidthPoints(attributes().frameLineWidthIndex));
    const int inset = pw < 2 ? pw - 1 : pw;
    const int outset = pw < 2 ? 2 * (pw / 2) + 1 : 2 * (pw / 2);
    frameRect = ui::Rect{plotRect.left - inset, plotRect.top - inset, plotRect.right + outset,
                         plotRect.bottom + outset};
    if (!owner()) computeAxisTransforms();
}

void Graph::scaleToDevice() {
    x = y = 0;
    const int dx = dc()->pixelsPerInchX(), dy = dc()->pixelsPerInchY();
    std::int32_t minX, minY, maxX, maxY;
    measureGraphExtent(this, minX, minY, maxX, maxY);
    const double W = maxX, H = maxY;
    ui::Rect r = dc()->drawingRect;
    double w = r.right - r.left, h = r.bottom - r.top;
    double sx = 0, sy = 0;
    if (W > 0 && H > 0 && w > 0 && h > 0 && dx > 0 && dy > 0) {
        if (W / H > (w * dy) / (h * dx)) {
            sx = w / W;
            sy = w * dy / (W * dx);
        } else {
            // The height fits: the vertical scale fills it and the
            // horizontal one keeps the proportions.
            sy = h / H;
            sx = h * dx / (H * dy);
        }
    }
    const GraphPrintOptions& print = graphPrintOptions();
    const bool printing = dc()->printing != 0;
    if (printing && !print.scaleToPage && sx > 0 && sy > 0) {
        double unit = 7200;
        if (print.size == 2) unit *= 4.0 / 3.0;
        if (print.size == 1) unit *= 5.0 / 6.0;
        const double nx = dx / unit, ny = dy / unit;
        if (sx > nx && sy > ny) {
            const int cutX = truncated((sx - nx) * w * 0.5), cutY = truncated((sy - ny) * h * 0.5);
            r.left += cutX;
            r.right -= cutX;
            r.top += cutY;
            r.bottom -= cutY;
            sx = nx;
            sy = ny;
        }
    }
    horizontalScale = static_cast<float>(sx);
    verticalScale = static_cast<float>(sy);
    const int kind = dc()->deviceKind;
    const bool metafile = kind == DeviceEnhancedMetafile || kind == DeviceStandardMetafile ||
                          kind == DeviceOtherMetafile;
    if (!metafile && sx > 0 && sy > 0) {
        std::int32_t v = halfDifference(truncated((r.bottom + r.top) / sy), maxY);
        if (printing) {
            const std::int32_t t = truncated(0.75 * dy);
            if (print.position == 1)
                v = std::min(v, t);
            else if (print.position != 2)
                v = std::max(0, 2 * v - t);
        }
        x += halfDifference(truncated((r.right + r.left) / sx), maxX);
        y += v;
    }
    x = snapToGrid(x);
    y = snapToGrid(y);
}

// ---------------------------------------------------------------------------
// Members of a multiple graph

int Graph::memberCount() const {
    int n = 0;
    for (int i = 0; i < children().count(); ++i) {
        const GraphObject* child = children().at(i);
        if (child && child->kindCode() == KindGraph) ++n;
    }
    return n;
}

void Graph::fitToMembers() {
    std::int32_t minX = INT32_MAX, minY = INT32_MAX, maxRight = INT32_MIN, maxBottom = INT32_MIN;
    int n = 0;
    for (int i = 0; i < children().count(); ++i) {
        Graph* m = children().at(i) ? children().at(i)->asGraph() : nullptr;
        if (!m) continue;
        ++n;
        minX = std::min(minX, m->x);
        minY = std::min(minY, m->y);
        maxRight = std::max(maxRight, m->x + m->frameWidth());
        maxBottom = std::max(maxBottom, m->y + m->frameHeight());
    }
    if (n == 0) {
        width = height = 1500;
        return;
    }
    for (int i = 0; i < children().count(); ++i) {
        Graph* m = children().at(i) ? children().at(i)->asGraph() : nullptr;
        if (!m) continue;
        m->x += 750 - minX;
        m->y += 750 - minY;
    }
    width = maxRight - minX + 1500;
    height = maxBottom - minY + 1500;
}

int Graph::memberColumns(int n) {
    const int members = memberCount();
    if (n < 1 && members > 0) n = members;
    int columns;
    const float storedCount = alignment[3], storedColumns = alignment[0];
    if (isFloatNA(storedCount) || storedCount != n || isFloatNA(storedColumns) ||
        storedColumns < 1 || storedColumns > storedCount) {
        if (n <= 3)
            columns = 1;
        else if (n <= 6)
            columns = 2;
        else if (n <= 9)
            columns = 3;
        else
            columns = static_cast<int>(std::trunc(std::sqrt(double(n - 1)))) + 1;
        alignment[3] = static_cast<float>(n);
        alignment[0] = static_cast<float>(columns);
    } else {
        columns = static_cast<int>(storedColumns);
    }
    const int points = n < 3 ? 12 : n < 10 ? 14 : n < 26 ? 16 : 20;
    if (LogFont* f = ownFont()) f->height = -100 * points;
    return columns;
}

int Graph::layoutMembers(int columns) {
    if (!isMultiple()) return attributes().typeCode;
    syncWithTemplate(0);
    int c = memberColumns(0);
    if (columns > 0) c = columns;
    c = std::max(c, 1);
    int row = 0, column = 0;
    int horizontal = 75, vertical = 75;
    bool estimate = false;
    std::int32_t smallestMinX = 0, smallestMinY = 0, extraWidth = 0, extraHeight = 0;
    const int count = children().count();
    for (int i = 0; i < count; ++i) {
        Graph* m = children().at(i) ? children().at(i)->asGraph() : nullptr;
        if (!m) break;
        bool estimated = false;
        if (m->height < m->frameHeight()) {
            if (!estimate) {
                // An unmeasured member: estimate every member from the first.
                estimate = true;
                i = -1;
                continue;
            }
            estimated = true;
        } else if (estimate && i == 0) {
            estimated = true;
        }
        if (estimated) {
            const int big = m->children().count() > 6 ? 1 : 0;
            if (m->attributes().legendShown)
                vertical = std::max(vertical, 85 + 40 * big);
            else
                vertical = std::max(vertical, 75 + 15 * big);
            const GrAttributes& a = m->attributes();
            if (a.labelBothAxes ||
                (a.axes[AxisLeft].computed.seriesCount && a.axes[AxisRight].computed.seriesCount))
                horizontal = std::max(horizontal, 100);
        } else {
            m->x = m->y = 0;
            std::int32_t minX, minY, maxX, maxY;
            measureGraphExtent(m, minX, minY, maxX, maxY);
            if (row > 0) smallestMinY = std::min(smallestMinY, minY);
            if (column > 0) smallestMinX = std::min(smallestMinX, minX);
            extraHeight = std::max(extraHeight, maxY - m->frameHeight());
            extraWidth = std::max(extraWidth, maxX - m->frameWidth());
        }
        if (++column >= c) {
            column = 0;
            ++row;
        }
    }
    if (!estimate) {
        horizontal = (extraWidth - smallestMinX) / 72;
        vertical = (extraHeight - smallestMinY) / 72;
    }
    horizontal = (horizontal + 50) / 10 * 10;
    vertical = (vertical + 50) / 10 * 10;
    alignMembers(c, horizontal, vertical);
    return 0;
}

void Graph::alignMembers(int n, int h, int v) {
    if (errorPending() || !isMultiple()) return;
    if (n <= 0) n = memberColumns(-1);
    std::int32_t widest = 0, tallest = 0;
    int count = 0;
    for (Graph* m = firstMember(); m; m = nextMember()) {
        widest = std::max(widest, m->frameWidth());
        tallest = std::max(tallest, m->frameHeight());
        ++count;
    }
    measured = false;
    n = std::max(n, 1);
    const std::int32_t gx = (std::max(h, -5) * 72 + 40) / 50 * 50;
    const std::int32_t gy = (std::max(v, -5) * 72 + 40) / 50 * 50;
    int i = 0;
    for (Graph* m = firstMember(); m; m = nextMember(), ++i) {
        m->x = (i % n) * (widest + gx);
        m->y = (i / n) * (tallest + gy);
    }
    markModified();
    if (errorPending()) return;
    alignment[0] = static_cast<float>(n);
    alignment[1] = static_cast<float>(gx / 7200.0);
    alignment[2] = static_cast<float>(gy / 7200.0);
    alignment[3] = static_cast<float>(count);
}
