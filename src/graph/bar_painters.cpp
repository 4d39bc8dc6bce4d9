// bar_painters.cpp - bar geometry and the bar, spike, error-bar, high-low and pie painters.
//
// The bar-like painters (bars, spikes, error bars, high-low) share one
// geometry: the plot width is cut into slots, one per observation (or per
// observation and series when the series stand side by side), with an
// optional gap before each observation and after the last and an optional
// indent at both ends. The date axis places its labels by the same
// geometry, so a label stands under its bars.
//
// Every painter walks the observations of the graph's sample in order,
// skips those the sample excludes and asks before each one whether the
// background painter has been told to stop; when it has, the painter ends
// at once and leaves what it has drawn. Positions of values come from the
// series (GrSeries::position), which gives NoPosition for NA; nothing is
// drawn for such a value.
//
// Stacked spikes: the geometry gives a stacked graph one slot per
// observation. The spikes of a stacked spike graph all stand in the middle
// of their observation's slot, the spike of each series running from the
// top of the previous series' spike (the zero line for the first) to its
// own stacked value, so that the spikes of one observation form one column.
#include "graph/bar_painters.h"

#include "core/na.h"
#include "core/number_format.h"
#include "core/sample.h"
#include "graph/graph_object.h"
#include "graph/graph_pens.h"
#include "graph/line_widths.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double Pi = 3.14159265358979323846;
const ui::Brush WhiteBrush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255), ui::Hatch::Horizontal};
const ui::Brush HollowBrush{ui::Brush::Kind::Hollow, 0, ui::Hatch::Horizontal};

int truncated(double v) {
    if (!(v > -2147483647.0 && v < 2147483647.0)) return 0;
    return static_cast<int>(v);
}

bool bothValueAxesUsed(const Graph& g) {
    const GrAttributes& a = g.attributes();
    return a.axes[AxisLeft].computed.seriesCount != 0 &&
           a.axes[AxisRight].computed.seriesCount != 0;
}

// Selects a pen equal to the shared frame pen: solid black, of the graph's
// frame pen width.
void selectFramePen(Graph& g) {
    if (ui::GraphPainter* p = g.dc()->painter())
        p->selectPen(ui::Pen{ui::PenStyle::Solid, std::max(1, g.framePenWidth), 0});
}

void setOpaque(Graph& g, bool opaque) {
    if (ui::GraphPainter* p = g.dc()->painter()) p->setOpaqueBackground(opaque);
}

// The end of the bar and spike passes: the frame pen again, a transparent
// background, and for bar-and-lines and spike-and-lines the other series as
// lines at the offset of the first bar's middle.
void finishWithLines(Graph& g, bool withLines, double offset) {
    selectFramePen(g);
    setOpaque(g, false);
    if (withLines && g.plottedSeriesCount > 1 && !g.paintStopRequested()) g.paintLines(offset);
}

int clampToPlot(const Graph& g, int y) {
    return std::clamp(y, g.plotRect.top, g.plotRect.bottom);
}

// The position of zero on an axis, the plot's bottom for a logarithmic one
// or one where zero cannot be placed; clipped into the plot.
int zeroBase(const Graph& g, const AxisScale* axis) {
    if (!axis || axis->computed.isLog) return g.plotRect.bottom;
    const std::int32_t p = axis->position(0);
    if (isNoPosition(p)) return g.plotRect.bottom;
    return clampToPlot(g, p);
}

// Where a bar or spike starts: on the one stacked below it, at zero on its
// axis, or at the plot's bottom; clipped into the plot.
int barBase(const Graph& g, bool stacked, bool fromZero, int stackBase, const AxisScale* axis) {
    int base;
    if (stacked)
        base = stackBase;
    else if (fromZero)
        base = zeroBase(g, axis);
    else
        base = g.plotRect.bottom;
    return clampToPlot(g, base);
}

// Whether the bars (or spikes) of a series rise from zero rather than from
// the plot's bottom: always unless both value axes carry series, and for
// the kinds drawn with lines over them.
bool risesFromZero(const Graph& g) {
    const int t = g.attributes().typeCode;
    return !bothValueAxesUsed(g) || t == GraphTypeBarLines || t == GraphTypeSpikeLines;
}

