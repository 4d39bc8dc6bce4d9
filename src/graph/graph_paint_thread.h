// graph_paint_thread.h - the background painter of graph panes, and the stop-and-wait protocol.
//
// Every paint of a graph pane runs on a worker thread, a `graphPaintThread`,
// that lays the graph out and draws it on the pane's picture while the
// user-interface thread goes on. A root graph (one without an owner) has at
// most one painter at a time: `Graph::startPaint` stops the previous one
// before it makes the next.
//
// There is no lock around the graph tree. Before the user-interface thread
// changes anything a painter reads (the elements, attributes, series,
// layout fields, the drawing context) it calls `Graph::stopPaint`, directly
// or through `GraphObject::invalidateLayout`; that call returns only after
// the painter's thread has ended. The painters poll `Graph::paintStopRequested`
// between steps, so a stop takes effect at the next step.
//
// Ownership: the user-interface thread makes a painter, links it to the root
// graph and is the only one to delete it, after joining its thread (in
// stopPaint). The painter clears the graph's link itself as its last step,
// so a caller that only waits for the picture (the metafile writers) sees
// the link go when the painting is done; the finished painter is reaped by
// the next stopPaint or by the graph's destructor. A painter stopped half
// way leaves the pane invalid (unless told otherwise) so that a later paint
// completes the picture; the invalidation is done by stopPaint, on the
// user-interface thread, after the painter has ended.
#pragma once

#include "core/base_thread.h"
#include "graph/graph_object.h"
#include "ui/ui.h"

#include <atomic>
#include <cstdint>

// The pane as its painter sees it (the shell's graph pane implements it).
class GraphPaintTarget {
  public:
    virtual ~GraphPaintTarget() = default;
    // Begins a paint: a painter on the pane's picture and the rectangle to
    // repaint; null when the pane cannot be drawn now. Called on the
    // user-interface thread.
    virtual ui::GraphPainter* beginPaint(ui::Rect& paintRect) = 0;
    // Ends the paint begun (the picture is shown); called on the painter's
    // thread, or on the user-interface thread for a painter never started.
    virtual void endPaint(ui::GraphPainter* painter) = 0;
    // The whole pane is to be painted again (user-interface thread).
    virtual void invalidatePane() = 0;
    // The element the selection marker goes around, when the marker shows.
    virtual GraphObject* selectedElement() const = 0;
    virtual bool selectionShown() const = 0;
    // The window holding the pane shows the graph as it is now.
    virtual void markRefreshed() {}
    // Makes an element the pane's selected one (null: none).
    virtual void selectElement(GraphObject* element) { (void)element; }
};

class graphPaintThread : public BaseThread {
  public:
    // Begins the paint on the pane, copies the paint rectangle and the
    // selection to draw, and links itself to the graph (a root graph).
    graphPaintThread(Graph* graph, GraphPaintTarget* pane);
    ~graphPaintThread() override;

    int run() override;
    // Runs the task, ends the paint and clears the graph's link.
    int execute() override;

    Graph* graph;
    GraphPaintTarget* pane;
    ui::GraphPainter* paintDC = nullptr;
    ui::Rect paintRect;
    // When the painter is stopped before it finished, stopPaint invalidates
    // the pane (1 at construction).
    std::atomic<std::int32_t> invalidateOnStop{1};

  private:
    // What the marker is drawn around, as the pane had it when the paint began.
    GraphObject* selected_ = nullptr;
    bool selectionShown_ = false;
    bool paintEnded_ = false;
};

// The painting steps of a painter in place of preparePaint and
// paintContents (null: those two). Tests install steps that take time and
// poll paintStopRequested, so that the stop path is exercised.
using GraphPaintSteps = void (*)(Graph& graph);
void setGraphPaintSteps(GraphPaintSteps steps);

// The element at (x, y), in layout units of the root graph: children from
// the last to the first, selectable ones first; then the element itself
// when the point lies in it (bounds included), unless selectableOnly is set
// and it is a graph. Null when nothing is there.
GraphObject* findGraphObjectAt(GraphObject* element, std::int32_t x, std::int32_t y,
                               bool selectableOnly);
// The device rectangle of the element's selection marker, grown by 6 pixels
// per step of grow.
ui::Rect selectionMarkerRect(const GraphObject& element, int grow);
// The three rectangles of the marker around the element, on the painter.
void drawSelectionMarker(const GraphObject& element, ui::GraphPainter& painter);
