// graph_paint_thread.cpp - the background painter of graph panes, the stop protocol and hit tests.
#include "graph/graph_paint_thread.h"
#include "graph/graph_options_sheet.h"
#include "graph/graph_element_dialogs.h"
#include "graph/metafile_dialog.h"

#include "core/engine_services.h"
#include "core/pending_error.h"
#include "core/session.h"
#include "core/vstring.h"

#include <cmath>
#include <thread>

namespace {

GraphPaintSteps paintSteps = nullptr;

// The painter whose thread is the calling one (null on any other thread).
thread_local graphPaintThread* currentPainter = nullptr;

Graph* rootOf(const Graph* graph) {
    return const_cast<Graph*>(graph->rootGraph());
}

} // namespace

void setGraphPaintSteps(GraphPaintSteps steps) {
    paintSteps = steps;
}

// ---------------------------------------------------------------------------
// The painter

graphPaintThread::graphPaintThread(Graph* g, GraphPaintTarget* p)
    : BaseThread(ThreadPriorityBelowNormal), graph(g), pane(p) {
    if (pane != nullptr) {
        paintDC = pane->beginPaint(paintRect);
        selected_ = pane->selectedElement();
        selectionShown_ = pane->selectionShown();
    }
    if (graph != nullptr) graph->paintThread.store(this, std::memory_order_release);
}

graphPaintThread::~graphPaintThread() {
    // A painter that never ran still ends the paint it began.
    if (!paintEnded_ && pane != nullptr && paintDC != nullptr) pane->endPaint(paintDC);
    if (graph != nullptr) {
        graphPaintThread* self = this;
        graph->paintThread.compare_exchange_strong(self, nullptr);
    }
}

int graphPaintThread::run() {
    if (graph == nullptr || pane == nullptr || paintDC == nullptr) return 0;
    currentPainter = this;
    GraphDC* dc = graph->dc();
    dc->attachDC(paintDC);
    const bool marker = selected_ != nullptr && selectionShown_;
    // A graph already laid out shows its selection at once, before the
    // contents are drawn again.
    const bool markerFirst = graph->measured && !checkpoint() && marker;
    if (paintSteps != nullptr) {
        paintSteps(*graph);
    } else {
        graph->preparePaint();
        if (markerFirst) drawSelectionMarker(*selected_, *paintDC);
        graph->paintContents();
    }
    if (!stopRequested() && marker) drawSelectionMarker(*selected_, *paintDC);
    dc->attachDC(nullptr);
    currentPainter = nullptr;
    return 0;
}

int graphPaintThread::execute() {
    const int answer = BaseThread::execute();
    if (pane != nullptr && paintDC != nullptr) pane->endPaint(paintDC);
    paintEnded_ = true;
    deleteTempStrings();
    // The last step: from here on the graph is free for anyone who waits
    // for the link to go.
    if (graph != nullptr) {
        graphPaintThread* self = this;
        graph->paintThread.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
    }
    return answer;
}

// ---------------------------------------------------------------------------
// The graph's side

bool Graph::paintStopRequested() const {
    graphPaintThread* painter = currentPainter;
    return painter != nullptr && painter == rootPaintThread() && painter->checkpoint();
}

graphPaintThread* Graph::rootPaintThread() const {
    return rootOf(this)->paintThread.load(std::memory_order_acquire);
}

void Graph::stopPaint(int invalidateOnStop) {
    Graph* root = rootOf(this);
    graphPaintThread* painter = root->ownedPainter_;
    if (painter == nullptr) return;
    // stopPaint runs on the user-interface thread only; a painter calling
    // it on its own tree would wait for itself.
    if (painter == currentPainter) return;
    painter->invalidateOnStop.store(invalidateOnStop, std::memory_order_release);
    painter->stop();
    painter->wait();
    root->ownedPainter_ = nullptr;
    const bool invalidate = painter->state() == ThreadStopped && invalidateOnStop != 0;
    GraphPaintTarget* pane = painter->pane;
    delete painter;
    if (invalidate && pane != nullptr) pane->invalidatePane();
}

void Graph::startPaint(GraphPaintTarget* pane) {
    stopPaint(1);
    Graph* root = rootOf(this);
    auto* painter = new graphPaintThread(root, pane);
    root->ownedPainter_ = painter;
    if (pane != nullptr) pane->markRefreshed();
    painter->start(false);
    // Programs see finished graphs.
    if (programRunning()) painter->wait();
}