// The line across the plot at zero, when the first series' axis reaches
// zero; drawn with the pen selected.
void drawZeroLine(Graph& g) {
    GrSeries* s = g.series(0);
    ui::GraphPainter* p = g.dc()->painter();
    if (!s || !s->axis || !p || !risesFromZero(g)) return;
    const AxisScale::Computed& c = s->axis->computed;
    if (!(c.firstTick * c.axisMax <= 0)) return;
    const std::int32_t y = s->axis->position(0);
    if (isNoPosition(y)) return;
    p->moveTo(g.plotRect.left, y);
    p->lineTo(g.plotRect.right, y);
}

// A series position, absent (NoPosition) for NA and for a position of
// exactly 0, as the error-bar and high-low painters take them.
std::int32_t presentPosition(GrSeries* s, int obs) {
    if (!s) return NoPosition;
    const std::int32_t p = s->position(obs);
    return p == 0 ? NoPosition : p;
}

// The pen of series 0 for the error-bar and high-low painters.
std::unique_ptr<GraphLine> seriesLine(Graph& g, int i) {
    GrSeriesAttr* a = g.attributes().seriesAttr(i, 1);
    if (!a) return nullptr;
    return std::make_unique<GraphLine>(g, *a, 0);
}

void segment(GraphLine& line, int x0, int y0, int x1, int y1) {
    line.moveTo(x0, y0);
    line.lineTo(x1, y1);
}

// The vertical part of an error bar or high-low bar at x: a line joining a
// (the upper end) to b when both are present and a lies above b, else
// stubs of length h down from a and up from b.
void joinOrStubs(GraphLine& line, int x, std::int32_t a, std::int32_t b, int h) {
    const bool hasA = !isNoPosition(a), hasB = !isNoPosition(b);
    if (hasA && hasB && a < b) {
        segment(line, x, a, x, b);
        return;
    }
    if (hasA) segment(line, x, a, x, a + h);
    if (hasB) segment(line, x, b, x, b - h);
}

} // namespace

// ---------------------------------------------------------------------------
// Geometry

Graph::BarGeometry Graph::barGeometry() {
    BarGeometry geometry;
    const int type = attributes().typeCode;
    const int observations = std::max(0, observationCount);
    const bool spikes = type == GraphTypeSpike || type == GraphTypeSpikeLines;
    bool spaced = !spikes &&
                  (attributes().spaceBars || type == GraphTypeHighLow || type == GraphTypeErrorBar);
    int n = observations;
    if (!(isStacked() || type == GraphTypeSpikeLines || type == GraphTypeBarLines ||
          type == GraphTypeHighLow || type == GraphTypeErrorBar))
        n *= std::max(1, plottedSeriesCount);
    const double W = plotRect.right - plotRect.left;
    double c = n + (spaced ? (observations + 1) * 0.5 : 0.0);
    if (0.2 * W < c) {
        spaced = false;
        c = n;
    }
    geometry.slotCount = n;
    geometry.indent =
        (!spaced && attributes().indent) ? static_cast<std::int32_t>(std::floor(0.02 * W)) : 0;
    double w = c > 0 ? (W - 2.0 * geometry.indent) / c : 0.0;
    if (w > 2 && spaced) w = std::trunc(w);
    geometry.width = w;
    geometry.gap = spaced ? (W - n * w + 0.1) / (observations + 1) : 0.0;
    return geometry;
}

// ---------------------------------------------------------------------------
// Bars

