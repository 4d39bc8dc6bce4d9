// graph_window.h - graph panes and graph object windows: painting, selection, dragging, commands.
//
// A `TGraphSubWindow` is the pane that shows a graph, either the graph
// object's own window (a `TGraphWindow`) or a graph view of another object
// (a series' line graph). It never draws the graph itself: each paint
// request of the window layer starts a background painter
// (graph/graph_paint_thread.h) that draws on the pane's picture through the
// layer's ui::GraphViewHost. The pane lets the user select an element (a
// member graph, a text, the legend, an axis, a line or shade) with a click,
// drag it to a new place, edit it with a double click and open the graph's
// popup with the right button.
//
// Before the pane changes the graph (a drop, an edit, a removal, a resize,
// the zoom toggle) it stops the painter (Graph::stopPaint), so that the tree
// is never changed under a running painter. The painter takes a copy of the
// selection when it starts; the pane's own fields are the user-interface
// thread's alone.
//
// Only one drag can be in progress; its state (`GraphDragState`) is shared
// by every graph pane. A drag moves a one-pixel outline over the picture
// (the layer's overlay); the graph is laid out and painted once, after the
// drop. A dropped member graph of a multiple graph snaps to the 50-unit
// grid (`snapDroppedPosition`).
#pragma once

#include "graph/graph_paint_thread.h"
#include "shell/object_window.h"

#include <cstdint>

class Graph;
class GraphObject;

// The view commands of the shared menu: command ids 1250 to 1258 reach the
// current graph pane as commands 0 to 8.
inline constexpr int FirstGraphViewCommand = 1250;
inline constexpr int LastGraphViewCommand = 1258;
inline constexpr int GraphZoomCommand = 474;
inline constexpr int RemoveSelectedCommand = 475;
// The button bar of graph object windows (its caption string resource).
inline constexpr int GraphWindowBar = 855;

// The drag of an element, one for all graph panes.
struct GraphDragState {
    bool armed = false;    // the left button went down on a pane
    bool dragging = false; // the outline is being moved
    int moves = 0;         // mouse moves since the button went down
    ui::Rect outline;      // device pixels; right and bottom outside
    int dx = 0, dy = 0;    // from the cursor to the outline's top left corner
};
GraphDragState& graphDragState();

// A dropped member graph's position on the 50-unit grid: (v + 10) / 50 * 50
// in integer arithmetic.
std::int32_t snapDroppedPosition(std::int32_t v);

class TGraphSubWindow : public TSubWindow, public GraphPaintTarget, public ui::GraphViewClient {
  public:
    // Links the pane into the graph's drawing context (window this,
    // printing off, colour on), nothing selected, and attaches to the
    // window layer's graph view of the window.
    TGraphSubWindow(TBaseWindow* parent, Graph* graph, bool ownsView);
    // Stops painting before the graph (an owned view) goes with the pane.
    ~TGraphSubWindow() override;

    Graph* graph() const { return graph_; }
    GraphObject* selected() const { return selected_; }
    GraphObject* previous() const { return previous_; }
    void select(GraphObject* element) { selected_ = element; }
    void clearSelection() { selected_ = previous_ = nullptr; }

    // ---- pane operations ----
    // Stops the painter and has the whole pane painted again.
    void repaint();
    void refresh() override { repaint(); }
    int paneKind() const { return PaneGraph; }
    int optionsMenuIndex() const override { return 18; }
    // The pane's numbered commands are the graph's view commands.
    void sendViewCommand(int n) override { viewCommand(n); }
    // Copy (menu 24323): the graph as a metafile on the clipboard, in the
    // format the metafile settings (or the "CopyMeta" dialog) choose.
    bool copyToClipboard() override;
    // The font dialog on the selected element's font (else the graph's),
    // scalable fonts only; OK gives the element the font, and the graph is
    // laid out and painted again.
    void chooseFont() override;
    // The graph's print operation with this window.
    void print() override;
    // A graph view of another object follows the sample; a graph object not.
    bool dependsOnSample() const override;
    // The right button: selects the element under the point, draws its
    // marker and pops up the graph's procedure popup.
    void clickAt(int x, int y);
    // The graph's numbered view commands (0 to 8).
    void viewCommand(int n);
    // The element under a device point: the whole graph as the last resort.
    GraphObject* hitAt(int x, int y) const;

    // ---- the painter's view of the pane ----
    ui::GraphPainter* beginPaint(ui::Rect& paintRect) override;
    void endPaint(ui::GraphPainter* painter) override;
    void invalidatePane() override;
    GraphObject* selectedElement() const override { return selected_; }
    void selectElement(GraphObject* element) override { selected_ = element; }
    bool selectionShown() const override { return selectionShown_; }
    void markRefreshed() override;

    // ---- window-layer events ----
    void attachHost(ui::GraphViewHost* host) override;
    ui::GraphViewHost* host() const { return host_; }
    void paintRequested() override;
    void resized() override;
    void leftButtonDown(int x, int y) override;
    void leftButtonUp(int x, int y) override;
    void leftDoubleClick(int x, int y) override;
    void rightButtonDown(int x, int y) override { clickAt(x, y); }
    void mouseMove(int x, int y) override;

  private:
    // The command itself; viewCommand reports what it leaves pending.
    void runViewCommand(int n);
    // Forgets a selected or previous element that is no longer in the graph's
    // tree (a command removed it while the pane held it).
    void forgetRemovedSelection();
    void invalidateMarker(const GraphObject& element);
    // Stops the painter and draws the selection marker on the picture now.
    void showMarkerNow();
    void beginDrag(int x, int y);
    void dragOutlineTo(int x, int y);
    void dropDragged();

    Graph* graph_;
    ui::GraphViewHost* host_ = nullptr;
    GraphObject* selected_ = nullptr;
    GraphObject* previous_ = nullptr;
    bool selectionShown_ = false;
};

// The window of a graph object: an object window 66 character units wide
// whose strip is the graph bar (855).
class TGraphWindow : public TNOBWindow {
  public:
    explicit TGraphWindow(Graph* graph);
    ~TGraphWindow() override;
    bool handleCommand(int id) override;

  protected:
    void windowCreated() override;
};

// The graph pane of a window, or null when its pane shows something else.
TGraphSubWindow* graphPaneOf(TBaseWindow* window);
// "&Zoom +/-" (474) for the window: flips the graph's view toggle, clears
// its measured flag and repaints; nothing unless the pane is a graph pane.
void toggleGraphZoom(TBaseWindow* window);
// "&Remove selected" (475): removes the selected element, unselects it,
// marks the graph modified and repaints; nothing unless the pane is a graph
// pane with a selection.
void removeSelectedElement(TBaseWindow* window);
// The pane a window shows a view in: a graph pane for a graph, else the
// plain pane.
TSubWindow* makePaneFor(TBaseWindow* parent, nobject* view, bool ownsView);
