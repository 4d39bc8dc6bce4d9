// qt_graph_painter.h - the graph painter over a QPainter: windows, printer pages and images.
//
// The drawing context of a graph (src/graph/graph_dc.h) draws through this
// peer on the desktop. It keeps the platform's conventions the engine
// relies on: rectangles and ellipses cover left..right-1 and top..bottom-1
// including their outline, a line stops short of its end point's pixel
// only as far as the pen allows, and a font of negative height gives the
// height of its characters in pixels. Text arrives as Windows-1252 bytes.
// The QPainter is not owned; it must outlive the peer.
#pragma once

#include "ui/ui.h"

#include <QFont>
#include <QPoint>

class QPainter;

namespace ui::qt {

class QtGraphPainter : public GraphPainter {
  public:
    explicit QtGraphPainter(QPainter& painter);

    int pixelsPerInchX() const override;
    int pixelsPerInchY() const override;
    Rect deviceRect() const override;

    void selectPen(const Pen& pen) override;
    void restorePen() override;
    void selectBrush(const Brush& brush) override;
    void restoreBrush() override;
    void setOpaqueBackground(bool opaque) override;
    bool opaqueBackground() const override { return opaque_; }

    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    void rectangle(const Rect& r) override;
    void ellipse(const Rect& box) override;
    void polygon(const Point* points, int count) override;
    void pie(const Rect& box, Point start, Point end) override;
    void fillRect(const Rect& r, const Brush& brush) override;

    void setClip(const Rect& r) override;
    void clearClip() override;

    void selectFont(const FontSpec& font) override;
    void restoreFont() override;
    FontMetrics fontMetrics() const override;
    int textWidth(std::string_view text) const override;
    void textOut(int x, int y, std::string_view text) override;

  private:
    QPainter& painter_;
    QPoint current_;
    QFont initialFont_;
    int escapement_ = 0;
    int characterHeight_ = 0; // the font's size without internal leading
    bool opaque_ = true;
};

} // namespace ui::qt
