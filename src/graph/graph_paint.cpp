// graph_paint.cpp - painting a measured graph tree in its order: background, elements, plot, frame.
//
// A paint is two steps. preparePaint measures and lays out a root graph
// (nothing when it is measured already), sets up the device (transparent
// background, hollow brush, the shared frame pen) and paints the
// background. paintContents then draws the elements behind the plot, the
// axes, legend and titles, the plot itself through the painter of the
// graph's type, the frame, and the elements in front. Every step ends early
// while an error is pending or the background painter has been told to
// stop; what was drawn stays drawn. A multiple graph has no plot of its
// own: its members are its children and paint themselves, each through the
// same two steps (a member measures nothing; the page did).
//
// Printing paints the same tree on a page the window layer gives (the
// desktop a printer page, the headless layer its recording page).
#include "graph/graph_paint.h"

#include "core/pending_error.h"
#include "core/session.h"
#include "core/views.h"
#include "graph/graph_object.h"
#include "graph/graph_pens.h"
#include "graph/line_widths.h"
#include "table/printer.h"

#include <algorithm>
#include <thread>

// ---------------------------------------------------------------------------
// Shared drawing objects

namespace {
constexpr ui::Brush WhiteBrush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 255),
                               ui::Hatch::Horizontal};
constexpr ui::Brush LightYellowBrush{ui::Brush::Kind::Solid, ui::rgb(255, 255, 192),
                                     ui::Hatch::Horizontal};
constexpr ui::Brush HollowBrush{ui::Brush::Kind::Hollow, 0, ui::Hatch::Horizontal};
// The print page margin of graphs, in inches.
constexpr double PrintMarginInches = 0.35;
} // namespace

const ui::Brush& sharedWhiteBrush() {
    return WhiteBrush;
}

const ui::Brush& sharedLightYellowBrush() {
    return LightYellowBrush;
}

const ui::Brush& sharedHollowBrush() {
    return HollowBrush;
}

TGPen& sharedFramePen() {
    // One a thread: two graph windows paint on two painter threads at once,
    // and each paint makes the pen afresh before it uses it.
    static thread_local TGPen pen;
    return pen;
}

// ---------------------------------------------------------------------------
// Column thinning

void ColumnThinner::add(int x, int y) {
    if (open_ && x != x_) flush();
    if (!open_) {
        open_ = true;
        x_ = x;
        first_ = low_ = high_ = last_ = Point{y, count_};
    } else {
        if (y < low_.y) low_ = Point{y, count_};
        if (y > high_.y) high_ = Point{y, count_};
        last_ = Point{y, count_};
    }
    ++count_;
}

void ColumnThinner::breakLine() {
    if (open_) flush();
    started_ = false;
}

void ColumnThinner::emit(int y) {
    if (!started_) {
        sink_.moveTo(x_, y);
        started_ = true;
    } else if (x_ != lastX_ || y != lastSent_) {
        // A piece of no length draws nothing.
        sink_.lineTo(x_, y);
    }
    lastX_ = x_;
    lastSent_ = y;
}

void ColumnThinner::flush() {
    open_ = false;
    // The column's points in the order they came, each once.
    Point inner[2] = {low_, high_};
    if (inner[1].order < inner[0].order) std::swap(inner[0], inner[1]);
    emit(first_.y);
    std::int64_t sent = first_.order;
    for (const Point& p : inner)
        if (p.order > sent) {
            emit(p.y);
            sent = p.order;
        }
    if (last_.order > sent) emit(last_.y);
}

// ---------------------------------------------------------------------------
// Painting

void Graph::paintGraph() {
    preparePaint();
    paintContents();
}

void Graph::preparePaint() {
    if (errorPending() || paintStopRequested()) return;
    GraphDC* d = dc();
    if (!owner() && d) {
        measureGraph();
        if (!errorPending() && !paintStopRequested() && d->painter()) {
            ui::GraphPainter& p = *d->painter();
            // Text is drawn in black by every painter; the device keeps no
            // text colour of its own to set here.
            p.setOpaqueBackground(false);
            p.selectBrush(HollowBrush);
            // The pen may still name the context of an earlier paint, which
            // need not exist any more: forget it before making the new one.
            TGPen& frame = sharedFramePen();
            frame = TGPen();
            frame.create(d, ui::PenStyle::Solid, framePenWidth, 0);
            paintBackground();
        }
    }
    std::this_thread::yield();
}