namespace {

// The label font of a bar graph and where labels go.
struct BarLabels {
    bool active = false;
    int height = 0;
    GraphFont font;
};

void chooseLabelFont(Graph& g, double w, BarLabels& labels) {
    const GrAttributes& a = g.attributes();
    GrSeries* first = g.series(0);
    if (!(a.barLabelAbove || a.barLabelInside) || !first || !first->axis) return;
    const double format = first->axis->computed.labelFormat;
    double k = std::trunc(format);
    if (format == std::trunc(format) && a.specialKind != 3) k += 1;
    double t = std::trunc(format);
    if (bothValueAxesUsed(g)) {
        const int side = first->attributes ? first->attributes->axis : AxisLeft;
        const double F = a.axes[side == AxisRight ? AxisLeft : AxisRight].computed.labelFormat;
        t = std::trunc(std::min(k, F));
        k = std::trunc(std::max(k, F));
        if (F == k) k += 1;
    }
    if (!(k > 0)) return;
    const int h = truncated(1.35 * w / k);
    if (std::abs(h) <= 2 || !(t > 0)) return;
    const LogFont* record = g.font();
    if (!record) return;
    LogFont f = *record;
    f.height = h;
    f.width = 0;
    g.dc()->selectNewFont(labels.font, f);
    labels.active = true;
    labels.height = h;
}

// Writes the value label of one bar whose upper and lower edges are top
// and bottom, at x with the bar width w.
void drawBarLabel(Graph& g, const BarLabels& labels, double value, const AxisScale& axis, double x,
                  double w, int top, int bottom) {
    GraphDC& dc = *g.dc();
    const GrAttributes& a = g.attributes();
    const double digits = axis.computed.labelFormat + (a.specialKind == 3 ? 1 : 2.1);
    vstring text;
    assignNumber(text, value, static_cast<float>(digits));
    text.trim();
    const std::string label(text.c_str());
    const double vps = g.vPointScale(), hps = g.hPointScale();
    const int h = labels.height;
    int y;
    if (a.barLabelAbove) {
        y = value >= 0 ? top - h - truncated(2 * vps) : bottom + 1 + truncated(2 * vps);
    } else {
        const int d = truncated(3 * vps + h / 4.0);
        y = value > 0 ? top + 1 + d : bottom - h - d;
        const int e = truncated(w - dc.textWidth(label) - 3 * hps - 1) / 2;
        if (ui::GraphPainter* p = dc.painter()) {
            p->selectBrush(WhiteBrush);
            p->rectangle(ui::Rect{truncated(x + e), truncated(y - vps), truncated(x + w - e + 1),
                                  truncated(y + h + vps + 1)});
        }
    }
    dc.drawText(label, truncated(x + w / 2), y, 2);
}

} // namespace

void Graph::paintBars() {
    GraphDC* d = dc();
    const sample* s = graphSample();
    if (!d || !s || plottedSeriesCount < 1) return;
    const int type = attributes().typeCode;
    const int barSeries = type == GraphTypeBarLines ? 1 : plottedSeriesCount;
    const BarGeometry geometry = barGeometry();
    const double w = geometry.width, g = geometry.gap;
    std::vector<std::unique_ptr<GraphBar>> brushes;
    for (int i = 0; i < barSeries; ++i)
        brushes.push_back(std::make_unique<GraphBar>(*this, i));
    setOpaque(*this, true);
    TGPen pen(d, ui::PenStyle::Solid, framePenWidth / 2 + 1, 0);

    BarLabels labels;
    chooseLabelFont(*this, w, labels);
    drawZeroLine(*this);

    const double m = std::max(3.0, w + 1);
    const bool stacked = isStacked();
    const bool fromZero = risesFromZero(*this);
    ui::GraphPainter* p = d->painter();
    double x = plotRect.left + geometry.indent;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        if (paintStopRequested()) break;
        x += g;
        int stackBase = stacked ? zeroBase(*this, series(0) ? series(0)->axis : nullptr) : 0;
        for (int j = 0; j < barSeries; ++j) {
            GrSeries* gs = series(j);
            const std::int32_t y = gs ? gs->position(obs) : NoPosition;
            if (!isNoPosition(y)) {
                const int base = barBase(*this, stacked, fromZero, stackBase, gs->axis);
                const int top = std::min(base, y), bottom = std::max(base, y);
                if (base != y) {
                    const int left = truncated(x), right = truncated(x + m);
                    if (d->printing && p) {
                        p->selectBrush(WhiteBrush);
                        p->rectangle(ui::Rect{left, top, right, bottom + 1});
                    }
                    brushes[static_cast<std::size_t>(j)]->drawRect(left, top, right, bottom + 1);
                }
                if (labels.active && gs->axis) {
                    const double v = stacked ? gs->rawValue(obs) : gs->value(obs);
                    if (!isNA(v)) drawBarLabel(*this, labels, v, *gs->axis, x, w, top, bottom);
                }
                if (stacked) stackBase = y;
            }
            if (!stacked) x += w;
        }
        if (stacked) x += w;
    }

    brushes.clear();
    if (labels.active) d->restoreFont();
    finishWithLines(*this, type == GraphTypeBarLines, w / 2 + g + geometry.indent);
}

