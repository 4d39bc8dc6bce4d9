// recording_painter.h - a graph painter that writes every call as a line of text.
//
// Tests draw a graph into a RecordingPainter and compare its log with text
// written by hand. Every call of the GraphPainter interface adds one line
// (queries add none); the forms are:
//   pen solid 2 (0,0,255)        pen restore
//   brush solid (255,255,192)    brush hatch cross (16,16,16)
//   brush hollow                 brush restore
//   background opaque            background transparent
//   move 10 20   line 30 40      rect 0 0 10 10     ellipse 0 0 10 10
//   polygon 1 2, 3 4, 5 6        fill 0 0 10 10 solid (255,255,255)
//   pie 0 0 10 10, 0 5, 10 5     (box, then the start and end points)
//   clip 0 0 11 11               clip none
//   font -12 400 Arial           (then "italic" and "esc 900" when set)
//   font restore                 text 10 20 "label"
// Text is measured with the fixed metric of headless runs (fixedFontMetrics
// below): every character is as wide as half the font's line height, so a
// layout measured here is the same on every machine.
#pragma once

#include "ui/ui.h"

#include <string>
#include <vector>

namespace ui {

// The fixed metric: for a height h (negative: the characters' height) of
// size s = |h| (10 for 0), the cell is s + (s + 3) / 4 high for a negative
// h and s for a positive one; every character is (cell + 1) / 2 wide.
FontMetrics fixedFontMetrics(const FontSpec& font);
int fixedCharWidth(const FontSpec& font);

class RecordingPainter : public GraphPainter {
  public:
    explicit RecordingPainter(Rect device = Rect{0, 0, 640, 480}, int dpiX = 72, int dpiY = 72);

    int pixelsPerInchX() const override { return dpiX_; }
    int pixelsPerInchY() const override { return dpiY_; }
    Rect deviceRect() const override { return device_; }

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
    FontMetrics fontMetrics() const override { return fixedFontMetrics(font_); }
    int textWidth(std::string_view text) const override;
    void textOut(int x, int y, std::string_view text) override;

    // The log: one call a line, each ended by a newline.
    std::string text() const;
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    const Pen& pen() const { return pen_; }
    const Brush& brush() const { return brush_; }
    const FontSpec& font() const { return font_; }

  private:
    void add(std::string line) { lines_.push_back(std::move(line)); }

    Rect device_;
    int dpiX_, dpiY_;
    Pen pen_;
    Brush brush_;
    FontSpec font_;
    bool opaque_ = true;
    std::vector<std::string> lines_;
};

} // namespace ui