void Graph::markModified(std::uint32_t time) {
    rootOf(this)->setModifiedTime(time);
}

int Graph::procMenuIndex() const {
    if (!isMultiple()) return 18;
    const GraphPaintTarget* pane = dc() != nullptr ? dc()->window : nullptr;
    const GraphObject* selected = pane != nullptr ? pane->selectedElement() : nullptr;
    if (selected == nullptr || selected == this) return 50;
    return selected->kindCode() == KindGraph ? 51 : 68;
}

void Graph::viewCommand(int command) {
    switch (command) {
    case 0:
    case 1:
        openGraphOptionsSheet(*this, -1);
        return;
    case 2:
        alignDialog();
        return;
    case 3: // the pane cleared its selection: every member
    case 6:
        addShadeDialog();
        return;
    case 4: {
        vstring name;
        bool copyTexts = false;
        if (!askTemplate(name, copyTexts)) return;
        invalidateLayout(); // the painter stops before the members change
        applyTemplate(name, copyTexts, true);
        return;
    }
    case 5:
        addTextInteractive();
        return;
    case 7:
        openGraphOptionsSheet(*this, 1);
        return;
    case 8:
        copyGraphMetafile(*this, 1);
        return;
    default:
        return;
    }
}

TBaseWindow* Graph::makeWindow(TBaseWindow*) {
    auto* make = windowServices().makeGraphWindow;
    return make != nullptr ? make(*this) : nullptr;
}

void GraphObject::invalidateLayout() {
    Graph* root = rootGraph();
    if (root == nullptr) return;
    root->stopPaint(1);
    root->measured = false;
}

// ---------------------------------------------------------------------------
// Hit test and selection marker

GraphObject* findGraphObjectAt(GraphObject* element, std::int32_t x, std::int32_t y,
                               bool selectableOnly) {
    if (element == nullptr) return nullptr;
    GrObArray& children = element->children();
    for (const bool selectable : {true, false})
        for (int i = children.count() - 1; i >= 0; --i)
            if (GraphObject* found = findGraphObjectAt(children.at(i), x, y, selectable))
                return found;
    if (selectableOnly && element->kindCode() == KindGraph) return nullptr;
    std::int32_t x0 = 0, y0 = 0;
    element->absolutePosition(x0, y0);
    const std::int64_t right = static_cast<std::int64_t>(x0) + element->width;
    const std::int64_t bottom = static_cast<std::int64_t>(y0) + element->height;
    if (x >= x0 && x <= right && y >= y0 && y <= bottom) return element;
    return nullptr;
}

ui::Rect selectionMarkerRect(const GraphObject& element, int grow) {
    const Graph* root = element.rootGraph();
    const double sx = root != nullptr ? root->horizontalScale : 1.0;
    const double sy = root != nullptr ? root->verticalScale : 1.0;
    std::int32_t x0 = 0, y0 = 0;
    element.absolutePosition(x0, y0);
    const double g = 6.0 * grow;
    ui::Rect r;
    r.left = static_cast<int>(std::trunc(x0 * sx - g));
    r.right = static_cast<int>(std::trunc((static_cast<double>(x0) + element.width) * sx + g));
    r.top = static_cast<int>(std::trunc(y0 * sy - g));
    r.bottom = static_cast<int>(std::trunc((static_cast<double>(y0) + element.height) * sy + g));
    return r;
}

void drawSelectionMarker(const GraphObject& element, ui::GraphPainter& painter) {
    const ui::Rect r = selectionMarkerRect(element, 0);
    painter.selectBrush(ui::Brush{ui::Brush::Kind::Hollow, 0, ui::Hatch::Horizontal});
    painter.rectangle(ui::Rect{r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
    painter.selectPen(ui::Pen{ui::PenStyle::Solid, 2, ui::rgb(64, 64, 255)});
    painter.rectangle(ui::Rect{r.left - 2, r.top - 2, r.right + 3, r.bottom + 3});
    // The window-text colour of the desktop's standard scheme.
    painter.selectPen(ui::Pen{ui::PenStyle::Solid, 1, ui::rgb(0, 0, 0)});
    painter.rectangle(ui::Rect{r.left - 4, r.top - 4, r.right + 4, r.bottom + 4});
    painter.restorePen();
    painter.restoreBrush();
}
