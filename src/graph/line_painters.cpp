// line_painters.cpp - the line, XY and XY-pairs painters.
//
// The line painter walks the graph's sample once per series and pass: an
// NA breaks the line, a gap in the sample draws a vertical separator at the
// last observation before it and the next observation continues at the
// same x. x advances by a fixed step and is truncated to whole device
// units, so on a long series many observations share one pixel column; a
// solid line without symbols then goes through a ColumnThinner
// (graph_paint.h), which keeps the first, lowest, highest and last point of
// each column: the same pixels with at most four points a column. Dashed
// lines and lines with symbols are drawn point by point (a dash pattern
// already calls the device only where the pen goes up or down).
//
// The XY painters join points in the order of the observations, against
// the values of an x series, with straight lines or steps.
#include "graph/graph_paint.h"

#include "core/pending_error.h"
#include "graph/graph_object.h"
#include "graph/graph_pens.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Sends a thinned line to a series pen.
class PenSink : public ColumnThinner::Sink {
  public:
    explicit PenSink(GraphLine& line) : line_(line) {}
    void moveTo(int x, int y) override {
        line_.restartDash();
        line_.moveTo(x, y);
    }
    void lineTo(int x, int y) override { line_.lineTo(x, y); }

  private:
    GraphLine& line_;
};

const GrSeriesAttr* attributesOf(Graph& g, int i) {
    const GrSeries* s = g.series(i);
    if (s && s->attributes) return s->attributes;
    return g.attributes().seriesAttr(i, 1);
}

// The vertical separator of a gap in the sample, in the shared frame pen.
void drawSeparator(Graph& g, int x, GraphLine& line) {
    GraphDC* d = g.dc();
    if (!d || !d->painter() || !d->fillBackground) return;
    sharedFramePen().select();
    d->painter()->moveTo(x, g.plotRect.top);
    d->painter()->lineTo(x, g.plotRect.bottom);
    line.pen.select();
}

} // namespace

void Graph::paintLines(double offset) {
    const sample* s = graphSample();
    GraphDC* d = dc();
    if (!s || !d || !d->painter() || s->includedCount <= 0) return;
    const int t = attributes().typeCode;
    const bool overBars = t == GraphTypeBarLines || t == GraphTypeSpikeLines;
    const double plotWidth = plotRect.right - plotRect.left;
    const double b = attributes().indent && !overBars ? 0.02 * plotWidth : 0;
    const int intervals = s->includedCount - s->gaps - 1;
    const double step = intervals > 0 ? (plotWidth - 2 * offset - 2 * b) / intervals : 0;
    const double start = plotRect.left + offset + b;

    for (int i = offset != 0 ? 1 : 0; i < plottedSeriesCount; ++i) {
        GrSeries* series = this->series(i);
        const GrSeriesAttr* attributes = attributesOf(*this, i);
        if (!series || !attributes) continue;
        GraphLine line(*this, *attributes, 0);
        const bool thin = line.solid && line.drawLines && !line.drawSymbols;
        PenSink sink(line);
        ColumnThinner thinner(sink);
        const int passes = std::max(1, line.strokeCount);
        for (int j = 0; j < passes; ++j)
            for (int k = 0; k < passes; ++k) {
                line.restartDash();
                double x = start;
                bool broken = true;
                for (int obs = s->first; obs <= s->last; ++obs) {
                    if (!s->isIncluded(obs)) continue;
                    if (paintStopRequested() || errorPending()) return;
                    const std::int32_t p = series->position(obs);
                    const int px = static_cast<int>(x);
                    if (isNoPosition(p)) {
                        if (thin) thinner.breakLine();
                        broken = true;
                    } else if (thin) {
                        thinner.add(px + j, p + k);
                    } else if (broken) {
                        line.restartDash();
                        line.moveTo(px + j, p + k);
                        if (line.drawSymbols) line.markPoint(px + j, p + k);
                        broken = false;
                    } else {
                        line.lineToWithSymbols(px + j, p + k);
                    }
                    if (obs == s->last) break;
                    if (s->isIncluded(obs + 1)) {
                        x += step;
                        continue;
                    }
                    // A gap in the sample follows.
                    if (thin) thinner.breakLine();
                    broken = true;
                    drawSeparator(*this, px, line);
                }
                if (thin) thinner.breakLine();
            }
    }
}

