// button_strip.cpp - painting and clicking the buttons of a strip.
#include "ui/qt/button_strip.h"

#include "ui/qt/qt_text.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui::qt {

namespace {

QRect rectOf(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// A raised (or, when down, sunken) button face with its caption centred.
void paintButton(QPainter& p, const QRect& r, const QString& caption, bool down,
                 const QPalette& palette) {
    p.fillRect(r, palette.color(QPalette::Button));
    const QColor light = palette.color(QPalette::Light);
    const QColor dark = palette.color(QPalette::Dark);
    const QColor shadow = palette.color(QPalette::Shadow);
    const QRect edge = r.adjusted(0, 0, -1, -1);
    p.setPen(down ? shadow : light);
    p.drawLine(edge.topLeft(), edge.topRight());
    p.drawLine(edge.topLeft(), edge.bottomLeft());
    p.setPen(down ? light : shadow);
    p.drawLine(edge.bottomLeft(), edge.bottomRight());
    p.drawLine(edge.topRight(), edge.bottomRight());
    if (!down) {
        p.setPen(dark);
        p.drawLine(edge.left() + 1, edge.bottom() - 1, edge.right() - 1, edge.bottom() - 1);
        p.drawLine(edge.right() - 1, edge.top() + 1, edge.right() - 1, edge.bottom() - 1);
    }
    p.setPen(palette.color(QPalette::ButtonText));
    const QRect text = down ? r.translated(1, 1) : r;
    p.drawText(text, Qt::AlignCenter, caption);
}

} // namespace

ButtonStrip::ButtonStrip(QWidget* parent) : QWidget(parent) {
    setObjectName("buttonBar");
    setMouseTracking(false);
    hide();
}

void ButtonStrip::setButtons(std::vector<StripButton> buttons, int height) {
    buttons_ = std::move(buttons);
    height_ = height;
    pressed_ = -1;
    setFixedHeight(height_);
    setVisible(height_ > 0);
    update();
}

QSize ButtonStrip::sizeHint() const {
    int right = 0;
    for (const StripButton& b : buttons_)
        right = std::max(right, b.place.right);
    return QSize(right + 2, height_);
}

const StripButton* ButtonStrip::buttonAt(const QPoint& point) const {
    for (const StripButton& b : buttons_)
        if (rectOf(b.place).contains(point)) return &b;
    return nullptr;
}

void ButtonStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        const bool down = static_cast<int>(i) == pressed_ && pressedInside_;
        paintButton(p, rectOf(buttons_[i].place), fromEngine(buttons_[i].caption), down, palette());
    }
}

void ButtonStrip::mousePressEvent(QMouseEvent* event) {
    pressed_ = -1;
    if (event->button() == Qt::LeftButton)
        for (std::size_t i = 0; i < buttons_.size(); ++i)
            if (rectOf(buttons_[i].place).contains(event->position().toPoint()))
                pressed_ = static_cast<int>(i);
    pressedInside_ = pressed_ >= 0;
    update();
}

void ButtonStrip::mouseMoveEvent(QMouseEvent* event) {
    if (pressed_ < 0) return;
    const bool inside = rectOf(buttons_[static_cast<std::size_t>(pressed_)].place)
                            .contains(event->position().toPoint());
    if (inside != pressedInside_) {
        pressedInside_ = inside;
        update();
    }
}

void ButtonStrip::mouseReleaseEvent(QMouseEvent* event) {
    const int index = pressed_;
    pressed_ = -1;
    update();
    if (index < 0 || event->button() != Qt::LeftButton) return;
    const StripButton& b = buttons_[static_cast<std::size_t>(index)];
    if (!rectOf(b.place).contains(event->position().toPoint())) return;
    // The handler may replace the strip (or close the window): copy the id.
    const int id = b.id;
    if (handler_) handler_(id);
}

} // namespace ui::qt