// ---------------------------------------------------------------------------
// Spikes

void Graph::paintSpikes() {
    GraphDC* d = dc();
    const sample* s = graphSample();
    if (!d || !s || plottedSeriesCount < 1) return;
    const int type = attributes().typeCode;
    const int spikeSeries = type == GraphTypeSpikeLines ? 1 : plottedSeriesCount;
    const BarGeometry geometry = barGeometry();
    const double w = geometry.width, g = geometry.gap;
    setOpaque(*this, true);
    {
        TGPen zeroPen(d, ui::PenStyle::Solid, framePenWidth / 2 + 1, 0);
        drawZeroLine(*this);
    }
    std::vector<std::unique_ptr<GraphLine>> lines;
    for (int i = 0; i < spikeSeries; ++i)
        lines.push_back(seriesLine(*this, i));

    const bool stacked = isStacked();
    const bool fromZero = risesFromZero(*this);
    int selected = spikeSeries - 1; // the pen made last is the one selected
    double x = plotRect.left + geometry.indent + w / 2;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        if (paintStopRequested()) break;
        x += g;
        int stackBase = stacked ? zeroBase(*this, series(0) ? series(0)->axis : nullptr) : 0;
        for (int j = 0; j < spikeSeries; ++j) {
            GrSeries* gs = series(j);
            GraphLine* line = lines[static_cast<std::size_t>(j)].get();
            const std::int32_t y = gs ? gs->position(obs) : NoPosition;
            if (!isNoPosition(y) && line) {
                const int base = barBase(*this, stacked, fromZero, stackBase, gs->axis);
                const int u = (line->penWidth + 1) / 3;
                const int end = y <= base ? base - u : base + u + 1;
                const int xi = truncated(x);
                if (selected != j) {
                    line->pen.select();
                    selected = j;
                }
                if (line->drawLines && end != y) {
                    line->restartDash();
                    segment(*line, xi, y, xi, end);
                }
                if (line->drawSymbols) line->markPoint(xi, y);
                if (stacked) stackBase = y;
            }
            if (!stacked) x += w;
        }
        if (stacked) x += w;
    }

    lines.clear();
    finishWithLines(*this, type == GraphTypeSpikeLines, w / 2 + g + geometry.indent);
}

// ---------------------------------------------------------------------------
// Error bars and high-low bars

void Graph::paintErrorBars() {
    GraphDC* d = dc();
    const sample* s = graphSample();
    if (!d || !s || plottedSeriesCount < 1) return;
    const BarGeometry geometry = barGeometry();
    const double w = geometry.width, g = geometry.gap;
    const int h = truncated(w / 2);
    std::unique_ptr<GraphLine> line = seriesLine(*this, 0);
    if (!line) return;
    GrSeries* upper = series(0);
    GrSeries* lower = plottedSeriesCount > 1 ? series(1) : nullptr;
    GrSeries* middle = plottedSeriesCount > 2 ? series(2) : nullptr;
    const bool inverted = upper && upper->axis && upper->axis->inverted;
    std::unique_ptr<GraphLine> marker;
    if (middle) {
        const GrSeriesAttr* a = attributes().seriesAttr(0, 1);
        marker = setupGraphPen(*this, 0, lineWidthPoints(a ? a->widthIndex : 2), 128, 0, 0);
        line->pen.select();
    }

    double x = plotRect.left + geometry.indent;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        if (paintStopRequested()) break;
        x += g;
        std::int32_t a = presentPosition(upper, obs), b = presentPosition(lower, obs);
        if (inverted) std::swap(a, b);
        const int xi = truncated(x), xe = truncated(x + w), xm = truncated(x + h);
        if (!isNoPosition(a)) segment(*line, xi, a, xe, a);
        if (!isNoPosition(b)) segment(*line, xi, b, xe, b);
        joinOrStubs(*line, xm, a, b, h);
        const std::int32_t c = presentPosition(middle, obs);
        if (marker && !isNoPosition(c)) {
            marker->markPoint(xm, c);
            line->pen.select();
        }
        x += w;
    }
    selectFramePen(*this);
}

