// graph_window.cpp - the graph pane's painting, selection, drag and drop, commands, and the graph window.
#include "shell/graph_window.h"
#include "database/database_object.h"
#include "models/panel.h"
#include "models/system.h"

#include "shell/series_windows.h"
#include "shell/table_window.h"
#include "shell/text_window.h"
#include "shell/table_pane.h"
#include "table/table.h"

#include "core/button_bar.h"
#include "core/engine_services.h"
#include "core/session.h"
#include "core/settings.h"
#include "models/model.h"
#include "graph/graph_font_chooser.h"
#include "graph/graph_object.h"
#include "graph/metafile_dialog.h"
#include "workfile/workfile_list.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

GraphDragState& graphDragState() {
    static GraphDragState state;
    return state;
}

// A dropped element lands on the 50-unit grid; a remainder of 40 and more
// goes up, so 1240 lands on 1250 and 1239 on 1200.
std::int32_t snapDroppedPosition(std::int32_t v) {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(v) + 10) / 50 * 50);
}

// ---------------------------------------------------------------------------
// The pane

TGraphSubWindow::TGraphSubWindow(TBaseWindow* parent, Graph* graph, bool ownsView)
    : TSubWindow(parent, graph, ownsView), graph_(graph) {
    if (graph_ != nullptr) {
        GraphDC* dc = graph_->dc();
        dc->window = this;
        dc->printing = 0;
        dc->colour = 1;
    }
    if (parent != nullptr && parent->windowId() != 0)
        attachHost(ui::current().attachGraphView(parent->windowId(), this));
}

TGraphSubWindow::~TGraphSubWindow() {
    // The pane is going: there is nothing left to invalidate.
    if (graph_ != nullptr) {
        graph_->stopPaint(0);
        if (graph_->dc()->window == this) graph_->dc()->window = nullptr;
    }
    if (host_ != nullptr) {
        host_->clientGone();
        host_ = nullptr;
        if (parent() != nullptr && !closingEverything())
            ui::current().attachGraphView(parent()->windowId(), nullptr);
    }
    GraphDragState& drag = graphDragState();
    drag.armed = drag.dragging = false;
    // The base destructor discards an owned view (the graph) after this.
}

void TGraphSubWindow::attachHost(ui::GraphViewHost* host) {
    host_ = host;
}

void TGraphSubWindow::print() {
    if (graph_ == nullptr) return;
    TBaseWindow* window = parent();
    graph_->print(window != nullptr ? window->titleName() : vstring(), 1, window);
}

bool TGraphSubWindow::dependsOnSample() const {
    const TBaseWindow* window = parent();
    const nobject* object = window != nullptr ? window->documentObject() : nullptr;
    if (object != nullptr && object->typeCode() == TypeGraph) return false;
    return graph_ != nullptr && graph_->dependsOnSample();
}

void TGraphSubWindow::repaint() {
    if (graph_ == nullptr) return;
    graph_->stopPaint(1);
    invalidatePane();
}

GraphObject* TGraphSubWindow::hitAt(int x, int y) const {
    if (graph_ == nullptr) return nullptr;
    const double sx = graph_->horizontalScale != 0 ? graph_->horizontalScale : 1.0;
    const double sy = graph_->verticalScale != 0 ? graph_->verticalScale : 1.0;
    return findGraphObjectAt(graph_, static_cast<std::int32_t>(std::trunc(x / sx)),
                             static_cast<std::int32_t>(std::trunc(y / sy)), false);
}

ui::GraphPainter* TGraphSubWindow::beginPaint(ui::Rect& paintRect) {
    return host_ != nullptr ? host_->beginPaint(paintRect) : nullptr;
}

void TGraphSubWindow::endPaint(ui::GraphPainter* painter) {
    if (host_ != nullptr) host_->endPaint(painter);
}

void TGraphSubWindow::invalidatePane() {
    if (host_ != nullptr) host_->invalidate(nullptr);
}

void TGraphSubWindow::markRefreshed() {
    if (parent() != nullptr) parent()->markRefreshed();
}

