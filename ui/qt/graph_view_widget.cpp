// graph_view_widget.cpp - the graph pane's pictures, its paint requests and its mouse events.
#include "ui/qt/graph_view_widget.h"

#include "ui/qt/qt_graph_painter.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace ui::qt {

GraphViewWidget::GraphViewWidget(GraphViewClient* client, QWidget* parent)
    : QWidget(parent), client_(client) {
    setAttribute(Qt::WA_OpaquePaintEvent); // the picture covers the whole pane
    setMouseTracking(true);
}

GraphViewWidget::~GraphViewWidget() {
    QMutexLocker hold(&lock_);
    painter_.reset();
    qpainter_.reset();
}

void GraphViewWidget::detach() {
    if (client_ != nullptr) client_->attachHost(nullptr);
    client_ = nullptr;
}

QImage GraphViewWidget::picture() const {
    QMutexLocker hold(&lock_);
    return front_.copy();
}

int GraphViewWidget::clientWidth() {
    return width();
}

int GraphViewWidget::clientHeight() {
    return height();
}

GraphPainter* GraphViewWidget::beginPaint(Rect& paintRect) {
    QMutexLocker hold(&lock_);
    if (painter_ != nullptr || width() <= 0 || height() <= 0) return nullptr;
    if (back_.size() != size()) {
        back_ = QImage(size(), QImage::Format_RGB32);
        back_.fill(Qt::white);
        invalid_ = QRegion(rect());
    } else {
        back_ = front_.copy();
    }
    const QRect area = invalid_.isEmpty() ? rect() : invalid_.boundingRect();
    invalid_ = QRegion();
    paintRect = Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    qpainter_ = std::make_unique<QPainter>(&back_);
    painter_ = std::make_unique<QtGraphPainter>(*qpainter_);
    return painter_.get();
}

void GraphViewWidget::endPaint(GraphPainter* painter) {
    {
        QMutexLocker hold(&lock_);
        if (painter == nullptr || painter != painter_.get()) return;
        painter_.reset();
        qpainter_.reset();
        front_ = back_.copy();
    }
    // The window thread repaints; nothing happens when the widget has gone.
    QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
}

void GraphViewWidget::invalidate(const Rect* r) {
    {
        QMutexLocker hold(&lock_);
        invalid_ += r != nullptr ? QRect(r->left, r->top, r->width(), r->height()) : rect();
    }
    askForPaint();
}

void GraphViewWidget::askForPaint() {
    if (paintAsked_) return;
    paintAsked_ = true;
    QPointer<GraphViewWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self == nullptr) return;
        self->paintAsked_ = false;
        if (self->client_ != nullptr) self->client_->paintRequested();
    });
}

void GraphViewWidget::showDragOutline(const Rect* r) {
    outlineShown_ = r != nullptr;
    if (r != nullptr) outline_ = QRect(r->left, r->top, r->width(), r->height());
    update();
}

void GraphViewWidget::captureMouse(bool on) {
    if (on)
        grabMouse();
    else
        releaseMouse();
}

void GraphViewWidget::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    {
        QMutexLocker hold(&lock_);
        if (front_.isNull())
            screen.fillRect(rect(), Qt::white);
        else
            screen.drawImage(0, 0, front_);
    }
    if (outlineShown_) {
        screen.setPen(QPen(Qt::black, 1));
        screen.setBrush(Qt::NoBrush);
        screen.drawRect(outline_.adjusted(0, 0, -1, -1));
    }
}

void GraphViewWidget::resizeEvent(QResizeEvent*) {
    if (client_ != nullptr) client_->resized();
    invalidate(nullptr);
}

void GraphViewWidget::mousePressEvent(QMouseEvent* event) {
    if (client_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        client_->leftButtonDown(p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        client_->rightButtonDown(p.x(), p.y());
}

void GraphViewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (client_ == nullptr || event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    client_->leftButtonUp(p.x(), p.y());
}

void GraphViewWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (client_ == nullptr || event->button() != Qt::LeftButton) return;
    const QPoint p = event->position().toPoint();
    client_->leftDoubleClick(p.x(), p.y());
}

void GraphViewWidget::mouseMoveEvent(QMouseEvent* event) {
    if (client_ == nullptr) return;
    const QPoint p = event->position().toPoint();
    client_->mouseMove(p.x(), p.y());
}

} // namespace ui::qt