void Graph::paintHighLow() {
    GraphDC* d = dc();
    const sample* s = graphSample();
    if (!d || !s || plottedSeriesCount < 1) return;
    const BarGeometry geometry = barGeometry();
    const double w = geometry.width, g = geometry.gap;
    const int h = truncated((w + 1) / 2);
    std::unique_ptr<GraphLine> line = seriesLine(*this, 0);
    if (!line) return;
    GrSeries* high = series(0);
    GrSeries* low = plottedSeriesCount > 1 ? series(1) : nullptr;
    GrSeries* open = plottedSeriesCount >= 4 ? series(2) : nullptr;
    GrSeries* close = plottedSeriesCount >= 4   ? series(3)
                      : plottedSeriesCount == 3 ? series(2)
                                                : nullptr;
    const bool inverted = high && high->axis && high->axis->inverted;

    double x = plotRect.left + geometry.indent;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        if (paintStopRequested()) break;
        x += g;
        std::int32_t a = presentPosition(high, obs), b = presentPosition(low, obs);
        if (inverted) std::swap(a, b);
        const int xi = truncated(x), xm = truncated(x + h);
        joinOrStubs(*line, xm, a, b, h);
        const std::int32_t c = presentPosition(close, obs);
        if (!isNoPosition(c)) segment(*line, xm, c, truncated(x + 2 * h + 1), c);
        const std::int32_t o = presentPosition(open, obs);
        if (!isNoPosition(o)) segment(*line, xi, o, xm, o);
        x += w;
    }
    selectFramePen(*this);
}

// ---------------------------------------------------------------------------
// Pies

PieGrid pieGrid(int n, int W, int H, int e) {
    PieGrid grid;
    if (n < 1 || W < 1 || H < 1) return grid;
    int rows;
    if (n <= 3)
        rows = 1;
    else if (n < 9 || n == 10)
        rows = 2;
    else if (n > 15)
        rows = static_cast<int>(std::floor(std::sqrt(0.7 * n + 6)));
    else
        rows = 3;
    const int columns = (n + rows - 1) / rows;
    int t, u, gx, gy;
    if (4 * rows < 3 * columns) {
        const int v = 4 * columns - 1;
        t = 3 * W / v;
        u = 4 * H / v;
        gx = (W - columns * t) / (columns - 1);
        gy = t > 0 ? u * gx / t : 0;
        while (e > gy && rows < (H - rows * u - gy * (rows - 1)) / 2)
            ++gy;
    } else {
        const int v = 4 * rows - 1;
        u = 3 * H / v;
        t = static_cast<int>(std::floor(2.25 * W / v));
        gy = rows == 1 ? e : (H - rows * u) / (rows - 1);
        gx = u > 0 ? t * gy / u : 0;
    }
    if (e - gy >= 1) {
        const int d = e - gy;
        gy += d;
        gx += d;
        const int shrink = std::min(d * (rows - 1) / rows, d * (columns - 1) / columns);
        t -= shrink;
        u -= shrink;
    }
    grid.halfWidth = std::max(1, t / 2);
    grid.halfHeight = std::max(1, u / 2);
    if (u > 2 * grid.halfHeight) gy += u - 2 * grid.halfHeight;
    t = 2 * grid.halfWidth;
    u = 2 * grid.halfHeight;
    grid.rows = rows;
    grid.columns = columns;
    grid.width = t;
    grid.height = u;
    grid.gapX = gx;
    grid.gapY = gy;
    grid.top = (H - rows * u - (rows - 1) * gy) / 2;
    grid.left = (W - columns * t - (columns - 1) * gx) / 2;
    const int empty = rows * columns - n;
    grid.lastRowShift = empty > 0 ? empty * (t + gx) / 2 : 0;
    return grid;
}