namespace {

bool inTree(const GraphObject& root, const GraphObject* element) {
    if (&root == element) return true;
    const GrObArray& items = root.children();
    for (int i = 0; i < items.count(); ++i)
        if (const GraphObject* child = items.at(i); child != nullptr && inTree(*child, element))
            return true;
    return false;
}

} // namespace

void TGraphSubWindow::forgetRemovedSelection() {
    if (graph_ == nullptr) {
        selected_ = previous_ = nullptr;
        return;
    }
    if (selected_ != nullptr && !inTree(*graph_, selected_)) selected_ = nullptr;
    if (previous_ != nullptr && !inTree(*graph_, previous_)) previous_ = nullptr;
}

void TGraphSubWindow::invalidateMarker(const GraphObject& element) {
    if (host_ == nullptr) return;
    const ui::Rect r = selectionMarkerRect(element, 1);
    host_->invalidate(&r);
}

void TGraphSubWindow::showMarkerNow() {
    if (graph_ == nullptr || selected_ == nullptr) return;
    graph_->stopPaint(1);
    if (host_ == nullptr) return;
    ui::Rect area;
    if (ui::GraphPainter* painter = host_->beginPaint(area)) {
        drawSelectionMarker(*selected_, *painter);
        host_->endPaint(painter);
    }
}

// ---- painting

void TGraphSubWindow::paintRequested() {
    forgetRemovedSelection();
    if (graph_ == nullptr || host_ == nullptr) return;
    graph_->startPaint(this);
}

void TGraphSubWindow::resized() {
    if (graph_ == nullptr) return;
    graph_->stopPaint(1);
    graph_->measured = false;
    invalidatePane();
}

// ---- selection and dragging

void TGraphSubWindow::clickAt(int x, int y) {
    forgetRemovedSelection();
    if (graph_ == nullptr) return;
    previous_ = selected_;
    selectionShown_ = true;
    selected_ = hitAt(x, y);
    if (previous_ != nullptr && previous_ != selected_) invalidateMarker(*previous_);
    if (selected_ != nullptr) showMarkerNow();
    if (host_ != nullptr) host_->trackPopupMenu(graph_->procMenuIndex(), x, y);
}

void TGraphSubWindow::leftButtonDown(int x, int y) {
    forgetRemovedSelection();
    if (graph_ == nullptr) return;
    GraphDragState& drag = graphDragState();
    drag.armed = true;
    drag.dragging = false;
    previous_ = selected_;
    selectionShown_ = false;
    selected_ = hitAt(x, y);
    if (previous_ != nullptr) invalidateMarker(*previous_);
    if (selected_ != nullptr) {
        const ui::Rect r = selectionMarkerRect(*selected_, 0);
        drag.outline = r;
        drag.dx = r.left - x;
        drag.dy = r.top - y;
    }
    if (host_ != nullptr) host_->captureMouse(true);
    drag.moves = 0;
}

void TGraphSubWindow::beginDrag(int x, int y) {
    GraphDragState& drag = graphDragState();
    // The root graph cannot be dragged.
    if (selected_ == nullptr || !selected_->hasOwner()) return;
    ++drag.moves;
    const int distance =
        std::abs(drag.outline.left - (x + drag.dx)) + std::abs(drag.outline.top - (y + drag.dy));
    const int threshold = std::max(1, 3 - drag.moves);
    if (distance < threshold) return;
    drag.dragging = true;
}

void TGraphSubWindow::dragOutlineTo(int x, int y) {
    GraphDragState& drag = graphDragState();
    const int w = drag.outline.width();
    const int h = drag.outline.height();
    drag.outline.left = x + drag.dx;
    drag.outline.top = y + drag.dy;
    drag.outline.right = drag.outline.left + w;
    drag.outline.bottom = drag.outline.top + h;
    if (host_ != nullptr) host_->showDragOutline(&drag.outline);
}

void TGraphSubWindow::mouseMove(int x, int y) {
    forgetRemovedSelection();
    GraphDragState& drag = graphDragState();
    if (!drag.armed || graph_ == nullptr) return;
    if (!drag.dragging) beginDrag(x, y);
    if (drag.dragging) dragOutlineTo(x, y);
}