namespace {

// One series drawn against an x series, joined by straight lines (style 0)
// or by steps (1 and 2 across first, 3 up or down first); 2 and 3 also
// run from the left edge to the first point and from the last point to
// the right edge. Symbols mark the data points, not the corners of steps.
void paintAgainst(Graph& g, GrSeries& xs, GrSeries& ys, const GrSeriesAttr& attributes, int style) {
    const sample* s = g.graphSample();
    if (!s) return;
    GraphLine line(g, attributes, 0);
    const ui::Rect& r = g.plotRect;
    std::int32_t zero = ys.axis ? ys.axis->position(0.0) : NoPosition;
    if (isNoPosition(zero)) zero = r.bottom;
    zero = std::clamp(zero, std::min(r.top, r.bottom), std::max(r.top, r.bottom));

    const auto piece = [&](int x, int y) {
        if (line.drawLines) line.lineTo(x, y);
    };
    const auto marks = [&](int x0, int y0, int x1, int y1) {
        if (!line.drawSymbols) return;
        line.markPoint(x0, y0);
        line.markPoint(x1, y1);
        line.lastX = x1;
        line.lastY = y1;
    };
    bool broken = true, any = false;
    int lastX = 0, lastY = 0;
    for (int obs = s->first; obs <= s->last; ++obs) {
        if (g.paintStopRequested() || errorPending()) return;
        const std::int32_t px = s->isIncluded(obs) ? xs.position(obs) : NoPosition;
        const std::int32_t py = isNoPosition(px) ? NoPosition : ys.position(obs);
        if (isNoPosition(px) || isNoPosition(py)) {
            broken = true;
            continue;
        }
        const int x = px, y = py;
        if (broken) {
            line.restartDash();
            if (!any && style == 2) {
                line.moveTo(r.left, zero);
                piece(x, zero);
                piece(x, y);
            } else if (!any && style == 3) {
                line.moveTo(r.left, y);
                piece(x, y);
            } else {
                line.moveTo(x, y);
            }
            if (line.drawSymbols) line.markPoint(x, y);
            broken = false;
        } else if (style == 0) {
            line.lineToWithSymbols(x, y);
        } else {
            if (style == 3)
                piece(lastX, y);
            else
                piece(x, lastY);
            piece(x, y);
            marks(lastX, lastY, x, y);
        }
        any = true;
        lastX = x;
        lastY = y;
    }
    if (!any || !line.drawLines || (style != 2 && style != 3)) return;
    // The end line leaves from the last point drawn.
    if (broken) line.moveTo(lastX, lastY);
    if (style == 2) {
        piece(r.right, lastY);
    } else {
        piece(lastX, zero);
        piece(r.right, zero);
    }
}

} // namespace

void Graph::paintXY() {
    const int xi = xSeriesIndex();
    GrSeries* xs = series(xi);
    if (!xs || !dc() || !dc()->painter()) return;
    const int style = std::clamp(attributes().connectionStyle, 0, 3);
    for (int i = 0; i < plottedSeriesCount; ++i) {
        if (i == xi) continue;
        GrSeries* ys = series(i);
        const GrSeriesAttr* a = attributesOf(*this, i);
        if (!ys || !a) continue;
        paintAgainst(*this, *xs, *ys, *a, style);
        if (paintStopRequested() || errorPending()) return;
    }
}

void Graph::paintXYPairs() {
    if (!dc() || !dc()->painter()) return;
    const int k = xSeriesIndex() == 1 ? 1 : 0;
    for (int i = 0; 2 * i + 1 < plottedSeriesCount; ++i) {
        GrSeries* xs = series(2 * i + k);
        GrSeries* ys = series(2 * i + 1 - k);
        const GrSeriesAttr* a = attributes().seriesAttr(i, 1);
        if (!xs || !ys || !a) continue;
        paintAgainst(*this, *xs, *ys, *a, 0);
        if (paintStopRequested() || errorPending()) return;
    }
}