void Graph::paintPies() {
    GraphDC* d = dc();
    const sample* s = graphSample();
    ui::GraphPainter* p = d ? d->painter() : nullptr;
    if (!p || !s || observationCount < 1) return;
    const bool labelled = attributes().labelPie != 0;
    const double vps = vPointScale();
    // Labels are measured and written in the graph's font. Making it
    // measures it into the drawing context; the measures it held before
    // (the layout's, in layout units) are put back afterwards.
    const bool ownFont = !createdFont.held;
    const int saved[5] = {d->lineHeight, d->digitWidth, d->averageCharWidth, d->externalLeading,
                          d->internalLeading};
    const auto releaseOwnFont = [&] {
        if (!ownFont) return;
        releaseFont();
        d->lineHeight = saved[0];
        d->digitWidth = saved[1];
        d->averageCharWidth = saved[2];
        d->externalLeading = saved[3];
        d->internalLeading = saved[4];
    };
    if (ownFont) createFont(0);
    const int e = labelled ? truncated(4.3 * vps + d->lineHeight) : 0;
    const int W = plotRect.right - plotRect.left, H = plotRect.bottom - plotRect.top;
    const PieGrid grid = pieGrid(observationCount, W, H, e);
    if (grid.rows == 0) {
        releaseOwnFont();
        return;
    }
    bool everyLabel = true;
    if (labelled) {
        const int length = s->formatObs(s->last).length();
        everyLabel = grid.width + grid.gapX >= (length + 1) * d->digitWidth;
    }
    std::vector<std::unique_ptr<GraphBar>> brushes;
    for (int i = 0; i < plottedSeriesCount; ++i)
        brushes.push_back(std::make_unique<GraphBar>(*this, i));
    const int a = grid.halfWidth, b = grid.halfHeight;
    double J = 2500.0 / a;
    if (J < 3) J = 2;

    int k = 0;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (!s->isIncluded(obs)) continue;
        if (paintStopRequested()) break;
        const int row = k / grid.columns, column = k % grid.columns;
        ++k;
        int left = plotRect.left + grid.left + column * (grid.width + grid.gapX);
        if (row == grid.rows - 1) left += grid.lastRowShift;
        const int top = plotRect.top + grid.top + row * (grid.height + grid.gapY);
        const ui::Rect box{left, top, left + grid.width, top + grid.height};
        const int cx = left + a, cy = top + b;
        if (labelled && (everyLabel || column % 2 == 0))
            d->drawText(s->formatObs(obs).c_str(), cx, box.bottom + truncated(2 * vps), 2);

        double total = 0;
        for (int i = 0; i < plottedSeriesCount; ++i) {
            const double v = series(i) ? series(i)->value(obs) : NA;
            if (!isNA(v) && v > 0) total += v;
        }
        if (!(total > 0)) continue;
        const auto radial = [&](double angle) {
            return ui::Point{static_cast<int>(std::lround(cx + J * a * std::cos(angle))),
                             static_cast<int>(std::lround(cy - J * b * std::sin(angle)))};
        };
        double running = 0, from = Pi;
        for (int i = 0; i < plottedSeriesCount; ++i) {
            const double v = series(i) ? series(i)->value(obs) : NA;
            if (isNA(v) || !(v > 0)) continue;
            running += v;
            const double to = Pi - 2 * Pi * running / total;
            // Clockwise from `from` to `to` is the platform's
            // counter-clockwise slice from `to` to `from`.
            const ui::Point start = radial(to), end = radial(from);
            const GraphBar& brush = *brushes[static_cast<std::size_t>(i)];
            p->selectBrush(brush.fillBrush());
            p->pie(box, start, end);
            if (brush.hatched()) {
                p->selectBrush(brush.hatchBrush());
                p->pie(box, start, end);
            }
            from = to;
        }
    }
    releaseOwnFont();
    brushes.clear();
    p->selectBrush(HollowBrush);
}