void TGraphSubWindow::dropDragged() {
    GraphDragState& drag = graphDragState();
    drag.dragging = false;
    if (host_ != nullptr) host_->showDragOutline(nullptr);
    if (selected_ == nullptr) return;
    // The element moves: no painter may be reading it.
    graph_->stopPaint(1);
    const double sx = graph_->horizontalScale != 0 ? graph_->horizontalScale : 1.0;
    const double sy = graph_->verticalScale != 0 ? graph_->verticalScale : 1.0;
    std::int32_t ax = 0, ay = 0;
    selected_->absolutePosition(ax, ay);
    const std::int32_t ox = selected_->x, oy = selected_->y;
    auto x = static_cast<std::int32_t>(std::trunc(drag.outline.left / sx - ax + ox));
    auto y = static_cast<std::int32_t>(std::trunc(drag.outline.top / sy - ay + oy));
    if (selected_->kindCode() == KindGraph) {
        x = snapDroppedPosition(x);
        y = snapDroppedPosition(y);
    }
    selected_->x = x;
    selected_->y = y;
    if (std::abs(static_cast<std::int64_t>(x) - ox) > 1 ||
        std::abs(static_cast<std::int64_t>(y) - oy) > 1) {
        selected_->resetLayout();
        selected_ = nullptr;
    }
    graph_->measured = false;
    graph_->markModified(0);
    invalidatePane();
}

void TGraphSubWindow::leftButtonUp(int, int) {
    forgetRemovedSelection();
    GraphDragState& drag = graphDragState();
    if (!drag.armed) return;
    drag.armed = false;
    selectionShown_ = true;
    if (drag.dragging) {
        dropDragged();
        previous_ = nullptr;
    } else if (selected_ == previous_) {
        // A second click on the selected element unselects it.
        selected_ = nullptr;
        previous_ = nullptr;
    } else if (selected_ != nullptr) {
        showMarkerNow();
    }
    if (host_ != nullptr) host_->captureMouse(false);
}

void TGraphSubWindow::leftDoubleClick(int x, int y) {
    forgetRemovedSelection();
    if (graph_ == nullptr) return;
    selectionShown_ = false;
    selected_ = hitAt(x, y);
    // The edit changes the element: no painter may be reading it.
    graph_->stopPaint(1);
    // An element edits itself; a click on no element, or on the graph
    // itself, opens the graph's options from this pane.
    if (selected_ != nullptr && selected_ != graph_)
        selected_->edit();
    else
        graph_->editGraph(this);
    // A dialog that failed says so now, not at the next command.
    if (errorPending()) reportError();
    graph_->markModified(0);
    graph_->invalidateLayout();
    invalidatePane();
    selected_ = nullptr;
}

// ---- commands

bool TGraphSubWindow::copyToClipboard() {
    forgetRemovedSelection();
    if (graph_ == nullptr) return false;
    graph_->stopPaint(1);
    copyGraphMetafile(*graph_, 0);
    invalidatePane();
    return true;
}

void TGraphSubWindow::viewCommand(int n) {
    forgetRemovedSelection();
    if (graph_ == nullptr) return;
    runViewCommand(n);
    if (errorPending()) reportError();
}

void TGraphSubWindow::runViewCommand(int n) {
    switch (n) {
    case 3:
        // Shading for all graphs: as 6 with no member selected.
        selected_ = nullptr;
        previous_ = nullptr;
        graph_->viewCommand(6);
        return;
    case 7:
        if (selected_ != nullptr && selected_ != graph_) {
            graph_->stopPaint(1);
            selected_->edit();
            graph_->markModified(0);
            graph_->invalidateLayout();
            invalidatePane();
            return;
        }
        graph_->viewCommand(7);
        return;
    default:
        graph_->viewCommand(n);
        return;
    }
}

void TGraphSubWindow::chooseFont() {
    forgetRemovedSelection();
    if (graph_ == nullptr || errorPending()) return;
    GraphObject* element = selected_ != nullptr ? selected_ : graph_;
    const LogFont* current = element->font();
    LogFont chosen = current != nullptr ? *current : graphLabelFont;
    if (!chooseGraphFont(chosen, graph_->dpiBase())) return;
    graph_->stopPaint(1);
    element->setOwnFont(chosen);
    element->fontChanged();
    graph_->markModified(0);
    graph_->invalidateLayout();
    invalidatePane();
}

