// list_view_widget.h - the owner-drawn list pane on a Qt scroll area.
//
// A `ListViewWidget` is the widget of an engine list pane
// (ui/ui.h): its viewport paints through a QPainter canvas, its
// mouse events, timer ticks and scroll-bar moves go to the client, and the
// client reaches it back as its host. The scroll bars count whole columns
// and rows, as the client sets them. The mouse position the client asks
// for is the last one a mouse event brought (also while a drag has left
// the pane), so a drag scrolls the same way on every platform.
#pragma once

#include "ui/ui.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>

#include <memory>

class QTimer;

namespace ui::qt {

class ListViewWidget : public QAbstractScrollArea, public ListViewHost {
  public:
    explicit ListViewWidget(ListViewClient* client, QWidget* parent = nullptr);
    ~ListViewWidget() override;
    ListViewClient* client() const { return client_; }
    // The client goes first: nothing more is sent to it.
    void detach();
    bool timerRunning() const;

    int clientWidth() override;
    int clientHeight() override;
    int scrollBarHeight() override;
    void invalidate(const Rect* r) override;
    void repaintNow() override;
    void captureMouse(bool on) override;
    void startTimer(int ms) override;
    void stopTimer() override;
    void setScrollRanges(int horizontalMax, int verticalMax) override;
    void setScrollPositions(int horizontal, int vertical) override;
    void mousePosition(int& x, int& y) override;
    ListCanvas& measuringCanvas() override;
    void clientGone() override { detach(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    unsigned keysOf(const QMouseEvent* event) const;

    ListViewClient* client_;
    QTimer* timer_;
    QPoint lastMouse_;
    bool settingScroll_ = false;
    class Canvas;
    std::unique_ptr<Canvas> measuring_;
};

} // namespace ui::qt