void Graph::paintContents() {
    GraphDC* d = dc();
    const auto stopped = [this] { return errorPending() || paintStopRequested(); };
    GrObArray& items = children();
    const auto paintChildren = [&](int from, int to, auto wanted) {
        for (int i = from; i < to && i < items.count(); ++i) {
            if (stopped()) return false;
            GraphObject* child = items.at(i);
            if (child && wanted(child->displayFlags)) child->paint();
        }
        return !stopped();
    };
    const auto behind = [](std::uint16_t f) { return (f & PaintBehind) != 0; };
    const auto neither = [](std::uint16_t f) { return (f & (PaintBehind | PaintInFront)) == 0; };
    const auto notInFront = [](std::uint16_t f) { return (f & PaintInFront) == 0; };
    const auto inFront = [](std::uint16_t f) { return (f & PaintInFront) != 0; };

    bool going = paintChildren(StandardSlotCount, items.count(), behind) &&
                 paintChildren(StandardSlotCount, items.count(), neither);
    if (going && items.count() > 5) going = paintChildren(0, StandardSlotCount, notInFront);
    if (going) {
        const bool clip = clipFlag && d;
        if (clip) d->clipToRect(plotRect);
        switch (attributes().graphType()) {
        case GraphTypeAnyXY:
        case GraphTypeXYLine:
        case GraphTypeScatter:
            paintXY();
            break;
        case GraphTypeXYPairs:
        case GraphTypeScatterPairs:
            paintXYPairs();
            break;
        case GraphTypePie:
            paintPies();
            break;
        case GraphTypeLine:
        case GraphTypeStackedLine:
            paintLines(0);
            break;
        case GraphTypeBar:
        case GraphTypeBarLines:
        case GraphTypeStackedBar:
        case GraphTypeHistogram:
            paintBars();
            break;
        case GraphTypeSpike:
        case GraphTypeSpikeLines:
            paintSpikes();
            break;
        case GraphTypeErrorBar:
            paintErrorBars();
            break;
        case GraphTypeHighLow:
            paintHighLow();
            break;
        default:
            // A multiple graph: its members are children.
            break;
        }
        if (clip) d->clearClip();
        going = !stopped();
    }
    if (going && !isPie() && !isMultiple()) {
        paintFrame();
        going = !stopped();
    }
    // An element beyond the standard slots that was painted behind the plot
    // (a band keeps bit 0 beside bit 1) is not painted again over it.
    if (going) paintChildren(0, StandardSlotCount, inFront);
    if (going)
        paintChildren(StandardSlotCount, items.count(),
                      [](std::uint16_t f) { return (f & PaintInFront) && !(f & PaintBehind); });
    if (d && d->painter()) d->painter()->restorePen();
    releaseFont();
}

double Graph::frameLineWidth() const {
    return lineWidthPoints(attributes().frameLineWidthIndex);
}

void Graph::paintFrame() {
    GraphDC* d = dc();
    if (!d || !d->painter()) return;
    std::unique_ptr<GraphLine> pen = setupGraphPen(*this, 0, frameLineWidth(), 0, 0x80, 0);
    const int h = pen->penWidth / 2;
    const int left = plotRect.left - h, top = plotRect.top - h;
    const int right = plotRect.right + h, bottom = plotRect.bottom + h;
    const bool box = attributes().boxFrame != 0;
    pen->moveTo(left, top);
    pen->lineTo(left, bottom);
    pen->lineTo(right, bottom);
    if (box || axisScale(AxisRight, 1).computed.seriesCount != 0) pen->lineTo(right, top);
    if (box) pen->lineTo(left, top);
}

void Graph::paintGuideLine(std::int32_t gx, std::int32_t gy) {
    GraphDC* d = dc();
    if (!d || !d->painter()) return;
    const ui::Rect& r = plotRect;
    const bool vertical = gx != 0;
    if (vertical ? !(gx - r.left > 1 && r.right - gx > 1) : !(gy - r.top > 1 && r.bottom - gy > 1))
        return;
    std::unique_ptr<GraphLine> pen = setupGraphPen(*this, 0, 0.25, 1, 0x80, 1);
    if (vertical) {
        pen->moveTo(gx, r.top);
        pen->lineTo(gx, r.bottom);
    } else {
        pen->moveTo(r.left, gy);
        pen->lineTo(r.right, gy);
    }
}