// ---------------------------------------------------------------------------
// The graph window and the shared commands

TGraphWindow::TGraphWindow(Graph* graph) : TNOBWindow(graph, currentWorkfile(), 66) {}

TGraphWindow::~TGraphWindow() = default;

void TGraphWindow::windowCreated() {
    TNOBWindow::windowCreated();
    if (ownButtonBar() == nullptr) attachButtonBar(standardButtonBar(GraphWindowBar));
}

bool TGraphWindow::handleCommand(int id) {
    TGraphSubWindow* pane = graphPaneOf(this);
    switch (id) {
    case GraphZoomCommand:
        toggleGraphZoom(this);
        return true;
    case RemoveSelectedCommand:
        removeSelectedElement(this);
        return true;
    default:
        break;
    }
    if (id >= FirstGraphViewCommand && id <= LastGraphViewCommand) {
        if (pane != nullptr) pane->viewCommand(id - FirstGraphViewCommand);
        return true;
    }
    return TNOBWindow::handleCommand(id);
}

TGraphSubWindow* graphPaneOf(TBaseWindow* window) {
    if (window == nullptr) return nullptr;
    TSubWindow* pane = window->pane();
    if (pane == nullptr || pane->kind() != PaneGraph) return nullptr;
    return dynamic_cast<TGraphSubWindow*>(pane);
}

void toggleGraphZoom(TBaseWindow* window) {
    TGraphSubWindow* pane = graphPaneOf(window);
    if (pane == nullptr || pane->graph() == nullptr) return;
    Graph* graph = pane->graph();
    graph->stopPaint(1);
    graph->viewToggle = graph->viewToggle != 0 ? 0 : 1;
    graph->measured = false;
    pane->invalidatePane();
}

void removeSelectedElement(TBaseWindow* window) {
    TGraphSubWindow* pane = graphPaneOf(window);
    if (pane == nullptr || pane->graph() == nullptr || pane->selected() == nullptr) return;
    Graph* graph = pane->graph();
    GraphObject* element = pane->selected();
    // The root graph is the window's object, not an element to remove.
    if (element == graph) return;
    graph->stopPaint(1);
    pane->clearSelection();
    element->removeFromGraph();
    graph->markModified(0);
    graph->measured = false;
    pane->invalidatePane();
    pane->paintRequested();
}

namespace {

// A pane that edits the view's text in place, when the view is an Edited.
template <class Edited> TSubWindow* textPaneFor(TBaseWindow* parent, nobject* view, bool ownsView) {
    auto* edited = dynamic_cast<Edited*>(view);
    if (edited == nullptr) return nullptr;
    auto* pane = new TTextSubWindow(parent, edited, edited, ownsView);
    pane->setup();
    return pane;
}

} // namespace

TSubWindow* makePaneFor(TBaseWindow* parent, nobject* view, bool ownsView) {
    if (view != nullptr && view->typeCode() == TypeGraph)
        if (auto* graph = dynamic_cast<Graph*>(view)) return new TGraphSubWindow(parent, graph, ownsView);
    if (view != nullptr && view->typeCode() == TypeTable)
        if (auto* table = dynamic_cast<Table*>(view))
            return new TTableWindow(parent, table, ownsView);
    // A group's definition screen, a model's or a system's specification, a
    // pool's identifiers and
    // a database's alias map are edited in place (closing the alias map's
    // window asks before saving).
    if (auto* pane = textPaneFor<GroupDefScreen>(parent, view, ownsView)) return pane;
    if (auto* pane = textPaneFor<Model>(parent, view, ownsView)) return pane;
    if (auto* pane = textPaneFor<System>(parent, view, ownsView)) return pane;
    if (auto* pane = textPaneFor<PoolDefineText>(parent, view, ownsView)) return pane;
    if (auto* pane = textPaneFor<AliasScreen>(parent, view, ownsView)) return pane;
    return new TSubWindow(parent, view, ownsView);
}
