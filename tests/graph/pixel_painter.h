// pixel_painter.h - a graph painter that sets the pixels its lines cover, for comparing pictures.
//
// Only lines are drawn: every lineTo sets the pixels of the one-pixel
// segment from the current point to the new one, both ends included (as
// the desktop peer draws them), in the colour of the selected pen; a piece
// of no length draws nothing. Everything else is taken and ignored, and
// text is measured with the fixed metric of the recording painter. The
// pixels are kept as one colour word per pixel (0xFFFFFFFF for none), so a
// picture can be compared with another pixel by pixel.
#pragma once

#include "ui/recording_painter.h"
#include "ui/ui.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace testsupport {

class PixelPainter : public ui::GraphPainter {
  public:
    static constexpr std::uint32_t None = 0xFFFFFFFFu;

    explicit PixelPainter(ui::Rect device, int dpi = 72)
        : device_(device), dpi_(dpi),
          pixels_(static_cast<std::size_t>(device.width()) * device.height(), None) {}

    int pixelsPerInchX() const override { return dpi_; }
    int pixelsPerInchY() const override { return dpi_; }
    ui::Rect deviceRect() const override { return device_; }
    void selectPen(const ui::Pen& pen) override { colour_ = pen.colour; }
    void restorePen() override { colour_ = 0; }
    void selectBrush(const ui::Brush&) override {}
    void restoreBrush() override {}
    void setOpaqueBackground(bool opaque) override { opaque_ = opaque; }
    bool opaqueBackground() const override { return opaque_; }
    void moveTo(int x, int y) override {
        x_ = x;
        y_ = y;
    }
    void lineTo(int x, int y) override {
        ++segments_;
        if (x != x_ || y != y_) segment(x_, y_, x, y);
        x_ = x;
        y_ = y;
    }
    void rectangle(const ui::Rect&) override {}
    void ellipse(const ui::Rect&) override {}
    void polygon(const ui::Point*, int) override {}
    void pie(const ui::Rect&, ui::Point, ui::Point) override {}
    void fillRect(const ui::Rect&, const ui::Brush&) override {}
    void setClip(const ui::Rect&) override {}
    void clearClip() override {}
    void selectFont(const ui::FontSpec& font) override { font_ = font; }
    void restoreFont() override { font_ = ui::FontSpec{}; }
    ui::FontMetrics fontMetrics() const override { return ui::fixedFontMetrics(font_); }
    int textWidth(std::string_view text) const override {
        return static_cast<int>(text.size()) * ui::fixedCharWidth(font_);
    }
    void textOut(int, int, std::string_view) override {}

    // The colour of a pixel, None where nothing was drawn.
    std::uint32_t at(int x, int y) const {
        if (x < device_.left || y < device_.top || x >= device_.right || y >= device_.bottom)
            return None;
        return pixels_[index(x, y)];
    }
    long segments() const { return segments_; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }

    // Sets the pixels of a segment, both ends included (Bresenham).
    void segment(int x0, int y0, int x1, int y1) {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int e = dx + dy;
        for (;;) {
            set(x0, y0);
            if (x0 == x1 && y0 == y1) return;
            const int e2 = 2 * e;
            if (e2 >= dy) {
                e += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                e += dx;
                y0 += sy;
            }
        }
    }

  private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y - device_.top) * device_.width() + (x - device_.left);
    }
    void set(int x, int y) {
        if (x < device_.left || y < device_.top || x >= device_.right || y >= device_.bottom)
            return;
        pixels_[index(x, y)] = colour_;
    }

    ui::Rect device_;
    int dpi_;
    std::vector<std::uint32_t> pixels_;
    ui::Colour colour_ = 0;
    ui::FontSpec font_;
    bool opaque_ = true;
    int x_ = 0, y_ = 0;
    long segments_ = 0;
};

} // namespace testsupport