// ---------------------------------------------------------------------------
// Counts

int Graph::maxMemberSeries() {
    int most = 0;
    for (Graph* m = firstMember(); m; m = nextMember())
        most = std::max(most, m->seriesCount);
    attributes().seriesAttr(most, 1);
    return most;
}

bool Graph::isManyPairs() const {
    const int t = attributes().typeCode;
    return !isMultiple() && (t == GraphTypeXYPairs || t == GraphTypeScatterPairs) &&
           plottedSeriesCount > 3;
}

int Graph::lineSeriesCount() {
    if (isManyPairs()) return plottedSeriesCount / 2;
    const int t = attributes().typeCode;
    if (isMultiple() || t == GraphTypeConfig) return maxMemberSeries();
    if (t == GraphTypeBarLines || isXY()) return std::max(0, plottedSeriesCount - 1);
    if (t == GraphTypeLine || t == GraphTypeStackedLine || t == GraphTypeSpike ||
        t == GraphTypeSpikeLines)
        return plottedSeriesCount;
    return 0;
}

int Graph::barSeriesCount() {
    const int t = attributes().typeCode;
    if (isMultiple() || t == GraphTypeConfig) return maxMemberSeries();
    if (t == GraphTypeBar || t == GraphTypeStackedBar || t == GraphTypeHistogram ||
        t == GraphTypePie)
        return plottedSeriesCount;
    if (t == GraphTypeBarLines) return 1;
    return 0;
}

// ---------------------------------------------------------------------------
// Printing

void Graph::print(const vstring& title, int ask, TBaseWindow* window) {
    printGraph(title, ask, window);
}

void Graph::paintPicture(ui::GraphPainter& picture) {
    GraphDC* d = dc();
    if (!d) return;
    // As on a printed page: the picture stands in for the window's device.
    measured = false;
    d->attachDC(&picture);
    d->drawingRect = picture.deviceRect();
    paintGraph();
    measured = false;
    d->attachDC(nullptr);
}

int Graph::printGraph(const vstring& title, int ask, TBaseWindow* window) {
    if (errorPending()) return 0;
    // The window only matters to the desktop's print dialog.
    (void)window;
    if (ask && !programRunning()) {
        const int answer = ui::current().runDialog("GRPRINTOPT");
        if (answer != ui::IdOk) return answer - 1;
    }
    if (const int redirected = applyOutputRedirection(*this)) return redirected;
    if (errorPending()) return 0;
    GraphDC* d = dc();
    if (!d) return 0;
    bool colourPage = true;
    // On a layer that prints pages the graph is a print job of one page on
    // the settings' printer; elsewhere the layer's own graph page takes it.
    ui::PrintJob* job = nullptr;
    ui::GraphPainter* page = nullptr;
    PrinterSettings settings;
    if (printsOnPages()) {
        job = beginPrintOnPages(title, true, settings);
        if (job == nullptr) return 0;
        page = &job->page();
    } else {
        page = ui::current().beginGraphPrint(
            std::string_view(title.text(), static_cast<std::size_t>(title.length())), colourPage);
    }
    if (!page) return 0;

    // The page replaces the window's device, which is released (a window
    // attaches its own again before it next paints).
    measured = false;
    d->attachDC(page);
    const ui::Rect device = page->deviceRect();
    const int mx = static_cast<int>(PrintMarginInches * page->pixelsPerInchX());
    const int my = static_cast<int>(PrintMarginInches * page->pixelsPerInchY());
    d->drawingRect =
        ui::Rect{device.left + mx, device.top + my, device.right - mx, device.bottom - my};
    d->printing = 1;
    d->colour = colourPage ? 1 : 0;
    paintGraph();
    d->colour = 1;
    measured = false;
    d->printing = 0;
    // The page's device goes before the job that owns it ends.
    d->attachDC(nullptr);
    if (job != nullptr)
        endPrintOnPages(job, settings);
    else
        ui::current().endGraphPrint();
    return errorPending() ? 0 : 1;
}
