// button_strip.h - a document window's strip of push buttons, painted by our own code.
//
// The engine lays the strip out (core/button_bar.h: places, captions, the
// strip's height) and sends it through ui::UserInterface::buttonStripShown;
// this widget only draws what it was given, with QPainter, and answers a
// click: a button pressed and released inside itself sends its command id
// to the window's handler. A pressed button is drawn sunken while the mouse
// is held on it. There are no child widgets: the buttons are places.
#pragma once

#include "ui/ui.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace ui::qt {

class ButtonStrip : public QWidget {
  public:
    explicit ButtonStrip(QWidget* parent);
    // The strip's buttons and height; height 0 hides the strip.
    void setButtons(std::vector<StripButton> buttons, int height);
    const std::vector<StripButton>& buttons() const { return buttons_; }
    // The button under a point of the widget (null when none).
    const StripButton* buttonAt(const QPoint& point) const;
    void setCommandHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::vector<StripButton> buttons_;
    int height_ = 0;
    int pressed_ = -1; // index of the button held down
    bool pressedInside_ = false;
    std::function<void(int)> handler_;
};

} // namespace ui::qt
