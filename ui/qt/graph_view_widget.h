// graph_view_widget.h - the graph pane on a Qt widget: a picture painted off the window thread.
//
// A `GraphViewWidget` is the widget of an engine graph pane (ui/ui.h). It
// keeps two images of its size: the engine's background painter draws on
// the back one through a QtGraphPainter (beginPaint on the window thread,
// the drawing and endPaint on the painter's thread), and the widget shows
// the front one. endPaint copies the back image to the front under the
// widget's lock and asks the window thread for an update, so the paint
// event never sees a half-drawn picture and never waits for a painter. An
// invalidation collects the region and asks the client, once, on the next
// turn of the event loop, to paint; the drag outline is drawn over the
// front image by the paint event alone.
#pragma once

#include "ui/ui.h"

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <atomic>
#include <memory>

class QPainter;

namespace ui::qt {

class QtGraphPainter;

class GraphViewWidget : public QWidget, public GraphViewHost {
  public:
    explicit GraphViewWidget(GraphViewClient* client, QWidget* parent = nullptr);
    ~GraphViewWidget() override;
    GraphViewClient* client() const { return client_; }
    // The client goes first: nothing more is sent to it.
    void detach();
    // A copy of the picture as shown.
    QImage picture() const;

    int clientWidth() override;
    int clientHeight() override;
    GraphPainter* beginPaint(Rect& paintRect) override;
    void endPaint(GraphPainter* painter) override;
    void invalidate(const Rect* r) override;
    void showDragOutline(const Rect* r) override;
    void captureMouse(bool on) override;
    void clientGone() override { detach(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void askForPaint();

    GraphViewClient* client_;
    mutable QMutex lock_;
    QImage front_;
    QImage back_;
    std::unique_ptr<QPainter> qpainter_;
    std::unique_ptr<QtGraphPainter> painter_;
    QRegion invalid_;
    bool paintAsked_ = false;
    bool outlineShown_ = false;
    QRect outline_;
};

} // namespace ui::qt
